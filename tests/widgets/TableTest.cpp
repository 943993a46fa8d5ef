// The table driven as its user and its owner drive it, on the headless core
// (1600 x 1000 pixels, no renderer): keys through EventKeyDown, typed bytes
// through EventChar, the mouse through the shell's passes, the clock by hand.
// The clipboard tests run SDL's dummy video driver, which keeps a clipboard
// of its own.
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLScrollBarH.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLTable.h"
#include "widgets/TableText.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using Rows = std::vector<GLTableModel::Row>;

std::string Pos(int r, int c) {
    return std::to_string(r) + "," + std::to_string(c);
}

// A borderless window over the whole screen with the table at pixels
// 400..1200 across and 200..800 down: a 40-pixel header and 40-pixel rows,
// so 14 rows are in view.
class TableTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        table = window->CreateChild<GLTable>(0, 44025u);
        table->sx1 = 0.25;
        table->sx2 = 0.75;
        table->sy1 = 0.2;
        table->sy2 = 0.8;
        table->headerHeightPx = 40.0;
        table->rowHeightPx = 40.0;
        model = std::make_shared<GLTableModel>();
        model->headers = {"Date", "Type", "Details"};
        for (int r = 0; r < 20; ++r) {
            model->rows.push_back(
                {"d" + std::to_string(r), "t" + std::to_string(r), "x" + std::to_string(r)});
        }
        table->SetModel(model);
        Layout();
        table->onRowSelected.push_back([this](int r) { log.push_back("selected " + Pos(r, -1)); });
        table->onRowActivated.push_back(
            [this](int r) { log.push_back("activated " + Pos(r, -1)); });
        table->onCellClicked.push_back(
            [this](int r, int c) { log.push_back("clicked " + Pos(r, c)); });
        table->onCellButtonA.push_back(
            [this](int r, int c) { log.push_back("buttonA " + Pos(r, c)); });
        table->onCellButtonB.push_back(
            [this](int r, int c) { log.push_back("buttonB " + Pos(r, c)); });
        table->onCellCommitted.push_back([this](int r, int c, std::string t) {
            log.push_back("committed " + Pos(r, c) + " " + t);
        });
        table->onEditTextChanged.push_back(
            [this](int r, int c, std::string t) { log.push_back("edit " + Pos(r, c) + " " + t); });
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }

    // One pass with the pointer outside the table: the window lays it out.
    void Layout() {
        MoveTo(0.99, -0.99);
        Shell().MouseProcessing();
    }
    void Pass() { Shell().MouseProcessing(); }
    // The table drawn where it lies, as every frame draws it (the headless
    // core has no renderer: the frame's state, no pixels).
    void Draw() { table->Draw(table->x1, table->y1, table->x2, table->y2, 0.0, 0.0); }
    // The pointer moved with the button held. Leaving the table takes one
    // pass of its own (the window reports the pointer gone), as it does
    // between two motion events of the program.
    void DragTo(double x, double y) {
        MoveTo(x, y);
        Pass();
        Pass();
    }
    bool Key(int key, bool shift = false, bool ctrl = false) {
        table->TakeFocus(false);
        return table->EventKeyDown(key, shift, ctrl, false);
    }
    void Type(const std::string& bytes) {
        for (const char c : bytes) {
            table->EventChar(static_cast<unsigned char>(c));
        }
    }
    // The centre of a cell in view.
    void CellCentre(int r, int c, double& x, double& y) const {
        double l = 0, t = 0, rr = 0, b = 0;
        ASSERT_TRUE(table->GetCellRect(r, c, l, t, rr, b)) << Pos(r, c);
        x = (l + rr) / 2.0;
        y = (t + b) / 2.0;
    }
    void ClickCell(int r, int c) {
        double x = 0, y = 0;
        CellCentre(r, c, x, y);
        Click(x, y);
    }
    // The x of the border between columns i - 1 and i.
    double BorderX(int i) const {
        std::vector<double> edges;
        double content = 0.0;
        table->GetColumnEdges(edges, content);
        return edges[static_cast<size_t>(i)];
    }
    double ColumnWidthPx(int c) const { return (BorderX(c + 1) - BorderX(c)) * kWidth / 2.0; }
    // The y of the header's middle.
    double HeaderY() const { return table->y1 - table->GetHeaderHeight() / 2.0; }
    // The selection's corners ("r1,c1 r2,c2").
    std::string Highlight() const {
        return Pos(table->selStartRow, table->selStartColumn) + " " +
               Pos(table->selEndRow, table->selEndColumn);
    }
    // Everything that makes up the selection and the current row.
    std::string SelectionState() const {
        const GLTable& t = *table;
        return "selected " + std::to_string(t.selectedRow) + " active " +
               Pos(t.activeRow, t.activeColumn) + " block " + std::to_string(t.hasCellSelection) +
               " " + Highlight() + " anchor " + Pos(t.anchorRow, t.anchorColumn) + " moving " +
               Pos(t.selMoveRow, t.selMoveColumn);
    }
    void ExpectSelection(int r1, int c1, int r2, int c2) const {
        EXPECT_TRUE(table->hasCellSelection);
        EXPECT_EQ(Pos(table->selStartRow, table->selStartColumn), Pos(r1, c1));
        EXPECT_EQ(Pos(table->selEndRow, table->selEndColumn), Pos(r2, c2));
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    TestClock clock;
    GLWindow* window = nullptr;
    GLTable* table = nullptr;
    std::shared_ptr<GLTableModel> model;
    Log log;
};

// Six columns, for the selection scripts from (5, 5).
class TableKeyTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        model->headers = {"a", "b", "c", "d", "e", "f"};
        table->SetModel(model);
        table->SelectCell(5, 5);
    }
};

class TableClipboardTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        ASSERT_TRUE(clipboard_.Ready()) << SDL_GetError();
    }
    static std::string Clipboard() { return DummyClipboard::Text(); }
    DummyClipboard clipboard_;
};

} // namespace

// ---- model sharing and columns

TEST_F(TableTest, TheOwnersModelIsSharedAndReadEveryFrame) {
    EXPECT_EQ(table->GetModel(), model);
    model->SetCell(2, 1, "changed");
    ASSERT_NE(table->GetCell(2, 1), nullptr);
    EXPECT_EQ(*table->GetCell(2, 1), "changed");
    EXPECT_EQ(table->GetCell(2, 7), nullptr);
    EXPECT_EQ(table->GetCell(-1, 0), nullptr);
    EXPECT_EQ(table->GetHeader(3), nullptr);
    EXPECT_EQ(table->GetColumnCount(), 3);
    EXPECT_EQ(table->GetRowCount(), 20);

    // A model that shrinks lowers the selected row at the next frame; the
    // active cell keeps its index until it is used.
    table->SelectCell(18, 1);
    model->SetRowCount(4);
    Layout();
    EXPECT_EQ(table->selectedRow, 3);
    EXPECT_EQ(table->activeRow, 18);
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(1, 1)); // from row 0

    table->SetModel(nullptr);
    ASSERT_NE(table->GetModel(), nullptr);
    EXPECT_EQ(table->GetRowCount(), 0);
}

TEST_F(TableTest, ColumnFractionsKeepTheUsersWidthsUntilTheColumnsChange) {
    table->SetColumnFractions({0.19, 0.2, 0.61});
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.19, 0.2, 0.61}));
    table->SetColumnFractions({0.5, 0.5}); // two values for three columns
    ASSERT_EQ(table->columnFractions.size(), 3u);
    for (const double f : table->columnFractions) {
        EXPECT_DOUBLE_EQ(f, 1.0 / 3.0);
    }
    table->SetColumnFractions({-1.0, 0.0, 0.0});
    EXPECT_DOUBLE_EQ(table->columnFractions[0], 1.0 / 3.0);

    // The user's widths stay when the owner sets new defaults.
    table->SetColumnFractions({0.2, 0.3, 0.5});
    table->hasCustomColumnFractions = true;
    table->columnFractions = {0.4, 0.4, 0.2};
    table->SetColumnFractions({0.1, 0.1, 0.8});
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.4, 0.4, 0.2}));
    // A fourth column brings the defaults back (1/4 each, as they no longer
    // fit either).
    model->headers.push_back("Extra");
    table->NormalizeColumnFractions();
    EXPECT_FALSE(table->hasCustomColumnFractions);
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.25, 0.25, 0.25, 0.25}));

    // Without headers one column, titled "Col 1" when drawn.
    table->SetHeaders({});
    EXPECT_EQ(table->columnFractions, (std::vector<double>{1.0}));
    GLTable::Frame frame;
    ASSERT_TRUE(table->BuildFrame(frame));
    ASSERT_FALSE(frame.cells.empty());
    EXPECT_EQ(*frame.cells[0].text, "Col 1");
}

TEST_F(TableTest, RowOperationsOfferedToOwners) {
    table->SelectCell(19, 2);
    table->BeginEdit(19, 2);
    table->SetRows({{"a"}, {"b"}});
    EXPECT_EQ(table->activeRow, 1);
    EXPECT_EQ(table->selectedRow, 1);
    EXPECT_TRUE(table->editing); // rows remain: the edit goes on
    table->AddRow({"c"});
    EXPECT_EQ(table->GetRowCount(), 3);
    table->SetRows({});
    EXPECT_EQ(table->activeColumn, -1);
    EXPECT_FALSE(table->hasCellSelection);
    EXPECT_FALSE(table->editing);
    table->SetRows({{"a"}, {"b"}});
    table->SelectCell(1, 0);
    table->scrollIndex = 1;
    table->ClearRows();
    EXPECT_EQ(table->GetRowCount(), 0);
    EXPECT_EQ(table->activeRow, -1);
    EXPECT_EQ(table->selectedRow, -1);
    EXPECT_EQ(table->scrollIndex, 0);
    EXPECT_TRUE(Take().empty()); // no listener for any of these
}

// The highlight is the current row (the active row, else the selected
// row), whatever the owner does to the rows or to those two rows: what its
// commands act on is what the user sees, or nothing is highlighted and
// nothing is current. Each case starts from the user's click or selection.
TEST_F(TableTest, TheHighlightIsTheCurrentRow) {
    struct Case {
        const char* name;
        std::function<void()> user;
        std::function<void()> owner;
        // The highlighted cells once the next frame is drawn, or an empty
        // text.
        const char* highlight;
    };
    const auto owns = [this](int selected, int active) {
        table->selectedRow = selected;
        table->activeRow = active;
    };
    const Case cases[] = {
        {"a reload that leaves no row current", [this] { ClickCell(3, 1); }, [&] { owns(-1, -1); },
         ""},
        {"a reload that makes another row current", [this] { ClickCell(0, 1); },
         [&] { owns(7, 7); }, "7,1 7,1"},
        {"a selected row without an active row", [this] { ClickCell(2, 0); }, [&] { owns(5, -1); },
         "5,0 5,0"},
        {"an active row beyond a shrunken model", [this] { ClickCell(12, 2); },
         [this] { model->SetRowCount(6); }, ""},
        {"SetModel keeps the current row's cells", [this] { table->SelectRange(2, 0, 4, 1); },
         [this] { table->SetModel(std::make_shared<GLTableModel>(*model)); }, "4,0 4,1"},
        {"SetRows keeps the current row's cells", [this] { table->SelectRange(8, 0, 10, 2); },
         [this] {
             table->SetRows(Rows(12, {"a", "b", "c"}));
         },
         "10,0 10,2"},
        {"SetRows lowers the current row to the last", [this] { ClickCell(10, 2); },
         [this] {
             table->SetRows(Rows(4, {"a", "b", "c"}));
         },
         "3,2 3,2"},
        {"ClearRows leaves nothing", [this] { ClickCell(1, 1); },
         [this] {
             table->ClearRows();
             table->AddRow({"a", "b", "c"});
         },
         ""},
        {"a block that holds the active row stays", [this] { table->SelectRange(1, 0, 3, 2); },
         [] {}, "1,0 3,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetModel(model);
        table->SetRows(Rows(20, {"d", "t", "x"}));
        table->SelectNone();
        clock.AdvanceMs(1000); // no double click across the cases
        c.user();
        c.owner();
        Layout();
        Draw();
        const int current = table->activeRow >= 0 ? table->activeRow : table->selectedRow;
        if (std::string(c.highlight).empty()) {
            EXPECT_FALSE(table->HasValidCellSelection());
        } else {
            EXPECT_TRUE(table->HasValidCellSelection());
            EXPECT_EQ(Pos(table->selStartRow, table->selStartColumn) + " " +
                          Pos(table->selEndRow, table->selEndColumn),
                      c.highlight);
            EXPECT_GE(current, table->selStartRow);
            EXPECT_LE(current, table->selEndRow);
        }
        // What is drawn as selected is that rectangle and nothing else.
        GLTable::Frame frame;
        ASSERT_TRUE(table->BuildFrame(frame));
        int drawn = 0;
        for (const GLTable::Fill& fill : frame.fills) {
            if (fill.color == table->selectionColor.get()) {
                const int row = table->GetRowAtY((fill.x1 + fill.x2) / 2, (fill.y1 + fill.y2) / 2);
                EXPECT_TRUE(row >= table->selStartRow && row <= table->selEndRow) << row;
                ++drawn;
            }
        }
        EXPECT_EQ(drawn > 0, std::string(c.highlight) != "");
        Take();
    }
}

TEST_F(TableTest, TheOwnerMakesARowCurrentWithItsHighlight) {
    ClickCell(2, 1);
    EXPECT_EQ(table->CurrentRow(), 2);
    table->SetCurrentRow(6);
    EXPECT_EQ(table->CurrentRow(), 6);
    EXPECT_EQ(table->selectedRow, 6);
    ExpectSelection(6, 1, 6, 1); // in the active column
    table->SetCurrentRow(20);    // no such row
    EXPECT_EQ(table->CurrentRow(), -1);
    EXPECT_FALSE(table->HasValidCellSelection());
    table->SetCurrentRow(4); // no active column: the first
    ExpectSelection(4, 0, 4, 0);
    table->activeRow = 30;
    EXPECT_EQ(table->CurrentRow(), -1) << "a row the model does not hold";
    // The owner's calls notify nothing.
    EXPECT_EQ(Take(), (Log{"clicked 2,1", "selected 2,-1"}));
}

// Every change of the rows, the model or the current row leaves the
// highlight on the current row at once, before any frame: a draw after it
// finds nothing to mend and changes none of the selection.
TEST_F(TableTest, EveryChangeKeepsTheHighlightBeforeAnyDraw) {
    // The active row left past the end of a shrunken model: no row current.
    const auto beyondTheEnd = [this] {
        table->SelectCell(12, 1);
        model->SetRowCount(6);
        table->SetModel(model);
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        // The highlighted cells right after the change, or an empty text.
        const char* highlight;
    };
    const Case cases[] = {
        {"SetRows lowers the current row to the last",
         [this] {
             table->SelectCell(10, 2);
             table->SetRows(Rows(4, {"a", "b", "c"}));
         },
         "3,2 3,2"},
        {"SetModel keeps the current row's cells",
         [this] {
             table->SelectRange(2, 0, 4, 1);
             table->SetModel(std::make_shared<GLTableModel>(*model));
         },
         "4,0 4,1"},
        {"the shared model shrunk and set again", beyondTheEnd, ""},
        {"SetCurrentRow",
         [this] {
             table->SelectRange(1, 0, 3, 2);
             table->SetCurrentRow(7);
         },
         "7,2 7,2"},
        {"AddRow brings the active row back",
         [&] {
             beyondTheEnd();
             for (int r = 6; r <= 12; ++r) {
                 table->AddRow({"a", "b", "c"});
             }
         },
         "12,1 12,1"},
        {"Delete without a current row takes the first row",
         [&] {
             beyondTheEnd();
             EXPECT_TRUE(Key(kKeyDelete));
         },
         "0,1 0,1"},
        {"F2 in a read-only table takes the first row",
         [&] {
             beyondTheEnd();
             table->editable = false;
             EXPECT_TRUE(Key(kKeyF2));
         },
         "0,1 0,1"},
        {"a paste selects its block",
         [this] {
             table->SelectCell(2, 0);
             table->PasteText("a\tb\nc\td");
         },
         "2,0 3,1"},
        {"ClearRows leaves nothing",
         [this] {
             table->SelectCell(2, 0);
             table->ClearRows();
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->editable = true;
        table->SetModel(model);
        table->SetRows(Rows(20, {"d", "t", "x"}));
        table->SelectNone();
        c.change();
        if (std::string(c.highlight).empty()) {
            EXPECT_FALSE(table->HasValidCellSelection());
            EXPECT_EQ(table->CurrentRow(), -1);
        } else {
            EXPECT_EQ(Highlight(), c.highlight);
            EXPECT_GE(table->CurrentRow(), table->selStartRow);
            EXPECT_LE(table->CurrentRow(), table->selEndRow);
        }
        const std::string before = SelectionState();
        Draw();
        EXPECT_EQ(SelectionState(), before);
    }
}

// What an owner changes behind the table's back (an applied state, the
// fields, the shared model) a frame draws as the current row's highlight
// without writing it; the next pointer pass takes it up.
TEST_F(TableTest, ADrawOnlyReadsWhatTheOwnerChangedBehindTheTable) {
    struct Case {
        const char* name;
        std::function<void()> change;
        // The cells drawn as selected, and the selection after the pass.
        std::vector<std::string> drawn;
        const char* highlight;
    };
    const Case cases[] = {
        {"a saved current row without its highlight",
         [this] {
             table->ApplyState(nlohmann::json{{"state_version", 3},
                                              {"active_row", 5},
                                              {"active_col", 1},
                                              {"has_cell_selection", false}},
                               {});
         },
         {"5,1"},
         "5,1 5,1"},
        {"another current row written by the owner",
         [this] {
             table->SelectRange(2, 0, 3, 2);
             table->selectedRow = table->activeRow = 8;
         },
         {"8,2"},
         "8,2 8,2"},
        {"the shared model shrunk under the active row",
         [this] {
             table->SelectCell(12, 2);
             model->SetRowCount(6);
         },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->SetModel(model);
        table->SetRows(Rows(20, {"d", "t", "x"}));
        table->SelectNone();
        c.change();
        const std::string before = SelectionState();
        Draw();
        EXPECT_EQ(SelectionState(), before);
        GLTable::Frame frame;
        ASSERT_TRUE(table->BuildFrame(frame));
        std::vector<std::string> drawn;
        for (const GLTable::Fill& fill : frame.fills) {
            if (fill.color == table->selectionColor.get()) {
                const double x = (fill.x1 + fill.x2) / 2, y = (fill.y1 + fill.y2) / 2;
                drawn.push_back(Pos(table->GetRowAtY(x, y), table->GetColumnAt(x)));
            }
        }
        EXPECT_EQ(drawn, c.drawn);
        Layout();
        if (std::string(c.highlight).empty()) {
            EXPECT_FALSE(table->HasValidCellSelection());
        } else {
            EXPECT_EQ(Highlight(), c.highlight);
        }
    }
}

// ---- selection and editing operations

TEST_F(TableTest, SelectionClampsIntoTheTable) {
    table->SelectRange(30, 9, -4, 1);
    ExpectSelection(0, 1, 19, 2);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(19, 2));
    EXPECT_EQ(table->selectedRow, 19);
    table->SelectCell(-3, 7);
    ExpectSelection(0, 2, 0, 2);
    int r1 = 9, c1 = 5, r2 = -2, c2 = -1;
    table->NormalizeCellRect(r1, c1, r2, c2);
    EXPECT_EQ(Pos(r1, c1) + " " + Pos(r2, c2), "0,0 9,2");

    model->rows.clear();
    table->SelectCell(2, 2);
    EXPECT_EQ(table->activeRow, -1);
    EXPECT_EQ(table->selectedRow, -1);
    EXPECT_FALSE(table->HasValidCellSelection());
    EXPECT_EQ(table->CopySelectionText(), "");
}

TEST_F(TableTest, EditingWritesOnCommitOnly) {
    model->rows[3] = {"a", "b", "c", "surplus"};
    table->BeginEdit(3, 2);
    EXPECT_EQ(model->rows[3].size(), 3u); // the surplus cell is dropped
    EXPECT_EQ(table->editBuffer, "c");
    EXPECT_EQ(table->editCaret, 1);
    ExpectSelection(3, 2, 3, 2);
    table->TakeFocus(false);
    Type("d\t");
    EXPECT_EQ(table->editBuffer, "cd"); // the tab byte is consumed
    EXPECT_EQ(model->rows[3][2], "c");
    // Given up, the cell keeps its text, and the owner that heard the
    // typing hears the cell's text again.
    table->CancelEdit();
    EXPECT_EQ(model->rows[3][2], "c");
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(Take(), (Log{"edit 3,2 cd", "edit 3,2 c"}));
    // An edit that changed nothing is given up without a word, and one
    // dropped by the owner tells nobody.
    table->BeginEdit(3, 2);
    table->CancelEdit();
    table->BeginEdit(3, 2);
    Type("?");
    Take();
    table->DropEdit();
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(Take(), (Log{}));

    table->BeginEdit(3, 2);
    Type("!");
    table->CommitEdit();
    EXPECT_EQ(model->rows[3][2], "c!");
    EXPECT_EQ(Take(), (Log{"edit 3,2 c!", "committed 3,2 c!"}));

    // A listener that commits again (an owner saving before it reloads)
    // finds the edit over: one report.
    table->onCellCommitted.push_back([this](int, int, std::string) { table->CommitEdit(); });
    table->BeginEdit(4, 1);
    table->CommitEdit();
    EXPECT_EQ(Take(), (Log{"committed 4,1 t4"}));
    table->onCellCommitted.pop_back();

    // A row that went away takes nothing and tells nobody.
    table->BeginEdit(19, 0);
    model->SetRowCount(5);
    table->CommitEdit();
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(Take(), (Log{}));

    table->editable = false;
    table->BeginEdit(1, 1);
    EXPECT_FALSE(table->editing);
}

// ---- keys

TEST_F(TableKeyTest, ShiftArrowsGrowAndShrinkFromAFixedAnchor) {
    EXPECT_TRUE(Key(kKeyUp, true));
    ExpectSelection(4, 5, 5, 5);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(5, 5));
    EXPECT_TRUE(Key(kKeyUp, true));
    ExpectSelection(3, 5, 5, 5);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(5, 5));
    EXPECT_TRUE(Key(kKeyDown, true)); // shrinks towards the anchor
    ExpectSelection(4, 5, 5, 5);
    EXPECT_TRUE(Key(kKeyDown, true));
    EXPECT_TRUE(Key(kKeyDown, true)); // through the anchor and beyond
    ExpectSelection(5, 5, 6, 5);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(6, 5));
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyLeft, true));
    ExpectSelection(5, 3, 6, 5);
    EXPECT_TRUE(Key(kKeyRight, true));
    ExpectSelection(5, 4, 6, 5);

    // Without Shift the selection collapses to the active cell's neighbour.
    EXPECT_TRUE(Key(kKeyDown));
    ExpectSelection(7, 5, 7, 5);
    EXPECT_TRUE(Key(kKeyDown, true));
    EXPECT_TRUE(Key(kKeyDown, true));
    ExpectSelection(7, 5, 9, 5);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(9, 5));
}

TEST_F(TableKeyTest, ArrowsReportTheCellAndTheRowEveryTime) {
    EXPECT_TRUE(Key(kKeyRight)); // at the last column already: no move
    EXPECT_TRUE(Key(kKeyHome));
    EXPECT_TRUE(Key(kKeyEnd, true));
    EXPECT_EQ(Take(), (Log{"clicked 5,5", "selected 5,-1", "clicked 5,0", "selected 5,-1",
                           "clicked 5,5", "selected 5,-1"}));
    ExpectSelection(5, 0, 5, 5);
    EXPECT_TRUE(Key(kKeyHome, true)); // the moving corner goes home
    ExpectSelection(5, 0, 5, 0);
    EXPECT_TRUE(Key(kKeyUp));
    EXPECT_TRUE(Key(kKeyUp));
    ExpectSelection(3, 0, 3, 0);
}

TEST_F(TableKeyTest, KeysTheTableDoesNotTakeChangeNothing) {
    table->SelectCell(0, 0);
    table->activeRow = -1;
    table->activeColumn = -1;
    table->selectedRow = -1;
    for (const int key : {kKeyPageUp, kKeyPageDown, kKeyTab, kKeyReturn, int('q')}) {
        EXPECT_FALSE(Key(key)) << key;
        EXPECT_FALSE(Key(key, true)) << key;
    }
    EXPECT_EQ(table->activeRow, -1);
    EXPECT_EQ(table->selectedRow, -1);
    EXPECT_TRUE(Take().empty());

    // A key the table takes starts from the first cell.
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(1, 0));

    table->ReleaseFocus();
    EXPECT_FALSE(table->EventKeyDown(kKeyDown, false, false, false));
    table->TakeFocus(false);
    EXPECT_FALSE(table->EventKeyDown(kKeyDown, false, false, true)); // Alt
    model->rows.clear();
    EXPECT_FALSE(Key(kKeyDown));
    EXPECT_TRUE(Key('a', false, true)); // the Ctrl keys are still taken
}

TEST_F(TableKeyTest, MovesKeepTheMovingRowInView) {
    // 14 rows in view, 20 rows.
    table->SelectCell(13, 0);
    EXPECT_TRUE(Key(kKeyDown));
    EXPECT_EQ(table->scrollIndex, 1);
    EXPECT_TRUE(Key(kKeyDown, true));
    EXPECT_TRUE(Key(kKeyDown, true));
    EXPECT_EQ(table->scrollIndex, 3);
    table->SelectCell(5, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Key(kKeyUp, true));
    }
    ExpectSelection(1, 0, 5, 0);
    EXPECT_EQ(table->scrollIndex, 1); // the moving corner, not the active cell
    EXPECT_TRUE(Key('a', false, true));
    ExpectSelection(0, 0, 19, 5);
    EXPECT_EQ(table->scrollIndex, 6); // the last row in view
}

TEST_F(TableKeyTest, EditingKeys) {
    EXPECT_TRUE(Key(kKeyF2));
    ASSERT_TRUE(table->editing);
    EXPECT_EQ(table->editBuffer, "");
    Type("a\xC3\xA9z");
    EXPECT_TRUE(Key(kKeyLeft));
    EXPECT_TRUE(Key(kKeyBackspace)); // the whole two-byte character
    EXPECT_EQ(table->editBuffer, "az");
    EXPECT_TRUE(Key(kKeyHome));
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_EQ(table->editBuffer, "z");
    EXPECT_TRUE(Key(kKeyBackspace)); // at the start: nothing
    EXPECT_TRUE(Key(kKeyEnd));
    EXPECT_TRUE(Key(kKeyDelete)); // at the end: nothing
    EXPECT_FALSE(Key(kKeyTab));   // not taken: the edit goes on unchanged
    EXPECT_FALSE(Key(kKeyUp));
    EXPECT_TRUE(table->editing);
    EXPECT_EQ(table->editBuffer, "z");
    // The owner hears of the text only while it holds whole characters.
    EXPECT_EQ(Take(), (Log{"edit 5,5 a", "edit 5,5 a\xC3\xA9", "edit 5,5 a\xC3\xA9z", "edit 5,5 az",
                           "edit 5,5 z"}));
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(Take(), (Log{"committed 5,5 z"}));

    EXPECT_TRUE(Key(kKeyF2));
    Type("q");
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_EQ(model->rows[5][5], "z");
    table->ReleaseFocus();
    EXPECT_FALSE(table->EventChar('x')); // not editing
}

// The cell editor edits as a text field does: Shift moves and Ctrl+A
// select, typing, Backspace and Delete replace or take the selection.
TEST_F(TableKeyTest, TheCellEditorSelectsAsATextFieldDoes) {
    model->rows[5][5] = "old note";
    EXPECT_TRUE(Key(kKeyF2));
    ASSERT_TRUE(table->editing);
    EXPECT_TRUE(Key('a', false, true));
    Type("new");
    EXPECT_EQ(table->editBuffer, "new");
    EXPECT_TRUE(Key(kKeyHome, true)); // from the end back to the start
    Type("N");
    EXPECT_EQ(table->editBuffer, "N");
    Type("ext");
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyBackspace));
    EXPECT_EQ(table->editBuffer, "Ne");
    EXPECT_EQ(table->editCaret, 2);
    EXPECT_TRUE(Key(kKeyHome));
    EXPECT_TRUE(Key(kKeyEnd, true, true)); // Ctrl changes nothing for moves
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_EQ(table->editBuffer, "");
    // A move without Shift ends the selection.
    Type("abc");
    EXPECT_TRUE(Key(kKeyHome, true));
    EXPECT_TRUE(Key(kKeyRight));
    Type("-");
    EXPECT_EQ(table->editBuffer, "a-bc");
    // Printable keys are the editor's: their characters come typed.
    EXPECT_TRUE(Key('q'));
    EXPECT_FALSE(Key('q', false, true));
    EXPECT_EQ(Take(), (Log{"edit 5,5 n", "edit 5,5 ne", "edit 5,5 new", "edit 5,5 N", "edit 5,5 Ne",
                           "edit 5,5 Nex", "edit 5,5 Next", "edit 5,5 Ne", "edit 5,5 ",
                           "edit 5,5 a", "edit 5,5 ab", "edit 5,5 abc", "edit 5,5 a-bc"}));
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_EQ(model->rows[5][5], "a-bc");
    // The next edit starts without a selection, its caret at the end.
    EXPECT_TRUE(Key(kKeyF2));
    Type("!");
    EXPECT_EQ(table->editBuffer, "a-bc!");
}

// Without an owner that takes the clearing keys, Delete and BackSpace empty
// the cells in the model alone and call no listener.
TEST_F(TableTest, DeleteClearsTheSelectionInTheModelAlone) {
    table->SelectRange(1, 0, 2, 1);
    Take();
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(model->rows[1], (GLTableModel::Row{"", "", "x1"}));
    EXPECT_EQ(model->rows[2], (GLTableModel::Row{"", "", "x2"}));

    // Backspace clears the active cell alone when there is no rectangle.
    table->hasCellSelection = false;
    table->activeRow = 4;
    table->activeColumn = 2;
    EXPECT_TRUE(Key(kKeyBackspace));
    EXPECT_EQ(model->rows[4][2], "");
    for (const std::string& line : Take()) {
        EXPECT_EQ(line.rfind("committed", 0), std::string::npos) << line;
    }

    table->editable = false;
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_EQ(model->rows[4][0], "d4");
}

// An owner listening to onClearRequested is asked once per key with the
// block (the selection, else the active cell, clamped), and the table
// empties no cell itself: the owner's records decide what may go.
TEST_F(TableClipboardTest, TheClearingKeysAskTheOwnerAndChangeNoCell) {
    Log asked;
    table->onClearRequested.push_back([&asked](int r1, int c1, int r2, int c2) {
        asked.push_back(Pos(r1, c1) + " " + Pos(r2, c2));
    });
    table->SelectRange(1, 0, 2, 1);
    EXPECT_TRUE(Key(kKeyDelete));
    table->SelectCell(4, 2);
    EXPECT_TRUE(Key(kKeyBackspace));
    table->SelectRange(6, 1, 7, 2);
    EXPECT_TRUE(Key('x', false, true));
    EXPECT_EQ(Clipboard(), "t6\tx6\nt7\tx7");
    // Ctrl+A takes every cell.
    EXPECT_TRUE(Key('a', false, true));
    EXPECT_TRUE(Key(kKeyDelete));
    EXPECT_EQ(asked, (Log{"1,0 2,1", "4,2 4,2", "6,1 7,2", "0,0 19,2"}));
    EXPECT_EQ(model->rows[1], (GLTableModel::Row{"d1", "t1", "x1"}));
    EXPECT_EQ(model->rows[4][2], "x4");
    EXPECT_EQ(model->rows[6][2], "x6");
    for (const std::string& line : Take()) {
        EXPECT_EQ(line.rfind("committed", 0), std::string::npos) << line;
    }
    // Not editable, nothing is asked; while editing the keys edit the text.
    table->editable = false;
    EXPECT_TRUE(Key(kKeyDelete));
    table->editable = true;
    table->BeginEdit(3, 2);
    EXPECT_TRUE(Key(kKeyBackspace));
    EXPECT_EQ(table->editBuffer, "x");
    EXPECT_EQ(asked.size(), 4u);
}

// Each way into a cell's edit tells the owner once, the edit open on the
// cell's own text: a click on the click-edit column, F2, a double click on
// another column. A click on the cell being edited goes on with its edit
// and tells nothing, so an owner may take the telling for the grower
// entering the cell anew.
TEST_F(TableTest, EachWayIntoACellsEditTellsTheOwnerOnce) {
    std::vector<std::string> begun;
    table->onEditBegun.push_back([this, &begun](int r, int c) {
        begun.push_back(Pos(r, c) + " " + (table->editing ? table->editBuffer : "(closed)"));
    });
    table->clickEditColumn = 2;
    ClickCell(3, 2);
    Type("!");
    ClickCell(3, 2);
    EXPECT_EQ(table->editBuffer, "x3!");
    EXPECT_TRUE(Key(kKeyEscape));
    EXPECT_TRUE(Key(kKeyF2));
    EXPECT_TRUE(Key(kKeyEscape));
    ClickCell(5, 0);
    ClickCell(5, 0);
    EXPECT_EQ(begun, (std::vector<std::string>{"3,2 x3", "3,2 x3", "5,0 d5"}));
}

TEST_F(TableTest, PasteWritesTheBlockSelectsItAndReportsItsCells) {
    std::vector<std::string> seen;
    table->onCellCommitted.push_back([this, &seen](int, int, std::string) {
        seen.push_back(CellBlockText(*model, 1, 1, 2, 2));
    });
    table->SelectCell(1, 1);
    Take();
    // The final line end adds no row: row 3 keeps its cells.
    table->PasteText("p\tq\r\nr\ts\n");
    EXPECT_EQ(Take(),
              (Log{"committed 1,1 p", "committed 1,2 q", "committed 2,1 r", "committed 2,2 s"}));
    EXPECT_EQ(seen, std::vector<std::string>(4, "p\tq\nr\ts"));
    EXPECT_EQ(model->rows[3], (GLTableModel::Row{"d3", "t3", "x3"}));
    ExpectSelection(1, 1, 2, 2);
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(2, 2));
    EXPECT_EQ(table->selectedRow, 2);
}

TEST_F(TableTest, PasteAtTheEdgesOfTheTable) {
    // Right edge: cells beyond the last column are dropped.
    table->SelectCell(0, 2);
    table->PasteText("a\tb\tc");
    EXPECT_EQ(model->rows[0], (GLTableModel::Row{"d0", "t0", "a"}));
    ExpectSelection(0, 2, 0, 2);
    // Bottom edge: the model grows by the rows the block needs.
    table->SelectCell(19, 1);
    Take();
    table->PasteText("u\nv\nw");
    EXPECT_EQ(table->GetRowCount(), 22);
    EXPECT_EQ(model->rows[21], (GLTableModel::Row{"", "w"}));
    ExpectSelection(19, 1, 21, 1);
    EXPECT_EQ(Take(), (Log{"committed 19,1 u", "committed 20,1 v", "committed 21,1 w"}));
    // An active row left beyond a model that shrank pastes at the last row,
    // not below a gap of empty rows.
    table->hasCellSelection = false;
    table->activeRow = 40;
    table->activeColumn = 0;
    model->SetRowCount(3);
    table->PasteText("z");
    EXPECT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(model->rows[2][0], "z");
    // An empty table takes the block from (0, 0).
    model->rows.clear();
    table->hasCellSelection = false;
    table->activeRow = table->activeColumn = -1;
    table->PasteText("m\tn\n");
    EXPECT_EQ(model->rows, (Rows{{"m", "n"}}));
    ExpectSelection(0, 0, 0, 1);
    // Nothing for an empty text or a table that is not editable.
    Take();
    table->PasteText("");
    table->editable = false;
    table->PasteText("k");
    EXPECT_EQ(model->rows, (Rows{{"m", "n"}}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(TableClipboardTest, CopyAndPasteRoundTripThroughTheClipboard) {
    model->rows[0] = {"a", "b", "c"};
    model->rows[1] = {"d", "", "f\xC3\xA9"};
    table->SelectRange(0, 0, 1, 2);
    EXPECT_TRUE(Key('c', false, true));
    EXPECT_EQ(Clipboard(), "a\tb\tc\nd\t\tf\xC3\xA9");
    table->SelectCell(10, 0);
    Take();
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(model->rows[10], (GLTableModel::Row{"a", "b", "c"}));
    EXPECT_EQ(model->rows[11], (GLTableModel::Row{"d", "", "f\xC3\xA9"}));
    ExpectSelection(10, 0, 11, 2);
    EXPECT_EQ(Take().size(), 6u);

    // A spreadsheet's copy ends in a line end: row 13 stays as it was.
    SDL_SetClipboardText("1\t2\n");
    table->SelectCell(12, 0);
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(model->rows[12], (GLTableModel::Row{"1", "2", "x12"}));
    EXPECT_EQ(model->rows[13], (GLTableModel::Row{"d13", "t13", "x13"}));

    // Cut: copied, then cleared in the model, no listener called.
    table->SelectRange(0, 0, 0, 1);
    Take();
    EXPECT_TRUE(Key('x', false, true));
    EXPECT_EQ(Clipboard(), "a\tb");
    EXPECT_EQ(model->rows[0], (GLTableModel::Row{"", "", "c"}));
    EXPECT_TRUE(Take().empty());
}

TEST_F(TableClipboardTest, CopyAndPasteInTheCellEditor) {
    SDL_SetClipboardText("x\ty\r\nz");
    table->BeginEdit(2, 2);
    table->TakeFocus(false);
    EXPECT_TRUE(Key(kKeyHome));
    EXPECT_TRUE(Key('v', false, true));
    // The tab and the lines joined with a space each.
    EXPECT_EQ(table->editBuffer, "x y zx2");
    EXPECT_EQ(table->editCaret, 5);
    EXPECT_TRUE(Key('c', false, true));
    EXPECT_EQ(Clipboard(), "x y zx2");
    EXPECT_EQ(Take().back(), "edit 2,2 x y zx2");
}

TEST_F(TableClipboardTest, CopyCutAndPasteTheCellEditorsSelection) {
    table->BeginEdit(2, 2);
    table->TakeFocus(false);
    Type("yz");
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key(kKeyLeft, true));
    EXPECT_TRUE(Key('c', false, true));
    EXPECT_EQ(Clipboard(), "2yz");
    EXPECT_TRUE(Key('x', false, true));
    EXPECT_EQ(table->editBuffer, "x");
    EXPECT_EQ(Clipboard(), "2yz");
    // A paste replaces the selection.
    EXPECT_TRUE(Key('a', false, true));
    EXPECT_TRUE(Key('v', false, true));
    EXPECT_EQ(table->editBuffer, "2yz");
    EXPECT_EQ(table->editCaret, 3);
    EXPECT_EQ(Take(), (Log{"edit 2,2 x2y", "edit 2,2 x2yz", "edit 2,2 x", "edit 2,2 2yz"}));
}

TEST_F(TableTest, CutWithoutAClipboardKeepsTheCells) {
    // No video subsystem: SDL refuses the text, so nothing is cleared.
    table->SelectRange(0, 0, 1, 1);
    Take();
    EXPECT_TRUE(Key('x', false, true));
    EXPECT_EQ(model->rows[0][0], "d0");
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(LogMessagesContaining("Could not copy to the clipboard").empty());
}

// ---- mouse

TEST_F(TableTest, AClickSelectsTheCellAndReportsIt) {
    ClickCell(3, 1);
    EXPECT_TRUE(table->HasFocus());
    ExpectSelection(3, 1, 3, 1);
    EXPECT_EQ(Take(), (Log{"clicked 3,1", "selected 3,-1"}));
    clock.AdvanceMs(1000);
    ClickCell(3, 2); // the same row: no new row selection
    EXPECT_EQ(Take(), (Log{"clicked 3,2"}));

    // Shift+click extends from the active cell, downwards as well as up.
    clock.AdvanceMs(1000);
    ClickCell(1, 0);
    SDL_SetModState(KMOD_LSHIFT);
    ClickCell(3, 2);
    ExpectSelection(1, 0, 3, 2);
    ClickCell(0, 1);
    ExpectSelection(0, 0, 1, 1);
    SDL_SetModState(KMOD_NONE);
}

// A press acts on the row drawn under the pointer, or on none: below the
// last row nothing is selected, made current, edited or reported, and the
// hover lights nothing there. A row shown only in part at the foot is the
// one pressed, hovered and double-clicked, and scrolls whole into view.
TEST_F(TableTest, APressActsOnTheRowUnderThePointerOrNone) {
    table->clickEditColumn = 2;
    model->SetRowCount(5);
    clock.AdvanceMs(1000);
    for (const int column : {0, 2}) {
        double x = 0, y = 0;
        CellCentre(9, column, x, y);
        MoveTo(x, y);
        Pass();
        EXPECT_EQ(table->hoveredRow, -1);
        Click(x, y);
        EXPECT_FALSE(table->hasCellSelection) << column;
        EXPECT_EQ(table->selectedRow, -1);
        EXPECT_EQ(table->activeRow, -1);
        EXPECT_FALSE(table->editing);
        EXPECT_TRUE(Take().empty());
    }

    // 45-pixel rows: twelve whole rows and a 20-pixel part of the 13th.
    model->SetRowCount(20);
    table->rowHeightPx = 45.0;
    table->clickEditColumn = -1;
    ASSERT_EQ(table->GetFullyVisibleRowCount(), 12);
    const double x = (BorderX(1) + BorderX(2)) / 2.0;
    const double y = Y(790);
    MoveTo(x, y);
    Pass();
    EXPECT_EQ(Pos(table->hoveredRow, table->hoveredColumn), Pos(12, 1));
    Click(x, y);
    ExpectSelection(12, 1, 12, 1);
    EXPECT_EQ(table->scrollIndex, 1) << "the row pressed is in view whole";
    EXPECT_EQ(Take(), (Log{"clicked 12,1", "selected 12,-1"}));
    // The second press of a double click, where the first was: the same
    // row, though the next one lies under the pointer now.
    clock.AdvanceMs(100);
    Click(x, y);
    EXPECT_EQ(Take(), (Log{"clicked 12,1", "activated 12,-1"}));
    ExpectSelection(12, 1, 12, 1);
    // Later, the row under the pointer.
    clock.AdvanceMs(1000);
    Click(x, y);
    ExpectSelection(13, 1, 13, 1);
}

TEST_F(TableTest, DraggingSelectsFromTheCellPressed) {
    double x = 0, y = 0;
    CellCentre(2, 0, x, y);
    MoveTo(x, y);
    Press();
    CellCentre(5, 2, x, y);
    MoveTo(x, y);
    Pass();
    ExpectSelection(2, 0, 5, 2);
    DragTo(x, table->y2 - 0.3); // below the table: clamped into the body
    ExpectSelection(2, 0, 13, 2);
    Release();
    EXPECT_FALSE(table->selectingCells);
    EXPECT_EQ(Take(), (Log{"clicked 2,0", "selected 2,-1"})); // none during the drag
    // Shift+Up shrinks the dragged block from its moving corner.
    EXPECT_TRUE(Key(kKeyUp, true));
    ExpectSelection(2, 0, 12, 2);
}

// An owner that replaces the rows while the button is still down (a double
// click that lists a folder) ends the drag: the rows under the pointer are
// not the ones pressed, so none of them becomes current.
TEST_F(TableTest, ReplacingTheRowsEndsADragSelection) {
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"SetRows", [this] { table->SetRows(model->rows); }},
        {"SetModel", [this] { table->SetModel(std::make_shared<GLTableModel>(*model)); }},
        {"ClearRows then AddRow",
         [this] {
             const std::vector<GLTable::Row> rows = model->rows;
             table->ClearRows();
             for (const GLTable::Row& row : rows) {
                 table->AddRow(row);
             }
         }},
    };
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        double x = 0, y = 0;
        CellCentre(2, 0, x, y);
        MoveTo(x, y);
        Press();
        replace();
        table->SelectNone();
        EXPECT_FALSE(table->selectingCells);
        Pass(); // still held, still over the rows
        CellCentre(5, 1, x, y);
        DragTo(x, y);
        EXPECT_EQ(table->activeRow, -1);
        EXPECT_EQ(table->selectedRow, -1);
        EXPECT_FALSE(table->hasCellSelection);
        Release();
        clock.AdvanceMs(1000);
    }
    // A press after it drags again.
    double x = 0, y = 0;
    CellCentre(1, 0, x, y);
    MoveTo(x, y);
    Press();
    CellCentre(3, 0, x, y);
    DragTo(x, y);
    ExpectSelection(1, 0, 3, 0);
    Release();
}

TEST_F(TableTest, AClickInTheClickToEditColumnBeginsEditing) {
    table->clickEditColumn = 2;
    ClickCell(4, 0);
    EXPECT_FALSE(table->editing);
    clock.AdvanceMs(1000);
    ClickCell(6, 2);
    ASSERT_TRUE(table->editing);
    EXPECT_EQ(Pos(table->editCellRow, table->editCellColumn), Pos(6, 2));
    EXPECT_EQ(table->editBuffer, "x6");
    // A click on the cell being edited goes on with the edit.
    Type("!");
    clock.AdvanceMs(1000);
    ClickCell(6, 2);
    EXPECT_EQ(table->editBuffer, "x6!");
    EXPECT_EQ(model->rows[6][2], "x6");
}

// Inside the cell being edited a click puts the caret at the character
// under it and a drag selects, as in a text field; the next keys type
// there, and the cell's owner hears nothing of the presses themselves.
TEST_F(TableTest, TheCellEditorTakesClicksAndDragsAsATextFieldDoes) {
    table->fontSize = 14;
    table->scaleFontWithHeight = false;
    table->clickEditColumn = 2;
    model->SetCell(3, 2, "Fed 2 L bloom");
    ClickCell(3, 2);
    ASSERT_TRUE(table->editing);
    ASSERT_EQ(table->editCaret, 13);
    Take();
    // A character is 7 pixels wide (half the font size); the text starts
    // half the inset into the cell.
    double x = 0, y = 0;
    CellCentre(3, 2, x, y);
    const auto at = [this](int chars) {
        return BorderX(2) + table->cellInsetPx / kWidth + chars * 7.0 * kPxX;
    };
    clock.AdvanceMs(1000);
    Click(at(4), y);
    EXPECT_EQ(table->editCaret, 4);
    Type("X");
    EXPECT_EQ(table->editBuffer, "Fed X2 L bloom");
    clock.AdvanceMs(1000);
    MoveTo(at(0) + kPxX, y);
    Press();
    DragTo(at(3), y);
    Release();
    Type("Ate");
    EXPECT_EQ(table->editBuffer, "Ate X2 L bloom");
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(3, 2));
    EXPECT_EQ(Take(), (Log{"edit 3,2 Fed X2 L bloom", "edit 3,2 A X2 L bloom",
                           "edit 3,2 At X2 L bloom", "edit 3,2 Ate X2 L bloom"}));
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_EQ(model->CellText(3, 2), "Ate X2 L bloom");
}

TEST_F(TableTest, ADoubleClickActivatesTheRowThenEdits) {
    ClickCell(3, 0);
    clock.AdvanceMs(200);
    ClickCell(3, 1); // another cell of the same row
    EXPECT_EQ(Take(), (Log{"clicked 3,0", "selected 3,-1", "clicked 3,1", "activated 3,-1"}));
    ASSERT_TRUE(table->editing);
    EXPECT_EQ(Pos(table->editCellRow, table->editCellColumn), Pos(3, 1));

    // Too slow: no activation.
    table->CancelEdit();
    clock.AdvanceMs(1000);
    ClickCell(7, 0);
    clock.AdvanceMs(351);
    ClickCell(7, 0);
    EXPECT_FALSE(table->editing);
    Log slow = Take();
    EXPECT_TRUE(std::find(slow.begin(), slow.end(), "activated 7,-1") == slow.end());

    // Not editable: activated, not edited.
    table->editable = false;
    clock.AdvanceMs(100);
    ClickCell(7, 2);
    EXPECT_EQ(Take(), (Log{"clicked 7,2", "activated 7,-1"}));
    EXPECT_FALSE(table->editing);
}

TEST_F(TableTest, CellButtonsReportAndDoNotActivate) {
    table->buttonColumnA = 0;
    table->buttonColumnB = 1;
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(table->GetCellRect(4, 0, l, t, r, b));
    const double y = (t + b) / 2.0;
    Click(r - 4.0 / kWidth, y); // 4 pixels inside the right edge: the button
    EXPECT_EQ(Take(), (Log{"clicked 4,0", "buttonA 4,0", "selected 4,-1"}));
    clock.AdvanceMs(100);
    Click(r - 4.0 / kWidth, y); // a second press on the button activates nothing
    EXPECT_EQ(Take(), (Log{"clicked 4,0", "buttonA 4,0"}));
    ASSERT_TRUE(table->GetCellRect(4, 1, l, t, r, b));
    clock.AdvanceMs(1000);
    Click(r - 4.0 / kWidth, y);
    EXPECT_EQ(Take(), (Log{"clicked 4,1", "buttonB 4,1"}));
    clock.AdvanceMs(100);
    Click(l + 4.0 / kWidth, y); // the text part of a button column: activates
    EXPECT_EQ(Take(), (Log{"clicked 4,1", "activated 4,-1"}));
    EXPECT_FALSE(table->editing); // button columns are not edited by it
}

TEST_F(TableTest, AClickOnAnotherCellCommitsTheEditFirst) {
    table->clickEditColumn = 2;
    ClickCell(2, 2);
    Take();
    table->TakeFocus(false);
    Type("+");
    Take();
    clock.AdvanceMs(1000);
    ClickCell(5, 0);
    EXPECT_EQ(Take(), (Log{"committed 2,2 x2+", "clicked 5,0", "selected 5,-1"}));
    EXPECT_EQ(model->rows[2][2], "x2+");
    EXPECT_FALSE(table->editing);
}

TEST_F(TableTest, ABorderDoubleClickAutoFitsTheColumnLeftOfIt) {
    model->rows[7][0] = std::string(30, 'w');
    const double x = BorderX(1);
    MoveTo(x, HeaderY());
    Press();
    EXPECT_TRUE(table->draggingBorder);
    Release();
    clock.AdvanceMs(200);
    Press();
    Release();
    EXPECT_FALSE(table->draggingBorder);
    EXPECT_TRUE(table->hasCustomColumnFractions);
    // 2 x 8 inset + 30 bytes of half the font size + 10 pixels.
    const double charPx = std::round(table->GetFontSize() * 0.5);
    EXPECT_NEAR(ColumnWidthPx(0), 26.0 + 30.0 * charPx, 1e-6);
    EXPECT_TRUE(Take().empty()); // no cell was clicked
}

TEST_F(TableTest, ABorderDragKeepsTheMinimumWidthAndMayOverflow) {
    auto* bar = window->CreateChild<GLScrollBarH>(1, 16011u);
    bar->sx1 = 0.25;
    bar->sx2 = 0.75;
    bar->sy1 = 0.82;
    bar->sy2 = 0.85;
    table->SetHorizontalScrollBar(bar);
    EXPECT_FALSE(bar->visible);
    const double start = BorderX(1);
    const double column1 = ColumnWidthPx(1);
    MoveTo(start, HeaderY());
    Press();
    DragTo(start - 0.6, HeaderY()); // far left of the column's left edge
    EXPECT_NEAR(ColumnWidthPx(0), 56.0, 1e-6);
    EXPECT_NEAR(ColumnWidthPx(1), column1, 1e-6); // the others keep their widths
    MoveTo(start + 0.5, HeaderY());
    Pass();
    Release();
    EXPECT_NEAR(ColumnWidthPx(0), (start + 0.5 - table->x1) * kWidth / 2.0, 1e-6);
    EXPECT_GT(table->GetHorizontalOverflow(), 0.0);
    EXPECT_TRUE(bar->visible);
    EXPECT_FALSE(table->draggingBorder);
    EXPECT_EQ(table->dragBorder, -1);
    EXPECT_TRUE(Take().empty());
}

// Without a horizontal bar nothing could bring back a column pushed past
// the table's right edge: dragged right, a border takes the room from the
// columns right of it, down to their minimum, and goes no further.
TEST_F(TableTest, ABorderDragWithoutABarKeepsTheColumnsInsideTheTable) {
    const double tablePx = (table->x2 - table->x1) * kWidth / 2.0;
    const double start = BorderX(1);
    const double column1 = ColumnWidthPx(1);
    MoveTo(start, HeaderY());
    Press();
    DragTo(start + 0.3, HeaderY());
    EXPECT_NEAR(ColumnWidthPx(0), (start + 0.3 - table->x1) * kWidth / 2.0, 1e-6);
    DragTo(table->x2 + 0.2, HeaderY()); // past the table's right edge
    EXPECT_NEAR(ColumnWidthPx(1), 56.0, 1e-6);
    EXPECT_NEAR(ColumnWidthPx(2), 56.0, 1e-6);
    EXPECT_NEAR(ColumnWidthPx(0), tablePx - 2.0 * 56.0, 1e-6);
    EXPECT_NEAR(table->GetHorizontalOverflow(), 0.0, 1e-9);
    // Back where it started: the columns as they were when it did.
    DragTo(start, HeaderY());
    EXPECT_NEAR(ColumnWidthPx(0), (start - table->x1) * kWidth / 2.0, 1e-6);
    EXPECT_NEAR(ColumnWidthPx(1), column1, 1e-6);
    Release();
}

TEST_F(TableTest, HoverFollowsThePointerAndEndsOutside) {
    double x = 0, y = 0;
    CellCentre(3, 1, x, y);
    MoveTo(x, y);
    Pass();
    EXPECT_EQ(Pos(table->hoveredRow, table->hoveredColumn), Pos(3, 1));
    EXPECT_TRUE(table->hovered);
    MoveTo(BorderX(2), HeaderY());
    Pass();
    EXPECT_EQ(table->hoveredBorder, 2);
    EXPECT_EQ(table->hoveredRow, -1);
    MoveTo(0.99, -0.99);
    Pass();
    EXPECT_FALSE(table->hovered);
    EXPECT_EQ(table->hoveredBorder, -1);
}

TEST_F(TableTest, TheWheelScrollsByItsStep) {
    table->wheelStep = 0; // reset to 1
    table->EventMouseClick(4, 0.0, 0.0);
    EXPECT_EQ(table->scrollIndex, 1);
    table->wheelStep = 4;
    table->EventMouseClick(4, 0.0, 0.0);
    table->EventMouseClick(4, 0.0, 0.0);
    EXPECT_EQ(table->scrollIndex, 6); // at most 20 - 14
    table->EventMouseClick(3, 0.0, 0.0);
    EXPECT_EQ(table->scrollIndex, 2);
}

// ---- scroll bars and cell rectangles

TEST_F(TableTest, TheVerticalBarShowsAndMovesTheRows) {
    auto* bar = window->CreateChild<GLScrollBarV>(1, 16010u);
    bar->sx1 = 0.76;
    bar->sx2 = 0.78;
    bar->sy1 = 0.2;
    bar->sy2 = 0.8;
    table->SetVerticalScrollBar(bar);
    EXPECT_TRUE(bar->visible);
    EXPECT_DOUBLE_EQ(bar->position, 1.0);
    EXPECT_NEAR(bar->thumbFraction, 14.0 / 20.0, 1e-12);
    table->scrollIndex = 3;
    Layout();
    EXPECT_NEAR(bar->position, 0.5, 1e-12);
    // While the user holds the bar, its position moves the rows.
    bar->dragging = true;
    bar->position = 0.0;
    Layout();
    EXPECT_EQ(table->scrollIndex, 6);
    bar->dragging = false;

    model->rows.clear();
    Layout();
    EXPECT_FALSE(bar->visible);
    EXPECT_DOUBLE_EQ(bar->position, 1.0);
    table->alwaysShowScrollBars = true;
    Layout();
    EXPECT_TRUE(bar->visible);
}

TEST_F(TableTest, CellRectanglesForEditorsOverCells) {
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(table->GetCellRect(0, 0, l, t, r, b));
    EXPECT_NEAR(t, Y(240), 1e-12); // below the 40-pixel header
    EXPECT_NEAR(b, Y(280), 1e-12);
    EXPECT_NEAR(l, X(400), 1e-12);
    EXPECT_FALSE(table->GetCellRect(14, 0, l, t, r, b)); // not in view
    EXPECT_FALSE(table->GetCellRect(0, 3, l, t, r, b));
    EXPECT_FALSE(table->GetCellRect(0, -1, l, t, r, b));
    table->scrollIndex = 2;
    EXPECT_FALSE(table->GetCellRect(1, 0, l, t, r, b)); // scrolled out above
    ASSERT_TRUE(table->GetCellRect(15, 2, l, t, r, b));
    EXPECT_NEAR(b, Y(800), 1e-12);
    // A row only partly in view has no rectangle.
    table->rowHeightPx = 50.0;
    EXPECT_TRUE(table->GetCellRect(2 + 10, 0, l, t, r, b));
    EXPECT_FALSE(table->GetCellRect(2 + 11, 0, l, t, r, b));
    EXPECT_EQ(table->GetRowAtY(X(500), Y(250)), 2);
    EXPECT_EQ(table->GetRowAtY(X(500), Y(220)), -1); // the header
}

TEST_F(TableTest, OnlyTheRowsInViewAreLaidOut) {
    model->rows.resize(100000, {"a", "b", "c"});
    table->scrollIndex = 50000;
    GLTable::Frame frame;
    ASSERT_TRUE(table->BuildFrame(frame));
    // Three titles and three cells in each of the 14 rows in view.
    EXPECT_EQ(frame.cells.size(), 3u + 14u * 3u);
    EXPECT_EQ(*frame.cells[3].text, "a");
    table->visible = false;
    EXPECT_FALSE(table->BuildFrame(frame));
}

// ---- saved state

TEST_F(TableTest, StateVersionThreeRoundTrips) {
    table->SelectRange(2, 0, 4, 1);
    table->scrollIndex = 3;
    table->scrollXPx = 0.0;
    table->hasCustomColumnFractions = true;
    table->columnFractions = {0.2, 0.3, 0.5};
    nlohmann::json saved;
    table->SaveState(saved, {});
    EXPECT_EQ(saved["state_version"], 3);
    EXPECT_EQ(saved["custom_column_fractions"].get<std::vector<double>>(),
              (std::vector<double>{0.2, 0.3, 0.5}));

    auto* other = window->CreateChild<GLTable>(1, 44026u);
    other->SetModel(model);
    other->sx1 = table->sx1;
    other->sx2 = table->sx2;
    other->sy1 = table->sy1;
    other->sy2 = table->sy2;
    other->headerHeightPx = other->rowHeightPx = 40.0;
    Layout();
    other->BeginEdit(1, 1);
    other->ApplyState(saved, {});
    EXPECT_FALSE(other->editing);
    EXPECT_EQ(Pos(other->selStartRow, other->selStartColumn), Pos(2, 0));
    EXPECT_EQ(Pos(other->selEndRow, other->selEndColumn), Pos(4, 1));
    EXPECT_EQ(Pos(other->activeRow, other->activeColumn), Pos(4, 1));
    EXPECT_EQ(other->selectedRow, 4);
    EXPECT_EQ(other->scrollIndex, 3);
    EXPECT_EQ(other->columnFractions, (std::vector<double>{0.2, 0.3, 0.5}));

    // Without custom widths the key is left out and the defaults apply.
    table->hasCustomColumnFractions = false;
    nlohmann::json plain;
    table->SaveState(plain, {});
    EXPECT_FALSE(plain.contains("custom_column_fractions"));
    EXPECT_EQ(plain.size(), 14u); // id, type, version and the eleven keys
}

TEST_F(TableTest, StatesOfVersionsOneAndTwoMigrate) {
    model->headers = {"a", "b"};
    table->SetModel(model);
    table->SetColumnFractions({0.3, 0.7});
    table->ApplyState(nlohmann::json{{"state_version", 1},
                                     {"selected_row", 4},
                                     {"column_fractions", {0.5, 0.5}},
                                     {"sel_start_row", 1},
                                     {"sel_start_col", 0},
                                     {"sel_end_row", 4},
                                     {"sel_end_col", 1}},
                      {});
    EXPECT_EQ(table->activeRow, 4);
    EXPECT_EQ(table->activeColumn, 1); // from the selection's end column
    EXPECT_TRUE(table->hasCustomColumnFractions);
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.5, 0.5}));
    ExpectSelection(1, 0, 4, 1);
    EXPECT_DOUBLE_EQ(table->scrollXPx, 0.0);

    // Version 1 without a selection: active column 0, no rectangle.
    table->ApplyState(nlohmann::json{{"state_version", 1}, {"selected_row", 2}}, {});
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(2, 0));
    EXPECT_FALSE(table->hasCellSelection);
    EXPECT_EQ(table->selStartRow, -1);

    // Version 2 without fractions: the owner's defaults.
    table->ApplyState(nlohmann::json{{"state_version", 2}, {"active_row", 3}}, {});
    EXPECT_FALSE(table->hasCustomColumnFractions);
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.3, 0.7}));
    EXPECT_EQ(table->activeRow, 3);
    table->ApplyState(nlohmann::json{{"state_version", 2}, {"column_fractions", {0.1, 0.9}}}, {});
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.1, 0.9}));
}

TEST_F(TableTest, ABadStateIsAppliedTolerantly) {
    table->SetColumnFractions({0.2, 0.3, 0.5});
    table->SelectCell(2, 1);
    table->scrollIndex = 1;
    table->ApplyState(nlohmann::json{{"state_version", 3},
                                     {"selected_row", "four"},
                                     {"active_row", 4294967296.0},
                                     {"active_col", true},
                                     {"scroll_index", 1e9},
                                     {"scroll_x_px", "wide"},
                                     {"has_custom_column_fractions", true},
                                     {"custom_column_fractions", {0.5, "x", nullptr}},
                                     {"has_cell_selection", 1},
                                     {"sel_start_row", -7}},
                      {});
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(2, 1)); // kept
    EXPECT_EQ(table->selectedRow, 2);
    EXPECT_EQ(table->scrollIndex, 1);
    // One number for three columns: the defaults.
    EXPECT_FALSE(table->hasCustomColumnFractions);
    EXPECT_EQ(table->columnFractions, (std::vector<double>{0.2, 0.3, 0.5}));
    EXPECT_FALSE(table->hasCellSelection);
    EXPECT_EQ(table->selStartRow, -1);

    // Out-of-range indices are clamped into the table.
    table->ApplyState(nlohmann::json{{"state_version", 3},
                                     {"selected_row", 99},
                                     {"active_row", 99},
                                     {"active_col", 99},
                                     {"scroll_index", 99},
                                     {"has_cell_selection", true},
                                     {"sel_start_row", 50},
                                     {"sel_start_col", -3},
                                     {"sel_end_row", 2},
                                     {"sel_end_col", 9}},
                      {});
    EXPECT_EQ(Pos(table->activeRow, table->activeColumn), Pos(19, 2));
    EXPECT_EQ(table->selectedRow, 19);
    EXPECT_EQ(table->scrollIndex, 6);
    ExpectSelection(2, 0, 19, 2);

    // Not an object, or a version from the future: nothing changes.
    table->ApplyState(nlohmann::json::array({1, 2}), {});
    table->ApplyState(nlohmann::json{{"state_version", 4}, {"active_row", 0}}, {});
    EXPECT_EQ(table->activeRow, 19);
    EXPECT_FALSE(LogMessagesContaining("skipped incompatible widget state").empty());

    // Without rows everything is reset.
    model->rows.clear();
    table->ApplyState(nlohmann::json{{"state_version", 3}, {"active_row", 3}}, {});
    EXPECT_EQ(table->activeRow, -1);
    EXPECT_EQ(table->selectedRow, -1);
}
