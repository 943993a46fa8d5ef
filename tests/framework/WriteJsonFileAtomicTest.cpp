#include "framework/WriteJsonFileAtomic.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Names left in a folder, for checking that no temporary file stayed behind.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

json BigValue(size_t bytes) {
    return json{{"payload", std::string(bytes, 'x')}};
}

// Lowers the file-size limit for the life of the object; SIGXFSZ is ignored
// so that an over-long write fails with EFBIG instead of killing the test.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

} // namespace

TEST(WriteJsonFileAtomic, WritesIndentedDocumentWithFinalNewlineAndCreatesFolder) {
    TempDir dir;
    const fs::path target = dir / "state" / "keybindings.json";
    const json value = {{"schema", 1}, {"profile", "Default"}, {"b", {1, 2}}, {"a", "gr\xc3\xbcn"}};
    ASSERT_TRUE(WriteJsonFileAtomic(target.string(), value));
    EXPECT_EQ(ReadFileBytes(target),
              "{\n  \"a\": \"gr\xc3\xbcn\",\n  \"b\": [\n    1,\n    2\n  ],\n"
              "  \"profile\": \"Default\",\n  \"schema\": 1\n}\n");
    EXPECT_EQ(Entries(dir / "state"), std::vector<std::string>{"keybindings.json"});
}

TEST(WriteJsonFileAtomic, InvalidUtf8IsReplacedInsteadOfFailing) {
    TempDir dir;
    const fs::path target = dir / "names.json";
    ASSERT_TRUE(WriteJsonFileAtomic(target.string(), json{{"name", "Tent \xff\xfe 2"}}));
    const json back = json::parse(ReadFileBytes(target));
    EXPECT_EQ(back["name"], "Tent \xef\xbf\xbd\xef\xbf\xbd 2");
}

TEST(WriteJsonFileAtomic, RejectedTargetsLeaveNothingBehind) {
    TempDir dir;
    WriteFileBytes(dir / "afile", "x");
    EXPECT_FALSE(WriteJsonFileAtomic("", json::object()));
    // A parent that is a file cannot be created.
    EXPECT_FALSE(WriteJsonFileAtomic((dir / "afile" / "sub" / "a.json").string(), json::object()));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"afile"});
    EXPECT_EQ(ReadFileBytes(dir / "afile"), "x");
}

TEST(WriteJsonFileAtomic, WriteFailingPartWayKeepsOldFileIntact) {
    TempDir dir;
    const fs::path target = dir / "window-state.json";
    const std::string old = "{\n  \"good\": true\n}\n";
    WriteFileBytes(target, old);
    {
        ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(WriteJsonFileAtomic(target.string(), BigValue(64 * 1024)));
    }
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"window-state.json"});
}

TEST(WriteJsonFileAtomic, FailedRenameKeepsTargetAndRemovesTemporary) {
    TempDir dir;
    const fs::path target = dir / "a.json";
    fs::create_directories(target);
    WriteFileBytes(target / "keep", "inside");
    EXPECT_FALSE(WriteJsonFileAtomic(target.string(), json{{"k", 1}}));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(ReadFileBytes(target / "keep"), "inside");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"a.json"});
}

TEST(WriteJsonFileAtomic, ConcurrentWritersAlwaysLeaveOneCompleteFile) {
    TempDir dir;
    const fs::path target = dir / "shared.json";
    auto writer = [&](int id) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_TRUE(WriteJsonFileAtomic(
                target.string(), json{{"writer", id}, {"i", i}, {"pad", std::string(2000, 'p')}}));
        }
    };
    std::thread a(writer, 1);
    std::thread b(writer, 2);
    a.join();
    b.join();
    const json back = json::parse(ReadFileBytes(target));
    EXPECT_EQ(back["i"], 39);
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"shared.json"});
}
