/*
 * Exercises a worker pool that runs submitted jobs on its own threads and holds a second queue of
 * callbacks, which run on whichever thread calls the drain method. Most tests queue work on a
 * local JobSystem and then use Stop(true) as the barrier after which counters and captured
 * variables have their final values. Where a worker must be busy at a known moment, Gate parks it
 * and OpenWhenStopping releases it while Stop is in progress. Jobs often capture locals by
 * reference, so the pool has to be stopped before those locals go out of scope.
 */
#include "framework/jobs/JobSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits (bounded) until pred holds; the pool runs on other threads.
template <typename Pred>
bool WaitFor(Pred pred) {
    // The steady clock ignores changes of the system time, so the limit stays ten seconds and a
    // hang ends as a failed expectation instead of a stuck run.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The predicate is tried before the deadline is checked, so a condition that already holds
    // returns without sleeping. It runs once per turn, which lets a caller put repeated work such
    // as draining into it.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A job that blocks its worker until Open, so tests can hold jobs in the queue.
class Gate {
public:
    // The returned job keeps a pointer to this Gate, so the Gate must stay alive until the job has
    // finished.
    std::function<void()> Job() {
        return [this] {
            // Set before the wait, so once WaitEntered succeeds the worker has taken this job out
            // of the queue and can take no other until Open.
            entered_.store(true);
            future_.wait();
        };
    }
    bool WaitEntered() {
        return WaitFor([this] { return entered_.load(); });
    }
    // A promise can be fulfilled once and a second set_value throws, so a Gate serves for one
    // opening. Opening before the job reaches its wait is fine: the wait then returns at once.
    void Open() { promise_.set_value(); }

private:
    std::promise<void> promise_;
    // Members are initialised in declaration order, so promise_ has to stay above the future made
    // from it.
    std::shared_future<void> future_ = promise_.get_future().share();
    std::atomic<bool> entered_{false};
};

// Opens the gate once Stop has set the stopping flag (Submit is refused from
// then on), so the blocked worker cannot take another job before Stop decides.
std::thread OpenWhenStopping(JobSystem& jobs, Gate& gate) {
    // The caller must join this thread while both references are still valid; destroying a
    // joinable std::thread ends the process.
    return std::thread([&jobs, &gate] {
        // Until Stop has begun, a probe is accepted as an ordinary job with an empty body. Such
        // probes may add to the queue and the statistics, but not to the counter the test checks.
        while (jobs.Submit([] {}, "probe") != 0) {
            std::this_thread::sleep_for(1ms);
        }
        gate.Open();
    });
}

// The expected count is the hardware threads less one, held between 1 and 8: 4 gives 3, 9 gives 8
// and 64 is cut to 8. Zero, which hardware_concurrency may return when the number is unknown,
// still gives one worker.
TEST(JobSystemTest, WorkerCountFollowsHardwareThreads) {
    struct Case {
        unsigned hardware;
        unsigned workers;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{9, 8},
                          Case{16, 8}, Case{64, 8}}) {
        EXPECT_EQ(JobSystem::WorkerCountFor(c.hardware), c.workers) << "hardware " << c.hardware;
    }
    EXPECT_EQ(JobSystem::DefaultWorkerCount(),
              JobSystem::WorkerCountFor(std::thread::hardware_concurrency()));
}

TEST(JobSystemTest, StartUsesDefaultAndIgnoresSecondStart) {
    JobSystem jobs;
    EXPECT_FALSE(jobs.IsRunning());
    EXPECT_EQ(jobs.WorkerCount(), 0u);
    // Zero asks for the default count. This pool is left running, so its destructor has to end
    // live workers.
    jobs.Start(0);
    EXPECT_TRUE(jobs.IsRunning());
    EXPECT_EQ(jobs.WorkerCount(), JobSystem::DefaultWorkerCount());

    JobSystem two;
    two.Start(2);
    // A second Start on a running pool changes nothing: the count stays 2 rather than becoming 5
    // or 7.
    two.Start(5);
    EXPECT_EQ(two.WorkerCount(), 2u);
    EXPECT_EQ(two.GetSnapshot().workerCount, 2u);
    two.Stop(true);
    EXPECT_FALSE(two.IsRunning());
    EXPECT_EQ(two.WorkerCount(), 0u);
}

TEST(JobSystemTest, RunsEveryJobAndCountsIt) {
    JobSystem jobs;
    jobs.Start(3);
    std::atomic<int> sum{0};
    std::vector<uint64_t> ids;
    // Each job adds its own copy of i, so a lost or repeated job would show in the sum: 1 + 2 +
    // ... + 100 = 100 * 101 / 2 = 5050.
    for (int i = 1; i <= 100; ++i) {
        ids.push_back(jobs.Submit([&sum, i] { sum += i; }, "add"));
    }
    jobs.Stop(true);
    EXPECT_EQ(sum.load(), 5050);
    // Ids start at 1 and rise by one per accepted job, which leaves 0 free to mean a refusal.
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], i + 1);
    }
    const JobSystemSnapshot snap = jobs.GetSnapshot();
    EXPECT_EQ(snap.submitted, 100u);
    EXPECT_EQ(snap.completed, 100u);
    EXPECT_EQ(snap.failed, 0u);
    EXPECT_EQ(snap.pendingJobCount, 0u);
    EXPECT_TRUE(snap.busyWorkers.empty());
    // The value depends on timing, so just its range as a fraction can be checked.
    EXPECT_GE(snap.utilisation, 0.0);
    EXPECT_LE(snap.utilisation, 1.0);
}

TEST(JobSystemTest, EmptyWorkIsRefusedWithoutUsingAnId) {
    // The pool is not started here, so the accepted job stays in the queue and can be counted.
    // Empty work takes no id, hence the next job gets 1.
    JobSystem jobs;
    EXPECT_EQ(jobs.Submit(nullptr, "nothing"), 0u);
    EXPECT_EQ(jobs.Submit([] {}), 1u);
    EXPECT_EQ(jobs.PendingJobCount(), 1u);
}

// Names are copied: the caller's buffer may be gone before the job runs, and
// the history must still show the name.
TEST(JobSystemTest, HistoryKeepsNewest32WithCopiedNames) {
    JobSystem jobs;
    for (int i = 1; i <= 40; ++i) {
        auto name = std::make_unique<std::string>("job-" + std::to_string(i));
        jobs.Submit([] {}, i == 40 ? nullptr : name->c_str());
        // Overwriting with the same length reuses the buffer, so a job that had kept the pointer
        // would show x characters in place of its name.
        name->assign(name->size(), 'x');
    }
    // No worker runs yet, so the 40 jobs are still waiting in submit order, oldest first.
    JobSystemSnapshot pending = jobs.GetSnapshot();
    ASSERT_EQ(pending.pendingJobs.size(), 40u);
    EXPECT_EQ(pending.pendingJobs.front().name, "job-1");
    EXPECT_EQ(pending.pendingJobs.back().name, "(unnamed)");

    jobs.Start(1); // one worker keeps the queue's order in the history
    ASSERT_TRUE(WaitFor([&] { return jobs.GetSnapshot().completed == 40; }));
    const JobSystemSnapshot snap = jobs.GetSnapshot();
    ASSERT_EQ(snap.history.size(), JobSystem::kHistoryLimit);
    EXPECT_EQ(snap.history.front().jobId, 40u);
    EXPECT_EQ(snap.history.front().name, "(unnamed)");
    // History runs newest first and holds 32 entries, so after 40 jobs it spans ids 40 down to 40
    // - 32 + 1 = 9.
    EXPECT_EQ(snap.history.back().jobId, 9u);
    EXPECT_EQ(snap.history.back().name, "job-9");
    EXPECT_EQ(snap.history[1].name, "job-39");
    for (const JobSnapshotEntry& entry : snap.history) {
        EXPECT_EQ(entry.workerIndex, 0);
        EXPECT_GE(entry.durationMs, 0.0);
        EXPECT_FALSE(entry.failed);
    }
}

TEST(JobSystemTest, ThrowingJobsAreReportedAndCounted) {
    JobSystem jobs;
    std::atomic<bool> after{false};
    // Capture starts before the worker does and is read after Stop(true), so the messages written
    // on the worker thread are complete.
    testing::internal::CaptureStderr();
    // With one worker the jobs run in submit order, which lets the test compare the whole error
    // text and the history positions.
    jobs.Start(1);
    jobs.Submit([] { throw std::runtime_error("disk full"); }, "saver");
    // An int is not a std::exception and carries no message, so it takes the unknown exception
    // path.
    jobs.Submit([] { throw 42; });
    jobs.Submit([] { throw std::logic_error("bad state"); });
    jobs.Submit([&after] { after = true; }, "after");
    jobs.Stop(true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "JobSystem worker job failed [saver]: disk full\n"
                   "JobSystem worker job failed with unknown exception\n"
                   "JobSystem worker job failed: bad state\n");
    EXPECT_TRUE(after.load());
    const JobSystemSnapshot snap = jobs.GetSnapshot();
    // A failed job also counts as completed: three that threw plus the one that ran normally make
    // 4.
    EXPECT_EQ(snap.completed, 4u);
    EXPECT_EQ(snap.failed, 3u);
    ASSERT_EQ(snap.history.size(), 4u);
    EXPECT_FALSE(snap.history[0].failed);
    EXPECT_TRUE(snap.history[3].failed);
    EXPECT_EQ(snap.history[3].name, "saver");
}

TEST(JobSystemTest, StopWithoutDrainDropsQueuedJobs) {
    for (const bool drain : {false, true}) {
        SCOPED_TRACE(drain ? "drain" : "no drain");
        JobSystem jobs;
        jobs.Start(1);
        Gate gate;
        jobs.Submit(gate.Job(), "gate");
        // Without this wait the gate job might still be queued, and the snapshot below would show
        // no busy worker.
        ASSERT_TRUE(gate.WaitEntered());
        std::atomic<int> ran{0};
        for (int i = 0; i < 10; ++i) {
            jobs.Submit([&ran] { ++ran; });
        }
        const JobSystemSnapshot busy = jobs.GetSnapshot();
        ASSERT_EQ(busy.busyWorkers.size(), 1u);
        EXPECT_EQ(busy.busyWorkers[0].name, "gate");
        EXPECT_GE(busy.pendingJobCount, 10u);

        // Stop waits for the blocked worker, so another thread has to open the gate. Opening it
        // before Stop would let the worker run queued jobs first, and the count without draining
        // would no longer be 0.
        std::thread opener = OpenWhenStopping(jobs, gate);
        jobs.Stop(drain);
        opener.join();
        EXPECT_EQ(ran.load(), drain ? 10 : 0);
        EXPECT_EQ(jobs.PendingJobCount(), 0u);
        EXPECT_FALSE(jobs.IsRunning());
    }
}

// Ids go on across a restart while statistics begin again: the first job takes 1, the refused one
// uses up 2, and the restarted pool hands out 3. A pool not yet started accepts jobs, but a
// stopped one refuses them until Start.
TEST(JobSystemTest, SubmitAfterStopIsRefusedUntilRestart) {
    JobSystem jobs;
    jobs.Start(2);
    jobs.Submit([] {});
    jobs.Stop(true);
    EXPECT_EQ(jobs.Submit([] {}), 0u);
    EXPECT_EQ(jobs.PendingJobCount(), 0u);

    jobs.Start(1);
    EXPECT_EQ(jobs.GetSnapshot().submitted, 0u); // statistics start over
    std::atomic<bool> ran{false};
    EXPECT_EQ(jobs.Submit([&ran] { ran = true; }), 3u); // the refused id stays used
    jobs.Stop(true);
    EXPECT_TRUE(ran.load());
}

TEST(JobSystemTest, DrainRunsAtMostTheRequestedCount) {
    JobSystem jobs;
    // A plain int is enough because callbacks run on the thread that drains, which here is the
    // test's own.
    int ran = 0;
    for (int i = 0; i < 300; ++i) {
        jobs.PostToMainThread([&ran] { ++ran; });
    }
    // An empty callback is dropped when posted, so the pending count stays at 300.
    jobs.PostToMainThread(nullptr);
    EXPECT_EQ(jobs.PendingMainThreadCallbackCount(), 300u);
    EXPECT_EQ(jobs.DrainMainThreadCallbacks(128), 128u);
    EXPECT_EQ(ran, 128);
    EXPECT_EQ(jobs.PendingMainThreadCallbackCount(), 172u);
    // Zero means no limit, so this call takes the remaining 300 - 128 = 172.
    EXPECT_EQ(jobs.DrainMainThreadCallbacks(0), 172u);
    EXPECT_EQ(ran, 300);
    EXPECT_EQ(jobs.DrainMainThreadCallbacks(0), 0u);
}

TEST(JobSystemTest, CallbacksRunInOrderDespiteFailures) {
    JobSystem jobs;
    std::vector<int> order;
    jobs.PostToMainThread([&order] { order.push_back(1); });
    jobs.PostToMainThread([] { throw std::runtime_error("texture gone"); });
    jobs.PostToMainThread([&order, &jobs] {
        order.push_back(2);
        jobs.PostToMainThread([&order] { order.push_back(4); }); // waits for the next drain
    });
    jobs.PostToMainThread([] { throw "raw"; });
    jobs.PostToMainThread([&order] { order.push_back(3); });

    testing::internal::CaptureStderr();
    // The drain covers the five callbacks queued when it began, including the two that throw. The
    // one posted from inside a callback is left for the next call, so a callback that posts itself
    // again cannot keep a drain going forever.
    EXPECT_EQ(jobs.DrainMainThreadCallbacks(0), 5u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "JobSystem main-thread callback failed: texture gone\n"
              "JobSystem main-thread callback failed with unknown exception\n");
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(jobs.DrainMainThreadCallbacks(0), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(JobSystemTest, ClearAndDestructorDropWithoutRunning) {
    // Each queued function holds a copy of this pointer, so its use count shows whether dropped
    // functions were really destroyed, not merely left unrun.
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        JobSystem jobs;
        for (int i = 0; i < 5; ++i) {
            jobs.Submit([ran] { ++*ran; });
            jobs.PostToMainThread([ran] { ++*ran; });
        }
        jobs.ClearPendingJobs();
        EXPECT_EQ(jobs.PendingJobCount(), 0u);
        jobs.Submit([ran] { ++*ran; });
        jobs.PostToMainThread([ran] { ++*ran; });
        jobs.ClearMainThreadCallbacks();
        EXPECT_EQ(jobs.PendingMainThreadCallbackCount(), 0u);
        // One job and this callback are still queued when the scope ends, which leaves them for
        // the destructor to drop.
        jobs.PostToMainThread([ran] { ++*ran; });
    }
    EXPECT_EQ(ran->load(), 0);
    EXPECT_EQ(ran.use_count(), 1); // every dropped function object was destroyed
}

// Several threads submit work that posts results for the main thread while the
// main thread drains and takes snapshots: the pattern the pool exists for.
TEST(JobSystemTest, WorkersPostResultsToMainThread) {
    JobSystem jobs;
    jobs.Start(3);
    constexpr int kProducers = 4;
    constexpr int kJobsEach = 150;
    int results = 0; // touched only by main-thread callbacks
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&jobs, &results] {
            for (int i = 0; i < kJobsEach; ++i) {
                // The worker runs the outer function, which just posts the inner one. The
                // increment therefore happens on the draining thread, and results needs no atomic.
                jobs.Submit([&jobs, &results] { jobs.PostToMainThread([&results] { ++results; }); },
                            "produce");
                if (i % 50 == 0) {
                    (void)jobs.GetSnapshot();
                }
            }
        });
    }
    const bool done = WaitFor([&] {
        // The waiting loop plays the part of the main loop. At 128 callbacks per turn, the 4 * 150
        // = 600 results need at least five turns.
        jobs.DrainMainThreadCallbacks(128);
        (void)jobs.GetSnapshot();
        return results == kProducers * kJobsEach;
    });
    // The threads are joined before done is checked, so a timeout is reported as a failure rather
    // than ending the process through a joinable thread.
    for (std::thread& t : producers) {
        t.join();
    }
    // The last result can arrive before the job that posted it has returned, so the completed
    // count is certain only after the pool has stopped.
    jobs.Stop(true);
    jobs.DrainMainThreadCallbacks(0);
    EXPECT_TRUE(done);
    EXPECT_EQ(results, kProducers * kJobsEach);
    EXPECT_EQ(jobs.GetSnapshot().completed, static_cast<uint64_t>(kProducers * kJobsEach));
}

} // namespace
