#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTF;

// The clickable widget: a face with a border and a caption. The owner writes
// the caption, sizes, flags and colours directly after creating the button.
// A button saves no widget state.
class GLButton : public GLChildWindow {
public:
    using Listener = std::function<void()>;

    GLButton();
    explicit GLButton(uint32_t widgetId);
    ~GLButton() override;

    // The base Init, the nine colours, the caption "ButtonID = <id>", then
    // SetImage(imagePath) when a path is set.
    bool Init() override;
    // Releases the image, then the base Destroy and the nine colours.
    void Destroy() override;
    // Stores the rectangle (without the offsets) and draws face, image,
    // border, bevel and caption shifted by the offsets; an inactive button
    // (it takes no clicks) with its face and border faded and its caption in
    // the face's colour, without a hover or press look.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    void EventMouseOver() override;
    // Also ends a press: the face loses its pressed look at once.
    void EventMouseOut() override;
    // Right button: onRightClick; left button: pressed, then onClick (a
    // listener that hides the button ends the press it started).
    void EventMouseClick(int button, double x, double y) override;
    // Left button: onRelease, then not pressed (also without a press).
    void EventMouseRelease(int button, double x, double y) override;
    void EventMouseDoubleClick(int button) override;
    // Return, Space or keypad Enter while active, visible and focused,
    // without Ctrl or Alt: onClick, then onRelease; true when handled.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    unsigned GetStateFlags() const override;

    // Loads an image file into the button's texture, replacing the current
    // image. False, with "<Error> GLButton::SetImage() - Could not load image
    // '<path>' (<reason>)", when the file cannot be decoded; false without a
    // line for an empty path. The image shows only while imageLoaded and
    // imageVisible are both set.
    bool SetImage(const std::string& path);
    // Deletes the texture and forgets the image (size, flags, path).
    void ReleaseTexture();

    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> borderHoverColor;
    std::unique_ptr<GLColor> borderPressedColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> faceColor;
    // Used for the hovered face only when useFaceHoverColor is set.
    std::unique_ptr<GLColor> faceHoverColor;
    std::unique_ptr<GLColor> facePressedColor;
    std::unique_ptr<GLColor> bevelLightColor;
    std::unique_ptr<GLColor> bevelDarkColor;
    // Each "\n" starts a new line.
    std::string caption;
    bool imageLoaded = false;
    bool imageVisible = false;
    bool smoothImage = true;
    int32_t imageFitMode = 0; // 0 stretch, 1 fit inside, 2 fill
    uint32_t imageTexture = 0;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::string imagePath;
    std::vector<Listener> onClick;
    std::vector<Listener> onRightClick;
    std::vector<Listener> onRelease;
    std::vector<Listener> onDoubleClick;
    std::vector<Listener> onMouseOver;
    std::vector<Listener> onMouseOut;
    double borderWidth = 5.0; // pixels
    double textPadding = 8.0; // pixels, half on each side
    int32_t fontSize = 0;     // 0 or less: from the height
    bool scaleFontWithHeight = true;
    bool wordWrap = false;
    int32_t maxLines = 0;
    int32_t textAlign = 0; // 0 centred, 1 left
    // The size the caption's row of buttons shares (FitButtonRow): drawn
    // no larger than this; 0 or less: no limit.
    int32_t rowFontSize = 0;
    bool useFaceHoverColor = false;
    bool bevel = false;
    int32_t bevelStyle = 0;      // 0 raised, 1 sunken, 2 bar, 3 corner triangles, 4 double outline
    double bevelInset = 2.0;     // pixels
    double bevelThickness = 2.0; // pixels
    bool pressed = false;

protected:
    // Return, Space or keypad Enter, without Ctrl and Alt, while the button
    // is active, visible and focused (Shift does not matter).
    bool AcceptsPressKey(int key, bool ctrl, bool alt) const;
    // The face colour for the current pressed, hover and focus state.
    GLColor FaceColorNow() const;

private:
    void DrawImage(double left, double top, double right, double bottom) const;
    void DrawBevel(double left, double top, double right, double bottom) const;
    void DrawCaption(double left, double top, double right, double bottom) const;
};

// A font cell's width or height in pixels for a pixel size.
using CellMetric = std::function<int(int)>;

// How a push button's caption is drawn.
struct CaptionFit {
    int size = 8; // pixels, 8..256
    std::vector<std::string> lines;
    bool leftAligned = false;
};

// The caption of the button in a face widthPx x heightPx pixels: the size
// from the height (or the button's font size), the UI zoom applied, no
// larger than its row's (rowFontSize); the
// lines, wrapped to the width when the button wraps words and cut to its
// line limit (or to as many as fit); then the size lowered until the longest
// line fits 0.92 of the width less the padding and the lines 0.9 of the
// height, down to 10 px (kReadableFloorPx; never above the size), where a
// line still too long loses its middle to "..." (ElideMiddle in the cells of
// that width). Left-aligned when the button says so or a line is
// longer than 16 characters.
CaptionFit FitButtonCaption(const GLButton& button, double widthPx, double heightPx,
                            int fontBaseSize, const CellMetric& cellWidth,
                            const CellMetric& cellHeight);

// The smallest face, in pixels, in which FitButtonCaption keeps the button's
// caption of one line at size or larger: the line in 0.92 of the width less
// the padding, kTextLineStep cells in 0.9 of the height. For a button that does not
// wrap words and whose font starts at size or above.
struct CaptionRoom {
    double widthPx = 0.0;
    double heightPx = 0.0;
};
CaptionRoom ButtonCaptionRoom(const GLButton& button, int size, const CellMetric& cellWidth,
                              const CellMetric& cellHeight);
// The room the button's caption needs at two thirds of its font size
// (SmallestReadableSize), in the font's cells: a row that gives each button
// that room keeps every caption whole.
CaptionRoom SmallestCaptionRoom(const GLButton& button, TTF& font);

// Where an image of imageW x imageH pixels goes in a face (normalised
// rectangle and texture coordinates) for fit mode 0 (stretch), 1 (fit
// inside, centred) or 2 (fill, cropped), on a screen of screenW x screenH
// pixels.
struct ImagePlacement {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    double u1 = 0.0, v1 = 0.0, u2 = 1.0, v2 = 1.0;
};
ImagePlacement PlaceButtonImage(int fitMode, int imageW, int imageH, double left, double top,
                                double right, double bottom, double screenW, double screenH);
