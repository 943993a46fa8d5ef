/*
 * Draws text with a real font, reads the frame back and checks it against cell bounds or against
 * the same text drawn another way. Text is laid out in cells of equal width, and its glyphs come
 * from one atlas texture per normalised size, kept in a cache with a byte budget. Characters
 * beyond ASCII share a limited number of slots in that atlas, which are reused as new characters
 * arrive. The failure tests at the end use a separate TTF object, so the renderer's font plays no
 * part in them.
 */
#include "render/TTF.h"
#include "render/ModernRenderer.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class TTFTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The font belongs to the renderer that the base SetUp prepares, so it can be loaded only
        // after that call. Font() relies on it being there.
        LoadFont();
    }
    TTF& Font() { return *R().font; }
    // The point given is the left edge and the vertical middle of the line, in pixels from the top
    // left. The frame is cleared first, so each result holds this text alone and two results can
    // be compared whole.
    std::vector<uint8_t> Draw(const char* text, double px, double py, int size = 32) {
        Clear();
        Font().DrawText(text, X(px), Y(py), 0.0f, size, kWhite);
        return Read();
    }
    // Lit pixels of cell i of a line drawn from x = 20 with cells cw wide.
    int CellLit(const std::vector<uint8_t>& px, int i, int cw) const {
        // Rows 60 to 139 surround a line centred on row 100, so the count is meaningful only for
        // text drawn at that height.
        return Count(px, 20 + i * cw, 60, 20 + (i + 1) * cw, 140,
                     [](const RGBA& c) { return c.r != 0 || c.g != 0 || c.b != 0; });
    }
};

TEST_F(TTFTest, AGlyphLightsPixelsOnlyInsideItsCell) {
    const int cw = Font().GetCellWidth(32);
    const int ch = Font().GetCellHeight(32);
    EXPECT_GE(cw * 2, ch) << "a cell is never narrower than half its height";
    for (const char* glyph : {"H", "g", "W", "|", "@"}) {
        const auto px = Draw(glyph, 20, 100);
        int l = 0, t = 0, r = 0, b = 0;
        // The box is inclusive, so its right and bottom edges have to stay strictly below the
        // cell's end. The text starts at column 20 and is centred on row 100.
        ASSERT_TRUE(LitBox(px, l, t, r, b)) << glyph;
        EXPECT_GE(l, 20) << glyph;
        EXPECT_LT(r, 20 + cw) << glyph;
        EXPECT_GE(t, 100 - ch / 2) << glyph;
        EXPECT_LT(b, 100 + ch / 2) << glyph;
    }
}

TEST_F(TTFTest, EachByteTakesOneCell) {
    const int cw = Font().GetCellWidth(32);
    const auto one = Draw("H", 20, 100);
    const auto two = Draw("HH", 20, 100);
    for (int y = 60; y < 140; ++y) {
        for (int x = 20; x < 20 + cw; ++x) {
            ASSERT_EQ(At(two, x, y), At(one, x, y)) << x << "," << y;
            // The second H has to be the first one moved by exactly one cell width. A fractional
            // advance would change its smoothed edges.
            ASSERT_EQ(At(two, x + cw, y), At(one, x, y)) << x << "," << y;
        }
    }
    // Control bytes are blank cells of the same width.
    EXPECT_TRUE(Draw("\t\n\x7fH", 20, 100) == Draw("   H", 20, 100));
    EXPECT_EQ(LitCount(Draw("\x01\x02\x1f", 20, 100)), 0);
    EXPECT_EQ(LitCount(Draw("", 20, 100)), 0);
    // Nothing is checked after this call: a null text merely has to be accepted without a crash.
    Font().DrawText(nullptr, 0.0f, 0.0f, 0.0f, 32, kWhite);
}

TEST_F(TTFTest, CharactersOutsideAsciiDrawTheirGlyphOneCellEach) {
    const int cw = Font().GetCellWidth(32);
    // The word has five characters in six bytes. Counting bytes would push the last two letters
    // one cell to the right.
    const auto word = Draw("Bl\xC3\xBCte", 20, 100); // Blüte
    const auto plain = Draw("Blute", 20, 100);
    const auto blank = Draw("Bl te", 20, 100);
    // Five cells: the letters around the ü stand where they stand in "Blute".
    for (const int i : {0, 1, 3, 4}) {
        for (int y = 60; y < 140; ++y) {
            for (int x = 20 + i * cw; x < 20 + (i + 1) * cw; ++x) {
                ASSERT_EQ(At(word, x, y), At(plain, x, y)) << i << ": " << x << "," << y;
            }
        }
    }
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(word, l, t, r, b));
    EXPECT_LT(r, 20 + 5 * cw);
    // The ü is a glyph, not a blank, and not a plain u: its dots add ink.
    EXPECT_GT(CellLit(word, 2, cw), CellLit(plain, 2, cw));
    EXPECT_EQ(CellLit(blank, 2, cw), 0);
    // Greek and Cyrillic from the same font, each one cell.
    for (const char* text : {"\xCE\xB1\xCE\xB2", "\xD0\xB6\xD0\xAF"}) { // αβ, жЯ
        const auto px = Draw(text, 20, 100);
        EXPECT_GT(CellLit(px, 0, cw), 0) << text;
        EXPECT_GT(CellLit(px, 1, cw), 0) << text;
        // Each text is two characters in four bytes, so a lit third cell would mean that bytes
        // were counted.
        EXPECT_EQ(CellLit(px, 2, cw), 0) << text;
    }
    // Right-aligned and centred by characters, not bytes.
    Clear();
    // Two characters ending at 20 + 2 cells start at column 20. Counted as four bytes, they would
    // start two cells further left.
    Font().DrawTextRight("\xC3\xBC\xC3\xBC", X(20 + 2 * cw), Y(100), 0.0f, 32, kWhite);
    EXPECT_TRUE(Read() == Draw("\xC3\xBC\xC3\xBC", 20, 100));
}

TEST_F(TTFTest, AMissingOrMalformedCharacterDrawsOneReplacementGlyph) {
    const int cw = Font().GetCellWidth(32);
    // The trailing x shows where decoding resumes. It has to land in the second cell, neither
    // swallowed by the broken sequence before it nor pushed on by further replacement glyphs.
    const auto replacement = Draw("\xEF\xBF\xBDx", 20, 100); // U+FFFD, x
    EXPECT_GT(CellLit(replacement, 0, cw), 0);
    // A character the font lacks, a stray byte, a lead byte without its
    // continuation: one cell each, the replacement glyph.
    for (const char* text : {"\xE4\xB8\x80x", "\xFFx", "\xC3x", "\xF0\x9F\x8C\xB1x"}) {
        EXPECT_TRUE(Draw(text, 20, 100) == replacement) << text;
    }
    // Two stray bytes in a row give two replacement glyphs and are not merged into one.
    const auto two = Draw("\xFF\xFEx", 20, 100);
    EXPECT_TRUE(Draw("\xEF\xBF\xBD\xEF\xBF\xBDx", 20, 100) == two);
}

TEST_F(TTFTest, GlyphCellsAreBoundAndReusedLeastRecentlyDrawnFirst) {
    // The number of slots is taken when an atlas is built, so it has to be set before the first
    // use of this size.
    Font().glyphSlots = 16;
    const int size = 26; // an atlas of its own, built with 16 slots
    const int cw = Font().GetCellWidth(size);
    const auto first = Draw("\xD0\xB6", 20, 100, size); // ж
    const GlyphAtlas& atlas = Font().GetAtlas(size);
    const size_t bytes = atlas.TextureBytes();
    EXPECT_EQ(atlas.slots.size(), 16u);
    // Forty more Cyrillic letters, one draw each: the atlas does not grow.
    for (uint32_t cp = 0x410; cp < 0x438; ++cp) {
        // Two-byte UTF-8: the upper bits go into the lead byte and the lower six into the second.
        // For 0x410 that gives 0xD0 and 0x90. The loop passes 0x436, the letter drawn first, as
        // its 39th, long after 16 others have claimed the slots.
        const char text[] = {static_cast<char>(0xC0 | (cp >> 6)),
                             static_cast<char>(0x80 | (cp & 0x3F)), '\0'};
        EXPECT_GT(CellLit(Draw(text, 20, 100, size), 0, cw), 0) << cp;
    }
    // The texture keeps its size and at most 16 characters are mapped at once, so new letters took
    // over existing cells.
    EXPECT_EQ(Font().GetAtlas(size).TextureBytes(), bytes);
    EXPECT_LE(Font().GetAtlas(size).slotOf.size(), 16u);
    // ж drawn again, rendered anew into a reused cell, looks as it did.
    EXPECT_TRUE(Draw("\xD0\xB6", 20, 100, size) == first);
    // One text with more characters than cells: those past the cells draw
    // the replacement glyph, and the ones placed first keep theirs.
    std::string many;
    // Twenty characters compete for 16 slots within one text, so at least four of them find none.
    for (uint32_t cp = 0x3B1; cp < 0x3B1 + 20; ++cp) { // α onwards
        many.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        many.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    Clear();
    Font().DrawText(many.c_str(), X(0), Y(100), 0.0f, size, kWhite);
    const auto crowded = Read();
    Clear();
    Font().DrawText("\xCE\xB1", X(0), Y(100), 0.0f, size, kWhite);
    const auto alpha = Read();
    for (int y = 60; y < 140; ++y) {
        for (int x = 0; x < cw; ++x) {
            // Had a later character of the same text taken over the first one's cell, the first
            // position would show that character's glyph in place of alpha.
            ASSERT_EQ(At(crowded, x, y), At(alpha, x, y)) << x << "," << y;
        }
    }
    Font().glyphSlots = 128;
}

TEST_F(TTFTest, TextDrawsOnlyItsInkYetTheSamePixelsAsWholeCells) {
    // At a fractional pixel, over a coloured ground, so that the smoothing
    // reaches past the ink and every pixel left out must stay as it was.
    const char* text = "Mg |y_ ~";
    const int size = 24;
    const GlyphAtlas& atlas = Font().GetAtlas(size);
    // X(1) - X(0) is the width of one pixel, so the text starts 0.37 of a pixel past column 20
    // and, in the next line, 0.61 of a pixel below row 100.
    const float x = X(20) + 0.37f * (X(1) - X(0));
    const float y = Y(100) + 0.61f * (Y(1) - Y(0));
    const GLColor ground(0.2f, 0.4f, 0.6f, 1.0f);
    const GLColor ink(1.0f, 0.9f, 0.3f, 0.8f);
    Clear();
    ASSERT_TRUE(R().FillRect(-1.0f, 1.0f, 1.0f, -1.0f, ground));
    // The upload counter is a running total. It is read after the ground has been filled, so the
    // difference belongs to the text alone.
    const uint64_t before = R().modern->bytesUploaded;
    Font().DrawText(text, x, y, 0.0f, size, ink);
    const uint64_t trimmedBytes = R().modern->bytesUploaded - before;
    const auto trimmed = Read();

    // The screen is 2 units wide, so a cell takes 2 x cellWidth / kWidth. The next line leaves out
    // the factor 2 because it wants half the cell's height.
    const float cw = 2.0f * static_cast<float>(atlas.cellWidth) / kWidth;
    const float half = static_cast<float>(atlas.cellHeight) / kHeight;
    std::vector<TexturedQuad> cells;
    float pen = x;
    for (const char* c = text; *c != '\0'; ++c, pen += cw) {
        // The cast keeps the index from going negative where char is signed. Indexing by byte
        // works because this text is plain ASCII.
        const auto k = static_cast<unsigned char>(*c);
        // The lower edge of the quad gets v2 and the upper edge v1, since y grows upwards on the
        // screen while v grows downwards through the atlas.
        cells.push_back({pen, y - half, pen + cw, y + half, atlas.u1[k], atlas.v2[k], atlas.u2[k],
                         atlas.v1[k]});
    }
    Clear();
    // The same ground is laid again, so the two frames can differ only through the text.
    ASSERT_TRUE(R().FillRect(-1.0f, 1.0f, 1.0f, -1.0f, ground));
    const uint64_t wholeBefore = R().modern->bytesUploaded;
    ASSERT_TRUE(R().DrawTexturedQuads(atlas.texture, cells, ink));
    const uint64_t wholeBytes = R().modern->bytesUploaded - wholeBefore;
    EXPECT_TRUE(Read() == trimmed);
    // Two of the eight characters are spaces. They upload nothing when DrawText places the glyphs,
    // while the quads built here include them.
    EXPECT_LT(trimmedBytes, wholeBytes) << "the spaces are left out";

    // Only blanks: no draw at all.
    const uint64_t draws = R().modern->drawCalls;
    Font().DrawText("   ", x, y, 0.0f, size, ink);
    EXPECT_EQ(R().modern->drawCalls, draws);
}

TEST_F(TTFTest, AlignedTextStaysOnItsSideOfX) {
    const int cw = Font().GetCellWidth(24);
    Clear();
    Font().DrawTextRight("abcd", X(200), Y(100), 0.0f, 24, kWhite);
    auto px = Read();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_LT(r, 200);
    // Four cells end at column 200, so the ink cannot begin before 200 less four cell widths.
    EXPECT_GE(l, 200 - 4 * cw);

    Clear();
    Font().DrawTextCentered("abcd", X(128), Y(100), 0.0f, 24, kWhite);
    px = Read();
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_GE(l, 128 - 2 * cw);
    EXPECT_LT(r, 128 + 2 * cw);
    EXPECT_TRUE(px == Draw("abcd", 128 - 2 * cw, 100, 24)) << "centred starts two cells left";

    // Pixel placement from the bottom-left: y = H puts the line's top at the
    // upper edge.
    Clear();
    // Here y is measured from the bottom and names the top of the line, unlike DrawText, which
    // takes the middle. The ink therefore stays within the first cell height of rows.
    Font().DrawTextPixels("Hg", 10.0f, static_cast<float>(kHeight), 24, kWhite);
    px = Read();
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_GE(l, 10);
    EXPECT_LT(b, Font().GetCellHeight(24));
}

TEST_F(TTFTest, AtlasIsWhiteWithCoverageInAlpha) {
    const GlyphAtlas& atlas = Font().GetAtlas(32);
    EXPECT_EQ(atlas.columns, 16);
    EXPECT_EQ(atlas.rows, 8);
    // Cell 0 starts half a texel in, the inset used for smoothed fonts.
    EXPECT_FLOAT_EQ(atlas.u1[0], 0.5f / static_cast<float>(atlas.textureWidth));
    EXPECT_FLOAT_EQ(atlas.v1[0], 0.5f / static_cast<float>(atlas.textureHeight));
    // Four bytes per texel, for the whole texture: glGetTexImage takes no size and would write
    // past a smaller buffer.
    std::vector<uint8_t> texels(atlas.TextureBytes());
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    size_t covered = 0;
    for (size_t i = 0; i < texels.size(); i += 4) {
        // The colour has to be white even where alpha is 0. Filtering mixes neighbouring texels,
        // and dark ones would put a dark rim around the glyphs.
        ASSERT_EQ(texels[i], 255);
        ASSERT_EQ(texels[i + 1], 255);
        ASSERT_EQ(texels[i + 2], 255);
        covered += texels[i + 3] != 0 ? 1 : 0;
    }
    EXPECT_GT(covered, 1000u);
    // The texel count is a quarter of the byte count, and less than half of the texels may carry
    // ink. An atlas filled solid would fail here.
    EXPECT_LT(covered, texels.size() / 4 / 2);
    // The cell of code 0 (used for bytes without a glyph) is empty.
    for (int y = 0; y < atlas.cellHeight; ++y) {
        for (int x = 0; x < atlas.cellWidth; ++x) {
            // Cell 0 lies at the texture's origin, so its rows and columns are texture coordinates
            // as they stand. The offset 3 picks alpha.
            ASSERT_EQ(texels[(static_cast<size_t>(y) * atlas.textureWidth + x) * 4 + 3], 0);
        }
    }
    // Sizes that normalise alike share one atlas.
    EXPECT_EQ(Font().GetAtlasTexture(15), Font().GetAtlasTexture(16));
    EXPECT_NE(Font().GetAtlasTexture(16), Font().GetAtlasTexture(18));
}

TEST_F(TTFTest, AtlasesOverTheBudgetAreDroppedAndRebuiltAlike) {
    const auto before = Draw("Kelvara 42", 10, 100, 20);
    const size_t oneAtlas = Font().GetAtlas(20).TextureBytes();
    // Room for two atlases of size 20. The sizes that follow are larger, so older atlases soon
    // have to go.
    Font().atlasBudgetBytes = oneAtlas * 2;
    for (int size : {24, 28, 40, 48, 56}) {
        Draw("x", 10, 100, size);
        // An atlas bigger than the whole budget is still kept while its size is in use, so the
        // limit is the larger of the budget and the current atlas.
        EXPECT_LE(Font().cache->atlasBytes,
                  std::max(Font().atlasBudgetBytes, Font().GetAtlas(size).TextureBytes()));
    }
    EXPECT_EQ(Font().cache->atlases.count(20), 0u) << "the least recently used went first";
    EXPECT_GT(Font().cache->atlasEvictions, 0u);
    const uint64_t builds = Font().cache->atlasBuilds;
    EXPECT_TRUE(Draw("Kelvara 42", 10, 100, 20) == before);
    // Exactly one build: the dropped atlas was made again for this draw, and the pixels above show
    // that it came out the same.
    EXPECT_EQ(Font().cache->atlasBuilds, builds + 1);
}

TEST_F(TTFTest, SingleCharactersAndCodepointsDrawInTheirCell) {
    const int cw = Font().GetCellWidth(32);
    Clear();
    Font().DrawChar('H', X(20), Y(100), 0.0f, 32, kWhite);
    EXPECT_TRUE(Read() == Draw("H", 20, 100));
    Clear();
    Font().Codepoint3D(0x00E9, X(20), Y(100), 0.0f, 32, kWhite); // é
    auto px = Read();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    EXPECT_GE(l, 20);
    EXPECT_LT(r, 20 + cw);
    Clear();
    Font().DrawCharPixels('H', 20.0, 156.0, 32, kWhite);
    const auto single = Read();
    // Makes sure there is ink, as two empty frames would also compare equal below.
    EXPECT_GT(LitCount(single), 0);
    Clear();
    // Measured from the bottom, 156 is 256 - 156 = 100 rows from the top.
    Font().DrawTextPixels("H", 20.0f, 156.0f, 32, kWhite);
    EXPECT_TRUE(single == Read()) << "a character in pixels sits where a one-byte text does";
}

TEST_F(TTFTest, TextListDrawsEveryItemInOneCall) {
    const std::vector<TextListItem> items = {
        {"ab", X(10), Y(50)}, {"", X(0), Y(0)}, {"cd", X(100), Y(150)}};
    Clear();
    Font().DrawTextList(items, 20, kWhite);
    const auto together = Read();
    Clear();
    Font().DrawText("ab", X(10), Y(50), 0.0f, 20, kWhite);
    Font().DrawText("cd", X(100), Y(150), 0.0f, 20, kWhite);
    EXPECT_TRUE(together == Read());
}

// Runs of several colours, overlapping ones among them, and one outside
// ASCII: one draw gives the pixels of one DrawText each, in turn.
TEST_F(TTFTest, TextRunsGiveThePixelsOfOneDrawTextEachInTurn) {
    const GLColor green(0.2f, 0.9f, 0.3f, 1.0f);
    const GLColor faded(0.9f, 0.4f, 0.2f, 0.5f);
    // The third run lies partly over the first and is half transparent, so the result depends on
    // the order in which the two are blended.
    const std::vector<TextRun> runs = {{"Plant 0001", X(10), Y(50), green},
                                       {"", X(0), Y(0), kWhite},
                                       {"Bl\xC3\xBCte", X(12), Y(56), faded},
                                       {"Strain 7", X(100), Y(150), kWhite}};
    Clear();
    const uint64_t draws = R().modern->drawCalls;
    Font().DrawTextRuns(runs, 20);
    // Several colours in one draw call mean that the colour has to travel with the glyphs and
    // cannot be set once for the draw.
    EXPECT_EQ(R().modern->drawCalls - draws, 1u);
    const auto together = Read();
    EXPECT_GT(LitCount(together), 0);
    Clear();
    for (const TextRun& run : runs) {
        // The run's text is copied into a string to get a terminated one. The temporary lives
        // until the call has returned.
        Font().DrawText(std::string(run.text).c_str(), run.x, run.y, 0.0f, 20, run.color);
    }
    EXPECT_TRUE(together == Read());
    // An empty list has to be accepted without a crash.
    Font().DrawTextRuns({}, 20);
}

// The font failure paths need no drawing, but they run with the fixture's
// temporary folders.
class TTFFailureTest : public RenderFixture {};

TEST_F(TTFFailureTest, MissingFontLogsOnceAndAnswersEstimates) {
    TTF font;
    font.baseSize = 32;
    font.widthReference = 16;
    font.fontPath = (temp_.Path() / "missing.ttf").string();
    EXPECT_FALSE(font.Init());
    EXPECT_EQ(LogLinesWith("Font File '" + font.fontPath + "' not found.").size(), 1u);
    // Without a font the width is estimated as 20 x 16 / 32 = 10, and the height is the size
    // itself, so layout code still gets usable numbers.
    EXPECT_EQ(font.GetCellWidth(20), 10);
    EXPECT_EQ(font.GetCellHeight(20), 20);
    for (int frame = 0; frame < 50; ++frame) {
        font.DrawText("status", 0.0f, 0.0f, 0.0f, 20, kWhite);
        font.DrawText("status", 0.0f, 0.0f, 0.0f, 19, kWhite); // the same size after rounding
    }
    // Sizes 19 and 20 normalise to the same value, so a hundred failed draws leave one line. The
    // failure is remembered per size, which is why size 40 adds a second line.
    EXPECT_EQ(LogLinesWith("<Error> TTF::GetAtlasTexture() - ").size(), 1u);
    font.DrawText("other size", 0.0f, 0.0f, 0.0f, 40, kWhite);
    EXPECT_EQ(LogLinesWith("<Error> TTF::GetAtlasTexture() - ").size(), 2u);
    EXPECT_EQ(LitCount(Read()), 0);
}

TEST_F(TTFFailureTest, TheAssetsFontStandsInForAMissingOne) {
    std::filesystem::create_directories(temp_.Path() / "assets");
    const auto fallback = temp_.Path() / "assets" / "JetBrainsMono-Medium.ttf";
    std::filesystem::copy_file(KELVARA_TEST_FONT, fallback);
    TTF font;
    font.baseSize = 32;
    font.widthReference = 16;
    font.fontPath = (temp_.Path() / "missing.ttf").string();
    EXPECT_TRUE(font.Init());
    // Init replaces the configured path with the one it found, so later openings use the fallback.
    // A font found this way is not reported as missing.
    EXPECT_EQ(font.fontPath, fallback.string());
    EXPECT_TRUE(LogLinesWith("not found").empty());
}

TEST_F(TTFFailureTest, UninitialisedFontRaisesInsideAndLogsOutside) {
    TTF font;
    // GetAtlas and OpenFont throw to their caller. GetAtlasTexture and GetGlyphUV below catch the
    // error themselves, log it and answer zeros.
    EXPECT_THROW(font.GetAtlas(20), std::runtime_error);
    EXPECT_THROW(font.OpenFont(20), std::runtime_error);
    EXPECT_EQ(font.GetAtlasTexture(20), 0u);
    // Starting from 1 shows that the failing call really writes its outputs and does not leave
    // them as they were.
    float u1 = 1, v1 = 1, u2 = 1, v2 = 1;
    font.GetGlyphUV('A', 20, u1, v1, u2, v2);
    EXPECT_EQ(u1 + v1 + u2 + v2, 0.0f);
    // One line each from GetAtlasTexture and GetGlyphUV. The two calls that threw logged nothing.
    EXPECT_EQ(LogLinesWith("TTF::Init() was not called").size(), 2u);
}

} // namespace
