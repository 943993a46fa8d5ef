#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <set>
#include <string>

// Reads one JSON document, a backup's root object, from a stream without
// holding it whole. The elements of the array members named at
// construction are built one at a time and handed over as each one ends;
// every other root member is built whole and handed over at its end, and a
// streamed member follows its elements as an empty array. Memory holds one
// element or one member at a time.
class PlantBackupStream {
public:
    class Visitor {
    public:
        virtual ~Visitor() = default;
        // An element of a streamed member (index counts from 0).
        virtual void Element(const std::string& member, size_t index,
                             const nlohmann::json& element) = 0;
        // A root member; value may be moved from.
        virtual void Member(const std::string& key, nlohmann::json& value) = 0;
    };

    explicit PlantBackupStream(std::set<std::string> streamed) : streamed_(std::move(streamed)) {}

    // Reads in to its end, passing what it finds to visitor. False, with
    // the reason in Error(), for text that is no JSON document (a syntax
    // error, an early end, anything but white space after it: the JSON
    // library's parse error) or an object that holds a member twice; the
    // visitor has then seen what came before. A root that is no object
    // passes nothing on: RootType() tells its type.
    bool Read(std::istream& in, Visitor& visitor);

    const std::string& Error() const { return error_; }
    nlohmann::json::value_t RootType() const { return rootType_; }

private:
    std::set<std::string> streamed_;
    std::string error_;
    nlohmann::json::value_t rootType_ = nlohmann::json::value_t::discarded;
};
