/*
 * Draws a push button and turns pointer and key events into listener calls. Draw stores the
 * rectangle and paints face, picture, border, bevel and caption in that order, choosing the look
 * from active, pressed, hovered and the focus, which the mouse events partly set. The caption is
 * fitted anew at every draw by FitButtonCaption, which measures through functions passed in and so
 * needs no font itself. Rectangles are in screen units that span 2 across the screen with y
 * upwards, while fitting works in pixels. Init creates the colours and Destroy drops them with the
 * picture.
 */
#include "widgets/GLButton.h"

#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/Notify.h"
#include "widgets/TextLayout.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// How much of its face and border an inactive button keeps: it takes no
// clicks, and looks it. Its caption, in the face's own colour, still reads.
constexpr float kInactiveShare = 0.4f;

// A caption keeps to these shares of the room inside its padding; its lines
// are kTextLineStep cell heights apart.
constexpr double kCaptionWidthShare = 0.92;
constexpr double kCaptionHeightShare = 0.9;

// An int pixel size from a double, kept far below the int range.
int PixelSize(double v) {
    // Clamped before the cast, because converting a double beyond the int range is undefined.
    return static_cast<int>(std::clamp(v, -1e6, 1e6));
}

} // namespace

// Goes in a fixed order: the wanted size, the lines at that size, the line limit, a smaller size
// if they do not fit, and last the cutting of lines still too wide. Lines are not wrapped again
// after shrinking, so the breaks are those of the wanted size.
CaptionFit FitButtonCaption(const GLButton& button, double widthPx, double heightPx,
                            int fontBaseSize, const CellMetric& cellWidth,
                            const CellMetric& cellHeight) {
    // A missing metric, or one answering zero or less, counts as one pixel, so the divisions below
    // never divide by zero.
    const auto cw = [&](int size) { return std::max(cellWidth ? cellWidth(size) : 1, 1); };
    const auto ch = [&](int size) { return std::max(cellHeight ? cellHeight(size) : 1, 1); };
    const double H = heightPx;
    // The padding is the total of both sides: a face 100 pixels wide with a padding of 10 leaves
    // 90 for text. DrawCaption starts left-aligned text at half of it.
    const double W = std::max(std::fabs(widthPx - button.textPadding), 1.0);

    int size = 0;
    // Without a font size the height decides, before scaling. At 40 pixels a wrapped caption asks
    // for 15, one of up to ten bytes for 22 and a longer one for 19.
    if (button.fontSize <= 0) {
        const double f = button.wordWrap ? 0.38 : (button.caption.size() < 11 ? 0.56 : 0.48);
        size = PixelSize(std::floor(f * H));
    } else if (button.scaleFontWithHeight) {
        size = HeightScaledFontSize(button.fontSize, H, fontBaseSize);
    } else {
        size = button.fontSize;
    }
    size = ScaledFontPx(size, 8, 256);
    // Compared after the scaling, since the row's size comes from finished fits. It can only lower
    // the size, so a button whose own caption needs less still shrinks further below.
    if (button.rowFontSize > 0) {
        size = std::min(size, static_cast<int>(button.rowFontSize));
    }

    CaptionFit fit;
    if (button.wordWrap) {
        // 90 pixels with cells of 8 give 11 characters a line. At least 4 are allowed however
        // narrow the button is, and the cap keeps the value within int.
        const double chars = std::min(std::floor(W / cw(size)), 1e9);
        fit.lines = WrapLines(button.caption, std::max(static_cast<int>(chars), 4));
    } else {
        fit.lines = SplitLines(button.caption);
    }
    // With no maxLines set, as many lines stay as the height holds at the wanted size, and at
    // least one.
    const double fitting = std::floor(std::max(H, 1.0) / std::max(kTextLineStep * ch(size), 1.0));
    const size_t limit = button.maxLines > 0 ? static_cast<size_t>(button.maxLines)
                                             : static_cast<size_t>(std::clamp(fitting, 1.0, 1e9));
    // Cut before the longest line is measured, so that a line which will not be drawn cannot make
    // the others smaller.
    if (fit.lines.size() > limit) {
        fit.lines.resize(limit);
    }

    const size_t longest = LongestLineLength(fit.lines);
    // An empty caption counts as one line of one cell, so the fit has something to measure.
    const double N = static_cast<double>(std::max<size_t>(longest, 1));
    const double n = static_cast<double>(std::max<size_t>(fit.lines.size(), 1));
    // Smaller, but never below what reads (10 px): a caption that fits no
    // readable size is cut there, around "...", rather than drawn too small
    // to read or cut at its face.
    const int smallest = std::min(size, kReadableFloorPx);
    // For 100 pixels of room and a longest line of 10 cells, 92 pixels count, so cells of up to 9
    // pixels pass.
    const auto fits = [&](int s, double across, double down) {
        return kCaptionWidthShare * W >= cw(s) * across &&
               kCaptionHeightShare * H >= down * ch(s) * kTextLineStep;
    };
    // Steps down a pixel at a time and asks the metrics again at each size, so cell sizes need not
    // grow in proportion to the font size. A size already at or below the floor is left alone.
    while (size > smallest && !fits(size, N, n)) {
        --size;
    }
    // A row size under 8 comes through the steps above unchanged and is lifted to 8 here.
    fit.size = std::clamp(size, 8, 256);
    // Needs the final size, since a line too wide at the wanted size may fit at the smaller one.
    for (std::string& line : fit.lines) {
        std::string shortened;
        if (ElideToWidth(line, kCaptionWidthShare * W, cw(fit.size), shortened)) {
            line.swap(shortened);
        }
    }
    // The length is the one before cutting, so a line of 17 stays left-aligned even when it is
    // drawn shortened.
    fit.leftAligned = button.textAlign == 1 || longest > 16;
    return fit;
}

// The width test of FitButtonCaption turned round: from a size to the room it needs. Five cells of
// 8 pixels and a padding of 10 give 40 / 0.92 + 10, about 53.5 pixels. The caption is split at its
// own line breaks only, never wrapped.
CaptionRoom ButtonCaptionRoom(const GLButton& button, int size, const CellMetric& cellWidth,
                              const CellMetric& cellHeight) {
    const auto cells =
        static_cast<double>(std::max<size_t>(LongestLineLength(SplitLines(button.caption)), 1));
    CaptionRoom room;
    room.widthPx = std::max(cellWidth ? cellWidth(size) : 1, 1) * cells / kCaptionWidthShare +
                   button.textPadding;
    room.heightPx =
        std::max(cellHeight ? cellHeight(size) : 1, 1) * kTextLineStep / kCaptionHeightShare;
    return room;
}

// Mode 2 fills the box and crops the picture through its texture coordinates, mode 1 shows the
// whole picture in a smaller rectangle about the centre, and any other mode stretches it to the
// box.
ImagePlacement PlaceButtonImage(int fitMode, int imageW, int imageH, double left, double top,
                                double right, double bottom, double screenW, double screenH) {
    ImagePlacement place{left, top, right, bottom};
    const double A = imageH < 1 ? 1.0 : static_cast<double>(imageW) / imageH;
    const double w = std::fabs(right - left);
    const double h = std::fabs(top - bottom);
    // The box's width to height in pixels, comparable with the picture's A. The tiny minimum keeps
    // a flat box from dividing by zero.
    const double R = (std::max(w, 1e-9) * screenW) / (std::max(h, 1e-9) * screenH);
    if (fitMode == 2) {
        if (A >= R) {
            // A picture twice as wide as high in a square box has A = 2 and R = 1, so c is 0.25
            // and the middle half, from 0.25 to 0.75, is shown.
            const double c = (1.0 - R / A) / 2.0;
            place.u1 = c;
            place.u2 = 1.0 - c;
        } else {
            const double c = (1.0 - A / R) / 2.0;
            place.v1 = c;
            place.v2 = 1.0 - c;
        }
    } else if (fitMode == 1) {
        const double cx = (left + right) / 2.0;
        const double cy = (top + bottom) / 2.0;
        if (A >= R) {
            // The screen's ratio turns a horizontal span into a vertical one. On 1600 by 800 a
            // width of 0.5 is 400 pixels; with A = 2 the height comes to 0.5, which is 200 pixels.
            const double shown = w * (screenW / screenH) / A;
            place.top = cy + shown / 2.0;
            place.bottom = cy - shown / 2.0;
        } else {
            const double shown = h * A * (screenH / screenW);
            place.left = cx - shown / 2.0;
            place.right = cx + shown / 2.0;
        }
    }
    return place;
}

GLButton::GLButton() = default;

GLButton::GLButton(uint32_t widgetId) {
    id = widgetId;
}

GLButton::~GLButton() = default;

// Sets the default colours and replaces the caption by one made from the id, so a caller's own
// colours and caption have to be set afterwards. An imagePath set beforehand is loaded here; if
// that fails, Init still answers true and the button has no picture.
bool GLButton::Init() {
    GLChildWindow::Init();
    borderColor = std::make_unique<GLColor>(0.5f, 0.5f, 0.5f, 1.0f);
    borderHoverColor = std::make_unique<GLColor>(ThemeHoverColor());
    borderPressedColor = std::make_unique<GLColor>(1.0f, 1.0f, 0.0f, 1.0f);
    textColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    faceColor = std::make_unique<GLColor>(0.6f, 0.3f, 0.0f, 1.0f);
    faceHoverColor = std::make_unique<GLColor>(0.68f, 0.38f, 0.02f, 1.0f);
    facePressedColor = std::make_unique<GLColor>(0.8f, 0.8f, 0.0f, 1.0f);
    bevelLightColor = std::make_unique<GLColor>(1.0f, 1.0f, 1.0f, 1.0f);
    bevelDarkColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    caption = "ButtonID = " + std::to_string(id);
    if (!imagePath.empty()) {
        SetImage(imagePath);
    }
    return true;
}

// The release also empties imagePath, so a later Init loads no picture unless a path is set again.
void GLButton::Destroy() {
    ReleaseTexture();
    GLChildWindow::Destroy();
    borderColor.reset();
    borderHoverColor.reset();
    borderPressedColor.reset();
    textColor.reset();
    faceColor.reset();
    faceHoverColor.reset();
    facePressedColor.reset();
    bevelLightColor.reset();
    bevelDarkColor.reset();
}

bool GLButton::SetImage(const std::string& path) {
    // Its own copy: Init hands in imagePath, which the release empties.
    const std::string file = path;
    // The old picture goes before the new one is tried, so an empty path or a failed load leaves
    // the button without any. An empty path is thus the way to remove a picture, though it answers
    // false.
    ReleaseTexture();
    if (file.empty()) {
        return false;
    }
    std::string error;
    const ImageTexture made = LoadImageTexture(file, smoothImage, error);
    if (made.texture == 0) {
        CorePrint("<Error> GLButton::SetImage() - Could not load image '%s' (%s)\n", file.c_str(),
                  error.c_str());
        return false;
    }
    imageTexture = made.texture;
    imageWidth = made.width;
    imageHeight = made.height;
    imagePath = file;
    imageLoaded = true;
    imageVisible = true;
    return true;
}

// Zeroing the handle keeps a later release, such as Destroy after SetImage, from deleting the same
// texture twice.
void GLButton::ReleaseTexture() {
    Rend::DeleteTexture(imageTexture);
    imageTexture = 0;
    imageWidth = 0;
    imageHeight = 0;
    imageLoaded = false;
    imageVisible = false;
    imagePath.clear();
}

// The first state that applies wins: inactive, pressed, hovered, focused, plain. An inactive
// button therefore stays faded even if it is still marked pressed, and a colour that is not set
// gives a fully transparent face.
GLColor GLButton::FaceColorNow() const {
    const GLColor none(0.0f, 0.0f, 0.0f, 0.0f);
    if (!active) {
        return faceColor ? Faded(*faceColor, kInactiveShare) : none;
    }
    if (pressed) {
        return facePressedColor ? *facePressedColor : none;
    }
    if (!faceColor) {
        return none;
    }
    if (hovered && useFaceHoverColor) {
        return faceHoverColor ? *faceHoverColor : none;
    }
    // A hovered button gets here only when it does not use its hover colour, as that case has
    // returned above.
    if (hovered || (ShowsFocus() && !useFaceHoverColor)) {
        return Lightened(*faceColor, 0.08f);
    }
    return *faceColor;
}

void GLButton::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                    double offsetY) {
    if (!visible) {
        return;
    }
    // Corners may come in any order; y1 ends up as the top, the larger value. The members keep the
    // rectangle without the offset, and they are set even when there is no renderer to draw with.
    x1 = std::min(dx1, dx2);
    x2 = std::max(dx1, dx2);
    y1 = std::max(dy1, dy2);
    y2 = std::min(dy1, dy2);
    if (CoreRenderer() == nullptr) {
        return;
    }
    const double left = x1 + offsetX;
    const double right = x2 + offsetX;
    const double top = y1 + offsetY;
    const double bottom = y2 + offsetY;

    const GLColor face = FaceColorNow();
    FillBox(left, top, right, bottom, &face);
    DrawImage(left, top, right, bottom);

    // From here to the end of Draw the border, bevel and caption are clipped to the button's face.
    const ScopedWidgetClip clip(left, top, right, bottom);
    // The focus and the pointer's hover each have their own look: the
    // focus colour only while the button has the keys.
    const GLColor* border = !active        ? borderColor.get()
                            : pressed      ? borderPressedColor.get()
                            : ShowsFocus() ? &ThemeFocusColor()
                            : hovered      ? borderHoverColor.get()
                                           : borderColor.get();
    // Declared outside the branch because border points into it until the outline has been drawn.
    std::optional<GLColor> faded;
    if (!active && border != nullptr) {
        border = &faded.emplace(Faded(*border, kInactiveShare));
    }
    if (border != nullptr) {
        BorderDrawHook(*border, ShowsFocus());
    }
    OutlineBox(left, top, right, bottom, border, borderWidth);
    if (bevel) {
        DrawBevel(left, top, right, bottom);
    }
    DrawCaption(left, top, right, bottom);
}

void GLButton::DrawImage(double left, double top, double right, double bottom) const {
    Rend* rend = CoreRenderer();
    if (!imageLoaded || !imageVisible || imageTexture == 0 || rend == nullptr) {
        return;
    }
    const ScreenPixels screen = CurrentScreenPixels();
    const ImagePlacement p = PlaceButtonImage(imageFitMode, imageWidth, imageHeight, left, top,
                                              right, bottom, screen.width, screen.height);
    rend->DrawTexturedRect(imageTexture, ToFloat(p.left), ToFloat(p.top), ToFloat(p.right),
                           ToFloat(p.bottom), ToFloat(p.u1), ToFloat(p.v1), ToFloat(p.u2),
                           ToFloat(p.v2), GLColor(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, false);
}

void GLButton::DrawBevel(double left, double top, double right, double bottom) const {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !bevelLightColor || !bevelDarkColor) {
        return;
    }
    const ScreenPixels screen = CurrentScreenPixels();
    const double W = screen.width;
    const double H = screen.height;
    // A button whose shorter side is under 44 pixels gets edges of at most 2 pixels and none of
    // the inner decoration.
    const bool small =
        std::min(std::fabs(right - left) * W / 2.0, std::fabs(top - bottom) * H / 2.0) < 44.0;
    const double t = std::max(small ? std::min(bevelThickness, 2.0) : bevelThickness, 1.0);
    const double i = std::max(bevelInset, 0.5);
    // Pixels to screen units: the screen spans 2, so 2 pixels on a width of 800 are 0.005.
    const double tx = 2.0 * t / W;
    const double ty = 2.0 * t / H;
    const double L = left + 2.0 * i / W;
    const double R = right - 2.0 * i / W;
    const double T = top - 2.0 * i / H;
    const double B = bottom + 2.0 * i / H;
    const GLColor* light = bevelLightColor.get();
    const GLColor* dark = bevelDarkColor.get();

    const ScopedTexture2D flat(false);
    // Style 1 swaps the two colours, dark at the top and left, which makes the button look sunken.
    const GLColor* first = bevelStyle == 1 ? dark : light;
    const GLColor* second = bevelStyle == 1 ? light : dark;
    FillBox(L, T, R, T - ty, first);
    FillBox(L, T, L + tx, B, first);
    // Drawn after the first pair, so the second colour takes the corners they share at the top
    // right and bottom left.
    FillBox(L, B + ty, R, B, second);
    FillBox(R - tx, T, R, B, second);
    if (small) {
        return;
    }
    // An outline k edge thicknesses inside the bevel: with t = 3 and k = 2 it lies 6 pixels in and
    // is 1.95 pixels wide. The limits stop each side at the opposite edge of the bevel where the
    // button is too small.
    const auto innerOutline = [&](double k, const GLColor* color) {
        OutlineBox(std::min(R, L + k * tx), std::max(B, T - k * ty), std::max(L, R - k * tx),
                   std::min(T, B + k * ty), color, std::max(0.65 * t, 1.0));
    };
    if (bevelStyle == 1) {
        innerOutline(2.0, light);
    } else if (bevelStyle == 2) {
        // A dark band from the middle down, two edge thicknesses high but not below the bevel's
        // bottom.
        const double M = (T + B) / 2.0;
        FillBox(L + tx, M, R - tx, std::max(M - 2.0 * ty, B), dark);
        innerOutline(2.2, light);
    } else if (bevelStyle == 3) {
        // The legs of the corner triangles are five edge thicknesses long, but at most 22% of the
        // width and 36% of the height: at 100 pixels wide and t = 5 the leg is 22 pixels, not 25.
        const double D = std::min(5.0 * tx, 0.22 * (R - L));
        const double U = std::min(5.0 * ty, 0.36 * (T - B));
        const std::array<Point2f, 3> upper = {Point2f{ToFloat(L + tx), ToFloat(T - ty)},
                                              Point2f{ToFloat(L + tx + D), ToFloat(T - ty)},
                                              Point2f{ToFloat(L + tx), ToFloat(T - ty - U)}};
        const std::array<Point2f, 3> lower = {Point2f{ToFloat(R - tx), ToFloat(B + ty)},
                                              Point2f{ToFloat(R - tx - D), ToFloat(B + ty)},
                                              Point2f{ToFloat(R - tx), ToFloat(B + ty + U)}};
        if (Paintable(light)) {
            rend->FillTriangles(upper, *light);
        }
        if (Paintable(dark)) {
            rend->FillTriangles(lower, *dark);
        }
    } else if (bevelStyle == 4) {
        innerOutline(2.0, dark);
        innerOutline(3.3, light);
    }
}

void GLButton::DrawCaption(double left, double top, double right, double bottom) const {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr || !Paintable(textColor)) {
        return;
    }
    TTF& font = *rend->font;
    const ScreenPixels screen = CurrentScreenPixels();
    // Half the span times the screen's size gives pixels: 0.25 on a width of 1600 is 200.
    const CaptionFit fit = FitButtonCaption(
        *this, std::fabs(right - left) * screen.width / 2.0,
        std::fabs(top - bottom) * screen.height / 2.0, rend->fontBaseSize,
        [&font](int size) { return font.GetCellWidth(size); },
        [&font](int size) { return font.GetCellHeight(size); });
    // Taken from the fitted size, not the wanted one, and turned back into screen units.
    const double step =
        kTextLineStep * std::max(font.GetCellHeight(fit.size), 1) * 2.0 / screen.height;
    const double n = static_cast<double>(fit.lines.size());
    const double centreY = (top + bottom) / 2.0;
    const GLColor& colour = active || !faceColor ? *textColor : *faceColor;
    const ScopedTextState textState;
    for (size_t i = 0; i < fit.lines.size(); ++i) {
        // Spreads the lines evenly about the centre, the first on top: three lines lie at +1, 0
        // and -1 steps, two at +0.5 and -0.5.
        const auto y = ToFloat(centreY + ((n - 1.0) / 2.0 - static_cast<double>(i)) * step);
        const char* line = fit.lines[i].c_str();
        if (fit.leftAligned) {
            // Dividing by the full width, where the screen spans 2, makes this half the padding in
            // pixels.
            font.DrawText(line, ToFloat(left + textPadding / screen.width), y, 0.0f, fit.size,
                          colour);
        } else {
            font.DrawTextCentered(line, ToFloat((left + right) / 2.0), y, 0.0f, fit.size, colour);
        }
    }
}

void GLButton::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

// The listeners run before the flag changes, so one that reads hovered still sees the old value;
// EventMouseOut does the same.
void GLButton::EventMouseOver() {
    NotifyListeners("GLButton::onMouseOver", onMouseOver);
    hovered = true;
}

void GLButton::EventMouseOut() {
    CorePrint("GLButton::EventMouseOut(), ChildWindowID = %ld\n", static_cast<long>(id));
    NotifyListeners("GLButton::onMouseOut", onMouseOut);
    // Leaving also ends the press, so a button let go elsewhere does not stay lit.
    pressed = false;
    hovered = false;
}

void GLButton::EventMouseClick(int button, double x, double y) {
    CorePrint("GLButton::EventMouseClick(), ChildWindowID = %ld\n", static_cast<long>(id));
    GLChildWindow::EventMouseClick(button, x, y);
    // Button 0 is the left one and 2 the right one; the others go to the base class alone. onClick
    // fires on the press, not on the release.
    if (button == 2) {
        NotifyListeners("GLButton::onRightClick", onRightClick);
    } else if (button == 0) {
        // Pressed before the listeners run: one that hides the button (a
        // Cancel closing its window) takes the pointer from it, and with it
        // the pressed look, so that it is not lit when shown again.
        pressed = true;
        NotifyListeners("GLButton::onClick", onClick);
    }
}

void GLButton::EventMouseRelease(int button, double, double) {
    CorePrint("GLButton::EventMouseRelease(), ChildWindowID = %ld\n", static_cast<long>(id));
    if (button == 0) {
        // The button still counts as pressed while these listeners run.
        NotifyListeners("GLButton::onRelease", onRelease);
        pressed = false;
    }
}

void GLButton::EventMouseDoubleClick(int) {
    CorePrint("GLButton::EventMouseDoubleClick(), ChildWindowID = %ld\n", static_cast<long>(id));
    NotifyListeners("GLButton::onDoubleClick", onDoubleClick);
}

// With Ctrl or Alt held the key is refused, so EventKeyDown answers false and the combination is
// not taken as a click.
bool GLButton::AcceptsPressKey(int key, bool ctrl, bool alt) const {
    return active && visible && HasFocus() && !ctrl && !alt &&
           (key == kKeyReturn || key == kKeySpace || key == kKeyKeypadEnter);
}

// A key does the click and the release in one go and never sets pressed, so the pressed look does
// not show.
bool GLButton::EventKeyDown(int key, bool, bool ctrl, bool alt) {
    if (!AcceptsPressKey(key, ctrl, alt)) {
        return false;
    }
    NotifyListeners("GLButton::onClick", onClick);
    NotifyListeners("GLButton::onRelease", onRelease);
    return true;
}

unsigned GLButton::GetStateFlags() const {
    return StateFlagNone;
}

// The room the caption needs at its smallest readable size, taken from the button's own font size;
// the row's size and the present rectangle play no part.
CaptionRoom SmallestCaptionRoom(const GLButton& button, TTF& font) {
    const int size = SmallestReadableSize(ScaledFontPx(button.fontSize, 8, 256));
    return ButtonCaptionRoom(
        button, size, [&font](int s) { return font.GetCellWidth(s); },
        [&font](int s) { return font.GetCellHeight(s); });
}
