/*
 * Draws through R() into the fixture's frame, reads the pixels back and compares them with exact
 * boxes, single colours or the same scene drawn by other calls. The first group covers fills,
 * lines, textured draws, blur, additive blending and nested scopes. The second reuses its helpers
 * for clips, which are held by the GL scissor or by a stencil mark, depending on whether the
 * stencil test is on when BeginClip is called. Passes that share a test are separated by Clear(),
 * so that lit pixels belong to one pass. Renderer counters keep running, so tests save a value
 * first and compare against it.
 */
#include "render/ModernRenderer.h"
#include "render/Rend.h"
#include "tests/support/RenderFixture.h"

#include <SDL_opengl.h>

#include <cmath>
#include <limits>

namespace {

// Tests think in pixels counted from the top-left corner. X() and Y() turn these into the -1 to 1
// range that the renderer takes, with y pointing up: row 0 is at 1.0, and a larger row gives a
// smaller y.
class RendDrawTest : public RenderFixture {
protected:
    // Red, green / blue, white.
    GLuint CornerTexture() {
        // Four different texels, listed row by row, make a flipped or transposed mapping visible;
        // a symmetric texture would hide it.
        return MakeTexture(2, 2,
                           {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    }
    // Fills the pixel rectangle [left, right) x [top, bottom).
    bool Fill(int left, int top, int right, int bottom, const GLColor& c) {
        // The bool of FillRect is passed on, so callers must check it: a refused draw leaves the
        // frame as it was and could look like a correct cut.
        return R().FillRect(X(left), Y(top), X(right), Y(bottom), c);
    }
    // Checks that [left, right) x [top, bottom) is lit and nothing else is. The extent catches
    // pixels outside the box, the count catches holes within it. The colour is not looked at, so
    // callers that care test a pixel themselves.
    void ExpectOnlyBox(const std::vector<uint8_t>& px, int left, int top, int right, int bottom,
                       const char* what) {
        int l = 0, t = 0, r = 0, b = 0;
        // An ASSERT in a void helper returns from the helper alone; the calling test goes on after
        // the failure.
        ASSERT_TRUE(LitBox(px, l, t, r, b)) << what << ": nothing drawn";
        EXPECT_EQ(l, left) << what;
        EXPECT_EQ(t, top) << what;
        // LitBox reports the last lit column and row, while the arguments are exclusive: a box
        // with right = 90 ends at column 89.
        EXPECT_EQ(r, right - 1) << what;
        EXPECT_EQ(b, bottom - 1) << what;
        EXPECT_EQ(LitCount(px), (right - left) * (bottom - top)) << what;
    }
};

TEST_F(RendDrawTest, FillRectCoversExactlyItsPixelsWhicheverCornersComeFirst) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        int left, top, right, bottom;
    };
    // The corners are already in renderer coordinates, the last four numbers are the pixels
    // expected. Swapped corners must give the same box, not an empty or culled one.
    const Case cases[] = {
        {"top-left then bottom-right", X(10), Y(20), X(50), Y(60), 10, 20, 50, 60},
        {"bottom-right then top-left", X(50), Y(60), X(10), Y(20), 10, 20, 50, 60},
        {"x swapped only", X(50), Y(20), X(10), Y(60), 10, 20, 50, 60},
        {"one pixel", X(100), Y(100), X(101), Y(101), 100, 100, 101, 101},
        {"whole screen", -1.0f, 1.0f, 1.0f, -1.0f, 0, 0, kWidth, kHeight},
    };
    for (const Case& c : cases) {
        Clear();
        EXPECT_TRUE(R().FillRect(c.x1, c.y1, c.x2, c.y2, kRed)) << c.name;
        const auto px = Read();
        ExpectOnlyBox(px, c.left, c.top, c.right, c.bottom, c.name);
        EXPECT_EQ(At(px, c.left, c.top), (RGBA{255, 0, 0, 255})) << c.name;
    }
}

TEST_F(RendDrawTest, FillRectBlendsBySourceAlpha) {
    ASSERT_TRUE(Fill(0, 0, 64, 64, kWhite));
    // Columns 32 to 63 land on white and 64 to 95 on the cleared background, so one fill shows the
    // blend over both.
    ASSERT_TRUE(Fill(32, 0, 96, 64, GLColor(1.0f, 0.0f, 0.0f, 0.5f)));
    const auto px = Read();
    const RGBA over = At(px, 40, 10);
    EXPECT_EQ(over.r, 255);
    // Half of 255 is 127.5, which may come out as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(over.g, 128, 1);
    EXPECT_NEAR(over.b, 128, 1);
    const RGBA alone = At(px, 80, 10); // half red over black
    EXPECT_NEAR(alone.r, 128, 1);
    EXPECT_EQ(alone.g, 0);
    EXPECT_EQ(At(px, 10, 10), (RGBA{255, 255, 255, 255}));
}

TEST_F(RendDrawTest, LineWidthIsAtLeastOnePixel) {
    struct Case {
        float width;
        int minHeight, maxHeight;
    };
    // Zero, negative and NaN widths must all draw a one-pixel line. NaN needs its own case because
    // every ordered comparison with it is false, so a plain "if (width < 1)" would let it through.
    // Width 4 is given a pixel of play either way.
    const Case cases[] = {
        {1.0f, 1, 1}, {0.0f, 1, 1}, {-3.0f, 1, 1}, {std::numeric_limits<float>::quiet_NaN(), 1, 1},
        {4.0f, 3, 5},
    };
    for (const Case& c : cases) {
        Clear();
        // Row 100.5 is the centre of pixel row 100, so a thin line has one clear row to light. At
        // a whole number it would lie on the border between two rows.
        EXPECT_TRUE(R().DrawLine(X(20), Y(100.5), X(200), Y(100.5), kGreen, c.width));
        const auto px = Read();
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(LitBox(px, l, t, r, b)) << "width " << c.width;
        EXPECT_GE(b - t + 1, c.minHeight) << "width " << c.width;
        EXPECT_LE(b - t + 1, c.maxHeight) << "width " << c.width;
        EXPECT_NEAR(l, 20, 1);
        EXPECT_NEAR(r, 199, 1);
        EXPECT_EQ(At(px, 100, 100).g, 255);
    }
}

// The list calls treat leftover points differently: DrawLines refuses an odd count outright,
// FillTriangles ignores what does not complete a triangle. Both return false when there is not
// enough for one shape.
TEST_F(RendDrawTest, PointListRules) {
    const std::vector<Point2f> three = {{X(10), Y(10.5)}, {X(100), Y(10.5)}, {X(10), Y(50.5)}};
    EXPECT_FALSE(R().DrawLines(three, kWhite, 1.0f)) << "odd count";
    EXPECT_FALSE(R().DrawLines(std::span<const Point2f>(three.data(), 0), kWhite, 1.0f));
    // Not even the complete first pair of the odd list was drawn.
    EXPECT_EQ(LitCount(Read()), 0);

    const std::vector<Point2f> four = {
        {X(10), Y(10.5)}, {X(100), Y(10.5)}, {X(10), Y(50.5)}, {X(100), Y(50.5)}};
    EXPECT_TRUE(R().DrawLines(four, kWhite, 1.0f));
    auto px = Read();
    EXPECT_EQ(At(px, 50, 10).r, 255);
    EXPECT_EQ(At(px, 50, 50).r, 255);
    EXPECT_EQ(At(px, 50, 30).r, 0) << "segments are independent";

    // Four points make one triangle; the leftover point draws nothing.
    Clear();
    const std::vector<Point2f> tri = {{X(0), Y(0)}, {X(64), Y(0)}, {X(0), Y(64)}, {X(250), Y(250)}};
    EXPECT_TRUE(R().FillTriangles(tri, kBlue));
    px = Read();
    // The long side of the triangle runs along x + y = 64: (5, 5) is inside it, (60, 60) well
    // beyond.
    EXPECT_EQ(At(px, 5, 5).b, 255);
    EXPECT_EQ(At(px, 60, 60).b, 0);
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(LitBox(px, l, t, r, b));
    // Had the leftover point at (250, 250) been used, the lit box would reach past 64.
    EXPECT_LT(r, 64);
    EXPECT_LT(b, 64);
    EXPECT_FALSE(R().FillTriangles(std::span<const Point2f>(tri.data(), 2), kBlue));

    // A closed polyline draws every side, an open one leaves the last out.
    const std::vector<Point2f> square = {
        {X(100.5), Y(100.5)}, {X(150.5), Y(100.5)}, {X(150.5), Y(150.5)}, {X(100.5), Y(150.5)}};
    Clear();
    EXPECT_TRUE(R().DrawPolyline(square, kWhite, 1.0f, false));
    px = Read();
    EXPECT_EQ(At(px, 125, 100).r, 255);
    EXPECT_EQ(At(px, 150, 125).r, 255);
    // The left side runs from the last point back to the first, so it exists only when the
    // polyline is closed.
    EXPECT_EQ(At(px, 100, 125).r, 0) << "open polyline";
    Clear();
    EXPECT_TRUE(R().DrawPolyline(square, kWhite, 1.0f, true));
    EXPECT_EQ(At(Read(), 100, 125).r, 255) << "closed polyline";
    // One point has no side to draw, so closing it does not help.
    EXPECT_FALSE(R().DrawPolyline(std::span<const Point2f>(square.data(), 1), kWhite, 1.0f, true));
}

TEST_F(RendDrawTest, TexturedRectMapsTexelsCornerToCorner) {
    const GLuint texture = CornerTexture();
    // (u1, v1) = (0, 0), the first uploaded row, goes to the top-left corner.
    ASSERT_TRUE(R().DrawTexturedRect(texture, X(0), Y(0), X(128), Y(128), 0.0f, 0.0f, 1.0f, 1.0f,
                                     kWhite, 0.0f, false));
    const auto px = Read();
    // Each texel is stretched over 64 pixels. Probes at 10 and 117 sit near the outer corners, far
    // from the seams at 64.
    EXPECT_EQ(At(px, 10, 10), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 117, 10), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(At(px, 10, 117), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(At(px, 117, 117), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(At(px, 130, 10), (RGBA{0, 0, 0, 255}));

    // The tint multiplies.
    Clear();
    ASSERT_TRUE(R().DrawTexturedRect(texture, X(0), Y(0), X(128), Y(128), 0.0f, 0.0f, 1.0f, 1.0f,
                                     GLColor(0.0f, 1.0f, 1.0f, 1.0f), 0.0f, false));
    // The white texel times (0, 1, 1) loses its red and keeps the rest.
    EXPECT_EQ(At(Read(), 117, 117), (RGBA{0, 255, 255, 255}));
}

TEST_F(RendDrawTest, TexturedQuadsInOneCallEqualTheQuadsOneByOne) {
    const GLuint texture = CornerTexture();
    std::vector<TexturedQuad> quads;
    // The quads are an eighth of the frame wide and step by 20 pixels, so neighbours overlap.
    // Since the tint is translucent, their order shows in the result. Odd quads swap v1 and v2 and
    // are upside down, which checks that each quad keeps its own texture coordinates in the batch.
    for (int i = 0; i < 12; ++i) {
        const float left = X(i * 20);
        const float top = Y(i * 15);
        quads.push_back({left, top, left + 0.25f, top - 0.3f, 0.0f, static_cast<float>(i % 2), 1.0f,
                         static_cast<float>((i + 1) % 2)});
    }
    const GLColor tint(1.0f, 0.8f, 0.6f, 0.9f);
    ASSERT_TRUE(R().DrawTexturedQuads(texture, quads, tint));
    const auto batched = Read();

    Clear();
    for (const TexturedQuad& q : quads) {
        ASSERT_TRUE(R().DrawTexturedRect(texture, q.x1, q.y1, q.x2, q.y2, q.u1, q.v1, q.u2, q.v2,
                                         tint, 0.0f, false));
    }
    const auto single = Read();
    // Two blank frames would also be equal, so first make sure that something was drawn.
    EXPECT_GT(LitCount(single), 1000);
    EXPECT_TRUE(batched == single);

    // Without a texture, or without quads, the call reports false.
    EXPECT_FALSE(R().DrawTexturedQuads(0, quads, tint));
    EXPECT_FALSE(R().DrawTexturedQuads(texture, {}, tint));
}

TEST_F(RendDrawTest, LineSegmentsInOneCallEqualTheLinesOneByOne) {
    // Borders, guides and grids share a draw: crossing, touching and
    // translucent segments must come out as they do drawn one by one.
    const std::vector<Point2f> segments = {
        {X(10), Y(10)},   {X(200), Y(10)},       {X(200), Y(10)}, {X(200), Y(150)},
        {X(200), Y(150)}, {X(10), Y(150)},       {X(10), Y(150)}, {X(10), Y(10)},
        {X(50), Y(0)},    {X(50), Y(255)},       {X(0), Y(80)},   {X(255), Y(80)},
        {X(30), Y(30)},   {X(120.5f), Y(97.3f)}, {X(60), Y(80)},  {X(160), Y(80)},
    };
    for (const float width : {1.0f, 2.0f}) {
        // Alpha below one makes double coverage visible. Over black, a pixel hit once gets 0.7 of
        // the colour, one hit twice 1 - 0.3 * 0.3 = 0.91. A shared draw that merged crossings or
        // corners would therefore differ from the separate lines.
        const GLColor color(0.9f, 0.6f, 0.2f, 0.7f);
        Clear();
        ASSERT_TRUE(R().DrawLines(segments, color, width));
        const auto together = Read();
        Clear();
        // Points come in pairs, so the step is two: segment i / 2 runs from point i to point i +
        // 1.
        for (size_t i = 0; i < segments.size(); i += 2) {
            ASSERT_TRUE(R().DrawLine(segments[i].x, segments[i].y, segments[i + 1].x,
                                     segments[i + 1].y, color, width));
        }
        const auto apart = Read();
        EXPECT_GT(LitCount(apart), 700) << width;
        EXPECT_TRUE(together == apart) << width;
    }
}

// Groups of segments in one call (a tree's guides, row by row) give the
// pixels of one call per group, and leave the pixels between the groups as
// known as those calls do: a translucent fill there is still composed.
TEST_F(RendDrawTest, LineGroupsInOneCallEqualOneCallPerGroup) {
    const std::vector<Point2f> guides = {
        {X(20), Y(10)},  {X(20), Y(60)},   {X(20), Y(35)},  {X(40), Y(35)},  // a row
        {X(20), Y(60)},  {X(20), Y(110)},                                    // the next
        {X(140), Y(10)}, {X(140), Y(110)}, {X(140), Y(60)}, {X(160), Y(60)}, // far right
    };
    // Each entry is the index one past a group's last point, counted over the whole list and not
    // per group: points [0, 4), [4, 6) and [6, 10).
    const std::vector<size_t> ends = {4, 6, 10};
    const GLColor ground(0.1f, 0.12f, 0.15f, 1.0f);
    const GLColor guide(0.6f, 0.6f, 0.65f, 0.9f);
    const GLColor veil(0.3f, 0.5f, 0.9f, 0.5f);
    const auto scene = [&](bool grouped) {
        Clear();
        const uint64_t draws = R().modern->drawCalls;
        const uint64_t composed = R().fillsComposed;
        EXPECT_TRUE(R().BeginDraw());
        // An opaque fill over the whole frame, inside the scope, is what makes the colours beneath
        // known; without it the later veils would have nothing to be composed with.
        EXPECT_TRUE(Fill(0, 0, kWidth, kHeight, ground));
        if (grouped) {
            EXPECT_TRUE(R().DrawLines(guides, guide, 2.0f, ends));
        } else {
            size_t from = 0;
            // Turns the running ends back into separate spans, each starting where the previous
            // one stopped.
            for (const size_t end : ends) {
                EXPECT_TRUE(
                    R().DrawLines(std::span(guides).subspan(from, end - from), guide, 2.0f));
                from = end;
            }
        }
        // Columns 70 to 109 are free of guides, which stay near 20 to 40 and 140 to 160. If the
        // grouped call marked one box around all guides as unknown, this fill would blend instead
        // and the composed counts would differ.
        EXPECT_TRUE(Fill(70, 20, 110, 100, veil)); // between the groups
        EXPECT_TRUE(Fill(15, 50, 60, 70, veil));   // over a group
        R().EndDraw();
        return std::pair(R().modern->drawCalls - draws, R().fillsComposed - composed);
    };
    const auto [apartDraws, apartComposed] = scene(false);
    const auto apart = Read();
    const auto [togetherDraws, togetherComposed] = scene(true);
    EXPECT_TRUE(Read() == apart);
    EXPECT_GT(At(apart, 20, 30).r, 100) << "a guide is drawn";
    // Three groups cost three draws when sent apart and one when sent together; the fills around
    // them cost the same in both scenes.
    EXPECT_EQ(togetherDraws + 2, apartDraws);
    EXPECT_EQ(togetherComposed, apartComposed);
    EXPECT_GE(apartComposed, 1u) << "the fill between the groups";

    // Ends that are odd, do not rise (from 0) or do not end at the last point
    // draw nothing.
    Clear();
    // In turn: no ends at all, an empty first group, a segment split in half, a repeated end, a
    // falling end, a list that stops short of the ten points and one that runs past them.
    for (const std::vector<size_t>& bad : std::vector<std::vector<size_t>>{
             {}, {0, 10}, {3, 10}, {4, 4, 10}, {6, 4, 10}, {4, 8}, {4, 12}}) {
        EXPECT_FALSE(R().DrawLines(guides, guide, 2.0f, bad)) << bad.size();
    }
    EXPECT_EQ(LitCount(Read()), 0);
}

// BeginDraw and EndDraw count depth. The GL program stays bound until the outermost EndDraw, so an
// inner scope must not tear down what the outer one still draws with.
TEST_F(RendDrawTest, ScopesNestAndTextureZeroDrawsNothing) {
    ModernRenderer& m = *R().modern;
    ASSERT_TRUE(R().BeginDraw());
    ASSERT_TRUE(R().BeginDraw());
    EXPECT_EQ(m.scopeDepth, 2);
    // A refused draw must leave the depth alone, or the EndDraw calls below would no longer match
    // their BeginDraw.
    EXPECT_FALSE(R().DrawTexturedRect(0, -1, 1, 1, -1, 0, 0, 1, 1, kWhite, 0.0f, false));
    EXPECT_EQ(m.scopeDepth, 2);
    EXPECT_TRUE(Fill(0, 0, 8, 8, kRed));
    R().EndDraw();
    EXPECT_TRUE(m.inScope);
    EXPECT_EQ(m.scopeDepth, 1);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_NE(program, 0);
    R().EndDraw();
    EXPECT_FALSE(m.inScope);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    R().EndDraw(); // unbalanced: nothing happens
    EXPECT_EQ(m.scopeDepth, 0);
    EXPECT_FALSE(R().DrawTexturedRect(0, -1, 1, 1, -1, 0, 0, 1, 1, kWhite, 0.0f, false));
    EXPECT_FALSE(R().DrawFullscreenTexture(0));
    // The fill made in the inner scope is still there after the refused draws.
    EXPECT_EQ(At(Read(), 4, 4), (RGBA{255, 0, 0, 255}));
}

TEST_F(RendDrawTest, BlurSigmaAboveTheThresholdBlendsNeighbours) {
    // Left half white, right half black, all opaque.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = x < 2 ? 255 : 0;
            rgba.insert(rgba.end(), {v, v, v, 255});
        }
    }
    const GLuint texture = MakeTexture(4, 4, rgba);
    auto draw = [&](float sigma) {
        Clear();
        EXPECT_TRUE(R().DrawTexturedRect(texture, X(0), Y(0), X(64), Y(64), 0, 0, 1, 1, kWhite,
                                         sigma, false));
        // Each texel covers 16 pixels and the white half ends at 32. Column 40 is in the middle of
        // the third texel, whose neighbour to the right is black too, so plain sampling gives 0
        // there and only a blur can bring white in.
        return At(Read(), 40, 30).r; // first texel right of the edge
    };
    EXPECT_EQ(draw(0.0f), 0);
    // A tiny sigma counts as no blur; the threshold lies somewhere between this value and 0.5.
    EXPECT_EQ(draw(0.0001f), 0);
    EXPECT_GT(draw(0.5f), 0);
}

TEST_F(RendDrawTest, AdditiveTexturedDrawAddsAndRestoresBlending) {
    const GLuint texture = MakeTexture(1, 1, {0, 128, 0, 255});
    ASSERT_TRUE(Fill(0, 0, 32, 32, GLColor(0.5f, 0.0f, 0.0f, 1.0f)));
    // The texel is opaque, so normal blending would wipe out the red beneath. Red and green both
    // near 128 shows that the two were added.
    ASSERT_TRUE(
        R().DrawTexturedRect(texture, X(0), Y(0), X(32), Y(32), 0, 0, 1, 1, kWhite, 0.0f, true));
    RGBA p = At(Read(), 10, 10);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.g, 128, 1);
    // The next draw blends normally again: opaque replaces.
    ASSERT_TRUE(Fill(0, 0, 32, 32, kBlue));
    EXPECT_EQ(At(Read(), 10, 10), (RGBA{0, 0, 255, 255}));
}

// A clip begun with the stencil test on is held by the scissor, one begun with it off becomes a
// stencil mark. Tests that want a mark therefore call BeginClip first and enable the test after
// it. The test must be on while drawing, because drawing with it off drops the clips.
class RendClipTest : public RendDrawTest {};

TEST_F(RendClipTest, ClipCutsAFullScreenFillExactly) {
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(30), Y(40), X(90), Y(70));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    // Ending the outermost clip switches the stencil test off, which is why it is enabled again
    // before the next clip.
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    ExpectOnlyBox(Read(), 30, 40, 90, 70, "clipped fill");
    // Corners in any order clip the same.
    Clear();
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(90), Y(70), X(30), Y(40));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    ExpectOnlyBox(Read(), 30, 40, 90, 70, "swapped clip corners");
    // With the clip ended, drawing is unclipped again.
    Clear();
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    EXPECT_EQ(LitCount(Read()), kWidth * kHeight);
}

TEST_F(RendClipTest, ClipAtFractionalPixelsCoversWhatAFillOfTheSameRectangleCovers) {
    // X(1) - X(0) is one pixel, so the first box spans columns 10.3 to 41.5 and rows 12.6 to
    // 47.49. By the rule that a pixel is covered when its centre is, row 12 (centre 12.5) is out
    // and row 13 is in. The second box spans rows 100.51 to 100.9 and holds no row centre, so the
    // clip must let nothing through.
    const float rects[][4] = {
        {X(10) + 0.3f * (X(1) - X(0)), Y(12) - 0.6f * (Y(0) - Y(1)), X(41) + 0.5f * (X(1) - X(0)),
         Y(47) - 0.49f * (Y(0) - Y(1))},
        {X(3) - 0.2f * (X(1) - X(0)), Y(100) - 0.51f * (Y(0) - Y(1)), X(4) + 0.7f * (X(1) - X(0)),
         Y(101) + 0.1f * (Y(0) - Y(1))},
    };
    for (const auto& r : rects) {
        Clear();
        // The fill itself is the reference, so the test needs no rounding rule of its own: the
        // clip has to agree with whatever the rasteriser covers.
        ASSERT_TRUE(R().FillRect(r[0], r[1], r[2], r[3], kGreen));
        const auto filled = Read();
        Clear();
        glEnable(GL_STENCIL_TEST);
        R().BeginClip(r[0], r[1], r[2], r[3]);
        ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
        R().EndClip();
        EXPECT_EQ(Read(), filled);
    }
}

TEST_F(RendClipTest, NestedClipsIntersectAndTheOuterHoldsAfterTheInnerEnds) {
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(20), Y(20), X(120), Y(120));
    R().BeginClip(X(80), Y(60), X(200), Y(200));
    EXPECT_EQ(R().ClipDepth(), 2u);
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    auto px = Read();
    // [20, 120) and [80, 200) meet in columns 80 to 119; [20, 120) and [60, 200) in rows 60 to
    // 119.
    ExpectOnlyBox(px, 80, 60, 120, 120, "inner clip");
    R().EndClip();
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST)) << "the outer clip is still open";
    // A sibling drawn after the inner clip is cut by the outer one.
    ASSERT_TRUE(Fill(0, 0, 60, 60, kRed));
    px = Read();
    // The red fill starts at 0 but the outer clip cuts it at 20, so (10, 10) stays black. The
    // green at (100, 100) is left from the inner clip.
    EXPECT_EQ(At(px, 10, 10), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(At(px, 30, 30), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 100, 100), (RGBA{0, 255, 0, 255}));
    R().EndClip();
    EXPECT_EQ(R().ClipDepth(), 0u);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));

    // Disjoint nested clips leave nothing to draw in.
    Clear();
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(0), Y(0), X(50), Y(50));
    // The two boxes share no pixel. The empty intersection must be kept as an empty clip and not
    // be taken for no clip at all.
    R().BeginClip(X(100), Y(100), X(150), Y(150));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    EXPECT_EQ(LitCount(Read()), 0);
    R().EndClip();
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    ExpectOnlyBox(Read(), 0, 0, 50, 50, "outer after disjoint inner");
    R().EndClip();
}

TEST_F(RendClipTest, SwitchingTheStencilTestOffEndsTheClips) {
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(0), Y(0), X(50), Y(50));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    // This goes straight to OpenGL, so Rend can learn of it only when it is called again. The open
    // clip gets no EndClip.
    glDisable(GL_STENCIL_TEST);
    ASSERT_TRUE(Fill(100, 100, 110, 110, kRed)) << "drawn unclipped";
    EXPECT_EQ(R().ClipDepth(), 0u);
    // A clip begun afterwards is not cut by the forgotten one.
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(200), Y(200), X(220), Y(220));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kBlue));
    R().EndClip();
    const auto px = Read();
    EXPECT_EQ(At(px, 10, 10), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(At(px, 60, 60), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(At(px, 105, 105), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 210, 210), (RGBA{0, 0, 255, 255}));
    // The three boxes do not overlap, so their areas add up: 2500 + 100 + 400 = 3000.
    EXPECT_EQ(LitCount(px), 50 * 50 + 10 * 10 + 20 * 20);
}

// Both ways of holding a clip are tried: the first block makes a stencil mark, the second uses the
// scissor. Neither may touch the colour buffer.
TEST_F(RendClipTest, BeginClipWritesNoColour) {
    // Stencil test off, as a careless caller might leave it.
    R().BeginClip(X(10), Y(10), X(200), Y(200));
    EXPECT_EQ(LitCount(Read()), 0);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST)) << "the caller's setting stays";
    // Enabling the test afterwards still clips to the rectangle.
    glEnable(GL_STENCIL_TEST);
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    ExpectOnlyBox(Read(), 10, 10, 200, 200, "clip set while the test was off");

    Clear();
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(10), Y(10), X(200), Y(200));
    EXPECT_EQ(LitCount(Read()), 0);
    R().EndClip();
}

TEST_F(RendClipTest, AClipAsLargeAsTheFrameCutsNothingAndInnerClipsStillCut) {
    glEnable(GL_STENCIL_TEST);
    const uint64_t clips = R().clipsCut;
    const uint64_t marks = R().stencilMarks;
    // The box reaches past the left and top edges and exactly to the other two. It covers the
    // whole frame, so it is not counted as a cut, yet it still needs its own EndClip.
    R().BeginClip(-1.2f, 1.1f, 1.0f, -1.0f);
    EXPECT_EQ(R().clipsCut, clips);
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kRed));
    EXPECT_EQ(LitCount(Read()), kWidth * kHeight);
    R().BeginClip(X(40), Y(50), X(90), Y(70));
    EXPECT_EQ(R().clipsCut, clips + 1);
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    // Back in the frame-sized clip, everything passes again.
    ASSERT_TRUE(Fill(0, 0, kWidth, 20, kBlue));
    R().EndClip();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    const auto px = Read();
    EXPECT_EQ(At(px, 60, 60), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(At(px, 39, 60), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 90, 60), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(At(px, 200, 10), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(At(px, 200, 200), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(R().stencilMarks, marks) << "clips begun with the test on are scissors";

    // A clip one pixel short of the frame cuts that pixel, begun with the
    // test on (the scissor) or off (a stencil mark).
    for (const bool testOn : {true, false}) {
        Clear();
        // The second pass relies on the EndClip of the first having left the test off.
        if (testOn) {
            glEnable(GL_STENCIL_TEST);
        }
        R().BeginClip(X(1), 1.0f, 1.0f, -1.0f);
        glEnable(GL_STENCIL_TEST);
        ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
        R().EndClip();
        ExpectOnlyBox(Read(), 1, 0, kWidth, kHeight, "clip short of the left edge");
    }
    // Of the two passes only the one begun with the test off makes a mark.
    EXPECT_EQ(R().stencilMarks, marks + 1);
}

TEST_F(RendClipTest, AScissorWithinAClipCutsBothAndComesBackAfterIt) {
    // A table's cell scissor inside its clip: only where both hold is drawn,
    // whichever is smaller; the caller reads back its own box.
    for (const bool nested : {false, true}) {
        Clear();
        glEnable(GL_STENCIL_TEST);
        if (nested) {
            R().BeginClip(X(0), Y(0), X(200), Y(200));
        }
        R().BeginClip(X(20), Y(20), X(100), Y(100));
        // The clip is held by the GL scissor at this point, yet GetScissor reports the caller's
        // own setting, which is off. Otherwise saving and restoring it would turn the clip's box
        // into the caller's.
        const Rend::ScissorState outside = Rend::GetScissor();
        EXPECT_FALSE(outside.enabled);
        // GL counts scissor rows from the bottom: rows 60 to 139 from the top start at kHeight -
        // 140 and are 80 high.
        Rend::SetScissor(60, kHeight - 140, 80, 80); // pixels [60, 140) x [60, 140)
        const Rend::ScissorState cell = Rend::GetScissor();
        EXPECT_TRUE(cell.enabled);
        EXPECT_EQ(cell.x, 60);
        EXPECT_EQ(cell.width, 80);
        ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
        Rend::SetScissor(0, 0, 0, 0);
        ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kRed)) << "an empty box draws nothing";
        // Going back to "no scissor" lifts the caller's box and not the clip, so the blue fill of
        // [0, 40) shows only from 20 on.
        Rend::RestoreScissor(outside);
        ASSERT_TRUE(Fill(0, 0, 40, 40, kBlue));
        R().EndClip();
        if (nested) {
            // The outer clip holds again, without the caller's scissor.
            ASSERT_TRUE(Fill(150, 150, kWidth, kHeight, kRed));
            R().EndClip();
        }
        auto px = Read();
        EXPECT_EQ(At(px, 30, 30), (RGBA{0, 0, 255, 255})) << nested;
        EXPECT_EQ(At(px, 80, 80), (RGBA{0, 255, 0, 255})) << nested;
        EXPECT_EQ(At(px, 50, 80), (RGBA{0, 0, 0, 255})) << nested;
        EXPECT_EQ(At(px, 120, 120), (RGBA{0, 0, 0, 255})) << nested;
        // Green is [60, 100) both ways, 1600 pixels, and blue [20, 40), 400. The nested pass adds
        // red at [150, 200), 2500 more, cut by the outer clip.
        EXPECT_EQ(LitCount(px), 40 * 40 + 20 * 20 + (nested ? 50 * 50 : 0)) << nested;
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << nested;
    }

    // A scissor on before the clip holds within it and is back after it.
    Clear();
    Rend::SetScissor(0, kHeight - 50, 256, 50); // rows [0, 50)
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(20), Y(20), X(100), Y(100));
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    ExpectOnlyBox(Read(), 20, 20, 100, 50, "the caller's scissor and the clip");
    // The scissor was narrowed to the clip in between, so the caller's own box has to be put back
    // and not just switched off.
    const Rend::ScissorState after = Rend::GetScissor();
    EXPECT_TRUE(after.enabled);
    EXPECT_EQ(after.y, kHeight - 50);
    EXPECT_EQ(after.height, 50);
    Rend::RestoreScissor({});
}

TEST_F(RendClipTest, AClipBegunWithTheTestOffKeepsCuttingAroundOnesHeldByTheScissor) {
    R().BeginClip(X(20), Y(20), X(120), Y(120)); // marked: the test is off
    glEnable(GL_STENCIL_TEST);
    R().BeginClip(X(80), Y(80), X(200), Y(200)); // held by the scissor
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    // Dropping the inner box must leave the stencil comparison with the outer mark in force; the
    // red fill below would otherwise start at 0.
    R().EndClip();
    ASSERT_TRUE(Fill(0, 0, 50, 50, kRed));
    R().EndClip();
    const auto px = Read();
    EXPECT_EQ(At(px, 100, 100), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(At(px, 60, 60), (RGBA{0, 0, 0, 255}));
    EXPECT_EQ(At(px, 30, 30), (RGBA{255, 0, 0, 255}));
    // Green fills the overlap [80, 120), 1600 pixels, and red the part of its box inside the outer
    // clip, [20, 50), 900.
    EXPECT_EQ(LitCount(px), 40 * 40 + 30 * 30);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RendClipTest, ManyClipsStayExact) {
    // More marked clips than a stencil buffer has values: they wrap twice.
    const int clips = 600;
    const uint64_t clearsBefore = R().stencilClears;
    for (int i = 0; i < clips; ++i) {
        // The clips go round an 8 x 8 grid of 32-pixel cells, so later ones redraw cells used
        // before under other stencil values.
        const int cell = i % 64;
        const int left = (cell % 8) * 32;
        const int top = (cell / 8) * 32;
        // Begun with the test off, so that each is a stencil mark.
        R().BeginClip(X(left + 4), Y(top + 4), X(left + 28), Y(top + 28));
        glEnable(GL_STENCIL_TEST);
        const GLColor c(static_cast<float>(i % 3 == 0), static_cast<float>(i % 3 == 1),
                        static_cast<float>(i % 3 == 2), 1.0f);
        // The fill covers the whole cell while the clip is inset by 4 pixels, so a black border
        // remains only if the clip cuts.
        ASSERT_TRUE(Fill(left, top, left + 32, top + 32, c));
        // EndClip leaves the stencil test off, and the next round depends on that to get a mark.
        R().EndClip();
    }
    EXPECT_EQ(R().stencilClears - clearsBefore, 3u) << "one clear per 254 marks";
    const auto px = Read();
    EXPECT_EQ(LitCount(px), 64 * 24 * 24);
    for (int cell = 0; cell < 64; ++cell) {
        const int left = (cell % 8) * 32;
        const int top = (cell / 8) * 32;
        EXPECT_EQ(At(px, left + 2, top + 16), (RGBA{0, 0, 0, 255})) << cell;
        const RGBA inside = At(px, left + 16, top + 16);
        // Whole rounds of 64 are added while staying below 600. Cell 0 gives 0 + (599 / 64) * 64 =
        // 576, cell 23 gives 599, cell 24 only 24 + 8 * 64 = 536, whose remainder by 3 is 2: blue.
        const int last = cell + ((clips - 1 - cell) / 64) * 64; // the last clip of this cell
        EXPECT_EQ(inside, (RGBA{static_cast<uint8_t>(last % 3 == 0 ? 255 : 0),
                                static_cast<uint8_t>(last % 3 == 1 ? 255 : 0),
                                static_cast<uint8_t>(last % 3 == 2 ? 255 : 0), 255}))
            << cell;
    }
}

TEST_F(RendClipTest, AWrappedStencilForgetsEveryEarlierMark) {
    // The first clip, at fractional pixels, takes the first stencil value;
    // the clips after it use up the rest elsewhere, so the next clip gets
    // the first value again after the clear that the wrap does. Each is begun
    // with the test off, so that it is a mark.
    const float px = X(1) - X(0);
    const float first[4] = {X(10) + 0.6f * px, Y(20) - 0.4f * px, X(40) + 0.4f * px,
                            Y(50) - 0.6f * px};
    R().BeginClip(first[0], first[1], first[2], first[3]);
    R().EndClip();
    // With the clip above, this makes 255 clips begun before the count is taken. The bound
    // matters: the clear has to fall in the next BeginClip, not in this loop.
    for (int i = 1; i < 255; ++i) {
        R().BeginClip(X(150), Y(150), X(200), Y(200));
        R().EndClip();
    }
    const uint64_t clearsBefore = R().stencilClears;
    R().BeginClip(X(100), Y(100), X(120), Y(120));
    EXPECT_EQ(R().stencilClears - clearsBefore, 1u) << "the wrap clears";
    glEnable(GL_STENCIL_TEST);
    // The fill covers the whole frame on purpose: a mark of the first clip that outlived the clear
    // would match the reused value and light its old box as well.
    ASSERT_TRUE(Fill(0, 0, kWidth, kHeight, kGreen));
    R().EndClip();
    ExpectOnlyBox(Read(), 100, 100, 120, 120, "the clip after the wrap");
}

} // namespace
