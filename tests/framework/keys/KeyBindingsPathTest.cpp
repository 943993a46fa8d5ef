/*
 * Runs the start-up load of the key bindings against paths holding good, broken, special, locked
 * or unwritable files, and checks both memory and disk afterwards. LoadWithin does the load on a
 * second thread with a time limit and boils the result down to an Outcome: whether it came back,
 * which bindings are in force and which warnings were logged. The tests assert that it finished
 * first, then the flags, then the warnings through ExpectWarnings, and last what lies on disk. The
 * log history is shared by the whole process, so each load starts by clearing it.
 */
#include "framework/keys/KeyBindings.h"

#include "framework/log/Log.h"
#include "tests/framework/keys/BindingMakers.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScopedUnwritableFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Spent in full only when a call blocks, as the wait ends as soon as the result is ready.
constexpr auto kNoHang = std::chrono::seconds(10);
// A hand-edited file: Move on Ctrl+N instead of its default M.
const std::string kEdited = R"({"actions": {"Move": ["Ctrl+N"]}})";

// What LoadOrCreate left in memory and in the log.
struct Outcome {
    // Stays false when the load hangs or throws, so tests look at it before they trust the other
    // fields.
    bool finished = false;
    bool edited = false;   // the file's Move binding is in force
    bool defaults = false; // every action has its defaults
    std::vector<std::string> warnings;

    // Turns the outcome into plain text, because RunUnprivileged hands back only a string and a
    // code. The flags form the first line and each warning follows on its own: a finished load
    // with the defaults and no warnings gives "101" and a line break. A warning that held a line
    // break would come back from Decode as two.
    std::string Encode() const {
        std::string text = std::string(finished ? "1" : "0") + (edited ? "1" : "0") +
                           (defaults ? "1" : "0") + "\n";
        for (const std::string& line : warnings) {
            text += line + "\n";
        }
        return text;
    }
    // Reverses Encode. A first line that is not exactly three characters long, as with empty text,
    // leaves all flags false, so the caller's check of finished fails instead of passing on
    // garbage.
    static Outcome Decode(const std::string& text) {
        Outcome o;
        std::istringstream in(text);
        std::string flags;
        std::getline(in, flags);
        if (flags.size() == 3) {
            o.finished = flags[0] == '1';
            o.edited = flags[1] == '1';
            o.defaults = flags[2] == '1';
        }
        // The line break that ends the last warning does not produce an extra empty entry, so the
        // count matches what Encode was given.
        for (std::string line; std::getline(in, line);) {
            o.warnings.push_back(line);
        }
        return o;
    }
};

// LoadOrCreate on a thread of its own, given kNoHang to finish; a reader
// stuck on a pipe is let go so that the test itself never hangs.
Outcome LoadWithin(const fs::path& file) {
    // Must come before the thread starts, or warnings of an earlier load would be counted with
    // this one's.
    Log::ClearHistory();
    // The async policy forces a real thread. A deferred task would not run until waited for, and
    // wait_for would report it as deferred at once, which the check below takes for a hang.
    auto task = std::async(std::launch::async, [file] {
        KeyBindings keys;
        keys.LoadOrCreate(file.string());
        Outcome o;
        // Reached only once LoadOrCreate has returned. Its result is not looked at here, since the
        // outcome is judged by the bindings in memory.
        o.finished = true;
        const std::vector<KeyBindings::Binding>* move = keys.GetBindings("Move");
        // Compares the whole list, so a default M left beside the edited chord would count as not
        // edited.
        o.edited = move != nullptr && *move == std::vector{Key(SDLK_n, 1)};
        // The count guards the loop below: with an empty action list the loop would never run and
        // the flag would stay true for no reason.
        o.defaults = keys.GetActions().size() == 59;
        for (const KeyBindings::Action& action : keys.GetActions()) {
            const std::vector<KeyBindings::Binding>* list = keys.GetBindings(action.id);
            // One differing action makes this false for good. With kEdited in force Move differs
            // from its default, so edited and defaults are not both true.
            o.defaults = o.defaults && list != nullptr && *list == action.defaults;
        }
        return o;
    });
    Outcome outcome;
    if (task.wait_for(kNoHang) != std::future_status::ready) {
        // Opening a pipe for reading blocks until a writer shows up. On Linux a read-write open
        // counts as that writer and does not itself block; closing it again gives the stuck reader
        // an end of file, so the thread can finish.
        const int fd = ::open(file.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
            ::close(fd);
        }
        // The thread has to end before the test goes on. The outcome returned next still has all
        // flags false, which tells the caller about the hang.
        task.wait();
        return outcome;
    }
    // get() rethrows what the load threw on its thread. The test then fails here and outcome keeps
    // its false flags, so the caller's check of finished fails too.
    EXPECT_NO_THROW(outcome = task.get());
    // Read after the task is done, so the load has logged all it will. Entries of other levels are
    // passed over and do not upset the expected count.
    for (const LogEntry& entry : Log::GetHistory()) {
        if (entry.level == Level::Warning) {
            outcome.warnings.push_back(entry.message);
        }
    }
    return outcome;
}

// Each warning names the file and holds its listed parts.
void ExpectWarnings(const Outcome& outcome, const fs::path& file,
                    const std::vector<std::vector<std::string>>& expected) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, not the calling test, so
    // a caller that indexes the warnings itself needs its own check.
    ASSERT_EQ(outcome.warnings.size(), expected.size()) << testing::PrintToString(outcome.warnings);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_THAT(outcome.warnings[i], StartsWith("(WW) "));
        EXPECT_THAT(outcome.warnings[i], HasSubstr("'" + file.string() + "'"));
        for (const std::string& part : expected[i]) {
            EXPECT_THAT(outcome.warnings[i], HasSubstr(part));
        }
    }
}

// The reason a failed save gives, after the path.
std::string SaveReason(const std::string& warning) {
    // Searches from the end, so that a quote inside the path does not cut the text early, then
    // skips the three characters of the match. A warning ending in "keybindings.json': Permission
    // denied" gives "Permission denied"; one without a reason gives an empty string, which matches
    // none of the expected texts.
    const size_t at = warning.rfind("': ");
    return at == std::string::npos ? std::string() : warning.substr(at + 3);
}

// Binding a Unix socket creates its node in the file system, and the node outlives the descriptor
// closed here. The path has to be shorter than sun_path, which must also hold the ending zero.
bool MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.string().size() >= sizeof address.sun_path) {
        return false;
    }
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// SetUp makes the state folder but no file in it, so each test decides what the load finds. Every
// test gets a fixture object, and with it a temporary folder, of its own.
class KeyBindingsPathTest : public testing::Test {
protected:
    fs::path State() const { return dir / "state"; }
    fs::path File() const { return State() / "keybindings.json"; }
    fs::path Broken() const { return State() / "keybindings.json.broken"; }
    void SetUp() override { fs::create_directories(State()); }

    TempDir dir;
};

// One row of the table: prepare sets up the path before the load and onDisk checks it afterwards.
// Both get the case's temporary folder and the path of the bindings file in its state subfolder.
struct PathCase {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> prepare;
    bool edited; // else the defaults
    // The outer list has one entry per warning, in log order, and the inner one the texts that
    // warning must contain. An empty outer list demands that nothing was warned about.
    std::vector<std::vector<std::string>> warnings;
    std::function<void(const fs::path& dir, const fs::path& file)> onDisk;
};

// symlink_status does not follow links, so a link to a regular file would fail here. The count is
// the same 59 actions LoadWithin expects in memory.
void ExpectDefaultsFile(const fs::path& file) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(json::parse(ReadFileBytes(file))["actions"].size(), 59u);
}

} // namespace

// Whatever the key-binding path holds, the start goes on with bindings in
// memory; only a missing or a broken file is replaced, anything else stays.
TEST(KeyBindingsPathTable, EveryKindOfPathStartsWithoutThrowOrHang) {
    const auto none = [](const fs::path&, const fs::path&) {};
    const std::vector<PathCase> cases = {
        {"missing",
         none,
         false,
         {},
         [](const fs::path&, const fs::path& file) { ExpectDefaultsFile(file); }},
        {"regular valid file",
         [](const fs::path&, const fs::path& file) { WriteFileBytes(file, kEdited); },
         true,
         {},
         [](const fs::path&, const fs::path& file) { EXPECT_EQ(ReadFileBytes(file), kEdited); }},
        {"broken JSON",
         [](const fs::path&, const fs::path& file) { WriteFileBytes(file, "{ nope"); },
         false,
         {{"kept it as", "keybindings.json.broken'", "and wrote the defaults"}},
         [](const fs::path&, const fs::path& file) {
             // Both files are checked: the user's text has to survive byte for byte under the new
             // name while fresh defaults take the old one.
             EXPECT_EQ(ReadFileBytes(file.string() + ".broken"), "{ nope");
             ExpectDefaultsFile(file);
         }},
        {"directory",
         [](const fs::path&, const fs::path& file) {
             fs::create_directories(file);
             WriteFileBytes(file / "inside", "kept");
         },
         false,
         {{"is a directory", "left it in place"}},
         [](const fs::path&, const fs::path& file) {
             EXPECT_TRUE(fs::is_directory(fs::symlink_status(file)));
             EXPECT_EQ(ReadFileBytes(file / "inside"), "kept");
         }},
        {"named pipe",
         [](const fs::path&, const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
         false,
         {{"is a named pipe", "left it in place"}},
         [](const fs::path&, const fs::path& file) {
             // The case the time limit is there for: a plain open for reading would wait for a
             // writer that never comes.
             EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
         }},
        {"socket",
         [](const fs::path&, const fs::path& file) { ASSERT_TRUE(MakeSocket(file)); },
         false,
         {{"is a socket"}},
         [](const fs::path&, const fs::path& file) {
             EXPECT_TRUE(fs::is_socket(fs::symlink_status(file)));
         }},
        {"link to a device",
         [](const fs::path&, const fs::path& file) { fs::create_symlink("/dev/null", file); },
         false,
         {{"is a character device"}},
         [](const fs::path&, const fs::path& file) {
             // The warning speaks of the link's target, a character device, while the link itself
             // must still be there and not be replaced by a regular file.
             EXPECT_EQ(fs::read_symlink(file), "/dev/null");
         }},
        {"dangling link",
         [](const fs::path& dir, const fs::path& file) {
             // Even the target's folder does not exist, so any attempt to write the defaults
             // through the link would leave a trace that the check below can see.
             fs::create_symlink(dir / "elsewhere" / "keys.json", file);
         },
         false,
         {{"is a link to a missing file"}},
         [](const fs::path& dir, const fs::path& file) {
             EXPECT_EQ(fs::read_symlink(file), dir / "elsewhere" / "keys.json");
             EXPECT_FALSE(fs::exists(dir / "elsewhere"));
         }},
        {"link to a valid file",
         [](const fs::path& dir, const fs::path& file) {
             WriteFileBytes(dir / "mine.json", kEdited);
             fs::create_symlink(dir / "mine.json", file);
         },
         true,
         {},
         [](const fs::path& dir, const fs::path& file) {
             // Loading goes through the link, yet neither the link nor its target may change.
             EXPECT_EQ(fs::read_symlink(file), dir / "mine.json");
             EXPECT_EQ(ReadFileBytes(dir / "mine.json"), kEdited);
         }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a ".broken" file or a link from one row cannot reach
        // the next.
        TempDir folder;
        const fs::path file = folder / "state" / "keybindings.json";
        fs::create_directories(file.parent_path());
        c.prepare(folder.Path(), file);

        const Outcome outcome = LoadWithin(file);
        ASSERT_TRUE(outcome.finished) << "LoadOrCreate hung";
        EXPECT_EQ(outcome.edited, c.edited);
        EXPECT_EQ(outcome.defaults, !c.edited);
        ExpectWarnings(outcome, file, c.warnings);
        c.onDisk(folder.Path(), file);
        // Only the broken file may be moved aside. Asking for the status of the name itself makes
        // even a dangling link called ".broken" count as a failure.
        if (std::string(c.name) != "broken JSON") {
            EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".broken")));
        }
    }
}

// A file the user may not read stays as it is: it may be a good file that
// only its rights keep from the program.
TEST_F(KeyBindingsPathTest, UnreadableFileIsLeftInPlace) {
    // The load may run as another user, who has to get through this folder first. Without these
    // rights it would fail on the folder and not on the file.
    fs::permissions(dir.Path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
    WriteFileBytes(File(), kEdited);
    // Root can read a file even without any rights set, hence the unprivileged run below.
    fs::permissions(File(), fs::perms::none);

    std::string message;
    const int code = RunUnprivileged(
        [this](std::string& text) {
            text = LoadWithin(File()).Encode();
            return 0;
        },
        message);
    if (code == kCannotDropPrivileges) {
        GTEST_SKIP() << "running as root without the right to become another user, so no file "
                        "is unreadable here";
    }
    ASSERT_EQ(code, 0) << message;
    const Outcome outcome = Outcome::Decode(message);
    ASSERT_TRUE(outcome.finished) << "LoadOrCreate hung";
    EXPECT_TRUE(outcome.defaults);
    ExpectWarnings(outcome, File(), {{"could not be read (Permission denied)", "without saving"}});
    // Has to come before the next step, which changes the rights so that the test can read the
    // content back.
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms::none);
    fs::permissions(File(), fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadFileBytes(File()), kEdited);
    EXPECT_FALSE(fs::exists(Broken()));
}

// A first start whose state folder takes no file says that the defaults
// were not written, and why.
TEST_F(KeyBindingsPathTest, StateFolderThatCannotBeWrittenKeepsDefaultsInMemory) {
    ScopedUnwritableFolder locked(State());
    if (!locked.Ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here: " << locked.Why();
    }
    const Outcome outcome = LoadWithin(File());
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.defaults);
    ExpectWarnings(outcome, File(), {{"Could not write the default key bindings to"}});
    // The texts of EACCES and EPERM, as either can be the answer of a folder that refuses new
    // files.
    EXPECT_THAT(SaveReason(outcome.warnings.at(0)),
                testing::AnyOf("Permission denied", "Operation not permitted"));
    // Not even an empty or half-written file may remain from the failed save.
    EXPECT_TRUE(fs::is_empty(State()));
}

// A broken file on a full disk is kept, but the log must not claim that the
// defaults were written when they were not.
TEST(KeyBindingsFullDiskTest, BrokenFileIsKeptAndTheFailedSaveIsLogged) {
    TempDir dir;
    FullDisk disk(dir / "disk");
    SCOPED_TRACE(disk.Describe());
    const fs::path state = dir / "disk" / "state";
    const fs::path file = state / "keybindings.json";
    fs::create_directories(state);
    // Valid up to the point where 2000 arrays are opened and never closed, so it cannot parse. It
    // is 12 + 2000 = 2012 bytes long, and all of them are compared at the end.
    const std::string broken = "{\"actions\": " + std::string(2000, '[');
    WriteFileBytes(file, broken);
    // Comes after the folder and the broken file are written, since both need room on the disk.
    disk.Fill();

    const Outcome outcome = LoadWithin(file);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.defaults);
    ExpectWarnings(outcome, file,
                   {{"could not be read as a JSON object; kept it as", "keybindings.json.broken'"},
                    {"Could not write the default key bindings to"}});
    // Repeated because a failed ASSERT inside ExpectWarnings does not end this test, and the lines
    // below index both warnings.
    ASSERT_EQ(outcome.warnings.size(), 2u);
    EXPECT_THAT(outcome.warnings[0], testing::Not(HasSubstr("wrote the defaults")));
    // The texts of ENOSPC and EFBIG; either one counts as a full disk here.
    EXPECT_THAT(SaveReason(outcome.warnings[1]),
                testing::AnyOf("No space left on device", "File too large"));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(state)) {
        names.push_back(entry.path().filename().string());
    }
    // The exact list shows that the broken file was moved, not copied, and that no partial
    // bindings file or temporary file stayed behind.
    EXPECT_EQ(names, std::vector<std::string>{"keybindings.json.broken"});
    EXPECT_EQ(ReadFileBytes(state / "keybindings.json.broken"), broken);
}

// With no earlier file there is nothing to keep, so the failed save is the only warning and the
// folder stays empty.
TEST(KeyBindingsFullDiskTest, FirstStartOnAFullDiskLogsTheFailedSave) {
    TempDir dir;
    FullDisk disk(dir / "disk");
    SCOPED_TRACE(disk.Describe());
    const fs::path file = dir / "disk" / "state" / "keybindings.json";
    fs::create_directories(file.parent_path());
    disk.Fill();

    const Outcome outcome = LoadWithin(file);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.defaults);
    ExpectWarnings(outcome, file, {{"Could not write the default key bindings to"}});
    EXPECT_TRUE(fs::is_empty(file.parent_path()));
}

// Reading another file never blocks on a special one either.
TEST_F(KeyBindingsPathTest, LoadFromSpecialFilesAnswersFalseAndKeepsTheState) {
    KeyBindings keys;
    ASSERT_TRUE(keys.LoadOrCreate(File().string()));
    // Gives Move a binding that is not its default, so that a failed load which reset the bindings
    // would show below.
    ASSERT_TRUE(keys.SetBinding("Move", 0, Key(SDLK_q)));
    const fs::path pipe = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The pipe is tried before the folder, as a braced list is evaluated from left to right. The
    // lambda uses locals of the test by reference, so both ways out below wait for the thread
    // first.
    auto task = std::async(std::launch::async, [&] {
        return std::vector<bool>{keys.LoadFrom(pipe.string()), keys.LoadFrom(dir.Path().string())};
    });
    if (task.wait_for(kNoHang) != std::future_status::ready) {
        const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        ::close(fd);
        task.wait();
        FAIL() << "LoadFrom hung on a pipe";
    }
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(task.get(), (std::vector<bool>{false, false}));
    EXPECT_EQ(*keys.GetBindings("Move"), std::vector{Key(SDLK_q)});
    EXPECT_TRUE(fs::is_fifo(pipe));
}
