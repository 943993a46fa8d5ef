#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The vertex of every user-interface draw (32 bytes): position in normalised
// device coordinates, texture coordinates and colour.
struct UiVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};
static_assert(sizeof(UiVertex) == 32, "UiVertex is uploaded as 32-byte records");

// The drawing state of the user interface: one shader program, one vertex
// array with one vertex and one index buffer, one indexed draw per call.
// Created empty; Build compiles the program ("#version 460 core", or the same
// program as "#version 330 core" on contexts that cannot compile 460). A
// released renderer is never built again; Rend makes a new one instead.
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
    // GL_LINES); false when nothing could be drawn.
    bool DrawElements(unsigned int mode, const UiVertex* vertices, int vertexCount,
                      const uint32_t* indices, int indexCount, unsigned int texture,
                      float lineWidth, float blurSigma, bool additive);

    // The shader sources for a "#version" line such as "#version 460 core".
    static std::string VertexSource(const char* versionLine);
    static std::string FragmentSource(const char* versionLine);

    bool built = false;
    bool available = false;
    bool inScope = false;
    int scopeDepth = 0;
    int viewportWidth = 1;
    int viewportHeight = 1;
    unsigned int program = 0;
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int locProjection = -1;
    int locUseTexture = -1;
    int locTex = -1;
    int locBlurSigma = -1;
    double submitSeconds = 0.0;
    // The "#version" line of the program that was built; empty when none.
    std::string shaderVersion;
    // Counters for the benchmarks and the console: draw calls and bytes sent.
    uint64_t drawCalls = 0;
    uint64_t bytesUploaded = 0;
    std::vector<UiVertex> vertexScratch;
    std::vector<uint32_t> indexScratch;

private:
    bool BuildProgram(const char* versionLine);

    // What the index buffer holds: most draws repeat the previous indices
    // (every rectangle has the same six), and then nothing is uploaded.
    std::vector<uint32_t> uploadedIndices_;
};
