/*
 * Places one texture inside a widget rectangle in normalised device coordinates (y grows upward,
 * the screen is 2 units wide and high) and lets the user refit, zoom and pan it. The view is
 * fitMode, zoom, panX and panY; PlaceViewImage turns it, with the widget rectangle and the image
 * size, into the image's rectangle, from which overflow, scroll bars, minimap and drawing are
 * worked out afresh. Zooming and dragging change the view, then clamp it, sync the bars and report
 * it, in that order, so that bars and listeners get limited values. Pans need a stored rectangle
 * with an area: without one ClampView sets them to 0.
 */
#include "widgets/GLImage.h"

#include "framework/FrameDemand.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"
#include "ui/PointerPass.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cmath>

namespace {

// Floor for the sides used as divisors, so that a flat rectangle gives a large or clamped ratio
// and not a division by zero.
constexpr double kTiny = 1e-9;
constexpr double kSameView = 1e-12;
// Below this an overflow or a cut is rounding, not image.
constexpr double kNoOverflow = 1e-12;
constexpr double kMinimapLinePx = 1.5;

// The part of an image rectangle inside the widget, as fractions of the
// image from its left and top edges.
struct VisibleFractions {
    double left = 0.0, right = 1.0, top = 0.0, bottom = 1.0;
};

// Both edges are measured from the image's left or top edge and clamped. A widget from x -0.5 to
// 0.5 over an image from -1 to 1 gives left 0.5 / 2 = 0.25 and right 1.5 / 2 = 0.75. An image
// wholly outside the widget gets equal fractions on that axis, both 0 or both 1, so the part has
// no area.
VisibleFractions FractionsInside(const ViewRect& widget, const ViewRect& image) {
    const double w = std::max(image.Width(), kTiny);
    const double h = std::max(image.Height(), kTiny);
    VisibleFractions f;
    f.left = std::clamp((widget.x1 - image.x1) / w, 0.0, 1.0);
    f.right = std::clamp((widget.x2 - image.x1) / w, 0.0, 1.0);
    f.top = std::clamp((image.y1 - widget.y1) / h, 0.0, 1.0);
    f.bottom = std::clamp((image.y1 - widget.y2) / h, 0.0, 1.0);
    return f;
}

// How far an image side reaches beyond the widget's, 0 at least.
double Overflow(double imageSide, double widgetSide) {
    const double overflow = imageSide - widgetSide;
    return overflow > kNoOverflow ? overflow : 0.0;
}

// Half the room left around an image side shorter than the widget's.
double CentringGap(double widgetSide, double imageSide) {
    return imageSide < widgetSide ? (widgetSide - imageSide) / 2.0 : 0.0;
}

} // namespace

// The top is the larger y, hence the opposite comparison. Both tests are strict, so a line or a
// point has no area, and neither has a rectangle with a NaN corner.
bool RectHasArea(const ViewRect& rect) {
    return rect.x1 < rect.x2 && rect.y1 > rect.y2;
}

ViewRect PlaceViewImage(const ViewRect& widget, int fitMode, int imageW, int imageH, double zoom,
                        double panX, double panY, double screenW, double screenH) {
    // Callers pass 0 x 0 for "no image". The widget rectangle as the answer then makes the
    // overflow 0 and the visible fractions 1, without a special case in them.
    if (!RectHasArea(widget) || imageW <= 0 || imageH <= 0) {
        return widget;
    }
    const double W = std::max(screenW, 1.0);
    const double H = std::max(screenH, 1.0);
    const double rw = std::max(widget.Width(), kTiny);
    const double rh = std::max(widget.Height(), kTiny);
    const double A = std::max(static_cast<double>(imageW) / imageH, kTiny);
    // The widget's width in vertical normalised units.
    const double q = rw * W / H;
    // The image is wide when it is relatively wider than the widget measured in pixels. A 1 x 1
    // widget on a 1000 x 500 screen has q = 2, so an image of 400 x 100 pixels, A = 4, is wide.
    const bool wide = A >= q / rh;

    double w = rw;
    double h = rh;
    // Here the heights match and the width follows from the aspect. For the 400 x 100 image above,
    // mode 2 gives h = 1 and w = 4 * 1 * 500 / 1000 = 2, which covers the widget; mode 1 takes the
    // next branch, with w = 1 and h = 2 / 4 = 0.5. A mode other than 1 or 2 keeps the widget's own
    // sides, the stretch.
    if ((fitMode == 2 && wide) || (fitMode == 1 && !wide)) {
        h = rh;
        w = A * rh * H / W;
    } else if (fitMode == 1 || fitMode == 2) {
        w = rw;
        h = q / A;
    }
    const double zw = std::max(w * zoom, kTiny);
    const double zh = std::max(h * zoom, kTiny);

    ViewRect image;
    // Left is minus x and up is plus y, so the pans enter with opposite signs. The gap is not 0
    // only on an axis where the image is the shorter one, and there ClampView holds the pan at 0,
    // so gap and pan do not add up in a clamped view.
    image.x1 = widget.x1 - panX + CentringGap(rw, zw);
    image.x2 = image.x1 + zw;
    image.y1 = widget.y1 + panY - CentringGap(rh, zh);
    image.y2 = image.y1 - zh;
    return image;
}

GLImage::GLImage() = default;

GLImage::GLImage(uint32_t widgetId) {
    id = widgetId;
}

GLImage::~GLImage() = default;

bool GLImage::Init() {
    GLChildWindow::Init();
    fillColor = std::make_unique<GLColor>(0.05f, 0.05f, 0.05f, 1.0f);
    borderColor = std::make_unique<GLColor>(ThemeBorderColor());
    minimapColor = std::make_unique<GLColor>(0.03f, 0.03f, 0.03f, 0.65f);
    const GLColor& text = ThemeTextColor();
    minimapFrameColor = std::make_unique<GLColor>(text.r, text.g, text.b, 0.95f);
    GLColor kind;
    ThemeKindColor(kind, 1);
    viewRectColor = std::make_unique<GLColor>(kind.r, kind.g, kind.b, 0.55f);
    zoom = ClampedZoom();
    ClampView();
    // A failed load does not change the result of Init; the widget then just has no image to draw.
    if (!imagePath.empty()) {
        SetImage(imagePath);
    }
    return true;
}

void GLImage::Destroy() {
    ClearImage();
    GLChildWindow::Destroy();
    fillColor.reset();
    borderColor.reset();
    minimapColor.reset();
    minimapFrameColor.reset();
    viewRectColor.reset();
}

bool GLImage::SetImage(const std::string& path) {
    // Its own copy: Init hands in imagePath, which the release empties.
    const std::string file = path;
    // The old image goes before the new one is loaded. After a failure the widget is therefore
    // empty, with no path and a size of 0 x 0, and does not fall back to the former picture.
    ClearImage();
    unreadableReason.clear();
    if (file.empty()) {
        return false;
    }
    std::string error;
    const ImageTexture made = LoadImageTexture(file, smoothImage, error);
    if (!made.decoded) {
        unreadableReason = error;
    }
    if (made.texture == 0) {
        CorePrint("<Error> GLImage::SetImage() - Could not load image '%s' (%s)\n", file.c_str(),
                  error.c_str());
        return false;
    }
    texture = made.texture;
    imageWidth = made.width;
    imageHeight = made.height;
    imagePath = file;
    imageLoaded = true;
    // The new image may have another shape and so another overflow; a pan kept from the image
    // before it is cut to the new range here.
    ClampView();
    return true;
}

void GLImage::ClearImage() {
    Rend::DeleteTexture(texture);
    texture = 0;
    imageWidth = 0;
    imageHeight = 0;
    imageLoaded = false;
    imagePath.clear();
}

// GetImageRect reads the zoom through this, so a value written straight into the field still
// places the image within the limits before ClampView has stored the clamped one.
double GLImage::ClampedZoom() const {
    return ClampRange(zoom, minZoom, maxZoom);
}

// Draw may be given its corners in either order; sorting them here lets the other methods rely on
// x1 <= x2 and y1 >= y2.
ViewRect GLImage::WidgetRect() const {
    return ViewRect{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

ViewRect GLImage::GetImageRect() const {
    return GetImageRect(WidgetRect());
}

// Takes the rectangle as a parameter because drawing passes the one shifted by the offsets, while
// clamping and input use the stored one. The sizes agree in both cases, only the position differs.
ViewRect GLImage::GetImageRect(const ViewRect& widget) const {
    const ScreenPixels screen = CurrentScreenPixels();
    const bool loaded = imageLoaded && imageWidth > 0 && imageHeight > 0;
    return PlaceViewImage(widget, fitMode, loaded ? imageWidth : 0, loaded ? imageHeight : 0,
                          ClampedZoom(), panX, panY, screen.width, screen.height);
}

// An image 2 units wide in a widget 1 unit wide has an overflow of 1, which is also the largest
// panX: the image's right edge then lies on the widget's.
void GLImage::GetOverflowX(double& overflow, double& extent) const {
    const ViewRect widget = WidgetRect();
    extent = widget.Width();
    overflow = Overflow(GetImageRect(widget).Width(), extent);
}

void GLImage::GetOverflowY(double& overflow, double& extent) const {
    const ViewRect widget = WidgetRect();
    extent = widget.Height();
    overflow = Overflow(GetImageRect(widget).Height(), extent);
}

void GLImage::ClampView() {
    zoom = ClampedZoom();
    if (!RectHasArea(WidgetRect())) {
        panX = 0.0;
        panY = 0.0;
        return;
    }
    // The range depends on zoom, fit mode and image size, so this has to run after a change to one
    // of them. On an axis where the image fits, the overflow is 0 and the pan becomes 0.
    double overflowX = 0.0, overflowY = 0.0, extent = 0.0;
    GetOverflowX(overflowX, extent);
    GetOverflowY(overflowY, extent);
    // A NaN pan (a hand-made state) counts as 0.
    panX = std::isnan(panX) ? 0.0 : std::clamp(panX, 0.0, overflowX);
    panY = std::isnan(panY) ? 0.0 : std::clamp(panY, 0.0, overflowY);
}

double GLImage::VisibleFractionX() const {
    const ViewRect widget = WidgetRect();
    return std::min(widget.Width() / std::max(GetImageRect(widget).Width(), kTiny), 1.0);
}

double GLImage::VisibleFractionY() const {
    const ViewRect widget = WidgetRect();
    return std::min(widget.Height() / std::max(GetImageRect(widget).Height(), kTiny), 1.0);
}

// The edges come from FractionsInside, with t counted from the top. The sides are tested on the
// rectangles themselves with a small tolerance, so that an image ending exactly at the widget's
// edge is not marked as cut because of rounding.
VisibleTexCoords GLImage::GetVisibleTexCoords() const {
    const ViewRect widget = WidgetRect();
    const ViewRect image = GetImageRect(widget);
    const VisibleFractions f = FractionsInside(widget, image);
    VisibleTexCoords coords{f.left, f.top, f.right, f.bottom, 0};
    if (image.x1 < widget.x1 - kNoOverflow) {
        coords.cutSides |= VisibleTexCoords::CutLeft;
    }
    if (image.x2 > widget.x2 + kNoOverflow) {
        coords.cutSides |= VisibleTexCoords::CutRight;
    }
    if (image.y1 > widget.y1 + kNoOverflow) {
        coords.cutSides |= VisibleTexCoords::CutTop;
    }
    if (image.y2 < widget.y2 - kNoOverflow) {
        coords.cutSides |= VisibleTexCoords::CutBottom;
    }
    return coords;
}

// The view is remembered before the listeners run, so a listener that calls
// NotifyViewChanged(false) in turn finds no difference and the calls do not go round in a circle.
void GLImage::ReportView() {
    lastZoom = zoom;
    lastPanX = panX;
    lastPanY = panY;
    NotifyListeners("GLImage::onViewChanged", onViewChanged, zoom, panX, panY);
}

void GLImage::NotifyViewChanged(bool force) {
    const bool same = std::fabs(zoom - lastZoom) <= kSameView &&
                      std::fabs(panX - lastPanX) <= kSameView &&
                      std::fabs(panY - lastPanY) <= kSameView;
    if (force || !same) {
        ReportView();
    }
}

void GLImage::ResetView() {
    // The smaller of the two limits is taken, so the reset also lands on the low end when they are
    // set the wrong way round.
    zoom = std::min(minZoom, maxZoom);
    panX = 0.0;
    panY = 0.0;
    ClampView();
    SyncScrollBars();
    ReportView();
}

// The pans stay as lengths, so the image point at the widget's corner changes with the zoom: a
// panX of 0.5 is a quarter of an image 2 wide but an eighth of one 4 wide. ZoomAt is the method
// that holds a point still.
void GLImage::SetZoom(double newZoom) {
    if (newZoom != zoom) {
        Redraws().Request();
    }
    zoom = newZoom;
    ClampView();
    SyncScrollBars();
    NotifyViewChanged(false);
}

void GLImage::ZoomAt(double newZoom, double u, double v) {
    const ViewRect widget = WidgetRect();
    const double rw = widget.Width();
    const double rh = widget.Height();
    const ViewRect before = GetImageRect(widget);
    u = std::clamp(u, 0.0, 1.0);
    v = std::clamp(v, 0.0, 1.0);
    const double px = widget.x1 + u * rw;
    const double py = widget.y1 - v * rh;
    // fx and fy say which image point lies under the pointer, as fractions that do not depend on
    // the zoom. A pointer in the gap beside a centred image counts as the nearest image edge.
    const double fx = std::clamp((px - before.x1) / std::max(before.Width(), kTiny), 0.0, 1.0);
    const double fy = std::clamp((before.y1 - py) / std::max(before.Height(), kTiny), 0.0, 1.0);

    // GetImageRect reads the zoom field, so it must change between the two calls: "before" needs
    // the old value and "after" the new one. Only the size of "after" is used, since its position
    // still comes from the old pan.
    zoom = ClampRange(newZoom, minZoom, maxZoom);
    const ViewRect after = GetImageRect(widget);
    const double w = after.Width();
    const double h = after.Height();
    // This is PlaceViewImage solved for the pan, with px = image.x1 + fx * w. For a stretched
    // image in a widget from -0.5 to 0.5, zoomed from 1 to 2 at u = 0.25, px is -0.25, fx 0.25 and
    // w 2, so panX = 0.5 - 0.5 + 0.25 = 0.25. The image then starts at -0.75 and its point at 0.25
    // * 2 is again at -0.25.
    panX = fx * w + CentringGap(rw, w) + widget.x1 - px;
    panY = fy * h + py - widget.y1 + CentringGap(rh, h);
    ClampView();
    SyncScrollBars();
    NotifyViewChanged(false);
}

// Null detaches a bar, as syncing and following test each pointer. A bar that goes away before
// this widget has to be detached first, because Draw reads it.
void GLImage::SetScrollBars(GLScrollBarH* horizontal, GLScrollBarV* vertical) {
    hScrollBar = horizontal;
    vScrollBar = vertical;
    SyncScrollBars();
    ReportView();
}

void GLImage::SyncScrollBars() {
    double overflow = 0.0, extent = 0.0;
    if (hScrollBar != nullptr) {
        GetOverflowX(overflow, extent);
        hScrollBar->thumbFraction = VisibleFractionX();
        // While the user holds the bar, its position is the source and the pan follows it in
        // FollowScrollBars; writing it here would pull the thumb from under the pointer.
        if (!hScrollBar->IsOperated()) {
            hScrollBar->position = overflow > 0.0 ? panX / overflow : 0.0;
        }
        hScrollBar->Normalize();
    }
    if (vScrollBar != nullptr) {
        GetOverflowY(overflow, extent);
        vScrollBar->thumbFraction = VisibleFractionY();
        if (!vScrollBar->IsOperated()) {
            // The vertical position runs the other way: 1 is the top of the image, where panY is
            // 0. With an overflow of 1 and a panY of 0.25 it is 0.75. FollowScrollBars must keep
            // the same reversal.
            vScrollBar->position = overflow > 0.0 ? 1.0 - panY / overflow : 1.0;
        }
        vScrollBar->Normalize();
    }
}

void GLImage::FollowScrollBars() {
    const double oldX = panX;
    const double oldY = panY;
    double overflow = 0.0, extent = 0.0;
    if (hScrollBar != nullptr && hScrollBar->IsOperated()) {
        GetOverflowX(overflow, extent);
        panX = std::clamp(hScrollBar->position, 0.0, 1.0) * overflow;
    }
    if (vScrollBar != nullptr && vScrollBar->IsOperated()) {
        GetOverflowY(overflow, extent);
        panY = overflow * (1.0 - std::clamp(vScrollBar->position, 0.0, 1.0));
    }
    // Runs even when no bar is held. Draw relies on that to bring the pan back into range after
    // the fit mode changed, and the comparison with the old pans then reports it.
    ClampView();
    if (std::fabs(panX - oldX) > kSameView || std::fabs(panY - oldY) > kSameView) {
        NotifyViewChanged(false);
    }
}

void GLImage::EventMouseOut() {
    hovered = false;
}

void GLImage::EventMouseClick(int button, double x, double y) {
    if (button == MouseButtonLeft) {
        GLChildWindow::EventMouseClick(button, x, y);
        if (dragPan) {
            dragging = true;
            dragLastX = x;
            dragLastY = y;
        }
        return;
    }
    if ((button != MouseButtonWheelUp && button != MouseButtonWheelDown) || !wheelZoom) {
        return;
    }
    // The pointer is on the screen, the stored rectangle is without the scroll offset; taking the
    // offset off brings both into the same coordinates.
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    const ViewRect widget = WidgetRect();
    const double px = x - ox;
    const double py = y - oy;
    if (!RectHasArea(widget) || !widget.Contains(px, py)) {
        return;
    }
    const double u = (px - widget.x1) / widget.Width();
    const double v = (widget.y1 - py) / widget.Height();
    // Zooming out divides by the factor that zooming in multiplies by, so one step each way
    // returns to the start: with a step of 0.15, 1 becomes 1.15 and then 1 again, unless a limit
    // cut in between.
    const double factor = 1.0 + wheelZoomStep;
    ZoomAt(button == MouseButtonWheelUp ? zoom * factor : zoom / factor, u, v);
    SyncScrollBars();
    ClaimMouseThisFrame();
}

void GLImage::EventMouseRelease(int button, double, double) {
    if (button == MouseButtonLeft) {
        dragging = false;
    }
}

void GLImage::MouseProcessing(PointerPass& pass) {
    if (!active || !visible) {
        return;
    }
    const double x = pass.x;
    const double y = pass.y;
    if (HitTest(x, y)) {
        hovered = true;
    }
    if (!dragging) {
        return;
    }
    pass.Consume();
    // Ends a drag whose release did not reach EventMouseRelease. The pass is consumed before this
    // test, so the ending one is taken as well.
    if (!pass.Down(MouseButtonLeft)) {
        dragging = false;
        return;
    }
    const ViewRect widget = WidgetRect();
    panX -= VisibleFractionX() * (x - dragLastX) / std::max(widget.Width(), kTiny);
    panY -= (dragLastY - y) / std::max(widget.Height(), kTiny) * VisibleFractionY();
    ClampView();
    SyncScrollBars();
    NotifyViewChanged(false);
    // The position moves on even where ClampView held the pan at its limit. Turning back therefore
    // moves the image at once, without first retracing the way beyond the limit.
    dragLastX = x;
    dragLastY = y;
}

bool GLImage::EventKeyDown(int key, bool, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || alt) {
        return false;
    }
    // Handled before the plain keys, so that Ctrl with a digit, m or r answers false and does not
    // switch the view.
    if (ctrl) {
        if (key == '0' || key == kKeyKeypad0) {
            ResetView();
            return true;
        }
        return false;
    }
    switch (key) {
        case '1':
        case '2':
        case '3':
            // '1' gives 0 (stretch), '2' gives 1 (fit inside) and '3' gives 2 (fill). The pan is
            // left as it is until the next Draw.
            fitMode = key - '1';
            return true;
        case 'm':
            if (!minimapEnabled) {
                return false;
            }
            showMinimap = !showMinimap;
            return true;
        case 'r':
        case kKeyHome:
            ResetView();
            return true;
        case kKeyRight:
            NotifyListeners("GLImage::onNavigate", onNavigate, 1);
            return true;
        case kKeyLeft:
            NotifyListeners("GLImage::onNavigate", onNavigate, -1);
            return true;
        default:
            return false;
    }
}

const char* GLImage::GetStateType() const {
    return "image";
}

void GLImage::SaveExtraState(nlohmann::json& out) {
    out["zoom"] = zoom;
    out["pan_x"] = panX;
    out["pan_y"] = panY;
    out["fit_mode"] = fitMode;
    out["show_minimap"] = showMinimap;
}

// A missing key keeps the present value. The clamp comes last because the pan range depends on the
// zoom and fit mode just read. The last reported view is not touched, so a later NotifyViewChanged
// still sees the restored view as new.
void GLImage::ApplyExtraState(const nlohmann::json& in) {
    zoom = JsonDoubleOr(in, "zoom", zoom);
    panX = JsonDoubleOr(in, "pan_x", panX);
    panY = JsonDoubleOr(in, "pan_y", panY);
    fitMode = JsonIntOr(in, "fit_mode", fitMode);
    showMinimap = JsonBoolOr(in, "show_minimap", showMinimap);
    ClampView();
}

void GLImage::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

void GLImage::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX, double offsetY) {
    // Comes first because following and syncing the bars work on the widget's stored rectangle,
    // which has to be that of this call.
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    if (!pass.Shown()) {
        return;
    }
    // Also where a fit mode changed by key clamps the pan and reports it.
    FollowScrollBars();
    SyncScrollBars();

    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    const NdcBox& box = pass.Box();
    const ViewRect widget{box.left, box.top, box.right, box.bottom};
    if (drawBackground) {
        FillBox(widget.x1, widget.y1, widget.x2, widget.y2, fillColor.get());
    }
    DrawImage(widget);
    if (drawBorder && borderColor) {
        OutlineEditor(*this, widget.x1, widget.y1, widget.x2, widget.y2, borderColor.get(), nullptr,
                      borderWidth);
    }
    DrawMinimap(widget);
}

void GLImage::DrawImage(const ViewRect& widget) const {
    Rend* rend = CoreRenderer();
    if (!imageLoaded || texture == 0 || rend == nullptr) {
        return;
    }
    const ViewRect image = GetImageRect(widget);
    const ScopedTexture2D textured(true);
    // The clip keeps the image rectangle; the scissor inside it the part
    // within the widget.
    const ScopedWidgetClip clip(image.x1, image.y1, image.x2, image.y2);
    ScopedScissor scissor;
    scissor.Set(widget.x1, widget.y1, widget.x2, widget.y2);
    // The whole texture is drawn over the whole image rectangle, however far it reaches outside,
    // and the scissor does the cropping. White leaves the texture's colours as they are.
    rend->DrawTexturedRect(texture, ToFloat(image.x1), ToFloat(image.y1), ToFloat(image.x2),
                           ToFloat(image.y2), 0.0f, 0.0f, 1.0f, 1.0f,
                           GLColor(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, false);
}

void GLImage::DrawMinimap(const ViewRect& widget) const {
    if (!showMinimap || !imageLoaded || imageWidth < 1 || imageHeight < 1) {
        return;
    }
    const ScreenPixels screen = CurrentScreenPixels();
    const double A = static_cast<double>(imageWidth) / imageHeight;
    // The fraction is held to 0.05..0.9 of the smaller side: 0.24 in a widget 1 by 0.5 gives s =
    // 0.12. The longer box side is s; for A = 2 the box is s wide and s / 2 high.
    const double s = std::max(
        std::clamp(minimapFraction, 0.05, 0.9) * std::min(widget.Height(), widget.Width()), 1e-6);
    const double boxW = std::min(A, 1.0) * s;
    const double boxH = s / std::max(A, 1.0);
    const double mx = minimapMargin / screen.width;
    const double my = minimapMargin / screen.height;

    ViewRect box;
    box.x2 = widget.x2 - mx;
    box.x1 = box.x2 - boxW;
    // The box sits at the bottom right. If the margins leave too little room, it is moved to keep
    // the left margin, and below the top one, at the cost of the right and bottom margins.
    if (box.x1 < widget.x1 + mx) {
        box.x1 = widget.x1 + mx;
        box.x2 = box.x1 + boxW;
    }
    box.y2 = widget.y2 + my;
    box.y1 = box.y2 + boxH;
    if (box.y1 > widget.y1 - my) {
        box.y1 = widget.y1 - my;
        box.y2 = box.y1 - boxH;
    }

    const ScopedTexture2D flat(false);
    FillBox(box.x1, box.y1, box.x2, box.y2, minimapColor.get());
    // The fractions are of the image, so multiplied by the box's sides they mark the visible part
    // in it. With left 0.25 and right 0.75 the marked part covers the middle half of the box.
    const VisibleFractions f = FractionsInside(widget, GetImageRect(widget));
    const ViewRect view{box.x1 + f.left * boxW, box.y1 - f.top * boxH, box.x1 + f.right * boxW,
                        box.y1 - f.bottom * boxH};
    const GLColor* frame = minimapFrameColor.get();
    // When no part of the image is inside the widget there is nothing to mark, and only the box
    // gets its outline.
    if (RectHasArea(view)) {
        FillBox(view.x1, view.y1, view.x2, view.y2, viewRectColor.get());
        OutlineBox(box.x1, box.y1, box.x2, box.y2, frame, kMinimapLinePx);
        OutlineBox(view.x1, view.y1, view.x2, view.y2, frame, kMinimapLinePx);
    } else {
        OutlineBox(box.x1, box.y1, box.x2, box.y2, frame, kMinimapLinePx);
    }
}
