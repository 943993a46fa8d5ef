#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTF;

struct PointerPass;

// Where a label's lines go, in normalised device coordinates.
struct LabelTextPlacement {
    // The anchor of every line: its left edge (hAlign 0), its centre (1) or
    // its right end (2).
    double x = 0.0;
    // The vertical centre of the first line; line i lies i x lineStep below.
    double firstY = 0.0;
    double lineStep = 0.0;
};

// The placement of lineCount lines of cells cellHeight pixels high in the
// box (left, top, right, bottom) with padding pixels, on a screen of
// screenW x screenH pixels: the lines kTextLineStep cells apart; vAlign 1 puts the
// first line's centre the padding and half a cell below the top, 2 the last
// line's the same above the bottom, anything else centres the block; hAlign
// 2 ends the lines half the padding left of the right edge, 1 centres them,
// anything else starts them half the padding right of the left edge.
LabelTextPlacement PlaceLabelText(double left, double top, double right, double bottom,
                                  size_t lineCount, int hAlign, int vAlign, double padding,
                                  int cellHeight, double screenW, double screenH);

// A text of one or more lines inside the widget's rectangle, optionally over
// a box with a border. The owner writes the fields directly. A text too wide
// or too tall for its box is drawn smaller (ReadableFontSize,
// render/TextFit.h; a word-wrapped one wrapped again at each size,
// WrapToFit in widgets/TextLayout.h); what still does not fit is cut: a line
// too wide even then shows its start and its end around "..." (ElideMiddle),
// the lines beyond those that fit are dropped, the rest clipped at the
// rectangle. A label takes no keys, so a click on it takes no focus. It
// has no saved state.
class GLLabel : public GLChildWindow {
public:
    GLLabel();
    explicit GLLabel(uint32_t widgetId);
    ~GLLabel() override;
    bool TakesKeys() const override;

    // The base Init, then the three colours, then the text "Label".
    bool Init() override;
    void Destroy() override;
    // Stores the rectangle (without the offsets) and draws box, border and
    // text shifted by the offsets.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // Draw in the rectangle of the label's fractions of its parent window.
    void DrawRelative(double offsetX, double offsetY) override;
    unsigned GetStateFlags() const override;
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // The font size for a label heightPx pixels high, before the UI zoom.
    int BaseFontSize(double heightPx, int fontBaseSize) const;
    // The lines of the text as they are drawn in a box width (normalised)
    // by heightPx (pixels) at size, which they may make smaller: wrapped
    // again at each size tried when wordWrap is set, else the text's own
    // lines, one too wide even at the smallest readable size shortened
    // around "..."; no more lines than the box holds.
    std::vector<std::string> FitLines(TTF& font, double width, double heightPx, int& size) const;
    // The lines in textColor at size, placed by PlaceLabelText in the box,
    // clipped to it only when one would pass it.
    void DrawLines(TTF& font, const std::vector<std::string>& lines, int size, double left,
                   double top, double right, double bottom) const;

    std::string text;
    std::unique_ptr<GLColor> textColor;
    // The label's box; the base class's background is not drawn.
    std::unique_ptr<GLColor> fillColor;
    std::unique_ptr<GLColor> borderColor;
    bool drawBackground = false;
    bool drawBorder = false;
    double borderWidth = 5.0; // pixels
    double padding = 8.0;     // pixels
    int32_t fontSize = 0;     // 0 or less: from the height
    bool scaleFontWithHeight = true;
    bool wordWrap = false;
    int32_t maxLines = 0; // 0 or less: as many as fit
    int32_t hAlign = 0;   // 0 left, 1 centred, 2 right
    int32_t vAlign = 0;   // 0 centred, 1 top, 2 bottom
};
