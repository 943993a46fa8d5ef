#pragma once

#include "render/GLColor.h"
#include "render/GlyphInk.h"
#include "render/Rend.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// The 128 ASCII cells of one font size in one texture: white texels with the
// glyph coverage in alpha. Entry c of u1..v2 is the texture rectangle of code
// c, v growing downwards from the top of cell row 0.
struct GlyphAtlas {
    int size = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    bool smooth = true;
    unsigned int texture = 0;
    float u1[128] = {};
    float v1[128] = {};
    float u2[128] = {};
    float v2[128] = {};
    // Where each cell's glyph has ink: text draws only these parts.
    InkBox ink[128] = {};

    size_t TextureBytes() const {
        return static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 4;
    }
};

// One glyph outside ASCII in a texture of its own.
struct CodepointTexture {
    unsigned int texture = 0;
    int width = 1;
    int height = 1;
};

// Open fonts, atlases and codepoint textures by normalised size. Atlases are
// kept under a byte budget: the least recently used ones are dropped and
// rebuilt when asked for again.
struct FontCache {
    bool initialised = false;
    bool libraryStarted = false;
    std::map<int, TTF_Font*> fonts;
    std::map<int, GlyphAtlas> atlases;
    std::map<std::pair<int, uint32_t>, CodepointTexture> codepointTextures;
    // Atlas sizes, most recently used first.
    std::list<int> atlasUse;
    size_t atlasBytes = 0;
    // Counters for the benchmarks: atlases built and dropped.
    uint64_t atlasBuilds = 0;
    uint64_t atlasEvictions = 0;
};

struct TextListItem {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
};

// The one font of the user interface. All text is fixed-pitch: one cell per
// byte, so a text is its byte count times GetCellWidth wide. Coordinates are
// normalised device coordinates unless the name says Pixels; bytes 128..255
// draw as blank cells. Errors are logged (throttled per size) and never
// escape; without a usable font nothing is drawn and the cell queries answer
// estimates from the size. Main thread only, context current.
class TTF {
public:
    TTF();
    ~TTF();
    TTF(const TTF&) = delete;
    TTF& operator=(const TTF&) = delete;

    // Starts the font library, finds the font file (or the one in the assets
    // folder) and builds the atlas of the base size.
    bool Init();
    // These raise std::runtime_error; the public drawing and query calls catch.
    GlyphAtlas& GetAtlas(int size);
    TTF_Font* OpenFont(int size);

    unsigned int GetAtlasTexture(int size);
    void GetGlyphUV(int character, int size, float& u1, float& v1, float& u2, float& v2);
    int GetCellWidth(int size);
    int GetCellHeight(int size);

    void DrawText(const char* text, float x, float y, float unused, int size, const GLColor& color);
    void DrawText(const char* text, float x, float y, float unused, int size);
    void DrawTextCentered(const char* text, float x, float y, float unused, int size,
                          const GLColor& color);
    void DrawTextCentered(const char* text, float x, float y, float unused, int size);
    void DrawTextRight(const char* text, float x, float y, float unused, int size,
                       const GLColor& color);
    void DrawTextRight(const char* text, float x, float y, float unused, int size);
    // x is the left edge and y the top of the line, in window pixels from the
    // bottom-left corner.
    void DrawTextPixels(const char* text, float x, float y, int size, const GLColor& color);
    void DrawTextPixels(const char* text, float x, float y, int size);
    void DrawTextList(const std::vector<TextListItem>& items, int size, const GLColor& color);
    void DrawChar(int character, float x, float y, float unused, int size, const GLColor& color);
    void DrawChar(int character, float x, float y, float unused, int size);
    void DrawCharPixels(int character, double x, double y, int size, const GLColor& color);
    void DrawCharPixels(int character, double x, double y, int size);
    void Codepoint3D(uint32_t codepoint, float x, float y, float unused, int size,
                     const GLColor& color);
    void Codepoint3D(uint32_t codepoint, float x, float y, float unused, int size);

    // Deletes every texture, closes every font and stops the font library
    // when this object started it.
    void ReleaseTextures();

    // Sizes below 8 become 8, above 256 become 256, odd sizes the next even.
    static int NormalizeSize(int size);
    // Cell geometry of an atlas from the font's metrics (the pure part of
    // the atlas build).
    struct CellMetrics {
        int cellWidth = 1;
        int cellHeight = 1;
        int columns = 16;
        int rows = 8;
    };
    static CellMetrics ComputeCells(int largestWidth, int largestAdvance, int largestHeight,
                                    int fontHeight, int lineSkip, int size, bool smooth,
                                    int widthReference, int baseSize, int columns, int rows);
    // Texture rectangle of code c in an atlas of the given geometry.
    static void CellUV(int code, const CellMetrics& cells, bool smooth, float& u1, float& v1,
                       float& u2, float& v2);
    // GetCellWidth's answer when no atlas can be had.
    static int EstimateCellWidth(int size, int widthReference, int baseSize);

    int baseSize = 64;
    int widthReference = 32;
    int glyphXOffset = 0;
    std::string fontPath;
    int columns = 16;
    int rows = 8;
    bool smooth = true;
    std::unique_ptr<FontCache> cache;
    // Bytes of atlas textures kept at most (the atlas in use always stays).
    size_t atlasBudgetBytes = size_t{64} * 1024 * 1024;
    // Seconds between repeats of the same failure line for one size.
    double errorLogInterval = 5.0;

private:
    enum class Anchor { Left, Centered, Right, Pixels };
    // The common steps of the string operations: one quad per byte from the
    // atlas of the size, all in one draw.
    void DrawString(const char* text, float x, float y, int size, const GLColor& color,
                    Anchor anchor);
    // Appends the quads of n bytes laid out from (x, y) as the anchor says.
    static void AppendQuads(const unsigned char* text, size_t n, double x, double y,
                            const GlyphAtlas& atlas, Anchor anchor, std::vector<TexturedQuad>& out);
    // The whole batch in one draw, when there is a renderer.
    static void Submit(unsigned int texture, const std::vector<TexturedQuad>& quads,
                       const GLColor& color);
    // The atlas of the size, or null after logging the failure under op.
    const GlyphAtlas* FindAtlas(int size, const char* op);
    // One character as its own textured rectangle.
    void DrawSingle(int character, double x, double y, int size, const GLColor& color,
                    Anchor anchor);
    std::string FallbackPath() const;
    void TouchAtlas(int size);
    void EvictAtlases(int keep);
    // Logs "<Error> TTF::<op>() - <message>" unless the same operation has
    // logged for this size within errorLogInterval seconds.
    void LogThrottled(const char* op, int size, const char* message);
    std::map<std::pair<std::string, int>, double> lastErrorLog_;
};
