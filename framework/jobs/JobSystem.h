#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A queued job. The name is copied, so callers may free theirs at once.
struct Job {
    uint64_t id = 0;
    std::function<void()> work;
    std::string name;
    int64_t enqueueNs = 0;
};

// What one worker is doing; an idle slot is all zero.
struct JobWorkerSlot {
    uint64_t jobId = 0;
    std::string jobName;
    int32_t workerIndex = 0;
    int64_t startNs = 0;
    bool busy = false;
};

struct JobHistoryEntry {
    uint64_t jobId = 0;
    std::string jobName;
    int32_t workerIndex = 0;
    double durationMs = 0.0;
    bool failed = false;
};

// One job in a snapshot; fields that do not apply stay 0.
struct JobSnapshotEntry {
    uint64_t jobId = 0;
    std::string name; // "(unnamed)" for a job without a name
    int32_t workerIndex = 0;
    double elapsedMs = 0.0;
    double durationMs = 0.0;
    bool failed = false;
};

struct JobSystemSnapshot {
    bool running = false;
    size_t workerCount = 0;
    size_t pendingJobCount = 0;
    size_t mainThreadCallbackCount = 0;
    uint64_t submitted = 0;
    uint64_t completed = 0;
    uint64_t failed = 0;
    double uptimeMs = 0.0;
    double totalBusyMs = 0.0;
    double utilisation = 0.0;
    std::vector<JobSnapshotEntry> pendingJobs; // oldest first
    std::vector<JobSnapshotEntry> busyWorkers;
    std::vector<JobSnapshotEntry> history; // newest first
};

// Worker pool with a FIFO job queue, plus a queue of callbacks that the main
// thread drains at fixed points of each frame. Three mutexes (jobs,
// main-thread callbacks, statistics) that are never held together.
// Start, Stop, DrainMainThreadCallbacks and the destructor belong to the
// owning thread; everything else may be called from any thread.
class JobSystem {
public:
    static constexpr size_t kHistoryLimit = 32;

    JobSystem();
    explicit JobSystem(unsigned workerCount);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    // Starts workerCount workers (0 = DefaultWorkerCount); nothing while running.
    void Start(unsigned workerCount = 0);
    // Stops and joins the workers. With drain they first empty the queue,
    // without it queued jobs are dropped unrun; running jobs always finish.
    void Stop(bool drain);

    // Queues a job; answers its id, or 0 for empty work or while stopping.
    uint64_t Submit(std::function<void()> work, const char* name = nullptr);
    // Queues a callback for the main thread; empty callbacks are ignored.
    void PostToMainThread(std::function<void()> callback);
    // Runs up to maxCount queued callbacks (0 = all queued now) on the calling
    // thread and answers how many were taken.
    size_t DrainMainThreadCallbacks(size_t maxCount);

    void ClearPendingJobs();
    void ClearMainThreadCallbacks();

    bool IsRunning() const { return running_.load(); }
    size_t WorkerCount() const { return workerCount_.load(); }
    size_t PendingJobCount() const;
    size_t PendingMainThreadCallbackCount() const;
    JobSystemSnapshot GetSnapshot() const;

    static unsigned DefaultWorkerCount();
    // The default for a machine that reports this many hardware threads.
    static unsigned WorkerCountFor(unsigned hardwareThreads);

private:
    void WorkerMain(int32_t index);

    mutable std::mutex queueMutex_;
    std::condition_variable queueCondition_;
    std::deque<Job> jobQueue_;
    std::vector<std::thread> workers_;
    std::atomic<size_t> workerCount_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> nextJobId_{1};
    std::atomic<int64_t> startNs_{0};

    mutable std::mutex mainThreadMutex_;
    std::deque<std::function<void()>> callbackQueue_;

    mutable std::mutex statsMutex_;
    std::vector<JobWorkerSlot> workerSlots_;
    std::deque<JobHistoryEntry> history_;
    uint64_t submitted_ = 0;
    uint64_t completed_ = 0;
    uint64_t failed_ = 0;
    double totalBusyMs_ = 0.0;
};
