// The image view's geometry, zoom, pan, keys, notifications and saved state
// on the headless core (1600 x 1000 pixels); no image is uploaded, the
// geometry only needs the image's size.
#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Checks an image view by setting its public fields, calling its methods and comparing the
// resulting rectangle, zoom, pan and reports with figures worked out by hand in pixels. Screen
// coordinates run from -1 to 1 with y up, so a length in units times half the screen size gives
// pixels: 800 pixels a unit across, 500 a unit down. The fixture gives the view a 200 x 200 pixel
// rectangle and a pretended image size, after which fit mode, zoom and pan decide the geometry.
// Writing zoom or pan directly bypasses clamping and reporting, so the tests then call ClampView,
// NotifyViewChanged, SyncScrollBars or Draw where those effects are wanted. Later tests drive the
// same state through mouse events, keys, saved state, scroll bars and finally a real window.
constexpr double kW = HeadlessCore::kWidth;
constexpr double kH = HeadlessCore::kHeight;

// A widget rectangle given in pixels (x from the left, y from the top).
ViewRect ViewRectOfPixels(double left, double top, double right, double bottom) {
    // Because y grows upwards, y1 is the top edge and the larger value: pixel rows 100 to 300
    // become y1 = 0.8 and y2 = 0.4.
    return ViewRect{HeadlessCore::X(left), HeadlessCore::Y(top), HeadlessCore::X(right),
                    HeadlessCore::Y(bottom)};
}

// One row of the placement table. The rows are filled by position, so the order of the fields
// matters. The pans go in as normalised units while the expected rectangle is in pixels, and left
// or top is negative once the image starts outside the widget.
struct PlacementCase {
    const char* what;
    int fitMode;
    int imageW, imageH;
    double zoom, panX, panY;
    // Expected image rectangle in pixels relative to the widget's top-left
    // corner (y down): left, top, width, height.
    double left, top, width, height;
};

class ImageViewTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(image.Init());
        // In normalised units this square is 0.25 wide and 0.4 high, as the screen is not square.
        // Pans across and down therefore differ in units for the same number of pixels.
        Place(100, 100, 300, 300); // 200 x 200 pixels
    }
    void TearDown() override { image.Destroy(); }
    // The widget's rectangle as its parent stores it, and an image of that
    // size "loaded" (geometry only).
    void Place(double left, double top, double right, double bottom) {
        const ViewRect r = ViewRectOfPixels(left, top, right, bottom);
        image.x1 = r.x1;
        image.y1 = r.y1;
        image.x2 = r.x2;
        image.y2 = r.y2;
    }
    // Sets just what the geometry reads. Fit mode, zoom and pan stay as they were, so a pan may
    // exceed the new image's overflow until something clamps it.
    void Load(int w, int h) {
        image.imageLoaded = true;
        image.imageWidth = w;
        image.imageHeight = h;
    }
    // The image point (fractions of the image rectangle) under a widget
    // point (fractions of the widget from its top-left corner).
    std::pair<double, double> ImagePointAt(double u, double v) const {
        const ViewRect w = image.WidgetRect();
        const ViewRect r = image.GetImageRect();
        const double px = w.x1 + u * w.Width();
        // v counts downwards from the top edge while y grows upwards, hence the subtraction here
        // and the reversed difference in the result. With a stretched image at zoom 2 and no pan,
        // the widget's centre (0.5, 0.5) gives the image point (0.25, 0.25). Values outside 0..1
        // mean the point lies in a band beside the image.
        const double py = w.y1 - v * w.Height();
        return {(px - r.x1) / r.Width(), (r.y1 - py) / r.Height()};
    }
    GLImage image{31u};
    // The reported views as (zoom, panX, panY), oldest first. It stays empty until a test
    // registers a callback that appends to it, so reports made before that are not counted.
    std::vector<std::tuple<double, double, double>> views;
};

} // namespace

// An axis on which the image is smaller than the widget is centred, and one on which it is larger
// starts at the top-left corner and is shifted by the pan. Fit inside at zoom 1.5 shows both
// outcomes: 300 pixels across overflow and start at 0, while 150 pixels down leave (200 - 150) / 2
// = 25 above.
TEST(ImagePlacementTest, EachFitModeZoomAndPan) {
    // A 200 x 200 pixel widget at (100, 100) on a 1600 x 1000 screen.
    const PlacementCase cases[] = {
        {"stretch", 0, 400, 200, 1, 0, 0, 0, 0, 200, 200},
        {"fit inside, wide: letterbox", 1, 400, 200, 1, 0, 0, 0, 50, 200, 100},
        {"fit inside, tall: pillarbox", 1, 200, 400, 1, 0, 0, 50, 0, 100, 200},
        {"fill, wide: cropped at the right", 2, 400, 200, 1, 0, 0, 0, 0, 400, 200},
        {"fill, tall: cropped at the bottom", 2, 200, 400, 1, 0, 0, 0, 0, 200, 400},
        {"stretch zoomed", 0, 400, 200, 2, 0, 0, 0, 0, 400, 400},
        {"fit inside zoomed 1.5: wider, still letterboxed", 1, 400, 200, 1.5, 0, 0, 0, 25, 300,
         150},
        // Pans in normalised units: 0.1 across is 80 pixels, 0.1 up 50.
        {"fill panned", 2, 400, 200, 1, 0.1, 0, -80, 0, 400, 200},
        {"stretch zoomed, panned up", 0, 400, 200, 2, 0, 0.1, 0, -50, 400, 400},
    };
    const ViewRect widget = ViewRectOfPixels(100, 100, 300, 300);
    for (const PlacementCase& c : cases) {
        const ViewRect r =
            PlaceViewImage(widget, c.fitMode, c.imageW, c.imageH, c.zoom, c.panX, c.panY, kW, kH);
        // Back to pixels from the widget's corner: a pan of 0.1 moves x1 by -0.1, which is -0.1 x
        // 1600 / 2 = -80. The vertical difference is taken the other way round so that top counts
        // downwards.
        const double left = (r.x1 - widget.x1) * kW / 2.0;
        const double top = (widget.y1 - r.y1) * kH / 2.0;
        EXPECT_NEAR(left, c.left, 1e-6) << c.what;
        EXPECT_NEAR(top, c.top, 1e-6) << c.what;
        EXPECT_NEAR(r.Width() * kW / 2.0, c.width, 1e-6) << c.what;
        EXPECT_NEAR(r.Height() * kH / 2.0, c.height, 1e-6) << c.what;
    }
}

TEST(ImagePlacementTest, NoImageOrAnEmptyWidgetGivesTheWidget) {
    const ViewRect widget = ViewRectOfPixels(100, 100, 300, 300);
    // An image width of 0 has no aspect ratio to fit, so the widget's own rectangle comes back and
    // the zoom of 2 and the pans are ignored.
    const ViewRect none = PlaceViewImage(widget, 1, 0, 200, 2.0, 0.1, 0.1, kW, kH);
    EXPECT_DOUBLE_EQ(none.x1, widget.x1);
    EXPECT_DOUBLE_EQ(none.y2, widget.y2);
    // x1 equals x2, so the widget has height but no width. The result must keep both edges at 0.2
    // in fill mode too, where a scale is derived from the widget's size.
    const ViewRect flat{0.2, 0.1, 0.2, -0.1};
    const ViewRect same = PlaceViewImage(flat, 2, 400, 200, 3.0, 0.0, 0.0, kW, kH);
    EXPECT_DOUBLE_EQ(same.x1, 0.2);
    EXPECT_DOUBLE_EQ(same.x2, 0.2);
}

TEST_F(ImageViewTest, PanIsClampedToTheOverflowOfEachMode) {
    Load(400, 200);
    image.fitMode = 2; // 400 x 200 pixels in 200 x 200: 200 pixels too wide
    // Far beyond either limit on purpose: across, the pan falls back to the 200 pixels of overflow
    // (0.25 units), and down, where the image just fits, to 0.
    image.panX = 5.0;
    image.panY = 5.0;
    image.ClampView();
    EXPECT_NEAR(image.panX * kW / 2.0, 200.0, 1e-6);
    EXPECT_DOUBLE_EQ(image.panY, 0.0);
    double overflow = 0.0, extent = 0.0;
    image.GetOverflowX(overflow, extent);
    EXPECT_NEAR(overflow * kW / 2.0, 200.0, 1e-6);
    EXPECT_NEAR(extent * kW / 2.0, 200.0, 1e-6);
    EXPECT_NEAR(image.VisibleFractionX(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(image.VisibleFractionY(), 1.0);
    const VisibleTexCoords tex = image.GetVisibleTexCoords();
    // Panned 200 of 400 pixels to the right, the widget shows the texture from 0.5 to 1.0. The
    // image's right edge then meets the widget's, so the left side is the one reported as cut.
    EXPECT_NEAR(tex.s1, 0.5, 1e-9);
    EXPECT_NEAR(tex.s2, 1.0, 1e-9);
    EXPECT_EQ(tex.cutSides, VisibleTexCoords::CutLeft);

    // Fit inside at zoom 1 has no overflow: the pan is always 0.
    image.fitMode = 1;
    image.panX = 0.3;
    image.ClampView();
    EXPECT_DOUBLE_EQ(image.panX, 0.0);

    // Without a rectangle both pans become 0; NaN counts as 0.
    image.fitMode = 2;
    // NaN fails every ordered comparison, so a plain limit check could let it through into the
    // geometry; the clamp has to turn it into a number.
    image.panX = std::nan("");
    image.ClampView();
    EXPECT_DOUBLE_EQ(image.panX, 0.0);
    image.panX = 0.1;
    // Collapses the widget to zero width. The pan of 0.1 was valid a moment before, but with no
    // rectangle there is no overflow to pan within.
    image.x2 = image.x1;
    image.ClampView();
    EXPECT_DOUBLE_EQ(image.panX, 0.0);
}

// Random walks of 60 zoom steps for each image shape and fit mode, each step starting from the
// view the last one left. The fixed seed repeats the same sequence of engine values on each run,
// and the message names shape, mode and step so that a failure can be found again.
TEST_F(ImageViewTest, ZoomAtKeepsTheImagePointUnderThePointer) {
    std::mt19937 random(20240501u);
    std::uniform_real_distribution<double> fraction(0.0, 1.0);
    std::uniform_real_distribution<double> step(0.6, 1.8);
    const int sizes[][2] = {{400, 200}, {200, 400}, {640, 480}, {37, 1000}};
    for (const auto& size : sizes) {
        for (int mode = 0; mode < 3; ++mode) {
            Load(size[0], size[1]);
            image.fitMode = mode;
            // Starts each combination from zoom 1 without a pan; otherwise the walk would inherit
            // the view of the previous image shape or mode.
            image.ResetView();
            for (int i = 0; i < 60; ++i) {
                const double u = fraction(random);
                const double v = fraction(random);
                // Must be read before ZoomAt, since it is computed from the current zoom and pan.
                const auto before = ImagePointAt(u, v);
                const double oldZoom = image.zoom;
                image.ZoomAt(image.zoom * step(random), u, v);
                double overflowX = 0.0, overflowY = 0.0, extent = 0.0;
                image.GetOverflowX(overflowX, extent);
                image.GetOverflowY(overflowY, extent);
                const auto after = ImagePointAt(u, v);
                const std::string where = "size " + std::to_string(size[0]) + "x" +
                                          std::to_string(size[1]) + " mode " +
                                          std::to_string(mode) + " step " + std::to_string(i);
                // Fixed, unless a pan limit held the image back on that
                // axis; a point outside the image has no fixed point.
                const bool insideX = before.first >= 0.0 && before.first <= 1.0;
                const bool insideY = before.second >= 0.0 && before.second <= 1.0;
                // A pan at either end of its range may have been cut back by the clamp, which
                // moves the image under the pointer. The tolerance on the upper end covers
                // rounding, so a pan just short of the limit still counts as held.
                const bool heldX = image.panX <= 0.0 || image.panX >= overflowX - 1e-12;
                const bool heldY = image.panY <= 0.0 || image.panY >= overflowY - 1e-12;
                if (insideX && !heldX) {
                    EXPECT_NEAR(after.first, before.first, 1e-9) << where;
                }
                if (insideY && !heldY) {
                    EXPECT_NEAR(after.second, before.second, 1e-9) << where;
                }
                // Zooming in from a free pan in stretch mode is never held.
                if (mode == 0 && image.zoom > oldZoom && image.zoom < image.maxZoom) {
                    EXPECT_NEAR(after.first, before.first, 1e-9) << where;
                    EXPECT_NEAR(after.second, before.second, 1e-9) << where;
                }
                EXPECT_GE(image.panX, 0.0);
                EXPECT_LE(image.panX, overflowX + 1e-12);
                EXPECT_GE(image.zoom, image.minZoom);
                EXPECT_LE(image.zoom, image.maxZoom);
            }
        }
    }
}

TEST_F(ImageViewTest, WheelNotchesZoomAtThePointerUpToTheLimit) {
    Load(400, 200);
    // Pixel (200, 200) is the middle of the widget placed at 100 to 300, which is why the image's
    // centre is expected to stay put below.
    const double cx = HeadlessCore::X(200);
    const double cy = HeadlessCore::Y(200);
    for (int i = 0; i < 11; ++i) {
        image.EventMouseClick(MouseButtonWheelUp, cx, cy);
    }
    // Each notch multiplies the zoom by 1.15, so eleven give about 4.65.
    EXPECT_NEAR(image.zoom, std::pow(1.15, 11), 1e-9);
    EXPECT_TRUE(Shell().pointer.consumed);
    // The centre stays the centre.
    const auto centre = ImagePointAt(0.5, 0.5);
    EXPECT_NEAR(centre.first, 0.5, 1e-9);
    EXPECT_NEAR(centre.second, 0.5, 1e-9);
    // Six more notches make seventeen, about 10.76 and still below the limit. The eighteenth would
    // give about 12.38 and is cut to 12, and a notch down then divides from 12, not from the uncut
    // value.
    for (int i = 11; i < 17; ++i) {
        image.EventMouseClick(MouseButtonWheelUp, cx, cy);
    }
    EXPECT_LT(image.zoom, 12.0);
    image.EventMouseClick(MouseButtonWheelUp, cx, cy);
    EXPECT_DOUBLE_EQ(image.zoom, 12.0);
    image.EventMouseClick(MouseButtonWheelDown, cx, cy);
    EXPECT_NEAR(image.zoom, 12.0 / 1.15, 1e-9);

    // Outside the widget, or with wheel zoom off: nothing.
    const double zoom = image.zoom;
    // Pixel column 50 is left of the widget, which starts at 100.
    image.EventMouseClick(MouseButtonWheelUp, HeadlessCore::X(50), cy);
    image.wheelZoom = false;
    image.EventMouseClick(MouseButtonWheelUp, cx, cy);
    EXPECT_DOUBLE_EQ(image.zoom, zoom);
}

TEST_F(ImageViewTest, NotificationsFireOncePerRealChange) {
    Load(400, 400);
    image.onViewChanged.push_back(
        [this](double z, double x, double y) { views.emplace_back(z, x, y); });
    // Nothing has been reported yet, so there is no earlier view to compare with and even an
    // unforced check reports. Later unforced checks compare with the view reported last.
    image.NotifyViewChanged(false); // the first always reports
    ASSERT_EQ(views.size(), 1u);
    image.NotifyViewChanged(false);
    image.SetZoom(1.0);
    image.SetZoom(0.2); // clamped to 1: no change
    EXPECT_EQ(views.size(), 1u);

    image.SetZoom(2.0);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_DOUBLE_EQ(std::get<0>(views.back()), 2.0);
    // Cut to the limit of 12, which is still a change from 2 and gives the third report. Asking
    // for 30 ends at 12 again and gives none.
    image.ZoomAt(20.0, 0.5, 0.5);
    image.ZoomAt(30.0, 0.5, 0.5); // at the limit already
    EXPECT_EQ(views.size(), 3u);

    // Reset reports even when nothing changed; the next check does not.
    image.ResetView();
    image.ResetView();
    EXPECT_EQ(views.size(), 5u);
    image.NotifyViewChanged(false);
    EXPECT_EQ(views.size(), 5u);
    EXPECT_EQ(views.back(), std::make_tuple(1.0, 0.0, 0.0));

    // A fit mode changed by key reports nothing until a Draw clamps a pan
    // that moved; Draw without a renderer still keeps the view.
    image.fitMode = 2;
    Load(800, 200);
    // 800 x 200 pixels in fill mode overflow by 600 pixels (0.75 units), so a pan of 0.2 is valid.
    // The check that follows reports it, so that the count taken next starts from a settled view.
    image.panX = 0.2;
    image.NotifyViewChanged(false);
    const size_t before = views.size();
    image.TakeFocus(false);
    EXPECT_TRUE(image.EventKeyDown('2', false, false, false)); // fit inside: no overflow
    EXPECT_EQ(views.size(), before);
    // Fit inside leaves no overflow, so the clamp in Draw takes the pan from 0.2 to 0 and reports
    // it. The second Draw finds the pan already at 0 and stays silent.
    image.Draw(image.x1, image.y1, image.x2, image.y2, 0.0, 0.0);
    ASSERT_EQ(views.size(), before + 1);
    EXPECT_DOUBLE_EQ(std::get<1>(views.back()), 0.0);
    image.Draw(image.x1, image.y1, image.x2, image.y2, 0.0, 0.0);
    EXPECT_EQ(views.size(), before + 1);
}

TEST_F(ImageViewTest, DragPansAtTheVisibleShareOfThePointersSpeed) {
    // A square image in a square widget has the same size in all three fit modes, so the result
    // does not depend on which mode is set.
    Load(400, 400);
    image.onViewChanged.push_back(
        [this](double z, double x, double y) { views.emplace_back(z, x, y); });
    image.SetZoom(4.0); // 800 x 800 pixels in 200 x 200
    const size_t reported = views.size();
    const double cx = HeadlessCore::X(200);
    const double cy = HeadlessCore::Y(200);
    image.EventMouseClick(MouseButtonLeft, cx, cy);
    ASSERT_TRUE(image.dragging);
    // The click handler starts the drag, but MouseProcessing looks at the button's state to decide
    // whether it goes on. Events called directly do not go through the shell, so the test sets
    // that state itself.
    Pointer().buttons[MouseButtonLeft] = 1;
    Pointer().pointerX = cx - 0.1; // left and up: the image follows
    Pointer().pointerY = cy + 0.05;
    image.MouseProcessing();
    const double width = image.WidgetRect().Width();
    const double height = image.WidgetRect().Height();
    // The visible share is 200 / 800 = 0.25. Across, 0.25 x 0.1 / 0.25 gives a pan of 0.1; down,
    // 0.25 x 0.05 / 0.4 gives 0.03125. Moving the pointer left or up raises the pan, which shifts
    // the image the same way.
    EXPECT_NEAR(image.panX, 0.25 * 0.1 / width, 1e-12);
    EXPECT_NEAR(image.panY, 0.25 * 0.05 / height, 1e-12);
    EXPECT_EQ(views.size(), reported + 1);
    EXPECT_TRUE(Shell().pointer.consumed);
    // Not moved: no report.
    image.MouseProcessing();
    EXPECT_EQ(views.size(), reported + 1);
    // Leaving the widget does not end the drag; the button going up does.
    image.EventMouseOut();
    EXPECT_TRUE(image.dragging);
    Pointer().buttons[MouseButtonLeft] = 0;
    image.MouseProcessing();
    EXPECT_FALSE(image.dragging);
}

TEST_F(ImageViewTest, AtZoomOneFitInsideADragChangesNothing) {
    image.fitMode = 1;
    Load(400, 200);
    image.EventMouseClick(MouseButtonLeft, HeadlessCore::X(200), HeadlessCore::Y(200));
    EXPECT_TRUE(image.dragging); // even on an empty view
    Pointer().buttons[MouseButtonLeft] = 1;
    // 80 pixels left and 80 down from the press. A 200 x 100 image in a 200 x 200 widget overflows
    // on neither axis, so the drag runs but the clamp keeps both pans at 0.
    Pointer().pointerX = HeadlessCore::X(120);
    Pointer().pointerY = HeadlessCore::Y(280);
    image.MouseProcessing();
    EXPECT_DOUBLE_EQ(image.panX, 0.0);
    EXPECT_DOUBLE_EQ(image.panY, 0.0);
}

// Digits 1 to 3 choose fit modes 0 to 2. The return value tells whether the key was used, so a
// refused key must also leave the state alone. The three flags after the key are Shift, Ctrl and
// Alt.
TEST_F(ImageViewTest, Keys) {
    std::vector<int> steps;
    image.onNavigate.push_back([&steps](int step) { steps.push_back(step); });
    Load(400, 400);
    EXPECT_FALSE(image.EventKeyDown('3', false, false, false)); // not focused
    image.TakeFocus(false);
    EXPECT_TRUE(image.EventKeyDown('3', false, false, false));
    EXPECT_EQ(image.fitMode, 2);
    EXPECT_TRUE(image.EventKeyDown('1', true, false, false)); // Shift ignored
    EXPECT_EQ(image.fitMode, 0);
    EXPECT_FALSE(image.EventKeyDown('2', false, false, true)); // Alt
    EXPECT_FALSE(image.EventKeyDown('2', false, true, false)); // Ctrl+2
    EXPECT_TRUE(image.EventKeyDown(kKeyRight, false, false, false));
    EXPECT_TRUE(image.EventKeyDown(kKeyLeft, false, false, false));
    EXPECT_EQ(steps, (std::vector<int>{1, -1}));
    EXPECT_TRUE(image.EventKeyDown('m', false, false, false));
    EXPECT_TRUE(image.showMinimap);
    image.minimapEnabled = false;
    // With the minimap disabled the key is refused and showMinimap keeps its last value instead of
    // being switched off.
    EXPECT_FALSE(image.EventKeyDown('m', false, false, false));
    EXPECT_TRUE(image.showMinimap);
    EXPECT_FALSE(image.EventKeyDown('x', false, false, false));

    image.onViewChanged.push_back(
        [this](double z, double x, double y) { views.emplace_back(z, x, y); });
    using KeyPress = std::pair<int, bool>; // key, Ctrl
    for (const auto& [key, ctrl] : {KeyPress{'r', false}, KeyPress{kKeyHome, false},
                                    KeyPress{'0', true}, KeyPress{kKeyKeypad0, true}}) {
        image.SetZoom(3.0);
        image.panX = 0.1;
        // SetZoom has just reported its own change. Clearing here, after the zoom and pan are set,
        // leaves the single report of the reset to be counted.
        views.clear();
        EXPECT_TRUE(image.EventKeyDown(key, false, ctrl, false)) << key;
        EXPECT_DOUBLE_EQ(image.zoom, 1.0);
        EXPECT_DOUBLE_EQ(image.panX, 0.0);
        EXPECT_EQ(views.size(), 1u) << key;
    }
}

// Saves one view, restores it into a second, then feeds the first unsuitable values. Numbers out
// of range are clamped, while values of an unsuitable type leave the field as it was.
TEST_F(ImageViewTest, SavedStateIsTypedAndClamped) {
    Load(400, 200);
    image.fitMode = 2;
    image.zoom = 2.0;
    image.panX = 0.1;
    image.showMinimap = true;
    nlohmann::json out = nlohmann::json::object();
    image.SaveExtraState(out);
    EXPECT_TRUE(out["zoom"].is_number_float());
    EXPECT_TRUE(out["pan_x"].is_number_float());
    EXPECT_TRUE(out["fit_mode"].is_number_integer());
    EXPECT_EQ(out["show_minimap"], true);
    EXPECT_STREQ(image.GetStateType(), "image");

    image.onViewChanged.push_back(
        [this](double z, double x, double y) { views.emplace_back(z, x, y); });
    GLImage other{32u};
    ASSERT_TRUE(other.Init());
    // The restored pan is limited to the overflow, so the second view needs the same rectangle and
    // image size before the state is applied; without them 0.1 would not survive.
    other.x1 = image.x1;
    other.y1 = image.y1;
    other.x2 = image.x2;
    other.y2 = image.y2;
    other.imageLoaded = true;
    other.imageWidth = 400;
    other.imageHeight = 200;
    other.ApplyExtraState(out);
    EXPECT_DOUBLE_EQ(other.zoom, 2.0);
    EXPECT_DOUBLE_EQ(other.panX, 0.1);
    EXPECT_EQ(other.fitMode, 2);
    EXPECT_TRUE(other.showMinimap);

    // The whole number 20 is accepted as a zoom and cut to 12. The image is then 4800 pixels wide,
    // so the huge pan_x ends at 4600 pixels of overflow (5.75 units) and the negative pan_y at 0.
    // The 0 for show_minimap is not a boolean, so the minimap stays on.
    image.ApplyExtraState(
        {{"zoom", 20}, {"pan_x", 1e9}, {"pan_y", -4}, {"fit_mode", "1"}, {"show_minimap", 0}});
    EXPECT_DOUBLE_EQ(image.zoom, 12.0);
    double overflow = 0.0, extent = 0.0;
    image.GetOverflowX(overflow, extent);
    EXPECT_DOUBLE_EQ(image.panX, overflow);
    EXPECT_DOUBLE_EQ(image.panY, 0.0);
    EXPECT_EQ(image.fitMode, 2); // a string is no fit mode
    EXPECT_TRUE(image.showMinimap);
    // A fractional fit mode loses its fraction, 1.9 becoming 1, whereas a zoom given as a string
    // is ignored.
    image.ApplyExtraState({{"fit_mode", 1.9}, {"zoom", "3"}});
    EXPECT_EQ(image.fitMode, 1);
    EXPECT_DOUBLE_EQ(image.zoom, 12.0);
    // Set to 0 first so that the 1 expected next can come from nothing but the boolean true.
    image.fitMode = 0;
    image.ApplyExtraState({{"fit_mode", true}});
    EXPECT_EQ(image.fitMode, 1);
    // Applying a state changes the view without telling its listeners, although zoom and pan both
    // moved.
    EXPECT_TRUE(views.empty());
    other.Destroy();
}

TEST_F(ImageViewTest, ScrollBarsFollowThePanAndMoveIt) {
    Load(400, 400);
    GLScrollBarH horizontal{41u};
    GLScrollBarV vertical{42u};
    ASSERT_TRUE(horizontal.Init());
    ASSERT_TRUE(vertical.Init());
    image.onViewChanged.push_back(
        [this](double z, double x, double y) { views.emplace_back(z, x, y); });
    // Attaching the bars also reports the view, which is the first report here. At zoom 1 the
    // image just fits, so the thumb fills its bar.
    image.SetScrollBars(&horizontal, &vertical);
    EXPECT_EQ(views.size(), 1u);
    EXPECT_DOUBLE_EQ(horizontal.thumbFraction, 1.0);
    EXPECT_DOUBLE_EQ(vertical.position, 1.0); // nothing to scroll: the top
    image.SetZoom(2.0);
    double overflowX = 0.0, overflowY = 0.0, extent = 0.0;
    image.GetOverflowX(overflowX, extent);
    image.GetOverflowY(overflowY, extent);
    image.panX = overflowX / 2.0;
    image.panY = overflowY;
    // Pans written to the fields directly have to be pushed to the bars. The vertical bar runs the
    // other way from the pan: position 1 is the top, so the full downward pan gives 0.
    image.SyncScrollBars();
    EXPECT_NEAR(horizontal.thumbFraction, 0.5, 1e-9);
    EXPECT_NEAR(horizontal.position, 0.5, 1e-9);
    EXPECT_NEAR(vertical.position, 0.0, 1e-9);

    // A dragged bar moves the pan.
    horizontal.dragging = true;
    horizontal.position = 1.0;
    views.clear();
    image.FollowScrollBars();
    EXPECT_NEAR(image.panX, overflowX, 1e-12);
    EXPECT_EQ(views.size(), 1u);
    image.FollowScrollBars();
    EXPECT_EQ(views.size(), 1u);
    horizontal.Destroy();
    vertical.Destroy();
}

TEST_F(ImageViewTest, AFileThatCannotBeDecodedLeavesTheViewEmpty) {
    const std::string notImage = (dir.Path() / "notes.png").string();
    WriteFileBytes(notImage, "not an image");
    // A value other than the default shows that a failed load does not reset the view.
    image.zoom = 2.0;
    EXPECT_FALSE(image.SetImage(notImage));
    EXPECT_FALSE(image.imageLoaded);
    EXPECT_EQ(image.texture, 0u);
    EXPECT_TRUE(image.imagePath.empty());
    EXPECT_DOUBLE_EQ(image.zoom, 2.0);
    const auto lines = LogMessagesContaining(
        "<Error> GLImage::SetImage() - Could not load image '" + notImage + "' (");
    EXPECT_EQ(lines.size(), 1u);
    // An empty path clears without a line.
    EXPECT_FALSE(image.SetImage(""));
    // Counts the lines of both calls together: the one from the failed file is still the only one.
    EXPECT_EQ(LogMessagesContaining("GLImage::SetImage()").size(), 1u);
}

// The wheel and a drag as the shell routes them to an image in a window.
TEST_F(ImageViewTest, WheelAndDragThroughTheWindow) {
    GLWindow* window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
    window->titleBar = false;
    auto* inWindow = window->CreateChild<GLImage>(0, 33u);
    inWindow->imageLoaded = true;
    inWindow->imageWidth = 400;
    inWindow->imageHeight = 400;
    inWindow->sx1 = 0.25;
    inWindow->sx2 = 0.75;
    inWindow->sy1 = 0.25;
    inWindow->sy2 = 0.75;
    // The window spans the whole screen and the image the middle half of it, so (0, 0) lies over
    // the image and the shell can route the wheel and the press to it.
    MoveTo(0.0, 0.0);
    Shell().MouseProcessing(); // lays the image out
    Press(MouseButtonWheelUp);
    Release(MouseButtonWheelUp);
    EXPECT_NEAR(inWindow->zoom, 1.15, 1e-12);
    Press(MouseButtonLeft);
    EXPECT_TRUE(inWindow->dragging);
    MoveTo(-0.1, 0.0);
    Shell().MouseProcessing();
    EXPECT_GT(inWindow->panX, 0.0);
    Release(MouseButtonLeft);
    // Releasing the button does not end the drag by itself here; the next round of mouse
    // processing sees the button up and clears the flag.
    Shell().MouseProcessing();
    EXPECT_FALSE(inWindow->dragging);
}
