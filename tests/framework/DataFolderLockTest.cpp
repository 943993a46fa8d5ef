#include "framework/DataFolderLock.h"
#include "tests/support/ScopedUnwritableFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using State = DataFolderLock::State;

// A child process that takes the folder's lock, says so through a pipe and
// waits to be killed.
class LockingChild {
public:
    explicit LockingChild(const std::string& folder) {
        int pipeEnds[2] = {-1, -1};
        if (::pipe(pipeEnds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeEnds[0]);
            DataFolderLock lock;
            const char held = lock.Take(folder) == State::Held ? 'y' : 'n';
            (void)!::write(pipeEnds[1], &held, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(pipeEnds[1]);
        char answer = 0;
        held_ = pid_ > 0 && ::read(pipeEnds[0], &answer, 1) == 1 && answer == 'y';
        ::close(pipeEnds[0]);
    }
    ~LockingChild() { Kill(); }
    LockingChild(const LockingChild&) = delete;
    LockingChild& operator=(const LockingChild&) = delete;

    bool Held() const { return held_; }
    // As a crash ends it: no clean-up runs.
    void Kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

} // namespace

TEST(DataFolderLock, OneHolderAtATimeWithinAndAcrossProcesses) {
    TempDir dir;
    const std::string folder = dir.Path().string();
    DataFolderLock first;
    EXPECT_EQ(first.GetState(), State::None);
    EXPECT_EQ(first.Take(folder), State::Held);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / DataFolderLock::kFileName));
    DataFolderLock second;
    EXPECT_EQ(second.Take(folder), State::HeldByAnother);
    first.Release();
    EXPECT_EQ(first.GetState(), State::None);
    EXPECT_EQ(second.Take(folder), State::Held);
    second.Release();

    // Another process's lock is seen, and its end frees the lock even when
    // it is killed.
    LockingChild child(folder);
    ASSERT_TRUE(child.Held());
    DataFolderLock mine;
    EXPECT_EQ(mine.Take(folder), State::HeldByAnother);
    child.Kill();
    EXPECT_EQ(mine.Take(folder), State::Held);
}

// A folder that cannot take the lock file is no reason to refuse; a lock
// file already there still shows another program that holds it.
TEST(DataFolderLock, AReadOnlyFolderRefusesNothingAndStillSeesAHolder) {
    TempDir dir;
    const std::filesystem::path bare = dir / "bare";
    const std::filesystem::path used = dir / "used";
    std::filesystem::create_directories(bare);
    std::filesystem::create_directories(used);
    DataFolderLock holder;
    ASSERT_EQ(holder.Take(used.string()), State::Held);
    ScopedUnwritableFolder bareLocked(bare);
    ScopedUnwritableFolder usedLocked(used);
    if (!bareLocked.Ok() || !usedLocked.Ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here: " << bareLocked.Why();
    }
    DataFolderLock lock;
    EXPECT_EQ(lock.Take(bare.string()), State::Unavailable);
    EXPECT_FALSE(lock.Why().empty());
    EXPECT_FALSE(std::filesystem::exists(bare / DataFolderLock::kFileName));
    EXPECT_EQ(lock.Take(used.string()), State::HeldByAnother);
    holder.Release();
    EXPECT_EQ(lock.Take(used.string()), State::Held);
}
