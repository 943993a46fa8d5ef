#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"
#include "ui/ScrollBarGeometry.h"

#include <cstdint>
#include <memory>
#include <string>

struct PointerPass;

class GLScrollBarH;
class GLScrollBarV;

// A rectangle in normalised device coordinates: x1 left, y1 top, x2 right,
// y2 bottom.
using ViewRect = ScrollRect;
// x1 < x2 and y1 > y2.
bool RectHasArea(const ViewRect& rect);

// Where an image of imageW x imageH pixels lies for a widget rectangle on a
// screen of screenW x screenH pixels: unzoomed it is stretched (fit mode 0),
// fitted inside (1) or made to cover the widget (2); then scaled by zoom (the
// caller clamps it) and shifted left by panX and up by panY. An image smaller
// than the widget along an axis is centred on it. An empty widget or image
// gives the widget rectangle.
ViewRect PlaceViewImage(const ViewRect& widget, int fitMode, int imageW, int imageH, double zoom,
                        double panX, double panY, double screenW, double screenH);

// The part of the image inside the widget as texture coordinates (s from the
// left, t from the top) and the sides on which the image is cut.
struct VisibleTexCoords {
    enum Side : unsigned { CutLeft = 1, CutRight = 2, CutTop = 4, CutBottom = 8 };
    double s1 = 0.0, t1 = 0.0, s2 = 1.0, t2 = 1.0;
    unsigned cutSides = 0;
};

// Shows one image file as a texture inside its rectangle, fitted in one of
// three ways, zoomed by the wheel at the pointer (1 to 12 times) and panned
// by a left drag; keys switch the fit mode and a minimap and report the
// arrow keys as steps to the next or previous image. Every change of the
// view is reported to onViewChanged. The view is saved under "image".
class GLImage : public GLChildWindow {
public:
    GLImage();
    explicit GLImage(uint32_t widgetId);
    ~GLImage() override;

    // The base Init, the five colours, the zoom clamped, ClampView, then
    // SetImage(imagePath) when a path is set; true.
    bool Init() override;
    // Frees the image, the base Destroy, then the colours.
    void Destroy() override;
    // Stores the rectangle unchanged; follows and syncs the scroll bars,
    // then draws background, image (clipped to the widget), border and
    // minimap shifted by the offsets.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Only the hovered flag: a drag goes on outside the widget.
    void EventMouseOut() override;
    // Left: the base click and, with dragPan, the start of a drag. Wheel (3
    // up, 4 down) inside the widget with wheelZoom: ZoomAt the pointer by
    // 1 + wheelZoomStep, and the mouse is consumed.
    void EventMouseClick(int button, double x, double y) override;
    // Left: the drag ends.
    void EventMouseRelease(int button, double x, double y) override;
    // While active, visible and focused, without Alt: 1/2/3 fit modes, m the
    // minimap, r, Home and Ctrl+0 ResetView, Right/Left onNavigate.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    const char* GetStateType() const override;
    // "zoom", "pan_x", "pan_y", "fit_mode", "show_minimap".
    void SaveExtraState(nlohmann::json& out) override;
    // The well-typed keys of those five, then ClampView; no listener.
    void ApplyExtraState(const nlohmann::json& in) override;
    // Hover, and the pan of a drag under way.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Replaces the image with the decoded file. False for an empty path
    // (without a line) and, with "<Error> GLImage::SetImage() - Could not
    // load image '<path>' (<reason>)", for a file that cannot be decoded, an
    // image larger than the largest texture, or a failed upload; the reason
    // of a file that cannot be read or decoded is kept in unreadableReason.
    // The view stays; no listener is called.
    bool SetImage(const std::string& path);
    // Deletes the texture and forgets the image; the view stays.
    void ClearImage();
    // The smallest zoom and no pan, then onViewChanged (always).
    void ResetView();
    // The zoom clamped, ClampView, the bars synced, onViewChanged when the
    // view changed.
    void SetZoom(double newZoom);
    // Zooms to newZoom keeping the image point under (u, v) in place as far
    // as the pan limits allow; u and v are fractions of the widget's width
    // from the left and height from the top.
    void ZoomAt(double newZoom, double u, double v);
    // onViewChanged with the view unless (without force) it equals the view
    // of the last call to within 1e-12.
    void NotifyViewChanged(bool force);
    // Attaches the bars (not owned), syncs them and reports the view.
    void SetScrollBars(GLScrollBarH* horizontal, GLScrollBarV* vertical);

    // The widget's rectangle as stored by Draw (sorted corners, no offset).
    ViewRect WidgetRect() const;
    // PlaceViewImage for the stored rectangle, current image and view.
    ViewRect GetImageRect() const;
    ViewRect GetImageRect(const ViewRect& widget) const;
    // Zoom into its limits; the pans into 0..overflow (0 without a
    // rectangle).
    void ClampView();
    // The share of the image's width (height) the widget shows, at most 1.
    double VisibleFractionX() const;
    double VisibleFractionY() const;
    // How far the image reaches beyond the widget (0 at least) and the
    // widget's extent, along one axis.
    void GetOverflowX(double& overflow, double& extent) const;
    void GetOverflowY(double& overflow, double& extent) const;
    VisibleTexCoords GetVisibleTexCoords() const;
    // A dragged bar moves the pan; onViewChanged when it moved.
    void FollowScrollBars();
    // Thumbs and (unless dragged) positions of the attached bars.
    void SyncScrollBars();

    std::unique_ptr<GLColor> fillColor;
    std::unique_ptr<GLColor> borderColor;
    bool drawBackground = true;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    int32_t fitMode = 0;      // 0 stretch, 1 fit inside, 2 fill (cropped)
    bool showMinimap = false;
    double minimapFraction = 0.24; // of the widget's smaller side, 0.05..0.9
    double minimapMargin = 8.0;    // margin / screen size: 4 pixels
    std::unique_ptr<GLColor> minimapColor;
    std::unique_ptr<GLColor> minimapFrameColor;
    std::unique_ptr<GLColor> viewRectColor;
    bool imageLoaded = false;
    // Why the file of the last SetImage could not be read or decoded (an
    // empty or broken file, say); empty when it could.
    std::string unreadableReason;
    bool smoothImage = true;
    uint32_t texture = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::string imagePath;
    double zoom = 1.0;
    double minZoom = 1.0;
    double maxZoom = 12.0;
    // Normalised units the image is shifted left and up.
    double panX = 0.0;
    double panY = 0.0;
    bool wheelZoom = true;
    double wheelZoomStep = 0.15;
    bool dragPan = true;
    // The M key may toggle the minimap.
    bool minimapEnabled = true;
    // zoom, panX, panY.
    Listeners<double, double, double> onViewChanged;
    // +1 for Right, -1 for Left.
    Listeners<int> onNavigate;
    GLScrollBarH* hScrollBar = nullptr;
    GLScrollBarV* vScrollBar = nullptr;
    bool dragging = false;
    double dragLastX = 0.0;
    double dragLastY = 0.0;
    // The view at the last onViewChanged: the first report always fires.
    double lastZoom = -1.0;
    double lastPanX = -1.0;
    double lastPanY = -1.0;

private:
    double ClampedZoom() const;
    // The view is remembered and reported.
    void ReportView();
    void DrawImage(const ViewRect& widget) const;
    void DrawMinimap(const ViewRect& widget) const;
};
