/*
 * Draws a framed window with title bar, status bar and children, and routes the pointer to them,
 * in normalised coordinates where the screen runs from -1 to 1 and y grows upwards. The corners
 * x1, y1 (top left) and x2, y2 (bottom right) are the source of every other rectangle:
 * GetClientRect takes frame and bars off them, and PlaceChild lays a child into the rest. A
 * pointer pass goes through frame edge, child drag and status bar steps before children see it.
 * Resizing the window itself is handed to the shell through its drag fields. Init creates the
 * colours; a part whose colour is null is not drawn.
 */
#include "ui/GLWindow.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/ChildEdges.h"
#include "ui/ChildList.h"
#include "ui/Notify.h"
#include "ui/PointerPass.h"
#include "ui/Vextra.h"
#include "ui/WindowEdges.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// A text of white space alone gives an empty string: begin runs up to end and the second loop has
// nothing left. The casts are needed because std::isspace is undefined for negative char values,
// which UTF-8 bytes can be.
std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return text.substr(begin, end - begin);
}

void FillRect(double rx1, double ry1, double rx2, double ry2, const GLColor& color) {
    Rend* rend = CoreRenderer();
    if (rend != nullptr && color.a > 0.0f) {
        rend->FillRect(static_cast<float>(rx1), static_cast<float>(ry1), static_cast<float>(rx2),
                       static_cast<float>(ry2), color);
    }
}

// The status bar's height in device coordinates, zoom-scaled.
double StatusBarHeight(double heightPx) {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // The screen spans 2 units, so one pixel is 2 / screenH: 25 px after zoom on a screen 1000 px
    // high are 0.05. GetClientRect and GetStatusBarRect both take the height from here, which
    // keeps the client area's bottom on the bar's top in a framed window.
    return 2.0 / screenH * ZoomScaled(std::max(heightPx, 0.0), 0.0, 512.0);
}

// The screen's width over its height down to which the title buttons keep
// their width in normalised units.
constexpr double kTitleButtonAspect = 1.6;

} // namespace

// Expects fy1 above fy2. The lines are centred on the edges, so half of widthPx lies outside the
// rectangle; a caller that clips must leave room for it or draw the frame after the clip has
// ended.
void DrawFrame(double fx1, double fy1, double fx2, double fy2, const GLColor& color,
               double widthPx) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || color.a <= 0.0f) {
        return;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const float w = static_cast<float>(widthPx);
    const float l = static_cast<float>(fx1);
    const float t = static_cast<float>(fy1);
    const float r = static_cast<float>(fx2);
    const float b = static_cast<float>(fy2);
    rend->DrawLine(l, t, r, t, color, w);
    rend->DrawLine(r, t, r, b, color, w);
    rend->DrawLine(r, b, l, b, color, w);
    rend->DrawLine(l, b, l, t, color, w);
    // The size of the corner tips in half pixels, as it is divided by the screen size and not by
    // half of it. A 2 px line gives 0.3, below 0.5, so v is 1 (half a pixel); 5 px give 1.5 (0.75
    // px); from about 8.3 px on v stays at 2.5.
    const double v = 0.15 * widthPx < 0.5 ? 1.0 : 2.0 * std::min(0.15 * widthPx, 1.25);
    const float vx = static_cast<float>(v / screenW);
    const float vy = static_cast<float>(v / screenH);
    // One triangle for each corner, in the order top left, top right, bottom right, bottom left,
    // each lying just outside the corner where the two lines meet.
    const Point2f corners[12] = {
        {l - vx, t}, {l, t + vy}, {l - vx, t + vy}, {r + vx, t}, {r, t + vy}, {r + vx, t + vy},
        {r + vx, b}, {r, b - vy}, {r + vx, b - vy}, {l - vx, b}, {l, b - vy}, {l - vx, b - vy},
    };
    rend->FillTriangles(corners, color);
}

GLWindow::GLWindow(uint32_t windowId) : id(windowId) {}

GLWindow::~GLWindow() {
    // The shell's focus path never names a window that is gone.
    if (Vextra* shell = CoreShell()) {
        // Destroy does this as well; here it covers a window that is deleted without Destroy.
        shell->ForgetDeleted(*this);
    }
}

// The default title and the children's label prefix are built from id, so id has to be set before:
// id 7 gives the prefix "7:". A later change of id does not reach them.
bool GLWindow::Init() {
    backgroundColor = std::make_unique<GLColor>();
    frameColor = std::make_unique<GLColor>(0.5f, 0.5f, 0.5f, 1.0f);
    accentColor = std::make_unique<GLColor>(ThemeFocusColor());
    titleBarColor = std::make_unique<GLColor>(0.75f, 0.75f, 0.0f, 1.0f);
    titleTextColor = std::make_unique<GLColor>(0.0f, 0.0f, 0.0f, 1.0f);
    statusBackgroundColor = std::make_unique<GLColor>(0.1f, 0.1f, 0.14f, 0.95f);
    statusBorderColor = std::make_unique<GLColor>(0.55f, 0.55f, 0.62f, 1.0f);
    statusTextColor = std::make_unique<GLColor>(0.92f, 0.92f, 0.96f, 1.0f);
    title = "WindowID = " + std::to_string(id);
    childLabelPrefix = std::to_string(id) + ":";
    return true;
}

void GLWindow::Destroy() {
    // A window torn down takes the focus with it and tells nobody: its
    // widgets' owners may be gone already.
    if (Vextra* shell = CoreShell()) {
        shell->ForgetDeleted(*this);
    }
    // Detached first: a child whose handler destroys this window is deleted
    // at the next Graveyard flush, not under its own feet.
    ChildMap removed = std::move(children);
    // A moved-from map may still hold something, so it is emptied outright. A handler that runs
    // while the children are retired then finds none through GetChild.
    children.clear();
    for (auto& [key, child] : removed) {
        RetireChild(std::move(child));
    }
    // From here on the colours are null, which the drawing code tests for; drawing the parts that
    // need them takes another Init.
    backgroundColor.reset();
    frameColor.reset();
    accentColor.reset();
    titleBarColor.reset();
    titleTextColor.reset();
    statusBackgroundColor.reset();
    statusBorderColor.reset();
    statusTextColor.reset();
}

namespace {

// Texturing on for text drawn by fn, then back as it was.
template <typename Fn>
void WithTexture(Fn&& fn) {
    // The state is remembered rather than assumed off, so calls can be nested. A return inside fn
    // leaves only fn, so the state is still restored; the "REC" branch of DrawPlainStatusText
    // counts on that.
    const bool was = Rend::IsTexture2DEnabled();
    Rend::SetTexture2D(true);
    fn();
    Rend::SetTexture2D(was);
}

} // namespace

void GLWindow::Draw(double offsetX, double offsetY) {
    if (!visible) {
        return;
    }
    // Settled before anything is drawn, because both the frame and the status text's margins
    // depend on autoHideShown in this same frame.
    UpdateAutoHide();
    Rend* rend = CoreRenderer();
    // Once BeginDraw has answered true, every way out has to pass EndDraw at the end; do not add
    // an early return below.
    if (rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    const Vextra* shell = CoreShell();
    // The shell's pan only shifts the drawing. The window's corners and those of its children stay
    // unpanned, which is why ox and oy are handed down to everything that draws.
    const double ox = offsetX + (shell != nullptr ? shell->globalPanX : 0.0);
    const double oy = offsetY + (shell != nullptr ? shell->globalPanY : 0.0);
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double d = GetFrameWidthPx();
    const double ix = GetFrameInsetX();
    const double iy = GetFrameInsetY();
    const double s = GetTitleButtonSize();

    // Background, title bar and status bar inside the window's clip; the
    // clip ends through Rend so that an outer clip would come back.
    rend->SetStencilTest(true);
    if (!iconified) {
        rend->BeginClip(ToFloat(x1 - ix + ox), ToFloat(y1 + iy + oy), ToFloat(x2 + ix + ox),
                        ToFloat(y2 - iy + oy));
        if (backgroundColor && x1 < x2 && y1 > y2) {
            FillRect(x1 + ox, y1 + oy, x2 + ox, y2 + oy, *backgroundColor);
        }
    } else {
        // Iconified, the clip keeps just the title strip: its height s plus the full frame width,
        // as 2 * d / screenH is d pixels. y2 is left out, so the window's height survives for when
        // it is opened again.
        rend->BeginClip(ToFloat(x1 - ix + ox), ToFloat(y1 + iy + oy), ToFloat(x2 + ix + ox),
                        ToFloat(y1 - s - 2.0 * d / screenH + oy));
        if (backgroundColor) {
            FillRect(x1 + ox, y1 + oy, x2 + ox, y1 - s + oy, *backgroundColor);
        }
    }
    if (titleBar) {
        DrawTitleBar(ox, oy);
    }
    if (!iconified) {
        DrawStatusBar(ox, oy);
    }
    // Ended before the frame is drawn: the clip is wider than the window by only a quarter of the
    // frame width, and the line reaches half its width outwards, so it would be cut.
    rend->EndClip();

    if (autoHideShown) {
        // HasFocus is also true while one of the window's widgets has the focus, so the accent
        // stays when the user types into a child.
        const GLColor* color = HasFocus() ? accentColor.get() : frameColor.get();
        if (color != nullptr) {
            // An iconified window's frame closes half a frame width below the title strip: with d
            // = 4 on a screen 1000 px high that is 0.004, or 2 px.
            const double bottom = iconified ? y1 - s - d / screenH : y2;
            DrawFrame(x1 + ox, y1 + oy, x2 + ox, bottom + oy, *color, d);
        }
    }

    // After the frame, so that children lie over it, and outside the window's clip, as
    // DrawChildren sets a clip of its own for each child.
    if (!iconified) {
        DrawChildren(ox, oy);
    }
    if (debug_overlay) {
        DrawWindowDebugOverlay(ox, oy);
    }
    rend->EndDraw();
}

void GLWindow::DrawTitleBar(double ox, double oy) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        return;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double ix = GetFrameInsetX();
    const double iy = GetFrameInsetY();
    const double s = GetTitleButtonSize();
    if (titleBarColor) {
        FillRect(x1 + ix + ox, y1 - iy + oy, x2 - ix + ox, y1 - iy - s + oy, *titleBarColor);
    }

    // Indexed by button number, not by place on the bar. Row 1 stays unused because
    // GetTitleButtonRect knows no button 1.
    double b[4][4] = {};
    const bool has0 = GetTitleButtonRect(0, b[0][0], b[0][1], b[0][2], b[0][3]);
    const bool has2 = GetTitleButtonRect(2, b[2][0], b[2][1], b[2][2], b[2][3]);
    const bool has3 = GetTitleButtonRect(3, b[3][0], b[3][1], b[3][2], b[3][3]);

    if (rend->font != nullptr && titleTextColor) {
        TTF& font = *rend->font;
        // The title band's height in pixels: s = 0.05 on a screen 1000 px high is 25 px.
        const double bandPx = screenH * s * 0.5;
        const double spanLeft = x1 + ix;
        // Button 3 is the leftmost one, so the title's room ends at its left edge; without buttons
        // it runs to the inner right edge. The text is centred in that room and not in the whole
        // bar.
        const double spanRight = has3 ? b[3][0] : x2 - ix;
        const TitleLine line = FitTitleLine(
            title, bandPx, (spanRight - spanLeft) * screenW / 2.0,
            [&font](int n) { return font.GetCellWidth(n); },
            [&font](int n) { return font.GetCellHeight(n); });
        WithTexture([&] {
            font.DrawTextCentered(line.text.c_str(), ToFloat((spanLeft + spanRight) / 2.0 + ox),
                                  ToFloat(y1 - s / 2.0 - iy + oy), 0.0f, line.size,
                                  *titleTextColor);
        });
    }

    rend->SetLineWidth(5.0f);
    // Painted after the title, so that letters reaching too far right are covered before the
    // glyphs go on top. It spans from the left of button 3 to the right of button 0.
    if (has0 && has3 && titleBarColor) {
        FillRect(b[3][0] + ox, y1 - iy + oy, b[0][2] + ox, y1 - iy - s + oy, *titleBarColor);
    }
    const Vextra* shell = CoreShell();
    // The shell keeps one set of over flags for all windows, so the window's id has to match too;
    // otherwise the same button would light up on each window.
    const bool hoveredHere = shell != nullptr && shell->hoveredWindowId == id;
    const auto glyphColor = [&](bool over) -> const GLColor* {
        return hoveredHere && over ? accentColor.get() : frameColor.get();
    };
    // The inset rectangle of a button: 16 % of its size off every side.
    const auto inset = [&](const double* r, double& l, double& t, double& rr, double& bb) {
        const double w = r[2] - r[0];
        const double h = r[1] - r[3];
        l = r[0] + 0.16 * w + ox;
        rr = r[2] - 0.16 * w + ox;
        t = r[1] - 0.16 * h + oy;
        bb = r[3] + 0.16 * h + oy;
    };
    double l = 0.0, t = 0.0, r = 0.0, bt = 0.0;
    if (has0) {
        if (const GLColor* c = glyphColor(shell != nullptr && shell->overClose)) {
            inset(b[0], l, t, r, bt);
            rend->DrawLine(ToFloat(l), ToFloat(t), ToFloat(r), ToFloat(bt), *c, 5.0f);
            rend->DrawLine(ToFloat(r), ToFloat(t), ToFloat(l), ToFloat(bt), *c, 5.0f);
        }
    }
    if (has2) {
        if (const GLColor* c = glyphColor(shell != nullptr && shell->overWindowed)) {
            inset(b[2], l, t, r, bt);
            DrawFrame(l, t, r, bt, *c, 5.0);
        }
    }
    if (has3) {
        if (const GLColor* c = glyphColor(shell != nullptr && shell->overMaximize)) {
            inset(b[3], l, t, r, bt);
            const double cx = (l + r) / 2.0;
            const double cy = (t + bt) / 2.0;
            // The ends lie h below the middle and the centre h above it, which makes an upward
            // arrow 0.48 of the inset height tall.
            const double h = 0.24 * (t - bt);
            rend->DrawLine(ToFloat(l), ToFloat(cy - h), ToFloat(cx), ToFloat(cy + h), *c, 5.0f);
            rend->DrawLine(ToFloat(cx), ToFloat(cy + h), ToFloat(r), ToFloat(cy - h), *c, 5.0f);
        }
    }
}

void GLWindow::DrawStatusBar(double ox, double oy) {
    double L = 0.0, T = 0.0, R = 0.0, B = 0.0;
    Rend* rend = CoreRenderer();
    // The rectangle counts only when the answer is true, which also rules out an iconified window
    // and one too narrow for the bar.
    if (rend == nullptr || !GetStatusBarRect(L, T, R, B)) {
        return;
    }
    L += ox;
    R += ox;
    T += oy;
    B += oy;
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);

    // Fill and border are flat, so texturing goes off for them and is put back before the first
    // return that follows.
    const bool textured = Rend::IsTexture2DEnabled();
    Rend::SetTexture2D(false);
    if (statusBackgroundColor && L < R && T > B) {
        FillRect(L, T, R, B, *statusBackgroundColor);
    }
    const GLColor* border = HasFocus() ? accentColor.get() : statusBorderColor.get();
    if (border != nullptr) {
        DrawFrame(L, T, R, B, *border, ZoomScaled(statusBorderPx, 1.0, 128.0));
    }
    Rend::SetTexture2D(textured);

    if (rend->font == nullptr || !statusTextColor) {
        return;
    }
    TTF& font = *rend->font;
    // Without a font size of its own the bar uses 0.6 of its height, rounded down: a bar 30 px
    // high gives 18.
    const int basePx = statusFontPx >= 1
                           ? statusFontPx
                           : static_cast<int>(std::floor(screenH * std::fabs(T - B) / 2.0 * 0.6));
    // The window's frame, drawn over the bar's ends and its bottom, covers
    // as much of the bar as the bar is inset: the text keeps to the part
    // left uncovered, so that no first or last letter and no descender
    // lies under it.
    const bool underFrame = autoHideShown;
    StatusTextStyle style;
    style.top = T;
    // Only the bottom is raised, so the text's middle moves up by half the inset as well and stays
    // centred in the part that can be seen.
    style.bottom = B + (underFrame ? GetFrameInsetY() : 0.0);
    style.size = ScaledFontPx(basePx, 8, 256);
    // Dividing by screenW alone makes each margin pixel count as half a pixel: a value of 8 after
    // zoom puts the text 4 px in. The frame's inset comes on top while the frame is shown.
    style.margin = ZoomScaled(statusTextMarginPx, 0.0, 256.0) / screenW +
                   (underFrame ? GetFrameInsetX() : 0.0);
    style.lineStep = 2.0 / screenH * std::max(font.GetCellHeight(style.size), 1) * kTextLineStep;

    // Segments win: while there is one, statusText itself is not drawn. SetStatusText turns a text
    // of one line into segments, so it is mainly texts with line breaks that take this branch.
    if (statusSegments.empty()) {
        const double room = R - L - 2.0 * style.margin;
        DrawPlainStatusText(L, T, R, style.bottom,
                            FitStatusText(font, statusText, room, style, screenW, screenH),
                            screenW);
        return;
    }

    DrawStatusColumns(font, L, R, style, screenW, screenH);
}

void GLWindow::DrawStatusColumns(TTF& font, double L, double R, const StatusTextStyle& style,
                                 double screenW, double screenH) {
    const double p = style.margin;
    // Room positions further down count from lx, not from L or from the screen; lx has to be added
    // before drawing.
    const double lx = L + p;
    const double rx = R - p;
    // A bar narrower than its two margins counts as having no room, not a negative one.
    const double w = std::max(rx - lx, 0.0);
    // A column's text is drawn smaller where it would be cut, and only then
    // cut at the smaller size; every column of the bar at the one size the
    // tightest of them needs, so that the line reads as one.
    const auto fitColumn = [&](const std::vector<StatusSegment>& segments, double width) {
        // Joined uncut: no width is too small for a huge one.
        return FitStatusText(font, JoinSegments(1.0, segments, 1e300), width, style, screenW,
                             screenH);
    };
    const auto drawColumn = [&](const std::vector<StatusSegment>& segments, double width,
                                double left, double right, int alignment,
                                const StatusTextStyle& fitted) {
        const double cell = 2.0 / screenW * std::max(font.GetCellWidth(fitted.size), 1);
        DrawAlignedLines(JoinSegments(cell, segments, width), left, right, alignment, fitted);
    };
    const auto columns = StatusColumns(statusSegments);
    // A left text alone (an error, a count) has the whole bar to itself.
    if (columns[1].empty() && columns[2].empty()) {
        drawColumn(columns[0], w, lx, rx, 0, fitColumn(columns[0], w));
        return;
    }
    // Each column as wide as its text at the bar's size (half a pixel spare,
    // so that a text exactly as wide is not taken to be wider), two cells
    // apart.
    const double cell = 2.0 / screenW * std::max(font.GetCellWidth(style.size), 1);
    // A column without text keeps width 0. Ten characters in cells of 8 px on a screen 1600 px
    // wide take 10 * 0.01 and a spare 0.000625, thus 0.100625; the longest line decides for a
    // column of several lines.
    std::array<double, 3> widths{};
    for (size_t i = 0; i < widths.size(); ++i) {
        if (!columns[i].empty()) {
            const std::vector<std::string> lines =
                SplitStatusLines(JoinSegments(1.0, columns[i], 1e300));
            size_t widest = 0;
            for (const std::string& line : lines) {
                widest = std::max(widest, Utf8CharCount(line));
            }
            widths[i] = cell * static_cast<double>(widest) + 1.0 / screenW;
        }
    }
    const std::array<StatusColumnRoom, 3> rooms = PlaceStatusColumns(widths, w, 2.0 * cell);
    std::optional<StatusTextStyle> shared;
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (columns[i].empty()) {
            continue;
        }
        const StatusTextStyle fitted = fitColumn(columns[i], rooms[i].to - rooms[i].from);
        // The smallest fitted size wins, and its line step comes along with it, since the two
        // belong together.
        if (!shared || fitted.size < shared->size) {
            shared = fitted;
        }
    }
    for (size_t i = 0; i < rooms.size() && shared; ++i) {
        // A right-aligned text ends a margin left of its right edge.
        const double right = lx + rooms[i].to + (i == 2 ? p : 0.0);
        // The column's index is its alignment too: 0 left, 1 centred, 2 right.
        drawColumn(columns[i], rooms[i].to - rooms[i].from, lx + rooms[i].from, right,
                   static_cast<int>(i), *shared);
    }
}

// Picks the size by the longest line and by the height that the number of lines leaves. Lengths
// are counted in characters and not in bytes, so accented letters do not make the text smaller
// than needed.
GLWindow::StatusTextStyle GLWindow::FitStatusText(TTF& font, const std::string& text, double width,
                                                  const StatusTextStyle& style, double screenW,
                                                  double screenH) {
    const std::vector<std::string> lines = SplitStatusLines(text);
    size_t widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, Utf8CharCount(line));
    }
    const double n = static_cast<double>(lines.size());
    const double barPx = std::fabs(style.top - style.bottom) * screenH / 2.0;
    StatusTextStyle fitted = style;
    // Height for one line out of the whole bar: n lines take one cell and n - 1 steps. With a step
    // of 1.5 cells, two lines in 30 px get 30 / 2.5 = 12 px each.
    fitted.size = ReadableFontSize(font, style.size, widest, width * screenW / 2.0,
                                   barPx / (1.0 + kTextLineStep * (n - 1.0)));
    // The step shrinks with the cell height, so lines keep their relative distance: from cells of
    // 20 px to cells of 10 px it is halved. The lower bound of 1 keeps the division from being by
    // zero.
    fitted.lineStep = style.lineStep * std::max(font.GetCellHeight(fitted.size), 1) /
                      std::max(font.GetCellHeight(style.size), 1);
    return fitted;
}

// A status text without segments: from the left margin, one line or several
// stacked about the middle, or the text with its blinking "REC" marker.
void GLWindow::DrawPlainStatusText(double L, double T, double R, double B,
                                   const StatusTextStyle& style, double screenW) {
    Rend* rend = CoreRenderer();
    if (statusText.empty() || rend == nullptr || rend->font == nullptr) {
        return;
    }
    TTF& font = *rend->font;
    const double x = L + style.margin;
    // The caller passes the bottom already raised above the frame, so this is the middle of the
    // visible part.
    const double cy = (T + B) / 2.0;
    rend->SetStencilTest(true);
    rend->BeginClip(ToFloat(L), ToFloat(T), ToFloat(R), ToFloat(B));
    WithTexture([&] {
        std::string before;
        if (SplitRecMarker(statusText, before)) {
            if (!before.empty()) {
                font.DrawText(before.c_str(), ToFloat(x), ToFloat(cy), 0.0f, style.size,
                              *statusTextColor);
            }
            const double markerX = x + static_cast<double>(before.size()) *
                                           font.GetCellWidth(style.size) * 2.0 / screenW;
            // The marker blinks by drawn frames.
            Redraws().Request();
            const GLColor marker = RecMarkerDark(rend->frameCounter)
                                       ? GLColor(0.02f, 0.02f, 0.02f, 1.0f)
                                       : GLColor(1.0f, 0.14f, 0.14f, 1.0f);
            font.DrawText("REC", ToFloat(markerX), ToFloat(cy), 0.0f, style.size, marker);
            return;
        }
        const std::vector<std::string> lines = SplitStatusLines(statusText);
        const double n = static_cast<double>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines are spread evenly about the middle, the first on top: two lines lie at +0.5
            // and -0.5 steps, three at +1, 0 and -1.
            const double y = cy + ((n - 1.0) / 2.0 - static_cast<double>(i)) * style.lineStep;
            font.DrawText(lines[i].c_str(), ToFloat(x), ToFloat(y), 0.0f, style.size,
                          *statusTextColor);
        }
    });
    rend->EndClip();
}

// Any alignment other than 1 and 2 means left. Only right-aligned text uses the margin here;
// left-aligned text starts right at left, so the caller has to put the margin into that edge.
void GLWindow::DrawAlignedLines(const std::string& text, double left, double right, int alignment,
                                const StatusTextStyle& style) {
    Rend* rend = CoreRenderer();
    if (text.empty() || rend == nullptr || rend->font == nullptr || !statusTextColor) {
        return;
    }
    TTF& font = *rend->font;
    rend->SetStencilTest(true);
    // The clip is the column's own room, so a text that is still too long is cut at the edge and
    // does not run into its neighbour.
    rend->BeginClip(ToFloat(left), ToFloat(style.top), ToFloat(right), ToFloat(style.bottom));
    WithTexture([&] {
        const std::vector<std::string> lines = SplitStatusLines(text);
        const double n = static_cast<double>(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const double y = (style.top + style.bottom) / 2.0 +
                             ((n - 1.0) / 2.0 - static_cast<double>(i)) * style.lineStep;
            const char* line = lines[i].c_str();
            if (alignment == 2) {
                font.DrawTextRight(line, ToFloat(right - style.margin), ToFloat(y), 0.0f,
                                   style.size, *statusTextColor);
            } else if (alignment == 1) {
                font.DrawTextCentered(line, ToFloat((left + right) / 2.0), ToFloat(y), 0.0f,
                                      style.size, *statusTextColor);
            } else {
                font.DrawText(line, ToFloat(left), ToFloat(y), 0.0f, style.size, *statusTextColor);
            }
        }
    });
    rend->EndClip();
}

void GLWindow::DrawChildren(double ox, double oy) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        return;
    }
    // First pass, each child clipped to the window, then the unclipped
    // overlays (open lists, calendars) over everything drawn before. A child
    // that draws its own clips ends them through Rend, which brings the
    // window's clip back for the rest of its drawing.
    for (const int key : ChildKeys()) {
        // Looked up again by key, since drawing one child may remove another; a pointer kept from
        // before the loop could be stale.
        GLChildWindow* child = GetChild(key);
        if (child == nullptr || !child->visible) {
            continue;
        }
        rend->SetStencilTest(true);
        rend->BeginClip(ToFloat(x1 + ox), ToFloat(y1 + oy), ToFloat(x2 + ox), ToFloat(y2 + oy));
        // Refreshes the child's rectangle from the window's present one. The overlay pass below
        // and the double click dispatch use these stored corners without placing the child again.
        PlaceChild(child);
        const double cx1 = child->x1, cy1 = child->y1, cx2 = child->x2, cy2 = child->y2;
        // A child squeezed to nothing, or turned inside out by a very small client area, is left
        // out.
        if (cx1 < cx2 && cy1 > cy2) {
            // The window's debug mode lends the flag to a child for this drawing only, so
            // switching it off again leaves each child's own setting as it was.
            const bool forced = debug_overlay && !child->debug_overlay;
            if (forced) {
                child->debug_overlay = true;
            }
            child->Draw(cx1, cy1, cx2, cy2, ox, oy);
            child->DrawDebugOverlay(cx1, cy1, cx2, cy2, ox, oy);
            if (forced) {
                child->debug_overlay = false;
            }
        }
        rend->EndClip();
    }
    for (const int key : ChildKeys()) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->visible && child->x1 < child->x2 && child->y1 > child->y2) {
            child->DrawOverlay(child->x1, child->y1, child->x2, child->y2, ox, oy);
        }
    }
}

void GLWindow::DrawWindowDebugOverlay(double ox, double oy) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        return;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const Rend::FlatState saved = rend->BeginFlat();
    const bool focused = HasFocus();
    // Yellow for focus and pointer together, green for focus alone, cyan for the pointer alone and
    // magenta for neither.
    const GLColor color = focused && hovered ? GLColor(1.0f, 0.9f, 0.2f, 1.0f)
                          : focused          ? GLColor(0.2f, 1.0f, 0.35f, 1.0f)
                          : hovered          ? GLColor(0.2f, 1.0f, 1.0f, 1.0f)
                                             : GLColor(1.0f, 0.1f, 1.0f, 1.0f);
    const double bottom = iconified ? y1 - GetTitleButtonSize() - GetFrameWidthPx() / screenH : y2;
    // Half a pixel each, as the screen spans 2 units: the outer box lies 2.5 px inside the window
    // and the inner one another 1.5 px.
    const double px = 1.0 / screenW;
    const double py = 1.0 / screenH;
    double l = x1 + ox + 5.0 * px;
    double t = y1 + oy - 5.0 * py;
    double r = x2 + ox - 5.0 * px;
    double b = bottom + oy + 5.0 * py;
    // A window too small for the box would give crossed edges; then the box is skipped and the
    // label is still drawn.
    if (l < r && t > b) {
        DrawFrame(l, t, r, b, color, 4.0);
    }
    l += 3.0 * px;
    t -= 3.0 * py;
    r -= 3.0 * px;
    b += 3.0 * py;
    if (l < r && t > b) {
        DrawFrame(l, t, r, b, GLColor(1.0f, 1.0f, 1.0f, 0.95f), 1.6);
    }
    if (rend->font != nullptr) {
        const std::string label = "DBG W" + std::to_string(id);
        WithTexture([&] {
            rend->font->DrawText(label.c_str(), ToFloat(l + 5.0 * px), ToFloat(t - 12.5 * py), 0.0f,
                                 rend->defaultTextSize, GLColor(1.0f, 1.0f, 1.0f, 1.0f));
        });
    }
    // Gives back the state saved by BeginFlat, so nothing between the two may return.
    rend->EndFlat(saved);
}

void GLWindow::EventMouseOver() {
    hovered = true;
}

void GLWindow::EventMouseOut() {
    CorePrint("GLWindow::EventMouseOut(), WindowID = %ld\n", static_cast<long>(id));
    if (frameColor) {
        *frameColor = GLColor(0.5f, 0.5f, 0.5f, 1.0f);
    }
    hovered = false;
}

void GLWindow::EventMouseClick(int button, double x, double y) {
    CorePrint("GLWindow::EventMouseClick(), WindowID = %ld\n", static_cast<long>(id));
    // Before the button is looked at: a click of any button brings an auto-hidden frame back.
    RearmAutoHide();
    if (button != 0) {
        return;
    }
    // A click on a child leaves the focus to that child's own handling; only the window's bare
    // area takes the focus for the window.
    if (ChildAt(x, y).child == nullptr) {
        TakeFocus();
    }
}

void GLWindow::TakeFocus() {
    if (Vextra* shell = CoreShell()) {
        shell->FocusWindow(*this, false);
    }
}

bool GLWindow::HasFocus() const {
    const Vextra* shell = CoreShell();
    return shell != nullptr && shell->Focus().window == this;
}

// HasFocus is false without a shell, so the second half, which uses the shell untested, runs only
// when there is one.
bool GLWindow::HoldsFocusItself() const {
    return HasFocus() && CoreShell()->Focus().widgets.empty();
}

void GLWindow::EventMouseRelease(int, double, double) {
    CorePrint("GLWindow::EventMouseRelease(), WindowID = %ld\n", static_cast<long>(id));
}

void GLWindow::EventMouseDoubleClick(int button) {
    double px = 0.0;
    double py = 0.0;
    WithPointerPass([&](const PointerPass& pass) {
        px = pass.x;
        py = pass.y;
    });
    const std::vector<int> keys = ChildKeys();
    // Backwards, so that the child drawn last, which lies on top, is asked first.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (DispatchDoubleClickToDeepestChild(GetChild(*it), button, px, py)) {
            return;
        }
    }
    // Reached only when no child took the double click. Toggles between maximised and windowed,
    // except over a title button, where a quick second click on the button would otherwise resize
    // the window too.
    if (button == MouseButtonLeft && movable && titleBar && !iconified && InTitleStrip(px, py) &&
        !OnTitleButton(px, py)) {
        SetMaximized(!maximised);
        return;
    }
    CorePrint("GLWindow::EventMouseDoubleClick(), WindowID = %ld\n", static_cast<long>(id));
}

bool GLWindow::DispatchDoubleClickToDeepestChild(GLChildWindow* child, int button, double x,
                                                 double y) {
    // Edges belong to the child. Written as negated comparisons, so a rectangle with a NaN in it
    // is turned down and not hit by chance. A child that is inactive or hidden also shields its
    // nested children.
    if (child == nullptr || !child->active || !child->visible || !(child->x1 <= x) ||
        !(x <= child->x2) || !(child->y2 <= y) || !(y <= child->y1)) {
        return false;
    }
    // Gathered first and asked backwards, so the topmost nested child goes first. The handler runs
    // after the gathering, and true ends the whole walk, so no pointer from the list is used after
    // it.
    std::vector<GLChildWindow*> nested;
    child->ForEachChild([&nested](GLChildWindow* c) { nested.push_back(c); });
    for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        if (DispatchDoubleClickToDeepestChild(*it, button, x, y)) {
            return true;
        }
    }
    child->EventMouseDoubleClick(button);
    return true;
}

bool GLWindow::InTitleStrip(double x, double y) const {
    const double ux = GetFrameInsetX();
    const double uy = GetFrameInsetY();
    const double s = GetTitleButtonSize();
    // Half an inset is left out at the top and at the sides; the lower limit y1 - s is where the
    // client area begins.
    return x1 + ux / 2.0 <= x && x <= x2 - ux / 2.0 && y1 - s <= y && y <= y1 - uy / 2.0;
}

bool GLWindow::OnTitleButton(double x, double y) const {
    // Asks for all four indices; the one that has no button simply answers false.
    for (int index = 0; index < 4; ++index) {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        if (GetTitleButtonRect(index, l, t, r, b) && l <= x && x <= r && b <= y && y <= t) {
            return true;
        }
    }
    return false;
}

void GLWindow::NoticeSize() {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetClientRect(left, top, right, bottom);
    double screenW = 1.0, screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // Compared in pixels, so a new screen size counts as a resize even though the normalised
    // corners are the same.
    const double widthPx = (right - left) * screenW / 2.0;
    const double heightPx = (top - bottom) * screenH / 2.0;
    if (widthPx == toldWidthPx_ && heightPx == toldHeightPx_) {
        return;
    }
    // Stored before the listeners run, so that a listener which comes back here with the size
    // unchanged does not set off a second round.
    toldWidthPx_ = widthPx;
    toldHeightPx_ = heightPx;
    NotifyListeners("GLWindow::onResized", onResized);
}

bool GLWindow::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    // A handler may replace the list (or the window): each one as it was.
    const auto handlers = onKeyDown;
    for (const auto& handler : handlers) {
        if (handler && handler(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

void GLWindow::SaveExtraState(nlohmann::json&) {}

void GLWindow::ApplyExtraState(const nlohmann::json&) {}

void GLWindow::MouseProcessing() {
    if (!active || !visible) {
        return;
    }
    // The children are out of sight, so they get no input; one still marked as hovered is told
    // that the pointer has left.
    if (iconified) {
        MouseOutChildren();
        return;
    }
    WithPointerPass([this](PointerPass& pass) { ChildWindowMouseProcessingScaling(pass); });
}

void GLWindow::MouseOutChildren() {
    Children().MouseOutHovered();
}

namespace {

// The resize edges that a press near the window's sides takes: right (or
// both sides of a window narrower than two border zones), else left, plus
// the top and the bottom edge within their band.
uint32_t PressEdgeBits(const GLWindow& w, double bx, double by, double px, double py) {
    // Within the band on both sides of the edge, inside and outside. With bx = 0.01, a press at
    // 0.007 on a window from 0 to 0.015 is near both sides and takes both flags.
    const bool nearLeft = std::fabs(px - w.x1) <= bx;
    const bool nearRight = std::fabs(px - w.x2) <= bx;
    uint32_t bits = nearRight ? (nearLeft ? WindowEdgeLeft | WindowEdgeRight : WindowEdgeRight)
                              : (nearLeft ? WindowEdgeLeft : 0u);
    if (std::fabs(py - w.y1) <= by) {
        bits |= WindowEdgeTop;
    }
    if (std::fabs(py - w.y2) <= by) {
        bits |= WindowEdgeBottom;
    }
    return bits;
}

} // namespace

// The list refers back to this window through its placing function, so it is meant for use within
// one call and must not outlive the window.
ChildList GLWindow::Children() const {
    return ChildList(children, nullptr, [this](GLChildWindow* child) { PlaceChild(child); });
}

void GLWindow::ChildWindowMouseProcessingScaling() {
    WithPointerPass([this](PointerPass& pass) { ChildWindowMouseProcessingScaling(pass); });
}

// Each step may end the pass, so their order is their priority: covered by another window, frame
// edge, running child drag, status bar, and only then the children.
void GLWindow::ChildWindowMouseProcessingScaling(PointerPass& pass) {
    Vextra* shell = CoreShell();
    if (shell != nullptr && shell->IsPointCovered(id, pass.x, pass.y)) {
        MouseOutChildren();
        return;
    }
    bool onWindowEdge = false;
    if (FrameEdgeStep(pass, shell, onWindowEdge)) {
        return;
    }
    const bool transform = shell != nullptr && shell->transformMode;
    // State 0 is no drag, 1 a child being moved or resized, 2 the status bar's height. A status
    // bar drag ends here as soon as transform mode is switched off.
    if (editDragState == 2 && !transform) {
        editDragState = 0;
        dragStartStatusPx = 0.0;
    }
    // Child and status-bar drags go on while the left button stays down.
    if (editDragState == 1 &&
        ChildList::ContinueEditDrag(
            pass, transform, dragEdgeFlags, [&] { UpdateChildDrag(pass.x, pass.y); },
            [this] { EndChildDrag(); })) {
        return;
    }
    bool onStatusEdge = false;
    if (StatusBarDragStep(pass, transform, onStatusEdge)) {
        return;
    }
    ChildList list = Children();
    const ChildHit hit = list.At(pass.x, pass.y);
    bool borderCursor = false;
    if (transform) {
        // The window's own edge goes before a child's border zone, and that before the status
        // bar's edge. Outside transform mode none of these cursors is shown.
        const unsigned bits = !onWindowEdge && hit.child != nullptr
                                  ? ChildList::EdgeBitsOnScreen(*hit.child, pass.x, pass.y)
                                  : 0u;
        if (bits != 0) {
            SetShellCursor(ChildEdgeCursor(bits), true);
            pass.Consume();
            borderCursor = true;
        } else if (onStatusEdge) {
            SetShellCursor(7, true);
            pass.Consume();
        }
    }
    const bool topmostUnder = DispatchToChildren(pass, list, hit, onWindowEdge, transform);
    // The plain cursor returns only when a child lies under the pointer and nobody has claimed the
    // shape, so a text field or a border keeps its own.
    if (topmostUnder && editDragState != 1 && !borderCursor && shell != nullptr &&
        !shell->cursorClaimed) {
        shell->SetCursor(0, false);
    }
}

// True means that the pass is used up and children get nothing of it. With false, onWindowEdge
// still tells the later steps that the pointer is in the resize zone, where children do not count
// as hit.
bool GLWindow::FrameEdgeStep(PointerPass& pass, Vextra* shell, bool& onWindowEdge) {
    const double px = pass.x;
    const double py = pass.y;
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double b = GetBorderWidthPx();
    // Border pixels to units, separately for each axis: 8 px are 0.01 on a width of 1600 and 0.016
    // on a height of 1000.
    const double bx = b * 2.0 / screenW;
    const double by = b * 2.0 / screenH;
    // A movable window without a title bar is gripped at its top left corner. That corner is taken
    // out of the resize zone below, as it could not serve both.
    const bool moveCorner = movable && !titleBar && !iconified && !maximised &&
                            std::fabs(px - x1) <= bx && std::fabs(py - y1) <= by;
    if (resizable && !iconified && !maximised) {
        // The zone runs around the window as a band of bx and by on either side of each edge, so
        // it can also be hit from just outside.
        const bool onSide = (std::fabs(px - x1) <= bx || std::fabs(px - x2) <= bx) &&
                            y1 + by >= py && py >= y2 - by;
        const bool onEnd = (std::fabs(py - y1) <= by || std::fabs(py - y2) <= by) &&
                           x1 - bx <= px && px <= x2 + bx;
        if ((onSide || onEnd) && !moveCorner) {
            const uint32_t bits = PressEdgeBits(*this, bx, by, px, py);
            // Only an idle shell takes a new drag, so that a press cannot turn a running drag of
            // another window into a resize of this one.
            if (pass.Pressed(MouseButtonLeft) && shell != nullptr && shell->dragState == DragIdle &&
                bits != 0) {
                shell->dragState = DragResizingWindow;
                shell->dragWindowId = id;
                shell->edgeBits = bits;
                // A corner needs one of the two lowest bits together with a higher one: 5 is a
                // corner, while 3 and 4 are plain sides. A change to the edge flags' values has to
                // keep this true.
                shell->cornerResize = (bits & 3u) != 0 && bits > 3;
                shell->sideResize = !shell->cornerResize;
                shell->SetCursor(Vextra::EdgeFlagsToCursor(bits), false);
                TakeFocus();
                RearmAutoHide();
                return true;
            }
            onWindowEdge = true;
        }
    }
    if (moveCorner) {
        MouseOutChildren();
        SetShellCursor(9, true);
        return true;
    }
    return false;
}

bool GLWindow::StatusBarDragStep(PointerPass& pass, bool transform, bool& onStatusEdge) {
    const double px = pass.x;
    const double py = pass.y;
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const double band = ZoomScaled(borderPx, 2.0, 128.0) * 2.0 / screenH;
    double sl = 0.0, st = 0.0, sr = 0.0, sb = 0.0;
    // The status rectangle is filled in only when the first test succeeds, so that test has to
    // stay in front. The band is tested inside the bar alone.
    onStatusEdge = GetStatusBarRect(sl, st, sr, sb) && sl <= px && px <= sr && sb <= py &&
                   py <= st && std::fabs(py - st) <= band;
    if (editDragState == 2) {
        if (pass.Down(MouseButtonLeft)) {
            SetShellCursor(7, true);
            const double heightPx = std::fabs(y1 - y2) * screenH / 2.0;
            const double titlePx =
                titleBar ? GetTitleButtonSize() * screenH / 2.0 : GetFrameWidthPx();
            // Pulling up makes the bar higher: from 24 px, a pointer 0.02 higher on a screen 1000
            // px high adds 10 and gives 34. At least 18 px stay, and 24 px are kept free below the
            // title bar; the inner max keeps the range from turning over in a very low window.
            statusHeightPx =
                ClampRange((py - dragStartPointerY) * screenH / 2.0 + dragStartStatusPx, 18.0,
                           std::max(18.0, heightPx - titlePx - 24.0));
            pass.Consume();
            return true;
        }
        // The button is up, so the drag is over. The pass is consumed although the function goes
        // on to answer false, so that the release does not act on a child.
        editDragState = 0;
        dragStartStatusPx = 0.0;
        pass.Consume();
    }
    if (transform && onStatusEdge && pass.Pressed(MouseButtonLeft)) {
        editDragState = 2;
        dragStartPointerX = px;
        dragStartPointerY = py;
        // The height at the press is the base for the whole drag; working from it and not from the
        // last step keeps rounding from adding up.
        dragStartStatusPx = statusHeightPx;
        TakeFocus();
        SetShellCursor(7, true);
        pass.Consume();
        return true;
    }
    return false;
}

bool GLWindow::DispatchToChildren(PointerPass& pass, const ChildList& list, const ChildHit& hit,
                                  bool onWindowEdge, bool transform) {
    Vextra* shell = CoreShell();
    const double px = pass.x;
    const double py = pass.y;
    // Handlers may remove, replace or add children: walk the keys as they
    // were and look each up again; a child replaced by its own handler gets
    // no further events in this pass.
    const bool leftDragActive = shell != nullptr && shell->leftDragActive;
    bool topmostUnder = false;
    for (const int key : list.Order()) {
        GLChildWindow* child = list.Get(key);
        if (child == nullptr || !child->active) {
            continue;
        }
        list.Place(child);
        // On the window's edge no child is under the pointer, so a hovered one gets its mouse-out
        // there.
        const bool under = !onWindowEdge && list.Under(*child, px, py);
        // hit is the topmost child at the point; any other child there lies beneath it and is
        // treated as if the pointer were elsewhere.
        const bool covered = under && hit.key >= 0 && hit.key != key;
        const unsigned edge = under && transform ? ChildList::EdgeBitsOnScreen(*child, px, py) : 0u;
        if (!child->visible) {
            continue;
        }
        // A press in a border zone would start a drag: no own processing.
        const bool holdBack = edge != 0 && editDragState != 1;
        // During a left drag hovering is frozen: the child keeps its state and goes on to the last
        // branch, so it can follow a pointer that has left it.
        if (!leftDragActive && (!under || covered) && child->hovered) {
            child->EventMouseOut();
        } else if (under && !covered) {
            topmostUnder = true;
            if (edge != 0 && transform && pass.Pressed(MouseButtonLeft)) {
                BeginChildDrag(key, edge, px, py, child->x1, child->y1, child->x2, child->y2);
                // Named with its class on purpose: this runs the base version of the click even
                // where the child overrides it, so grabbing a button's border does not press the
                // button.
                child->GLChildWindow::EventMouseClick(MouseButtonLeft, px, py);
                pass.Consume();
                // The rest of the children get nothing from a pass that has begun a drag.
                break;
            }
            // Asked again here, as a handler that ran earlier in this loop may have changed which
            // windows lie on top.
            if (shell == nullptr || !shell->IsPointCovered(id, px, py)) {
                list.Deliver(pass, key, child);
            }
            // Deliver may have run a handler that removed or replaced the child, so it is used
            // again only if its key still leads to the same object.
            if (!holdBack && list.Get(key) == child) {
                child->MouseProcessing(pass);
            }
            pass.Consume();
        } else if (!covered && !holdBack) {
            child->MouseProcessing(pass);
        }
    }
    return topmostUnder;
}

void GLWindow::ChildWindowMouseProcessingAnchored() {
    WithPointerPass([this](PointerPass& pass) { ChildWindowMouseProcessingAnchored(pass); });
}

void GLWindow::ChildWindowMouseProcessingAnchored(PointerPass& pass) {
    Vextra* shell = CoreShell();
    if (shell != nullptr && shell->IsPointCovered(id, pass.x, pass.y)) {
        MouseOutChildren();
        return;
    }
    // Children are placed by their anchors in the window's full rectangle and not in the client
    // area. This path has no edge, drag or transform handling.
    const ChildList list = ChildList::Anchored(children, AnchorFrame{x1, y1, x2, y2});
    for (const int key : list.Order()) {
        GLChildWindow* child = list.Get(key);
        // The first child that takes the pass ends it for those after it, while the loop itself
        // runs on.
        if (child == nullptr || !child->active || !child->visible || pass.consumed) {
            continue;
        }
        if (!list.Under(*child, pass.x, pass.y)) {
            if (child->hovered) {
                // While a left drag runs, a hovered child that the pointer has left keeps its
                // hover and also holds the pass, so the drag does not light up other children.
                if (shell != nullptr && shell->leftDragActive) {
                    pass.Consume();
                } else {
                    child->EventMouseOut();
                }
            }
            continue;
        }
        list.Deliver(pass, key, child);
        pass.Consume();
    }
}

unsigned GLWindow::GetChildEdgeFlags(const GLChildWindow* child, double cx1, double cy1, double cx2,
                                     double cy2, double px, double py) const {
    return ChildList::EdgeBits(child, cx1, cy1, cx2, cy2, px, py);
}

// Keeps the child's rectangle and the pointer as they were at the press; UpdateChildDrag works
// from these. An unknown key or no edge at all starts nothing.
void GLWindow::BeginChildDrag(int key, unsigned flags, double px, double py, double cx1, double cy1,
                              double cx2, double cy2) {
    if (GetChild(key) == nullptr || flags == 0) {
        return;
    }
    editDragState = 1;
    dragChildKey = key;
    dragEdgeFlags = flags;
    dragStartPointerX = px;
    dragStartPointerY = py;
    dragStartX1 = cx1;
    dragStartY1 = cy1;
    dragStartX2 = cx2;
    dragStartY2 = cy2;
}

void GLWindow::CancelChildDrag() {
    // Only a child drag is dropped; a status bar drag, which shares the same state field, goes on.
    if (editDragState == 1) {
        editDragState = 0;
    }
    dragChildKey = -1;
}

void GLWindow::SetShellCursor(int index, bool claim) {
    if (Vextra* shell = CoreShell()) {
        shell->SetCursor(index, claim);
    }
}

void GLWindow::EndChildDrag() {
    editDragState = 0;
    dragChildKey = -1;
    dragEdgeFlags = 0;
}

bool GLWindow::UpdateChildDrag(double px, double py) {
    GLChildWindow* child =
        editDragState == 1 && dragChildKey >= 0 ? GetChild(dragChildKey) : nullptr;
    // The child may have been removed, hidden or switched off since the last pass; the drag then
    // ends and the child stays as it was last placed.
    if (child == nullptr || dragEdgeFlags == 0 || !child->visible || !child->active) {
        EndChildDrag();
        return false;
    }
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    double L = 0.0, T = 0.0, R = 0.0, B = 0.0;
    GetClientRect(L, T, R, B);
    // The child's minimum size in units, at least 0.002, so that no edge can reach the opposite
    // one: 40 px on a screen 1600 px wide are 0.05.
    const double mw = std::max(2.0 / screenW * child->minWidthPx, 0.002);
    const double mh = std::max(2.0 / screenH * child->minHeightPx, 0.002);
    double nx1 = dragStartX1, ny1 = dragStartY1, nx2 = dragStartX2, ny2 = dragStartY2;
    // Moving keeps the size and holds the whole child in the client area: a child 0.3 wide in an
    // area from -0.5 to 0.5 can have its left edge between -0.5 and 0.2.
    if ((dragEdgeFlags & ChildEdgeMove) != 0) {
        const double width = std::max(dragStartX2 - dragStartX1, mw);
        const double height = std::max(dragStartY1 - dragStartY2, mh);
        nx1 = ClampRange(dragStartX1 + (px - dragStartPointerX), L, R - width);
        ny1 = ClampRange(dragStartY1 + (py - dragStartPointerY), B + height, T);
        nx2 = nx1 + width;
        ny2 = ny1 - height;
    } else {
        // When resizing, the edge goes to the pointer itself and stops at the minimum distance
        // from the opposite edge. The right and bottom steps use the left and top edges as just
        // changed above.
        if ((dragEdgeFlags & ChildEdgeLeft) != 0) {
            nx1 = ClampRange(px, L, nx2 - mw);
        }
        if ((dragEdgeFlags & ChildEdgeRight) != 0) {
            nx2 = ClampRange(px, nx1 + mw, R);
        }
        if ((dragEdgeFlags & ChildEdgeTop) != 0) {
            ny1 = ClampRange(py, ny2 + mh, T);
        }
        if ((dragEdgeFlags & ChildEdgeBottom) != 0) {
            ny2 = ClampRange(py, B, ny1 - mh);
        }
    }
    // A client area of no size would divide by zero; with the tiny floor the clamps below still
    // give fractions from 0 to 1.
    const double w = std::max(R - L, 1e-9);
    const double h = std::max(T - B, 1e-9);
    // Stored as fractions of the client area, measured from the left and from the top down, so the
    // child keeps its place when the window is resized. In an area from -0.5 to 0.5 a left edge at
    // -0.25 becomes 0.25.
    child->sx1 = std::clamp((nx1 - L) / w, 0.0, 1.0);
    child->sy1 = std::clamp((T - ny1) / h, 0.0, 1.0);
    child->sx2 = std::clamp((nx2 - L) / w, 0.0, 1.0);
    child->sy2 = std::clamp((T - ny2) / h, 0.0, 1.0);
    return true;
}

double GLWindow::GetFrameWidthPx() const {
    return ZoomScaled(frameWidthPx, 1.0, 256.0);
}

double GLWindow::GetFrameInsetX() const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // A quarter of the frame width, because a pixel is 2 / screenW units: 4 px on a screen 1600 px
    // wide give 0.00125, which is 1 px.
    return GetFrameWidthPx() * 0.5 / screenW;
}

double GLWindow::GetFrameInsetY() const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    return GetFrameWidthPx() * 0.5 / screenH;
}

double GLWindow::GetTitleBarUnitX() const {
    return GetFrameInsetX();
}

double GLWindow::GetTitleBarUnitY() const {
    return GetFrameInsetY();
}

double GLWindow::GetBorderWidthPx() const {
    return ZoomScaled(borderPx, 2.0, 128.0);
}

double GLWindow::GetTitleButtonSize() const {
    // The value is both the title bar's height and the base of the button size. The cap of 0.45 of
    // the window's height leaves room below it: a window 0.2 high gets at most 0.09.
    const double size = std::min(GetUiZoom() * std::max(titleButtonSizeFactor, 0.0),
                                 std::max(0.45 * std::fabs(y1 - y2), 0.0));
    return size < 0.0 ? 0.0 : size;
}

double GLWindow::GetMinimumWidth() const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // Not scaled by the zoom, unlike the frame and the bars: 320 px on a screen 1600 px wide are
    // always 0.4.
    return 2.0 / screenW * std::max(minWidthPx, 0.0);
}

double GLWindow::GetMinimumHeight() const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    return 2.0 / screenH * std::max(minHeightPx, 0.0);
}

// The result is not checked: in a very small window left can pass right or bottom pass top, so
// callers have to cope with an area turned over. The status bar's height is taken off even while
// the window is iconified.
void GLWindow::GetClientRect(double& left, double& top, double& right, double& bottom) const {
    const double ix = framed ? GetFrameInsetX() : 0.0;
    const double iy = framed ? GetFrameInsetY() : 0.0;
    const double statusHeight = statusBarOn ? StatusBarHeight(statusHeightPx) : 0.0;
    left = x1 + ix;
    right = x2 - ix;
    top = y1 - (titleBar ? GetTitleButtonSize() : iy);
    bottom = y2 + iy + statusHeight;
}

void GLWindow::LayoutChild(GLChildWindow* child, double& outX1, double& outY1, double& outX2,
                           double& outY2) const {
    if (child == nullptr) {
        outX1 = outY1 = outX2 = outY2 = 0.0;
        return;
    }
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetClientRect(l, t, r, b);
    child->RectInParent(l, t, r, b, outX1, outY1, outX2, outY2);
}

void GLWindow::PlaceChild(GLChildWindow* child) const {
    // The child must not be null: its corners are already bound as outputs before LayoutChild
    // makes its test.
    LayoutChild(child, child->x1, child->y1, child->x2, child->y2);
}

ChildHit GLWindow::ChildAt(double x, double y) const {
    return Children().At(x, y);
}

bool GLWindow::GetStatusBarRect(double& left, double& top, double& right, double& bottom) const {
    const double height = StatusBarHeight(statusHeightPx);
    // In these cases the outputs are not touched at all. The last line can also answer false after
    // filling them, so they hold nothing usable unless the answer is true.
    if (!statusBarOn || iconified || !(height > 0.0)) {
        return false;
    }
    left = x1 + GetFrameInsetX();
    right = x2 - GetFrameInsetX();
    bottom = y2 + GetFrameInsetY();
    top = bottom + height;
    return right > left && top > bottom;
}

bool GLWindow::GetTitleButtonRect(int index, double& left, double& top, double& right,
                                  double& bottom) const {
    const double s = GetTitleButtonSize();
    if (!titleBar || !visible || !(s > 0.0)) {
        return false;
    }
    // Places are counted from the right edge: button 0 is outermost, then 2, then 3. Hidden
    // windows and windows without a title bar have no buttons, so neither drawing nor hit tests
    // find one.
    int slot = -1;
    if (index == 0) {
        slot = 0;
    } else if (index == 2) {
        slot = 1;
    } else if (index == 3) {
        slot = 2;
    } else {
        return false;
    }
    // Across, the size counts in units at least as many pixels wide as on
    // a screen 1.6 times as wide as it is high (the program's 1600 x 1000):
    // on a narrower one the buttons would otherwise crowd together and cut
    // their glyphs, whose lines keep their pixel width.
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    // On 1600 x 1000 the factor is 1; on 1000 x 1000 it is 1.6, so the buttons get wider and only
    // the width is changed.
    const double across = s * std::max(1.0, kTitleButtonAspect * screenH / screenW);
    // Buttons are 0.55 wide with a pitch of 0.56, starting 0.18 from the edge. With across = 0.05
    // the third one ends 0.065 from the inner edge and is 0.0275 wide.
    right = x2 - GetFrameInsetX() - (0.56 * slot + 0.18) * across;
    left = right - 0.55 * across;
    top = y1 - GetFrameInsetY() - 0.18 * s;
    bottom = y1 - GetFrameInsetY() - s + 0.18 * s;
    return true;
}

void GLWindow::GetWorkArea(double& left, double& top, double& right, double& bottom) const {
    double screenW = 1.0;
    double screenH = 1.0;
    CoreScreenSize(screenW, screenH);
    const Vextra* shell = CoreShell();
    const double margin = ClampRange(8.0, 4.0, 24.0);
    const double topPanel = shell != nullptr ? shell->GetTopPanelHeightPx() : 0.0;
    // Without a shell 69 px are assumed; the panel counts as at least 44 and at most 256 px.
    const double statusPanel = ClampRange(
        std::max(shell != nullptr ? shell->statusPanelHeightPx : 69.0, 44.0), 44.0, 256.0);
    left = 2.0 * margin / screenW - 1.0;
    right = 1.0 - 2.0 * margin / screenW;
    // With a top panel of 40 px and a margin of 8 on a screen 1000 px high, the top is 1 - 48 *
    // 0.002 = 0.904.
    top = 1.0 - (topPanel + margin) * 2.0 / screenH;
    bottom = (statusPanel + margin) * 2.0 / screenH - 1.0;
}

void GLWindow::SetWindowedRect(double wx1, double wy1, double wx2, double wy2) {
    windowedX1 = wx1;
    windowedY1 = wy1;
    windowedX2 = wx2;
    windowedY2 = wy2;
    windowedRectValid = true;
}

void GLWindow::GetWindowedRect(double& wx1, double& wy1, double& wx2, double& wy2) const {
    wx1 = windowedX1;
    wy1 = windowedY1;
    wx2 = windowedX2;
    wy2 = windowedY2;
}

namespace {

// Keeps [low, high] of one axis inside [areaLow, areaHigh], at most that size.
void ClampAxis(double& low, double& high, double areaLow, double areaHigh) {
    // Moves first and shrinks only when the range is larger than the area: 0.8 to 1.2 within -1 to
    // 1 becomes 0.6 to 1. A reversed range shrinks to nothing. The area must not be reversed,
    // since std::clamp needs its lower limit below the upper one.
    const double size = std::min(std::max(high - low, 0.0), areaHigh - areaLow);
    low = std::clamp(low, areaLow, areaHigh - size);
    high = low + size;
}

// A rectangle stored left, top, right, bottom, clamped into an area.
void ClampRect(double& left, double& top, double& right, double& bottom, double areaLeft,
               double areaTop, double areaRight, double areaBottom) {
    ClampAxis(left, right, areaLeft, areaRight);
    // Bottom comes first here, as y grows upwards and it is the lower value.
    ClampAxis(bottom, top, areaBottom, areaTop);
}

} // namespace

void GLWindow::ClampToWorkArea() {
    const CoreSDL* sdl = CorePlatform();
    if (sdl == nullptr || sdl->window == nullptr) {
        return;
    }
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    GetWorkArea(l, t, r, b);
    // On a screen too small for panels and margins the area is empty or reversed, which ClampRect
    // cannot take; the window is then left alone and relayout stays set.
    if (r <= l || t <= b) {
        return;
    }
    ClampRect(x1, y1, x2, y2, l, t, r, b);
    // The rectangle to return to is clamped too, so that leaving the maximised state later does
    // not put the window out of reach.
    if (windowedRectValid) {
        ClampRect(windowedX1, windowedY1, windowedX2, windowedY2, l, t, r, b);
    }
    relayout = false;
}

// Unlike ClampToWorkArea this needs no platform window and lets the window lie under the shell's
// panels.
void GLWindow::ClampToScreen() {
    ClampRect(x1, y1, x2, y2, -1.0, 1.0, 1.0, -1.0);
    if (windowedRectValid) {
        ClampRect(windowedX1, windowedY1, windowedX2, windowedY2, -1.0, 1.0, 1.0, -1.0);
    }
    relayout = false;
}

void GLWindow::SetMaximized(bool on) {
    if (on) {
        // Saved only on the way in. A second call with true refits the window to the work area,
        // and saving then would overwrite the windowed rectangle with the maximised one.
        if (!maximised) {
            SetWindowedRect(x1, y1, x2, y2);
        }
        GetWorkArea(x1, y1, x2, y2);
        maximised = true;
        iconified = false;
        return;
    }
    if (maximised && windowedRectValid) {
        GetWindowedRect(x1, y1, x2, y2);
        // Grown first and clamped after, because growing about the centre can push an edge out of
        // the work area.
        EnforceMinimumSize();
        ClampToWorkArea();
    }
    maximised = false;
}

namespace {

// Grows the rectangle about its centre to at least minWidth x minHeight;
// false, leaving it, when it is as large (a hair of slack) already.
bool GrowAboutCentre(double& x1, double& y1, double& x2, double& y2, double minWidth,
                     double minHeight) {
    const double width = std::fabs(x1 - x2);
    const double height = std::fabs(y1 - y2);
    if (width >= minWidth - 1e-9 && height >= minHeight - 1e-9) {
        return false;
    }
    // Both axes are rebuilt even if only one is too small; the other keeps its size. A width from
    // -0.1 to 0.1 with a minimum of 0.6 becomes -0.3 to 0.3. Swapped corners come out in order.
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double hw = std::max(minWidth, width) / 2.0;
    const double hh = std::max(minHeight, height) / 2.0;
    x1 = cx - hw;
    y1 = cy + hh;
    x2 = cx + hw;
    y2 = cy - hh;
    return true;
}

} // namespace

void GLWindow::EnforceMinimumSize() {
    GrowAboutCentre(x1, y1, x2, y2, GetMinimumWidth(), GetMinimumHeight());
}

void GLWindow::GrowToMinimumSize() {
    // The screen spans 2 in normalised coordinates each way.
    if (GrowAboutCentre(x1, y1, x2, y2, std::min(GetMinimumWidth(), 2.0),
                        std::min(GetMinimumHeight(), 2.0))) {
        // Only after growing, since that may have pushed an edge off the screen; a window that was
        // large enough is not moved.
        ClampToScreen();
    }
}

void GLWindow::SetBackgroundColor(const GLColor& color) {
    if (backgroundColor) {
        backgroundColor->Set(color);
    }
}

bool GLWindow::IsOpaque() const {
    // A background from 0.95 alpha upwards counts as opaque, so slightly see-through windows do
    // too.
    return opaque || (backgroundColor && backgroundColor->a >= 0.95f);
}

GLChildWindow* GLWindow::GetChild(int key) const {
    const auto it = children.find(key);
    return it != children.end() ? it->second.get() : nullptr;
}

void GLWindow::StoreChild(int key, std::unique_ptr<GLChildWindow> child) {
    Redraws().Request();
    std::unique_ptr<GLChildWindow>& slot = children[key];
    // Taken out of the slot before the new child goes in; assigning straight over it would delete
    // the old child on the spot, perhaps in the middle of its own handler. For a new key old is
    // null.
    std::unique_ptr<GLChildWindow> old = std::move(slot);
    slot = std::move(child);
    // The old child may be the one whose click creates its successor.
    RetireChild(std::move(old));
}

std::vector<int> GLWindow::ChildKeys() const {
    return ChildMapKeys(children);
}

// Switching it on sets no deadline: with none running, the frame is gone at the next drawing until
// RearmAutoHide is called. New seconds count from the next rearming. Switching it off shows the
// frame for good.
void GLWindow::SetAutoHide(bool enabled, double seconds) {
    autoHideEnabled = enabled;
    autoHideSeconds = std::max(seconds, 0.0);
    if (!enabled) {
        autoHideDeadline = 0;
        autoHideShown = true;
    }
}

void GLWindow::RearmAutoHide() {
    if (!autoHideEnabled) {
        return;
    }
    // Ticks are milliseconds: 2.5 seconds set at tick 10000 give a deadline of 12500.
    autoHideDeadline = static_cast<int64_t>(Clock::Ticks()) +
                       static_cast<int64_t>(std::llround(std::max(autoHideSeconds, 0.0) * 1000.0));
    autoHideShown = true;
}

void GLWindow::UpdateAutoHide() {
    if (autoHideEnabled) {
        // The frame still shows at the deadline itself, hence the redraw one tick later. Without
        // that request an idle window would keep its frame until something else caused a drawing.
        autoHideShown =
            autoHideDeadline != 0 && autoHideDeadline >= static_cast<int64_t>(Clock::Ticks());
        if (autoHideShown) {
            // The frame after the deadline hides it.
            Redraws().RequestAt(static_cast<uint64_t>(autoHideDeadline) + 1);
        }
    }
}

namespace {

// Sets the segment of key (not empty); answers whether it shows another
// text or in another place than before.
bool PutStatusSegment(std::map<std::string, StatusSegment>& segments, const std::string& key,
                      const std::string& text, int alignment, int order) {
    // A key not seen before gets a new segment here, and the comparison of keys then reports a
    // change even when its text is empty.
    StatusSegment& segment = segments[key];
    const bool changed = segment.key != key || segment.text != text ||
                         segment.alignment != alignment || segment.order != order;
    segment.key = key;
    segment.text = text;
    segment.alignment = alignment;
    segment.order = order;
    segment.hasText = !text.empty();
    return changed;
}

} // namespace

void GLWindow::SetStatusText(const std::string& text) {
    if (text != statusText) {
        Redraws().Request();
    }
    statusText = text;
    // Only the segments made by this function are dropped; those set through SetStatusSegment stay
    // beside the new text.
    statusSegments.erase("__legacy_left");
    statusSegments.erase("__legacy_center");
    statusSegments.erase("__legacy_right");
    // A text of several lines is left whole, without segments, for DrawPlainStatusText to stack.
    if (text.empty() || text.find('\n') != std::string::npos) {
        return;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        const std::string part =
            Trim(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        // Blank parts are dropped and do not hold a place: "A | | B" gives two parts, A on the
        // left and B on the right, with nothing in the centre.
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    if (parts.empty()) {
        return;
    }
    PutStatusSegment(statusSegments, "__legacy_left", parts[0], 0, 0);
    if (parts.size() == 2) {
        PutStatusSegment(statusSegments, "__legacy_right", parts[1], 2, 0);
    } else if (parts.size() >= 3) {
        PutStatusSegment(statusSegments, "__legacy_center", parts[1], 1, 0);
        // From the fourth part on, everything joins the right column with its bars put back: "A |
        // B | C | D" shows A left, B centred and "C | D" right.
        std::string right = parts[2];
        for (size_t i = 3; i < parts.size(); ++i) {
            right += " | " + parts[i];
        }
        PutStatusSegment(statusSegments, "__legacy_right", right, 2, 0);
    }
}

void GLWindow::SetStatusSegment(const std::string& key, const std::string& text, int alignment,
                                int order) {
    // An empty text does not remove the segment; it stays with hasText false until
    // RemoveStatusSegment. Setting the same values again asks for no redraw, so an owner may call
    // this in each frame.
    if (!key.empty() && PutStatusSegment(statusSegments, key, text, alignment, order)) {
        Redraws().Request();
    }
}

void GLWindow::RemoveStatusSegment(const std::string& key) {
    if (!key.empty() && statusSegments.erase(key) > 0) {
        Redraws().Request();
    }
}

void GLWindow::ClearStatusSegments() {
    // Also takes the segments that SetStatusText made, after which the bar falls back to drawing
    // the whole statusText.
    statusSegments.clear();
}
