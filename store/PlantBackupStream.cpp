#include "store/PlantBackupStream.h"

#include <unordered_set>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

// The library's SAX events turned into values: a value under construction
// grows on a stack of its open containers, and each value that completes
// at the top (a root member, or an element of a streamed member) goes to
// the visitor and is dropped.
class BackupSax {
public:
    BackupSax(const std::set<std::string>& streamed, PlantBackupStream::Visitor& visitor)
        : streamed_(streamed), visitor_(visitor) {}

    bool null() { return Value(json(nullptr)); }
    bool boolean(bool value) { return Value(json(value)); }
    bool number_integer(json::number_integer_t value) { return Value(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(json(value)); }
    bool number_float(json::number_float_t value, const std::string& /*text*/) {
        return Value(json(value));
    }
    bool string(std::string& value) { return Value(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Value(json(std::move(value))); }

    bool start_object(size_t /*size*/) { return Open(json::value_t::object); }
    bool start_array(size_t /*size*/) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(std::string& name) {
        if (!InRoot()) {
            return true;
        }
        if (open_.empty()) {
            if (!rootKeys_.insert(name).second) {
                return Duplicate(name);
            }
            member_ = std::move(name);
            return true;
        }
        const auto [it, added] = open_.back()->emplace(name, nullptr);
        if (!added) {
            return Duplicate(name);
        }
        slot_ = &it.value();
        return true;
    }

    bool parse_error(size_t /*position*/, const std::string& /*token*/,
                     const json::exception& error) {
        error_ = error.what();
        return false;
    }

    const std::string& Error() const { return error_; }
    json::value_t RootType() const { return rootType_; }

private:
    // Inside a root object; a root of another type is passed over.
    bool InRoot() const { return rootType_ == json::value_t::object && !rootClosed_; }

    bool Value(json value) {
        if (rootType_ == json::value_t::discarded) {
            rootType_ = value.type();
            return true;
        }
        if (!InRoot()) {
            return true;
        }
        if (open_.empty()) {
            Deliver(value);
        } else if (open_.back()->is_array()) {
            open_.back()->push_back(std::move(value));
        } else {
            *slot_ = std::move(value);
        }
        return true;
    }

    bool Open(json::value_t type) {
        if (rootType_ == json::value_t::discarded) {
            rootType_ = type;
            return true;
        }
        if (!InRoot()) {
            return true;
        }
        if (open_.empty()) {
            if (!streaming_ && type == json::value_t::array && streamed_.count(member_) != 0) {
                streaming_ = true;
                index_ = 0;
                return true;
            }
            built_ = json(type);
            open_.push_back(&built_);
            return true;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(json(type));
            open_.push_back(&parent.back());
        } else {
            *slot_ = json(type);
            open_.push_back(slot_);
        }
        return true;
    }

    bool Close() {
        if (!InRoot()) {
            return true;
        }
        if (!open_.empty()) {
            open_.pop_back();
            if (open_.empty()) {
                Deliver(built_);
                built_ = json();
            }
            return true;
        }
        if (streaming_) {
            streaming_ = false;
            json empty = json::array();
            visitor_.Member(member_, empty);
            return true;
        }
        rootClosed_ = true; // the root object's own end
        return true;
    }

    void Deliver(json& value) {
        if (streaming_) {
            visitor_.Element(member_, index_++, value);
        } else {
            visitor_.Member(member_, value);
        }
    }

    bool Duplicate(const std::string& name) {
        error_ = "Duplicate member \"" + name + "\" in the backup file";
        if (!open_.empty() || streaming_) {
            error_ += streaming_
                          ? " (element " + std::to_string(index_ + 1) + " of \"" + member_ + "\")"
                          : " (within \"" + member_ + "\")";
        }
        error_ += ".";
        return false;
    }

    const std::set<std::string>& streamed_;
    PlantBackupStream::Visitor& visitor_;
    json::value_t rootType_ = json::value_t::discarded;
    bool rootClosed_ = false;
    std::unordered_set<std::string> rootKeys_;
    std::string member_;     // the root member being read
    bool streaming_ = false; // within the array of a streamed member
    size_t index_ = 0;       // of the streamed element being read
    json built_;             // the member or element being built
    std::vector<json*> open_;
    json* slot_ = nullptr; // where the next value of an open object goes
    std::string error_;
};

} // namespace

bool PlantBackupStream::Read(std::istream& in, Visitor& visitor) {
    BackupSax sax(streamed_, visitor);
    bool ok = json::sax_parse(in, &sax);
    error_ = sax.Error();
    rootType_ = sax.RootType();
    // The library takes a NUL byte for the end of its input; only the
    // stream's own end is one.
    if (ok && !in.eof()) {
        error_ = "Unexpected bytes after the end of the backup document.";
        ok = false;
    }
    return ok;
}
