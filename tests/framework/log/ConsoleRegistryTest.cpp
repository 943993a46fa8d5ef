#include "framework/core/ConsoleCommands.h"
#include "framework/log/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

using testing::ElementsAre;
using testing::Pair;

namespace {

using Args = std::vector<std::string>;

// The test main empties the registry and the history before each test.
class ConsoleRegistryTest : public testing::Test {
protected:
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const LogEntry& entry : Log::GetHistory()) {
            messages.push_back(entry.message);
        }
        return messages;
    }
};

// A command without a handler counts as unknown; every blank character
// separates words, so an all-blank line is no command at all.
TEST_F(ConsoleRegistryTest, UnknownAndEmptyLines) {
    Log::RegisterCommand("hollow", "no handler", nullptr);
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"Frobnicate 1 2", "Unknown command: frobnicate (try help)"},
                          Case{"hollow", "Unknown command: hollow (try help)"}}) {
        SCOPED_TRACE(c.line);
        Log::ClearHistory();
        std::string result;
        EXPECT_FALSE(Log::ExecuteCommand(c.line, &result));
        EXPECT_EQ(result, c.message);
        const auto history = Log::GetHistory();
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].message, c.message);
        EXPECT_EQ(history[0].level, Level::Warning);
        EXPECT_EQ(history[0].category, "Console");
    }

    Log::ClearHistory();
    for (const char* blank : {"", " \t\v\f\r\n"}) {
        std::string result = "untouched";
        EXPECT_FALSE(Log::ExecuteCommand(blank, &result));
        EXPECT_EQ(result, "untouched");
    }
    EXPECT_FALSE(Log::ExecuteCommand("nothing", nullptr));
    EXPECT_EQ(Messages().size(), 1u);
}

// Handlers run without the log's lock: they may log and use the registry.
TEST_F(ConsoleRegistryTest, HandlersMayRunFurtherCommands) {
    Log::RegisterCommand("outer", "", [](const Args&) {
        Log::Write(Level::Info, "User", "inside outer");
        Log::RegisterCommand("inner", "",
                             [](const Args&) { Log::Write(Level::Info, "User", "inside inner"); });
        Log::ExecuteCommand("inner");
    });
    EXPECT_TRUE(Log::ExecuteCommand("outer"));
    EXPECT_THAT(Messages(), ElementsAre("> outer", "inside outer", "> inner", "inside inner"));
}

TEST_F(ConsoleRegistryTest, HandlerErrorsReachTheCaller) {
    Log::RegisterCommand("fail", "", [](const Args&) { throw std::runtime_error("broken"); });
    EXPECT_THROW(Log::ExecuteCommand("fail now"), std::runtime_error);
    EXPECT_THAT(Messages(), ElementsAre("> fail now"));
    // The lock was released before the handler ran, so the log still works.
    Log::RegisterCommand("next", "", [](const Args&) {});
    EXPECT_TRUE(Log::ExecuteCommand("next"));
    EXPECT_THAT(Messages(), ElementsAre("> fail now", "> next"));
}

TEST_F(ConsoleRegistryTest, DefaultsOnlyIntoAnEmptyRegistry) {
    Log::RegisterCommand("mine", "registered first", [](const Args&) {});
    Log::SetDefaultCommands(DefaultConsoleCommands());
    Log::RegisterDefaultCommands();
    EXPECT_THAT(Log::GetCommands(), ElementsAre(Pair("mine", "registered first")));
}

} // namespace
