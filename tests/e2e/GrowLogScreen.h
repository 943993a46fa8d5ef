#pragma once

#include "tests/e2e/KelvaraProgram.h"
#include "tests/support/XScreenshot.h"
#include "tests/support/XdoWindow.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A point of a window of width x height pixels from normalised device
// coordinates (x right, y up, -1..1 across the window): the main window
// covers the whole window, with no frame and no title bar.
int PixelX(double ndcX, int width);
int PixelY(double ndcY, int height);
// The rectangle that fractions (left, top, right, bottom, 0..1 from the
// top-left corner) of a parent's rectangle make, as the windows and panels
// lay out their children.
PixelRect FractionRect(const PixelRect& parent, double sx1, double sy1, double sx2, double sy2);
int CentreX(const PixelRect& rect);
int CentreY(const PixelRect& rect);

// The bands of pixel rows of the rectangle, top to bottom, in which at
// least minPixels pixels come within tolerance of the colour: the lines of
// a text in that colour, or a fill across a row.
std::vector<PixelRect> InkBands(const XScreenshot& shot, const PixelRect& rect, const Rgb& colour,
                                int tolerance, int minPixels);

// The focus colour, which marks the one widget that has the keys (its
// outline, an open list's or calendar's): no other colour of the grow log's
// windows comes within kFocusTolerance of it (the arrows, the caret and the
// title strips lie far from it).
inline constexpr Rgb kFocusMark{255, 255, 0};
inline constexpr int kFocusTolerance = 12;
// The marks of the focus within the rectangle: the bounding boxes of the
// connected runs of pixels in the focus colour at least minSize pixels wide
// or high (a widget's outline or an open popup's; specks are left out).
std::vector<PixelRect> FocusMarks(const XScreenshot& shot, const PixelRect& within,
                                  int minSize = 16);

// "rhizodesk/plants.sqlite" in the data folder.
std::filesystem::path GrowLogDatabasePath(const std::filesystem::path& dataDir);

// The grow log's main window of a running program as the user sees it: the
// places of its widgets in pixels of the window, as the main window's
// BuildUI lays them out on a fresh data folder (default split ratios), and
// probes of what the screen shows there.
//
//   Program program(data.Path());
//   const auto screen = GrowLogScreen::WaitUntilReady(program, data.Path());
//   ASSERT_TRUE(screen);
//   screen->ClickToolbarButton(GrowLogScreen::kNewPlant);
//   WaitUntil(<the database holds the plant>, ...);
class GrowLogScreen {
public:
    // The toolbar's buttons from left to right.
    enum ToolbarButton { kNewPlant, kNewClone, kNewStrain, kDelete, kDuplicate, kRefresh, kPhotos };

    // The toolbar panel's fill over the black window, the tree's fill, the
    // text of a plant in the Veg and Clone stages.
    static constexpr Rgb kToolbarFill{8, 22, 14};
    static constexpr Rgb kTreeFill{20, 26, 38};
    static constexpr Rgb kVegText{107, 224, 122};
    static constexpr Rgb kCloneText{133, 214, 189};
    // The fill of the tree's highlighted row.
    static constexpr Rgb kTreeSelection{56, 92, 153};
    // Every table's (the timeline, the photo table, a file browser's list):
    // its header's fill, its cells' text, and its selection, of highlighted
    // cells and of the text selected in the cell being edited.
    static constexpr Rgb kTableHeaderFill{36, 51, 89};
    static constexpr Rgb kTableText{242, 242, 250};
    static constexpr Rgb kTableSelection{77, 117, 199};
    // The face of a toolbar button.
    static constexpr Rgb kButtonFace{153, 76, 0};

    // Waits, without any input, until the program's window is mapped under
    // its name (loading has ended), the database file exists and a probe
    // finds the toolbar drawn: only then may a test click, since a click
    // retried blindly would run its command twice. Nothing when that does
    // not happen in time; why says what was missing.
    static std::optional<GrowLogScreen> WaitUntilReady(const Program& program,
                                                       const std::filesystem::path& dataDir,
                                                       std::string* why = nullptr);
    // The window of the program found by name and its size, without the
    // toolbar's probe (a window without a database has no toolbar).
    static std::optional<GrowLogScreen> WaitForWindow(const Program& program);

    const XdoWindow& Window() const { return window_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    PixelRect WholeWindow() const { return {0, 0, width_, height_}; }
    PixelRect Toolbar() const;
    PixelRect Button(ToolbarButton button) const;
    // The left pane of the main splitter and the tree in it.
    PixelRect TreePane() const;
    PixelRect Tree() const;
    // The status bar along the bottom edge.
    PixelRect StatusBar() const;

    // A left click at the centre of the button.
    bool ClickToolbarButton(ToolbarButton button) const;

    // What the window shows now.
    std::optional<XScreenshot> Shot() const;
    // Most of the toolbar's rectangle shows the toolbar's fill.
    bool ToolbarShown(const XScreenshot& shot) const;
    // Most of the button's face shows the face of a button that takes clicks
    // (on), or the faded one of a button that takes none.
    bool ButtonShown(const XScreenshot& shot, ToolbarButton button, bool on) const;
    // Most of the tree's rectangle shows the tree's fill.
    bool TreeShown(const XScreenshot& shot) const;
    // Pixels of the tree's rectangle in the colour (the text of its rows).
    int TreePixelsNear(const XScreenshot& shot, const Rgb& colour) const;
    // The bands of pixel rows of the tree, top to bottom, in which at least
    // minPixels pixels come near the colour: the text of its rows in a
    // colour, or the highlighted row's fill.
    std::vector<PixelRect> TreeBands(const XScreenshot& shot, const Rgb& colour,
                                     int minPixels) const;
    // The tree's highlighted rows (their fill across most of the tree, a
    // row that its text crosses counted once).
    std::vector<PixelRect> TreeHighlights(const XScreenshot& shot) const;
    // The status bar holds text: pixels of it stand out from its fill (the
    // colour most of the bar shows).
    bool StatusTextShown(const XScreenshot& shot) const;

private:
    GrowLogScreen(XdoWindow window, int width, int height)
        : window_(std::move(window)), width_(width), height_(height) {}

    XdoWindow window_;
    int width_ = 0;
    int height_ = 0;
};
