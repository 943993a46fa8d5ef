// The keys of the main window go only where it shows the focus: an open
// calendar or list takes them over the widgets behind it, a cell editor or a
// list does not outlive the focus, a hidden editor gives its keys back to
// its table, and Tab walks each pane in the order the grower reads it.
#include "app/GLRhizodesk.h"

#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "store/PlantEnums.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/store/StoreTest.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

class MainWindowFocusTest : public MainWindowTest {
protected:
    // Two plants shown in the tree, the first chosen by a click on its row.
    void TwoPlantsTheFirstClicked() {
        first = MakePlant("Plant 1");
        second = MakePlant("Plant 2");
        window->Reload();
        ClickTreeRow("plant:" + first.UUID);
        NextFrame();
        ASSERT_EQ(HighlightedKey(), "plant:" + first.UUID);
    }
    GLDatePicker* DateField(const std::string& key) {
        return dynamic_cast<GLDatePicker*>(Grid().propertyEditors.at(key));
    }
    // A click on the date field's arrow, which opens its calendar.
    void ClickArrow(const GLDatePicker& field) {
        Click(field.x2 - 4.0 * kPxX, (field.y1 + field.y2) / 2.0);
    }
    void ClickBox(const GLChildWindow& widget) {
        Click((widget.x1 + widget.x2) / 2.0, (widget.y1 + widget.y2) / 2.0);
    }
    // A click on the button at the right end of a timeline cell (the Date
    // cell's calendar, the Type cell's list).
    void ClickCellButton(int row, int column) {
        NextFrame();
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(window->timelineTable->GetCellRect(row, column, l, t, r, b));
        Click(r - 4.0 * kPxX, (t + b) / 2.0);
    }
    // The captions of the grid's Tab stops, in their order.
    Names TabCaptions() const {
        Names captions;
        for (const GLChildWindow* stop : window->propertyGrid->tabOrder) {
            for (const PropertyGridRow& row : window->propertyGrid->rows) {
                if (row.editor == stop) {
                    captions.push_back(row.label->text);
                }
            }
        }
        return captions;
    }
    // The widget the keys reach first: the one that shows the focus.
    const GLChildWindow* KeyHolder() { return Shell().KeyHolder(); }
    // A strain "Kush" stored, chosen in the tree and shown in the grid.
    void KushChosen() {
        Strain strain;
        strain.Name = "Kush";
        ASSERT_TRUE(store.AddStrain(strain));
        window->Reload();
        ChooseInTree("strain:" + std::to_string(strain.ID));
        NextFrame();
        kush = strain;
    }

    // The widgets of the main window that draw the focus mark (ShowsFocus).
    std::vector<const GLChildWindow*> Marked() const {
        std::vector<const GLChildWindow*> marked;
        std::function<void(GLChildWindow*)> walk = [&](GLChildWindow* widget) {
            if (widget->ShowsFocus()) {
                marked.push_back(widget);
            }
            widget->ForEachChild(walk);
        };
        for (const auto& [key, child] : window->children) {
            walk(child.get());
        }
        return marked;
    }

    Plant first;
    Plant second;
    Strain kush;
};

} // namespace

// Clicked in the tree, then on the Seed Date's arrow: the calendar opens
// without the focus moving into the field, and it alone shows the focus.
// The keys it does not use reach no widget behind it, so Down moves no
// record under it; Escape closes it, and the tree has the keys again.
TEST_F(MainWindowFocusTest, TheKeysGoToAnOpenCalendarNotToTheTreeBehindIt) {
    TwoPlantsTheFirstClicked();
    GLTreeView* tree = window->plantTree;
    ASSERT_TRUE(tree->ShowsFocus()) << "the tree takes keys: it shows that it has them";
    GLDatePicker* seed = DateField("SeedDate");
    ASSERT_NE(seed, nullptr);
    ClickArrow(*seed);
    ASSERT_TRUE(seed->PopupOpen());
    EXPECT_FALSE(seed->HasFocus()) << "the arrow does not move the focus into the field";
    EXPECT_TRUE(tree->HasFocus());
    EXPECT_EQ(KeyHolder(), seed);
    EXPECT_TRUE(seed->ShowsFocus());
    EXPECT_FALSE(tree->ShowsFocus()) << "one thing looks focused";

    Key(kKeyDown);
    Key(kKeyRight);
    Text("9");
    NextFrame();
    // (A record moved under the calendar would have rebuilt the grid.)
    ASSERT_EQ(HighlightedKey(), "plant:" + first.UUID);
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Plant 1");
    EXPECT_TRUE(seed->PopupOpen());
    EXPECT_EQ(seed->text, "");
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants WHERE Name = 'Plant 1'"), "");

    Key(kKeyEscape);
    EXPECT_FALSE(seed->PopupOpen());
    EXPECT_EQ(KeyHolder(), tree);
    EXPECT_TRUE(tree->ShowsFocus());
    Key(kKeyDown);
    NextFrame();
    EXPECT_EQ(HighlightedKey(), "plant:" + second.UUID);
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Plant 2");
}

// The timeline's table shows the focus while it has it; the type list that
// its button opens over a cell takes the keys over it and shows the focus
// until it closes: Escape closes it, Down chooses its next type (stored at
// once), and neither moves the tree's record.
TEST_F(MainWindowFocusTest, AnOpenTypeListTakesTheKeysOverTheTableItLiesOver) {
    TwoPlantsTheFirstClicked();
    const PlantEvent watered = AddEvent(first, "2024-01-01", PlantEventType::Water, "a");
    AddEvent(first, "2024-01-02", PlantEventType::Note, "b");
    window->LoadTimeline();
    GLTable* table = window->timelineTable;
    GLDropdown* types = window->inlineTypeEditor;
    // The list's button at the right end of row 0's Type cell.
    ClickCellButton(0, 1);
    ASSERT_TRUE(types->PopupOpen());
    ASSERT_TRUE(table->HasFocus());
    EXPECT_FALSE(types->HasFocus());
    EXPECT_EQ(KeyHolder(), types);
    EXPECT_TRUE(types->ShowsFocus());
    EXPECT_FALSE(table->ShowsFocus());
    EXPECT_FALSE(window->plantTree->ShowsFocus());
    Key(kKeyEscape);
    EXPECT_FALSE(types->PopupOpen());
    EXPECT_EQ(KeyHolder(), table);
    EXPECT_TRUE(table->ShowsFocus());

    // The box over the cell is the list's: a click on it opens it again.
    ClickBox(*types);
    ASSERT_TRUE(types->PopupOpen());
    EXPECT_EQ(KeyHolder(), types);
    Key(kKeyDown);
    EXPECT_EQ(QueryText(Db(), "SELECT EventType FROM PlantEvents WHERE ID = " +
                                  std::to_string(watered.ID)),
              "Stage");
    EXPECT_EQ(HighlightedKey(), "plant:" + first.UUID);
}

// A Details cell being edited is a holder of the focus: a click on the
// event-date field commits it as Return does and closes it, so the letters
// typed next go to the field alone; a press on the table's empty body and a
// click on a grid field commit it too. Only the holder draws a caret.
TEST_F(MainWindowFocusTest, AnOpenCellEditorIsCommittedAndClosedWhenTheFocusLeavesIt) {
    TwoPlantsTheFirstClicked();
    const PlantEvent event = AddEvent(first, "2024-01-01", PlantEventType::Note, "a");
    window->LoadTimeline();
    GLTable* table = window->timelineTable;
    GLDatePicker* date = window->eventDatePicker;

    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    Text("b");
    NextFrame();
    ClickInto(*date);
    EXPECT_FALSE(table->editing);
    EXPECT_EQ(Details(event), "ab");
    EXPECT_EQ(TimelineColumn(2), Names{"ab"});
    const std::string before = date->text;
    Text("ZZ");
    EXPECT_NE(date->text.find("ZZ"), std::string::npos);
    EXPECT_EQ(date->text.size(), before.size() + 2);
    EXPECT_EQ(TimelineColumn(2), Names{"ab"});

    // The table's empty body, below its one row.
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    Text("c");
    NextFrame();
    Click((table->x1 + table->x2) / 2.0, table->y2 + 10.0 * kPxY);
    EXPECT_FALSE(table->editing);
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(Details(event), "abc");

    // A grid field.
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    NextFrame();
    ClickInto(*Grid().propertyEditors.at("Medium"));
    EXPECT_FALSE(table->editing);
    Text("K");
    EXPECT_EQ(Grid().GetPropertyText("Medium"), "K");
    EXPECT_EQ(Details(event), "abc");
}

// Stage clicked (its list opens), then Tab: the next list has the focus and
// the Stage list is closed, so Down, Down and Return choose a mother plant,
// and a click where the Stage list was drawn chooses no stage.
TEST_F(MainWindowFocusTest, AListLeftByTabCloses) {
    TwoPlantsTheFirstClicked();
    GLDropdown* stage = Grid().stageDropdown;
    ClickBox(*stage);
    ASSERT_TRUE(stage->PopupOpen());
    ASSERT_TRUE(stage->HasFocus());
    double l = 0, t = 0, r = 0, b = 0;
    stage->GetListRect(l, t, r, b);
    // The item "Flower" of the open list (Seed, Clone, Veg, Flower, ...).
    const double rowHeight = stage->y1 - stage->y2;
    const double flowerY = t - (3 - stage->scrollIndex + 0.5) * rowHeight;

    // Below Stage, in the order the grid reads: the Mother Plant list.
    Key(kKeyTab);
    GLDropdown* mother = Grid().motherDropdown;
    EXPECT_FALSE(stage->PopupOpen());
    EXPECT_TRUE(mother->HasFocus());
    EXPECT_EQ(KeyHolder(), mother);
    Key(kKeyDown);
    Key(kKeyDown);
    Key(kKeyReturn);
    NextFrame();
    EXPECT_EQ(QueryInt(Db(), "SELECT MotherPlantID FROM Plants WHERE Name = 'Plant 1'"), second.ID);
    Click((l + r) / 2.0, flowerY);
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants WHERE Name = 'Plant 1'"), "Veg");
}

// A stage chosen by the keys stores it and rebuilds the grid (the window
// reloads): the Stage row built again keeps the keys, so the next Down goes
// on choosing there.
TEST_F(MainWindowFocusTest, AChoiceMadeByTheKeysKeepsTheKeysInItsRow) {
    TwoPlantsTheFirstClicked();
    ClickBox(*Grid().stageDropdown);
    Key(kKeyDown); // Flower, below Veg in the open list
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants WHERE Name = 'Plant 1'"), "Flower");
    GLDropdown* stage = Grid().stageDropdown;
    ASSERT_NE(stage, nullptr);
    EXPECT_TRUE(stage->HasFocus());
    EXPECT_EQ(KeyHolder(), stage);
    Key(kKeyDown); // opens the rebuilt list
    Key(kKeyDown);
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants WHERE Name = 'Plant 1'"), "Dry");
}

// The inline date editor typed into, then its row scrolled out of view by
// the wheel: the editor goes and gives its keys back to the table, and what
// was typed is judged as when the editor is left. Down then moves the
// table's row.
TEST_F(MainWindowFocusTest, AHiddenEditorHandsTheFocusBackToItsTable) {
    TwoPlantsTheFirstClicked();
    for (int month = 1; month <= 2; ++month) {
        for (int day = 1; day <= 28; ++day) {
            AddEvent(first,
                     "2024-0" + std::to_string(month) + "-" + (day < 10 ? "0" : "") +
                         std::to_string(day),
                     PlantEventType::Note, "n");
        }
    }
    window->LoadTimeline();
    GLTable* table = window->timelineTable;
    GLDatePicker* editor = window->inlineDateEditor;
    ClickCell(0, 0);
    ASSERT_TRUE(editor->visible);
    ASSERT_TRUE(editor->HasFocus());
    Key(kKeyEnd);
    Text("x");
    // The wheel over the table's Details column.
    MoveTo((table->x1 + table->x2) / 2.0 + 0.3 * (table->x2 - table->x1) / 2.0,
           (table->y1 + table->y2) / 2.0);
    for (int notch = 0; notch < 12; ++notch) {
        Wheel(MouseButtonWheelDown);
    }
    NextFrame();
    ASSERT_GT(table->scrollIndex, 0);
    EXPECT_FALSE(editor->visible);
    EXPECT_FALSE(editor->HasFocus());
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(window->statusText, "Not a valid date: 2024-01-01x (use YYYY-MM-DD).");
    const int row = table->CurrentRow();
    Key(kKeyDown);
    EXPECT_EQ(table->CurrentRow(), row + 1);
}

// Tab follows the order the grower reads, the left column top to bottom and
// then the right, and a read-only row is no Tab stop: in the strain's grid
// and in the plant's.
TEST_F(MainWindowFocusTest, TabFollowsTheReadingOrderInBothGrids) {
    ASSERT_NO_FATAL_FAILURE(KushChosen());
    EXPECT_EQ(TabCaptions(), (Names{"Strain Name", "Flowering Weeks", "Breeder", "Notes"}));

    Plant plant = MakePlant("Bud");
    plant.SeedDate = "2024-01-01";
    plant.FlipDate = "2024-02-01";
    ASSERT_TRUE(plant.Save(store));
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();
    const std::vector<GLChildWindow*>& stops = window->propertyGrid->tabOrder;
    ASSERT_FALSE(stops.empty());
    bool right = false;
    double lastTop = -1.0;
    for (const GLChildWindow* stop : stops) {
        EXPECT_EQ(dynamic_cast<const GLLabel*>(stop), nullptr) << "a read-only row";
        const bool onRight = stop->sx1 > 0.5;
        EXPECT_FALSE(right && !onRight) << "back to the left column";
        if (onRight != right) {
            lastTop = -1.0;
        }
        EXPECT_GT(stop->sy1, lastTop) << "up the column";
        right = onRight;
        lastTop = stop->sy1;
    }
    size_t editable = 0;
    for (const PropertyGridRow& row : window->propertyGrid->rows) {
        editable += dynamic_cast<const GLLabel*>(row.editor) == nullptr ? 1 : 0;
    }
    EXPECT_EQ(TabCaptions().front(), "Name");
    EXPECT_EQ(stops.size(), editable) << "every row but the read-only ones";
}

// The timeline's fields take Tab in the order they are read: the event
// date, the event type, Add Event, Delete Event, the table and round; the
// tree's pane likewise, its filters and then the tree.
TEST_F(MainWindowFocusTest, TabWalksTheTimelineAndTheTreePane) {
    TwoPlantsTheFirstClicked();
    const std::vector<GLChildWindow*> timeline = {window->eventDatePicker,
                                                  window->eventTypeDropdown, window->addEventButton,
                                                  window->deleteEventButton, window->timelineTable};
    ClickInto(*window->eventDatePicker);
    for (size_t i = 1; i <= timeline.size(); ++i) {
        Key(kKeyTab);
        EXPECT_TRUE(timeline[i % timeline.size()]->HasFocus()) << i;
    }
    Key(kKeyTab, 1, kShiftMask);
    EXPECT_TRUE(window->timelineTable->HasFocus());

    ClickTreeRow("plant:" + first.UUID);
    Key(kKeyTab);
    EXPECT_TRUE(window->stageFilter->HasFocus());
    Key(kKeyTab);
    EXPECT_TRUE(window->dateFilter->HasFocus());
    Key(kKeyTab);
    EXPECT_TRUE(window->plantTree->HasFocus());
    EXPECT_EQ(HighlightedKey(), "plant:" + first.UUID);
}

// The arrows move the timeline's current row while the table has the keys:
// the date field the handler shows over a Date cell the row moved to does
// not take the keys from it (a click on the cell does).
TEST_F(MainWindowFocusTest, TheArrowsKeepTheKeysInTheTimelinesTable) {
    TwoPlantsTheFirstClicked();
    ClickInto(*window->eventDatePicker);
    Key(kKeyTab);
    Key(kKeyTab);
    ASSERT_TRUE(window->addEventButton->HasFocus());
    Key(kKeySpace);
    Key(kKeySpace);
    NextFrame();
    GLTable* table = window->timelineTable;
    EXPECT_EQ(table->CurrentRow(), 1) << "the event added last";
    Key(kKeyTab);
    Key(kKeyTab);
    ASSERT_TRUE(table->HasFocus());
    Key(kKeyUp);
    EXPECT_EQ(table->CurrentRow(), 0);
    EXPECT_TRUE(table->HasFocus());
    Key(kKeyDown);
    EXPECT_EQ(table->CurrentRow(), 1);
    EXPECT_EQ(KeyHolder(), table);
    // A click on a Date cell gives its field the keys.
    ClickCell(0, 0);
    EXPECT_TRUE(window->inlineDateEditor->HasFocus());
}

// Seed Date's arrow opened its calendar while the tree has the keys; the
// field shows the focus. Tab closes the calendar and moves on from the
// field, as from an open list: the digits typed next go to the field after
// it, and Shift+Tab from an open calendar goes to the field before it. The
// seed date stays empty.
TEST_F(MainWindowFocusTest, TabClosesAnOpenCalendarAndMovesOnFromItsField) {
    TwoPlantsTheFirstClicked();
    GLDatePicker* seed = DateField("SeedDate");
    ASSERT_NE(seed, nullptr);
    const std::vector<GLChildWindow*> stops = window->propertyGrid->tabOrder;
    const auto at = std::find(stops.begin(), stops.end(), seed);
    ASSERT_TRUE(at != stops.end() && at != stops.begin() && at + 1 != stops.end());
    auto* next = dynamic_cast<GLTextInput*>(*(at + 1));
    ASSERT_NE(next, nullptr);
    ClickArrow(*seed);
    ASSERT_TRUE(seed->PopupOpen());
    Key(kKeyTab);
    EXPECT_FALSE(seed->PopupOpen());
    EXPECT_TRUE(next->HasFocus());
    EXPECT_EQ(KeyHolder(), next);
    EXPECT_FALSE(seed->ShowsFocus());
    Text("42");
    EXPECT_EQ(next->text, "42");
    EXPECT_EQ(seed->text, "");

    ClickArrow(*seed);
    ASSERT_TRUE(seed->PopupOpen());
    Key(kKeyTab, 1, kShiftMask);
    EXPECT_FALSE(seed->PopupOpen());
    EXPECT_TRUE((*(at - 1))->HasFocus());
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants WHERE Name = 'Plant 1'"), "");
}

// In the property grids a Notes area is a form field: Tab and Shift+Tab
// move on from it as from every other field and store no tab. From Strain
// Name eight Tabs go round the four stops twice; from a plant's Name, Tab
// reaches every stop once, the rows below the notes among them, and the
// plant's row in the file is as it was.
TEST_F(MainWindowFocusTest, TabMovesOnFromANotesAreaAndStoresNoTab) {
    ASSERT_NO_FATAL_FAILURE(KushChosen());
    GLChildWindow* name = Grid().propertyEditors.at("Name");
    ClickInto(*dynamic_cast<GLTextInput*>(name));
    Key(kKeyTab, 8);
    NextFrame();
    EXPECT_TRUE(name->HasFocus());
    EXPECT_EQ(QueryText(Db(), "SELECT Notes FROM Strains WHERE ID = " + std::to_string(kush.ID)),
              "");
    EXPECT_EQ(Grid().notesArea->text, "");

    first = MakePlant("Bud");
    window->Reload();
    ChooseInTree("plant:" + first.UUID);
    NextFrame();
    const std::string row = "SELECT * FROM Plants WHERE ID = " + std::to_string(first.ID);
    const std::vector<std::vector<std::string>> before = QueryRows(Db(), row);
    const std::vector<GLChildWindow*> stops = window->propertyGrid->tabOrder;
    const auto notes = std::find(stops.begin(), stops.end(), Grid().notesArea);
    ASSERT_TRUE(notes != stops.end() && notes != stops.begin());
    for (GLChildWindow* below : std::vector<GLChildWindow*>{
             Grid().dryWeightInput, Grid().qualityInput, Grid().seedYieldInput}) {
        EXPECT_NE(std::find(stops.begin(), stops.end(), below), stops.end());
    }
    ClickInto(*dynamic_cast<GLTextInput*>(Grid().propertyEditors.at("Name")));
    for (size_t i = 1; i <= stops.size(); ++i) {
        Key(kKeyTab);
        EXPECT_TRUE(stops[i % stops.size()]->HasFocus()) << i;
    }
    Key(kKeyTab, static_cast<int>(notes - stops.begin()));
    ASSERT_TRUE(Grid().notesArea->HasFocus());
    Key(kKeyTab, 1, kShiftMask);
    EXPECT_TRUE((*(notes - 1))->HasFocus());
    NextFrame();
    EXPECT_EQ(QueryRows(Db(), row), before);
    EXPECT_EQ(Grid().notesArea->text, "");
}

// A drag of the main splitter's bar leaves the keys with the field being
// typed into: the splitter, which takes no keys, shows no focus, and the
// letter typed next lands in the field.
TEST_F(MainWindowFocusTest, ASplitterDragLeavesTheKeysWithTheField) {
    TwoPlantsTheFirstClicked();
    GLTextInput* medium = dynamic_cast<GLTextInput*>(Grid().propertyEditors.at("Medium"));
    ClickInto(*medium);
    GLSplitter* splitter = window->mainSplitter;
    std::vector<GLChildWindow*> panes;
    splitter->ForEachChild([&panes](GLChildWindow* pane) { panes.push_back(pane); });
    ASSERT_EQ(panes.size(), 2u);
    const double barX = (panes[0]->x2 + panes[1]->x1) / 2.0;
    const double ratio = splitter->splitRatio;
    MoveTo(barX, 0.0);
    HeadlessCore::Press();
    DragTo(barX + 0.05, 0.0);
    Release();
    NextFrame();
    EXPECT_GT(splitter->splitRatio, ratio) << "the bar was not dragged";
    EXPECT_FALSE(splitter->HasFocus());
    EXPECT_FALSE(splitter->ShowsFocus());
    EXPECT_TRUE(medium->HasFocus());
    Text("K");
    EXPECT_EQ(Grid().GetPropertyText("Medium"), "K");
}

// Right after the start the main window holds the focus itself: the first
// Tab goes to the first stop of the screen's Tab order, New Plant, first in
// the toolbar, and Shift+Tab from there to the last, the timeline's table.
// Neither creates anything.
TEST_F(MainWindowFocusTest, TheFirstTabAfterTheStartGoesToTheFirstStop) {
    ASSERT_TRUE(Shell().ActivateWindow(1, false, true, false));
    ASSERT_TRUE(window->HoldsFocusItself());
    Key(kKeyTab);
    EXPECT_TRUE(window->newPlantButton->HasFocus());
    EXPECT_EQ(KeyHolder(), window->newPlantButton);
    Shell().MoveFocus(window, nullptr, false);
    Key(kKeyTab, 1, kShiftMask);
    EXPECT_TRUE(window->timelineTable->HasFocus());
    NextFrame();
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants"), 0);
}

// A press on the main window beside its panes (its margin, its status bar)
// reaches no widget: the field being typed into keeps the keys.
TEST_F(MainWindowFocusTest, APressBesideThePanesKeepsTheFieldsKeys) {
    TwoPlantsTheFirstClicked();
    GLTextInput* tent = dynamic_cast<GLTextInput*>(Grid().propertyEditors.at("Tent"));
    ClickInto(*tent);
    Text("A");
    Click(-0.997, 0.0);
    EXPECT_TRUE(tent->HasFocus());
    Click(0.0, -0.995);
    EXPECT_TRUE(tent->HasFocus());
    Text("B");
    EXPECT_EQ(Grid().GetPropertyText("Tent"), "AB");
}

// The inline date editor shown over an event's Date cell; Dry Weight
// clicked and typed into; then the editor clicked again. Leaving Dry Weight
// stores the harvest, whose reload hides the editor the click was giving
// the focus to: the table it lay over takes the keys instead, alone shows
// the focus, and Tab leads on from it.
TEST_F(MainWindowFocusTest, AnEditorThatTheLeftFieldsReloadHidHandsTheKeysToItsTable) {
    TwoPlantsTheFirstClicked();
    AddEvent(first, "2024-01-01", PlantEventType::Note, "a");
    window->LoadTimeline();
    GLDatePicker* editor = window->inlineDateEditor;
    GLTable* table = window->timelineTable;
    ClickCell(0, 0);
    ASSERT_TRUE(editor->visible);
    ASSERT_TRUE(editor->HasFocus());
    ClickInto(*Grid().dryWeightInput);
    Text("12");
    NextFrame();
    ClickBox(*editor);
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT DryWeightG FROM HarvestRecords"), "12.0");
    EXPECT_FALSE(editor->visible) << "the harvest's reload hides the editor";
    EXPECT_FALSE(editor->OnFocusPath());
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{table});
    Key(kKeyTab);
    EXPECT_TRUE(window->eventDatePicker->HasFocus()) << "Tab leads on from the table";
    EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{window->eventDatePicker});
}

// Tent clicked and typed into, then a press on what takes no keys: the
// right pane's empty margin, the timeline pane's background, its heading,
// the gap between two grid rows, the tree pane's background, the main
// splitter's bar. Each leaves the keys with Tent, which alone shows the
// focus, and the letters typed next land in it.
TEST_F(MainWindowFocusTest, APressOnWhatTakesNoKeysLeavesTheKeysWhereTheyAre) {
    TwoPlantsTheFirstClicked();
    GLTextInput* tent = dynamic_cast<GLTextInput*>(Grid().propertyEditors.at("Tent"));
    ClickInto(*tent);
    Text("f");
    NextFrame();
    GLPanel* timelinePane = window->timelinePanel;
    const GLLabel* heading = window->timelineHeading;
    std::vector<GLChildWindow*> panes;
    window->mainSplitter->ForEachChild([&panes](GLChildWindow* pane) { panes.push_back(pane); });
    ASSERT_EQ(panes.size(), 2u);
    const GLChildWindow* medium = Grid().propertyEditors.at("Medium");
    struct Case {
        const char* where;
        double x, y;
    };
    const Case cases[] = {
        {"the right pane's margin", X(530), Y(300)},
        {"the right pane's margin further in", X(548), Y(300)},
        {"the timeline pane's background", timelinePane->x1 + 4.0 * kPxX,
         timelinePane->y2 + 4.0 * kPxY},
        {"the timeline's heading", (heading->x1 + heading->x2) / 2.0,
         (heading->y1 + heading->y2) / 2.0},
        {"between two grid rows", (medium->x1 + medium->x2) / 2.0, medium->y1 + 1.5 * kPxY},
        {"the tree pane's background", panes[0]->x1 + 4.0 * kPxX, panes[0]->y2 + 4.0 * kPxY},
        {"the main splitter's bar", (panes[0]->x2 + panes[1]->x1) / 2.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ClickInto(*tent);
        const std::string typed = tent->text + "2";
        Click(c.x, c.y);
        NextFrame();
        EXPECT_TRUE(tent->HasFocus());
        EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{tent});
        Text("2");
        EXPECT_EQ(tent->text, typed);
    }
}

// Writes turned off while a field or a command that writes has the keys
// (a save met a damaged page, the grow log was replaced): the panes and
// those commands go inactive and hand the keys to the window, which
// marks nothing; the next Tab leads to a stop that still takes keys. The
// inactive field kept the keys unmarked, and Tab led nowhere.
TEST_F(MainWindowFocusTest, WritesTurnedOffHandTheKeysOfWhatTheyStopToTheWindow) {
    TwoPlantsTheFirstClicked();
    GLTextInput* tent = dynamic_cast<GLTextInput*>(Grid().propertyEditors.at("Tent"));
    const auto holders = [this](GLChildWindow& holder) {
        window->gate.Refuse("database disk image is malformed");
        NextFrame();
        EXPECT_FALSE(holder.OnFocusPath());
        EXPECT_EQ(KeyHolder(), nullptr);
        EXPECT_TRUE(Marked().empty());
        Key(kKeyTab);
        EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{window->refreshButton});
        ASSERT_TRUE(window->gate.Allow());
        NextFrame();
    };
    ClickInto(*tent);
    Text("f");
    holders(*tent);
    window->addEventButton->TakeFocus(false);
    ASSERT_TRUE(window->addEventButton->HasFocus());
    holders(*window->addEventButton);
}

// A Date cell clicked, then Escape: the inline date editor goes as the type
// list's box does, and hands the keys back to the table it lay over, which
// alone shows the focus; Down then moves the table's row. With its
// calendar open, the first Escape closes only the calendar.
TEST_F(MainWindowFocusTest, EscapeInTheInlineDateEditorHandsTheKeysToItsTable) {
    TwoPlantsTheFirstClicked();
    AddEvent(first, "2024-01-01", PlantEventType::Note, "a");
    AddEvent(first, "2024-01-02", PlantEventType::Note, "b");
    window->LoadTimeline();
    GLDatePicker* editor = window->inlineDateEditor;
    GLTable* table = window->timelineTable;
    ClickCell(0, 0);
    ASSERT_TRUE(editor->HasFocus());
    Key(kKeyEscape);
    EXPECT_FALSE(editor->visible);
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{table});
    Key(kKeyDown);
    EXPECT_EQ(table->CurrentRow(), 1);
    EXPECT_TRUE(table->HasFocus());

    ClickCell(1, 0);
    ASSERT_TRUE(editor->HasFocus());
    editor->OpenPopup();
    Key(kKeyEscape);
    EXPECT_FALSE(editor->PopupOpen());
    EXPECT_TRUE(editor->HasFocus()) << "the first Escape closes the calendar alone";
    Key(kKeyEscape);
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(Marked(), std::vector<const GLChildWindow*>{table});
}

// The Date cell's button opens the inline editor's calendar and the table
// draws the button's arrow pointing up; however the calendar closes (by
// Escape, a picked day, a press elsewhere, Tab), the arrow points down
// again.
TEST_F(MainWindowFocusTest, TheDateButtonsArrowFollowsTheCalendarHoweverItCloses) {
    TwoPlantsTheFirstClicked();
    AddEvent(first, "2024-01-10", PlantEventType::Note, "a");
    window->LoadTimeline();
    GLTable* table = window->timelineTable;
    GLDatePicker* editor = window->inlineDateEditor;
    const auto openByTheButton = [&] {
        ClickCellButton(0, 0);
        NextFrame();
        ASSERT_TRUE(editor->PopupOpen());
        ASSERT_EQ(table->openButtonRow(0), 0);
    };
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"Escape", [&] { Key(kKeyEscape); }},
        {"a picked day",
         [&] {
             int row = 0, column = 0;
             GLDatePicker::CellOfDay(2024, 1, 12, row, column);
             double l = 0, t = 0, r = 0, b = 0;
             editor->GetPopupRect(l, t, r, b);
             const double cellH = (t - b) / 8.0;
             Click(l + (column + 0.5) * (r - l) / 7.0, t - (row + 2.5) * cellH);
         }},
        {"a press elsewhere", [&] { ClickTreeRow("plant:" + first.UUID); }},
        {"Tab", [&] { Key(kKeyTab); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        openByTheButton();
        c.close();
        NextFrame();
        EXPECT_FALSE(editor->PopupOpen());
        EXPECT_EQ(table->openButtonRow(0), -1);
    }
    EXPECT_EQ(QueryText(Db(), "SELECT EventDate FROM PlantEvents"), "2024-01-12");
}
