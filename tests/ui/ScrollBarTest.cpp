// The scroll bars' rules and the user's presses, drags and track clicks,
// driven through the shell's mouse passes of the headless core (1600 x 1000).
#include "tests/support/HeadlessCore.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/ScrollBarGeometry.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A window over most of the screen with a bar as its only child, placed by
// the window in the first pass.
class ScrollBarTest : public HeadlessCoreTest {
protected:
    template <typename Bar>
    Bar* AddBar(double sx1, double sy1, double sx2, double sy2) {
        window = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
        Bar* bar = window->CreateChild<Bar>(0, 16010u);
        bar->sx1 = sx1;
        bar->sy1 = sy1;
        bar->sx2 = sx2;
        bar->sy2 = sy2;
        MoveTo(0.95, -0.95); // outside the window
        Pass();
        return bar;
    }
    GLWindow* window = nullptr;
};

} // namespace

TEST(ScrollBarRules, FieldsNormaliseIntoTheirRanges) {
    struct Case {
        double in, position, step, fraction;
    };
    for (const Case& c :
         std::vector<Case>{{0.5, 0.5, 0.5, 0.5},
                           {1.7, 1.0, 1.0, 1.0},
                           {-0.2, 0.0, 0.0, 0.02},
                           {0.0, 0.0, 0.0, 0.02},
                           {kNaN, 0.0, 0.0, 0.02},
                           {std::numeric_limits<double>::infinity(), 0.0, 1.0, 1.0}}) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NormalizeScrollPosition(c.in), c.position);
        EXPECT_EQ(NormalizeScrollStep(c.in), c.step);
        EXPECT_EQ(NormalizeThumbFraction(c.in), c.fraction);
    }
}

TEST(ScrollBarRules, TrackAndThumbGeometry) {
    // A bar 20 x 100 px of a 1000 x 1000 window: the track 3 px in.
    const ScrollRect bar{0.0, 0.1, 0.04, -0.1};
    const ScrollRect track = VerticalScrollTrack(bar, 1000, 1000);
    EXPECT_NEAR(track.x1, 0.006, 1e-12);
    EXPECT_NEAR(track.y1, 0.094, 1e-12);
    EXPECT_NEAR(track.y2, -0.094, 1e-12);
    // With fraction 0.02 the thumb is still 9 px long; at 0 it lies at the
    // bottom, at 1 at the top.
    ScrollRect thumb = VerticalScrollThumb(track, 0.02, 0.0, 1000);
    EXPECT_NEAR(thumb.Height(), 0.018, 1e-12);
    EXPECT_NEAR(thumb.y2, track.y2, 1e-12);
    thumb = VerticalScrollThumb(track, 0.5, 1.0, 1000);
    EXPECT_NEAR(thumb.y1, track.y1, 1e-12);
    EXPECT_NEAR(thumb.Height(), track.Height() / 2.0, 1e-12);
    // A bar 4 px wide keeps its width: 3 px each side would leave nothing.
    const ScrollRect thin{0.0, 0.1, 0.008, -0.1};
    EXPECT_EQ(VerticalScrollTrack(thin, 1000, 1000).x2, 0.008);
    // The horizontal track is half a pixel in at the top and the bottom.
    const ScrollRect wide{-0.1, 0.02, 0.1, 0.0};
    const ScrollRect htrack = HorizontalScrollTrack(wide, 1000, 1000);
    EXPECT_NEAR(htrack.x1, -0.094, 1e-12);
    EXPECT_NEAR(htrack.y1, 0.019, 1e-12);
    const ScrollRect hthumb = HorizontalScrollThumb(htrack, 0.25, 1.0, 1000);
    EXPECT_NEAR(hthumb.x2, htrack.x2, 1e-12);
    // A thumb as long as its track leaves no room: position 0.
    EXPECT_EQ(ScrollPositionForThumbEdge(0.5, 0.0, 1.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ScrollPositionForThumbEdge(0.25, 0.0, 1.0, 0.5), 0.5);
    EXPECT_EQ(ScrollPositionForThumbEdge(2.0, 0.0, 1.0, 0.5), 1.0);
}

TEST(ScrollBarRules, RowsCoupling) {
    // Everything fits: position 1 (the top), never a division by zero.
    for (const int rows : {0, 5, 10}) {
        SCOPED_TRACE(rows);
        EXPECT_EQ(ScrollPositionForFirstRow(0, rows - 10), 1.0);
        EXPECT_EQ(FirstRowForScrollPosition(0.0, rows - 10), 0);
    }
    EXPECT_DOUBLE_EQ(ScrollPositionForFirstRow(45, 90), 0.5);
    EXPECT_EQ(ScrollPositionForFirstRow(120, 90), 0.0);
    EXPECT_EQ(FirstRowForScrollPosition(1.0, 90), 0);
    EXPECT_EQ(FirstRowForScrollPosition(0.0, 90), 90);
    EXPECT_EQ(FirstRowForScrollPosition(0.75, 10), 3); // 2.5 rounds away from zero
    EXPECT_EQ(FirstRowForScrollPosition(kNaN, 10), 10);
    EXPECT_EQ(FirstRowForScrollPosition(-3.0, 10), 10);
    EXPECT_DOUBLE_EQ(ScrollThumbFractionForRows(10, 100), 0.1);
    EXPECT_EQ(ScrollThumbFractionForRows(1, 1000), 0.03);
    EXPECT_EQ(ScrollThumbFractionForRows(10, 0), 1.0);
    EXPECT_EQ(ScrollThumbFractionForRows(20, 10), 1.0);
    EXPECT_DOUBLE_EQ(ScrollStepForThumb(0.1), 0.09);
    EXPECT_EQ(ScrollStepForThumb(0.005), 0.01);
    EXPECT_EQ(ScrollStepForThumb(1.0), 0.9);

    GLScrollBarV bar;
    bar.SyncRows(5, 10, 3);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(bar.position, 1.0);
    EXPECT_EQ(bar.thumbFraction, 1.0);
    bar.SyncRows(100, 10, 45);
    EXPECT_TRUE(bar.visible);
    EXPECT_DOUBLE_EQ(bar.position, 0.5);
    EXPECT_DOUBLE_EQ(bar.thumbFraction, 0.1);
    EXPECT_DOUBLE_EQ(bar.step, 0.09);
    EXPECT_EQ(bar.FirstRowFor(100, 10), 45);
    // While the user operates the bar its position is his.
    bar.pressed = true;
    bar.position = 0.25;
    bar.SyncRows(100, 10, 0);
    EXPECT_EQ(bar.position, 0.25);
    EXPECT_EQ(bar.FirstRowFor(100, 10), 68); // 67.5 rounded
    EXPECT_EQ(bar.FirstRowFor(10, 10), 0);
}

TEST_F(ScrollBarTest, DraggingTheVerticalThumb) {
    auto* bar = AddBar<GLScrollBarV>(0.9, 0.0, 1.0, 1.0);
    bar->position = 0.5;
    bar->thumbFraction = 0.2;
    const ScrollRect track = bar->Track();
    const ScrollRect thumb = bar->Thumb();
    const double room = track.Height() - thumb.Height();
    const double cx = (thumb.x1 + thumb.x2) / 2.0;
    const double cy = (thumb.y1 + thumb.y2) / 2.0;

    MoveTo(cx, cy);
    Press();
    EXPECT_TRUE(bar->dragging);
    EXPECT_TRUE(bar->pressed);
    EXPECT_FALSE(bar->HasFocus()) << "a bar takes no keys";
    EXPECT_TRUE(bar->thumbHovered);
    EXPECT_TRUE(bar->IsOperated());
    EXPECT_EQ(bar->position, 0.5); // a press alone moves nothing

    DragTo(cx, cy + room * 0.25);
    EXPECT_NEAR(bar->position, 0.75, 1e-9);
    // The bar claims the pointer in every pass of the drag, so the shell
    // starts no drag of its own.
    EXPECT_FALSE(Shell().leftDragActive);
    DragTo(cx, cy - room * 0.25);
    EXPECT_NEAR(bar->position, 0.25, 1e-9);
    // Far above the window: the thumb stops at the top. The window takes the
    // hover away in the first pass; the drag follows in the next.
    DragTo(cx, 2.0);
    Pass();
    EXPECT_EQ(bar->position, 1.0);
    EXPECT_TRUE(bar->pressed);

    Release();
    EXPECT_FALSE(bar->dragging);
    EXPECT_FALSE(bar->pressed);
    DragTo(cx, cy); // moving afterwards changes nothing
    EXPECT_EQ(bar->position, 1.0);
}

TEST_F(ScrollBarTest, ClickingTheVerticalTrackStepsTowardsThePointer) {
    auto* bar = AddBar<GLScrollBarV>(0.9, 0.0, 1.0, 1.0);
    bar->position = 0.5;
    bar->step = 0.1;
    const ScrollRect track = bar->Track();
    const double cx = (track.x1 + track.x2) / 2.0;
    const double above = track.y1 - 0.01;

    MoveTo(cx, above);
    Press();
    EXPECT_NEAR(bar->position, 0.6, 1e-12);
    EXPECT_FALSE(bar->dragging);
    EXPECT_TRUE(bar->pressed);   // held over the bar
    DragTo(cx, track.y2 + 0.01); // the thumb does not follow
    EXPECT_NEAR(bar->position, 0.6, 1e-12);
    Release();
    EXPECT_FALSE(bar->pressed);

    MoveTo(cx, track.y2 + 0.01);
    Press();
    Release();
    EXPECT_NEAR(bar->position, 0.5, 1e-12);
    // Steps stop at the ends.
    bar->position = 0.95;
    MoveTo(cx, above);
    Press();
    Release();
    EXPECT_EQ(bar->position, 1.0);
}

TEST_F(ScrollBarTest, AFullThumbLeavesThePositionAtZero) {
    auto* bar = AddBar<GLScrollBarV>(0.9, 0.0, 1.0, 1.0);
    bar->thumbFraction = 1.0;
    bar->position = 0.5;
    const ScrollRect thumb = bar->Thumb();
    const ScrollRect track = bar->Track();
    EXPECT_NEAR(thumb.Height(), track.Height(), 1e-12);
    MoveTo((thumb.x1 + thumb.x2) / 2.0, (thumb.y1 + thumb.y2) / 2.0);
    Press();
    DragTo((thumb.x1 + thumb.x2) / 2.0, thumb.y1 - 0.05);
    EXPECT_EQ(bar->position, 0.0);
    Release();
}

TEST_F(ScrollBarTest, HiddenOrInactiveBarsIgnoreTheMouse) {
    auto* bar = AddBar<GLScrollBarV>(0.9, 0.0, 1.0, 1.0);
    bar->position = 0.5;
    const ScrollRect track = bar->Track();
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide);
        bar->visible = !hide;
        bar->active = hide;
        MoveTo((track.x1 + track.x2) / 2.0, track.y1 - 0.01);
        Press();
        Release();
        EXPECT_EQ(bar->position, 0.5);
        EXPECT_FALSE(bar->HasFocus());
    }
}

TEST_F(ScrollBarTest, ClickingTheHorizontalTrackCentresTheThumbAndDrags) {
    auto* bar = AddBar<GLScrollBarH>(0.0, 0.9, 1.0, 1.0);
    bar->thumbFraction = 0.2;
    std::vector<std::string> events;
    const auto record = [&events](const char* name) {
        return [&events, name](double position) {
            events.push_back(name + std::string(" ") + std::to_string(std::lround(position * 100)));
        };
    };
    bar->onDragStarted.push_back(record("started"));
    bar->onChanged.push_back(record("changed"));
    bar->onDragEnded.push_back(record("ended"));
    ScrollRect screen;
    bar->GetScreenRect(screen.x1, screen.y1, screen.x2, screen.y2);
    const double t = bar->Thumb().Width();
    const double cy = (screen.y1 + screen.y2) / 2.0;
    // The thumb's left edge at the middle of the room gives position 0.5.
    const double middle = screen.x1 + (screen.Width() - t) / 2.0 + t / 2.0;

    MoveTo(middle, cy);
    Press();
    EXPECT_EQ(events, (std::vector<std::string>{"started 50", "changed 50"}));
    EXPECT_TRUE(bar->dragging);
    EXPECT_NEAR((bar->Thumb().x1 + bar->Thumb().x2) / 2.0, middle, 1e-3);
    Pass(); // no motion: no change
    EXPECT_EQ(events.size(), 2u);
    DragTo(middle + (screen.Width() - t) * 0.25, cy);
    EXPECT_EQ(events.back(), "changed 75");
    DragTo(screen.x2 + 0.5, cy); // beyond the right end
    Pass();
    EXPECT_EQ(bar->position, 1.0);
    Release();
    EXPECT_EQ(events, (std::vector<std::string>{"started 50", "changed 50", "changed 75",
                                                "changed 100", "ended 100"}));
    EXPECT_FALSE(bar->dragging);
    EXPECT_FALSE(bar->pressed);

    // A press on the thumb starts a drag where the thumb is. (The drag is
    // measured against the whole bar, the thumb drawn on its track, so the
    // position may shift by the track's inset.)
    events.clear();
    const ScrollRect thumb = bar->Thumb();
    MoveTo((thumb.x1 + thumb.x2) / 2.0, cy);
    Press();
    Release();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "started 100");
    EXPECT_EQ(events.back().substr(0, 6), "ended ");
    EXPECT_GT(bar->position, 0.98);
}

TEST_F(ScrollBarTest, AHorizontalBarWithoutARectangleDropsItsDrag) {
    auto* bar = AddBar<GLScrollBarH>(0.0, 0.9, 1.0, 1.0);
    bar->dragging = true;
    bar->pressed = true;
    bar->thumbHovered = true;
    bar->x2 = bar->x1; // what the window would not lay out
    bar->MouseProcessing();
    EXPECT_FALSE(bar->dragging);
    EXPECT_FALSE(bar->pressed);
    EXPECT_FALSE(bar->thumbHovered);
}
