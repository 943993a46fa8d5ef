// The renderer's drawing paths on a 1600 x 1000 software framebuffer, each
// beside raw-GL baselines that draw the same pixels in the plainest way (one
// batched draw; scissor clipping): the "Baseline" ones with the renderer's
// own UI shader source, so the ratios show what the renderer's interface
// costs, and the "Floor" ones with a shader that only writes the vertex
// colour (times the texel for text), so the ratios show what the shading
// costs as well. Every frame ends with glFinish.
#include "bench/BenchScreen.h"
#include "bench/BenchSize.h"
#include "framework/core/Core.h"
#include "render/GLLoader.h"
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// The baselines use this size for their viewport and for turning pixels into the -1 to 1 range, so
// it must be the size the screen is created with.
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
using GL = GLLoader;

// A raw-GL program over the UiVertex layout.
struct BaselineProgram {
    // Zero means the program was not built. A useTexture of -1 means the shader has no such
    // uniform, and BeginBaseline then sets nothing.
    GLuint program = 0;
    GLint useTexture = -1;
};

// The floor: nothing but the vertex colour, or the texel times it.
constexpr const char* kFloorColour = R"(#version 330 core
flat in vec4 vColor;
out vec4 FragColor;
void main() {
    FragColor = vColor;
}
)";
// Both floor shaders are linked with the renderer's own vertex stage, so their input names and the
// flat qualifier have to match its outputs. A mismatch fails the link, and the benchmarks are
// skipped.
constexpr const char* kFloorTextured = R"(#version 330 core
in vec2 vUV;
flat in vec4 vColor;
uniform sampler2D uTex;
out vec4 FragColor;
void main() {
    FragColor = texture(uTex, vUV) * vColor;
}
)";

// The screen and the raw-GL baselines, for the whole run.
struct Bench {
    // The programs and the vertex array need a working GL context, so they are built only once the
    // screen reports success. An early return leaves every program at 0, which Ok() treats as
    // failure.
    Bench() : screen(kWidth, kHeight) {
        if (!screen.Ok()) {
            return;
        }
        ui = BuildProgram(ModernRenderer::FragmentSource("#version 330 core"));
        colourFloor = BuildProgram(kFloorColour);
        textureFloor = BuildProgram(kFloorTextured);
        BuildVertexArray();
    }
    // This body runs before the members are destroyed, so the GL objects are deleted while the
    // screen still exists.
    ~Bench() {
        for (const BaselineProgram* p : {&ui, &colourFloor, &textureFloor}) {
            if (p->program != 0) {
                GL::glDeleteProgram(p->program);
            }
        }
        GL::glDeleteBuffers(1, &buffer);
        GL::glDeleteVertexArrays(1, &vertexArray);
    }
    bool Ok() const {
        return screen.Ok() && ui.program != 0 && colourFloor.program != 0 &&
               textureFloor.program != 0 && vertexArray != 0;
    }
    Rend& R() { return screen.R(); }

    // The renderer's vertex stage with the given fragment stage, its
    // projection and texture unit set.
    static BaselineProgram BuildProgram(const std::string& fragment) {
        const std::string vs = ModernRenderer::VertexSource("#version 330 core");
        const GLuint v = Rend::CompileShader(GL_VERTEX_SHADER, vs.c_str(), "baseline.vs");
        const GLuint f = Rend::CompileShader(GL_FRAGMENT_SHADER, fragment.c_str(), "baseline.fs");
        BaselineProgram built;
        built.program = GL::glCreateProgram();
        GL::glAttachShader(built.program, v);
        GL::glAttachShader(built.program, f);
        GL::glLinkProgram(built.program);
        // Deleting the shaders here only marks them: GL keeps them while they are attached, and
        // they go with the program.
        GL::glDeleteShader(v);
        GL::glDeleteShader(f);
        GLint linked = 0;
        GL::glGetProgramiv(built.program, GL_LINK_STATUS, &linked);
        // A failed link gives back an empty BaselineProgram, so the failure shows up as program 0
        // in Ok().
        if (linked != 1) {
            GL::glDeleteProgram(built.program);
            return {};
        }
        // The vertices already lie in the -1 to 1 range, so x and y pass through unchanged and
        // only z changes sign.
        const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
        // glUniform calls act on the program in use, so it is bound first. GL ignores a location
        // of -1, which lets the same calls serve the floor shaders, although they do not declare
        // every uniform.
        GL::glUseProgram(built.program);
        GL::glUniformMatrix4fv(GL::glGetUniformLocation(built.program, "uProjection"), 1, GL_FALSE,
                               identity);
        GL::glUniform1i(GL::glGetUniformLocation(built.program, "uTex"), 0);
        GL::glUniform1f(GL::glGetUniformLocation(built.program, "uBlurSigma"), 0.0f);
        built.useTexture = GL::glGetUniformLocation(built.program, "uUseTexture");
        GL::glUseProgram(0);
        return built;
    }
    // Describes a 32-byte vertex: position at byte 0, texture coordinates at 8, colour at 16. The
    // offsets must follow UiVertex, and the indices 0 to 2 must follow the attribute locations of
    // the vertex stage. The buffer is bound before the pointers are set, because each pointer
    // records the buffer bound at that moment.
    void BuildVertexArray() {
        GL::glGenVertexArrays(1, &vertexArray);
        GL::glGenBuffers(1, &buffer);
        GL::glBindVertexArray(vertexArray);
        GL::glBindBuffer(GL_ARRAY_BUFFER, buffer);
        for (GLuint i = 0; i < 3; ++i) {
            GL::glEnableVertexAttribArray(i);
        }
        GL::glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 32, nullptr);
        GL::glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(8));
        GL::glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
        GL::glBindVertexArray(0);
    }
    // The floor program for a draw with or without a texture.
    const BaselineProgram& Floor(GLuint texture) const {
        return texture != 0 ? textureFloor : colourFloor;
    }
    // Raw GL: binds a baseline program with the given texture, blending on.
    void BeginBaseline(const BaselineProgram& p, GLuint texture) {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GL::glUseProgram(p.program);
        if (p.useTexture >= 0) {
            GL::glUniform1i(p.useTexture, texture != 0 ? 1 : 0);
        }
        GL::glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        GL::glBindVertexArray(vertexArray);
        GL::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    // Replaces the whole buffer store each time, so the driver need not wait for an earlier frame
    // still reading the old one. The attribute pointers stay valid because the buffer object is
    // the same.
    void Upload(const std::vector<UiVertex>& vertices) {
        GL::glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                         vertices.data(), GL_DYNAMIC_DRAW);
    }
    // Leaves no baseline program, vertex array or texture bound for whatever draws next.
    void EndBaseline() {
        GL::glBindVertexArray(0);
        GL::glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Must stay the first member: members are built in order and destroyed in reverse, so the
    // screen exists before the GL objects and outlives them.
    BenchScreen screen;
    // The renderer's UI shader source, and the floors.
    BaselineProgram ui;
    BaselineProgram colourFloor;
    BaselineProgram textureFloor;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
};

// Built on the first call, which Ready makes, and kept until exit, so all benchmarks share one
// screen, one context and one set of programs.
Bench& B() {
    static Bench bench;
    return bench;
}

// The scissor test goes off first because glClear respects it; a leftover scissor rectangle would
// leave the rest of the frame uncleared.
void Frame() {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Blocks until the drawing is complete, so the shading is charged to the frame that asked for it.
void Finish() {
    glFinish();
}

// Corner 1 is the top left and corner 2 the bottom right. As y grows upwards, y1 is greater than
// y2.
struct RectNdc {
    float x1, y1, x2, y2;
};

// A grid of small widget-sized rectangles (about 30 x 16 pixels).
std::vector<RectNdc> WidgetRects(long n) {
    std::vector<RectNdc> rects;
    // The range -1 to 1 spans the full width, hence the factor 2: 30 pixels are 0.0375. A column
    // is 0.04 wide, which leaves a gap of 2 pixels.
    const float w = 2.0f * 30.0f / kWidth;
    const float h = 2.0f * 16.0f / kHeight;
    for (long i = 0; i < n; ++i) {
        const long column = i % 50;
        const long row = (i / 50) % 60;
        const float x = -1.0f + static_cast<float>(column) * 2.0f / 50.0f;
        const float y = 1.0f - static_cast<float>(row) * 2.0f / 60.0f;
        rects.push_back({x, y, x + w, y - h});
    }
    return rects;
}

// Writes two triangles that share the diagonal from a to d, six vertices per rectangle.
// ClipScissor relies on that count to find rectangle i at vertex i * 6.
void AppendRect(std::vector<UiVertex>& v, const RectNdc& r, const GLColor& c, float u1 = 0,
                float v1 = 0, float u2 = 1, float v2 = 1) {
    const UiVertex a{r.x1, r.y1, u1, v1, c.r, c.g, c.b, c.a};
    const UiVertex b{r.x2, r.y1, u2, v1, c.r, c.g, c.b, c.a};
    const UiVertex d{r.x2, r.y2, u2, v2, c.r, c.g, c.b, c.a};
    const UiVertex e{r.x1, r.y2, u1, v2, c.r, c.g, c.b, c.a};
    v.insert(v.end(), {a, b, d, a, d, e});
}

// Per-frame counters from the renderer's totals.
struct Counters {
    uint64_t draws = 0, bytes = 0, clips = 0, clears = 0, marks = 0;
    // The renderer's totals keep growing over the whole run, so the values at the start are
    // remembered and Report subtracts them.
    void Start(Rend& r) {
        draws = r.modern->drawCalls;
        bytes = r.modern->bytesUploaded;
        clips = r.clipsCut;
        clears = r.stencilClears;
        marks = r.stencilMarks;
    }
    // Called after the timed loop, when the iteration count is final. If the draw total went from
    // 500 to 800 over 100 frames, it reports 3 draws per frame.
    void Report(benchmark::State& state, Rend& r) {
        const double frames = static_cast<double>(state.iterations());
        state.counters["draws"] = static_cast<double>(r.modern->drawCalls - draws) / frames;
        state.counters["bytes"] = static_cast<double>(r.modern->bytesUploaded - bytes) / frames;
        state.counters["clips"] = static_cast<double>(r.clipsCut - clips) / frames;
        state.counters["clears"] = static_cast<double>(r.stencilClears - clears) / frames;
        state.counters["marks"] = static_cast<double>(r.stencilMarks - marks) / frames;
    }
};

const GLColor kFill(0.3f, 0.5f, 0.8f, 1.0f);

// False (the benchmark skipped) without a context, or a font when needed.
bool Ready(benchmark::State& state, bool needFont = false) {
    // The font is a separate condition, so the benchmarks without text still run where no font
    // could be loaded.
    if (!B().Ok() || (needFont && !B().screen.fontOk)) {
        state.SkipWithError(needFont ? "no OpenGL context or font" : "no OpenGL context");
        return false;
    }
    return true;
}

// Frames drawn through the renderer in one scope, with its counters.
template <typename DrawFrame>
void RendererFrames(benchmark::State& state, DrawFrame&& draw) {
    Counters counters;
    counters.Start(B().R());
    for (auto _ : state) {
        Frame();
        B().R().BeginDraw();
        draw();
        B().R().EndDraw();
        Finish();
    }
    // Read after the last EndDraw, so the totals cover whole frames.
    counters.Report(state, B().R());
}

// A baseline frame: the vertices uploaded and drawn in one call.
void DrawBatch(const BaselineProgram& program, const std::vector<UiVertex>& vertices,
               GLuint texture) {
    // The order matters: BeginBaseline binds the buffer that Upload writes to and the vertex array
    // that the draw reads.
    B().BeginBaseline(program, texture);
    B().Upload(vertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    B().EndBaseline();
}

void BM_FillRect(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    // Laid out before the timing starts, so the frames measure only the FillRect calls and what
    // they lead to.
    const auto rects = WidgetRects(state.range(0));
    RendererFrames(state, [&] {
        for (const RectNdc& r : rects) {
            B().R().FillRect(r.x1, r.y1, r.x2, r.y2, kFill);
        }
    });
}

void FillRectBatch(benchmark::State& state, const BaselineProgram& program) {
    if (!Ready(state)) {
        return;
    }
    const auto rects = WidgetRects(state.range(0));
    std::vector<UiVertex> vertices;
    for (auto _ : state) {
        Frame();
        // The vertices are rebuilt in each frame, so the baseline also pays for generating them,
        // as the renderer does. Clearing keeps the capacity, so later frames need no allocation.
        vertices.clear();
        for (const RectNdc& r : rects) {
            AppendRect(vertices, r, kFill);
        }
        DrawBatch(program, vertices, 0);
        Finish();
    }
    state.counters["draws"] = 1;
    // Every frame uploads the same amount, so the last frame's size is the figure per frame: 1,000
    // rectangles of six 32-byte vertices are 192,000 bytes.
    state.counters["bytes"] = static_cast<double>(vertices.size() * sizeof(UiVertex));
}

void BM_FillRectBaseline(benchmark::State& state) {
    FillRectBatch(state, B().ui);
}

void BM_FillRectFloor(benchmark::State& state) {
    FillRectBatch(state, B().colourFloor);
}

// 16-byte strings at the toolbar's text size.
std::vector<std::pair<float, float>> TextPositions(long n) {
    std::vector<std::pair<float, float>> at;
    for (long i = 0; i < n; ++i) {
        at.emplace_back(-1.0f + static_cast<float>(i % 10) * 0.2f,
                        0.98f - static_cast<float>((i / 10) % 100) * 0.0195f);
    }
    return at;
}

constexpr const char* kText = "Plant 42 - Veg 3";
constexpr int kTextSize = 14;

void BM_DrawText(benchmark::State& state) {
    if (!Ready(state, true)) {
        return;
    }
    const auto at = TextPositions(state.range(0));
    TTF& font = *B().R().font;
    const GLColor white(1, 1, 1, 1);
    RendererFrames(state, [&] {
        for (const auto& [x, y] : at) {
            font.DrawText(kText, x, y, 0.0f, kTextSize, white);
        }
    });
    // Shows how many glyph atlases the font's cache holds once the run is over.
    state.counters["atlases"] = static_cast<double>(font.cache->atlases.size());
}

// Lays out the glyphs by hand and draws them all at once from the font's own atlas. The flag picks
// the fragment shader: the plain texel shader when true, the renderer's own when false.
void DrawTextBatch(benchmark::State& state, bool floor) {
    if (!Ready(state, true)) {
        return;
    }
    const auto at = TextPositions(state.range(0));
    TTF& font = *B().R().font;
    // Fetched before the loop, so building the atlas is not timed.
    const GlyphAtlas& atlas = font.GetAtlas(kTextSize);
    const float cw = 2.0f * static_cast<float>(atlas.cellWidth) / kWidth;
    // A full cell height would be twice this in the -1 to 1 range, so this is the half height
    // above and below the text's y. A 20-pixel cell gives 0.02 on either side.
    const float half = static_cast<float>(atlas.cellHeight) / kHeight;
    const GLColor white(1, 1, 1, 1);
    std::vector<UiVertex> vertices;
    for (auto _ : state) {
        Frame();
        vertices.clear();
        for (const auto& [x, y] : at) {
            float pen = x;
            for (const char* p = kText; *p != '\0'; ++p) {
                // A plain char may be negative, which would index outside the atlas tables.
                const auto c = static_cast<unsigned char>(*p);
                // This rectangle is built from the bottom edge up, so v2 is passed with the first
                // y and v1 with the second. Swapping only one of the pairs would turn the glyphs
                // upside down.
                AppendRect(vertices, {pen, y - half, pen + cw, y + half}, white, atlas.u1[c],
                           atlas.v2[c], atlas.u2[c], atlas.v1[c]);
                pen += cw;
            }
        }
        // The choice is made here so that both variants share exactly the same vertices and atlas
        // texture.
        DrawBatch(floor ? B().textureFloor : B().ui, vertices, atlas.texture);
        Finish();
    }
    state.counters["draws"] = 1;
    state.counters["bytes"] = static_cast<double>(vertices.size() * sizeof(UiVertex));
}

void BM_DrawTextBaseline(benchmark::State& state) {
    DrawTextBatch(state, false);
}

void BM_DrawTextFloor(benchmark::State& state) {
    DrawTextBatch(state, true);
}

// Each widget: a clip to its rectangle and a fill that overhangs it.
constexpr float kOverhang = 0.01f;

// The overhang of 0.01 is 8 pixels across and 5 pixels up and down, so each fill has something for
// the clip to cut away. The clips follow one another and are not nested.
void BM_Clip(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    const auto rects = WidgetRects(state.range(0));
    RendererFrames(state, [&] {
        for (const RectNdc& r : rects) {
            glEnable(GL_STENCIL_TEST);
            B().R().BeginClip(r.x1, r.y1, r.x2, r.y2);
            B().R().FillRect(r.x1 - kOverhang, r.y1 + kOverhang, r.x2 + kOverhang, r.y2 - kOverhang,
                             kFill);
            B().R().EndClip();
        }
    });
}

// The same widgets clipped with a whole-buffer stencil clear for every clip
// (the rectangle marked by a draw, then the fill): what clipping cost before
// clips shared one clear.
void BM_ClipStencilMask(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    const auto rects = WidgetRects(state.range(0));
    const GLColor white(1, 1, 1, 1);
    RendererFrames(state, [&] {
        // Enabled once for the whole frame; each rectangle then sets the stencil state it needs.
        glEnable(GL_STENCIL_TEST);
        for (const RectNdc& r : rects) {
            // glClear respects the stencil write mask, so all bits are opened before the clear, or
            // marks of the previous rectangle could survive.
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            // The test always fails, and the failure action writes the reference value 1, so this
            // draw marks the rectangle in the stencil buffer. The colour mask is closed for the
            // same step, so the marking draw adds no colour.
            glStencilFunc(GL_NEVER, 1, 0xFF);
            glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            B().R().FillRect(r.x1, r.y1, r.x2, r.y2, white);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // From here only pixels marked 1 pass, and the KEEP actions leave the marks unchanged,
            // so the overhanging fill is cut to the rectangle.
            glStencilFunc(GL_EQUAL, 1, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            B().R().FillRect(r.x1 - kOverhang, r.y1 + kOverhang, r.x2 + kOverhang, r.y2 - kOverhang,
                             kFill);
        }
        glDisable(GL_STENCIL_TEST);
    });
    // Replaces the value RendererFrames reported: the clears above call GL directly and do not
    // pass through the renderer's counter. There is one per rectangle and frame.
    state.counters["clears"] = static_cast<double>(rects.size());
}

// The vertices never change, so they are built once, but they are uploaded in every frame. Each
// rectangle needs a draw of its own because the scissor changes between them.
void ClipScissor(benchmark::State& state, const BaselineProgram& program) {
    if (!Ready(state)) {
        return;
    }
    const auto rects = WidgetRects(state.range(0));
    std::vector<UiVertex> vertices;
    for (const RectNdc& r : rects) {
        AppendRect(vertices,
                   {r.x1 - kOverhang, r.y1 + kOverhang, r.x2 + kOverhang, r.y2 - kOverhang}, kFill);
    }
    for (auto _ : state) {
        Frame();
        B().BeginBaseline(program, 0);
        B().Upload(vertices);
        // Enabled only after Frame has cleared the whole buffer, and disabled again before the
        // frame ends.
        glEnable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < rects.size(); ++i) {
            const RectNdc& r = rects[i];
            // Maps -1 to pixel 0, 0 to 800 and 1 to 1600. The scissor size is the difference of
            // two converted edges, so rounding cannot separate it from its corner.
            const auto px = [](float x) { return static_cast<GLint>((x + 1.0f) * kWidth / 2); };
            const auto py = [](float y) { return static_cast<GLint>((y + 1.0f) * kHeight / 2); };
            // glScissor takes the lower left corner, which is x1 and y2 here, as y grows upwards.
            glScissor(px(r.x1), py(r.y2), px(r.x2) - px(r.x1), py(r.y1) - py(r.y2));
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(i * 6), 6);
        }
        glDisable(GL_SCISSOR_TEST);
        B().EndBaseline();
        Finish();
    }
    state.counters["draws"] = static_cast<double>(rects.size());
}

void BM_ClipScissorBaseline(benchmark::State& state) {
    ClipScissor(state, B().ui);
}

void BM_ClipScissorFloor(benchmark::State& state) {
    ClipScissor(state, B().colourFloor);
}

// A full-screen window that draws a background and a toolbar's worth of
// widgets.
class BusyWindow : public GLWindow {
public:
    // The window is opaque and covers the whole screen, so one of them hides every window beneath
    // it; this is the case the occlusion test is measured on.
    explicit BusyWindow(uint32_t id) : GLWindow(id) {
        x1 = -1;
        y1 = 1;
        x2 = 1;
        y2 = -1;
        opaque = true;
    }
    void Draw(double, double) override {
        Rend& r = *g_core->rend;
        r.BeginDraw();
        // The background fills the window completely, which keeps the opaque flag set in the
        // constructor true.
        r.FillRect(-1, 1, 1, -1, GLColor(0.1f, 0.1f, 0.12f, 1.0f));
        for (const RectNdc& w : widgets_) {
            r.FillRect(w.x1, w.y1, w.x2, w.y2, kFill);
        }
        r.EndDraw();
    }

private:
    // Computed once per window, so Draw measures drawing and not layout. The 50 rectangles form a
    // single row along the top.
    std::vector<RectNdc> widgets_ = WidgetRects(50);
};

void StackedWindows(benchmark::State& state, bool culling) {
    if (!Ready(state)) {
        return;
    }
    Vextra& shell = *g_core->vextra;
    // The shell is shared by the whole run, so windows of an earlier benchmark are removed, and
    // the empty arrangement drops their ids from the order.
    shell.windows.clear();
    shell.ArrangeWindows({});
    const uint32_t count = BenchTiny() ? 3 : 20;
    std::list<uint32_t> order;
    for (uint32_t id = 1; id <= count; ++id) {
        shell.windows[id] = std::make_unique<BusyWindow>(id);
        // The list runs from the highest id to 1. The windows are all alike, so the picture is the
        // same whichever end is on top.
        order.push_front(id);
    }
    shell.ArrangeWindows(order);
    shell.occlusionTestEnabled = culling;
    Counters counters;
    counters.Start(B().R());
    for (auto _ : state) {
        Frame();
        B().R().DrawWindows();
        Finish();
    }
    counters.Report(state, B().R());
    // Has to be read before the windows are removed. It describes the last frame, and every frame
    // draws the same stack.
    state.counters["culled"] = static_cast<double>(shell.culledWindows.size());
    shell.windows.clear();
    shell.ArrangeWindows({});
}

void BM_WindowsCullingOn(benchmark::State& state) {
    StackedWindows(state, true);
}

void BM_WindowsCullingOff(benchmark::State& state) {
    StackedWindows(state, false);
}

// What the user sees of the stack: one window's drawing in one batch.
void WindowsBatch(benchmark::State& state, const BaselineProgram& program) {
    if (!Ready(state)) {
        return;
    }
    std::vector<UiVertex> vertices;
    AppendRect(vertices, {-1, 1, 1, -1}, GLColor(0.1f, 0.1f, 0.12f, 1.0f));
    for (const RectNdc& w : WidgetRects(50)) {
        AppendRect(vertices, w, kFill);
    }
    for (auto _ : state) {
        Frame();
        DrawBatch(program, vertices, 0);
        Finish();
    }
    state.counters["draws"] = 1;
}

void BM_WindowsBaseline(benchmark::State& state) {
    WindowsBatch(state, B().ui);
}

void BM_WindowsFloor(benchmark::State& state) {
    WindowsBatch(state, B().colourFloor);
}

// A widget in the frame benchmark: clipped to its rectangle, an opaque
// background (the base class) and a one-line label.
class LabelChild : public GLChildWindow {
public:
    void Draw(double cx1, double cy1, double cx2, double cy2, double ox, double oy) override {
        Rend& r = *g_core->rend;
        // The stencil test is switched on before BeginClip, in the same order as BM_Clip.
        glEnable(GL_STENCIL_TEST);
        r.BeginClip(static_cast<float>(cx1 + ox), static_cast<float>(cy1 + oy),
                    static_cast<float>(cx2 + ox), static_cast<float>(cy2 + oy));
        GLChildWindow::Draw(cx1, cy1, cx2, cy2, ox, oy);
        // The label starts 0.01, or 8 pixels, inside the left edge and is centred vertically.
        // BM_ChildrenFloor repeats this placement, so a change here has to be made there too.
        r.font->DrawText(kText, static_cast<float>(cx1 + ox) + 0.01f,
                         static_cast<float>((cy1 + cy2) / 2.0 + oy), 0.0f, kTextSize,
                         GLColor(1, 1, 1, 1));
        r.EndClip();
    }
};

constexpr uint32_t kMainWindowId = 1;
const GLColor kPanel(0.16f, 0.18f, 0.22f, 1.0f);

// The application's main window: full screen, opaque, black, with no frame,
// title bar or status bar, and children in a grid of columns x rows cells,
// each child 80 % of its cell.
void MainWindow(int columns, int rows) {
    // Removes whatever windows the shell still holds, so the frame contains this window alone.
    Vextra& shell = *g_core->vextra;
    shell.windows.clear();
    shell.ArrangeWindows({});
    GLWindow* window = shell.CreateWindow<GLWindow>(kMainWindowId, kMainWindowId);
    window->x1 = -1;
    window->y1 = 1;
    window->x2 = 1;
    window->y2 = -1;
    window->titleBar = false;
    window->framed = false;
    window->autoHideShown = false;
    window->opaque = true;
    *window->backgroundColor = GLColor(0.0f, 0.0f, 0.0f, 1.0f);
    shell.ArrangeWindows({kMainWindowId});
    shell.MoveFocus(window, nullptr, false);
    // With 0 columns and 0 rows the body never runs, so the division by columns is not reached and
    // the window has no children.
    for (int i = 0; i < columns * rows; ++i) {
        auto* child = window->CreateChild<LabelChild>(i);
        const double cx = static_cast<double>(i % columns) / columns;
        const double cy = static_cast<double>(i / columns) / rows;
        // Positions are fractions of the window, with a margin of a tenth of a cell on each side.
        // In a 10 x 10 grid child 37 is in column 7, row 3, and spans 0.71 to 0.79 across and 0.31
        // to 0.39 down.
        child->sx1 = cx + 0.1 / columns;
        child->sx2 = cx + 0.9 / columns;
        child->sy1 = cy + 0.1 / rows;
        child->sy2 = cy + 0.9 / rows;
        child->SetBackgroundColor(kPanel);
    }
}

// Whole frames through Rend::Render: clear, compositor, present.
void RenderedFrames(benchmark::State& state) {
    Counters counters;
    counters.Start(B().R());
    for (auto _ : state) {
        B().R().Render();
        Finish();
    }
    counters.Report(state, B().R());
    g_core->vextra->windows.clear();
    g_core->vextra->ArrangeWindows({});
}

// A frame of the main window alone.
void BM_OpaqueWindowFrame(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    // An empty grid, so the time is that of the compositor and one background.
    MainWindow(0, 0);
    RenderedFrames(state);
}

// The same pixels: a clear and one full-screen quad, blended.
void BM_OpaqueWindowFloor(benchmark::State& state) {
    if (!Ready(state)) {
        return;
    }
    // Built once, as the quad never changes. DrawBatch turns blending on, so even this opaque quad
    // is blended.
    std::vector<UiVertex> vertices;
    AppendRect(vertices, {-1, 1, 1, -1}, GLColor(0.0f, 0.0f, 0.0f, 1.0f));
    for (auto _ : state) {
        Frame();
        DrawBatch(B().colourFloor, vertices, 0);
        Finish();
    }
    state.counters["draws"] = 1;
}

constexpr int kGridColumns = 10;

// Ten rows, or a single one in the tiny run, which makes 100 or 10 children. Both children
// benchmarks use it, so their grids agree.
int GridRows() {
    return static_cast<int>(BenchSize(10, 1));
}

// The main window with 100 clipped children, each with a label.
void BM_ChildrenFrame(benchmark::State& state) {
    if (!Ready(state, true)) {
        return;
    }
    // The grid is set up before the timing starts; creating the children is not part of the frame.
    MainWindow(kGridColumns, GridRows());
    RenderedFrames(state);
}

// The same picture in the plainest way: the clear, the background and the
// child panels in one colour batch, every label in one textured batch (the
// labels fit their panels, so nothing needs clipping).
void BM_ChildrenFloor(benchmark::State& state) {
    if (!Ready(state, true)) {
        return;
    }
    // Fetched ahead of the loop, so the floor never pays for building the atlas.
    const GlyphAtlas& atlas = B().R().font->GetAtlas(kTextSize);
    const float cw = 2.0f * static_cast<float>(atlas.cellWidth) / kWidth;
    const float half = static_cast<float>(atlas.cellHeight) / kHeight;
    const GLColor white(1, 1, 1, 1);
    const int rows = GridRows();
    std::vector<UiVertex> panels;
    std::vector<UiVertex> glyphs;
    for (auto _ : state) {
        Frame();
        // Both batches are rebuilt in each frame, so the time includes laying out the panels and
        // glyphs.
        panels.clear();
        glyphs.clear();
        AppendRect(panels, {-1, 1, 1, -1}, GLColor(0.0f, 0.0f, 0.0f, 1.0f));
        for (int i = 0; i < kGridColumns * rows; ++i) {
            const float cx = static_cast<float>(i % kGridColumns) / kGridColumns;
            const float cy = static_cast<float>(i / kGridColumns) / static_cast<float>(rows);
            // Uses the same cell fractions as MainWindow, mapped to the -1 to 1 range with y
            // turned over. Child 37 starts at 0.71 across and 0.31 down, which becomes x = 0.42
            // and y = 0.38.
            const RectNdc r{-1.0f + 2.0f * (cx + 0.1f / kGridColumns),
                            1.0f - 2.0f * (cy + 0.1f / static_cast<float>(rows)),
                            -1.0f + 2.0f * (cx + 0.9f / kGridColumns),
                            1.0f - 2.0f * (cy + 0.9f / static_cast<float>(rows))};
            AppendRect(panels, r, kPanel);
            float pen = r.x1 + 0.01f;
            const float y = (r.y1 + r.y2) / 2.0f;
            for (const char* p = kText; *p != '\0'; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                AppendRect(glyphs, {pen, y - half, pen + cw, y + half}, white, atlas.u1[c],
                           atlas.v2[c], atlas.u2[c], atlas.v1[c]);
                pen += cw;
            }
        }
        // The panels go first: depth testing is off, so the later batch lies on top, and the
        // labels would vanish under the panels in the other order.
        DrawBatch(B().colourFloor, panels, 0);
        DrawBatch(B().textureFloor, glyphs, atlas.texture);
        Finish();
    }
    state.counters["draws"] = 2;
}

// Text at every size once: the atlas bytes kept with the budget and without.
void AtlasesAtEverySize(benchmark::State& state, size_t budget) {
    if (!Ready(state, true)) {
        return;
    }
    // Even sizes from 8 to 256 make 125 different sizes; the tiny run stops at 40, after 17.
    const int top = BenchTiny() ? 40 : 256;
    size_t peak = 0;
    for (auto _ : state) {
        // A new font in each iteration starts with its own settings and atlas counts, apart from
        // the font the other benchmarks draw with. The settings are made before Init.
        TTF font;
        font.baseSize = 32;
        font.widthReference = 16;
        font.atlasBudgetBytes = budget;
        font.Init();
        for (int size = 8; size <= top; size += 2) {
            font.DrawText("Kelvara", -1.0f, 0.0f, 0.0f, size, GLColor(1, 1, 1, 1));
            // Sampled after every size, because a cache that discards atlases can hold less at the
            // end than it did on the way.
            peak = std::max(peak, font.cache->atlasBytes);
        }
        // Set inside the loop because the font, and its cache with it, is gone when the iteration
        // ends.
        state.counters["atlases"] = static_cast<double>(font.cache->atlases.size());
        state.counters["builds"] = static_cast<double>(font.cache->atlasBuilds);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
}

void BM_AtlasesWithBudget(benchmark::State& state) {
    // Starting from a size_t keeps the whole product in that type. The budget is 64 MiB, or
    // 67,108,864 bytes.
    AtlasesAtEverySize(state, size_t{64} * 1024 * 1024);
}

void BM_AtlasesUnbounded(benchmark::State& state) {
    // No cache can reach the largest size_t, so this run shows the memory used when the budget
    // never takes effect.
    AtlasesAtEverySize(state, SIZE_MAX);
}

long Size(long full, long tiny) {
    return BenchSize(full, tiny);
}

// These registrations run during static initialisation, before main, so BenchSize has to give its
// answer without relying on parsed command-line arguments.
BENCHMARK(BM_FillRect)->Arg(Size(1000, 10))->Arg(Size(10000, 20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectBaseline)
    ->Arg(Size(1000, 10))
    ->Arg(Size(10000, 20))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRectFloor)
    ->Arg(Size(1000, 10))
    ->Arg(Size(10000, 20))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawText)->Arg(Size(2000, 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextBaseline)->Arg(Size(2000, 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTextFloor)->Arg(Size(2000, 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clip)->Arg(Size(100, 5))->Arg(Size(1000, 10))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipStencilMask)
    ->Arg(Size(100, 5))
    ->Arg(Size(1000, 10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipScissorBaseline)
    ->Arg(Size(100, 5))
    ->Arg(Size(1000, 10))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipScissorFloor)
    ->Arg(Size(100, 5))
    ->Arg(Size(1000, 10))
    ->Unit(benchmark::kMillisecond);
// No argument is given here: the number of windows is chosen inside StackedWindows.
BENCHMARK(BM_WindowsCullingOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsCullingOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowsFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueWindowFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueWindowFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildrenFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChildrenFloor)->Unit(benchmark::kMillisecond);
// Fixed at one iteration, since a single pass already goes through every size and the counters
// describe one pass.
BENCHMARK(BM_AtlasesWithBudget)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtlasesUnbounded)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
