/*
 * Turns widget geometry given in normalised device coordinates, where the screen spans 2 units
 * each way, into draw calls, clips and pixel sizes. The paint helpers fetch the renderer on each
 * call and return quietly when it or a visible colour is missing. Size conversions read the
 * drawing area afresh, so results kept across a resize go stale. The scoped classes save render
 * state when built and restore it when destroyed, so nested ones must end in reverse order, as
 * local variables do. Image loading runs apart from these: decode, check the size, upload.
 */
#include "widgets/WidgetDrawing.h"

#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/ImageDecoder.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/ClipNesting.h"
#include "ui/GLChildWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

GLColor Lightened(const GLColor& color, float amount) {
    // Clamping is per channel, so a bright colour shifts towards white: 0.9 plus 0.2 gives 1.0,
    // while 0.3 gives 0.5. A negative amount darkens.
    const auto channel = [amount](float v) { return std::clamp(v + amount, 0.0f, 1.0f); };
    return GLColor(channel(color.r), channel(color.g), channel(color.b), color.a);
}

GLColor Faded(const GLColor& color, float share) {
    // The product is not clamped. A share of 0 makes the colour fail Paintable, so the helpers
    // that test it draw nothing.
    return GLColor(color.r, color.g, color.b, color.a * share);
}

bool Paintable(const GLColor* color) {
    return color != nullptr && color->a > 0.0f;
}

bool Paintable(const std::unique_ptr<GLColor>& color) {
    return Paintable(color.get());
}

void FillBox(double left, double top, double right, double bottom, const GLColor* color) {
    Rend* rend = CoreRenderer();
    if (rend != nullptr && Paintable(color)) {
        rend->FillRect(ToFloat(left), ToFloat(top), ToFloat(right), ToFloat(bottom), *color);
    }
}

void OutlineBox(double left, double top, double right, double bottom, const GLColor* color,
                double widthPx) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !Paintable(color)) {
        return;
    }
    const std::array<Point2f, 4> corners = {
        Point2f{ToFloat(left), ToFloat(top)}, Point2f{ToFloat(right), ToFloat(top)},
        Point2f{ToFloat(right), ToFloat(bottom)}, Point2f{ToFloat(left), ToFloat(bottom)}};
    // The final true joins the bottom-left corner back to the top-left; without it the left edge
    // would be missing.
    rend->DrawPolyline(corners, *color, ToFloat(widthPx), true);
}

void OutlineEditor(const GLChildWindow& editor, double left, double top, double right,
                   double bottom, const GLColor* border, const GLColor* focus, double widthPx) {
    const bool shows = editor.ShowsFocus();
    // Focus wins over border, and a null focus falls back to the theme, so a focused editor is
    // outlined even when border is null. Without focus, a null border leaves no outline.
    const GLColor* color = shows ? (focus != nullptr ? focus : &ThemeFocusColor()) : border;
    if (color != nullptr) {
        // The hook takes a reference, hence the null test. It runs before OutlineBox checks the
        // renderer and alpha, so it also hears of outlines that are then not drawn.
        BorderDrawHook(*color, shows);
    }
    OutlineBox(left, top, right, bottom, color, widthPx);
}

void FillUpDownArrow(double centreX, double centreY, double width, double height, bool up,
                     const GLColor& color) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || !Paintable(&color)) {
        return;
    }
    // Y grows upwards here. With centreY 0 and height 0.1, an up arrow has its base at -0.03 and
    // its tip at 0.05, 0.8 of the height in all.
    const double baseY = up ? centreY - 0.3 * height : centreY + 0.3 * height;
    const double tipY = up ? centreY + 0.5 * height : centreY - 0.5 * height;
    const std::array<Point2f, 3> arrow = {Point2f{ToFloat(centreX - 0.5 * width), ToFloat(baseY)},
                                          Point2f{ToFloat(centreX + 0.5 * width), ToFloat(baseY)},
                                          Point2f{ToFloat(centreX), ToFloat(tipY)}};
    rend->FillTriangles(arrow, color);
}

void DrawAtRelativeRect(GLChildWindow& widget, double offsetX, double offsetY) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    // RelativeRect fills the four edges, and Draw may use them only when it returns true. The
    // offsets go to Draw untouched.
    if (widget.visible && widget.RelativeRect(false, left, top, right, bottom)) {
        widget.Draw(left, top, right, bottom, offsetX, offsetY);
    }
}

double ArrowWidthInBox(double boxWidth, double share, double leastPx) {
    // A pixel is 2 / width units, so a least width of 8 pixels on an 800 pixel screen is 0.02.
    return std::max(share * boxWidth, 2.0 * leastPx / CurrentScreenPixels().width);
}

double ArrowBoxWidthPx(double textPx, double share, double leastPx) {
    // The first term solves box - 2 * share * box = text, so share must stay below 0.5. Text of 60
    // with share 0.2 and leastPx 8 gives max(100, 76) = 100: two arrow widths of 20 leave 60 for
    // the text.
    return std::max(textPx / (1.0 - 2.0 * share), textPx + 2.0 * leastPx);
}

ScreenPixels CurrentScreenPixels() {
    ScreenPixels screen;
    CoreScreenSize(screen.width, screen.height);
    return screen;
}

double ByteAdvance(int size) {
    const Rend* rend = CoreRenderer();
    double pixels = 1.0;
    if (rend != nullptr && rend->font != nullptr) {
        // The size is raised to 1 before the font sees it, and the cell width after, so the
        // advance stays above zero and can be divided by.
        pixels = std::max(rend->font->GetCellWidth(std::max(size, 1)), 1);
    } else {
        // Without a font, size 15 gives 7.5, rounded to 8 pixels, which is 0.02 units on an 800
        // pixel screen.
        pixels = std::max(std::round(static_cast<double>(size) * 0.5), 1.0);
    }
    return 2.0 * pixels / CurrentScreenPixels().width;
}

int TextLinePixels(int size) {
    const Rend* rend = CoreRenderer();
    if (rend != nullptr && rend->font != nullptr) {
        return std::max(rend->font->GetCellHeight(std::max(size, 1)), 1);
    }
    return std::max(size, 1);
}

PixelBox ScissorPixelBox(double left, double top, double right, double bottom,
                         const ScreenPixels& screen) {
    const auto edge = [](double v, double size) {
        // NaN and infinities become -1, the left or bottom edge, because converting a NaN to int
        // would be undefined.
        const double inside = std::isfinite(v) ? std::clamp(v, -1.0, 1.0) : -1.0;
        // Maps -1..1 to 0..size: on 800 pixels, -0.5 becomes 200 and 0.5 becomes 600, a box 400
        // wide.
        const double pixel = std::round((inside + 1.0) * 0.5 * size);
        return static_cast<int>(std::clamp(pixel, 0.0, size));
    };
    const int xa = edge(left, screen.width);
    const int xb = edge(right, screen.width);
    const int ya = edge(bottom, screen.height);
    const int yb = edge(top, screen.height);
    PixelBox box;
    // Taking the smaller edge and the absolute difference lets a rectangle with swapped edges give
    // the same box.
    box.x = std::min(xa, xb);
    box.y = std::min(ya, yb);
    box.width = std::max(std::abs(xb - xa), 1);
    box.height = std::max(std::abs(yb - ya), 1);
    return box;
}

ScopedScissor::ScopedScissor() : rend_(CoreRenderer()) {
    if (rend_ != nullptr) {
        // Taken once, so Set may be called repeatedly and the destructor still restores the state
        // from before the first call.
        saved_ = Rend::GetScissor();
    }
}

ScopedScissor::~ScopedScissor() {
    if (rend_ != nullptr) {
        Rend::RestoreScissor(saved_);
    }
}

void ScopedScissor::Set(double left, double top, double right, double bottom) {
    if (rend_ != nullptr) {
        const PixelBox box = ScissorPixelBox(left, top, right, bottom, CurrentScreenPixels());
        Rend::SetScissor(box.x, box.y, box.width, box.height);
    }
}

NdcBox TextLineBox(size_t chars, double x, double y, int cellWidthPx, int cellHeightPx, int hAlign,
                   const ScreenPixels& screen) {
    if (chars == 0) {
        return {};
    }
    const double width = 2.0 * static_cast<double>(chars) * cellWidthPx / screen.width;
    // Half the line's height: the full height is 2 * cellHeightPx / screen.height. Across, 10
    // cells of 8 pixels on 800 are 0.2 wide, so centring on x = 0 puts left at -0.1.
    const double half = static_cast<double>(cellHeightPx) / screen.height;
    const double left = hAlign == 2 ? x - width : hAlign == 1 ? x - width / 2.0 : x;
    return {left, y + half, left + width, y - half};
}

bool BoxFitsClip(const NdcBox& box, double left, double top, double right, double bottom,
                 const ScreenPixels& screen) {
    if (box.Empty()) {
        return true;
    }
    // A quarter of a pixel, since one pixel is 2 / width units. The margin shrinks the clip
    // rectangle, whose edges may come in either order.
    const double mx = 0.5 / screen.width;
    const double my = 0.5 / screen.height;
    return box.left >= std::min(left, right) + mx && box.right <= std::max(left, right) - mx &&
           box.bottom >= std::min(top, bottom) + my && box.top <= std::max(top, bottom) - my;
}

ScopedWidgetClip::ScopedWidgetClip(double left, double top, double right, double bottom,
                                   bool needed)
    : rend_(CoreRenderer()) {
    if (rend_ == nullptr) {
        return;
    }
    if (!needed ||
        OpenClipWithin(*rend_, ToFloat(left), ToFloat(top), ToFloat(right), ToFloat(bottom))) {
        // The open clip goes on cutting, as it would around this one.
        if (rend_->ClipDepth() > 0) {
            // The enclosing clip cuts only while the stencil test is on, so it is switched on even
            // though no new clip begins.
            rend_->SetStencilTest(true);
        }
        // A null rend_ tells the destructor that no BeginClip was made here; an EndClip would
        // otherwise close the enclosing clip.
        rend_ = nullptr;
        return;
    }
    rend_->SetStencilTest(true);
    rend_->BeginClip(ToFloat(left), ToFloat(top), ToFloat(right), ToFloat(bottom));
}

ScopedWidgetClip::~ScopedWidgetClip() {
    if (rend_ != nullptr) {
        rend_->EndClip();
    }
}

// The old state is read in the initialiser, before the body overwrites it.
ScopedTexture2D::ScopedTexture2D(bool on) : was_(Rend::IsTexture2DEnabled()) {
    Rend::SetTexture2D(on);
}

ScopedTexture2D::~ScopedTexture2D() {
    Rend::SetTexture2D(was_);
}

ScopedTextState::ScopedTextState() : rend_(CoreRenderer()) {
    if (rend_ != nullptr) {
        blendWas_ = rend_->blend;
        // Only when off: SetBlend logs every switch.
        if (!blendWas_) {
            rend_->SetBlend(true);
        }
    }
}

ScopedTextState::~ScopedTextState() {
    // Blending is put back first; texture_, being a member, restores texturing after this body.
    // Without a renderer blendWas_ keeps its default of true, and only texturing was changed.
    if (rend_ != nullptr && !blendWas_) {
        rend_->SetBlend(false);
    }
}

ImageTexture LoadImageTexture(const std::string& path, bool smooth, std::string& error) {
    ImageTexture image;
    std::vector<uint8_t> pixels;
    if (!DecodeImageFile(path, pixels, image.width, image.height, &error)) {
        return {};
    }
    image.decoded = true;
    const int maxSize = Rend::MaxTextureSize();
    // Either side alone can refuse the image: with a limit of 4096, 5000 x 100 fails. The result
    // then keeps decoded but has size 0 x 0, so callers can tell this from an unreadable file.
    if (image.width > maxSize || image.height > maxSize) {
        error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " pixels exceeds the largest texture of " + std::to_string(maxSize) + " pixels";
        return {.decoded = true};
    }
    image.texture = Rend::CreateRgbaTexture(pixels.data(), image.width, image.height, smooth);
    if (image.texture == 0) {
        error = "the texture upload failed";
        return {.decoded = true};
    }
    // The texture is handed over with the result; nothing here deletes it.
    return image;
}
