// One whole frame of the main window (Rend::Render of the shell, then
// glFinish) at 1600 x 1000 on the software renderer, with 1,000 plants in
// the tree and one of them selected, against the frame of an empty window
// of the same size and settings in the same run. The figures that matter on
// a 75 Hz budget come with the frame: draw calls, clips, stencil marks,
// translucent fills written as their blend, and the main thread's share.
// Measure it as the program is: taskset -c 0,1 with LP_NUM_THREADS=2.
#include "app/CompanionWindows.h"
#include "app/GLRhizodesk.h"
#include "bench/BenchScreen.h"
#include "bench/BenchSize.h"
#include "bench/app/BenchGrowLog.h"
#include "framework/Graveyard.h"
#include "render/GLColor.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "ui/GLPanel.h"
#include "ui/Vextra.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTreeView.h"
#include <cstdio>
#include <cstdlib>

#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
constexpr uint32_t kWindowId = 1;

// The screen, and the window shown on it.
struct Bench {
    Bench() : screen(kWidth, kHeight) {
        // The graveyard must outlive this static object, which buries widgets
        // when it goes at exit: touching it first makes it so.
        Graveyard::Size();
        if (!screen.Ok()) {
            return;
        }
        Shell().Init();
        Shell().statusPanelShown = false;
    }
    ~Bench() {
        if (screen.Ok()) {
            Clear();
            Graveyard::Flush();
        }
    }
    bool Ok() const { return screen.Ok() && screen.fontOk; }
    Rend& R() { return screen.R(); }
    Vextra& Shell() { return screen.Shell(); }
    void Clear() {
        for (auto& [id, shown] : Shell().windows) {
            shown->Destroy();
        }
        Shell().windows.clear();
        Shell().ArrangeWindows({});
    }

    BenchScreen screen;
};

Bench& B() {
    static Bench bench;
    return bench;
}

// The window as the application keeps it: full screen, no frame or title,
// opaque black, focused, on top.
template <typename Window>
Window* ShowFullScreen() {
    Vextra& shell = B().Shell();
    B().Clear();
    Window* window = shell.CreateWindow<Window>(kWindowId, kWindowId);
    window->titleBar = false;
    window->framed = false;
    window->autoHideShown = false;
    window->resizable = false;
    window->movable = false;
    window->opaque = true;
    *window->backgroundColor = GLColor(0.0f, 0.0f, 0.0f, 1.0f);
    window->x1 = -1.0;
    window->y1 = 1.0;
    window->x2 = 1.0;
    window->y2 = -1.0;
    shell.ArrangeWindows({kWindowId});
    shell.MoveFocus(window, nullptr, false);
    return window;
}

// Whole frames with the renderer's draw calls, clips, stencil marks and
// translucent fills written as their blend, per frame.
void RenderedFrames(benchmark::State& state) {
    Rend& r = B().R();
    const uint64_t draws = r.modern->drawCalls;
    const uint64_t clips = r.clipsCut;
    const uint64_t marks = r.stencilMarks;
    const uint64_t composed = r.fillsComposed;
    // The main thread's share: handing the draws to the driver, and the rest
    // of the interface's drawing code.
    double submitSeconds = 0.0;
    double uiSeconds = 0.0;
    for (auto _ : state) {
        r.Render();
        submitSeconds += r.submitSeconds;
        uiSeconds += r.uiSeconds;
        glFinish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submitSeconds * 1e3 / frames;
    state.counters["ui_ms"] = uiSeconds * 1e3 / frames;
    state.counters["draws"] = static_cast<double>(r.modern->drawCalls - draws) / frames;
    state.counters["clips"] = static_cast<double>(r.clipsCut - clips) / frames;
    state.counters["marks"] = static_cast<double>(r.stencilMarks - marks) / frames;
    state.counters["composed"] = static_cast<double>(r.fillsComposed - composed) / frames;
}

void BM_MainWindowFrame(benchmark::State& state) {
    if (!B().Ok()) {
        state.SkipWithError("no OpenGL context or font");
        return;
    }
    auto* window = ShowFullScreen<GLRhizodesk>();
    if (!window->plantStore) {
        state.SkipWithError("the database did not open");
        return;
    }
    // The data folder lives for the whole run: fill it once.
    if (window->plants.empty()) {
        FillGrowLog(*window, state.range(0), 20, 40);
    } else {
        window->SelectPlant(window->plants.front().UUID);
    }
    // A first frame lays out every widget and builds the glyphs.
    B().R().Render();
    RenderedFrames(state);
    if (getenv("DUMP")) {
        std::vector<unsigned char> px(1600 * 1000 * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1600, 1000, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        FILE* f = fopen(getenv("DUMP"), "wb");
        fwrite(px.data(), 1, px.size(), f);
        fclose(f);
    }
    state.counters["plants"] = static_cast<double>(window->plants.size());
}

// The baseline: an empty window of the same size and settings.
void BM_EmptyWindowFrame(benchmark::State& state) {
    if (!B().Ok()) {
        state.SkipWithError("no OpenGL context or font");
        return;
    }
    GLWindow* window = ShowFullScreen<GLWindow>();
    window->statusBarOn = true;
    SizeStatusTextFromBar(*window);
    B().R().Render();
    RenderedFrames(state);
}

} // namespace

BENCHMARK(BM_MainWindowFrame)->Arg(BenchSize(1000, 20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyWindowFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
