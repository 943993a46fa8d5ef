// The running program's frame loop: the program's Core with its application
// started by Core::Init on a real SDL window (under Xvfb), a grow log of
// 1,000 plants in 100 strains with the first plant (30 events) selected, and
// the pointer moving over the plant tree, a few motion events every frame,
// so that every frame has hover changes to show. It reports the loop's
// frames per second, paced at Core::Rate as the program runs, and unpaced
// its time per frame against the main window's frame alone
// (BM_MainWindowFrame: Rend::Render with its swap, then glFinish) in the
// same window of the same run (x_baseline); with each, the page faults a
// frame (faults). The process is set up by the program's own start-up
// alone; measure it as the program is: taskset -c 0,1 with LP_NUM_THREADS=2.
#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"
#include "bench/BenchSize.h"
#include "bench/BenchTempDir.h"
#include "bench/app/BenchGrowLog.h"
#include "framework/Graveyard.h"
#include "framework/LaunchConfig.h"
#include "framework/core/Core.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
// The plant tree's rows in window pixels at this size: the pointer sweeps
// down and up this column.
constexpr int kTreeX = 250;
constexpr int kTreeTop = 300;
constexpr int kTreeBottom = 900;
constexpr int kStepPx = 6;

// The program's application, which also moves the pointer and ends each run
// of the loop after its frames.
class LoopApp : public KelvaraApp {
public:
    using KelvaraApp::KelvaraApp;

    void Update(double seconds) override {
        KelvaraApp::Update(seconds);
        for (int i = 0; i < motionsPerFrame; ++i) {
            PushMotion();
        }
        if (++frames >= framesToRun && g_core != nullptr) {
            g_core->running = false;
        }
    }

    int motionsPerFrame = 0;
    int framesToRun = 0;
    int frames = 0;

private:
    void PushMotion() {
        y_ += down_ ? kStepPx : -kStepPx;
        if (y_ >= kTreeBottom || y_ <= kTreeTop) {
            down_ = !down_;
        }
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = kTreeX;
        event.motion.y = y_;
        event.motion.yrel = down_ ? kStepPx : -kStepPx;
        SDL_PushEvent(&event);
    }

public:
    uint32_t windowId = 0;

private:
    int y_ = kTreeTop;
    bool down_ = true;
};

LoopApp* g_loopApp = nullptr;

std::unique_ptr<AppBase> CreateLoopApp(const AppContext& context) {
    auto app = std::make_unique<LoopApp>(context);
    g_loopApp = app.get();
    return app;
}

// The running program for the whole run.
struct Program {
    Program() {
        Graveyard::Size();
        if (folder.Root().empty()) {
            return;
        }
        setenv("VEXTRA_FONT_FILE", KELVARA_BENCH_FONT, 1);
        const std::string root = folder.Root().string();
        LaunchConfig::SetOverrideRoots(root, (folder.Root() / "assets").string(), root);
        LaunchConfig::SetWindowSize(kWidth, kHeight);
        Core::SetAppFactory(&CreateLoopApp);
        core = std::make_unique<Core>();
        g_core = core.get();
        started = core->Init() && g_loopApp != nullptr && g_loopApp->MainWindow() != nullptr &&
                  g_loopApp->MainWindow()->plantStore != nullptr;
        if (started) {
            g_loopApp->windowId = SDL_GetWindowID(core->coreSDL->window);
            FillGrowLog(*g_loopApp->MainWindow(), BenchSize(1000, 20), 100, 30);
        }
    }
    ~Program() {
        if (core && started) {
            core->Destroy();
        }
        core.reset();
        g_core = nullptr;
    }

    // Runs the loop for frames frames, the pointer moving as given.
    void Loop(int frames, int motionsPerFrame) {
        g_loopApp->frames = 0;
        g_loopApp->framesToRun = frames;
        g_loopApp->motionsPerFrame = motionsPerFrame;
        core->running = true;
        core->MainLoop();
    }

    BenchTempDir folder;
    std::unique_ptr<Core> core;
    bool started = false;
};

Program& P() {
    static Program program;
    return program;
}

// The main window's frame of the last BM_MainWindowFrame, in milliseconds.
double g_baselineMs = 0.0;

// The process's page faults so far: memory given back to the system and
// taken again costs one for every page.
int64_t PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

bool Ready(benchmark::State& state) {
    if (!P().started) {
        state.SkipWithError("the program did not start (no X display, GL context or database)");
        return false;
    }
    return true;
}

// The baseline: the frame the frame bench measures, in this window, with
// the pointer resting away from the tree. Here the swap presents to a window
// the X server shows, as in the program, so it costs what it costs there.
void BM_MainWindowFrame(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    P().Loop(3, 0);
    Rend& r = *P().core->rend;
    const int64_t faults = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        r.Render();
        glFinish();
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations());
    g_baselineMs = spent.count() / frames;
    state.counters["plants"] = static_cast<double>(g_loopApp->MainWindow()->plants.size());
    state.counters["frame_ms"] = g_baselineMs;
    state.counters["faults"] = static_cast<double>(PageFaults() - faults) / frames;
}

// The loop, 75 frames per iteration, with motionsPerFrame pointer
// motions over the tree in every frame; paced (as the program runs) or
// unpaced (its cost per frame, against the baseline).
void RunLoop(benchmark::State& state, bool paced) {
    if (!Ready(state)) {
        return;
    }
    const int frames = static_cast<int>(BenchSize(75, 3));
    const int motions = static_cast<int>(state.range(0));
    Core& core = *P().core;
    const float rate = core.Rate;
    core.Rate = paced ? rate : 1000.0f;
    P().Loop(3, motions);
    int64_t total = 0;
    const int64_t faults = PageFaults();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        P().Loop(frames, motions);
        total += frames;
    }
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    core.Rate = rate;
    const double frameMs = spent.count() / static_cast<double>(total);
    state.counters["fps"] = 1000.0 / frameMs;
    state.counters["frame_ms"] = frameMs;
    state.counters["faults"] =
        static_cast<double>(PageFaults() - faults) / static_cast<double>(total);
    if (!paced && g_baselineMs > 0.0) {
        state.counters["x_baseline"] = frameMs / g_baselineMs;
    }
}

void BM_RunningLoopPaced(benchmark::State& state) {
    RunLoop(state, true);
}

void BM_RunningLoopUnpaced(benchmark::State& state) {
    RunLoop(state, false);
}

} // namespace

// Wall time throughout: the loop sleeps, and the rasteriser draws on threads
// of its own. The baseline comes first, so that the loop can be set against it.
BENCHMARK(BM_MainWindowFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningLoopPaced)->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunningLoopUnpaced)->Arg(0)->Arg(3)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
