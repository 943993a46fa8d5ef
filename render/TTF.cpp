/*
 * Draws text as textured quads cut from one glyph texture per font size. A drawing call finds or
 * builds the atlas for its size, turns the text into cells and the cells into quads, and submits
 * them through the renderer in one draw. ASCII has fixed cells in the atlas; other characters
 * share a limited set of slots that are refilled on demand, with a draw counter protecting slots
 * already used by the current draw. Atlases are dropped least recently used first once they exceed
 * a byte budget. Init must succeed in starting the font library before anything can be built, and
 * the GL context must be current throughout.
 */
#include "render/TTF.h"

#include "framework/Clock.h"
#include "framework/LaunchConfig.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr const char* kNotInitialised = "TTF::Init() was not called";
constexpr SDL_Color kWhite = {255, 255, 255, 255};
const GLColor kOpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);

bool FileOpens(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

// The scratch array of the string operations; it keeps its capacity.
std::vector<TexturedQuad>& QuadScratch() {
    // Every call on a thread answers the same vector, so a user clears it first and must be done
    // with it before another string operation starts.
    thread_local std::vector<TexturedQuad> quads;
    return quads;
}

// Uploads RGBA texels with the atlas's settings and answers the texture.
GLuint UploadTexture(const uint8_t* rgba, int width, int height, bool smooth) {
    // The texels are tightly packed. An alignment of 8 left set by other code would make GL skip 4
    // bytes after each row of odd width and shear the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 is uploaded, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// A converted ABGR8888 surface: bytes R, G, B, A per pixel in memory.
struct RgbaSurface {
    SDL_Surface* surface = nullptr;
    // Takes ownership of the rendered surface and frees it whether or not the conversion works.
    // surface stays null on failure, so users check it before they call Row.
    explicit RgbaSurface(SDL_Surface* rendered) {
        if (rendered != nullptr) {
            surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(rendered);
        }
    }
    ~RgbaSurface() {
        if (surface != nullptr) {
            SDL_FreeSurface(surface);
        }
    }
    RgbaSurface(const RgbaSurface&) = delete;
    RgbaSurface& operator=(const RgbaSurface&) = delete;
    const uint8_t* Row(int r) const {
        // Steps by pitch, not by width * 4, because SDL may pad the rows.
        return static_cast<const uint8_t*>(surface->pixels) +
               static_cast<size_t>(r) * static_cast<size_t>(surface->pitch);
    }
};

// Where a glyph image of w x h goes in its cell: centred across, on the
// baseline (or centred down without metrics), kept inside the cell.
void GlyphOrigin(int w, int h, bool metrics, int maxy, int ascent, int cw, int ch, int s,
                 int offset, int& x, int& y) {
    // With cw 20, s 1, w 10 and no offset, x is 1 + (18 - 10) / 2 = 5. An image 24 wide would come
    // to -2 and is held at 0. Likewise an ascent of 26 and a maxy of 20 put y at 1 + 26 - 20 = 7.
    x = s + (std::max(1, cw - 2 * s) - w) / 2 + offset;
    x = x < 0 ? 0 : std::min(x, std::max(0, cw - w));
    y = metrics ? s + ascent - maxy : s + (std::max(1, ch - 2 * s) - h) / 2;
    y = y < 0 ? 0 : std::min(y, std::max(0, ch - h));
}

// The scratch array of a string's cells; it keeps its capacity.
template <typename Cell>
std::vector<Cell>& CellScratch() {
    thread_local std::vector<Cell> cells;
    return cells;
}

} // namespace

TTF::TTF() : fontPath(LaunchConfig::GetFontFile()), cache(std::make_unique<FontCache>()) {}

// Deletes GL textures, so the context must still be current when the object goes.
TTF::~TTF() {
    ReleaseTextures();
}

// Fonts and atlases are keyed by this value, so sizes 13 and 14 share one atlas. Results are even
// and lie within 8 to 256: 7 gives 8, 255 gives 256.
int TTF::NormalizeSize(int size) {
    if (size < 8) {
        return 8;
    }
    if (size >= 256) {
        return 256;
    }
    return (size % 2 != 0) ? size + 1 : size;
}

std::string TTF::FallbackPath() const {
    return LaunchConfig::GetAssetsDir() + "/JetBrainsMono-Medium.ttf";
}

bool TTF::Init() {
    if (!cache) {
        cache = std::make_unique<FontCache>();
    }
    // A library that is already running is used but not claimed: libraryStarted is set only where
    // TTF_Init ran here, and ReleaseTextures calls TTF_Quit only when it is set.
    if (TTF_WasInit() > 0) {
        cache->initialised = true;
    } else if (TTF_Init() != 0) {
        CorePrint("<Error> TTF_Init() failed: %s\n", SDL_GetError());
        cache->initialised = false;
        return false;
    } else {
        cache->libraryStarted = true;
        cache->initialised = true;
    }

    if (!FileOpens(fontPath)) {
        const std::string configured = fontPath;
        const std::string fallback = FallbackPath();
        // The fallback replaces fontPath for good, so every size opened later comes from the same
        // file. The error message names the configured path.
        if (fallback != fontPath && FileOpens(fallback)) {
            fontPath = fallback;
        } else {
            const std::string message = "<Error> Font File '" + configured + "' not found.\n";
            CorePrint("%s", message.c_str());
            return false;
        }
    }
    // Building the base size now brings out an unreadable font here, as a false answer, instead of
    // at the first text drawn.
    try {
        GetAtlas(baseSize);
    } catch (const std::exception& e) {
        CorePrint("<Error> TTF::Init() - %s\n", e.what());
        return false;
    }
    return true;
}

// Answers the open font for the normalised size, opening it on first use. The cache owns the
// handle until ReleaseTextures, so callers must not close it. Throws when Init has not run or when
// neither the configured nor the fallback font opens.
TTF_Font* TTF::OpenFont(int size) {
    if (!cache || !cache->initialised) {
        throw std::runtime_error(kNotInitialised);
    }
    const int n = NormalizeSize(size);
    if (auto it = cache->fonts.find(n); it != cache->fonts.end()) {
        return it->second;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), n);
    if (font == nullptr) {
        const std::string fallback = FallbackPath();
        if (fallback != fontPath) {
            font = TTF_OpenFont(fallback.c_str(), n);
            if (font != nullptr) {
                // Remembered only after the fallback has opened, so later sizes go straight to the
                // file that works.
                fontPath = fallback;
            }
        }
    }
    if (font == nullptr) {
        const char* error = SDL_GetError();
        throw std::runtime_error((error != nullptr && *error != '\0') ? error
                                                                      : "TTF_OpenFont failed");
    }
    TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    TTF_SetFontKerning(font, 1);
    TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    cache->fonts[n] = font;
    return font;
}

// All characters get cells of one size, large enough for the largest measure. Smooth, with glyph
// height 24, font height 30, size 24 and line skip 31, the height is 2 + 31 = 33. A width
// reference of 16 over a base of 32 gives lround(16.5) = 17, which beats 2 + 14 from an advance of
// 14, so the width is 17.
TTF::CellMetrics TTF::ComputeCells(int largestWidth, int largestAdvance, int largestHeight,
                                   int fontHeight, int lineSkip, int size, bool smooth,
                                   int widthReference, int baseSize, int columns, int rows) {
    const int s = smooth ? 1 : 0;
    CellMetrics m;
    m.cellHeight =
        std::max(1, 2 * s + std::max({largestHeight, fontHeight, size, std::max(lineSkip, 1), 1}));
    const double ratio =
        baseSize > 0 ? static_cast<double>(widthReference) / static_cast<double>(baseSize) : 0.5;
    const int fromGlyphs = std::max(1, 2 * s + std::max(largestWidth, largestAdvance));
    const int fromRatio =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(m.cellHeight) * ratio)));
    m.cellWidth = std::max(fromGlyphs, fromRatio);
    m.columns = columns > 0 ? columns : 16;
    m.rows = rows > 0 ? rows : 8;
    // Codes 0 to 127 each need a cell, since GetAtlas fills tables for all of them. 16 columns by
    // 6 rows is only 96, so rows becomes (16 + 127) / 16 = 8; 10 columns would get 13.
    if (m.columns * m.rows <= 127) {
        m.rows = (m.columns + 127) / m.columns;
    }
    return m;
}

// cells.rows must count every row of the texture, slot rows included, or the v values are scaled
// wrongly. The smooth inset of half a texel keeps linear filtering from mixing in the neighbouring
// cell: with 16 columns of 20 texels, column 1 runs from 20.5 / 320 to 39.5 / 320.
void TTF::CellUV(int code, const CellMetrics& cells, bool smooth, float& u1, float& v1, float& u2,
                 float& v2) {
    const int row = code / cells.columns;
    const int column = code % cells.columns;
    const float inset = smooth ? 0.5f : 0.0f;
    const auto tw = static_cast<float>(cells.columns * cells.cellWidth);
    const auto th = static_cast<float>(cells.rows * cells.cellHeight);
    u1 = (static_cast<float>(column * cells.cellWidth) + inset) / tw;
    u2 = (static_cast<float>((column + 1) * cells.cellWidth) - inset) / tw;
    v1 = (static_cast<float>(row * cells.cellHeight) + inset) / th;
    v2 = (static_cast<float>((row + 1) * cells.cellHeight) - inset) / th;
}

// Stands in for the real cell width while there is no atlas, so layout can go on: size 20 with a
// reference of 16 over 32 gives 10. The clamp keeps extreme settings from producing useless
// widths.
int TTF::EstimateCellWidth(int size, int widthReference, int baseSize) {
    const double ratio =
        baseSize > 0 ? std::clamp(static_cast<double>(widthReference) / baseSize, 0.2, 1.5) : 0.5;
    return std::max(1, static_cast<int>(std::lround(std::max(1, size) * ratio)));
}

// Answers the cached atlas or builds one, and throws when the library or the font is not
// available. The reference ends when the atlas is evicted, which a later call for another size can
// cause, so it should not be kept between draws. A cached atlas keeps the smooth, columns and rows
// it was built with.
GlyphAtlas& TTF::GetAtlas(int size) {
    if (!cache || !cache->initialised) {
        throw std::runtime_error(kNotInitialised);
    }
    const int n = NormalizeSize(size);
    if (auto it = cache->atlases.find(n); it != cache->atlases.end()) {
        TouchAtlas(n);
        return it->second;
    }
    TTF_Font* font = OpenFont(n);

    int largestAdvance = 0;
    int largestWidth = 0;
    int largestHeight = 0;
    // Measures the printable ASCII range only; a glyph without metrics simply does not count.
    // Characters placed in slots later have to fit the cells found here.
    for (int c = 32; c <= 126; ++c) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny, &maxy, &advance) ==
            0) {
            largestAdvance = std::max(largestAdvance, advance);
            largestWidth = std::max(largestWidth, maxx - minx);
            largestHeight = std::max(largestHeight, maxy - miny);
        }
    }
    const CellMetrics cells =
        ComputeCells(largestWidth, largestAdvance, largestHeight, TTF_FontHeight(font),
                     TTF_FontLineSkip(font), n, smooth, widthReference, baseSize, columns, rows);
    const int s = smooth ? 1 : 0;
    const int cw = cells.cellWidth;
    const int ch = cells.cellHeight;
    // The slots take whole rows below the ASCII grid.
    const int slotCount = std::max(glyphSlots, 0);
    CellMetrics whole = cells;
    // Rounded up to whole rows: 20 slots in 16 columns take (20 + 15) / 16 = 2 rows, and 0 slots
    // take none. atlas.rows below keeps the ASCII rows alone, because FillSlot works out the first
    // slot cell from it.
    whole.rows += (slotCount + cells.columns - 1) / cells.columns;
    GlyphAtlas atlas;
    atlas.size = n;
    atlas.cellWidth = cw;
    atlas.cellHeight = ch;
    atlas.columns = cells.columns;
    atlas.rows = cells.rows;
    atlas.textureWidth = cells.columns * cw;
    atlas.textureHeight = whole.rows * ch;
    atlas.smooth = smooth;
    atlas.slots.resize(static_cast<size_t>(slotCount));
    const int firstSlotCell = cells.rows * cells.columns;
    for (int i = 0; i < slotCount; ++i) {
        GlyphSlot& slot = atlas.slots[static_cast<size_t>(i)];
        CellUV(firstSlotCell + i, whole, smooth, slot.u1, slot.v1, slot.u2, slot.v2);
    }

    const size_t tw = static_cast<size_t>(atlas.textureWidth);
    std::vector<uint8_t> coverage(tw * static_cast<size_t>(atlas.textureHeight), 0);
    const int ascent = TTF_FontAscent(font);
    // glyphXOffset is meant for the base size and grows with the cell: an offset of 2 with a cell
    // height of 64 and a base of 32 moves glyphs by 4 texels.
    const double scale = baseSize > 0 ? static_cast<double>(ch) / baseSize : 1.0;
    const int offset = static_cast<int>(std::lround(glyphXOffset * scale));

    for (int c = 0; c < 128; ++c) {
        // Control codes and 127 get coordinates too, though nothing is drawn into their cells, so
        // Cell and GetGlyphUV can look up any code below 128 without a special case.
        CellUV(c, whole, smooth, atlas.u1[c], atlas.v1[c], atlas.u2[c], atlas.v2[c]);
        if (c < 32 || c == 127) {
            continue;
        }
        RgbaSurface glyph(TTF_RenderGlyph_Blended(font, static_cast<Uint16>(c), kWhite));
        if (glyph.surface == nullptr) {
            continue;
        }
        const int w = glyph.surface->w;
        const int h = glyph.surface->h;
        if (w <= 0 || h <= 0) {
            continue;
        }
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        const bool metrics = TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny,
                                              &maxy, &advance) == 0;
        int x = 0;
        int y = 0;
        GlyphOrigin(w, h, metrics, maxy, ascent, cw, ch, s, offset, x, y);

        const int row = c / cells.columns;
        const int column = c % cells.columns;
        const size_t left = static_cast<size_t>(column * cw + x);
        // Where SDL asks for a lock, the pixels may be read only between lock and unlock.
        if (SDL_MUSTLOCK(glyph.surface)) {
            SDL_LockSurface(glyph.surface);
        }
        for (int r = 0; r < h; ++r) {
            const uint8_t* src = glyph.Row(r);
            const size_t line = static_cast<size_t>(row * ch + y + r);
            for (int k = 0; k < w; ++k) {
                const uint8_t alpha = src[static_cast<size_t>(k) * 4 + 3];
                const size_t target = line * tw + left + static_cast<size_t>(k);
                if (alpha != 0 && target < coverage.size()) {
                    // A glyph larger than its cell can reach into a neighbour. Keeping the
                    // stronger coverage means neither glyph erases the other, whichever is drawn
                    // first.
                    coverage[target] = std::max(coverage[target], alpha);
                }
            }
        }
        if (SDL_MUSTLOCK(glyph.surface)) {
            SDL_UnlockSurface(glyph.surface);
        }
    }

    // Ink is measured in a pass of its own, once all glyphs are in place, because a later glyph
    // may still have added coverage to an earlier cell.
    for (int c = 0; c < 128; ++c) {
        atlas.ink[c] = CellInk(coverage, atlas.textureWidth, atlas.textureHeight,
                               (c % cells.columns) * cw, (c / cells.columns) * ch, cw, ch);
        const InkBox& ink = atlas.ink[c];
        if (c > 32 && c < 127 && !ink.Empty()) {
            // The ink box is grown by a texel each way for sampling.
            const double top = (c / cells.columns) * ch;
            const double middle = top + ch / 2.0;
            const double inkTop = ink.v1 * atlas.textureHeight + 1.0;
            const double inkBottom = ink.v2 * atlas.textureHeight - 1.0;
            // The farthest the ink of a visible character gets from the middle of its cell. In a
            // cell with its middle at 60, ink from 48 to 74 reaches max(12, 14) = 14. The atlas
            // keeps the largest.
            const double reach = std::max(middle - inkTop, inkBottom - middle);
            atlas.inkReach = std::max(atlas.inkReach, static_cast<int>(std::ceil(reach)));
        }
    }

    std::vector<uint8_t> texels(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // Colour is white even where coverage is 0, so filtering at a glyph's edge changes only
        // its alpha and brings in no dark fringe.
        texels[i * 4 + 0] = 255;
        texels[i * 4 + 1] = 255;
        texels[i * 4 + 2] = 255;
        texels[i * 4 + 3] = coverage[i];
    }
    atlas.texture = UploadTexture(texels.data(), atlas.textureWidth, atlas.textureHeight, smooth);

    // The atlas goes into the cache before any slot is filled, so the slot bookkeeping is done on
    // the stored object. The replacement character gets its slot first, while slots are free, and
    // FillSlot never hands that slot to another character.
    GlyphAtlas& stored = cache->atlases[n] = std::move(atlas);
    if (!stored.slots.empty() && TTF_GlyphIsProvided32(font, kUtf8Replacement) != 0) {
        stored.replacementSlot = FillSlot(stored, kUtf8Replacement);
    }
    cache->atlasBytes += stored.TextureBytes();
    ++cache->atlasBuilds;
    TouchAtlas(n);
    // Runs after TouchAtlas has put the new size at the front, so the atlas about to be returned
    // is the last candidate and is spared even when it exceeds the budget alone.
    EvictAtlases(n);
    return stored;
}

// The list runs from most to least recently used and holds a size at most once. The early return
// spares the search when the same size is used repeatedly.
void TTF::TouchAtlas(int size) {
    std::list<int>& use = cache->atlasUse;
    if (!use.empty() && use.front() == size) {
        return;
    }
    use.remove(size);
    use.push_front(size);
}

void TTF::EvictAtlases(int keep) {
    std::list<int>& use = cache->atlasUse;
    // Drops atlases from the least recently used end until the rest fit. With a budget of 100 and
    // atlases of 60, 50 and 40, oldest first, removing the 60 leaves 90 and ends the loop.
    while (cache->atlasBytes > atlasBudgetBytes && !use.empty() && use.back() != keep) {
        const int victim = use.back();
        use.pop_back();
        auto it = cache->atlases.find(victim);
        if (it == cache->atlases.end()) {
            continue;
        }
        if (it->second.texture != 0) {
            glDeleteTextures(1, &it->second.texture);
        }
        cache->atlasBytes -= it->second.TextureBytes();
        cache->atlases.erase(it);
        ++cache->atlasEvictions;
    }
}

// Limits repeated errors to one per operation and normalised size within errorLogInterval;
// otherwise a missing font would log on every text draw of every frame. Different messages under
// the same key are held back as well.
void TTF::LogThrottled(const char* op, int size, const char* message) {
    const double now = Clock::NowSeconds();
    const auto key = std::make_pair(std::string(op), NormalizeSize(size));
    auto it = lastErrorLog_.find(key);
    if (it != lastErrorLog_.end() && now - it->second < errorLogInterval) {
        return;
    }
    // The time is stored only when something is logged, so a lasting error shows up again after
    // each interval instead of staying silent.
    lastErrorLog_[key] = now;
    CorePrint("<Error> TTF::%s() - %s\n", op, message);
}

// Turns the exceptions of GetAtlas into a null answer and a throttled log entry, so a broken font
// costs the text but does not stop the frame. op names the operation in the log and is part of the
// throttle key.
GlyphAtlas* TTF::FindAtlas(int size, const char* op) {
    try {
        return &GetAtlas(size);
    } catch (const std::exception& e) {
        LogThrottled(op, size, e.what());
        return nullptr;
    }
}

unsigned int TTF::GetAtlasTexture(int size) {
    const GlyphAtlas* atlas = FindAtlas(size, "GetAtlasTexture");
    return atlas != nullptr ? atlas->texture : 0;
}

void TTF::GetGlyphUV(int character, int size, float& u1, float& v1, float& u2, float& v2) {
    const GlyphAtlas* atlas = FindAtlas(size, "GetGlyphUV");
    if (atlas == nullptr) {
        u1 = v1 = u2 = v2 = 0.0f;
        return;
    }
    // Only the low byte counts: 321 becomes 65, the cell of 'A', while 233 and -1 end up at code
    // 0.
    unsigned int c = static_cast<unsigned int>(character) & 0xFFu;
    if (c >= 128) {
        c = 0; // no cell: the empty cell of code 0
    }
    u1 = atlas->u1[c];
    v1 = atlas->v1[c];
    u2 = atlas->u2[c];
    v2 = atlas->v2[c];
}

// Never below 1, with or without an atlas. The estimate keeps text layout usable when the font
// cannot be loaded.
int TTF::GetCellWidth(int size) {
    const GlyphAtlas* atlas = FindAtlas(size, "GetCellWidth");
    return atlas != nullptr ? std::max(1, atlas->cellWidth)
                            : EstimateCellWidth(size, widthReference, baseSize);
}

int TTF::GetCellHeight(int size) {
    const GlyphAtlas* atlas = FindAtlas(size, "GetCellHeight");
    return atlas != nullptr ? std::max(1, atlas->cellHeight) : std::max(1, size);
}

int TTF::GetInkReach(int size) {
    const GlyphAtlas* atlas = FindAtlas(size, "GetInkReach");
    // Without an atlas, half the size is assumed: 10 for size 20.
    return std::max(1, atlas != nullptr ? atlas->inkReach : std::max(1, size) / 2);
}

// Renders one character into a slot and answers the slot's index. It answers -1 when there are no
// slots, the font cannot be opened or lacks the character, or every slot is taken by the current
// draw; Cell then uses the replacement.
int TTF::FillSlot(GlyphAtlas& atlas, uint32_t codepoint) {
    if (atlas.slots.empty() || atlas.texture == 0) {
        return -1;
    }
    TTF_Font* font = nullptr;
    try {
        font = OpenFont(atlas.size);
    } catch (const std::exception& e) {
        LogThrottled("DrawText", atlas.size, e.what());
        return -1;
    }
    if (TTF_GlyphIsProvided32(font, codepoint) == 0) {
        return -1;
    }
    // A free slot, else the one drawn least recently, but never one this
    // draw has already placed a quad on.
    int chosen = -1;
    for (size_t i = 0; i < atlas.slots.size(); ++i) {
        const GlyphSlot& slot = atlas.slots[i];
        if (static_cast<int>(i) == atlas.replacementSlot) {
            continue;
        }
        if (slot.codepoint == 0) {
            chosen = static_cast<int>(i);
            break;
        }
        // Quads are collected first and drawn later, so refilling a slot already used by this draw
        // would change characters placed earlier. With drawCount 9 and last uses 9, 4 and 7, the
        // slot last used at 4 is taken.
        if (slot.lastUse < cache->drawCount &&
            (chosen < 0 || slot.lastUse < atlas.slots[static_cast<size_t>(chosen)].lastUse)) {
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        return -1;
    }
    GlyphSlot& slot = atlas.slots[static_cast<size_t>(chosen)];
    const int cw = atlas.cellWidth;
    const int ch = atlas.cellHeight;
    const int s = atlas.smooth ? 1 : 0;
    // Covers the whole cell and starts at zero, so the upload also wipes what the previous
    // character left in the slot.
    std::vector<uint8_t> coverage(static_cast<size_t>(cw) * static_cast<size_t>(ch), 0);
    RgbaSurface glyph(TTF_RenderGlyph32_Blended(font, codepoint, kWhite));
    // If rendering fails the slot still goes to the character, with an empty cell, so the attempt
    // is not repeated at each draw while it keeps the slot.
    if (glyph.surface != nullptr && glyph.surface->w > 0 && glyph.surface->h > 0) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        const bool metrics =
            TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0;
        const double scale = baseSize > 0 ? static_cast<double>(ch) / baseSize : 1.0;
        const int offset = static_cast<int>(std::lround(glyphXOffset * scale));
        int x = 0;
        int y = 0;
        GlyphOrigin(glyph.surface->w, glyph.surface->h, metrics, maxy, TTF_FontAscent(font), cw, ch,
                    s, offset, x, y);
        if (SDL_MUSTLOCK(glyph.surface)) {
            SDL_LockSurface(glyph.surface);
        }
        // A slot's neighbours change on their own, so its glyph stays inside.
        for (int r = 0; r < glyph.surface->h && y + r < ch; ++r) {
            const uint8_t* src = glyph.Row(r);
            for (int k = 0; k < glyph.surface->w && x + k < cw; ++k) {
                coverage[static_cast<size_t>(y + r) * static_cast<size_t>(cw) +
                         static_cast<size_t>(x + k)] = src[static_cast<size_t>(k) * 4 + 3];
            }
        }
        if (SDL_MUSTLOCK(glyph.surface)) {
            SDL_UnlockSurface(glyph.surface);
        }
    }
    std::vector<uint8_t> texels(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) {
        texels[i * 4 + 3] = coverage[i];
    }
    const int firstSlotCell = atlas.rows * atlas.columns;
    // Slots continue the numbering of the ASCII cells: with 16 columns, 8 rows and slot 3, the
    // cell is 131, which is column 3 of row 8.
    const int cell = firstSlotCell + chosen;
    const int left = (cell % atlas.columns) * cw;
    const int top = (cell / atlas.columns) * ch;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);

    const InkBox ink = CellInk(coverage, cw, ch, 0, 0, cw, ch);
    const auto tw = static_cast<float>(atlas.textureWidth);
    const auto th = static_cast<float>(atlas.textureHeight);
    // CellInk measured a single cell, so its fractions are moved into the atlas: a cell at left
    // 60, 20 wide, with ink from 0.25, starts at (60 + 5) / 320 in a texture 320 wide.
    slot.ink = ink.Empty()
                   ? InkBox{}
                   : InkBox{(static_cast<float>(left) + ink.u1 * static_cast<float>(cw)) / tw,
                            (static_cast<float>(top) + ink.v1 * static_cast<float>(ch)) / th,
                            (static_cast<float>(left) + ink.u2 * static_cast<float>(cw)) / tw,
                            (static_cast<float>(top) + ink.v2 * static_cast<float>(ch)) / th};
    // The old character must leave the map, or Cell would still find this slot for it and show the
    // new glyph in its place.
    if (slot.codepoint != 0) {
        atlas.slotOf.erase(slot.codepoint);
    }
    slot.codepoint = codepoint;
    slot.lastUse = cache->drawCount;
    atlas.slotOf[codepoint] = chosen;
    ++cache->slotFills;
    return chosen;
}

TTF::CellRef TTF::ReplacementCell(const GlyphAtlas& atlas) const {
    // Uses the replacement character if the font provided one when the atlas was built, else the
    // '?' of the ASCII grid, which needs no slot.
    if (atlas.replacementSlot >= 0) {
        const GlyphSlot& slot = atlas.slots[static_cast<size_t>(atlas.replacementSlot)];
        return {slot.u1, slot.v1, slot.u2, slot.v2, slot.ink};
    }
    const unsigned int q = '?';
    return {atlas.u1[q], atlas.v1[q], atlas.u2[q], atlas.v2[q], atlas.ink[q]};
}

// Finds the cell of a character, filling a slot if it has none yet. The caller must have raised
// drawCount for the current draw beforehand, since the stamp set here is what keeps FillSlot from
// reusing the slot before the quads are drawn.
TTF::CellRef TTF::Cell(GlyphAtlas& atlas, uint32_t codepoint) {
    if (codepoint < 128) {
        const unsigned int c = codepoint;
        return {atlas.u1[c], atlas.v1[c], atlas.u2[c], atlas.v2[c], atlas.ink[c]};
    }
    auto it = atlas.slotOf.find(codepoint);
    int index = it != atlas.slotOf.end() ? it->second : FillSlot(atlas, codepoint);
    if (index < 0) {
        return ReplacementCell(atlas);
    }
    GlyphSlot& slot = atlas.slots[static_cast<size_t>(index)];
    slot.lastUse = cache->drawCount;
    return {slot.u1, slot.v1, slot.u2, slot.v2, slot.ink};
}

// Appends quads for the text without clearing out, so several strings can share one draw. Left,
// Centered and Right take x and y in normalised device coordinates, with y at the middle of the
// line. Pixels takes window pixels, with x at the left edge and y at the upper edge, counted from
// the bottom of the window.
void TTF::AppendQuads(std::string_view text, double x, double y, GlyphAtlas& atlas, Anchor anchor,
                      std::vector<TexturedQuad>& out) {
    std::vector<CellRef>& cells = CellScratch<CellRef>();
    cells.clear();
    // Cells are collected before any is placed because centring needs the number of characters,
    // not bytes. The loop advances by the length that Utf8DecodeAt reports, so that must be at
    // least 1.
    for (size_t pos = 0, length = 0; pos < text.size(); pos += length) {
        cells.push_back(Cell(atlas, Utf8DecodeAt(text, pos, length)));
    }
    const size_t n = cells.size();
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    // Device coordinates span 2, so a 20 pixel cell in a window 1920 wide is 40 / 1920 across.
    // half is half the cell's height: 40 pixels of 1080 give 40 / 1080 each way from y.
    const auto cw = static_cast<float>(2.0 * atlas.cellWidth / w);
    const auto half = static_cast<float>(static_cast<double>(atlas.cellHeight) / h);
    auto quad = [&](const CellRef& c, float x1, float y1, float x2, float y2) {
        // The lower edge takes the cell's bottom row so the glyph stands upright.
        TexturedQuad q{x1, y1, x2, y2, c.u1, c.v2, c.u2, c.v1};
        // A character may add no quad at all, yet the pen below still moves one cell, so spacing
        // stays even and out may hold fewer quads than there are characters.
        if (TrimQuadToInk(q, c.ink)) {
            out.push_back(q);
        }
    };
    const auto fy = static_cast<float>(y);
    switch (anchor) {
        case Anchor::Left:
        case Anchor::Centered: {
            float pen = static_cast<float>(x);
            if (anchor == Anchor::Centered) {
                // Four cells of 0.02 centred on 0 start at -0.04.
                pen = static_cast<float>(x) - (static_cast<float>(n) * cw) / 2.0f;
            }
            for (size_t i = 0; i < n; ++i) {
                quad(cells[i], pen, fy - half, pen + cw, fy + half);
                pen += cw;
            }
            break;
        }
        case Anchor::Right: {
            float pen = static_cast<float>(x);
            // Goes from the last character to the left, so the right edge falls exactly on x. The
            // test before the decrement also copes with n being 0, where an unsigned index would
            // wrap.
            for (size_t i = n; i-- > 0;) {
                quad(cells[i], pen - cw, fy - half, pen, fy + half);
                pen -= cw;
            }
            break;
        }
        case Anchor::Pixels: {
            const double cellW = atlas.cellWidth;
            const auto y1 = static_cast<float>(2.0 * (y - atlas.cellHeight) / h - 1.0);
            const auto y2 = static_cast<float>(2.0 * y / h - 1.0);
            // The pen advances in pixels and each edge is converted afresh, so rounding does not
            // build up along a long string.
            double p = 0.0;
            for (size_t i = 0; i < n; ++i) {
                quad(cells[i], static_cast<float>(2.0 * (x + p) / w - 1.0), y1,
                     static_cast<float>(2.0 * (x + p + cellW) / w - 1.0), y2);
                p += cellW;
            }
            break;
        }
    }
}

void TTF::Submit(unsigned int texture, const std::vector<TexturedQuad>& quads,
                 const GLColor& color) {
    Rend* rend = CoreRenderer();
    // Text that left no quads opens no drawing scope, and EndDraw is called only when BeginDraw
    // succeeded.
    if (rend != nullptr && !quads.empty() && rend->BeginDraw()) {
        rend->DrawTexturedQuads(texture, quads, color);
        rend->EndDraw();
    }
}

void TTF::DrawString(const char* text, float x, float y, int size, const GLColor& color,
                     Anchor anchor) {
    if (text == nullptr || *text == '\0') {
        return;
    }
    // The failure is logged under the same name in all the string methods, so they share one
    // throttled message per size. Nothing between here and Submit asks for another atlas, so the
    // pointer stays valid.
    GlyphAtlas* atlas = FindAtlas(size, "GetAtlasTexture");
    if (atlas == nullptr || atlas->texture == 0) {
        return;
    }
    const std::string_view bytes(text);
    std::vector<TexturedQuad>& quads = QuadScratch();
    quads.clear();
    // A character takes at least one byte, so the byte count is an upper bound for the quads.
    quads.reserve(bytes.size());
    ++cache->drawCount;
    AppendQuads(bytes, x, y, *atlas, anchor, quads);
    Submit(atlas->texture, quads, color);
}

// The unnamed float has no effect on the drawing. The variants that follow differ only in their
// anchor, and those without a colour draw in opaque white.
void TTF::DrawText(const char* text, float x, float y, float, int size, const GLColor& color) {
    DrawString(text, x, y, size, color, Anchor::Left);
}
void TTF::DrawText(const char* text, float x, float y, float unused, int size) {
    DrawText(text, x, y, unused, size, kOpaqueWhite);
}
void TTF::DrawTextCentered(const char* text, float x, float y, float, int size,
                           const GLColor& color) {
    DrawString(text, x, y, size, color, Anchor::Centered);
}
void TTF::DrawTextCentered(const char* text, float x, float y, float unused, int size) {
    DrawTextCentered(text, x, y, unused, size, kOpaqueWhite);
}
void TTF::DrawTextRight(const char* text, float x, float y, float, int size, const GLColor& color) {
    DrawString(text, x, y, size, color, Anchor::Right);
}
void TTF::DrawTextRight(const char* text, float x, float y, float unused, int size) {
    DrawTextRight(text, x, y, unused, size, kOpaqueWhite);
}
void TTF::DrawTextPixels(const char* text, float x, float y, int size, const GLColor& color) {
    DrawString(text, x, y, size, color, Anchor::Pixels);
}
void TTF::DrawTextPixels(const char* text, float x, float y, int size) {
    DrawTextPixels(text, x, y, size, kOpaqueWhite);
}

// Draws many strings of one size and colour in a single draw. Items with empty text are skipped,
// and a list with no bytes at all returns before an atlas is looked up or built.
void TTF::DrawTextList(const std::vector<TextListItem>& items, int size, const GLColor& color) {
    size_t total = 0;
    for (const TextListItem& item : items) {
        total += item.text.size();
    }
    if (total == 0) {
        return;
    }
    GlyphAtlas* atlas = FindAtlas(size, "GetAtlasTexture");
    if (atlas == nullptr || atlas->texture == 0) {
        return;
    }
    std::vector<TexturedQuad>& quads = QuadScratch();
    quads.clear();
    quads.reserve(total);
    // One draw for all items: no slot filled for one item gives way to another.
    ++cache->drawCount;
    for (const TextListItem& item : items) {
        if (!item.text.empty()) {
            AppendQuads(item.text, item.x, item.y, *atlas, Anchor::Left, quads);
        }
    }
    Submit(atlas->texture, quads, color);
}

// Like DrawTextList, but with a colour for each run, which is why it passes one tint per quad and
// one box of touched pixels per run.
void TTF::DrawTextRuns(const std::vector<TextRun>& runs, int size) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || runs.empty()) {
        return;
    }
    GlyphAtlas* atlas = FindAtlas(size, "GetAtlasTexture");
    if (atlas == nullptr || atlas->texture == 0) {
        return;
    }
    int w = 1;
    int h = 1;
    CoreScreenSize(w, h);
    std::vector<TexturedQuad>& quads = QuadScratch();
    quads.clear();
    std::vector<GLColor> tints;
    std::vector<PixelBounds> touched;
    // One draw for all runs: no slot filled for one run gives way to another.
    ++cache->drawCount;
    for (const TextRun& run : runs) {
        const size_t first = quads.size();
        if (!run.text.empty()) {
            AppendQuads(run.text, run.x, run.y, *atlas, Anchor::Left, quads);
        }
        // A run that placed nothing gets no box either, since there is no first quad to start it
        // from.
        if (quads.size() == first) {
            continue;
        }
        // Growing the vector fills only the new places: after 5 red quads, a blue run of 3 resizes
        // to 8 and colours entries 5 to 7, so tints stays as long as quads.
        tints.resize(quads.size(), run.color);
        float x1 = quads[first].x1, y1 = quads[first].y1, x2 = x1, y2 = y1;
        for (size_t k = first; k < quads.size(); ++k) {
            x1 = std::min({x1, quads[k].x1, quads[k].x2});
            x2 = std::max({x2, quads[k].x1, quads[k].x2});
            y1 = std::min({y1, quads[k].y1, quads[k].y2});
            y2 = std::max({y2, quads[k].y1, quads[k].y2});
        }
        // One box per run keeps the reported area small: two labels in opposite corners do not
        // claim everything between them.
        touched.push_back(PixelsWithin(x1, y1, x2, y2, w, h, -kEdgeSlackPx));
    }
    if (!quads.empty() && rend->BeginDraw()) {
        rend->DrawTexturedQuads(atlas->texture, quads, tints, touched);
        rend->EndDraw();
    }
}

void TTF::DrawSingle(int character, double x, double y, int size, const GLColor& color,
                     Anchor anchor) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        return;
    }
    GlyphAtlas* atlas = FindAtlas(size, "GetAtlasTexture");
    if (atlas == nullptr || atlas->texture == 0) {
        return;
    }
    // A byte on its own: one outside ASCII is no whole character.
    const auto byte = static_cast<char>(static_cast<unsigned int>(character) & 0xFFu);
    std::vector<TexturedQuad> one;
    ++cache->drawCount;
    // One byte gives at most one quad, so the single result can go through DrawTexturedRect. A
    // blank character may give none, which the next check handles.
    AppendQuads(std::string_view(&byte, 1), x, y, *atlas, anchor, one);
    if (one.empty()) {
        return;
    }
    const TexturedQuad& q = one.front();
    if (rend->BeginDraw()) {
        rend->DrawTexturedRect(atlas->texture, q.x1, q.y1, q.x2, q.y2, q.u1, q.v1, q.u2, q.v2,
                               color, 0.0f, false);
        rend->EndDraw();
    }
}

void TTF::DrawChar(int character, float x, float y, float, int size, const GLColor& color) {
    DrawSingle(character, x, y, size, color, Anchor::Left);
}
void TTF::DrawChar(int character, float x, float y, float unused, int size) {
    DrawChar(character, x, y, unused, size, kOpaqueWhite);
}
void TTF::DrawCharPixels(int character, double x, double y, int size, const GLColor& color) {
    DrawSingle(character, x, y, size, color, Anchor::Pixels);
}
void TTF::DrawCharPixels(int character, double x, double y, int size) {
    DrawCharPixels(character, x, y, size, kOpaqueWhite);
}

// Draws ASCII through DrawChar and any other character from a texture of its own, cached by size
// and code point. These textures take no atlas slot, do not count towards the atlas budget and
// live until ReleaseTextures.
void TTF::Codepoint3D(uint32_t codepoint, float x, float y, float unused, int size,
                      const GLColor& color) {
    if (codepoint <= 127) {
        DrawChar(static_cast<int>(codepoint), x, y, unused, size, color);
        return;
    }
    try {
        const GlyphAtlas& atlas = GetAtlas(size);
        const int n = atlas.size;
        const auto key = std::make_pair(n, codepoint);
        auto it = cache->codepointTextures.find(key);
        if (it == cache->codepointTextures.end()) {
            TTF_Font* font = OpenFont(n);
            SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, kWhite);
            if (rendered == nullptr) {
                // The '?' is then cached under the requested code point, so a character that
                // cannot be rendered is not tried again at each draw.
                rendered = TTF_RenderGlyph32_Blended(font, '?', kWhite);
            }
            if (rendered == nullptr) {
                throw std::runtime_error("TTF_RenderGlyph32_Blended failed");
            }
            RgbaSurface glyph(rendered);
            if (glyph.surface == nullptr) {
                throw std::runtime_error("SDL_ConvertSurfaceFormat failed");
            }
            CodepointTexture entry;
            entry.width = std::max(1, glyph.surface->w);
            entry.height = std::max(1, glyph.surface->h);
            std::vector<uint8_t> texels(
                static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4, 0);
            // Copying row by row drops the surface's padding, since UploadTexture expects tightly
            // packed rows.
            for (int r = 0; r < glyph.surface->h; ++r) {
                std::memcpy(&texels[static_cast<size_t>(r) * static_cast<size_t>(entry.width) * 4],
                            glyph.Row(r), static_cast<size_t>(glyph.surface->w) * 4);
            }
            entry.texture = UploadTexture(texels.data(), entry.width, entry.height, smooth);
            it = cache->codepointTextures.emplace(key, entry).first;
        }
        Rend* rend = CoreRenderer();
        const CodepointTexture& entry = it->second;
        if (entry.texture == 0 || rend == nullptr) {
            return;
        }
        int w = 1;
        int h = 1;
        CoreScreenSize(w, h);
        const double cellW = std::max(1, atlas.cellWidth);
        const double cellH = std::max(1, atlas.cellHeight);
        const double cw = 2.0 * cellW / w;
        // Larger images are squeezed into the cell, smaller ones keep their size and are centred.
        // In a cell 20 wide, an image of 10 gives sx 0.5 and starts a quarter cell in; one of 30
        // is held at 1.0. Width and height are limited separately.
        const double sx = std::min(entry.width / cellW, 1.0);
        const double sy = std::min(entry.height / cellH, 1.0);
        const double quadWidth = sx * cw;
        const double left = x + (cw - quadWidth) / 2.0;
        const double halfHeight = (2.0 * cellH / h) * sy / 2.0;
        if (rend->BeginDraw()) {
            // The quad shows the whole texture, with v running from 1 at the lower edge to 0 at
            // the upper one because the first row uploaded is the top of the glyph.
            rend->DrawTexturedRect(
                entry.texture, static_cast<float>(left), static_cast<float>(y - halfHeight),
                static_cast<float>(left + quadWidth), static_cast<float>(y + halfHeight), 0.0f,
                1.0f, 1.0f, 0.0f, color, 0.0f, false);
            rend->EndDraw();
        }
    } catch (const std::exception& e) {
        LogThrottled("Codepoint3D", size, e.what());
    }
}
void TTF::Codepoint3D(uint32_t codepoint, float x, float y, float unused, int size) {
    Codepoint3D(codepoint, x, y, unused, size, kOpaqueWhite);
}

// Frees textures, fonts and, if it was started here, the font library, and leaves an empty cache
// that Init can fill again. Until then GetAtlas and OpenFont throw. Atlas references and texture
// names handed out earlier are no longer valid.
void TTF::ReleaseTextures() {
    if (!cache) {
        return;
    }
    for (auto& [size, atlas] : cache->atlases) {
        if (atlas.texture != 0) {
            glDeleteTextures(1, &atlas.texture);
            atlas.texture = 0;
        }
    }
    cache->atlases.clear();
    cache->atlasUse.clear();
    // Must go back to zero along with the atlases, or the next ones built would be evicted too
    // early.
    cache->atlasBytes = 0;
    for (auto& [key, entry] : cache->codepointTextures) {
        if (entry.texture != 0) {
            glDeleteTextures(1, &entry.texture);
            entry.texture = 0;
        }
    }
    cache->codepointTextures.clear();
    // Fonts have to be closed before TTF_Quit, which shuts down the library they depend on.
    for (auto& [size, font] : cache->fonts) {
        TTF_CloseFont(font);
    }
    cache->fonts.clear();
    if (cache->libraryStarted && TTF_WasInit() > 0) {
        TTF_Quit();
    }
    cache->initialised = false;
    cache->libraryStarted = false;
    glBindTexture(GL_TEXTURE_2D, 0);
}
