// The pool's cost per job and per main-thread callback, each against a
// baseline that runs the same function objects directly on one thread.
#include "bench/BenchSize.h"
#include "framework/jobs/JobSystem.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>

namespace {

// Jobs per iteration. The submit loop, the wait loop and the item count all read it, so they agree
// on the batch size; 64 is the tiny run's size.
long Count() {
    return BenchSize(20000, 64);
}

// Baseline for the pool: each job is still wrapped in a std::function and adds to an atomic, so
// the difference is what going through the pool costs.
void BM_InlineJobs(benchmark::State& state) {
    std::atomic<long> done{0};
    for (auto _ : state) {
        for (long i = 0; i < Count(); ++i) {
            std::function<void()> work = [&done] { done.fetch_add(1); };
            work();
        }
    }
    state.SetItemsProcessed(state.iterations() * Count());
}

// Submit a batch and wait until every job has run.
void BM_PoolJobs(benchmark::State& state) {
    JobSystem jobs;
    // Started before the timed loop, so creating the threads is not part of the measured time.
    jobs.Start(static_cast<unsigned>(state.range(0)));
    std::atomic<long> done{0};
    for (auto _ : state) {
        // Resetting is sound only because the wait below saw the whole previous batch finish; a
        // late job would otherwise count towards this one.
        done.store(0);
        for (long i = 0; i < Count(); ++i) {
            jobs.Submit([&done] { done.fetch_add(1); }, "bench");
        }
        while (done.load() < Count()) {
            std::this_thread::yield();
        }
    }
    jobs.Stop(true);
    state.SetItemsProcessed(state.iterations() * Count());
}

void BM_InlineCallbacks(benchmark::State& state) {
    long ran = 0;
    std::deque<std::function<void()>> queue;
    for (auto _ : state) {
        for (long i = 0; i < Count(); ++i) {
            queue.push_back([&ran] { ++ran; });
        }
        // The front is called before it is popped, since popping destroys the function object.
        while (!queue.empty()) {
            queue.front()();
            queue.pop_front();
        }
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * Count());
}

void BM_PostAndDrainCallbacks(benchmark::State& state) {
    JobSystem jobs;
    long ran = 0;
    for (auto _ : state) {
        for (long i = 0; i < Count(); ++i) {
            jobs.PostToMainThread([&ran] { ++ran; });
        }
        // Repeated until a call reports nothing run, so no callback is carried into the next
        // iteration.
        while (jobs.DrainMainThreadCallbacks(128) != 0) {
        }
        benchmark::DoNotOptimize(ran);
    }
    state.SetItemsProcessed(state.iterations() * Count());
}

} // namespace

BENCHMARK(BM_InlineJobs);
// The argument is the thread count. Wall time is used because the jobs run on other threads, whose
// CPU time the default main-thread clock would miss.
BENCHMARK(BM_PoolJobs)->Arg(1)->Arg(3)->UseRealTime();
BENCHMARK(BM_InlineCallbacks);
BENCHMARK(BM_PostAndDrainCallbacks);
BENCHMARK_MAIN();
