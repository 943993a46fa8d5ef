/*
 * Checks NotifyListeners, which walks a list of callbacks in order, hands them the arguments and
 * puts the given name into its log lines. The tests fill a list with capturing lambdas, run a walk
 * and compare what the lambdas recorded. Together they pin down that a walk is not disturbed by
 * empty entries, by edits to the list or the argument, or by a listener that throws.
 */
#include "ui/Notify.h"
#include "tests/support/CoreTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Takes the "<Error> " lines of the throwing listeners.
class NotifyTest : public ::testing::Test, public CoreFixtureBase {};

} // namespace

TEST_F(NotifyTest, CallsInOrderSkippingEmptyEntries) {
    std::vector<int> calls;
    Listeners<int> list;
    list.push_back([&](int v) { calls.push_back(10 + v); });
    list.push_back(nullptr);
    list.push_back([&](int v) { calls.push_back(20 + v); });
    NotifyListeners("Test::onValue", list, 1);
    EXPECT_EQ(calls, (std::vector<int>{11, 21}));
    NotifyListeners("Test::onValue", Listeners<int>{}, 1);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(NotifyTest, AListenerThatEditsTheListDoesNotDisturbTheWalk) {
    std::vector<std::string> calls;
    Listeners<> list;
    list.push_back([&] {
        calls.push_back("first");
        list.clear(); // also frees this very function object's original
        list.push_back([&] { calls.push_back("added"); });
    });
    list.push_back([&] { calls.push_back("second"); });
    NotifyListeners("Test::onClick", list);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    // The first walk left the list holding just the added listener, so this walk runs that one
    // alone.
    NotifyListeners("Test::onClick", list);
    EXPECT_EQ(calls.back(), "added");
}

TEST_F(NotifyTest, AThrowingListenerIsReportedAndTheNextStillRuns) {
    std::vector<int> calls;
    Listeners<int> list;
    list.push_back([](int) { throw std::runtime_error("boom"); });
    // An int has no what() text, so this one must end in the "unknown exception" line instead.
    list.push_back([](int) { throw 7; });
    list.push_back([&](int v) { calls.push_back(v); });
    EXPECT_NO_THROW(NotifyListeners("GLButton::onClick", list, 5));
    EXPECT_EQ(calls, (std::vector<int>{5}));
    EXPECT_EQ(LogMessagesContaining("<Error> GLButton::onClick: a listener threw: boom").size(),
              1u);
    EXPECT_EQ(
        LogMessagesContaining("<Error> GLButton::onClick: a listener threw an unknown exception")
            .size(),
        1u);
}

// The owner's text may change under the walk (a listener that edits the
// widget); each text listener still gets the text as it was reported.
TEST_F(NotifyTest, TextListenersEachGetTheirOwnCopy) {
    std::string text = "Plant 1";
    std::vector<std::string> seen;
    Listeners<const std::string&> list;
    list.push_back([&](const std::string& t) {
        seen.push_back(t);
        // Writes to the very variable the caller passed in, so handing that reference on to the
        // second listener would show it "changed".
        text = "changed";
    });
    list.push_back([&](const std::string& t) { seen.push_back(t); });
    NotifyListeners("GLTextInput::onChanged", list, text);
    EXPECT_EQ(seen, (std::vector<std::string>{"Plant 1", "Plant 1"}));
    EXPECT_EQ(text, "changed");

    Listeners<std::string> byValue;
    byValue.push_back([&](std::string t) {
        t += "!";
        seen.push_back(t);
    });
    byValue.push_back([&](std::string t) { seen.push_back(t); });
    NotifyListeners("GLTextInput::onChanged", byValue, std::string("x"));
    // Entries 0 and 1 come from the walk above. The "!" went into the first listener's own
    // parameter, so the second still gets "x".
    EXPECT_EQ(seen[2], "x!");
    EXPECT_EQ(seen[3], "x");
}
