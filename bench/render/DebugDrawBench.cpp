// Flushing queued debug lines against a raw-GL baseline that draws the same
// vertices with one upload and one draw call per width.
#include "bench/BenchSize.h"
#include "render/DebugDraw.h"
#include "render/GLLoader.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

// Line i takes width i % 4 in both benchmarks, so the two draw the same mix.
constexpr float kWidths[4] = {1.0f, 2.0f, 3.0f, 4.0f};

// A hidden window with a compatibility context for the fixed-function calls.
struct GLContext {
    // Each failure leaves context null, which Ok() reports and the benchmarks turn into a skip
    // instead of a crash.
    GLContext() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("debug-draw-bench", 0, 0, 512, 512,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window != nullptr) {
            context = SDL_GL_CreateContext(window);
        }
    }
    // Teardown runs in the reverse order of creation: the context goes before the window it was
    // made for, and SDL last.
    ~GLContext() {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    bool Ok() const { return context != nullptr; }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

// Created on first use and shared by both benchmarks, so GL state left behind by one is seen by
// the other.
GLContext& Context() {
    static GLContext context;
    return context;
}

Point3d LinePoint(long i, double t) {
    const double y = -1.0 + 2.0 * static_cast<double>(i % 500) / 500.0;
    return {-1.0 + 2.0 * t, y, 0.0};
}

// Starts from an empty queue. Because the width follows i % 4 and the last flag follows i % 2,
// even lines use widths 1 and 3 and odd lines use 2 and 4, which makes four groups in all.
void QueueLines(long count) {
    DebugDraw::Clear();
    for (long i = 0; i < count; ++i) {
        DebugDraw::AddLine(LinePoint(i, 0.1), LinePoint(i, 0.9), {1, 0.5f, 0.25f, 1},
                           kWidths[i % 4], 0.0f, i % 2 == 0);
    }
}

void BM_DebugDrawFlush(benchmark::State& state) {
    if (!Context().Ok()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const long count = state.range(0);
    // Queued once, outside the timed loop, so the measurement covers flushing and not adding
    // lines.
    QueueLines(count);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DebugDraw::Flush(false);
        // Waits for the drawing to complete; without it the loop would mostly time the handing
        // over of commands.
        glFinish();
    }
    state.counters["lines"] = static_cast<double>(count);
    // Derived from the distinct widths in the two depth classes, not counted during the flush.
    state.counters["draw_calls"] = static_cast<double>(DebugDraw::VisibleLineWidths(true).size() +
                                                       DebugDraw::VisibleLineWidths(false).size());
    DebugDraw::Clear();
}

// The same vertices, built once, uploaded and drawn per width and depth pass.
void BM_RawGLLines(benchmark::State& state) {
    if (!Context().Ok()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    const long count = state.range(0);
    std::vector<float> groups[2][4];
    for (long i = 0; i < count; ++i) {
        std::vector<float>& v = groups[i % 2 == 0 ? 0 : 1][i % 4];
        for (double t : {0.1, 0.9}) {
            const Point3d p = LinePoint(i, t);
            // Seven floats per vertex: position, then the same colour QueueLines uses. This gives
            // the 28-byte stride and the colour offset of 12 set below.
            v.insert(v.end(), {static_cast<float>(p.x), static_cast<float>(p.y),
                               static_cast<float>(p.z), 1.0f, 0.5f, 0.25f, 1.0f});
        }
    }
    GLuint buffer = 0;
    GLLoader::glGenBuffers(1, &buffer);
    GLLoader::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // With a buffer bound, the pointer arguments are byte offsets into it, so the binding has to
    // come first. They stay valid when glBufferData later replaces the contents of the same
    // buffer.
    glVertexPointer(3, GL_FLOAT, 28, nullptr);
    glColorPointer(4, GL_FLOAT, 28, reinterpret_cast<const void*>(12));
    // The state the flush draws in.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    long drawCalls = 0;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawCalls = 0;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 0) {
                glEnable(GL_DEPTH_TEST);
            } else {
                glDisable(GL_DEPTH_TEST);
            }
            for (int w = 0; w < 4; ++w) {
                const std::vector<float>& v = groups[pass][w];
                if (v.empty()) {
                    continue;
                }
                glLineWidth(kWidths[w]);
                GLLoader::glBufferData(GL_ARRAY_BUFFER,
                                       static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                                       GL_DYNAMIC_DRAW);
                // Seven floats make one vertex. At 10,000 lines a filled group holds 2,500 lines,
                // thus 35,000 floats and 5,000 vertices.
                glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
                ++drawCalls;
            }
        }
        glFinish();
    }
    // The context outlives this benchmark, and with depth writes off a later glClear would leave
    // the depth buffer untouched.
    glDepthMask(GL_TRUE);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLLoader::glBindBuffer(GL_ARRAY_BUFFER, 0);
    GLLoader::glDeleteBuffers(1, &buffer);
    state.counters["lines"] = static_cast<double>(count);
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
}

// The tiny run's 16 lines still give each width four lines.
void Sizes(benchmark::internal::Benchmark* b) {
    if (BenchTiny()) {
        b->Arg(16);
    } else {
        b->Arg(1000)->Arg(10000);
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RawGLLines)->Apply(Sizes);
BENCHMARK(BM_DebugDrawFlush)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
