/*
 * Runs queued jobs on a fixed set of worker threads and hands callbacks back to the main thread.
 * Submit puts a job at the end of the queue and wakes a worker; WorkerMain takes the oldest job,
 * marks its slot busy, runs it outside the locks and records the outcome. Work that needs the main
 * thread is posted as a callback and waits until DrainMainThreadCallbacks runs it. The queue, the
 * callbacks and the statistics have a mutex each, taken one after another. Stop must join the
 * workers before it clears the slots they write to.
 */
#include "framework/jobs/JobSystem.h"

#include "framework/Clock.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>

namespace {

// Milliseconds from start to end; 0 for an unset start or a clock that went back.
double SpanMs(int64_t startNs, int64_t endNs) {
    if (startNs == 0 || endNs < startNs) {
        return 0.0;
    }
    // 2,500,000 ns give 2.5 ms.
    return static_cast<double>(endNs - startNs) / 1e6;
}

JobSnapshotEntry SnapshotOf(uint64_t id, const std::string& name, int32_t worker) {
    JobSnapshotEntry entry;
    entry.jobId = id;
    entry.name = name.empty() ? "(unnamed)" : name;
    entry.workerIndex = worker;
    return entry;
}

} // namespace

JobSystem::JobSystem() = default;

JobSystem::JobSystem(unsigned workerCount) {
    Start(workerCount);
}

// Queued jobs are dropped but a running job is waited for, so destruction can take as long as that
// job. The callbacks are cleared after the join because a job may still post one until then.
JobSystem::~JobSystem() {
    Stop(false);
    ClearMainThreadCallbacks();
}

// One hardware thread is left free and the pool ends at 8: 4 threads give 3 workers, 16 give 8. A
// report of 0, the standard library's answer for an unknown count, gives 1.
unsigned JobSystem::WorkerCountFor(unsigned hardwareThreads) {
    if (hardwareThreads < 3) {
        return 1;
    }
    return std::min(hardwareThreads - 1, 8u);
}

unsigned JobSystem::DefaultWorkerCount() {
    return WorkerCountFor(std::thread::hardware_concurrency());
}

void JobSystem::Start(unsigned workerCount) {
    if (running_.load()) {
        return;
    }
    const unsigned n = workerCount == 0 ? DefaultWorkerCount() : workerCount;
    // Must come before the threads are created: a worker that still saw the flag of an earlier
    // Stop and an empty queue would return at once.
    stopping_.exchange(false);
    startNs_.store(Clock::NowNs());
    {
        std::lock_guard<std::mutex> lock(statsMutex_);
        workerSlots_.assign(n, JobWorkerSlot{});
        history_.clear();
        submitted_ = 0;
        completed_ = 0;
        failed_ = 0;
        totalBusyMs_ = 0.0;
    }
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        try {
            workers_.emplace_back(&JobSystem::WorkerMain, this, static_cast<int32_t>(i));
        } catch (const std::system_error& e) {
            // Fewer workers is still a working pool; an escaping error would end the program.
            std::fprintf(stderr, "JobSystem could not start worker %u: %s\n", i, e.what());
            break;
        }
    }
    workerCount_.store(workers_.size());
    running_.exchange(true);
}

void JobSystem::Stop(bool drain) {
    if (!running_.load() && workers_.empty()) {
        return;
    }
    // Keeps the dropped jobs until the function returns, so their captures are destroyed after the
    // join and outside both locks.
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Set under the queue mutex, so that a worker between its test and its wait cannot miss
        // the wake-up, and so that no Submit can add a job after the queue has been emptied.
        stopping_.exchange(true);
        if (!drain) {
            dropped.swap(jobQueue_);
        }
    }
    queueCondition_.notify_all();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
    workers_.clear();
    workerCount_.store(0);
    running_.exchange(false);
    std::lock_guard<std::mutex> lock(statsMutex_);
    workerSlots_.clear();
}

uint64_t JobSystem::Submit(std::function<void()> work, const char* name) {
    if (!work) {
        return 0;
    }
    const uint64_t id = nextJobId_.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Read under the mutex that Stop holds while setting it. The id is already spent by then,
        // so ids can have gaps; they begin at 1, which leaves 0 free to mean refused.
        if (stopping_.load()) {
            return 0;
        }
        jobQueue_.push_back(Job{id, std::move(work), name != nullptr ? name : "", Clock::NowNs()});
    }
    {
        std::lock_guard<std::mutex> lock(statsMutex_);
        ++submitted_;
    }
    queueCondition_.notify_one();
    return id;
}

void JobSystem::PostToMainThread(std::function<void()> callback) {
    if (!callback) {
        return;
    }
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    callbackQueue_.push_back(std::move(callback));
}

size_t JobSystem::DrainMainThreadCallbacks(size_t maxCount) {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        // The count is fixed here: with 5 queued and maxCount 2, the two oldest are moved out and
        // 3 remain. What the callbacks post themselves waits for a later drain.
        size_t k = callbackQueue_.size();
        if (maxCount != 0 && maxCount < k) {
            k = maxCount;
        }
        auto end = callbackQueue_.begin() + static_cast<std::ptrdiff_t>(k);
        batch.assign(std::make_move_iterator(callbackQueue_.begin()), std::make_move_iterator(end));
        callbackQueue_.erase(callbackQueue_.begin(), end);
    }
    // Outside the mutex, so callbacks may post further callbacks.
    for (auto& callback : batch) {
        // Caught one by one, so a throwing callback does not cost the rest their turn; it still
        // counts in the answer.
        try {
            callback();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "JobSystem main-thread callback failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "JobSystem main-thread callback failed with unknown exception\n");
        }
    }
    return batch.size();
}

void JobSystem::ClearPendingJobs() {
    // Declared before the lock and so destroyed after it is released: a capture whose destructor
    // calls back into the queue would otherwise deadlock.
    std::deque<Job> dropped;
    std::lock_guard<std::mutex> lock(queueMutex_);
    dropped.swap(jobQueue_);
}

void JobSystem::ClearMainThreadCallbacks() {
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    dropped.swap(callbackQueue_);
}

size_t JobSystem::PendingJobCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return jobQueue_.size();
}

size_t JobSystem::PendingMainThreadCallbackCount() const {
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    return callbackQueue_.size();
}

void JobSystem::WorkerMain(int32_t index) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueCondition_.wait(lock, [this] { return stopping_.load() || !jobQueue_.empty(); });
            // The wait ends with an empty queue just when stopping. While jobs remain they are
            // still taken, which is how Stop(true) drains the queue.
            if (jobQueue_.empty()) {
                return;
            }
            job = std::move(jobQueue_.front());
            jobQueue_.pop_front();
        }

        const int64_t start = Clock::NowNs();
        const size_t slot = static_cast<size_t>(index);
        {
            std::lock_guard<std::mutex> lock(statsMutex_);
            if (workerSlots_.size() < slot + 1) {
                workerSlots_.resize(slot + 1);
            }
            // The slot gets its own copy of the name, so GetSnapshot can read it while the job
            // runs without the lock.
            workerSlots_[slot] = JobWorkerSlot{job.id, job.name, index, start, true};
        }

        bool failed = false;
        const bool named = !job.name.empty();
        const char* open = named ? " [" : "";
        const char* close = named ? "]" : "";
        try {
            if (job.work) {
                job.work();
            }
        } catch (const std::exception& e) {
            failed = true;
            std::fprintf(stderr, "JobSystem worker job failed%s%s%s: %s\n", open, job.name.c_str(),
                         close, e.what());
        } catch (...) {
            failed = true;
            std::fprintf(stderr, "JobSystem worker job failed%s%s%s with unknown exception\n", open,
                         job.name.c_str(), close);
        }
        // The work's captures go before the statistics say the job is done.
        job.work = nullptr;

        const double duration = SpanMs(start, Clock::NowNs());
        std::lock_guard<std::mutex> lock(statsMutex_);
        if (slot < workerSlots_.size()) {
            workerSlots_[slot] = JobWorkerSlot{};
        }
        ++completed_;
        if (failed) {
            ++failed_;
        }
        totalBusyMs_ += duration;
        history_.push_back(JobHistoryEntry{job.id, std::move(job.name), index, duration, failed});
        while (history_.size() > kHistoryLimit) {
            history_.pop_front();
        }
    }
}

JobSystemSnapshot JobSystem::GetSnapshot() const {
    // One time serves the whole snapshot; a slot that became busy after it shows 0 ms, not a
    // negative span. The parts are copied under separate locks, so a job may move from one to
    // another in between.
    const int64_t now = Clock::NowNs();
    JobSystemSnapshot snap;
    snap.running = running_.load();
    snap.workerCount = workerCount_.load();
    snap.uptimeMs = SpanMs(startNs_.load(), now);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        snap.pendingJobCount = jobQueue_.size();
        for (const Job& job : jobQueue_) {
            JobSnapshotEntry entry = SnapshotOf(job.id, job.name, 0);
            entry.elapsedMs = SpanMs(job.enqueueNs, now);
            snap.pendingJobs.push_back(std::move(entry));
        }
    }
    {
        std::lock_guard<std::mutex> lock(mainThreadMutex_);
        snap.mainThreadCallbackCount = callbackQueue_.size();
    }
    {
        std::lock_guard<std::mutex> lock(statsMutex_);
        snap.submitted = submitted_;
        snap.completed = completed_;
        snap.failed = failed_;
        snap.totalBusyMs = totalBusyMs_;
        for (const JobWorkerSlot& slot : workerSlots_) {
            if (slot.busy) {
                JobSnapshotEntry entry = SnapshotOf(slot.jobId, slot.jobName, slot.workerIndex);
                entry.elapsedMs = SpanMs(slot.startNs, now);
                snap.busyWorkers.push_back(std::move(entry));
            }
        }
        for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
            JobSnapshotEntry entry = SnapshotOf(it->jobId, it->jobName, it->workerIndex);
            entry.durationMs = it->durationMs;
            entry.failed = it->failed;
            snap.history.push_back(std::move(entry));
        }
    }
    const double denominator =
        static_cast<double>(std::max<size_t>(snap.workerCount, 1)) * snap.uptimeMs;
    if (denominator > 1e-9) {
        // With 4 workers, 1000 ms of uptime and 1000 ms of finished work this is 0.25. A job still
        // running adds nothing until it ends.
        snap.utilisation = std::clamp(snap.totalBusyMs / denominator, 0.0, 1.0);
    }
    return snap;
}
