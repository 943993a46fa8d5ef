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
#include <string_view>
#include <utility>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

// One cell below the ASCII grid, holding a glyph outside ASCII that text
// needed: its texture rectangle and ink.
struct GlyphSlot {
    uint32_t codepoint = 0; // 0: the cell is free
    uint64_t lastUse = 0;   // the draw that last needed it
    float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
    InkBox ink;
};

// The 128 ASCII cells of one font size in one texture, with a fixed number of
// cells below them for other characters: white texels with the glyph
// coverage in alpha. Entry c of u1..v2 is the texture rectangle of code c, v
// growing downwards from the top of cell row 0.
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
    // How far the ink of any printable ASCII glyph reaches up or down from
    // the middle of its cell, in pixels: a line drawn centred in a box stays
    // inside it when the box is twice this high.
    int inkReach = 0;
    // The cells for characters outside ASCII, filled as text first needs
    // them; when all are taken, the one drawn least recently is used again,
    // so an atlas never grows with the text it shows.
    std::vector<GlyphSlot> slots;
    std::map<uint32_t, int> slotOf;
    // The slot of U+FFFD, kept for good; -1 when the font lacks it and '?'
    // stands in.
    int replacementSlot = -1;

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
    // Glyphs rendered into slots; the number of the current string draw.
    uint64_t slotFills = 0;
    uint64_t drawCount = 0;
};

struct TextListItem {
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
};

// One string of DrawTextRuns: left-aligned at (x, y), in its colour.
struct TextRun {
    std::string_view text;
    float x = 0.0f;
    float y = 0.0f;
    GLColor color;
};

// The one font of the user interface. All text is UTF-8 and fixed-pitch: one
// cell per character, so a text is its character count (Utf8CharCount) times
// GetCellWidth wide. A character the font lacks, and a byte that is no part
// of a well-formed character, draws one replacement glyph (U+FFFD, or '?'
// when the font lacks that too); control codes draw as blank cells.
// Coordinates are normalised device coordinates unless the name says Pixels.
// Errors are logged (throttled per size) and never escape; without a usable
// font nothing is drawn and the cell queries answer estimates from the size.
// Main thread only, context current.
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
    // The atlas's inkReach (half the cell height without a usable font), at
    // least 1.
    int GetInkReach(int size);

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
    // Several strings of one size in one draw, with the pixels of a DrawText
    // of each in turn: a draw call each would cost the rasteriser more than
    // the glyphs' pixels.
    void DrawTextRuns(const std::vector<TextRun>& runs, int size);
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
    // Cells of an atlas for characters outside ASCII (for atlases built
    // from now on).
    int glyphSlots = 128;
    // Seconds between repeats of the same failure line for one size.
    double errorLogInterval = 5.0;

private:
    enum class Anchor { Left, Centered, Right, Pixels };
    // A cell's texture rectangle and ink.
    struct CellRef {
        float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
        InkBox ink;
    };
    // The common steps of the string operations: one quad per character from
    // the atlas of the size, all in one draw.
    void DrawString(const char* text, float x, float y, int size, const GLColor& color,
                    Anchor anchor);
    // Appends the quads of the text's characters laid out from (x, y) as the
    // anchor says.
    void AppendQuads(std::string_view text, double x, double y, GlyphAtlas& atlas, Anchor anchor,
                     std::vector<TexturedQuad>& out);
    // The cell of a character: ASCII from the grid, any other from its slot,
    // filled on first use; the replacement glyph's for a character the font
    // lacks or that finds no slot not already needed by this draw.
    CellRef Cell(GlyphAtlas& atlas, uint32_t codepoint);
    CellRef ReplacementCell(const GlyphAtlas& atlas) const;
    // Renders the character into a free or the least recently drawn slot;
    // its index, or -1.
    int FillSlot(GlyphAtlas& atlas, uint32_t codepoint);
    // The whole batch in one draw, when there is a renderer.
    static void Submit(unsigned int texture, const std::vector<TexturedQuad>& quads,
                       const GLColor& color);
    // The atlas of the size, or null after logging the failure under op.
    GlyphAtlas* FindAtlas(int size, const char* op);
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
