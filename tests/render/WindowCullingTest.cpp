/*
 * Checks which windows can be skipped because others hide them, and how the render time report is
 * built. Culling walks windows from front to back and subtracts the opaque ones in front from each
 * rectangle; a window with no area left is culled. The profile gathers times per window id, and
 * TakeReport turns them into one line of text and empties them.
 */
#include "render/WindowCulling.h"
#include "render/RenderProfile.h"

#include <gtest/gtest.h>

namespace {

// The order is left, top, right, bottom, with y pointing up. The screen spans 2 units each way, so
// its area is 4.
constexpr OcclusionRect kFull{-1.0, 1.0, 1.0, -1.0};

CullCandidate Window(uint32_t id, OcclusionRect rect, bool occludes) {
    CullCandidate c;
    c.id = id;
    c.rect = rect;
    c.occludes = occludes;
    return c;
}

TEST(WindowCullingTest, VisibleAreaSubtractsEachOccluder) {
    EXPECT_DOUBLE_EQ(OcclusionArea(kFull), 4.0);
    // Left and right are swapped here; the width of -2 must count as no area, not as a negative
    // one.
    EXPECT_DOUBLE_EQ(OcclusionArea({1.0, 1.0, -1.0, -1.0}), 0.0);
    EXPECT_DOUBLE_EQ(VisibleArea(kFull, {}), 4.0);
    EXPECT_DOUBLE_EQ(VisibleArea(kFull, {kFull}), 0.0);
    // The left half covered, then the top half of the rest.
    EXPECT_DOUBLE_EQ(VisibleArea(kFull, {{-1.0, 1.0, 0.0, -1.0}}), 2.0);
    EXPECT_DOUBLE_EQ(VisibleArea(kFull, {{-1.0, 1.0, 0.0, -1.0}, {-1.0, 1.0, 1.0, 0.0}}), 1.0);
    // A hole in the middle leaves a frame of four pieces.
    EXPECT_NEAR(VisibleArea(kFull, {{-0.5, 0.5, 0.5, -0.5}}), 3.0, 1e-12);
    // Overlapping occluders are not counted twice.
    EXPECT_NEAR(VisibleArea(kFull, {{-1.0, 1.0, 0.5, -1.0}, {-0.5, 1.0, 1.0, -1.0}}), 0.0, 1e-12);
}

// The candidates must be listed front to back, since a window can be hidden only by those before
// it. The culled ids come in the same order, and the comparison depends on it.
struct CullCase {
    const char* name;
    std::vector<CullCandidate> frontToBack;
    std::vector<uint32_t> culled;
};

TEST(WindowCullingTest, OnlyCompletelyCoveredWindowsAreSkipped) {
    const OcclusionRect leftPart{-1.0, 1.0, -0.82, -1.0}; // 9 % of the screen width
    // Any area left keeps a window: the sliver is 0.001 wide and 2 high, just 0.002 of 4, and is
    // still drawn. A rectangle with equal left and right has no area, so it is culled with nothing
    // in front of it.
    const std::vector<CullCase> cases = {
        {"two full-screen opaque windows", {Window(2, kFull, true), Window(1, kFull, true)}, {1}},
        {"a window 9 % visible is drawn",
         {Window(2, {-0.82, 1.0, 1.0, -1.0}, true), Window(1, kFull, true)},
         {}},
        {"a sliver visible is still drawn",
         {Window(2, {-0.999, 1.0, 1.0, -1.0}, true), Window(1, kFull, true)},
         {}},
        {"a nearly opaque background does not hide",
         {Window(2, kFull, false), Window(1, kFull, true)},
         {}},
        {"a culled opaque window still hides the ones behind it",
         {Window(3, kFull, true), Window(2, kFull, true), Window(1, leftPart, false)},
         {2, 1}},
        {"no area is culled", {Window(1, {0.5, 0.0, 0.5, -0.5}, true)}, {1}},
        {"two occluders together cover the back window",
         {Window(3, {-1.0, 1.0, 0.0, -1.0}, true), Window(2, {0.0, 1.0, 1.0, -1.0}, true),
          Window(1, kFull, true)},
         {1}},
    };
    for (const CullCase& c : cases) {
        EXPECT_EQ(CullWindows(c.frontToBack), c.culled) << c.name;
    }
}

WindowProfileRecord Record(double total, double max, uint32_t frames, const char* title) {
    WindowProfileRecord r;
    r.totalMs = total;
    r.maxMs = max;
    r.frames = frames;
    r.title = title;
    return r;
}

TEST(RenderProfileTest, ReportListsTheSlowestSixAboveTheThreshold) {
    std::map<uint32_t, WindowProfileRecord> records;
    EXPECT_EQ(RenderProfile::FormatReport(records, 0), "");
    records[1] = Record(3.9, 2.0, 1, "main");
    EXPECT_EQ(RenderProfile::FormatReport(records, 0), ""); // 3.9 ms is under 4

    records.clear();
    for (uint32_t id = 1; id <= 8; ++id) {
        // The totals 2, 4 up to 16 ms add up to 72, which over 2 frames gives the 36 in the
        // heading. Each window's own average equals its id, so the slowest come first as #8, #7
        // and so on down to #3.
        records[id] = Record(static_cast<double>(id) * 2.0, static_cast<double>(id), 2, "w");
    }
    records[8].title = "Main Window";
    // A number this large shows the six significant digits of the output, 1.23457e+06.
    records[8].maxMs = 1234567.0;
    const std::string text = RenderProfile::FormatReport(records, 3);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("Window render profile avg=36ms culled=3 top: #8 'Main Window' avg=8 "
                         "max=1.23457e+06 #7 'w' avg=7 max=7",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("#3 'w'"), std::string::npos);
    EXPECT_EQ(text.find("#2 'w'"), std::string::npos); // only six entries
    EXPECT_EQ(text.find("#1 'w'"), std::string::npos);
}

TEST(RenderProfileTest, ReportsAtMostEveryTwoSecondsAndStartsAfresh) {
    RenderProfile profile;
    profile.Add(5, "slow", 10.0);
    profile.Add(5, "slow", 2.0);
    std::string text = "unchanged";
    // One millisecond short of the interval the call must leave both the text and the gathered
    // times alone. The report at 2000 then still averages (10 + 2) / 2 = 6.
    EXPECT_FALSE(profile.TakeReport(1999, 0, &text));
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(profile.TakeReport(2000, 1, &text));
    EXPECT_EQ(text, "Window render profile avg=6ms culled=1 top: #5 'slow' avg=6 max=10");
    EXPECT_TRUE(profile.Empty());

    profile.Add(5, "fast", 1.0);
    EXPECT_FALSE(profile.TakeReport(3999, 0, &text));
    // The interval counts from the last report, so 2000 + 2000 is the first time allowed. True
    // means that the period was closed, not that there is a line to log: callers must also expect
    // an empty text.
    EXPECT_TRUE(profile.TakeReport(4000, 0, &text));
    EXPECT_EQ(text, ""); // under the threshold: no line, and the figures are gone
    EXPECT_TRUE(profile.Empty());
}

} // namespace
