#pragma once

#include "render/Rend.h"

#include <cstddef>
#include <memory>
#include <string>

class GLChildWindow;
class GLColor;

// The drawing steps the widgets share, each through Rend (see the clip rule
// of render/Rend.h). Rectangles are left, top, right, bottom in normalised
// device coordinates; widths in pixels. Every one does nothing without a
// renderer, and nothing for a colour that is missing or has an alpha of 0 or
// less.

// The colour with amount added to red, green and blue, each kept within
// 0..1; alpha unchanged.
GLColor Lightened(const GLColor& color, float amount);
// The colour with its alpha times share: how a widget that takes no input
// shows it.
GLColor Faded(const GLColor& color, float share);

// The colour exists and is not fully transparent.
bool Paintable(const std::unique_ptr<GLColor>& color);
bool Paintable(const GLColor* color);

void FillBox(double left, double top, double right, double bottom, const GLColor* color);
// A closed polyline through the four corners (top-left first): the edges
// top, right, bottom and left, in one draw.
void OutlineBox(double left, double top, double right, double bottom, const GLColor* color,
                double widthPx);

// A widget's outline (the border hook, then OutlineBox): in focus (the
// theme's focus colour when null) while the keys reach it first
// (GLChildWindow::ShowsFocus), so that the grower sees where keys go, else
// in border. The one place the widgets' drawing reads their focus.
void OutlineEditor(const GLChildWindow& editor, double left, double top, double right,
                   double bottom, const GLColor* border, const GLColor* focus, double widthPx);

// The filled arrow of a drop-down box or a date field: a triangle width wide
// whose base lies 0.3 height from the centre and whose tip 0.5 height from
// it on the other side, the tip up or down.
void FillUpDownArrow(double centreX, double centreY, double width, double height, bool up,
                     const GLColor& color);

// The width of that arrow in a box boxWidth wide (normalised): a share of
// the box, at least leastPx pixels.
double ArrowWidthInBox(double boxWidth, double share, double leastPx);
// The least width in pixels of such a box whose text, short of twice the
// arrow's width (its share of the box, or leastPx), has textPx.
double ArrowBoxWidthPx(double textPx, double share, double leastPx);

// A widget's DrawRelative: when it is visible, its virtual Draw in the
// rectangle of its fractions of the parent window, when that is not empty.
void DrawAtRelativeRect(GLChildWindow& widget, double offsetX, double offsetY);

// The drawing area in pixels (each side at least 1).
struct ScreenPixels {
    double width = 1.0;
    double height = 1.0;
};
ScreenPixels CurrentScreenPixels();

// The advance of one byte of text at the pixel size, in normalised units
// across: the font's cell width, or half the size (rounded) without a font;
// at least one pixel.
double ByteAdvance(int size);
// The height of a line of text at the pixel size, in pixels: the font's cell
// height, or the size without a font; at least 1.
int TextLinePixels(int size);

// A rectangle as a scissor box in window pixels from the bottom-left corner:
// each edge rounded to the nearest pixel, kept within the drawing area, the
// box at least 1 x 1.
struct PixelBox {
    int x = 0, y = 0, width = 1, height = 1;
};
PixelBox ScissorPixelBox(double left, double top, double right, double bottom,
                         const ScreenPixels& screen);

// Scissoring within a widget's clip: the scissor test and box are saved at
// the start, Set limits drawing to a rectangle (ScissorPixelBox), and the
// saved pair comes back at the end. Nothing without a renderer.
class ScopedScissor {
public:
    ScopedScissor();
    ~ScopedScissor();
    ScopedScissor(const ScopedScissor&) = delete;
    ScopedScissor& operator=(const ScopedScissor&) = delete;
    void Set(double left, double top, double right, double bottom);

private:
    Rend* rend_ = nullptr;
    Rend::ScissorState saved_;
};

// A rectangle in normalised device coordinates (top above bottom); empty
// unless left < right and bottom < top.
struct NdcBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    bool Empty() const { return !(left < right && bottom < top); }
};

// The box the glyph quads of one line of text cover, as the font lays them
// out, a cell for every character: chars cells of cellWidthPx, from x
// (hAlign 0), centred on x (1) or ending at x (2), cellHeightPx tall and
// centred on y. Empty for no characters.
NdcBox TextLineBox(size_t chars, double x, double y, int cellWidthPx, int cellHeightPx, int hAlign,
                   const ScreenPixels& screen);

// True when a clip to the rectangle could not cut anything drawn within the
// box: the box lies inside it with a quarter pixel to spare on every side
// for the rasteriser's rounding. An empty box fits any rectangle.
bool BoxFitsClip(const NdcBox& box, double left, double top, double right, double bottom,
                 const ScreenPixels& screen);

// A widget's own clip for its lifetime: the stencil test on through Rend and
// Rend::BeginClip over the rectangle; Rend::EndClip at the end, which brings
// back the window's clip around the widget. Nothing without a renderer. Left
// out (the open clip, if any, still cutting) when needed is false, since
// what is drawn cannot leave the rectangle, or when the open clip lies
// within the rectangle: a clip that cuts nothing still costs a clip change.
class ScopedWidgetClip {
public:
    ScopedWidgetClip(double left, double top, double right, double bottom, bool needed = true);
    ~ScopedWidgetClip();
    ScopedWidgetClip(const ScopedWidgetClip&) = delete;
    ScopedWidgetClip& operator=(const ScopedWidgetClip&) = delete;

private:
    Rend* rend_ = nullptr;
};

// 2-D texturing switched on (on = true) or off for its lifetime, and put back
// as it was at the end.
class ScopedTexture2D {
public:
    explicit ScopedTexture2D(bool on);
    ~ScopedTexture2D();
    ScopedTexture2D(const ScopedTexture2D&) = delete;
    ScopedTexture2D& operator=(const ScopedTexture2D&) = delete;

private:
    bool was_ = false;
};

// For text: 2-D texturing and blending on for its lifetime, each put back as
// it was.
class ScopedTextState {
public:
    ScopedTextState();
    ~ScopedTextState();
    ScopedTextState(const ScopedTextState&) = delete;
    ScopedTextState& operator=(const ScopedTextState&) = delete;

private:
    ScopedTexture2D texture_{true};
    Rend* rend_ = nullptr;
    bool blendWas_ = true;
};

// An image file decoded and uploaded as a texture (filtered linearly when
// smooth, else nearest): the texture and the image's size, or texture 0 and
// the reason in error (the decoder's text, an image larger than the largest
// texture, a failed upload).
struct ImageTexture {
    unsigned int texture = 0;
    int width = 0;
    int height = 0;
    // The file was read and decoded (only its texture may have failed).
    bool decoded = false;
};
ImageTexture LoadImageTexture(const std::string& path, bool smooth, std::string& error);
