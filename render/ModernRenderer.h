#pragma once

#include "render/FrameColours.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The vertex of every user-interface draw (32 bytes): position in normalised
// device coordinates, texture coordinates and colour. The colour is not
// interpolated: a triangle or line takes its last vertex's.
struct UiVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};
static_assert(sizeof(UiVertex) == 32, "UiVertex is uploaded as 32-byte records");

// The "modern_ui" program is built in variants from one source, so that a
// draw pays only for what it uses: fills and lines for the vertex colour,
// text and images for one texel, and only a blurred image for the blur.
enum class UiShaderVariant : int {
    ColourOnly = 0,
    Textured = 1,
    // The whole program, every branch of it (uUseTexture, uBlurSigma).
    TexturedBlur = 2,
};
constexpr int kUiShaderVariantCount = 3;

// One linked variant and its uniform locations (-1: the variant has no use
// for the uniform, or the program is not built).
struct UiProgram {
    unsigned int program = 0;
    int locProjection = -1;
    int locUseTexture = -1;
    int locTex = -1;
    int locBlurSigma = -1;
};

// The drawing state of the user interface: the "modern_ui" program (in its
// variants), one vertex array with one vertex and one index buffer, one
// indexed draw per call. Created empty; Build compiles every variant
// ("#version 460 core", or all of them as "#version 330 core" on contexts
// that cannot compile 460). A released renderer is never built again; Rend
// makes a new one instead.
class ModernRenderer {
public:
    ModernRenderer() = default;
    ~ModernRenderer() = default;
    ModernRenderer(const ModernRenderer&) = delete;
    ModernRenderer& operator=(const ModernRenderer&) = delete;

    // The first call compiles and links; later calls only answer whether the
    // program and buffers exist.
    bool Build();
    // Deletes the GL objects; the renderer stays built (and unavailable).
    void Destroy();
    // Opens (or deepens) a drawing scope with the viewport width x height.
    bool Begin(int width, int height);
    // Closes one scope level; the outermost unbinds program and vertex array.
    void End();
    // Uploads and draws one batch inside an open scope (mode GL_TRIANGLES or
    // GL_LINES); false when nothing could be drawn. With replace the colours
    // are written as they are, without blending (only where
    // FillsWriteWhole). Every draw counts in frameColours as touching its
    // pixels.
    // touched, when not empty, are the pixels the draw may reach, in place
    // of the box around all its vertices (a draw of pieces far apart).
    bool DrawElements(unsigned int mode, const UiVertex* vertices, int vertexCount,
                      const uint32_t* indices, int indexCount, unsigned int texture,
                      float lineWidth, float blurSigma, bool additive, bool replace = false,
                      std::span<const PixelBounds> touched = {});
    // Whether the stencil test is on yet passes every fragment and writes
    // nothing. The software rasteriser still pays for such a test on every
    // pixel, and keeps the work beneath opaque fills, so a draw switches it
    // off for itself.
    static bool StencilPassesAll();
    // The viewport's pixels, cut to the GL scissor when it is on.
    PixelBounds DrawablePixels() const;
    // The pixels a draw of these vertices may reach, as DrawElements notes
    // them without touched boxes; false (and nothing set) when a vertex is
    // not finite, which makes a draw note the whole viewport.
    bool ReachedPixels(unsigned int mode, const UiVertex* vertices, int vertexCount,
                       float lineWidth, PixelBounds& reached) const;
    // Whether a fill in this scope can be written without blending: its
    // triangles cover whole pixels, and the variants are in use.
    bool FillsWriteWhole() const { return inScope && solidTriangles_ && !singleProgram; }

    // The shader sources for a "#version" line such as "#version 460 core";
    // the fragment stage of one variant (by default the whole program).
    static std::string VertexSource(const char* versionLine);
    static std::string FragmentSource(const char* versionLine,
                                      UiShaderVariant variant = UiShaderVariant::TexturedBlur);
    // The variant a draw needs: none for no texture, one texel for a blur
    // sigma at or below 0.0001, else the whole program (as its branches
    // would choose, a NaN sigma included).
    static UiShaderVariant VariantFor(unsigned int texture, float blurSigma);
    // Whether a draw gives the same pixels without blending: untextured
    // triangles whose every vertex is opaque (alpha 1 or more, clamped to 1),
    // so that source-alpha blending would replace the destination. Lines
    // keep blending, since line smoothing puts coverage into alpha.
    static bool ReplacesDestination(unsigned int mode, const UiVertex* vertices, int vertexCount,
                                    unsigned int texture);

    bool built = false;
    bool available = false;
    bool inScope = false;
    int scopeDepth = 0;
    int viewportWidth = 1;
    int viewportHeight = 1;
    // Indexed by UiShaderVariant.
    std::array<UiProgram, kUiShaderVariantCount> programs{};
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    double submitSeconds = 0.0;
    // Draws every call with the whole program and blending on, as the single
    // program did; tests compare the variants' pixels against it.
    bool singleProgram = false;
    // Where Build takes each fragment stage from; tests put a broken one in.
    std::string (*fragmentSource)(const char* versionLine,
                                  UiShaderVariant variant) = &ModernRenderer::FragmentSource;
    // The "#version" line of the program that was built; empty when none.
    std::string shaderVersion;
    // Counters for the benchmarks and the console: draw calls and bytes
    // sent, draws per variant and draws made without blending.
    uint64_t drawCalls = 0;
    uint64_t bytesUploaded = 0;
    std::array<uint64_t, kUiShaderVariantCount> variantDraws{};
    uint64_t unblendedDraws = 0;
    std::vector<UiVertex> vertexScratch;
    std::vector<uint32_t> indexScratch;
    // What the window's pixels hold, known only within one outermost scope
    // (between scopes anything may draw).
    FrameColours frameColours;

private:
    // Compiles and links every variant with one "#version" line; false (and
    // nothing kept) when any of them does not build.
    bool BuildPrograms(const char* versionLine);
    // Links one variant from the compiled vertex stage; 0 when it fails.
    unsigned int LinkVariant(unsigned int vertex, const char* versionLine, UiShaderVariant variant);
    void DeletePrograms();
    void UseVariant(UiShaderVariant variant);
    void SetBlending(bool on);
    // Notes in frameColours the pixels a draw may have reached.
    void TouchPixels(unsigned int mode, const UiVertex* vertices, int vertexCount, float lineWidth);

    // The variant bound in the open scope (-1: none yet) and whether
    // blending is on in it.
    int boundVariant_ = -1;
    bool blending_ = true;
    // Triangles cover whole pixels in this scope (filled, not smoothed), so
    // an opaque fill may go without blending.
    bool solidTriangles_ = true;

    // What the index buffer holds: most draws repeat the previous indices
    // (every rectangle has the same six), and then nothing is uploaded.
    std::vector<uint32_t> uploadedIndices_;
};
