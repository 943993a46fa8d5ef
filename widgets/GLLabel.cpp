/*
 * Draws a caption of one or more lines in an optional filled and outlined box. Draw works out the
 * box and a starting font size, FitLines splits or wraps the text and may lower that size, and
 * DrawLines places the result through PlaceLabelText and paints it. Nothing of this is kept
 * between calls, so a changed text, alignment or size shows at the next Draw. Box sides are in
 * normalised device coordinates, 2 units across the screen, while fonts and padding are in pixels;
 * much of the arithmetic converts between the two.
 */
#include "widgets/GLLabel.h"

#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "ui/PointerPass.h"
#include "widgets/TextLayout.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Gives the x at which lines are anchored and the y of the first line's centre. On a screen 1000
// pixels high a cell of 20 pixels is 0.04 units, so halfLine is 0.02. Screen and cell sizes are
// kept at 1 or more so that the divisions hold.
LabelTextPlacement PlaceLabelText(double left, double top, double right, double bottom,
                                  size_t lineCount, int hAlign, int vAlign, double padding,
                                  int cellHeight, double screenW, double screenH) {
    const double ch = std::max(cellHeight, 1);
    const double n = static_cast<double>(lineCount);
    LabelTextPlacement place;
    place.lineStep = kTextLineStep * ch * 2.0 / std::max(screenH, 1.0);
    const double halfLine = ch / std::max(screenH, 1.0);
    const double py = padding * 2.0 / std::max(screenH, 1.0);
    // A full padding would be padding * 2 / screenW, so this is half of it: 8 pixels of padding
    // indent the text by 4. Together the two sides take one padding, which is what FitLines
    // subtracts for unwrapped text.
    const double px = padding / std::max(screenW, 1.0);
    if (vAlign == 1) {
        place.firstY = top - py - halfLine;
    } else if (vAlign == 2) {
        // Starts high enough for the last line to rest on the bottom padding: the first line lies
        // n - 1 steps above it.
        place.firstY = bottom + py + halfLine + (n - 1.0) * place.lineStep;
    } else {
        // Centres the block of lines. With three lines the first is one step above the middle, the
        // second on it and the third one step below.
        place.firstY = (top + bottom) / 2.0 + (n - 1.0) * place.lineStep / 2.0;
    }
    if (hAlign == 2) {
        place.x = right - px;
    } else if (hAlign == 1) {
        place.x = (left + right) / 2.0;
    } else {
        place.x = left + px;
    }
    return place;
}

GLLabel::GLLabel() = default;

// A label takes no keys: a click on it leaves the focus where it was.
bool GLLabel::TakesKeys() const {
    return false;
}

GLLabel::GLLabel(uint32_t widgetId) : GLLabel() {
    id = widgetId;
}

GLLabel::~GLLabel() = default;

bool GLLabel::Init() {
    GLChildWindow::Init();
    textColor = std::make_unique<GLColor>(1.0f, 1.0f, 1.0f, 1.0f);
    fillColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 0.35f);
    borderColor = std::make_unique<GLColor>(0.8f, 0.8f, 0.8f, 1.0f);
    // Replaces a text that was set before Init, so a caption has to be given afterwards.
    text = "Label";
    return true;
}

void GLLabel::Destroy() {
    GLChildWindow::Destroy();
    textColor.reset();
    fillColor.reset();
    borderColor.reset();
}

// A fontSize of 0 or less means a size taken from the box, 65 percent of its height: 40 pixels
// give 26. A positive one is used as it is, or scaled with the height when scaleFontWithHeight is
// set.
int GLLabel::BaseFontSize(double heightPx, int fontBaseSize) const {
    if (fontSize <= 0) {
        // Kept far below the int range before the cast; the zoom clamps it.
        return static_cast<int>(std::floor(std::min(0.65 * heightPx, 1e6)));
    }
    return scaleFontWithHeight ? HeightScaledFontSize(fontSize, heightPx, fontBaseSize) : fontSize;
}

void GLLabel::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX, double offsetY) {
    // Not read again, but it must stay a named object: a temporary would end at once instead of
    // lasting until Draw returns. It also stands before the visibility test, so it is made for a
    // hidden label too.
    const WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    if (!visible) {
        return;
    }
    const double left = std::min(dx1, dx2) + offsetX;
    const double right = std::max(dx1, dx2) + offsetX;
    const double bottom = std::min(dy1, dy2) + offsetY;
    const double top = std::max(dy1, dy2) + offsetY;
    Rend* rend = CoreRenderer();
    // Written as negated comparisons so that a NaN corner also ends the drawing.
    if (!(right > left) || !(top > bottom) || rend == nullptr) {
        return;
    }
    if (drawBackground) {
        FillBox(left, top, right, bottom, fillColor.get());
    }
    if (drawBorder) {
        OutlineEditor(*this, left, top, right, bottom, borderColor.get(), nullptr, borderWidth);
    }
    if (rend->font == nullptr || text.empty() || !Paintable(textColor)) {
        return;
    }
    TTF& font = *rend->font;
    // Half the screen height is one unit: a box 0.08 high on a screen of 1000 pixels is 40 pixels.
    const double heightPx = std::fabs(top - bottom) * CurrentScreenPixels().height / 2.0;
    // Not const, because FitLines lowers it when the text needs a smaller font, and DrawLines must
    // draw with the size the lines were fitted to.
    int size = ScaledFontPx(BaseFontSize(heightPx, rend->fontBaseSize), 8, 256);
    const std::vector<std::string> lines = FitLines(font, right - left, heightPx, size);
    DrawLines(font, lines, size, left, top, right, bottom);
}

std::vector<std::string> GLLabel::FitLines(TTF& font, double width, double heightPx,
                                           int& size) const {
    const ScreenPixels screen = CurrentScreenPixels();
    std::vector<std::string> lines;
    if (wordWrap) {
        // Drawn smaller, wrapped again at each size tried, before lines are
        // cut.
        WrappedText wrapped = WrapToFit(
            text, size, width * screen.width / 2.0 - 2.0 * padding, heightPx - 2.0 * padding,
            maxLines, [&](int s) { return font.GetCellWidth(s); },
            [&](int s) { return font.GetCellHeight(s); });
        size = wrapped.size;
        lines = std::move(wrapped.lines);
    } else {
        // A caption or value too long or too tall for its box is drawn
        // smaller before anything is cut.
        lines = SplitLines(text);
        size_t widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, Utf8CharCount(line));
        }
        const double n = static_cast<double>(lines.size());
        const double widthPx = width * screen.width / 2.0 - padding;
        // n lines take one cell plus n - 1 line steps, so the height is divided by that sum to get
        // the room for one cell; a single line gets all of it. Padding counts only for top or
        // bottom alignment, as centred text does not touch it.
        const double lineRoomPx = (vAlign == 1 || vAlign == 2 ? heightPx - padding : heightPx) /
                                  (1.0 + kTextLineStep * std::max(n - 1.0, 0.0));
        size = ReadableFontSize(font, size, widest, widthPx, lineRoomPx);
        // A line drawn smaller still where its ink would reach past the box
        // (past the outline, half of which lies within the box).
        if (lines.size() == 1) {
            size = BoxTextSize(font, size, heightPx - (drawBorder ? borderWidth : 0.0));
        }
        // A line that no readable size fits loses its middle, so that it
        // ends in its own end, not at the box's edge.
        const int cell = font.GetCellWidth(size);
        for (std::string& line : lines) {
            std::string shortened;
            if (ElideToWidth(line, widthPx, cell, shortened)) {
                line = std::move(shortened);
            }
        }
    }
    const int ch = std::max(font.GetCellHeight(size), 1);
    // With maxLines at 0 the height decides how many lines remain. The clamp keeps at least one
    // line in a box that is too low, and keeps the value in range for the cast. A positive
    // maxLines replaces this limit altogether.
    const double fitting =
        std::floor(std::max(heightPx - 2.0 * padding, 1.0) / (kTextLineStep * ch));
    const size_t limit = maxLines > 0 ? static_cast<size_t>(maxLines)
                                      : static_cast<size_t>(std::clamp(fitting, 1.0, 1e9));
    if (lines.size() > limit) {
        // Lines are dropped from the end, so the start of the text stays.
        lines.resize(limit);
    }
    return lines;
}

void GLLabel::DrawLines(TTF& font, const std::vector<std::string>& lines, int size, double left,
                        double top, double right, double bottom) const {
    const ScreenPixels screen = CurrentScreenPixels();
    const int cw = std::max(font.GetCellWidth(size), 1);
    const int ch = std::max(font.GetCellHeight(size), 1);
    const LabelTextPlacement place =
        PlaceLabelText(left, top, right, bottom, lines.size(), hAlign, vAlign, padding, ch,
                       screen.width, screen.height);
    // Later lines lie lower, and y grows upward, so the steps are subtracted.
    const auto lineY = [&](size_t i) {
        return static_cast<float>(place.firstY - static_cast<double>(i) * place.lineStep);
    };
    // Most captions fit their box: then the clip would cut nothing.
    bool fits = true;
    for (size_t i = 0; i < lines.size() && fits; ++i) {
        fits = BoxFitsClip(TextLineBox(Utf8CharCount(lines[i]), static_cast<float>(place.x),
                                       lineY(i), cw, ch, hAlign, screen),
                           left, top, right, bottom, screen);
    }
    // One line that does not fit is enough to turn the clip on for the whole label; the loop above
    // stops at the first.
    const ScopedWidgetClip clip(left, top, right, bottom, !fits);
    const ScopedTextState textState;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto x = static_cast<float>(place.x);
        const float y = lineY(i);
        // The anchor in place.x is the right edge, the centre or the left edge, depending on
        // hAlign. These cases have to match those in PlaceLabelText, or the text would run out
        // from the wrong side.
        if (hAlign == 2) {
            font.DrawTextRight(lines[i].c_str(), x, y, 0.0f, size, *textColor);
        } else if (hAlign == 1) {
            font.DrawTextCentered(lines[i].c_str(), x, y, 0.0f, size, *textColor);
        } else {
            font.DrawText(lines[i].c_str(), x, y, 0.0f, size, *textColor);
        }
    }
}

void GLLabel::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

unsigned GLLabel::GetStateFlags() const {
    return StateFlagNone;
}

// Left empty on purpose of behaviour: the label neither reads nor consumes the pass, so the
// pointer stays available to whatever handles it next.
void GLLabel::MouseProcessing(PointerPass&) {}
