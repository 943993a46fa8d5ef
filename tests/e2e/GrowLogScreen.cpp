/*
 * Works out where the widgets of the main window lie from the window's size alone, and judges what
 * is drawn by counting pixels of a screenshot near known colours. WaitForWindow and WaitUntilReady
 * make the object and read the size once; the rectangles derive from that size, mostly through
 * nested FractionRect calls. The probes take the screenshot from the caller, so that several
 * questions can be put to one picture, and Shot takes a new one. InkBands and FocusMarks turn
 * coloured pixels into rectangles, and the tree's band and highlight probes build on InkBands.
 */
#include "tests/e2e/GrowLogScreen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

// The status bar's height on a 1600 x 1000 window (its 30 px at the UI
// scale); the window's children share what is left above it.
constexpr int kStatusBarPx = 38;

// The toolbar buttons' fractions of the toolbar, left to right.
constexpr double kButtonLeft[] = {0.008, 0.148, 0.288, 0.428, 0.568, 0.708, 0.848};
// Paired with kButtonLeft by index, and ToolbarButton's values are the indices: the enum's order
// and both arrays must change together.
constexpr double kButtonRight[] = {0.14, 0.28, 0.42, 0.56, 0.70, 0.84, 0.98};

// The face of a button that takes no clicks: 0.4 of it over the toolbar's fill.
constexpr Rgb kButtonFaceOff{66, 44, 8};
constexpr Rgb kStatusText{235, 235, 245};

} // namespace

int PixelX(double ndcX, int width) {
    return static_cast<int>(std::lround((ndcX + 1.0) / 2.0 * width));
}

int PixelY(double ndcY, int height) {
    return static_cast<int>(std::lround((1.0 - ndcY) / 2.0 * height));
}

// Each edge is rounded by itself from the parent's edges, so two children that share a fraction
// share a pixel edge. In a parent from 0 to 1600, the fractions 0.012 and 0.988 give 19.2 and
// 1580.8, hence 19 and 1581.
PixelRect FractionRect(const PixelRect& parent, double sx1, double sy1, double sx2, double sy2) {
    const auto along = [](int from, int to, double fraction) {
        return static_cast<int>(std::lround(from + (to - from) * fraction));
    };
    return {along(parent.left, parent.right, sx1), along(parent.top, parent.bottom, sy1),
            along(parent.left, parent.right, sx2), along(parent.top, parent.bottom, sy2)};
}

int CentreX(const PixelRect& rect) {
    return (rect.left + rect.right) / 2;
}

int CentreY(const PixelRect& rect) {
    return (rect.top + rect.bottom) / 2;
}

std::filesystem::path GrowLogDatabasePath(const std::filesystem::path& dataDir) {
    return dataDir / "rhizodesk" / "plants.sqlite";
}

// A window whose size cannot be read counts as no window, because every rectangle depends on the
// size.
std::optional<GrowLogScreen> GrowLogScreen::WaitForWindow(const Program& program) {
    std::optional<XdoWindow> window = program.WaitForWindow();
    int width = 0;
    int height = 0;
    if (!window || !window->Size(width, height)) {
        return std::nullopt;
    }
    return GrowLogScreen(*window, width, height);
}

std::optional<GrowLogScreen> GrowLogScreen::WaitUntilReady(const Program& program,
                                                           const std::filesystem::path& dataDir,
                                                           std::string* why) {
    // Each failed step returns through here; why may be null, and it is left untouched on success.
    const auto fail = [&](const char* text) {
        if (why != nullptr) {
            *why = text;
        }
        return std::nullopt;
    };
    std::optional<GrowLogScreen> screen = WaitForWindow(program);
    if (!screen) {
        return fail("no window named Kelvara appeared");
    }
    // The database and the toolbar share this one deadline, which starts after the window was
    // found: time spent on the first wait is taken from the second.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
    };
    if (!WaitUntil([&] { return std::filesystem::is_regular_file(GrowLogDatabasePath(dataDir)); },
                   left(), std::chrono::milliseconds(50))) {
        return fail("the database file did not appear");
    }
    // The window is named before its first frame of the grow log reaches
    // the screen: the toolbar drawn is what says the buttons take clicks.
    const bool drawn = WaitUntil(
        [&] {
            // A screenshot that could not be taken counts as not drawn yet and is tried again
            // until the time is up.
            const std::optional<XScreenshot> shot = screen->Shot();
            return shot && screen->ToolbarShown(*shot);
        },
        left(), std::chrono::milliseconds(100));
    if (!drawn) {
        return fail("the toolbar was not drawn");
    }
    return screen;
}

// On 1600 x 1000 the area above the status bar is 962 px high, which puts the toolbar at 19, 12 to
// 1581, 67.
PixelRect GrowLogScreen::Toolbar() const {
    return FractionRect({0, 0, width_, height_ - kStatusBarPx}, 0.012, 0.012, 0.988, 0.07);
}

// Measured from the toolbar's already rounded pixels: with a toolbar from 19 to 1581, the first
// button runs from 19 + 1562 * 0.008 = 31 to 19 + 1562 * 0.14 = 238.
PixelRect GrowLogScreen::Button(ToolbarButton button) const {
    return FractionRect(Toolbar(), kButtonLeft[button], 0.16, kButtonRight[button], 0.84);
}

PixelRect GrowLogScreen::TreePane() const {
    const PixelRect splitter =
        FractionRect({0, 0, width_, height_ - kStatusBarPx}, 0.012, 0.085, 0.988, 0.985);
    return FractionRect(splitter, 0.0, 0.0, 0.32, 1.0);
}

PixelRect GrowLogScreen::Tree() const {
    return FractionRect(TreePane(), 0.025, 0.125, 0.975, 0.97);
}

PixelRect GrowLogScreen::StatusBar() const {
    return {0, height_ - kStatusBarPx, width_, height_};
}

// Aims by layout only, without looking at the screen; whether the button takes clicks is for
// ButtonShown to tell.
bool GrowLogScreen::ClickToolbarButton(ToolbarButton button) const {
    const PixelRect rect = Button(button);
    return window_.Click(CentreX(rect), CentreY(rect));
}

std::optional<XScreenshot> GrowLogScreen::Shot() const {
    return XScreenshot::OfWindow(window_.Id());
}

bool GrowLogScreen::ToolbarShown(const XScreenshot& shot) const {
    // The faces of the seven buttons cover about half of the toolbar, its
    // own fill the gaps between and around them.
    const PixelRect toolbar = Toolbar().Inset(3);
    // More than a third must be button face and more than an eighth toolbar fill. Asking for both
    // turns down an area painted in just one of the colours.
    return shot.CountNear(toolbar, kButtonFace, 12) * 3 > toolbar.Area() &&
           shot.CountNear(toolbar, kToolbarFill, 6) * 8 > toolbar.Area();
}

// The faded face is 0.4 of kButtonFace over 0.6 of kToolbarFill, in red 0.4 * 153 + 0.6 * 8 = 66.
// A change to either colour therefore means a new kButtonFaceOff.
bool GrowLogScreen::ButtonShown(const XScreenshot& shot, ToolbarButton button, bool on) const {
    const PixelRect face = Button(button).Inset(6);
    return shot.CountNear(face, on ? kButtonFace : kButtonFaceOff, 12) * 2 > face.Area();
}

bool GrowLogScreen::TreeShown(const XScreenshot& shot) const {
    const PixelRect tree = Tree().Inset(10);
    return shot.CountNear(tree, kTreeFill, 6) * 2 > tree.Area();
}

// Uses the inset and tolerance of TreeBands, so both judge the same pixels.
int GrowLogScreen::TreePixelsNear(const XScreenshot& shot, const Rgb& colour) const {
    return shot.CountNear(Tree().Inset(8), colour, 20);
}

std::vector<PixelRect> InkBands(const XScreenshot& shot, const PixelRect& rect, const Rgb& colour,
                                int tolerance, int minPixels) {
    std::vector<PixelRect> bands;
    int top = -1;
    // Runs one step past the last row, where in is false, to close a band that reaches the bottom
    // edge. Ink on rows 5 to 7 gives a band with top 5 and bottom 8, the bottom being exclusive.
    for (int y = rect.top; y <= rect.bottom; ++y) {
        const bool in = y < rect.bottom && shot.CountNear({rect.left, y, rect.right, y + 1}, colour,
                                                          tolerance) >= minPixels;
        if (in && top < 0) {
            top = y;
        } else if (!in && top >= 0) {
            bands.push_back({rect.left, top, rect.right, y});
            top = -1;
        }
    }
    return bands;
}

std::vector<PixelRect> FocusMarks(const XScreenshot& shot, const PixelRect& within, int minSize) {
    // Cut to the screenshot, so that no pixel outside it is asked for.
    const PixelRect r{std::max(within.left, 0), std::max(within.top, 0),
                      std::min(within.right, shot.Width()), std::min(within.bottom, shot.Height())};
    std::vector<PixelRect> marks;
    if (r.Area() == 0) {
        return marks;
    }
    // The place of a pixel in seen, row by row and counted from the corner of r, not of the
    // screenshot.
    const auto index = [&](int x, int y) {
        return static_cast<size_t>(y - r.top) * static_cast<size_t>(r.Width()) +
               static_cast<size_t>(x - r.left);
    };
    std::vector<char> seen(static_cast<size_t>(r.Area()), 0);
    std::vector<std::pair<int, int>> stack;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (seen[index(x, y)] || !shot.ColourNear(x, y, kFocusMark, kFocusTolerance)) {
                continue;
            }
            PixelRect box{x, y, x + 1, y + 1};
            seen[index(x, y)] = 1;
            stack.push_back({x, y});
            // Flood fill over the four direct neighbours, with a stack of its own because a run
            // may be as large as the rectangle, too deep for recursion.
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px + 1),
                       std::max(box.bottom, py + 1)};
                const std::pair<int, int> next[] = {
                    {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& [nx, ny] : next) {
                    if (nx >= r.left && nx < r.right && ny >= r.top && ny < r.bottom &&
                        !seen[index(nx, ny)] &&
                        shot.ColourNear(nx, ny, kFocusMark, kFocusTolerance)) {
                        // Marked when pushed, not when popped, so that a pixel reached from
                        // several neighbours enters the stack once.
                        seen[index(nx, ny)] = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            marks.push_back(box);
        }
    }
    // The sides of one outline may be drawn a pixel apart at its corners:
    // runs that touch or come within 2 px are one mark.
    const auto close = [](const PixelRect& a, const PixelRect& b) {
        // Both axes must be near. Right and bottom are exclusive, so a box ending at 10 joins one
        // starting at 12, with two blank columns between them, but not one starting at 13.
        return a.left <= b.right + 2 && b.left <= a.right + 2 && a.top <= b.bottom + 2 &&
               b.top <= a.bottom + 2;
    };
    // Starts over after each merge, since the grown box may now be close to one it was compared
    // with before. It ends because each merge removes a box.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < marks.size() && !merged; ++i) {
            for (size_t j = i + 1; j < marks.size() && !merged; ++j) {
                if (close(marks[i], marks[j])) {
                    marks[i] = {std::min(marks[i].left, marks[j].left),
                                std::min(marks[i].top, marks[j].top),
                                std::max(marks[i].right, marks[j].right),
                                std::max(marks[i].bottom, marks[j].bottom)};
                    marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    // Comes after the merging, so that short pieces of one outline count by their joined size. A
    // mark goes only when both sides are too short: with minSize 16, a line of 1 x 16 stays and a
    // speck of 15 x 15 goes.
    std::erase_if(marks, [minSize](const PixelRect& mark) {
        return mark.Width() < minSize && mark.Height() < minSize;
    });
    return marks;
}

std::vector<PixelRect> GrowLogScreen::TreeBands(const XScreenshot& shot, const Rgb& colour,
                                                int minPixels) const {
    return InkBands(shot, Tree().Inset(8), colour, 20, minPixels);
}

std::vector<PixelRect> GrowLogScreen::TreeHighlights(const XScreenshot& shot) const {
    // A long label's text may leave less than half of a row of pixels in
    // the fill: the bands a few pixels apart are one row.
    std::vector<PixelRect> rows;
    for (const PixelRect& band : TreeBands(shot, kTreeSelection, Tree().Inset(8).Width() / 2)) {
        // The bands share left and right, so extending the bottom is enough. A band that ends at
        // 40 takes in one that starts at 43; one that starts at 44 begins a new row.
        if (!rows.empty() && band.top - rows.back().bottom <= 3) {
            rows.back().bottom = band.bottom;
        } else {
            rows.push_back(band);
        }
    }
    return rows;
}

bool GrowLogScreen::StatusTextShown(const XScreenshot& shot) const {
    // Inside the bar's border: the glyphs' cores in the text colour.
    return shot.CountNear(StatusBar().Inset(8), kStatusText, 40) > 40;
}
