// The property grid and the timeline of the real program driven through
// real X input: typing into the grid's rows, a choice from its Stage list,
// an event added, its type chosen from the list over its cell and its
// details edited in the table's cell, a date typed into the field over its
// cell. Every change is waited for in the grow-log file through a connection
// of the test's own.
#include "store/PlantDatabase.h"
#include "store/PlantDates.h"
#include "store/PlantStore.h"
#include "tests/e2e/GrowLogEndToEndFixture.h"
#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/store/StoreTest.h"
#include "tests/support/XScreenshot.h"
#include "tests/support/XdoWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A panel's content lies this far inside its rectangle; a splitter's bar
// is this thick (pixels of the 1600 x 1000 window).
constexpr int kPanelMarginPx = 4;
constexpr int kSplitterBarPx = 5;

// The fills the probes look for.
constexpr Rgb kEditorFill{26, 33, 51};
// The grid editors' outline (the one of the editor with the focus is
// kFocusMark).
constexpr Rgb kEditorOutline{153, 178, 229};
// The text of a grid row's field, and its placeholder.
constexpr Rgb kFieldText{247, 250, 255};
constexpr Rgb kPlaceholderText{173, 189, 214};
// A drop-down box's arrow: the hint the grid shows with nothing selected
// has none.
constexpr Rgb kArrow{255, 242, 64};
constexpr Rgb kEditedCellFill{242, 161, 41};
// The selected item of an open list: the grid's lists, the event-type list.
constexpr Rgb kGridListSelected{36, 107, 61};
constexpr Rgb kListSelected{61, 97, 179};

// The places of the right-hand pane's widgets, from the fractions the main
// window gives them: the property grid over the timeline.
class RightPane {
public:
    explicit RightPane(const GrowLogScreen& screen) {
        // The window's children share what the status bar leaves.
        const PixelRect client{0, 0, screen.Width(), screen.StatusBar().top};
        const PixelRect splitter = FractionRect(client, 0.012, 0.085, 0.988, 0.985);
        // The main splitter's first pane takes 0.32 of what its bar leaves.
        const int left = splitter.left +
                         static_cast<int>(0.32 * (splitter.Width() - kSplitterBarPx)) +
                         kSplitterBarPx;
        const PixelRect right =
            PixelRect{left, splitter.top, splitter.right, splitter.bottom}.Inset(kPanelMarginPx);
        const PixelRect stack = FractionRect(right, 0.01, 0.01, 0.99, 0.99);
        stack_ = stack;
        const int split = stack.top + static_cast<int>(0.48 * (stack.Height() - kSplitterBarPx));
        top_ = PixelRect{stack.left, stack.top, stack.right, split}.Inset(kPanelMarginPx);
        bottom_ = PixelRect{stack.left, split + kSplitterBarPx, stack.right, stack.bottom}.Inset(
            kPanelMarginPx);
    }

    PixelRect Grid() const { return FractionRect(top_, 0.02, 0.025, 0.98, 0.975); }
    // The editors' boxes of the grid's first (0) or second (1) column as the
    // screen shows them, top to bottom: the runs of their outline's colour
    // (or the focus colour) down the line of their left edges. Their texts
    // keep inside the pair's width past the captions' half: the longest
    // caption ("Seed Yield (count)", "Completed Harvests") widens them as far
    // as that.
    std::vector<PixelRect> ColumnBoxes(const XScreenshot& shot, int column) const {
        const PixelRect grid = Grid();
        const double pair = 0.5 * column;
        const int guess = grid.left + static_cast<int>((pair + 0.5 * 0.5 + 0.01) * grid.Width());
        const int right = grid.left + static_cast<int>((pair + 0.49) * grid.Width());
        const auto outline = [&](int x, int y) {
            return shot.ColourNear(x, y, kEditorOutline, 30) ||
                   shot.ColourNear(x, y, kFocusMark, 40);
        };
        std::vector<PixelRect> best;
        int bestLength = 0;
        for (int x = guess - 8; x <= guess + 8; ++x) {
            std::vector<PixelRect> boxes;
            int length = 0;
            for (int y = grid.top; y < grid.bottom; ++y) {
                if (!outline(x, y)) {
                    continue;
                }
                int end = y;
                while (end < grid.bottom && outline(x, end)) {
                    ++end;
                }
                // The outline reaches 2 px past the box on either side.
                if (end - y >= 12) {
                    boxes.push_back({x, y + 2, right, end - 2});
                    length += end - y;
                }
                y = end;
            }
            if (length > bestLength) {
                bestLength = length;
                best = std::move(boxes);
            }
        }
        return best;
    }
    // The stack of the grid's pane over the timeline's, inside the right
    // pane's margin; the bar between the two.
    PixelRect Stack() const { return stack_; }
    PixelRect StackBar() const {
        return {stack_.left, top_.bottom + kPanelMarginPx, stack_.right,
                bottom_.top - kPanelMarginPx};
    }
    // The timeline's heading, left of the event-date field.
    PixelRect Heading() const { return FractionRect(bottom_, 0.025, 0.045, 0.265, 0.145); }
    PixelRect EventDateField() const { return FractionRect(bottom_, 0.275, 0.045, 0.425, 0.145); }
    PixelRect EventTypeList() const { return FractionRect(bottom_, 0.435, 0.045, 0.665, 0.145); }
    PixelRect AddEventButton() const { return FractionRect(bottom_, 0.675, 0.045, 0.825, 0.145); }
    PixelRect DeleteEventButton() const {
        return FractionRect(bottom_, 0.835, 0.045, 0.985, 0.145);
    }
    PixelRect Table() const { return FractionRect(bottom_, 0.025, 0.19, 0.975, 0.965); }
    // The header takes 0.17 of the table's height.
    PixelRect TableHeader() const { return FractionRect(Table(), 0.0, 0.0, 1.0, 0.17); }
    // The Details column (the table's widths 0.19, 0.2 and 0.61) below the
    // header.
    PixelRect DetailsColumn() const { return FractionRect(Table(), 0.39, 0.17, 1.0, 1.0); }
    // The first row below the header, as high as a row of 22 px text
    // (26 px), in the Type column.
    PixelRect FirstTypeCell() const { return TypeCell(0); }
    // Row index of the Date, Type and Details columns, rows as above.
    PixelRect DateCell(int index) const { return Cell(0.0, 0.19, index); }
    PixelRect TypeCell(int index) const { return Cell(0.19, 0.39, index); }
    PixelRect DetailsCell(int index) const { return Cell(0.39, 1.0, index); }

private:
    PixelRect Cell(double left, double right, int index) const {
        const PixelRect column = FractionRect(Table(), left, 0.17, right, 1.0);
        return {column.left, column.top + 26 * index, column.right, column.top + 26 * (index + 1)};
    }

    PixelRect stack_;
    PixelRect top_;
    PixelRect bottom_;
};

// The ink of the grid's captions in a column pair of the grid (inside the
// grid's outline), top to bottom: the bands of pixel rows with the light
// grey of the captions' text over the dark fill (its thin strokes blended
// into it included, not the outlines' blue) left of the first editor
// outline on their row (or the focus colour), each with its ink's left and
// right ends.
std::vector<PixelRect> CaptionInks(const XScreenshot& shot, const PixelRect& pair) {
    const auto ink = [](const Rgb& c) { return std::max({c.r, c.g, c.b}) > 110 && c.b - c.r < 35; };
    std::vector<PixelRect> bands;
    int lastInkRow = -10;
    for (int y = pair.top; y < pair.bottom; ++y) {
        int left = -1;
        int right = -1;
        for (int x = pair.left; x < pair.right; ++x) {
            if (shot.ColourNear(x, y, kEditorOutline, 30) ||
                shot.ColourNear(x, y, kFocusMark, 40)) {
                break;
            }
            if (ink(shot.At(x, y))) {
                left = left < 0 ? x : left;
                right = x + 1;
            }
        }
        if (left < 0) {
            continue;
        }
        // A line's rows, a gap of a row or two inside it at most.
        if (y - lastInkRow <= 3 && !bands.empty()) {
            PixelRect& band = bands.back();
            band = {std::min(band.left, left), band.top, std::max(band.right, right), y + 1};
        } else {
            bands.push_back({left, y, right, y + 1});
        }
        lastInkRow = y;
    }
    // Specks where boxes' corners meet are no captions.
    std::erase_if(bands, [](const PixelRect& band) { return band.Height() < 4; });
    return bands;
}

// Whether captions of a monospaced font, drawn at one size, read whole:
// their ink widths grow with their characters' counts by one cell width
// each (a least-squares line through them), none a cell short of the line
// (the cut ones lose characters to "..."), the cell at least the 10 px
// floor's 8 px. Why not, in why.
bool WholeAtOneSize(const std::vector<std::string>& texts, const std::vector<PixelRect>& inks,
                    std::string& why) {
    if (texts.size() != inks.size() || texts.size() < 2) {
        why = std::to_string(inks.size()) + " captions for " + std::to_string(texts.size());
        return false;
    }
    double sn = 0.0, sw = 0.0, snn = 0.0, snw = 0.0;
    const auto count = static_cast<double>(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto n = static_cast<double>(texts[i].size());
        const auto w = static_cast<double>(inks[i].Width());
        sn += n;
        sw += w;
        snn += n * n;
        snw += n * w;
    }
    const double cell = (count * snw - sn * sw) / (count * snn - sn * sn);
    const double offset = (sw - cell * sn) / count;
    why = "cell " + std::to_string(cell) + ":";
    bool whole = cell >= 7.5;
    for (size_t i = 0; i < texts.size(); ++i) {
        const double off = inks[i].Width() - (cell * static_cast<double>(texts[i].size()) + offset);
        why += " " + texts[i] + " " + std::to_string(static_cast<int>(std::lround(off)));
        whole = whole && std::abs(off) <= std::max(3.0, cell / 2.0);
    }
    return whole;
}

// The centre of item index of the list that opens below a drop-down box:
// its rows are as high as the box.
int ListItemY(const PixelRect& box, int index) {
    return box.bottom + box.Height() * index + box.Height() / 2;
}

// The rows of pixels of the rectangle that hold the colour within 30 px of
// x, from the first to the last; nothing when there are none.
std::optional<PixelRect> RowsNear(const XScreenshot& shot, const PixelRect& rect, int x,
                                  const Rgb& colour, int tolerance) {
    int top = -1;
    int bottom = -1;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int dx = -30; dx <= 30; ++dx) {
            if (shot.ColourNear(x + dx, y, colour, tolerance)) {
                top = top < 0 ? y : top;
                bottom = y + 1;
                break;
            }
        }
    }
    if (top < 0) {
        return std::nullopt;
    }
    return PixelRect{rect.left, top, rect.right, bottom};
}

// The rightmost column of the rectangle holding a pixel near the colour,
// -1 for none: where a line of text ends.
int InkEnd(const XScreenshot& shot, const PixelRect& rect, const Rgb& colour) {
    for (int x = rect.right - 1; x >= rect.left; --x) {
        if (shot.CountNear({x, rect.top, x + 1, rect.bottom}, colour, 40) > 0) {
            return x;
        }
    }
    return -1;
}

class GrowLogEditingEndToEndTest : public GrowLogEndToEndTest {
protected:
    // Clicks the box of a drop-down list and, once the open list shows its
    // selected item (at shown) highlighted, the item at index.
    void Choose(const PixelRect& box, int shown, const Rgb& highlight, int index) {
        const PixelRect item{box.left, box.bottom + box.Height() * shown, box.right,
                             box.bottom + box.Height() * (shown + 1)};
        ASSERT_TRUE(screen->Window().Click(CentreX(box), CentreY(box)));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(item.Inset(4), highlight, 12) * 2 > item.Inset(4).Area();
        })) << "the list did not open";
        ASSERT_TRUE(screen->Window().Click(CentreX(box), ListItemY(box, index)));
    }
    // The status bar once two screens agree on it.
    std::optional<XScreenshot> SettledBar() {
        const PixelRect bar = screen->StatusBar().Inset(3);
        std::optional<XScreenshot> last;
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            const bool same = last && shot.CountDifferent(*last, bar, 24) == 0;
            last = shot;
            return same;
        }));
        return last;
    }
    // "New Plant", then its timeline's header on screen.
    void NewPlantWithItsTimeline(const RightPane& pane) {
        ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
        ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
        const PixelRect header = pane.TableHeader().Inset(4);
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(header, GrowLogScreen::kTableHeaderFill, 8) * 2 > header.Area();
        })) << "no timeline";
    }
    // A click on the timeline's Date cell shows the date field over it,
    // which alone shows the focus.
    void ShowTheDateField(const PixelRect& cell);
    // Add Event clicked count times, each event waited for in the grow log.
    void AddEvents(const RightPane& pane, int count) {
        const PixelRect add = pane.AddEventButton();
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
            ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{std::to_string(i)}}));
        }
    }
    // "New Plant", then its grid's rows on screen.
    void NewPlantWithItsGrid(const RightPane& pane) {
        ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
        ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
        const PixelRect name = GridEditor(pane, kName, kPlantRows).Inset(4);
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(name, kEditorFill, 8) * 2 > name.Area() &&
                   shot.CountNear(name, kFieldText, 40) > 20;
        })) << "no plant rows";
    }
    // The rows of the grid's first column. Of a plant without dates: Name,
    // Stage, Mother Plant, Pot Size, Seed Date, Final Height, Transplant
    // Date, Notes, Dry Weight, Seed Yield; a seed date adds "Current Age"
    // after "Harvest Date", and the column then ends with it, Quality and
    // Harvest Notes. Of a strain: Strain Name, Flowering Weeks, Total
    // Plants, Average Dry Weight, then the stage counts across both pairs.
    enum GridRow {
        kName = 0,
        kStage = 1,
        kSeedDate = 4,
        kNotes = 7,
        kDryWeight = 8,
        kFloweringWeeks = 1
    };
    static constexpr size_t kPlantRows = 10;
    static constexpr size_t kAgedPlantRows = 11;
    static constexpr size_t kStrainRows = 6;
    // The box of that row once the first column shows as many as a grid of
    // count rows has; an empty box (and a failure) when it does not.
    PixelRect GridEditor(const RightPane& pane, int row, size_t count, int column = 0) {
        std::vector<PixelRect> boxes;
        if (!WaitForScreen([&](const XScreenshot& shot) {
                boxes = pane.ColumnBoxes(shot, column);
                return boxes.size() == count;
            })) {
            ADD_FAILURE() << "the grid's column " << column << " shows " << boxes.size()
                          << " rows, not " << count;
            return {};
        }
        return boxes[static_cast<size_t>(row)];
    }
    // The lines of the program's log (once it has ended) that hold the text.
    std::vector<std::string> LogLinesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path() / "logs")) {
            if (entry.path().filename().string().rfind("vextra-", 0) != 0) {
                continue;
            }
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (line.find(text) != std::string::npos) {
                    found.push_back(line);
                }
            }
        }
        return found;
    }
    // "New Plant" twice: the rows of the two plants as the tree lists
    // them, top first (Plant 1 in the Veg colour, Plant 2 highlighted).
    void TwoNewPlants(std::vector<PixelRect>& rows) {
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
            ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{std::to_string(i)}}));
        }
        PixelRect highlight;
        const std::optional<PixelRect> first = WaitForVegRowAboveTheHighlight(&highlight);
        ASSERT_TRUE(first) << "the two plants are not listed";
        rows = {*first, highlight};
    }
    // Closed again, the event-type list no longer covers the table's header.
    void WaitUntilTheTypeListIsClosed(const RightPane& pane) {
        const PixelRect underList = PixelRect{pane.EventTypeList().left, pane.TableHeader().top,
                                              pane.EventTypeList().right, pane.TableHeader().bottom}
                                        .Inset(4);
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(underList, GrowLogScreen::kTableHeaderFill, 8) * 2 >
                   underList.Area();
        })) << "the list did not close";
    }
    // A click 3/10 into the cell, away from a button at its right end, then
    // a wait until the editor it shows over the cell changes most of it
    // (inside the inset). The screen before the click; nothing when the
    // editor did not show.
    std::optional<XScreenshot> ClickShowingItsEditor(const PixelRect& cell, int inset) {
        std::optional<XScreenshot> before = screen->Shot();
        if (!before || !screen->Window().Click(cell.left + cell.Width() * 3 / 10, CentreY(cell))) {
            ADD_FAILURE() << "no screen, or the click was not sent";
            return std::nullopt;
        }
        const PixelRect inside = cell.Inset(inset);
        if (!WaitForScreen([&](const XScreenshot& shot) {
                return shot.CountDifferent(*before, inside, 24) > inside.Area() / 4;
            })) {
            return std::nullopt;
        }
        return before;
    }
    // Sends the input (what, in a failure), then waits until the rectangle
    // of the screen changes. A window that waits for another program's lock
    // draws nothing before the busy timeout; a slow sanitizer frame on a
    // loaded machine still draws well within it.
    void ExpectDrawnAtOnce(const std::string& what, const std::function<bool()>& send,
                           const PixelRect& where) {
        const std::optional<XScreenshot> before = screen->Shot();
        ASSERT_TRUE(before);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(send()) << what;
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountDifferent(*before, where, 40) > 20;
        })) << what
            << " was not drawn";
        const auto drawn = std::chrono::steady_clock::now();
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(drawn - sent).count(),
                  PlantDatabase::kBusyTimeoutMs - 100)
            << "the window waited for the lock before it drew " << what;
    }
};

} // namespace

TEST_F(GrowLogEditingEndToEndTest, GridRowsAndTimelineEditsReachTheDatabase) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);

    // "New Plant" selects the plant it stores: the grid shows its rows.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT Name, Stage FROM Plants", {{"Plant 1", "Veg"}}));
    const PixelRect name = GridEditor(pane, kName, kPlantRows).Inset(4);
    const PixelRect stage = GridEditor(pane, kStage, kPlantRows);
    const PixelRect header = pane.TableHeader().Inset(4);
    const auto gridAndTimelineShown = [&](const XScreenshot& shot) {
        return shot.CountNear(name, kEditorFill, 8) * 2 > name.Area() &&
               shot.CountNear(stage, kArrow, 40) > 10 &&
               shot.CountNear(header, GrowLogScreen::kTableHeaderFill, 8) * 2 > header.Area();
    };
    ASSERT_TRUE(WaitForScreen(gridAndTimelineShown)) << "no plant rows or timeline";

    // Every keystroke is stored; what stands at the end is the name typed.
    ASSERT_TRUE(screen->Window().Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(screen->Window().Key("ctrl+a"));
    ASSERT_TRUE(screen->Window().Type("Zinnia"));
    ASSERT_TRUE(screen->Window().Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Zinnia"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants"));

    // Return in the Notes box starts a second line; a click on another
    // field leaves the box with both lines stored.
    const PixelRect notes = GridEditor(pane, kNotes, kPlantRows);
    ASSERT_TRUE(screen->Window().Click(CentreX(notes), CentreY(notes)));
    ASSERT_TRUE(screen->Window().Type("Strong rooting"));
    ASSERT_TRUE(screen->Window().Key("Return"));
    ASSERT_TRUE(screen->Window().Type("Moved to veg tent"));
    ASSERT_TRUE(screen->Window().Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(WaitForRows("SELECT Notes FROM Plants", {{"Strong rooting\nMoved to veg tent"}}))
        << testing::PrintToString(Query("SELECT Notes FROM Plants"));

    const PixelRect seed = GridEditor(pane, kSeedDate, kPlantRows);
    ASSERT_TRUE(screen->Window().Click(CentreX(seed), CentreY(seed)));
    ASSERT_TRUE(screen->Window().Type("2024-03-05"));
    ASSERT_TRUE(screen->Window().Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT SeedDate FROM Plants", {{"2024-03-05"}}))
        << testing::PrintToString(Query("SELECT SeedDate FROM Plants"));

    // The seed date gave the plant its age row at once. The Stage list
    // opens on "Veg"; "Flower" follows it.
    Choose(GridEditor(pane, kStage, kAgedPlantRows), 2, kGridListSelected, 3);
    ASSERT_TRUE(WaitForRows("SELECT Name, SeedDate, Stage FROM Plants",
                            {{"Zinnia", "2024-03-05", "Flower"}}))
        << testing::PrintToString(Query("SELECT Name, SeedDate, Stage FROM Plants"));

    // "Topped", the fourth choice, then "Add Event": the new event is the
    // selected row.
    Choose(pane.EventTypeList(), 0, kListSelected, 3);
    const PixelRect details = pane.DetailsColumn();
    const int x = CentreX(details);
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheTypeListIsClosed(pane));
    ASSERT_TRUE(
        screen->Window().Click(CentreX(pane.AddEventButton()), CentreY(pane.AddEventButton())));
    ASSERT_TRUE(WaitForRows("SELECT EventType, Details FROM PlantEvents", {{"Topped", ""}}))
        << testing::PrintToString(Query("SELECT EventType, Details FROM PlantEvents"));
    // Its row: the text "Topped" in the first row's Type cell.
    std::optional<PixelRect> row;
    const PixelRect typeCell = pane.FirstTypeCell();
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        row = RowsNear(shot, typeCell.Inset(2), CentreX(typeCell), GrowLogScreen::kTableText, 40);
        return row.has_value();
    })) << "the new event is not listed";

    // A click on its Details cell edits it in place; Return stores it.
    ASSERT_TRUE(screen->Window().Click(x, CentreY(*row)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return RowsNear(shot, {details.left, row->top, details.right, row->bottom}, x,
                        kEditedCellFill, 12)
            .has_value();
    })) << "the cell did not open for editing";
    ASSERT_TRUE(screen->Window().Type("tall"));
    ASSERT_TRUE(screen->Window().Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT EventType, Details FROM PlantEvents", {{"Topped", "tall"}}))
        << testing::PrintToString(Query("SELECT EventType, Details FROM PlantEvents"));

    EXPECT_EQ(Query("SELECT Name, SeedDate, Stage FROM Plants"),
              (Rows{{"Zinnia", "2024-03-05", "Flower"}}));
    const std::optional<XScreenshot> last = screen->Shot();
    ASSERT_TRUE(last);
    EXPECT_TRUE(screen->ToolbarShown(*last));
    EXPECT_GT(last->CountNear(pane.Grid(), kEditorFill, 8), pane.Grid().Area() / 4);
    EXPECT_GT(last->CountNear(header, GrowLogScreen::kTableHeaderFill, 8) * 2, header.Area());

    EndWithF10(program);
}

// The date field a click shows over a Date cell takes the keys typed next:
// the date is stored and the event moves to its place in the table.
TEST_F(GrowLogEditingEndToEndTest, ADateTypedIntoTheCellEditorIsStoredAndSorted) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));

    // Today's note (with its details text), then today's watering (none).
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT EventType FROM PlantEvents", {{"Note"}}));
    Choose(pane.EventTypeList(), 0, kListSelected, 1);
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheTypeListIsClosed(pane));
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(
        WaitForRows("SELECT EventType FROM PlantEvents ORDER BY ID", {{"Note"}, {"Water"}}));
    const auto detailsShownIn = [&](const XScreenshot& shot, int index) {
        return shot.CountNear(pane.DetailsCell(index).Inset(2), GrowLogScreen::kTableText, 40) > 20;
    };
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return detailsShownIn(shot, 0) && !detailsShownIn(shot, 1);
    })) << "the note is not listed first";

    // The watering's Date cell, left of its calendar button.
    ASSERT_TRUE(ClickShowingItsEditor(pane.DateCell(1), 3)) << "no date field over the cell";
    ASSERT_TRUE(screen->Window().Key("End"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(screen->Window().Key("BackSpace"));
    }
    ASSERT_TRUE(screen->Window().Type("2024-02-15"));
    ASSERT_TRUE(WaitForRows("SELECT EventDate FROM PlantEvents WHERE EventType = 'Water'",
                            {{"2024-02-15"}}))
        << testing::PrintToString(Query("SELECT EventType, EventDate FROM PlantEvents"));
    EXPECT_NE(Query("SELECT EventDate FROM PlantEvents WHERE EventType = 'Note'"),
              (Rows{{"2024-02-15"}}));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return !detailsShownIn(shot, 0) && detailsShownIn(shot, 1);
    })) << "the watering did not move above the note";

    EndWithF10(program);
}

// The type list a click shows over a Type cell lies above the table: the
// next click opens it and a click on an item stores that type; then details
// typed into the row's Details cell are stored on Return.
TEST_F(GrowLogEditingEndToEndTest, ATypeChosenInItsCellAndDetailsTypedInTheirsAreStored) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT EventType FROM PlantEvents", {{"Note"}}));
    const PixelRect type = pane.FirstTypeCell();
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(type.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    })) << "the note is not listed";

    // The first click shows the list's box over the cell.
    const std::optional<XScreenshot> before = ClickShowingItsEditor(type, 2);
    ASSERT_TRUE(before) << "nothing shown over the cell";
    // The second opens it below the box: its items' text over the empty
    // rows of the table.
    const PixelRect below{type.left, type.bottom, type.right, type.bottom + 3 * type.Height()};
    ASSERT_EQ(before->CountNear(below.Inset(2), GrowLogScreen::kTableText, 40), 0);
    ASSERT_TRUE(screen->Window().Click(type.left + type.Width() * 3 / 10, CentreY(type)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(below.Inset(2), GrowLogScreen::kTableText, 40) > 60;
    })) << "the click went to the table under the list";
    // "Clone", "Transplant", ...: the second item.
    ASSERT_TRUE(screen->Window().Click(CentreX(type), ListItemY(type, 1)));
    ASSERT_TRUE(WaitForRows("SELECT EventType FROM PlantEvents", {{"Transplant"}}))
        << testing::PrintToString(Query("SELECT EventType, Details FROM PlantEvents"));

    // The Details cell of the same row edits in place; Return stores it.
    const PixelRect details = pane.DetailsCell(0);
    ASSERT_TRUE(screen->Window().Click(CentreX(details), CentreY(details)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return RowsNear(shot, details, CentreX(details), kEditedCellFill, 12).has_value();
    })) << "the cell did not open for editing";
    const Rows note = Query("SELECT Details FROM PlantEvents");
    ASSERT_EQ(note.size(), 1u);
    ASSERT_TRUE(screen->Window().Key("End"));
    ASSERT_TRUE(screen->Window().Type(" - pot 3"));
    ASSERT_TRUE(screen->Window().Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT EventType, Details FROM PlantEvents",
                            {{"Transplant", note[0][0] + " - pot 3"}}))
        << testing::PrintToString(Query("SELECT EventType, Details FROM PlantEvents"));

    EndWithF10(program);
}

// A name longer than the grid's Name box: the end being typed is what the
// box shows, a click lands on the character seen under it, and Home shows
// the start again.
TEST_F(GrowLogEditingEndToEndTest, ALongNameShowsItsEndAndTakesClicksWhereItIsSeen) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    const PixelRect inside = name.Inset(6);
    const PixelRect leftPart{inside.left, inside.top, inside.left + inside.Width() / 3,
                             inside.bottom};
    const PixelRect rightPart{inside.right - inside.Width() / 3, inside.top, inside.right,
                              inside.bottom};

    // Twenty spaces and four W behind "Plant 1": far wider than the box, at
    // whatever size its text fits the box's height.
    const std::string blanks(20, ' ');
    ASSERT_TRUE(screen->Window().Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(screen->Window().Key("End"));
    ASSERT_TRUE(screen->Window().Type(blanks + "WWWW"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1" + blanks + "WWWW"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(rightPart, kFieldText, 40) > 20 &&
               shot.CountNear(leftPart, kFieldText, 40) == 0;
    })) << "the end of the name is not in view";

    // The first cell in view lies past "Plant 1", not at the name's start.
    ASSERT_TRUE(screen->Window().Click(inside.left + 1, CentreY(name)));
    ASSERT_TRUE(screen->Window().Type("Z"));
    std::string stored;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Rows rows = Query("SELECT Name FROM Plants");
            stored = rows.size() == 1 ? rows[0][0] : "";
            return stored.find('Z') != std::string::npos;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(50)));
    EXPECT_GE(stored.find('Z'), 7u) << stored;
    EXPECT_EQ(stored.size(), 32u) << stored;

    ASSERT_TRUE(screen->Window().Key("Home"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(leftPart, kFieldText, 40) > 20;
    })) << "Home does not show the start";
    EndWithF10(program);
}

// In the Details cell, Ctrl+A and Shift+Home select the old note (drawn
// selected), so that what is typed next replaces it.
TEST_F(GrowLogEditingEndToEndTest, CtrlAAndShiftHomeSelectTheOldNoteInTheDetailsCell) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{"New timeline note"}}));
    const PixelRect details = pane.DetailsCell(0);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(details.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    })) << "the note is not listed";

    const struct {
        const char* keys;
        const char* typed;
    } cases[] = {{"ctrl+a", "tall"}, {"shift+Home", "short"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(screen->Window().Click(CentreX(details), CentreY(details)));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return RowsNear(shot, details, CentreX(details), kEditedCellFill, 12).has_value();
        })) << "the cell did not open for editing";
        ASSERT_TRUE(screen->Window().Key(c.keys));
        // The text's selection over the edited cell, its fill around it.
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(details.Inset(3), GrowLogScreen::kTableSelection, 20) > 100 &&
                   shot.CountNear(details.Inset(3), kEditedCellFill, 12) > 100;
        })) << "no selection drawn";
        ASSERT_TRUE(screen->Window().Type(c.typed));
        ASSERT_TRUE(screen->Window().Key("Return"));
        ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{c.typed}}))
            << testing::PrintToString(Query("SELECT Details FROM PlantEvents"));
    }
    EndWithF10(program);
}

// A date or number is judged when the grower is done with it. While it is
// typed nothing is said; left (Tab, a click elsewhere) or submitted
// (Return) with a text that is none, the field shows the stored value again
// and the log holds one line naming the text: a whole but impossible date,
// half a date, "abc" as a dry weight and 2024-13-45 in the timeline's date
// editor. "8x" as flowering weeks stores the 8 that begins it and, left,
// shows it alone, naming nothing.
TEST_F(GrowLogEditingEndToEndTest, ADateOrNumberIsJudgedWhenTheGrowerIsDoneWithIt) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const PixelRect seed = GridEditor(pane, kSeedDate, kPlantRows);
    const int seedX = seed.left + seed.Width() * 3 / 10;
    const auto showsPlaceholder = [&](const PixelRect& field) {
        return WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(field.Inset(5), kFieldText, 30) == 0 &&
                   shot.CountNear(field.Inset(5), kPlaceholderText, 30) > 20;
        });
    };
    // Typed text, a lone "0" too: the grid's editors read no larger than
    // its captions (16 px), where a thin glyph's pixels are mostly its
    // edge's, a shade of the text's colour.
    const auto showsTyped = [&](const PixelRect& field) {
        return WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(field.Inset(5), kFieldText, 60) > 12;
        });
    };

    // An impossible date, left with Tab: the placeholder again.
    ASSERT_TRUE(screen->Window().Click(seedX, CentreY(seed)));
    ASSERT_TRUE(screen->Window().Type("2024-02-30"));
    ASSERT_TRUE(showsTyped(seed)) << "the date is not shown as it is typed";
    ASSERT_TRUE(screen->Window().Key("Tab"));
    EXPECT_TRUE(showsPlaceholder(seed)) << "the stored (empty) date did not come back";

    // Half a date, left by a click into the Name field.
    ASSERT_TRUE(screen->Window().Click(seedX, CentreY(seed)));
    ASSERT_TRUE(screen->Window().Type("2024-0"));
    ASSERT_TRUE(showsTyped(seed));
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(screen->Window().Click(CentreX(name), CentreY(name)));
    EXPECT_TRUE(showsPlaceholder(seed));
    EXPECT_EQ(Query("SELECT SeedDate FROM Plants"), (Rows{{""}}));

    // "abc" as the dry weight, submitted with Return: no harvest stored.
    const PixelRect dry = GridEditor(pane, kDryWeight, kPlantRows);
    ASSERT_TRUE(screen->Window().Click(CentreX(dry), CentreY(dry)));
    ASSERT_TRUE(screen->Window().Type("abc"));
    ASSERT_TRUE(showsTyped(dry));
    ASSERT_TRUE(screen->Window().Key("Return"));
    EXPECT_TRUE(showsPlaceholder(dry));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HarvestRecords"), (Rows{{"0"}}));

    // The timeline's date editor over the cell of a new event.
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{"1"}}));
    const Rows dated = Query("SELECT EventDate FROM PlantEvents");
    const PixelRect date = pane.DateCell(0);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(date.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    })) << "the event is not listed";
    ASSERT_TRUE(ClickShowingItsEditor(date, 3)) << "no date field over the cell";
    ASSERT_TRUE(screen->Window().Key("ctrl+a"));
    ASSERT_TRUE(screen->Window().Type("2024-13-45"));
    ASSERT_TRUE(screen->Window().Key("Return"));

    // "8x" as a new strain's flowering weeks: nothing is stored while it is
    // typed; Tab stores the 8 and shows it alone.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(WaitForRows("SELECT Name, FloweringWeeks FROM Strains", {{"Strain 1", "0"}}));
    const PixelRect weeks = GridEditor(pane, kFloweringWeeks, kStrainRows);
    ASSERT_TRUE(showsTyped(weeks)) << "no strain rows";
    ASSERT_TRUE(screen->Window().Click(CentreX(weeks), CentreY(weeks)));
    ASSERT_TRUE(screen->Window().Key("ctrl+a"));
    ASSERT_TRUE(screen->Window().Type("8"));
    // Where the "8" ends, once two screens agree.
    int eightEnd = -2;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const int end = InkEnd(shot, weeks.Inset(5), kFieldText);
        const bool settled = end == eightEnd && end > weeks.left;
        eightEnd = end;
        return settled;
    }));
    ASSERT_TRUE(screen->Window().Type("x"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return InkEnd(shot, weeks.Inset(5), kFieldText) > eightEnd + 4;
    })) << "the x is not shown";
    EXPECT_EQ(Query("SELECT FloweringWeeks FROM Strains"), (Rows{{"0"}})) << "stored while typed";
    ASSERT_TRUE(screen->Window().Key("Tab"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const int end = InkEnd(shot, weeks.Inset(5), kFieldText);
        return end > weeks.left && end <= eightEnd + 1;
    })) << "the weeks typed are still shown";
    ASSERT_TRUE(WaitForRows("SELECT FloweringWeeks FROM Strains", {{"8"}}));
    EXPECT_EQ(Query("SELECT EventDate FROM PlantEvents"), dated);

    EndWithF10(program);
    // One line for each refused text, none while they were typed.
    for (const char* refused : {"Not a valid date: 2024-02-30 (use YYYY-MM-DD).",
                                "Not a valid date: 2024-0 (use YYYY-MM-DD).",
                                "Not a valid number: abc (use digits, such as 12.5).",
                                "Not a valid date: 2024-13-45 (use YYYY-MM-DD)."}) {
        EXPECT_EQ(LogLinesWith(refused).size(), 1u) << refused;
    }
    EXPECT_EQ(LogLinesWith("Not a valid").size(), 4u)
        << testing::PrintToString(LogLinesWith("Not a valid"));
}

// The timeline's highlight is the row Delete Event takes, or there is none
// and Delete Event takes nothing: after a Details cell typed and Return,
// after "Add Event" with another row highlighted before, after a delete,
// and on the next plant's timeline. The file is read once the program has
// ended, so every click was taken.
TEST_F(GrowLogEditingEndToEndTest, DeleteEventTakesTheHighlightedEventOrNothing) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    const std::string first = Query("SELECT UUID FROM Plants")[0][0];
    const PixelRect add = pane.AddEventButton();
    const PixelRect del = pane.DeleteEventButton();
    // "Watered": events without details of their own.
    Choose(pane.EventTypeList(), 0, kListSelected, 1);
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheTypeListIsClosed(pane));
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{"1"}}));

    // A second plant with three events, r0 to r2, each typed into its
    // Details cell and stored with Return.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    const std::string second = Query("SELECT UUID FROM Plants WHERE Name = 'Plant 2'")[0][0];
    const std::string details =
        "SELECT Details FROM PlantEvents WHERE PlantUUID = '" + second + "' ORDER BY ID";
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
        ASSERT_TRUE(
            WaitForRows("SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID = '" + second + "'",
                        {{std::to_string(i + 1)}}));
    }
    const auto rowLit = [&](const XScreenshot& shot, int index) {
        const PixelRect row{pane.Table().left, pane.DateCell(index).top, pane.Table().right,
                            pane.DateCell(index).bottom};
        return shot.CountNear(row.Inset(3), GrowLogScreen::kTableSelection, 12) > 200;
    };
    const auto noneLit = [&](const XScreenshot& shot) {
        for (int i = 0; i < 4; ++i) {
            if (rowLit(shot, i)) {
                return false;
            }
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        const PixelRect cell = pane.DetailsCell(i);
        ASSERT_TRUE(screen->Window().Click(CentreX(cell), CentreY(cell)));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(cell.Inset(3), kEditedCellFill, 12) > cell.Inset(3).Area() / 2;
        })) << "row "
            << i << " did not open for editing";
        ASSERT_TRUE(screen->Window().Type("r" + std::to_string(i)));
        ASSERT_TRUE(screen->Window().Key("Return"));
        Rows expected;
        for (int j = 0; j < 3; ++j) {
            expected.push_back({j <= i ? "r" + std::to_string(j) : ""});
        }
        ASSERT_TRUE(WaitForRows(details, expected)) << testing::PrintToString(Query(details));
    }
    // The details are stored as they are typed; once Return has closed the
    // cell, row 2 is not highlighted, and Delete Event takes nothing.
    const PixelRect last = pane.DetailsCell(2).Inset(3);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(last, kEditedCellFill, 12) == 0 && noneLit(shot);
    })) << "a row is still highlighted after Return";
    ASSERT_TRUE(screen->Window().Click(CentreX(del), CentreY(del)));

    // Row 0's Type cell, away from its button (its list's box comes over
    // the cell), then Escape and "Add Event": the new fourth row is
    // highlighted, and Delete Event takes it.
    ASSERT_TRUE(ClickShowingItsEditor(pane.TypeCell(0), 2)) << "nothing shown over the cell";
    ASSERT_TRUE(screen->Window().Key("Escape"));
    ASSERT_TRUE(screen->Window().Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID = '" + second + "'",
                            {{"4"}}));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return rowLit(shot, 3) && !rowLit(shot, 0) && !rowLit(shot, 1) && !rowLit(shot, 2);
    })) << "the new event is not the one highlighted";
    ASSERT_TRUE(screen->Window().Click(CentreX(del), CentreY(del)));
    ASSERT_TRUE(WaitForRows(details, {{"r0"}, {"r1"}, {"r2"}}))
        << testing::PrintToString(Query(details));
    // Nothing is highlighted after the delete, so the next takes nothing.
    ASSERT_TRUE(WaitForScreen(noneLit)) << "a row looks selected after Delete Event";
    ASSERT_TRUE(screen->Window().Click(CentreX(del), CentreY(del)));

    // Row 1's Date cell clicked, then the first plant: its one row is not
    // highlighted.
    ASSERT_TRUE(ClickShowingItsEditor(pane.DateCell(1), 2)) << "nothing shown over the cell";
    std::optional<PixelRect> firstRow;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> veg = screen->TreeBands(shot, GrowLogScreen::kVegText, 1);
        if (veg.size() != 1) {
            return false;
        }
        firstRow = veg[0];
        return true;
    }));
    const PixelRect tree = screen->Tree();
    ASSERT_TRUE(screen->Window().Click(tree.left + tree.Width() / 3, CentreY(*firstRow)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->TreePixelsNear(shot, GrowLogScreen::kVegText) > 20 &&
               shot.CountNear(pane.DetailsCell(1).Inset(2), GrowLogScreen::kTableText, 40) == 0 &&
               shot.CountNear(pane.TypeCell(0).Inset(2), GrowLogScreen::kTableText, 40) > 20 &&
               noneLit(shot);
    })) << "the first plant's timeline is not shown without a highlight";
    ASSERT_TRUE(screen->Window().Click(CentreX(del), CentreY(del)));

    EndWithF10(program);
    EXPECT_EQ(Query(details), (Rows{{"r0"}, {"r1"}, {"r2"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID = '" + first + "'"),
              (Rows{{"1"}}));
}

// Presses act on what is under the pointer, and Escape leaves the file as
// the screen shows it, driven as a grower would. In a long name the press
// held still just inside the box's left edge puts the caret there and
// selects nothing: the Q typed next joins every character already typed. A
// press on the timeline's empty body below three events opens nothing, so
// the typing and Delete Event that follow change nothing; Escape after
// characters deleted from a Details cell puts the stored details back; a
// press on the row shown only in part at the table's foot edits that row's
// event.
TEST_F(GrowLogEditingEndToEndTest, PressesActOnWhatIsUnderThePointer) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();

    const std::string longName = "Northern Lights Auto number seven";
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("ctrl+a"));
    ASSERT_TRUE(window.Type(longName));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{longName}}));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.MoveTo(name.left + 3, CentreY(name)));
    ASSERT_TRUE(window.Press());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(window.Release());
    ASSERT_TRUE(window.Type("Q"));
    std::string stored;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const Rows rows = Query("SELECT Name FROM Plants");
            stored = rows.size() == 1 ? rows[0][0] : "";
            return stored.find('Q') != std::string::npos;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(50)));
    std::string withoutQ = stored;
    withoutQ.erase(withoutQ.find('Q'), 1);
    EXPECT_EQ(withoutQ, longName) << stored;

    // Three notes for this plant, twelve for a second one; the first chosen
    // again in the tree shows its timeline without a highlight.
    const PixelRect add = pane.AddEventButton();
    const std::string first = Query("SELECT UUID FROM Plants")[0][0];
    const auto addEvents = [&](const std::string& plant, int count) {
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(window.Click(CentreX(add), CentreY(add)));
            ASSERT_TRUE(
                WaitForRows("SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID = '" + plant + "'",
                            {{std::to_string(i)}}));
        }
    };
    ASSERT_NO_FATAL_FAILURE(addEvents(first, 3));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    const std::string second = Query("SELECT UUID FROM Plants WHERE Name = 'Plant 2'")[0][0];
    ASSERT_NO_FATAL_FAILURE(addEvents(second, 12));
    const auto details = [](const std::string& plant) {
        return "SELECT Details FROM PlantEvents WHERE PlantUUID = '" + plant + "' ORDER BY ID";
    };
    // The plant not highlighted: its row's text in the Veg colour (the long
    // name drawn smaller, its thin strokes and descenders bands of their
    // own a few pixels apart, far less than a row).
    const PixelRect tree = screen->Tree();
    const auto chooseTheOtherPlant = [&] {
        std::vector<PixelRect> plants;
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            plants.clear();
            for (const PixelRect& band : screen->TreeBands(shot, GrowLogScreen::kVegText, 1)) {
                if (!plants.empty() && band.top - plants.back().bottom < 10) {
                    plants.back().bottom = band.bottom;
                } else {
                    plants.push_back(band);
                }
            }
            return plants.size() == 1 && screen->TreeHighlights(shot).size() == 1;
        }));
        ASSERT_TRUE(window.Click(tree.left + tree.Width() / 3, CentreY(plants[0])));
    };
    ASSERT_NO_FATAL_FAILURE(chooseTheOtherPlant());
    const auto shownIn = [&](const XScreenshot& shot, const PixelRect& cell) {
        return shot.CountNear(cell.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    };
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shownIn(shot, pane.DetailsCell(2)) && !shownIn(shot, pane.DetailsCell(3));
    })) << "the first plant's three events are not listed";

    const PixelRect empty = pane.DetailsCell(6);
    ASSERT_TRUE(window.Click(CentreX(empty), CentreY(empty)));
    ASSERT_TRUE(window.Type(" oops"));
    ASSERT_TRUE(window.Key("Return"));
    const PixelRect del = pane.DeleteEventButton();
    ASSERT_TRUE(window.Click(CentreX(del), CentreY(del)));
    const Rows notes(3, {"New timeline note"});

    // Escape after five characters deleted and stored.
    const PixelRect cell = pane.DetailsCell(0);
    ASSERT_TRUE(window.Click(CentreX(cell), CentreY(cell)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(cell.Inset(3), kEditedCellFill, 12) > cell.Inset(3).Area() / 2;
    })) << "the cell did not open for editing";
    ASSERT_TRUE(window.Key("End"));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(window.Key("BackSpace"));
    }
    ASSERT_TRUE(WaitForRows(details(first),
                            {{"New timeline"}, {"New timeline note"}, {"New timeline note"}}))
        << testing::PrintToString(Query(details(first)));
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(WaitForRows(details(first), notes))
        << testing::PrintToString(Query(details(first)));

    // The second plant: ten rows whole, the eleventh in part at the foot,
    // its text cut by the table's edge. The bands of text of the Details
    // column from the seventh row down tell them apart as the screen shows
    // them.
    ASSERT_NO_FATAL_FAILURE(chooseTheOtherPlant());
    const PixelRect column = pane.DetailsColumn();
    const PixelRect below{column.left + 4, pane.DetailsCell(6).top, column.right - 4,
                          column.bottom + 12};
    PixelRect whole;
    PixelRect part;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> bands =
            InkBands(shot, below, GrowLogScreen::kTableText, 40, 3);
        if (bands.size() < 3) {
            return false;
        }
        whole = bands[bands.size() - 2];
        part = bands.back();
        return part.Height() * 2 < whole.Height() + 2;
    })) << "the eleventh row is not shown in part below ten whole rows";
    ASSERT_TRUE(window.Click(CentreX(column), CentreY(part)));
    // Scrolled whole into view, one row up, and open for editing there.
    const PixelRect tenth{column.left, whole.top - 4, column.right, whole.bottom + 4};
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(tenth, kEditedCellFill, 12) > tenth.Area() / 3;
    })) << "the row pressed did not open for editing";
    ASSERT_TRUE(window.Type("ZZ"));
    ASSERT_TRUE(window.Key("Return"));
    Rows expected(12, {"New timeline note"});
    expected[10] = {"New timeline noteZZ"};
    EXPECT_TRUE(WaitForRows(details(second), expected))
        << testing::PrintToString(Query(details(second)));

    EndWithF10(program);
    EXPECT_EQ(Query(details(first)), notes);
    EXPECT_EQ(Query(details(second)), expected);
}

// With the Stage filter on "Flower", the selected plant set to Veg in the
// grid stays in the tree, highlighted, and Delete takes that plant: what is
// deleted is what the tree shows highlighted.
TEST_F(GrowLogEditingEndToEndTest, DeleteTakesOnlyThePlantTheTreeShowsHighlighted) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    // Two plants in Flower: the Stage list opens on "Veg" (third), "Flower"
    // follows it.
    for (int i = 1; i <= 2; ++i) {
        ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
        ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{std::to_string(i)}}));
        const std::string plant = "Plant " + std::to_string(i);
        const PixelRect name = GridEditor(pane, kName, kPlantRows).Inset(4);
        ASSERT_TRUE(WaitForScreen(
            [&](const XScreenshot& shot) { return shot.CountNear(name, kFieldText, 40) > 20; }));
        Choose(GridEditor(pane, kStage, kPlantRows), 2, kGridListSelected, 3);
        ASSERT_TRUE(
            WaitForRows("SELECT Stage FROM Plants WHERE Name = '" + plant + "'", {{"Flower"}}));
    }
    // The Stage filter: "All Stages" shown, "Flower" the fifth item.
    const PixelRect filter =
        FractionRect(screen->TreePane().Inset(kPanelMarginPx), 0.025, 0.064, 0.485, 0.112);
    Choose(filter, 0, kListSelected, 4);
    constexpr Rgb kFlowerText{255, 163, 66};
    // Plant 1 in the Flower colour, Plant 2 below it highlighted.
    const auto plantTwoLit = [&](const XScreenshot& shot) {
        const std::vector<PixelRect> flower = screen->TreeBands(shot, kFlowerText, 1);
        const std::vector<PixelRect> lit = screen->TreeHighlights(shot);
        return flower.size() == 1 && lit.size() == 1 && lit[0].top >= flower[0].bottom &&
               lit[0].top - flower[0].bottom < 40;
    };
    ASSERT_TRUE(WaitForScreen(plantTwoLit)) << "the filter does not show the two plants";

    // Plant 2, selected, to Veg: "Flower" shown fourth, "Veg" the third.
    Choose(GridEditor(pane, kStage, kPlantRows), 3, kGridListSelected, 2);
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants WHERE Stage = 'Veg'", {{"Plant 2"}}));
    // The tree is built again at a later frame than the one that stored the
    // stage: the screen is looked at once that has passed.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(WaitForScreen(plantTwoLit)) << "the plant set to Veg is not shown highlighted";
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kDelete));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants"));

    // A new Plant 2 in Flower beside Plant 1; Plant 1, clicked and set to
    // Veg, stays highlighted; a click on Plant 2 selects it, and Plant 1,
    // no longer the selection, leaves the filtered tree with no Refresh.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    const PixelRect name = GridEditor(pane, kName, kPlantRows).Inset(4);
    ASSERT_TRUE(WaitForScreen(
        [&](const XScreenshot& s) { return s.CountNear(name, kFieldText, 40) > 20; }));
    Choose(GridEditor(pane, kStage, kPlantRows), 2, kGridListSelected, 3);
    ASSERT_TRUE(WaitForRows("SELECT Stage FROM Plants WHERE Name = 'Plant 2'", {{"Flower"}}));
    std::vector<PixelRect> plantOne;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        plantOne = screen->TreeBands(shot, kFlowerText, 1);
        return plantOne.size() == 1 && screen->TreeHighlights(shot).size() == 1;
    }));
    ASSERT_TRUE(screen->Window().Click(CentreX(screen->Tree()), CentreY(plantOne[0])));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> lit = screen->TreeHighlights(shot);
        return lit.size() == 1 && lit[0].top <= plantOne[0].top &&
               lit[0].bottom >= plantOne[0].bottom;
    })) << "Plant 1 is not highlighted";
    Choose(GridEditor(pane, kStage, kPlantRows), 3, kGridListSelected, 2);
    ASSERT_TRUE(WaitForRows("SELECT Stage FROM Plants WHERE Name = 'Plant 1'", {{"Veg"}}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::vector<PixelRect> plantTwo;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        plantTwo = screen->TreeBands(shot, kFlowerText, 1);
        return plantTwo.size() == 1 && screen->TreeHighlights(shot).size() == 1;
    })) << "Plant 1 set to Veg is not kept highlighted beside Plant 2";
    ASSERT_TRUE(screen->Window().Click(CentreX(screen->Tree()), CentreY(plantTwo[0])));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return screen->TreeHighlights(s).size() == 1 &&
               screen->TreeBands(s, GrowLogScreen::kVegText, 1).empty() &&
               screen->TreeBands(s, kFlowerText, 1).empty();
    })) << "the plant left for another still shows in the filtered tree";
    EndWithF10(program);
    EXPECT_EQ(Query("SELECT Name FROM Plants ORDER BY Name"), (Rows{{"Plant 1"}, {"Plant 2"}}));
}

namespace {

// Every column of the one plant but its ID and UUID.
constexpr const char* kPlantColumns =
    "SELECT Name,Strain,COALESCE(MotherPlantID,''),Stage,Sex,Tent,PotSize,Medium,SeedDate,"
    "FlipHeightCm,FinalHeightCm,CloneDate,TransplantDate,FlipDate,HarvestDate,Notes FROM Plants";

Rows NewPlantRow(const std::string& name, const std::string& tent, const std::string& medium) {
    return {
        {name, "", "", "Veg", "Unknown", tent, "", medium, "", "0.0", "0.0", "", "", "", "", ""}};
}

} // namespace

// Another program commits to the same file while the grower types. Without
// a lock: the Tent and Medium it committed stay when "G" is typed into the
// Name. With its lock held over the save of an "H", the save waits; it
// then commits a Name and a Tent of its own and lets go; Tab, and the file
// keeps both while the field shows them. Held again across F10, the "Q"
// typed last cannot be stored at exit: standard error and the log name it.
TEST_F(GrowLogEditingEndToEndTest, TypedTextJoinsWhatAnotherProgramCommitted) {
    TempDir output;
    Launch launch;
    launch.errorFile = (output / "stderr.txt").string();
    Program program(data.Path(), launch);
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    OtherConnection other(GrowLogDatabasePath(data.Path()).string(), 10000);
    other.Exec("UPDATE Plants SET Tent='tent-other', Medium='coco-other';");

    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("G"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1G"}}));
    EXPECT_EQ(Query(kPlantColumns), NewPlantRow("Plant 1G", "tent-other", "coco-other"));

    // The status bar as the stored save left it, to see the failure come.
    const PixelRect bar = screen->StatusBar().Inset(3);
    std::optional<XScreenshot> counts;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const bool settled = counts && shot.CountDifferent(*counts, bar, 24) == 0;
        counts = shot;
        return settled;
    }));
    db.reset(); // the test's reader would wait for the lock too
    other.Lock();
    ASSERT_TRUE(window.Type("H"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountDifferent(*counts, bar, 24) > 40;
    })) << "the save that met the lock said nothing";
    other.Exec("UPDATE Plants SET Name='base-1-other', Tent='tent-2';");
    other.Release();
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForRows("SELECT Name, Tent FROM Plants", {{"base-1-other", "tent-2"}}));
    EXPECT_EQ(Query(kPlantColumns), NewPlantRow("base-1-other", "tent-2", "coco-other"));

    // The lock held across the exit.
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    db.reset();
    other.Lock();
    ASSERT_TRUE(window.Type("Q"));
    ASSERT_TRUE(window.Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    other.Release();
    EXPECT_EQ(Query(kPlantColumns), NewPlantRow("base-1-other", "tent-2", "coco-other"));
    const std::string said = "Not stored at exit: plant \"base-1-other\": Name "
                             "\"base-1-otherQ\". Could not save plant. (database is locked)";
    EXPECT_NE(ReadFileBytes(output / "stderr.txt").find(said), std::string::npos)
        << ReadFileBytes(output / "stderr.txt");
    EXPECT_EQ(LogLinesWith(said).size(), 1u);
    EXPECT_EQ(
        LogLinesWith("Changed elsewhere meanwhile, so not stored: Name \"Plant 1GH\".").size(), 1u);
}

// A plant harvested on 2026-01-15: its Harvest Date emptied key by key to
// be retyped dates nothing, and neither does the new date while it is
// typed; Return dates the plant, its harvest record and its Harvest event
// at once. Emptied and left with Tab, the field shows the stored date again
// and the log says once that it stays.
TEST_F(GrowLogEditingEndToEndTest, AHarvestDateIsStoredOnlyOnceItIsRetyped) {
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(GrowLogDatabasePath(data.Path()).string()));
        PlantStore store(database);
        Plant plant;
        plant.Name = "Kush";
        ASSERT_TRUE(store.AddPlant(plant));
        HarvestRecord harvest;
        harvest.HarvestDate = "2026-01-15";
        harvest.WetWeightG = 300.0;
        ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    }
    const std::string dates =
        "SELECT p.HarvestDate, h.HarvestDate, e.EventDate FROM Plants p, HarvestRecords h, "
        "PlantEvents e WHERE h.PlantUUID = p.UUID AND e.ID = h.TimelineEventID";
    const Rows before = {{"2026-01-15", "2026-01-15", "2026-01-15"}};
    ASSERT_EQ(Query(dates), before);
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    // The plant's row in the tree: the text of a harvested plant.
    constexpr Rgb kHarvestedText{168, 176, 186};
    PixelRect row;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        // The band holding most of that colour: the edges of the white rows'
        // letters come near it too, a few pixels each.
        int most = 0;
        for (const PixelRect& band :
             InkBands(shot, screen->Tree().Inset(8), kHarvestedText, 4, 1)) {
            const int count = shot.CountNear(band, kHarvestedText, 4);
            if (count > most) {
                most = count;
                row = band;
            }
        }
        return most >= 30;
    })) << "the harvested plant is not in the tree";
    const PixelRect tree = screen->Tree();
    ASSERT_TRUE(window.Click(tree.left + tree.Width() / 3, CentreY(row)));
    // The second column's eighth row.
    const PixelRect field = GridEditor(pane, 7, kPlantRows, 1);
    // A short row's text is small: the text's strokes are lighter than the
    // placeholder's, whose are all below these.
    constexpr Rgb kSmallText{215, 215, 225};
    constexpr Rgb kSmallPlaceholder{130, 143, 166};
    const auto showsPlaceholder = [&] {
        return WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(field.Inset(5), kSmallText, 35) == 0 &&
                   shot.CountNear(field.Inset(5), kSmallPlaceholder, 20) > 10;
        });
    };
    const auto showsText = [&] {
        return WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountNear(field.Inset(5), kSmallText, 35) > 10;
        });
    };
    ASSERT_TRUE(showsText()) << "no harvest date shown";

    const auto empty = [&] {
        ASSERT_TRUE(window.Click(CentreX(field), CentreY(field)));
        ASSERT_TRUE(window.Key("End"));
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(window.Key("BackSpace"));
        }
        ASSERT_TRUE(showsPlaceholder()) << "the field was not emptied";
    };
    ASSERT_NO_FATAL_FAILURE(empty());
    EXPECT_EQ(Query(dates), before);
    ASSERT_TRUE(window.Type("2026-01-20"));
    ASSERT_TRUE(showsText());
    EXPECT_EQ(Query(dates), before);
    ASSERT_TRUE(window.Key("Return"));
    ASSERT_TRUE(WaitForRows(dates, {{"2026-01-20", "2026-01-20", "2026-01-20"}}))
        << testing::PrintToString(Query(dates));

    ASSERT_NO_FATAL_FAILURE(empty());
    ASSERT_TRUE(window.Key("Tab"));
    EXPECT_TRUE(showsText()) << "the stored date did not come back";
    EXPECT_EQ(Query(dates), (Rows{{"2026-01-20", "2026-01-20", "2026-01-20"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HarvestRecords"), (Rows{{"1"}}));
    EndWithF10(program);
    EXPECT_EQ(LogLinesWith("A harvested plant keeps its harvest date: 2026-01-20 stays").size(),
              1u);
}

// A Harvest Date typed with its calendar open (the field clicked, then its
// arrow) is judged when the field is left, as with the calendar closed:
// no key of the typing stores a harvest, a Harvest event or the stage; Tab
// stores all three. Emptied with the calendar open and left, the date of
// the harvested plant stays, and the log says so once.
TEST_F(GrowLogEditingEndToEndTest, AHarvestDateTypedWithItsCalendarOpenWaitsUntilLeft) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    // The second column's eighth row.
    const PixelRect field = GridEditor(pane, 7, kPlantRows, 1);
    constexpr Rgb kCalendarFill{14, 19, 31};
    const auto calendarOpen = [&](const XScreenshot& shot) {
        const int left = std::max(0, field.right - 440);
        for (const PixelRect& band :
             {PixelRect{left, field.bottom + 60, field.right - 20, field.bottom + 250},
              PixelRect{left, field.top - 250, field.right - 20, field.top - 60}}) {
            if (shot.CountNear(band, kCalendarFill, 6) * 2 > band.Area()) {
                return true;
            }
        }
        return false;
    };
    const std::string stored =
        "SELECT p.Stage, p.HarvestDate, (SELECT COUNT(*) FROM HarvestRecords), "
        "(SELECT COUNT(*) FROM PlantEvents WHERE EventType = 'Harvest') FROM Plants p";
    const auto openTheCalendar = [&] {
        ASSERT_TRUE(window.Click(CentreX(field), CentreY(field)));
        ASSERT_TRUE(window.Click(field.right - 10, CentreY(field)));
        ASSERT_TRUE(WaitForScreen(calendarOpen)) << "the calendar did not open";
    };
    // Keys are drawn at once: once the screen settles they are all handled.
    const auto settle = [&] {
        std::optional<XScreenshot> last;
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            const bool same = last && shot.CountDifferent(*last, field, 24) == 0;
            last = shot;
            return same;
        }));
    };

    ASSERT_NO_FATAL_FAILURE(openTheCalendar());
    ASSERT_TRUE(window.Type("2026-05-03"));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(Query(stored), (Rows{{"Veg", "", "0", "0"}})) << "a key of the typing was stored";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForRows(stored, {{"Harvested", "2026-05-03", "1", "1"}}))
        << testing::PrintToString(Query(stored));

    ASSERT_NO_FATAL_FAILURE(openTheCalendar());
    ASSERT_TRUE(window.Key("End"));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(window.Key("BackSpace"));
    }
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(Query(stored), (Rows{{"Harvested", "2026-05-03", "1", "1"}}));
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_EQ(Query(stored), (Rows{{"Harvested", "2026-05-03", "1", "1"}}));
    EndWithF10(program);
    EXPECT_EQ(LogLinesWith("A harvested plant keeps its harvest date: 2026-05-03 stays").size(),
              1u);
}

namespace {

// The one rectangle of the focus marks of the main window's panes (all but
// the toolbar's row and the status bar), or nothing when there is not
// exactly one.
std::optional<PixelRect> OneFocusMark(const GrowLogScreen& screen, const XScreenshot& shot) {
    const PixelRect panes{0, screen.Toolbar().bottom + 2, screen.Width(), screen.StatusBar().top};
    const std::vector<PixelRect> marks = FocusMarks(shot, panes);
    if (marks.size() != 1) {
        return std::nullopt;
    }
    return marks[0];
}

// The tree's one highlighted row is the row of this band.
bool OnlyHighlight(const GrowLogScreen& screen, const XScreenshot& shot, const PixelRect& row) {
    const std::vector<PixelRect> lit = screen.TreeHighlights(shot);
    return lit.size() == 1 && lit[0].top <= row.top + 4 && lit[0].bottom >= row.bottom - 4;
}

// The mark lies around the rectangle (a widget's outline drawn around its
// box, half of it outside): within the box grown by 12 px, and across at
// least nine tenths of it each way.
bool MarksAround(const PixelRect& mark, const PixelRect& box) {
    const PixelRect grown = box.Inset(-12);
    return mark.left >= grown.left && mark.top >= grown.top && mark.right <= grown.right &&
           mark.bottom <= grown.bottom && mark.Width() * 10 >= box.Width() * 9 &&
           mark.Height() * 10 >= box.Height() * 9;
}

// The one focus mark of the panes (OneFocusMark) lies around the box.
bool FocusAround(const GrowLogScreen& screen, const XScreenshot& shot, const PixelRect& box) {
    const std::optional<PixelRect> mark = OneFocusMark(screen, shot);
    return mark && MarksAround(*mark, box);
}

void GrowLogEditingEndToEndTest::ShowTheDateField(const PixelRect& cell) {
    ASSERT_TRUE(ClickShowingItsEditor(cell, 3)) << "no date field over the cell";
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, cell);
    })) << "the date field does not show the focus";
}

} // namespace

// The faults of the focus, met as a grower meets them: keys under an open
// calendar move no record behind it (Escape closes it, and the tree has the
// keys again); a cell editor the focus leaves is committed and closed, and
// the letters typed next go to the field clicked; a list left by Tab
// closes, and the next list takes the keys; Tab in the event-date field
// goes on to the event type. Each step is seen on the screen and in the
// grow log.
TEST_F(GrowLogEditingEndToEndTest, TheKeysGoWhereTheScreenShowsTheFocus) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    std::vector<PixelRect> plantRows;
    ASSERT_NO_FATAL_FAILURE(TwoNewPlants(plantRows));
    const auto highlighted = [&](const XScreenshot& shot, const PixelRect& row) {
        return OnlyHighlight(*screen, shot, row);
    };
    ASSERT_TRUE(window.Click(CentreX(plantRows[0]), CentreY(plantRows[0])));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return highlighted(shot, plantRows[0]) && FocusAround(*screen, shot, screen->Tree());
    })) << "Plant 1 is not highlighted in the tree that shows the focus";

    // The Seed Date's arrow: the calendar opens, and only it shows the focus.
    const PixelRect seed = GridEditor(pane, kSeedDate, kPlantRows);
    ASSERT_TRUE(window.Click(seed.right - 10, CentreY(seed)));
    constexpr Rgb kCalendarFill{14, 19, 31};
    const auto calendarOpen = [&](const XScreenshot& shot) {
        const PixelRect below{seed.left + 20, seed.bottom + 60, seed.left + 300, seed.bottom + 250};
        return shot.CountNear(below, kCalendarFill, 6) * 2 > below.Area();
    };
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::optional<PixelRect> mark = OneFocusMark(*screen, shot);
        return calendarOpen(shot) && mark && mark->top >= seed.top - 4 &&
               mark->bottom > seed.bottom + 200;
    })) << "the calendar did not open showing the focus";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(window.Key("Right"));
    ASSERT_TRUE(window.Type("9"));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    std::optional<XScreenshot> shot = screen->Shot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(highlighted(*shot, plantRows[0])) << "a key moved the tree under the calendar";
    EXPECT_TRUE(calendarOpen(*shot));
    EXPECT_EQ(Query("SELECT SeedDate FROM Plants ORDER BY ID"), (Rows{{""}, {""}}));
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return !calendarOpen(s) && FocusAround(*screen, s, screen->Tree());
    })) << "Escape did not close the calendar, or the tree does not show the focus";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) { return highlighted(s, plantRows[1]); }))
        << "Down did not move the tree once the calendar was closed";

    // Plant 2's timeline: a note, its Details cell opened and typed into,
    // then the event-date field clicked: the cell is committed and closed,
    // and "ZZ" goes to the field, not into the details.
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(window.Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{"New timeline note"}}));
    const PixelRect details = pane.DetailsCell(0);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return s.CountNear(details.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    })) << "the note is not listed";
    ASSERT_TRUE(window.Click(CentreX(details), CentreY(details)));
    const auto editing = [&](const XScreenshot& s) {
        return s.CountNear(details.Inset(3), kEditedCellFill, 12) > details.Area() / 4;
    };
    ASSERT_TRUE(WaitForScreen(editing)) << "the cell did not open for editing";
    ASSERT_TRUE(window.Type("ab"));
    ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{"New timeline noteab"}}));
    const PixelRect dateField = pane.EventDateField();
    ASSERT_TRUE(window.Click(CentreX(dateField), CentreY(dateField)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return !editing(s) && FocusAround(*screen, s, dateField);
    })) << "the cell editor outlived the focus";
    ASSERT_TRUE(window.Type("ZZ"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Query("SELECT Details FROM PlantEvents"), (Rows{{"New timeline noteab"}}));

    // Tab in the event-date field goes on to the event type (whose list
    // opens on Down), then to Add Event.
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return FocusAround(*screen, s, pane.EventTypeList());
    })) << "Tab did not reach the event type";

    // Stage clicked (its list opens), then Tab: the list closes, and the
    // next list down the grid's first column, Mother Plant, has the keys:
    // Down opens it, Down chooses Plant 1, Return closes it.
    const PixelRect stage = GridEditor(pane, kStage, kPlantRows);
    const PixelRect stageList{stage.left, stage.bottom, stage.right,
                              stage.bottom + 8 * stage.Height()};
    ASSERT_TRUE(window.Click(CentreX(stage), CentreY(stage)));
    const auto stageOpen = [&](const XScreenshot& s) {
        return s.CountNear(stageList.Inset(4), kGridListSelected, 12) > stage.Area() / 2;
    };
    ASSERT_TRUE(WaitForScreen(stageOpen)) << "the Stage list did not open";
    ASSERT_TRUE(window.Key("Tab"));
    const PixelRect mother = GridEditor(pane, 2, kPlantRows);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        return !stageOpen(s) && FocusAround(*screen, s, mother);
    })) << "the Stage list stayed open, or Mother Plant does not show the focus";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(window.Key("Return"));
    EXPECT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants p JOIN Plants m ON p.MotherPlantID = m.ID "
                            "WHERE p.Name = 'Plant 2' AND m.Name = 'Plant 1'",
                            {{"1"}}))
        << testing::PrintToString(Query("SELECT Name, MotherPlantID FROM Plants"));
    EXPECT_EQ(Query("SELECT Stage FROM Plants ORDER BY ID"), (Rows{{"Veg"}, {"Veg"}}));
    EndWithF10(program);
}

namespace {

// The photo window where it opens, (-0.72, 0.7)-(0.72, -0.7).
PixelRect PhotoWindowRect(const GrowLogScreen& screen) {
    const int w = screen.Width();
    const int h = screen.Height();
    return {PixelX(-0.72, w), PixelY(0.7, h), PixelX(0.72, w), PixelY(-0.7, h)};
}

// Its client rectangle inside the 10 px half frame, below the title strip
// (0.0675) and above its 30 px status bar.
PixelRect PhotoClient(const GrowLogScreen& screen) {
    const PixelRect frame = PhotoWindowRect(screen);
    const int h = screen.Height();
    return {frame.left + 10, PixelY(0.7 - 0.0675, h), frame.right - 10,
            PixelY(-0.7 + 2.0 * (10.0 + 30.0) / h, h)};
}

// The focus marks of the main window's panes (as OneFocusMark's) around the
// photo window, off its frame (which reaches 10 px out of its rectangle and
// shows the window's focus) by more than 2 px: left, right, above, below.
bool NoFocusMarkAroundThePhotoWindow(const GrowLogScreen& screen, const XScreenshot& shot) {
    const PixelRect panes{0, screen.Toolbar().bottom + 2, screen.Width(), screen.StatusBar().top};
    const PixelRect off = PhotoWindowRect(screen).Inset(-12);
    const PixelRect around[] = {{panes.left, panes.top, off.left, panes.bottom},
                                {off.right, panes.top, panes.right, panes.bottom},
                                {off.left, panes.top, off.right, off.top},
                                {off.left, off.bottom, off.right, panes.bottom}};
    for (const PixelRect& rect : around) {
        if (!FocusMarks(shot, rect).empty()) {
            return false;
        }
    }
    return true;
}

} // namespace

// One walk across the tree, the grid, a drop-down list, the calendar, the
// timeline and the photo window, by clicks, Tabs and keys: after every step
// exactly one widget shows the focus, and the next key typed lands there
// (the tree's row moves, the name takes the letter, the list chooses, the
// calendar swallows it, the button presses, the table's row moves).
TEST_F(GrowLogEditingEndToEndTest, OneWalkKeepsOneFocusAndItTakesTheNextKey) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    std::vector<PixelRect> plantRows;
    ASSERT_NO_FATAL_FAILURE(TwoNewPlants(plantRows));
    // The step's one mark of the focus is the widget's (for a list or
    // calendar hanging below it: its top-left corner there, and reaching
    // well below the box, past what the box's own outline covers).
    const auto focusOn = [&](const PixelRect& box, bool whole) {
        return WaitForScreen([&](const XScreenshot& shot) {
            if (whole) {
                return FocusAround(*screen, shot, box);
            }
            const std::optional<PixelRect> mark = OneFocusMark(*screen, shot);
            return mark && std::abs(mark->left - box.left) <= 8 &&
                   std::abs(mark->top - box.top) <= 8 && mark->bottom > box.bottom + box.Height();
        });
    };
    const auto lit = [&](const PixelRect& row) {
        return WaitForScreen(
            [&](const XScreenshot& shot) { return OnlyHighlight(*screen, shot, row); });
    };

    // The tree: clicked on Plant 1, Down moves it to Plant 2.
    ASSERT_TRUE(window.Click(CentreX(plantRows[0]), CentreY(plantRows[0])));
    ASSERT_TRUE(focusOn(screen->Tree(), true)) << "tree";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(lit(plantRows[1])) << "the tree did not take Down";
    ASSERT_TRUE(focusOn(screen->Tree(), true)) << "tree after Down";

    // The grid: Plant 2's Name clicked takes the letter.
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(focusOn(name, true)) << "name";
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("x"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY ID", {{"Plant 1"}, {"Plant 2x"}}));

    // A drop-down list: Tab reaches Stage; Down opens it, Down chooses
    // Flower (the grid is built again and Stage keeps the keys).
    ASSERT_TRUE(window.Key("Tab"));
    const PixelRect stage = GridEditor(pane, kStage, kPlantRows);
    ASSERT_TRUE(focusOn(stage, true)) << "stage";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(focusOn(stage, false)) << "the open list";
    ASSERT_TRUE(window.Key("Down"));
    ASSERT_TRUE(WaitForRows("SELECT Stage FROM Plants ORDER BY ID", {{"Veg"}, {"Flower"}}));
    ASSERT_TRUE(focusOn(GridEditor(pane, kStage, kPlantRows), true)) << "stage after the choice";

    // The calendar: its arrow clicked, it alone shows the focus and takes
    // the key (a digit it has no use for changes nothing); Escape closes
    // it, and Stage has the keys again.
    const PixelRect seed = GridEditor(pane, kSeedDate, kPlantRows);
    ASSERT_TRUE(window.Click(seed.right - 10, CentreY(seed)));
    ASSERT_TRUE(focusOn(seed, false)) << "calendar";
    ASSERT_TRUE(window.Type("9"));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(focusOn(seed, false)) << "calendar after the digit";
    EXPECT_EQ(Query("SELECT SeedDate, Stage FROM Plants WHERE Name = 'Plant 2x'"),
              (Rows{{"", "Flower"}}));
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(focusOn(GridEditor(pane, kStage, kPlantRows), true)) << "stage after Escape";

    // The timeline: Tab from the event date to the type, to Add Event,
    // which Space presses (twice); to Delete Event; to the table, where Up
    // moves the current row.
    const PixelRect date = pane.EventDateField();
    ASSERT_TRUE(window.Click(CentreX(date), CentreY(date)));
    ASSERT_TRUE(focusOn(date, true)) << "event date";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(focusOn(pane.EventTypeList(), true)) << "event type";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(focusOn(pane.AddEventButton(), true)) << "Add Event";
    ASSERT_TRUE(window.Key("space"));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{"1"}}));
    ASSERT_TRUE(window.Key("space"));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{"2"}}));
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(focusOn(pane.DeleteEventButton(), true)) << "Delete Event";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(focusOn(pane.Table(), true)) << "the table";
    // The second note added is the current row (the second, same date,
    // higher id); Up makes the first one current, whose Date cell the
    // timeline covers with its date field (the table keeps the keys).
    const auto current = [&](const XScreenshot& shot, int row) {
        const PixelRect cell = pane.DateCell(row).Inset(3);
        return shot.CountNear(cell, GrowLogScreen::kTableSelection, 12) > cell.Area() / 4;
    };
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return current(shot, 1) && !current(shot, 0);
    })) << "the note added last is not the current row";
    ASSERT_TRUE(window.Key("Up"));
    constexpr Rgb kDateFieldFill{26, 31, 46};
    const PixelRect firstDate = pane.DateCell(0).Inset(4);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return !current(shot, 1) &&
               shot.CountNear(firstDate, kDateFieldFill, 8) * 3 > firstDate.Area() &&
               FocusAround(*screen, shot, pane.Table());
    })) << "the table did not take Up, or gave its keys away";

    // The photo window: its Fullscreen button clicked shows the focus in
    // the window alone; Space presses it (back to the table).
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kPhotos));
    const PixelRect client = PhotoClient(*screen);
    const int buttonY = client.top + static_cast<int>(0.039 * client.Height());
    // Its table's header, below the row of buttons.
    const int headerTop = client.top + static_cast<int>(0.075 * client.Height()) + 8;
    const PixelRect header{client.left + client.Width() / 10, headerTop,
                           client.left + client.Width() * 4 / 10, headerTop + 20};
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(header, GrowLogScreen::kTableHeaderFill, 8) * 2 > header.Area();
    })) << "the photo window did not open";
    ASSERT_TRUE(window.Click(client.left + static_cast<int>(0.44 * client.Width()), buttonY));
    // The one mark lies in the row of buttons between the fractions of the
    // client's width.
    const auto oneMarkInThePhotoWindow = [&](double from, double to) {
        return WaitForScreen([&](const XScreenshot& shot) {
            // Inside the window's frame and status bar, which show the
            // window's own focus.
            const std::vector<PixelRect> inside = FocusMarks(shot, client.Inset(6));
            return inside.size() == 1 &&
                   inside[0].left >= client.left + static_cast<int>(from * client.Width()) &&
                   inside[0].right <= client.left + static_cast<int>(to * client.Width()) &&
                   inside[0].bottom < client.top + client.Height() / 10 &&
                   NoFocusMarkAroundThePhotoWindow(*screen, shot);
        });
    };
    // The button sits at the right end over the full-window preview; back
    // in the window, from 0.4 of the width with room for its caption.
    ASSERT_TRUE(oneMarkInThePhotoWindow(0.8, 1.0))
        << "the Fullscreen button, moved right, does not show the focus alone";
    ASSERT_TRUE(window.Key("space"));
    ASSERT_TRUE(oneMarkInThePhotoWindow(0.35, 0.6))
        << "Space did not press the button back to Windowed";
    EndWithF10(program);
}

namespace {

// The event columns the timeline edits, of every event in the order stored.
constexpr const char* kEventColumns =
    "SELECT PlantUUID, EventDate, EventType, Details FROM PlantEvents ORDER BY ID";

} // namespace

// Another program commits to the field being typed (a second connection to
// the file): the field shows what it committed and lets go of the keys, so
// the keys typed next reach no field and the file keeps the other
// program's text. The status line names what was not stored until the
// grower clicks into the field again, which then edits the file's value.
// Every column is checked afterwards.
TEST_F(GrowLogEditingEndToEndTest, KeysTypedAfterAChangeElsewhereEditTheFilesValue) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    OtherConnection other(GrowLogDatabasePath(data.Path()).string(), 10000);
    const PixelRect bar = screen->StatusBar().Inset(3);

    // The second column's third row.
    const PixelRect tent = GridEditor(pane, 2, kPlantRows, 1);
    ASSERT_TRUE(window.Click(CentreX(tent), CentreY(tent)));
    ASSERT_TRUE(window.Type("Tent A"));
    ASSERT_TRUE(WaitForRows("SELECT Tent FROM Plants", {{"Tent A"}}));
    const std::optional<XScreenshot> counts = SettledBar();
    ASSERT_TRUE(counts);
    other.Exec("UPDATE Plants SET Tent='Tent B (outside)';");
    ASSERT_TRUE(window.Type(" "));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountDifferent(*counts, bar, 24) > 40;
    })) << "the save that kept the other program's Tent said nothing";
    const std::optional<XScreenshot> said = SettledBar();
    ASSERT_TRUE(said);
    ASSERT_TRUE(window.Type("corner"));
    const std::optional<XScreenshot> typedOn = SettledBar();
    ASSERT_TRUE(typedOn);
    EXPECT_EQ(Query("SELECT Tent FROM Plants"), (Rows{{"Tent B (outside)"}}))
        << "keys after the refusal reached the file";
    EXPECT_EQ(typedOn->CountDifferent(*said, bar, 24), 0) << "the line no longer names it";
    // Clicked into again: the line goes, and the keys edit the file's value.
    ASSERT_TRUE(window.Click(CentreX(tent), CentreY(tent)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountDifferent(*counts, bar, 24) == 0;
    })) << "the counts did not come back once the field was entered";
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type(" corner"));
    ASSERT_TRUE(WaitForRows("SELECT Tent FROM Plants", {{"Tent B (outside) corner"}}))
        << testing::PrintToString(Query("SELECT Tent FROM Plants"));
    ASSERT_TRUE(window.Key("Tab"));

    EXPECT_EQ(Query(kPlantColumns), NewPlantRow("Plant 1", "Tent B (outside) corner", ""));
    EndWithF10(program);
    EXPECT_EQ(LogLinesWith("Changed elsewhere meanwhile, so not stored: Tent \"Tent A \".").size(),
              1u);
}

// Another program commits the details being typed into their cell, between
// two keys: the key that finds them changed is not stored and ends the
// edit, the cell showing what that program committed, and the keys typed
// next reach nothing (BackSpace and Delete would empty its text). The
// status line names what was typed, over Refresh's update too, until a
// click into the cell, which edits the file's details. Every column is
// checked afterwards.
TEST_F(GrowLogEditingEndToEndTest,
       KeysAfterDetailsChangedElsewhereReachNothingUntilTheCellIsEntered) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    const XdoWindow& window = screen->Window();
    OtherConnection other(GrowLogDatabasePath(data.Path()).string(), 10000);
    const PixelRect bar = screen->StatusBar().Inset(3);
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(window.Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{"New timeline note"}}));
    const PixelRect details = pane.DetailsCell(0);
    const auto editing = [&](const XScreenshot& shot) {
        return RowsNear(shot, details, CentreX(details), kEditedCellFill, 12).has_value();
    };
    // Where the cell's text ends while it is not being edited.
    const auto textEnd = [&](const XScreenshot& shot) {
        return InkEnd(shot, details.Inset(2), GrowLogScreen::kTableText);
    };
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) { return textEnd(shot) > 0; }))
        << "the note is not listed";
    const auto enterTheCell = [&] {
        ASSERT_TRUE(window.Click(CentreX(details), CentreY(details)));
        ASSERT_TRUE(WaitForScreen(editing)) << "the cell did not open for editing";
    };
    ASSERT_NO_FATAL_FAILURE(enterTheCell());
    ASSERT_TRUE(window.Key("ctrl+a"));
    ASSERT_TRUE(window.Type("outside one"));
    ASSERT_TRUE(window.Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents", {{"outside one"}}));
    // As long as the text the other program commits.
    int elevenCells = -1;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        elevenCells = textEnd(shot);
        return !editing(shot) && elevenCells > 0;
    }));
    ASSERT_NO_FATAL_FAILURE(enterTheCell());
    ASSERT_TRUE(window.Key("End"));
    const std::optional<XScreenshot> counts = SettledBar();
    ASSERT_TRUE(counts);

    other.Exec("UPDATE PlantEvents SET Details='outside two';");
    ASSERT_TRUE(window.Type("D"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountDifferent(*counts, bar, 24) > 40 && !editing(shot);
    })) << "the refused key said nothing, or the edit stayed open";
    const std::optional<XScreenshot> said = SettledBar();
    ASSERT_TRUE(said);
    ASSERT_TRUE(window.Type("ark"));
    for (const char* key : {"BackSpace", "Delete", "Return"}) {
        ASSERT_TRUE(window.Key(key));
    }
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kRefresh));
    const std::optional<XScreenshot> refreshed = SettledBar();
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(refreshed->CountDifferent(*said, bar, 24), 0)
        << "the line no longer names what was typed";
    EXPECT_FALSE(editing(*refreshed));
    EXPECT_NEAR(textEnd(*refreshed), elevenCells, 1) << "the cell does not show the file's text";
    EXPECT_EQ(Query("SELECT Details FROM PlantEvents"), (Rows{{"outside two"}}));

    ASSERT_NO_FATAL_FAILURE(enterTheCell());
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountDifferent(*counts, bar, 24) == 0;
    })) << "the counts did not come back";
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("!"));
    ASSERT_TRUE(window.Key("Return"));
    const std::string plant = Query("SELECT UUID FROM Plants")[0][0];
    ASSERT_TRUE(WaitForRows(kEventColumns, {{plant, TodayDate(), "Note", "outside two!"}}))
        << testing::PrintToString(Query(kEventColumns));
    EndWithF10(program);
    EXPECT_EQ(LogLinesWith("Changed elsewhere meanwhile, so not stored: Details "
                           "\"outside oneD\".")
                  .size(),
              1u);
}

// Delete on a selected cell of the timeline: on a Type cell (clicked, its
// list dismissed with Escape) it changes nothing, and says why; on a
// Details cell (clicked, its edit given up with Escape) it empties the
// details and names the event and the text they held. Every column of both
// events is checked afterwards.
TEST_F(GrowLogEditingEndToEndTest, DeleteOnACellEmptiesOnlyWhatAnEventMayLackAndSaysSo) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    const XdoWindow& window = screen->Window();
    const PixelRect add = pane.AddEventButton();
    ASSERT_TRUE(window.Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantEvents", {{"1"}}));
    // "Topped", the fourth choice, below the note of the same day.
    Choose(pane.EventTypeList(), 0, kListSelected, 3);
    ASSERT_NO_FATAL_FAILURE(WaitUntilTheTypeListIsClosed(pane));
    ASSERT_TRUE(window.Click(CentreX(add), CentreY(add)));
    ASSERT_TRUE(
        WaitForRows("SELECT EventType FROM PlantEvents ORDER BY ID", {{"Note"}, {"Topped"}}));
    const PixelRect type = pane.TypeCell(1);
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(type.Inset(2), GrowLogScreen::kTableText, 40) > 20;
    })) << "the topped event is not listed";

    ASSERT_TRUE(ClickShowingItsEditor(type, 2)) << "nothing shown over the Type cell";
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(window.Key("Delete"));
    // Every cell: one key empties no stored text, and says so.
    ASSERT_TRUE(window.Key("ctrl+a"));
    ASSERT_TRUE(window.Key("Delete"));
    const PixelRect details = pane.DetailsCell(0);
    ASSERT_TRUE(window.Click(CentreX(details), CentreY(details)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return RowsNear(shot, details, CentreX(details), kEditedCellFill, 12).has_value();
    })) << "the cell did not open for editing";
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(window.Key("Delete"));
    const std::string plant = Query("SELECT UUID FROM Plants")[0][0];
    const Rows stored = {{plant, TodayDate(), "Note", ""}, {plant, TodayDate(), "Topped", ""}};
    ASSERT_TRUE(WaitForRows(kEventColumns, stored)) << testing::PrintToString(Query(kEventColumns));
    // The emptied cell shows nothing.
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(details.Inset(2), GrowLogScreen::kTableText, 40) == 0;
    }));

    EndWithF10(program);
    EXPECT_EQ(Query(kEventColumns), stored);
    EXPECT_EQ(LogLinesWith("Not cleared: an event's Type cannot be empty (Delete Event removes "
                           "the event).")
                  .size(),
              1u);
    EXPECT_EQ(
        LogLinesWith("Cleared the Details of the " + TodayDate() + " Note: \"New timeline note\".")
            .size(),
        1u);
    EXPECT_EQ(
        LogLinesWith("Not cleared: select one cell to clear it; Delete Event removes an event.")
            .size(),
        1u);
}

// A number typed into the grid is stored only once the field is left: "12"
// then Tab stores 12; "e999" typed after it is no number once left, so the
// file keeps 12 (the screen calls it invalid, and it was never stored on
// the way, as "12e99"); "-4" is refused with a word too. Every column of the
// plant is checked afterwards.
TEST_F(GrowLogEditingEndToEndTest, ANumberIsStoredOnlyOnceLeftAndNeverOneTheFieldRefuses) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    // The second column's fifth row.
    const PixelRect flip = GridEditor(pane, 4, kPlantRows, 1);
    // The text in the box ends further right than it did before: what was
    // typed has been taken.
    int inkEnd = -1;
    const auto typedOn = [&] {
        return WaitForScreen([&](const XScreenshot& shot) {
            const int end = InkEnd(shot, flip.Inset(5), kFieldText);
            if (end <= inkEnd + 4) {
                return false;
            }
            inkEnd = end;
            return true;
        });
    };
    ASSERT_TRUE(window.Click(CentreX(flip), CentreY(flip)));
    ASSERT_TRUE(window.Type("12"));
    ASSERT_TRUE(typedOn()) << "the height is not shown as it is typed";
    EXPECT_EQ(Query("SELECT FlipHeightCm FROM Plants"), (Rows{{"0.0"}})) << "stored while typed";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForRows("SELECT FlipHeightCm FROM Plants", {{"12.0"}}));

    ASSERT_TRUE(window.Click(CentreX(flip), CentreY(flip)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("e999"));
    ASSERT_TRUE(typedOn());
    EXPECT_EQ(Query("SELECT FlipHeightCm FROM Plants"), (Rows{{"12.0"}}));
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(window.Click(CentreX(flip), CentreY(flip)));
    ASSERT_TRUE(window.Key("ctrl+a"));
    ASSERT_TRUE(window.Type("-4"));
    ASSERT_TRUE(window.Key("Tab"));
    // A name typed after them: once it is stored, so were they.
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("Z"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1Z"}}));
    Rows plant = NewPlantRow("Plant 1Z", "", "");
    plant[0][9] = "12.0";
    EXPECT_EQ(Query(kPlantColumns), plant);

    EndWithF10(program);
    EXPECT_EQ(Query(kPlantColumns), plant);
    EXPECT_EQ(LogLinesWith("Not a valid number: 12e999 (use digits, such as 12.5).").size(), 1u);
    EXPECT_EQ(LogLinesWith("Not a valid number: -4 (a height or weight cannot be below 0).").size(),
              1u);
}

// Another program deletes the plant whose Name the grower is typing into:
// the next key is stored nowhere, and the status line (and the log) says
// the plant was deleted elsewhere with what was typed. Refresh shows only
// what the file holds: the grid as with nothing selected, a plant the other
// program added in the tree, and keys typed then change nothing. The same
// for a strain whose name is typed when F10 comes: standard error and the
// log name the typed text and why it was not stored.
TEST_F(GrowLogEditingEndToEndTest, ARecordDeletedElsewhereTakesNoMoreTyping) {
    TempDir output;
    Launch launch;
    launch.errorFile = (output / "stderr.txt").string();
    Program program(data.Path(), launch);
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    OtherConnection other(GrowLogDatabasePath(data.Path()).string(), 10000);
    other.Exec("INSERT INTO Plants(UUID,Name,Tent,Notes) VALUES('kept-uuid','Kept','tent-k',"
               "'kept notes');");
    const Rows kept = {{"Kept", "", "", "Veg", "Unknown", "tent-k", "", "", "", "0.0", "0.0", "",
                        "", "", "", "kept notes"}};

    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("X"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY Name", {{"Kept"}, {"Plant 1X"}}));
    other.Exec("DELETE FROM Plants WHERE Name='Plant 1X';");
    ASSERT_TRUE(window.Type("Y"));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kRefresh));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return pane.ColumnBoxes(shot, 0).empty();
    })) << "the grid still shows the plant that is gone";
    ASSERT_TRUE(window.Type("Z"));
    EXPECT_EQ(Query(kPlantColumns), kept);

    // A strain: its name typed, the strain deleted elsewhere, a key, F10.
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Strains", {{"Strain 1"}}));
    const PixelRect strainName = GridEditor(pane, kName, kStrainRows);
    ASSERT_TRUE(window.Click(CentreX(strainName), CentreY(strainName)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("Q"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Strains", {{"Strain 1Q"}}));
    other.Exec("DELETE FROM Strains;");
    ASSERT_TRUE(window.Type("R"));
    db.reset();
    ASSERT_TRUE(window.Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(Query(kPlantColumns), kept);
    EXPECT_EQ(Query("SELECT ID,Name,Breeder,FloweringWeeks,Notes FROM Strains"), Rows{});
    const std::string stderrText = ReadFileBytes(output / "stderr.txt");
    const std::string atExit = "Not stored at exit: strain \"Strain 1Q\": Strain Name "
                               "\"Strain 1QR\". This strain was deleted elsewhere.";
    EXPECT_NE(stderrText.find(atExit), std::string::npos) << stderrText;
    EXPECT_EQ(LogLinesWith(atExit).size(), 1u);
    EXPECT_EQ(LogLinesWith("This plant was deleted elsewhere; what you typed was not stored: Name "
                           "\"Plant 1XY\".")
                  .size(),
              1u);
    EXPECT_EQ(LogLinesWith("This strain was deleted elsewhere; what you typed was not stored: "
                           "Strain Name \"Strain 1QR\".")
                  .size(),
              1u);
}

// Seed Date's arrow opens the calendar; Tab closes it and moves on down the
// column to Final Height, which alone shows the focus and takes the digits
// typed next. The seed date stays empty in the grow log.
TEST_F(GrowLogEditingEndToEndTest, TabClosesTheCalendarAndMovesOn) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const PixelRect seed = GridEditor(pane, kSeedDate, kPlantRows);
    const PixelRect finalHeight = GridEditor(pane, kSeedDate + 1, kPlantRows);
    constexpr Rgb kCalendarFill{14, 19, 31};
    const auto calendarOpen = [&](const XScreenshot& shot) {
        const PixelRect below{seed.left + 20, seed.bottom + 60, seed.left + 300, seed.bottom + 250};
        return shot.CountNear(below, kCalendarFill, 6) * 2 > below.Area();
    };
    ASSERT_TRUE(window.Click(seed.right - 10, CentreY(seed)));
    ASSERT_TRUE(WaitForScreen(calendarOpen)) << "the calendar did not open";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return !calendarOpen(shot) && FocusAround(*screen, shot, finalHeight);
    })) << "the calendar stayed open, or Final Height does not show the focus";
    ASSERT_TRUE(window.Type("42"));
    ASSERT_TRUE(window.Key("Return"));
    EXPECT_TRUE(
        WaitForRows("SELECT CAST(FinalHeightCm AS INTEGER), SeedDate FROM Plants", {{"42", ""}}))
        << testing::PrintToString(Query("SELECT FinalHeightCm, SeedDate FROM Plants"));
    EndWithF10(program);
}

// In the grids a Notes area is a form field: from Strain Name eight Tabs go
// round its four stops twice, back to Strain Name; from a plant's Name
// eight Tabs pass its Notes and reach Dry Weight, below it, which takes the
// digits typed next. No Notes in the grow log holds a tab.
TEST_F(GrowLogEditingEndToEndTest, TabMovesOnFromTheNotesAndStoresNoTab) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    // A click into from, which shows the focus; then Tabs, after which to
    // shows it.
    const auto tabsFrom = [&](const PixelRect& from, int tabs, const PixelRect& to,
                              const char* what) {
        ASSERT_TRUE(window.Click(CentreX(from), CentreY(from)));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return FocusAround(*screen, shot, from);
        })) << what
            << ": the field clicked does not show the focus";
        for (int i = 0; i < tabs; ++i) {
            ASSERT_TRUE(window.Key("Tab"));
        }
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return FocusAround(*screen, shot, to);
        })) << what;
    };

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewStrain));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Strains", {{"Strain 1"}}));
    const PixelRect strainName = GridEditor(pane, kName, kStrainRows);
    ASSERT_NO_FATAL_FAILURE(
        tabsFrom(strainName, 8, strainName,
                 "eight Tabs did not go round the strain's stops to Strain Name"));

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
    ASSERT_NO_FATAL_FAILURE(tabsFrom(GridEditor(pane, kName, kPlantRows), 8,
                                     GridEditor(pane, kDryWeight, kPlantRows),
                                     "eight Tabs from Name did not reach Dry Weight"));
    ASSERT_TRUE(window.Type("12"));
    ASSERT_TRUE(window.Key("Return"));
    EXPECT_TRUE(WaitForRows("SELECT CAST(DryWeightG AS INTEGER) FROM HarvestRecords", {{"12"}}))
        << testing::PrintToString(Query("SELECT DryWeightG FROM HarvestRecords"));
    EXPECT_EQ(Query("SELECT Notes FROM Strains"), (Rows{{""}}));
    EXPECT_EQ(Query("SELECT Notes FROM Plants"), (Rows{{""}}));
    EndWithF10(program);
}

// A drag of the main splitter's bar, with Name being typed into, moves the
// panes and nothing else: the work area shows no focus, Name keeps its
// mark, and the next keys land in it.
TEST_F(GrowLogEditingEndToEndTest, ASplitterDragLeavesTheFocusInTheField) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, name);
    })) << "Name does not show the focus";

    // The bar between the tree's pane and the right-hand one, as RightPane
    // places them; dragged 120 px right.
    const PixelRect client{0, 0, screen->Width(), screen->StatusBar().top};
    const PixelRect splitter = FractionRect(client, 0.012, 0.085, 0.988, 0.985);
    const int barX = splitter.left + static_cast<int>(0.32 * (splitter.Width() - kSplitterBarPx)) +
                     kSplitterBarPx / 2;
    const std::optional<XScreenshot> before = screen->Shot();
    ASSERT_TRUE(before);
    ASSERT_TRUE(window.Drag(barX, CentreY(splitter), barX + 120, CentreY(splitter)));
    // The grid moved right with the bar; one mark, as high as Name's.
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::optional<PixelRect> mark = OneFocusMark(*screen, shot);
        return shot.CountDifferent(*before, name, 24) > name.Area() / 5 && mark &&
               mark->left > name.left + 60 && std::abs(mark->top - name.top) <= 8 &&
               std::abs(mark->bottom - name.bottom) <= 8;
    })) << "the drag did not move the grid, or Name does not show the focus alone";
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("K"));
    EXPECT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1K"}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants"));
    EndWithF10(program);
}

// Right after the start nothing shows the focus of a widget; the first Tab
// marks New Plant, first in the toolbar, and Space on it stores a plant:
// the Tab itself stored nothing.
TEST_F(GrowLogEditingEndToEndTest, TheFirstTabAfterTheStartMarksNewPlant) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    const PixelRect above{0, 0, screen->Width(), screen->StatusBar().top};
    const PixelRect newPlant = screen->Button(GrowLogScreen::kNewPlant);
    std::optional<XScreenshot> shot = screen->Shot();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(FocusMarks(*shot, above).empty()) << "a widget shows the focus at the start";
    ASSERT_TRUE(window.Key("Tab"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& s) {
        const std::vector<PixelRect> marks = FocusMarks(s, above);
        return marks.size() == 1 && MarksAround(marks[0], newPlant);
    })) << "the first Tab did not mark New Plant alone";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Plants"), (Rows{{"0"}}));
    ASSERT_TRUE(window.Key("space"));
    EXPECT_TRUE(WaitForRows("SELECT Name FROM Plants", {{"Plant 1"}}));
    EndWithF10(program);
}

// The window made half a wide screen's size and the smallest allowed by the
// window manager's request (xdotool windowsize), then the program's own
// again: a new plant's grid shows every caption whole at one size at each
// ("Final...(cm)", "Trans...Date" at 960 x 1000, nearly all cut at 720 x
// 900), but for the one its date cuts where a column pair is too narrow
// for both: at 720 x 900 the pair is 215 px, "Transplant Date" at the floor
// 120 px of cells and its "YYYY-MM-DD" 96 px even at 8 px.
TEST_F(GrowLogEditingEndToEndTest, TheGridsCaptionsReadWholeAtEveryWindowSize) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(RightPane(*screen)));
    const std::vector<std::vector<std::string>> columns = {
        {"Name", "Stage", "Mother Plant", "Pot Size", "Seed Date", "Final Height (cm)",
         "Transplant Date", "Notes", "Dry Weight (g)", "Seed Yield (count)"},
        {"Strain", "Sex", "Tent", "Medium", "Flip Height (cm)", "Clone Date", "Flip Date",
         "Harvest Date", "Quality (0-10)", "Harvest Notes"}};
    for (const auto& [width, height] : {std::pair{960, 1000}, {720, 900}, {1600, 1000}}) {
        ASSERT_TRUE(window.Resize(width, height));
        const std::optional<GrowLogScreen> sized = GrowLogScreen::WaitForWindow(program);
        ASSERT_TRUE(sized && sized->Width() == width && sized->Height() == height);
        const PixelRect grid = RightPane(*sized).Grid();
        std::string why;
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            if (shot.Width() != width || shot.Height() != height) {
                return false;
            }
            std::vector<std::string> texts;
            std::vector<PixelRect> inks;
            for (size_t c = 0; c < columns.size(); ++c) {
                const int half = grid.left + grid.Width() / 2;
                // Inside the grid's 4 px outline.
                const PixelRect pair =
                    c == 0 ? PixelRect{grid.left + 6, grid.top + 6, half, grid.bottom - 6}
                           : PixelRect{half, grid.top + 6, grid.right - 6, grid.bottom - 6};
                const std::vector<PixelRect> found = CaptionInks(shot, pair);
                if (found.size() != columns[c].size()) {
                    why = "column " + std::to_string(c) + " shows " + std::to_string(found.size()) +
                          " captions";
                    return false;
                }
                for (size_t i = 0; i < found.size(); ++i) {
                    // Cut by its date where the pair is too narrow for both.
                    if (width <= 720 && columns[c][i] == "Transplant Date") {
                        continue;
                    }
                    texts.push_back(columns[c][i]);
                    inks.push_back(found[i]);
                }
            }
            return WholeAtOneSize(texts, inks, why);
        })) << width
            << " x " << height << ": " << why;
    }
    EndWithF10(program);
}

// The sqlite3 shell's BEGIN EXCLUSIVE held while "X" and "Y" are typed
// into the Name: each key is on the screen at once (no 2.5 s freeze, also
// not for the key after one whose save met the lock), the status line says
// the save waits, and once the lock goes the file holds both with no
// further key.
TEST_F(GrowLogEditingEndToEndTest, AKeyTypedUnderAnotherProgramsLockIsDrawnAndStoredLater) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    OtherConnection other(GrowLogDatabasePath(data.Path()).string(), 10000);
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    db.reset(); // the test's reader would wait for the lock too
    other.Lock();
    const PixelRect box = name.Inset(3);
    // The second key too: no key waits for the save of the one before.
    for (const char* key : {"X", "Y"}) {
        ASSERT_NO_FATAL_FAILURE(ExpectDrawnAtOnce(
            key, [&] { return window.Type(key); }, box));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    other.Release();
    ASSERT_TRUE(WaitForRows(kPlantColumns, NewPlantRow("Plant 1XY", "", "")))
        << "not stored once the lock went";
    EndWithF10(program);
    EXPECT_EQ(Query(kPlantColumns), NewPlantRow("Plant 1XY", "", ""));
    for (const char* typedName : {"Plant 1X", "Plant 1XY"}) {
        EXPECT_EQ(LogLinesWith(std::string("Another program holds the grow log; waiting to store: "
                                           "Name \"") +
                               typedName + "\".")
                      .size(),
                  1u)
            << typedName;
    }
}

// Another program puts a backup in the grow log's place after "X" was
// stored: a copy of it whose plant has other notes. "Q" typed then is
// refused, and Refresh names it once and shows the new file's plant: the
// new file never takes the Q, and the next key edits its name as shown.
TEST_F(GrowLogEditingEndToEndTest, WhatWasTypedAgainstAReplacedGrowLogNeverReachesTheNewOne) {
    TempDir output;
    Launch launch;
    launch.errorFile = (output / "stderr.txt").string();
    Program program(data.Path(), launch);
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    std::vector<PixelRect> rows;
    ASSERT_NO_FATAL_FAILURE(TwoNewPlants(rows));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("X"));
    ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY ID", {{"Plant 1"}, {"Plant 2X"}}));
    db.reset();
    const std::filesystem::path path = GrowLogDatabasePath(data.Path());
    const std::filesystem::path backup = path.parent_path() / "new.sqlite";
    std::filesystem::copy_file(path, backup);
    {
        OtherConnection restore(backup.string(), 10000);
        restore.Exec("UPDATE Plants SET Notes='restored backup' WHERE ID=2;");
    }
    std::filesystem::rename(backup, path);
    ASSERT_TRUE(window.Type("Q"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kRefresh));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A key after the Refresh goes to the new file's plant as it shows it.
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("Z"));
    ASSERT_TRUE(WaitForRows("SELECT Name, Notes FROM Plants ORDER BY ID",
                            {{"Plant 1", ""}, {"Plant 2XZ", "restored backup"}}));
    EndWithF10(program);
    EXPECT_EQ(Query(kPlantColumns + std::string(" ORDER BY ID")),
              (Rows{NewPlantRow("Plant 1", "", "")[0],
                    {"Plant 2XZ", "", "", "Veg", "Unknown", "", "", "", "", "0.0", "0.0", "", "",
                     "", "", "restored backup"}}));
    const std::string said =
        "Not stored, typed before the grow log was replaced: Name \"Plant 2XQ\"";
    EXPECT_NE(ReadFileBytes(output / "stderr.txt").find(said), std::string::npos)
        << ReadFileBytes(output / "stderr.txt");
    EXPECT_EQ(LogLinesWith(said).size(), 1u);
}

// A harvested plant duplicated: its copy renamed stores no harvest record
// and no Harvest event; every column of the copy's row is as typed.
TEST_F(GrowLogEditingEndToEndTest, RenamingADuplicateOfAHarvestedPlantLogsNoHarvest) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const XdoWindow& window = screen->Window();
    const PixelRect dry = GridEditor(pane, kDryWeight, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(dry), CentreY(dry)));
    ASSERT_TRUE(window.Type("12"));
    ASSERT_TRUE(window.Key("Return"));
    ASSERT_TRUE(WaitForRows("SELECT DryWeightG FROM HarvestRecords", {{"12.0"}}));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kDuplicate));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    ASSERT_TRUE(window.Type("Z"));
    ASSERT_TRUE(
        WaitForRows("SELECT Name FROM Plants ORDER BY ID", {{"Plant 1"}, {"Plant 1 copyZ"}}));
    EndWithF10(program);
    EXPECT_EQ(Query(kPlantColumns + std::string(" WHERE ID=2")),
              (Rows{{"Plant 1 copyZ", "", "", "Harvested", "Unknown", "", "", "", "", "0.0", "0.0",
                     "", "", "", TodayDate(), ""}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM HarvestRecords"), (Rows{{"1"}}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM PlantEvents WHERE EventType='Harvest'"), (Rows{{"1"}}));
}

// A press where the inline date editor lay, while Dry Weight was being
// typed into: leaving Dry Weight stores the harvest, whose reload hides the
// editor the press was giving the keys to. The keys go to the table it lay
// over, which alone shows the focus; Tab moves it on to the event date.
TEST_F(GrowLogEditingEndToEndTest, AnEditorHiddenAsTheFocusReachesItHandsTheKeysToItsTable) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    ASSERT_NO_FATAL_FAILURE(AddEvents(pane, 1));
    const PixelRect date = pane.DateCell(0);
    ASSERT_NO_FATAL_FAILURE(ShowTheDateField(date));
    const PixelRect dryWeight = GridEditor(pane, kDryWeight, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(dryWeight), CentreY(dryWeight)));
    ASSERT_TRUE(window.Type("12"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, dryWeight);
    })) << "Dry Weight does not show the focus";
    ASSERT_TRUE(window.Click(date.left + date.Width() * 3 / 10, CentreY(date)));
    ASSERT_TRUE(WaitForRows("SELECT CAST(DryWeightG AS INTEGER) FROM HarvestRecords", {{"12"}}));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, pane.Table());
    })) << "the table does not show the focus alone";
    ASSERT_TRUE(window.Key("Tab"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, pane.EventDateField());
    })) << "Tab from the table did not mark the event date";
    EndWithF10(program);
}

// Escape in the date field over a Date cell hands the keys back to the
// table, which alone shows the focus; Down then makes the next row current.
TEST_F(GrowLogEditingEndToEndTest, EscapeInTheDateCellsFieldHandsTheKeysToTheTable) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsTimeline(pane));
    ASSERT_NO_FATAL_FAILURE(AddEvents(pane, 2));
    ASSERT_NO_FATAL_FAILURE(ShowTheDateField(pane.DateCell(0)));
    ASSERT_TRUE(window.Key("Escape"));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return FocusAround(*screen, shot, pane.Table());
    })) << "the table does not show the focus alone";
    // The current row's Date cell shows the date field the timeline lays
    // over it (its fill a few steps off the table's own).
    constexpr Rgb kDateFieldFill{26, 31, 46};
    const auto current = [&](const XScreenshot& shot, int row) {
        const PixelRect cell = pane.DateCell(row).Inset(4);
        return shot.CountNear(cell, kDateFieldFill, 1) * 3 > cell.Area();
    };
    ASSERT_TRUE(window.Key("Down"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return current(shot, 1) && !current(shot, 0) && FocusAround(*screen, shot, pane.Table());
    })) << "Down did not move the table's current row";
    EndWithF10(program);
}

// Name typed into, then a press on what takes no keys: the right pane's
// margin, the grid's pane beside the grid, the timeline's pane beside the
// table, its heading, the bar between the two panes. After each Name alone
// shows the focus, and the letter typed next lands in it.
TEST_F(GrowLogEditingEndToEndTest, APressOnWhatTakesNoKeysLeavesTheKeysInTheField) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const RightPane pane(*screen);
    const XdoWindow& window = screen->Window();
    ASSERT_NO_FATAL_FAILURE(NewPlantWithItsGrid(pane));
    const PixelRect name = GridEditor(pane, kName, kPlantRows);
    ASSERT_TRUE(window.Click(CentreX(name), CentreY(name)));
    ASSERT_TRUE(window.Key("End"));
    struct Case {
        const char* where;
        int x, y;
    };
    const PixelRect stack = pane.Stack();
    const PixelRect grid = pane.Grid();
    const PixelRect table = pane.Table();
    const Case cases[] = {
        {"the right pane's margin", stack.left - 3, CentreY(grid)},
        {"the grid's pane", grid.left - 6, CentreY(grid)},
        {"the timeline's pane", table.left - 6, CentreY(table)},
        {"the timeline's heading", CentreX(pane.Heading()), CentreY(pane.Heading())},
        {"the bar between the panes", CentreX(stack), CentreY(pane.StackBar())},
    };
    std::string typed = "Plant 1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::optional<XScreenshot> before = screen->Shot();
        ASSERT_TRUE(before);
        ASSERT_TRUE(window.Click(c.x, c.y));
        ASSERT_TRUE(window.Type("k"));
        typed += "k";
        ASSERT_TRUE(WaitForRows("SELECT Name FROM Plants", {{typed}}))
            << testing::PrintToString(Query("SELECT Name FROM Plants"));
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return FocusAround(*screen, shot, name) &&
                   shot.CountDifferent(*before, name.Inset(3), 24) > 0;
        })) << "Name does not show the focus alone, or not the letter";
    }
    EndWithF10(program);
}

namespace {

// How another program holds the grow log for a while: under BEGIN
// IMMEDIATE the program still reads but cannot write; under BEGIN
// EXCLUSIVE its reads fail too, so a plant chosen in the tree cannot be
// shown and Refresh turns writes off.
struct LockCase {
    const char* name;
    bool exclusive;
};

void PrintTo(const LockCase& lock, std::ostream* os) {
    *os << lock.name;
}

// The longest of the phases that take the grower's input and run what it
// asks ("pump", "shell" and "update") over the frames a frame phase report
// of the log covers.
double LongestInputPhaseMs(const std::string& report) {
    double longest = 0.0;
    for (const char* phase : {" pump=", " shell=", " update="}) {
        const size_t at = report.find(phase);
        const size_t worst = at == std::string::npos ? at : report.find('/', at);
        if (worst != std::string::npos) {
            longest = std::max(longest, std::stod(report.substr(worst + 1)));
        }
    }
    return longest;
}

// When a line of the program's log was written: the seconds since its
// start of the "[   12.345] " that begins it.
double LogTime(const std::string& line) {
    return std::stod(line.substr(1));
}

constexpr const char* kWaitingToStore = "Another program holds the grow log; waiting to store: ";

// The real program on two plants, Plant 1 with two notes (the first's
// details "early"), a second connection taking the lock as the case says
// while the test types; what the screen showed before the lock, to compare.
class AnotherProgramsLockEndToEndTest : public GrowLogEditingEndToEndTest,
                                        public testing::WithParamInterface<LockCase> {
protected:
    // The program started on its two plants and Plant 1's notes; the
    // looks of the Name box and the tree and the status line's counts.
    void StartOnTwoPlantsWithNotes(Program& program) {
        ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
        pane.emplace(*screen);
        bar = screen->StatusBar().Inset(3);
        other.emplace(GrowLogDatabasePath(data.Path()).string(), 10000);
        ASSERT_NO_FATAL_FAILURE(TwoNewPlants(rows));
        name = GridEditor(*pane, kName, kPlantRows);
        nameText = name.Inset(5);
        // Plant 2 shown, then Plant 1 chosen.
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            looks = {shot};
            return shot.CountNear(nameText, kFieldText, 40) > 20;
        }));
        ASSERT_TRUE(Window().Click(CentreX(screen->Tree()), CentreY(rows[0])));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            if (!Highlighted(shot, 0) || shot.CountDifferent(looks[0], nameText, 40) < 20) {
                return false;
            }
            looks.insert(looks.begin(), shot);
            return true;
        })) << "Plant 1 is not shown";
        plainNameEnd = InkEnd(looks[0], nameText, kFieldText);
        for (const PixelRect& row : rows) {
            treeEnds.push_back(TreeInkEnd(looks[0], row));
        }
        ASSERT_NO_FATAL_FAILURE(AddEvents(*pane, 2));
        const PixelRect first = pane->DetailsCell(0);
        ASSERT_TRUE(Window().Click(CentreX(first), CentreY(first)));
        ASSERT_TRUE(CellEdited(first)) << "the cell did not open for editing";
        ASSERT_TRUE(Window().Key("ctrl+a"));
        ASSERT_TRUE(Window().Type("early"));
        ASSERT_TRUE(Window().Key("Return"));
        ASSERT_TRUE(WaitForRows("SELECT Details FROM PlantEvents ORDER BY ID",
                                {{"early"}, {"New timeline note"}}))
            << testing::PrintToString(Query(kEventColumns));
        uuid = Query("SELECT UUID FROM Plants ORDER BY ID")[0][0];
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            const bool settled = counts && shot.CountDifferent(*counts, bar, 24) == 0;
            counts = shot;
            return settled;
        }));
    }
    const XdoWindow& Window() const { return screen->Window(); }
    // The test's reader is closed first: it would wait for the lock too.
    void Lock() {
        db.reset();
        if (GetParam().exclusive) {
            other->Lock();
        } else {
            other->LockWrites();
        }
        locked = true;
    }
    void Release() {
        other->Release();
        locked = false;
    }
    // A click on the Name, End, and the key, drawn at once.
    void TypeAtTheNamesEnd(const char* key) {
        ASSERT_TRUE(Window().Click(CentreX(name), CentreY(name)));
        ASSERT_TRUE(Window().Key("End"));
        ASSERT_NO_FATAL_FAILURE(ExpectDrawnAtOnce(
            key, [&] { return Window().Type(key); }, name));
    }
    // The plant's (0 or 1) row of the tree clicked. Unless it cannot be
    // read, it is shown: highlighted, its name, typed into (typed) or not,
    // in the Name box. Where it cannot be read, once the line says so, the
    // tree is on the plant the grid shows, its name as typed.
    void ChooseInTree(int plant, bool typed) {
        const std::optional<XScreenshot> before = screen->Shot();
        ASSERT_TRUE(before);
        ASSERT_TRUE(Window().Click(CentreX(screen->Tree()), CentreY(rows[Index(plant)])));
        if (!Unreadable()) {
            EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
                return Highlighted(shot, plant) && NameShows(shot, plant, typed);
            })) << "plant "
                << plant + 1 << " is not shown";
            return;
        }
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return shot.CountDifferent(*before, bar, 24) > 40;
        })) << "the choice that could not be read said nothing";
        const std::optional<XScreenshot> shot = screen->Shot();
        ASSERT_TRUE(shot);
        EXPECT_TRUE(Highlighted(*shot, 1 - plant)) << "the tree left the plant the grid shows";
        EXPECT_TRUE(NameShows(*shot, 1 - plant, true)) << "the grid does not show what was typed";
    }
    // Whether the lock is on and keeps the program's reads out.
    bool Unreadable() const { return locked && GetParam().exclusive; }
    // The tree's one highlighted row is the plant's (0 or 1).
    bool Highlighted(const XScreenshot& shot, int plant) const {
        const std::vector<PixelRect> lit = screen->TreeHighlights(shot);
        const int y = CentreY(rows[Index(plant)]);
        return lit.size() == 1 && lit[0].top <= y && y < lit[0].bottom;
    }
    // The plant's (0 or 1) "Plant 1" or "Plant 2" begins the Name box, and
    // typed text follows it or not.
    bool NameShows(const XScreenshot& shot, int plant, bool typed) const {
        const PixelRect start{nameText.left, nameText.top, plainNameEnd + 2, nameText.bottom};
        const int end = InkEnd(shot, nameText, kFieldText);
        return shot.CountDifferent(looks[Index(plant)], start, 40) <= 4 &&
               shot.CountDifferent(looks[Index(1 - plant)], start, 40) > 4 &&
               (typed ? end > plainNameEnd + 4 : end <= plainNameEnd + 1);
    }
    // Where the text of a row of the tree ends: a Veg plant's colour, or
    // white over the highlight.
    int TreeInkEnd(const XScreenshot& shot, const PixelRect& row) const {
        const PixelRect tree = screen->Tree();
        const PixelRect line{tree.left, row.top, tree.right, row.bottom};
        return std::max(InkEnd(shot, line, GrowLogScreen::kVegText),
                        InkEnd(shot, line, kHighlightedText));
    }
    // Waits until the cell shows the fill of the editor over it.
    bool CellEdited(const PixelRect& cell) {
        return WaitForScreen([&](const XScreenshot& shot) {
            return RowsNear(shot, cell, CentreX(cell), kEditedCellFill, 12).has_value();
        });
    }
    // Every column of the two plants, named as names says, in the file.
    Rows Plants() const {
        return {NewPlantRow(names[0], "", "")[0], NewPlantRow(names[1], "", "")[0]};
    }
    // What the timeline edits of Plant 1's two notes, their details given.
    Rows Notes(const std::string& first, const std::string& second) const {
        return {{uuid, TodayDate(), "Note", first}, {uuid, TodayDate(), "Note", second}};
    }
    static size_t Index(int plant) { return static_cast<size_t>(plant); }

    static constexpr Rgb kHighlightedText{255, 255, 255};

    std::optional<RightPane> pane;
    PixelRect name;
    PixelRect nameText;
    // The tree's rows of the two plants; the screen with Plant 1 shown and
    // with Plant 2, where the Name box's "Plant 1" ends, where the tree's
    // rows' texts end, with Plant 1 shown.
    std::vector<PixelRect> rows;
    std::vector<XScreenshot> looks;
    int plainNameEnd = -1;
    std::vector<int> treeEnds;
    // Plant 1's UUID.
    std::string uuid;
    // The status line, and the screen when it showed the counts.
    PixelRect bar;
    std::optional<XScreenshot> counts;
    std::optional<OtherConnection> other;
    bool locked = false;
    // The plants' names as the file should hold them.
    std::vector<std::string> names = {"Plant 1", "Plant 2"};
};

} // namespace

// Another program holds the grow log three times, as a backup tool does,
// while the grower works on Plant 1. After each time the file is checked
// column by column; after the exit, standard error and the log.
TEST_P(AnotherProgramsLockEndToEndTest, NothingTypedIsLostAndTheTreeShowsWhatTheKeysEdit) {
    const bool exclusive = GetParam().exclusive;
    TempDir output;
    Launch launch;
    launch.errorFile = (output / "stderr.txt").string();
    Program program(data.Path(), launch);
    ASSERT_NO_FATAL_FAILURE(StartOnTwoPlantsWithNotes(program));

    // Return in the first note's Details cell, and a click on the Name that
    // leaves the second's, close each cell at once.
    Lock();
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        const PixelRect cell = pane->DetailsCell(row);
        ASSERT_TRUE(Window().Click(CentreX(cell), CentreY(cell)));
        ASSERT_TRUE(CellEdited(cell)) << "the cell did not open for editing";
        ASSERT_TRUE(Window().Key("End"));
        const char* key = row == 0 ? "!" : "?";
        ASSERT_NO_FATAL_FAILURE(ExpectDrawnAtOnce(
            key, [&] { return Window().Type(key); }, cell));
        ASSERT_NO_FATAL_FAILURE(ExpectDrawnAtOnce(
            row == 0 ? "Return" : "a click leaving the cell",
            [&] {
                return row == 0 ? Window().Key("Return")
                                : Window().Click(CentreX(name), CentreY(name));
            },
            cell));
    }
    // The log's frame phase reports of the frames so far come before the
    // line of the next key, which ends the stretch they are looked at in.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_NO_FATAL_FAILURE(TypeAtTheNamesEnd("Q"));
    names[0] += "Q";
    // Plant 2 chosen: shown where it can be read, and the next key edits
    // the plant the tree highlights. Plant 1 chosen again shows its name as
    // typed.
    ASSERT_NO_FATAL_FAILURE(ChooseInTree(1, false));
    const int shown = exclusive ? 0 : 1;
    ASSERT_NO_FATAL_FAILURE(TypeAtTheNamesEnd("R"));
    names[Index(shown)] += "R";
    if (shown == 1) {
        ASSERT_NO_FATAL_FAILURE(ChooseInTree(0, true));
    }
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kRefresh));
    if (exclusive) {
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return screen->ButtonShown(shot, GrowLogScreen::kNewPlant, false);
        })) << "the Refresh that could not read left writes on";
    } else {
        // Longer than a save that waited for the lock would wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(PlantDatabase::kBusyTimeoutMs + 500));
    }
    Release();
    // With no further key, everything typed is stored, writes are back, the
    // status line shows the counts again and the tree the names stored.
    EXPECT_TRUE(WaitForRows("SELECT Name FROM Plants ORDER BY ID", {{names[0]}, {names[1]}}))
        << testing::PrintToString(Query("SELECT Name FROM Plants ORDER BY ID"));
    EXPECT_EQ(Query(kPlantColumns + std::string(" ORDER BY ID")), Plants());
    EXPECT_TRUE(WaitForRows(kEventColumns, Notes("early!", "New timeline note?")))
        << testing::PrintToString(Query(kEventColumns));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return screen->ButtonShown(shot, GrowLogScreen::kNewPlant, true) &&
               shot.CountDifferent(*counts, bar, 24) == 0;
    })) << "writes are not back, or the status line does not show the counts";
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return Highlighted(shot, 0) && TreeInkEnd(shot, rows[0]) > treeEnds[0] + 4 &&
               (TreeInkEnd(shot, rows[1]) > treeEnds[1] + 4) == (shown == 1);
    })) << "the tree does not name the plants as stored";
    ASSERT_NO_FATAL_FAILURE(ChooseInTree(1, shown == 1));
    ASSERT_NO_FATAL_FAILURE(ChooseInTree(0, true));

    // A letter in the Name, then Delete on the first note's Details cell:
    // the two wait together.
    Lock();
    ASSERT_NO_FATAL_FAILURE(TypeAtTheNamesEnd("S"));
    names[0] += "S";
    const PixelRect first = pane->DetailsCell(0);
    ASSERT_TRUE(Window().Click(CentreX(first), CentreY(first)));
    ASSERT_TRUE(CellEdited(first)) << "the cell did not open for editing";
    ASSERT_TRUE(Window().Key("Escape"));
    ASSERT_NO_FATAL_FAILURE(ExpectDrawnAtOnce(
        "Delete", [&] { return Window().Key("Delete"); }, first));
    Release();
    EXPECT_TRUE(WaitForRows(kEventColumns, Notes("", "New timeline note?")))
        << testing::PrintToString(Query(kEventColumns));
    EXPECT_TRUE(WaitForRows(kPlantColumns + std::string(" ORDER BY ID"), Plants()))
        << testing::PrintToString(Query(kPlantColumns + std::string(" ORDER BY ID")));

    // A letter, Plant 2 chosen, Photos and F10 while the lock holds.
    Lock();
    ASSERT_NO_FATAL_FAILURE(TypeAtTheNamesEnd("T"));
    ASSERT_NO_FATAL_FAILURE(ChooseInTree(1, true));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kPhotos));
    ASSERT_TRUE(Window().Key("F10"));
    EXPECT_EQ(program.WaitForExit(), 0);
    Release();
    EXPECT_EQ(Query(kPlantColumns + std::string(" ORDER BY ID")), Plants());
    EXPECT_EQ(Query(kEventColumns), Notes("", "New timeline note?"));

    const std::string atExit = "Not stored at exit: plant \"" + names[0] + "\": Name \"" +
                               names[0] + "T\". Could not save plant. (database is locked)";
    EXPECT_NE(ReadFileBytes(output / "stderr.txt").find(atExit), std::string::npos)
        << ReadFileBytes(output / "stderr.txt");
    EXPECT_EQ(LogLinesWith(atExit).size(), 1u);
    EXPECT_FALSE(LogLinesWith(std::string(kWaitingToStore) + "Name \"" + names[0] +
                              "\", Details \"\" (was \"early!\").")
                     .empty());
    EXPECT_EQ(
        LogLinesWith("Cleared the Details of the " + TodayDate() + " Note: \"early!\".").size(),
        1u);
    if (exclusive) {
        // Why the tree did not move is said with what waits, not replaced
        // by it as the frame loop tries again.
        const auto notShown = [](const std::string& shownName) {
            return "Another program holds the grow log; \"Plant 2\" cannot be read now, so \"" +
                   shownName + "\" stays shown: choose it again once that program lets go. " +
                   kWaitingToStore + "Name \"";
        };
        EXPECT_FALSE(LogLinesWith(notShown("Plant 1") + "Plant 1Q\"").empty());
        EXPECT_FALSE(LogLinesWith(notShown(names[0]) + names[0] + "T\"").empty());
        EXPECT_EQ(LogLinesWith("Could not read plant database. " +
                               GrowLogDatabasePath(data.Path()).string() + ": database is locked")
                      .size(),
                  1u);
    }

    // No frame that took a key under the lock waited for it, and no
    // command waited for it twice.
    const std::vector<std::string> from = LogLinesWith(std::string(kWaitingToStore) + "Details");
    const std::vector<std::string> to = LogLinesWith("Name \"Plant 1Q\"");
    ASSERT_FALSE(from.empty());
    ASSERT_FALSE(to.empty());
    int reports = 0;
    for (const std::string& report : LogLinesWith("Frame phase profile ")) {
        const double longest = LongestInputPhaseMs(report);
        EXPECT_LT(longest, 2 * PlantDatabase::kBusyTimeoutMs) << report;
        if (LogTime(report) >= LogTime(from[0]) && LogTime(report) <= LogTime(to[0])) {
            ++reports;
            EXPECT_LT(longest, PlantDatabase::kBusyTimeoutMs - 100) << report;
        }
    }
    EXPECT_GT(reports, 0) << "no frame phase report covers the keys under the lock";
}

INSTANTIATE_TEST_SUITE_P(, AnotherProgramsLockEndToEndTest,
                         testing::Values(LockCase{"Immediate", false}, LockCase{"Exclusive", true}),
                         [](const testing::TestParamInfo<LockCase>& info) {
                             return std::string(info.param.name);
                         });
