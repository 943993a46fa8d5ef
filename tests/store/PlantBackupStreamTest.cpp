/*
 * Runs small JSON texts through PlantBackupStream and checks three things: what the visitor
 * receives, which root type is reported and which error text is left. The stream is built with the
 * names of the members whose arrays go out element by element through Element; every other member
 * of a root object arrives whole through Member. A recorder keeps both kinds of call in one list,
 * so their order is tested too.
 */
#include "store/PlantBackupStream.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Notes each call as text, with how far the stream had been read by then.
class Recorder : public PlantBackupStream::Visitor {
public:
    explicit Recorder(std::istream& in) : in_(in) {}

    void Element(const std::string& member, size_t index, const json& element) override {
        calls.push_back(member + "[" + std::to_string(index) + "] " + element.dump());
        // The position is taken inside the callback, as after Read it could no longer show how
        // early the element was handed over.
        readAt.push_back(static_cast<long>(in_.tellg()));
    }
    void Member(const std::string& key, json& value) override {
        calls.push_back(key + " " + value.dump());
        readAt.push_back(static_cast<long>(in_.tellg()));
    }

    // Both lists grow by one in each callback, so one index names the same call in both.
    std::vector<std::string> calls;
    std::vector<long> readAt;

private:
    std::istream& in_;
};

TEST(PlantBackupStream, HandsOverEachElementAsSoonAsItEnds) {
    const std::string text = R"({"format": "f",
        "plants": [{"uuid": "a", "events": [{"date": "d"}]}, 7, {"uuid": "c"}],
        "strains": {"b": {"name": "B"}, "a": {"name": "A"}},
        "other": [1, [2, {"x": null}]],
        "empty": []})";
    std::istringstream in(text);
    Recorder recorder(in);
    // "strains" is listed too but holds an object here, so it still comes through Member.
    PlantBackupStream stream({"plants", "strains"});
    ASSERT_TRUE(stream.Read(in, recorder)) << stream.Error();
    EXPECT_EQ(stream.RootType(), json::value_t::object);
    // A listed array ends with a Member call that carries it emptied, here "plants []" after its
    // three elements. Keys inside a value come out sorted, "events" before "uuid", because json
    // keeps its objects in key order.
    const std::vector<std::string> expected = {
        R"(format "f")",
        R"(plants[0] {"events":[{"date":"d"}],"uuid":"a"})",
        "plants[1] 7",
        R"(plants[2] {"uuid":"c"})",
        "plants []",
        R"(strains {"a":{"name":"A"},"b":{"name":"B"}})", // no array: whole
        R"(other [1,[2,{"x":null}]])",
        "empty []",
    };
    EXPECT_EQ(recorder.calls, expected);
    // Each element goes out before the text after it is read.
    EXPECT_LT(recorder.readAt[1], long(text.find(", 7")) + 2);
    // A bare number ends only at the character after it, so the comma behind 7 may have been read,
    // but not the next element.
    EXPECT_LT(recorder.readAt[2], long(text.find("{\"uuid\": \"c\"")));
    // Call 4 is the emptied "plants" member, after the format and three elements.
    EXPECT_LT(recorder.readAt[4], long(text.find("\"strains\"")));
}

TEST(PlantBackupStream, TellsTheRootTypeAndRejectsDamagedText) {
    struct Case {
        std::string text;
        bool ok;
        json::value_t rootType;
        std::string error; // a part of the error text
    };
    // Error texts count elements from 1, so the fault in the second plant, index 1 for Element, is
    // reported as element 2. The text with a NUL byte is built with its length, as the literal
    // alone would end at that byte.
    const std::vector<Case> cases = {
        {"[1, {\"a\": 2}]", true, json::value_t::array, ""},
        {" \"text\" ", true, json::value_t::string, ""},
        {"null", true, json::value_t::null, ""},
        {"{}\n\n", true, json::value_t::object, ""},
        {"", false, json::value_t::discarded, "parse_error"},
        {"{\"a\": [1, 2", false, json::value_t::object, "unexpected end of input"},
        {"{} {}", false, json::value_t::object, "expected end of input"},
        {std::string("{}\0", 3), false, json::value_t::object, "after the end"},
        {"{\"a\": 1, \"a\": 2}", false, json::value_t::object,
         "Duplicate member \"a\" in the backup file."},
        {"{\"plants\": [{}, {\"b\": {\"c\": 1, \"c\": 1}}]}", false, json::value_t::object,
         "Duplicate member \"c\" in the backup file (element 2 of \"plants\")."},
        {"{\"other\": [{\"c\": 1, \"c\": 1}]}", false, json::value_t::object,
         "Duplicate member \"c\" in the backup file (within \"other\")."},
        // Only a root object is looked into.
        {"[{\"c\": 1, \"c\": 1}]", true, json::value_t::array, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        Recorder recorder(in);
        PlantBackupStream stream({"plants"});
        EXPECT_EQ(stream.Read(in, recorder), c.ok);
        EXPECT_EQ(stream.RootType(), c.rootType);
        EXPECT_NE(stream.Error().find(c.error), std::string::npos) << stream.Error();
        // Root arrays, strings and null are read without a single callback, even when reading
        // succeeds.
        if (c.rootType != json::value_t::object) {
            EXPECT_TRUE(recorder.calls.empty());
        }
    }
}

} // namespace
