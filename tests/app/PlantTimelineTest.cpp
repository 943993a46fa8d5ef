// The timeline of the selected plant on a real grow log: loading, the nine
// "Add Event" choices, deleting, in-cell editing and the inline editors,
// driven through the handlers the widgets call and, for the clicks, through
// the shell's mouse passes.
#include "app/PlantTimeline.h"
#include "app/TimelineRules.h"
#include "framework/input/KeyCodes.h"
#include "store/PlantDates.h"
#include "tests/app/GrowLogRecordsFixture.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <typename Widget>
Widget* AddTo(GLPanel& panel, int key, uint32_t id, double sx1, double sy1, double sx2,
              double sy2) {
    auto owned = std::make_unique<Widget>(id);
    Widget* widget = owned.get();
    widget->sx1 = sx1;
    widget->sy1 = sy1;
    widget->sx2 = sx2;
    widget->sy2 = sy2;
    panel.AddChild(key, std::move(owned), true);
    return widget;
}

// The timeline pane as the main window builds it, over the lower half of a
// borderless full-screen window.
class PlantTimelineTest : public GrowLogRecordsTest {
protected:
    void SetUp() override {
        GrowLogRecordsTest::SetUp();
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        window->titleBar = false;
        window->framed = false;
        GLPanel* panel = window->CreateChild<GLPanel>(0, 44020u);
        panel->sx1 = 0.0;
        panel->sy1 = 0.4;
        panel->sx2 = 1.0;
        panel->sy2 = 1.0;
        TimelineWidgets w;
        w.panel = panel;
        w.eventDatePicker = AddTo<GLDatePicker>(*panel, 1, 44027, 0.275, 0.045, 0.425, 0.145);
        w.eventTypeDropdown = AddTo<GLDropdown>(*panel, 2, 44026, 0.435, 0.045, 0.665, 0.145);
        w.eventTypeDropdown->SetItems(TimelineChoiceTexts());
        w.addEventButton = AddTo<GLButton>(*panel, 3, 44023, 0.675, 0.045, 0.825, 0.145);
        w.deleteEventButton = AddTo<GLButton>(*panel, 4, 44024, 0.835, 0.045, 0.985, 0.145);
        w.table = AddTo<GLTable>(*panel, 5, 44025, 0.025, 0.19, 0.975, 0.965);
        w.table->headerHeightPx = 40.0;
        w.table->rowHeightPx = 40.0;
        w.table->buttonColumnA = 0;
        w.table->buttonColumnB = 1;
        w.table->clickEditColumn = 2;
        w.model = std::make_shared<GLTableModel>();
        w.model->headers = {"Date", "Type", "Details"};
        w.table->SetModel(w.model);
        w.inlineDateEditor = AddTo<GLDatePicker>(*panel, 6, 44028, 0, 0, 0, 0);
        w.inlineTypeEditor = AddTo<GLDropdown>(*panel, 7, 44029, 0, 0, 0, 0);
        w.inlineTypeEditor->SetItems(EventTypeNames());
        w.inlineDetailsEditor = AddTo<GLTextInput>(*panel, 8, 44030, 0, 0, 0, 0);
        for (GLChildWindow* editor : {static_cast<GLChildWindow*>(w.inlineDateEditor),
                                      static_cast<GLChildWindow*>(w.inlineTypeEditor),
                                      static_cast<GLChildWindow*>(w.inlineDetailsEditor)}) {
            editor->visible = false;
        }
        timeline.Attach(w);
        table = w.table;
        model = w.model;
        picker = w.eventDatePicker;
        plant = AddPlant("Alpha");
        SelectPlant(plant);
    }

    // One shell pass with the pointer in a corner: the window lays out the
    // panel and its children.
    void Layout() {
        MoveTo(0.99, 0.99);
        Shell().MouseProcessing();
        timeline.PlaceInlineEditors();
    }
    void ClickCell(int row, int column, double alongFraction = 0.5) {
        Layout();
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(table->GetCellRect(row, column, l, t, r, b));
        Click(l + (r - l) * alongFraction, (t + b) / 2.0);
        timeline.PlaceInlineEditors();
    }
    void Choose(const std::string& choice) {
        const std::vector<std::string> texts = TimelineChoiceTexts();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == choice) {
                timeline.Widgets().eventTypeDropdown->SetSelectedIndex(static_cast<int>(i), false);
            }
        }
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int r = 0; r < model->RowCount(); ++r) {
            cells.push_back(model->CellText(r, column));
        }
        return cells;
    }
    PlantEvent Stored(int64_t id) {
        std::vector<PlantEvent> events;
        EXPECT_TRUE(store.ListEvents(plant.UUID, events));
        for (const PlantEvent& event : events) {
            if (event.ID == id) {
                return event;
            }
        }
        return {};
    }

    PlantTimeline timeline{records, actions};
    GLWindow* window = nullptr;
    GLTable* table = nullptr;
    GLDatePicker* picker = nullptr;
    std::shared_ptr<GLTableModel> model;
    Plant plant;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(PlantTimelineTest, ListsEventsOldestFirstAndClearsTheViewOnLoad) {
    timeline.LoadTimeline();
    EXPECT_EQ(model->RowCount(), 0);
    EXPECT_EQ(picker->text, TodayDate());

    AddEvent(plant, "2024-03-02", PlantEventType::Topped, "second");
    const PlantEvent early = AddEvent(plant, "2024-03-01", PlantEventType::Water, "first");
    AddEvent(plant, "2024-03-02", PlantEventType::Note, "third");
    const Plant other = AddPlant("Other");
    AddEvent(other, "2024-01-01", PlantEventType::Note, "not ours");
    timeline.LoadTimeline();
    Layout();
    timeline.ToggleInlineDateEditor(1, 0);
    ASSERT_EQ(table->openButtonRow(0), 1);
    table->selectedRow = 2;
    timeline.LoadTimeline();
    EXPECT_EQ(Column(0), (Names{"2024-03-01", "2024-03-02", "2024-03-02"}));
    EXPECT_EQ(Column(1), (Names{"Water", "Topped", "Note"}));
    EXPECT_EQ(Column(2), (Names{"first", "second", "third"}));
    EXPECT_EQ(timeline.Events().front().ID, early.ID);
    EXPECT_EQ(table->selectedRow, -1);
    EXPECT_EQ(table->activeRow, -1);
    EXPECT_EQ(table->openButtonRow(0), -1);

    // Nothing selected: an empty timeline.
    plantSelected = false;
    timeline.LoadTimeline();
    EXPECT_EQ(model->RowCount(), 0);
}

TEST_F(PlantTimelineTest, EachAddEventChoiceStoresItsTypeAndDetails) {
    struct Case {
        const char* choice;
        const char* type;
        const char* details;
    };
    const Case cases[] = {
        {"Note", "Note", "New timeline note"},
        {"Watered", "Water", ""},
        {"Fed", "Feed", ""},
        {"Topped", "Topped", ""},
        {"Defoliated", "Defoliated", ""},
        {"Transplanted", "Transplant", ""},
        {"Cloned", "Clone", ""},
        {"Flip to Flower", "Stage", ""},
        {"Harvested", "Harvest", ""},
    };
    int day = 1;
    for (const Case& c : cases) {
        const std::string date = "2024-04-0" + std::to_string(day++);
        picker->SetDateText(date, false);
        Choose(c.choice);
        timeline.Widgets().addEventButton->onClick.front()();
        EXPECT_EQ(Sql("SELECT EventType || '|' || Details FROM PlantEvents WHERE EventDate = '" +
                      date + "'"),
                  std::string(c.type) + "|" + c.details)
            << c.choice;
    }
    EXPECT_EQ(model->RowCount(), 9);
    EXPECT_EQ(Sql("SELECT Stage FROM Plants"), "Flower");
    EXPECT_EQ(Sql("SELECT FlipDate FROM Plants"), "2024-04-08");
    EXPECT_EQ(reloads, 1);
    EXPECT_GE(statusUpdates, 9);
}

TEST_F(PlantTimelineTest, AddEventWithoutADateStoresTodaysNote) {
    picker->SetText("soon", false);
    timeline.Widgets().eventTypeDropdown->SetSelectedIndex(-1, false);
    timeline.AddEvent();
    ASSERT_EQ(timeline.Events().size(), 1u);
    EXPECT_EQ(timeline.Events()[0].EventDate, TodayDate());
    EXPECT_EQ(timeline.Events()[0].EventType, PlantEventType::Note);
    EXPECT_EQ(timeline.Events()[0].Details, "New timeline note");

    // Without a selected plant nothing is added.
    plantSelected = false;
    timeline.AddEvent();
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 1);
}

TEST_F(PlantTimelineTest, TheNewEventIsTheCurrentRowSoTheNextDateRedatesIt) {
    const PlantEvent oldest = AddEvent(plant, "2024-01-01", PlantEventType::Note, "old");
    AddEvent(plant, "2024-02-01", PlantEventType::Note, "older");
    timeline.LoadTimeline();
    picker->SetDateText("2024-03-01", false);
    Choose("Topped");
    timeline.AddEvent();
    ASSERT_EQ(timeline.Events().size(), 3u);
    const PlantEvent added = timeline.Events()[2];
    EXPECT_EQ(added.EventType, PlantEventType::Topped);
    EXPECT_EQ(timeline.CurrentRow(), 2);
    EXPECT_EQ(table->selectedRow, 2);
    EXPECT_EQ(picker->text, "2024-03-01");

    // A reload that follows (the window's own, say) keeps it current.
    timeline.LoadTimeline();
    EXPECT_EQ(timeline.CurrentRow(), 2);

    // The user picks another date in the event-date field.
    picker->SetDateText("2024-05-05", true);
    EXPECT_EQ(Stored(added.ID).EventDate, "2024-05-05");
    EXPECT_EQ(Stored(oldest.ID).EventDate, "2024-01-01");
    // The re-dated event reloads the table with no row current.
    EXPECT_EQ(timeline.CurrentRow(), -1);
    EXPECT_EQ(picker->text, TodayDate());
}

TEST_F(PlantTimelineTest, FlipToFlowerKeepsAFlipDateAndLeavesHarvested) {
    selectedPlant.Stage = PlantStage::Harvested;
    selectedPlant.FlipDate = "2024-02-02";
    ASSERT_TRUE(selectedPlant.Save(store));
    picker->SetDateText("2024-03-03", false);
    Choose("Flip to Flower");
    timeline.AddEvent();
    EXPECT_EQ(Sql("SELECT Stage || ' ' || FlipDate FROM Plants"), "Flower 2024-02-02");
    EXPECT_EQ(Sql("SELECT EventType FROM PlantEvents"), "Stage");
    EXPECT_EQ(reloads, 1);
}

TEST_F(PlantTimelineTest, FlipToFlowerWhosePlantCannotBeStoredStoresNothing) {
    RefuseWrites("UPDATE", "Plants");
    Choose("Flip to Flower");
    timeline.AddEvent();
    EXPECT_EQ(LastStatus(), "Could not update plant stage.");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 0);
    EXPECT_EQ(selectedPlant.Stage, PlantStage::Veg);
    EXPECT_TRUE(selectedPlant.FlipDate.empty());
    EXPECT_EQ(reloads, 0);
}

// The plant's flip and its event are stored together: an event that cannot
// be stored leaves the plant as it was.
TEST_F(PlantTimelineTest, FlipToFlowerWhoseEventCannotBeStoredStoresNothing) {
    RefuseWrites("INSERT", "PlantEvents");
    picker->SetDateText("2024-03-03", false);
    Choose("Flip to Flower");
    timeline.AddEvent();
    EXPECT_EQ(Sql("SELECT Stage || '|' || FlipDate FROM Plants"), "Veg|");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 0);
    EXPECT_EQ(LastStatus(), "Could not update plant stage.");
    EXPECT_EQ(selectedPlant.Stage, PlantStage::Veg);
    EXPECT_EQ(reloads, 0);

    // Other choices fail silently.
    statusTexts.clear();
    Choose("Topped");
    timeline.AddEvent();
    EXPECT_TRUE(statusTexts.empty());
}

// A Stage another client changed since the plant was read is the file's:
// the flip stores nothing (no stage, no flip date, no event) and says what
// was not stored; the window reloads to show the file's stage. A Stage
// changed there to Flower already is no conflict.
TEST_F(PlantTimelineTest, FlipToFlowerAfterTheStageChangedElsewhereStoresNothingAndSaysSo) {
    const std::string row = "SELECT Name || '|' || Stage || '|' || FlipDate || '|' || Tent FROM "
                            "Plants";
    ExecSql(database.Handle(), "UPDATE Plants SET Stage='Dry', Tent='tent-other';");
    picker->SetDateText("2024-03-03", false);
    Choose("Flip to Flower");
    timeline.AddEvent();
    EXPECT_EQ(Sql(row), "Alpha|Dry||tent-other");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 0);
    EXPECT_EQ(LastStatus(), "Changed elsewhere meanwhile, so not stored: Stage \"Flower\", Event "
                            "\"Flip to Flower\".");
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(model->RowCount(), 0);

    ExecSql(database.Handle(), "UPDATE Plants SET Stage='Flower', FlipDate='2024-02-02';");
    timeline.AddEvent();
    EXPECT_EQ(Sql(row), "Alpha|Flower|2024-02-02|tent-other");
    EXPECT_EQ(Sql("SELECT EventDate || '|' || EventType FROM PlantEvents"), "2024-03-03|Stage");
    EXPECT_EQ(selectedPlant.Tent, "tent-other");
}

// An event or a plant deleted elsewhere: an edit of the event says so with
// what was typed, and so does the exit; Add Event on a plant that is gone
// says that the plant is.
TEST_F(PlantTimelineTest, AnEventDeletedElsewhereIsSaid) {
    actions.canWrite = [] { return true; };
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    ExecSql(database.Handle(), "DELETE FROM PlantEvents;");
    timeline.UpdateEventCell(0, 2, "later");
    EXPECT_EQ(LastStatus(), "This timeline event was deleted elsewhere; what you typed was not "
                            "stored: Details \"later\".");
    std::vector<std::string> lines;
    timeline.StoreBeforeExit(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: timeline event of 2024-01-01: "
                                              "Details \"later\". This timeline event was "
                                              "deleted elsewhere."});
    ExecSql(database.Handle(), "DELETE FROM Plants;");
    Choose("Topped");
    timeline.AddEvent();
    EXPECT_EQ(LastStatus(), "This plant was deleted elsewhere; what you typed was not stored: "
                            "Event \"Topped\".");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 0);
}

TEST_F(PlantTimelineTest, DeleteEventRemovesTheCurrentRow) {
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "keep");
    const PlantEvent gone = AddEvent(plant, "2024-01-02", PlantEventType::Note, "gone");
    timeline.LoadTimeline();
    timeline.Widgets().deleteEventButton->onClick.front()();
    EXPECT_EQ(model->RowCount(), 2) << "no current row, nothing deleted";
    table->selectedRow = 0;
    table->activeRow = 1;
    timeline.DeleteSelectedEvent();
    EXPECT_EQ(Column(2), (Names{"keep"}));
    EXPECT_EQ(Stored(gone.ID).ID, 0);
}

// The highlighted row is the one Delete Event takes, and with nothing
// highlighted it takes nothing: after Add Event, after a delete, after a
// Details cell typed and committed with Return, and on the next plant's
// timeline. The highlight is read after the next frame.
TEST_F(PlantTimelineTest, DeleteEventTakesTheHighlightedRowOrNothing) {
    for (const char* details : {"r0", "r1", "r2"}) {
        AddEvent(plant, TodayDate(), PlantEventType::Note, details);
    }
    timeline.LoadTimeline();
    const auto highlighted = [this] {
        Layout();
        if (!table->HasValidCellSelection()) {
            return std::string("none");
        }
        return table->selStartRow == table->selEndRow
                   ? std::to_string(table->selStartRow)
                   : std::to_string(table->selStartRow) + "-" + std::to_string(table->selEndRow);
    };

    // Row 0's Type cell, away from its button: then "Add Event".
    ClickCell(0, 1, 0.3);
    EXPECT_EQ(highlighted(), "0");
    Choose("Note");
    timeline.AddEvent();
    ASSERT_EQ(timeline.Events().size(), 4u);
    const int64_t added = timeline.Events()[3].ID;
    EXPECT_EQ(timeline.CurrentRow(), 3);
    EXPECT_EQ(highlighted(), "3");
    timeline.DeleteSelectedEvent();
    EXPECT_EQ(Stored(added).ID, 0);
    EXPECT_EQ(Column(2), (Names{"r0", "r1", "r2"}));
    EXPECT_EQ(highlighted(), "none");
    timeline.DeleteSelectedEvent();
    EXPECT_EQ(Column(2), (Names{"r0", "r1", "r2"}));

    // Row 2's Details typed into and Return.
    ClickCell(2, 2);
    ASSERT_TRUE(table->editing);
    table->TakeFocus(false);
    table->EventChar('!');
    EXPECT_TRUE(table->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(Column(2), (Names{"r0", "r1", "r2!"}));
    EXPECT_EQ(highlighted(), "none");
    timeline.DeleteSelectedEvent();
    EXPECT_EQ(Column(2), (Names{"r0", "r1", "r2!"}));

    // Another plant: nothing of this plant's highlight is left on its rows.
    ClickCell(1, 0, 0.3);
    EXPECT_EQ(highlighted(), "1");
    const Plant other = AddPlant("Other");
    AddEvent(other, "2024-01-01", PlantEventType::Water, "o0");
    AddEvent(other, "2024-01-02", PlantEventType::Water, "o1");
    SelectPlant(other);
    timeline.LoadTimeline();
    EXPECT_EQ(highlighted(), "none");
    timeline.DeleteSelectedEvent();
    EXPECT_EQ(Column(2), (Names{"o0", "o1"}));
}

TEST_F(PlantTimelineTest, CommittedCellsAreStoredAndOnlyValidDatesAccepted) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    table->onCellCommitted.front()(0, 1, "Topped");
    EXPECT_EQ(Stored(event.ID).EventType, PlantEventType::Topped);
    timeline.UpdateEventCell(0, 1, "Topping");
    EXPECT_EQ(Stored(event.ID).EventType, PlantEventType::Note);
    timeline.UpdateEventCell(0, 2, "tall");
    EXPECT_EQ(Stored(event.ID).Details, "tall");
    timeline.UpdateEventCell(0, 0, "2024-06-07");
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-06-07");
    EXPECT_TRUE(statusTexts.empty());

    // A date typed into the cell that is no date: refused, the row shows the
    // stored date again.
    for (const char* text : {"2024-13-01", "tomorrow", "2024-02-30"}) {
        table->BeginEdit(0, 0);
        table->editBuffer = text;
        table->CommitEdit();
        EXPECT_EQ(LastStatus(), "Not a valid date: " + std::string(text) + " (use YYYY-MM-DD).")
            << text;
        EXPECT_EQ(Stored(event.ID).EventDate, "2024-06-07") << text;
        EXPECT_EQ(model->CellText(0, 0), "2024-06-07") << text;
    }
    // Rows and columns that are not the timeline's change nothing.
    timeline.UpdateEventCell(5, 2, "x");
    timeline.UpdateEventCell(0, 3, "x");
    timeline.UpdateEventCell(-1, 2, "x");
    EXPECT_EQ(Stored(event.ID).Details, "tall");

    RefuseWrites("UPDATE", "PlantEvents");
    timeline.UpdateEventCell(0, 2, "refused");
    EXPECT_EQ(LastStatus(), "Could not save timeline event.");
}

TEST_F(PlantTimelineTest, DetailsTypedInTheCellAreSavedAsTheyAreTyped) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "");
    timeline.LoadTimeline();
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    table->TakeFocus(false);
    for (const char c : std::string("leafy")) {
        table->EventChar(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(Stored(event.ID).Details, "leafy");
    EXPECT_EQ(model->CellText(0, 2), "") << "the model changes on commit";
    table->CommitEdit();
    EXPECT_EQ(Stored(event.ID).Details, "leafy");
    EXPECT_EQ(model->CellText(0, 2), "leafy");

    RefuseWrites("UPDATE", "PlantEvents");
    table->BeginEdit(0, 2);
    table->EventChar('!');
    EXPECT_EQ(LastStatus(), "Could not autosave timeline details.");
}

TEST_F(PlantTimelineTest, AnotherPlantsTimelineDropsTheOpenCellEdit) {
    const PlantEvent mine = AddEvent(plant, "2024-01-01", PlantEventType::Note, "mine");
    const Plant other = AddPlant("Beta");
    const PlantEvent theirs = AddEvent(other, "2024-01-01", PlantEventType::Note, "theirs");
    timeline.LoadTimeline();
    table->TakeFocus(false);
    table->BeginEdit(0, 2);
    table->EventChar('!');
    SelectPlant(other);
    timeline.LoadTimeline();
    EXPECT_FALSE(table->editing);
    // Return, as the user presses it next, commits nothing.
    table->CommitEdit();
    std::vector<PlantEvent> events;
    ASSERT_TRUE(store.ListEvents(other.UUID, events));
    EXPECT_EQ(events[0].Details, "theirs");
    EXPECT_EQ(Stored(mine.ID).Details, "mine!");
    EXPECT_EQ(theirs.ID, events[0].ID);
}

TEST_F(PlantTimelineTest, TheInlineDatePickerOpensOverItsCell) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    AddEvent(plant, "2024-01-02", PlantEventType::Note, "b");
    timeline.LoadTimeline();
    GLDatePicker* editor = timeline.Widgets().inlineDateEditor;

    ClickCell(0, 0, 0.3);
    EXPECT_TRUE(editor->visible);
    EXPECT_FALSE(editor->PopupOpen());
    EXPECT_EQ(timeline.dateEditorRow, 0);
    EXPECT_EQ(editor->text, "2024-01-01");
    EXPECT_EQ(picker->text, "2024-01-01") << "the event-date field follows the current row";
    Layout();
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(table->GetCellRect(0, 0, l, t, r, b));
    EXPECT_NEAR(editor->x1, l, 1e-9);
    EXPECT_NEAR(editor->y1, t, 1e-9);
    EXPECT_NEAR(editor->x2, r, 1e-9);
    EXPECT_NEAR(editor->y2, b, 1e-9);

    // The cell's button opens the calendar; again on the same row closes it.
    timeline.ToggleInlineDateEditor(0, 0);
    EXPECT_TRUE(editor->PopupOpen());
    EXPECT_EQ(table->openButtonRow(0), 0);
    timeline.ToggleInlineDateEditor(0, 0);
    EXPECT_FALSE(editor->PopupOpen());
    EXPECT_EQ(table->openButtonRow(0), -1);
    timeline.ToggleInlineDateEditor(1, 0);
    EXPECT_EQ(timeline.dateEditorRow, 1);
    EXPECT_EQ(table->openButtonRow(0), 1);
    timeline.ToggleInlineDateEditor(0, 0);
    EXPECT_EQ(timeline.dateEditorRow, 0);

    // A partial text is ignored; a chosen day is stored and hides the editor.
    editor->SetText("2024-0", true);
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-01-01");
    editor->SetText("2024-03-09", true);
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-03-09");
    EXPECT_FALSE(editor->visible);
    EXPECT_EQ(timeline.dateEditorRow, -1);

    // A click into another column hides it.
    ClickCell(0, 0, 0.3);
    EXPECT_TRUE(editor->visible);
    timeline.OnCellClicked(0, 2);
    EXPECT_FALSE(editor->visible);
}

// The inline date editor says nothing while a date is typed; done with
// (Return, focus lost, another cell clicked) with a text that is no date,
// it names the text once and shows the stored date again.
TEST_F(PlantTimelineTest, AnInlineDateThatIsNoDateIsNamedWhenTheGrowerIsDone) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    GLDatePicker* editor = timeline.Widgets().inlineDateEditor;
    const auto typeOver = [&](const std::string& text) {
        ASSERT_TRUE(editor->visible);
        ASSERT_TRUE(editor->HasFocus());
        ASSERT_TRUE(editor->EventKeyDown('a', false, true, false));
        for (const char c : text) {
            editor->EventChar(static_cast<unsigned char>(c));
        }
        EXPECT_TRUE(statusTexts.empty()) << text;
        EXPECT_EQ(Stored(event.ID).EventDate, "2024-01-01") << text;
    };
    const auto named = [](const std::string& text) {
        return Names{"Not a valid date: " + text + " (use YYYY-MM-DD)."};
    };

    ClickCell(0, 0, 0.3);
    typeOver("2024-13-45");
    ASSERT_TRUE(editor->EventKeyDown(kKeyReturn, false, false, false));
    EXPECT_EQ(statusTexts, named("2024-13-45"));
    EXPECT_EQ(editor->text, "2024-01-01");
    EXPECT_TRUE(editor->visible);
    EXPECT_EQ(statusTexts.size(), 1u) << "named once";

    statusTexts.clear();
    typeOver("2024-1");
    editor->ReleaseFocus();
    EXPECT_EQ(statusTexts, named("2024-1"));
    EXPECT_EQ(editor->text, "2024-01-01");

    // A click on the Details cell hides the editor over its text.
    statusTexts.clear();
    ClickCell(0, 0, 0.3);
    typeOver("2024-02-30");
    ClickCell(0, 2);
    EXPECT_FALSE(editor->visible);
    EXPECT_EQ(statusTexts, named("2024-02-30"));
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-01-01");

    // The event-date field above the table too: it shows the current row's
    // date again. (Row 0 current, its Details edit committed first.)
    ClickCell(0, 1, 0.3);
    statusTexts.clear();
    picker->TakeFocus(false);
    picker->SetText("2024-06", true);
    EXPECT_TRUE(statusTexts.empty());
    picker->ReleaseFocus();
    EXPECT_EQ(statusTexts, named("2024-06"));
    EXPECT_EQ(picker->text, "2024-01-01");

    // A whole date is stored as it is typed and says nothing.
    statusTexts.clear();
    ClickCell(0, 0, 0.3);
    typeOver("2024-03-0");
    editor->EventChar('9');
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-03-09");
    EXPECT_TRUE(statusTexts.empty());
}

// The inline editors take the keys from the table through the focus road:
// each one shown by a click holds the focus alone, and the one it replaces
// hears that it was left, once, before the next one holds it.
TEST_F(PlantTimelineTest, TheInlineEditorsTakeTheFocusFromTheTableAndGiveItUp) {
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    GLDatePicker* date = timeline.Widgets().inlineDateEditor;
    GLTextInput* details = timeline.Widgets().inlineDetailsEditor;
    std::vector<std::string> heard;
    const auto holder = [&] {
        return date->HasFocus()      ? "date"
               : details->HasFocus() ? "details"
               : table->HasFocus()   ? "table"
                                     : "nobody";
    };
    date->onDone.push_back([&](const std::string&) { heard.push_back("date left"); });
    details->onDone.push_back([&](const std::string&) { heard.push_back("details left"); });

    ClickCell(0, 0, 0.3);
    EXPECT_STREQ(holder(), "date");
    EXPECT_TRUE(heard.empty());
    timeline.ShowInlineDetailsEditor(0, 2);
    EXPECT_STREQ(holder(), "details");
    EXPECT_EQ(heard, (std::vector<std::string>{"date left"}));
    ASSERT_TRUE(details->EventKeyDown(kKeyEscape, false, false, false));
    EXPECT_STREQ(holder(), "nobody");
    EXPECT_EQ(heard, (std::vector<std::string>{"date left", "details left"}));
    // A click on the Details cell hides the date editor and edits the cell
    // in the table, which takes the keys back.
    ClickCell(0, 0, 0.3);
    EXPECT_STREQ(holder(), "date");
    ClickCell(0, 2);
    EXPECT_FALSE(date->visible);
    EXPECT_STREQ(holder(), "table");
    EXPECT_EQ(heard, (std::vector<std::string>{"date left", "details left", "date left"}));
}

TEST_F(PlantTimelineTest, TheInlineTypeListChoosesTheType) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Topped, "a");
    timeline.LoadTimeline();
    GLDropdown* editor = timeline.Widgets().inlineTypeEditor;

    ClickCell(0, 1, 0.3);
    EXPECT_TRUE(editor->visible);
    EXPECT_EQ(timeline.typeEditorRow, 0);
    ASSERT_NE(editor->GetItem(editor->selectedIndex), nullptr);
    EXPECT_EQ(*editor->GetItem(editor->selectedIndex), "Topped");
    EXPECT_EQ(Stored(event.ID).EventType, PlantEventType::Topped) << "showing stores nothing";

    timeline.ToggleInlineTypeEditor(0, 1);
    EXPECT_TRUE(editor->PopupOpen());
    EXPECT_EQ(table->openButtonRow(1), 0);
    timeline.ToggleInlineTypeEditor(0, 1);
    EXPECT_FALSE(editor->PopupOpen());
    EXPECT_EQ(table->openButtonRow(1), -1);
    editor->SetOpen(true, true);
    EXPECT_EQ(table->openButtonRow(1), 0);

    editor->SetSelectedIndex(4, true); // "Feed"
    EXPECT_EQ(Stored(event.ID).EventType, PlantEventType::Feed);
    EXPECT_FALSE(editor->visible);
    EXPECT_FALSE(editor->PopupOpen());
    EXPECT_EQ(model->CellText(0, 1), "Feed");
}

TEST_F(PlantTimelineTest, TheDetailsEditorSavesItsText) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "old");
    timeline.LoadTimeline();
    GLTextInput* editor = timeline.Widgets().inlineDetailsEditor;
    Layout();
    timeline.ShowInlineDetailsEditor(0, 1);
    EXPECT_FALSE(editor->visible);
    timeline.ShowInlineDetailsEditor(0, 2);
    EXPECT_TRUE(editor->visible);
    EXPECT_TRUE(editor->HasFocus());
    EXPECT_EQ(editor->text, "old");
    EXPECT_EQ(editor->cursor, 3);
    editor->SetText("new", true);
    EXPECT_EQ(Stored(event.ID).Details, "new");
    EXPECT_EQ(model->CellText(0, 2), "new");
}

TEST_F(PlantTimelineTest, EditorsScrolledOutOfViewAreHidden) {
    for (int day = 1; day <= 28; ++day) {
        AddEvent(plant, GLDatePicker::FormatDate(2024, 2, day), PlantEventType::Note, "");
    }
    timeline.LoadTimeline();
    Layout();
    timeline.ShowInlineDateEditor(0, 0);
    timeline.ShowInlineTypeEditor(0, 1);
    timeline.ShowInlineDetailsEditor(0, 2);
    timeline.Widgets().inlineDateEditor->OpenPopup();
    // One popup is open at a time: the list opening closes the calendar.
    timeline.Widgets().inlineTypeEditor->SetOpen(true, false);
    EXPECT_FALSE(timeline.Widgets().inlineDateEditor->PopupOpen());
    table->scrollIndex = 5;
    Layout();
    EXPECT_FALSE(timeline.Widgets().inlineDateEditor->visible);
    EXPECT_FALSE(timeline.Widgets().inlineDateEditor->PopupOpen());
    EXPECT_FALSE(timeline.Widgets().inlineTypeEditor->visible);
    EXPECT_FALSE(timeline.Widgets().inlineTypeEditor->PopupOpen());
    EXPECT_FALSE(timeline.Widgets().inlineDetailsEditor->visible);
}

TEST_F(PlantTimelineTest, TheEventDateFieldNeedsACurrentRowAndAValidDate) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    picker->SetDateText("2024-02-02", true);
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-01-01") << "no current row";
    table->selectedRow = 0;
    timeline.SyncEventDatePicker();
    EXPECT_EQ(picker->text, "2024-01-01");
    picker->SetText("2024-02", true);
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-01-01");
    picker->SetText("2024-02-02", true);
    EXPECT_EQ(Stored(event.ID).EventDate, "2024-02-02");
}

TEST_F(PlantTimelineTest, WithoutAStoreNothingHappens) {
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    GrowLogRecords noStore = records;
    noStore.store = nullptr;
    PlantTimeline bare(noStore, actions);
    bare.LoadTimeline();
    EXPECT_TRUE(bare.Events().empty());
    bare.AddEvent();
    bare.UpdateEventCell(0, 2, "x");
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM PlantEvents"), 1);
}

// An edit stores its own field only: the type another client gave the
// event meanwhile stays. A field changed there too keeps the file's value,
// which its cell shows (the inline editor typed into goes, taking no more
// keys), and the status line names what was typed.
TEST_F(PlantTimelineTest, AnEditKeepsWhatAnotherClientChangedMeanwhile) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    const std::string row = "SELECT EventDate || '|' || EventType || '|' || Details FROM "
                            "PlantEvents WHERE ID=" +
                            std::to_string(event.ID);
    ExecSql(database.Handle(), "UPDATE PlantEvents SET EventType='Topped';");
    timeline.UpdateEventCell(0, 2, "tall");
    EXPECT_EQ(Sql(row), "2024-01-01|Topped|tall");
    EXPECT_EQ(model->CellText(0, 1), "Topped");
    EXPECT_TRUE(statusTexts.empty());

    GLTextInput* editor = timeline.Widgets().inlineDetailsEditor;
    Layout();
    timeline.ShowInlineDetailsEditor(0, 2);
    ExecSql(database.Handle(), "UPDATE PlantEvents SET Details='theirs';");
    editor->SetText("tall and leafy", true);
    EXPECT_EQ(Sql(row), "2024-01-01|Topped|theirs");
    EXPECT_FALSE(editor->visible);
    EXPECT_EQ(model->CellText(0, 2), "theirs");
    EXPECT_EQ(LastStatus(),
              "Changed elsewhere meanwhile, so not stored: Details \"tall and leafy\".");
}

// At exit an edit the store refused is tried once more; one still refused
// is named with its typed text, one stored is not.
TEST_F(PlantTimelineTest, AnEditRefusedUntilTheExitIsNamedThere) {
    actions.canWrite = [] { return true; };
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    timeline.LoadTimeline();
    RefuseWrites("UPDATE", "PlantEvents");
    timeline.UpdateEventCell(0, 2, "later");
    EXPECT_EQ(LastStatus(), "Could not save timeline event.");
    std::vector<std::string> lines;
    timeline.StoreBeforeExit(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: timeline event of 2024-01-01: "
                                              "Details \"later\". Could not save timeline event."});
    EXPECT_EQ(Sql("SELECT Details FROM PlantEvents"), "a");

    timeline.UpdateEventCell(0, 2, "later still");
    ExecSql(database.Handle(), "DROP TRIGGER refuse_UPDATE_PlantEvents;");
    lines.clear();
    timeline.StoreBeforeExit(lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Sql("SELECT Details FROM PlantEvents"), "later still");
}

// Another program changes the details being typed into their cell: the
// key that finds them changed is not stored and ends the edit, the cell
// showing the file's details. The keys that follow reach nothing (BackSpace
// and Delete would empty the other program's text), and the line names
// what was typed until the grower begins an edit of the cell again, which
// edits the file's details.
TEST_F(PlantTimelineTest, AKeyRefusedForDetailsChangedElsewhereEndsTheirEdit) {
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a note");
    timeline.LoadTimeline();
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    table->TakeFocus(false);
    const auto keys = [this](const std::string& bytes) {
        for (const char c : bytes) {
            table->EventChar(static_cast<unsigned char>(c));
        }
    };
    keys("!!");
    EXPECT_EQ(Stored(event.ID).Details, "a note!!");
    OtherConnection other(databasePath);
    other.Exec("UPDATE PlantEvents SET Details='theirs', EventType='Topped';");
    keys("?");
    const std::string said = "Changed elsewhere meanwhile, so not stored: Details \"a note!!?\".";
    EXPECT_EQ(statusLine, said);
    EXPECT_FALSE(table->editing) << "the keys typed next would go onto their text";
    EXPECT_TRUE(table->HasFocus());
    EXPECT_EQ(model->CellText(0, 2), "theirs");
    EXPECT_EQ(model->CellText(0, 1), "Topped");
    keys(" ok");
    for (const int key : {kKeyBackspace, kKeyDelete, kKeyReturn}) {
        table->EventKeyDown(key, false, false, false);
    }
    EXPECT_EQ(Stored(event.ID).Details, "theirs");
    EXPECT_EQ(statusLine, said);
    EXPECT_EQ(ChangedElsewhereText(timeline.KeptValues()), said);

    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    EXPECT_EQ(table->editBuffer, "theirs");
    EXPECT_EQ(statusLine, kCountsLine);
    EXPECT_TRUE(timeline.KeptValues().empty());
    keys("!");
    EXPECT_EQ(Stored(event.ID).Details, "theirs!");
    EXPECT_EQ(Stored(event.ID).EventType, PlantEventType::Topped);
}

// Delete, BackSpace and Cut on the table's cells empty only what an event
// may lack, its details, naming the event and the text it held; an event's
// date and type stay (an emptied type would read as a Note), which the
// status line says once for the key. The row the keys were on stays current.
TEST_F(PlantTimelineTest, TheClearingKeysEmptyOnlyTheDetailsAndSaySo) {
    const PlantEvent topped = AddEvent(plant, "2026-12-17", PlantEventType::Topped, "");
    const std::string details(285, 'd');
    const PlantEvent note = AddEvent(plant, "2026-12-18", PlantEventType::Note, details);
    HarvestRecord harvest;
    harvest.HarvestDate = "2026-12-19";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    timeline.LoadTimeline();
    ASSERT_EQ(Column(1), (Names{"Topped", "Note", "Harvest"}));
    const std::string kept = "Not cleared: an event's Type cannot be empty (Delete Event removes "
                             "the event).";

    // The type cell, clicked, its list dismissed: Delete.
    ClickCell(0, 1, 0.3);
    ASSERT_TRUE(timeline.DismissTypeEditor());
    table->TakeFocus(false);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(Stored(topped.ID).EventType, PlantEventType::Topped);
    EXPECT_EQ(LastStatus(), kept);
    EXPECT_EQ(model->CellText(0, 1), "Topped");
    // The date: BackSpace.
    table->SelectCell(0, 0);
    ASSERT_TRUE(table->EventKeyDown(kKeyBackspace, false, false, false));
    EXPECT_EQ(Stored(topped.ID).EventDate, "2026-12-17");
    EXPECT_EQ(LastStatus(), "Not cleared: an event's Date cannot be empty (Delete Event removes "
                            "the event).");

    // The details: emptied and named.
    statusTexts.clear();
    table->SelectCell(1, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(Stored(note.ID).Details, "");
    EXPECT_EQ(statusTexts,
              Names{"Cleared the Details of the 2026-12-18 Note: \"" + details + "\"."});
    EXPECT_EQ(model->CellText(1, 2), "");
    EXPECT_EQ(table->CurrentRow(), 1);
    // Again: nothing left to clear, nothing said, no other row taken.
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(statusTexts.size(), 1u);

    // Every cell (Ctrl+A): nothing is emptied, once said; the harvest's
    // event keeps its details, its type and its link.
    const std::string harvestDetails = Stored(timeline.Events()[2].ID).Details;
    ASSERT_FALSE(harvestDetails.empty());
    statusTexts.clear();
    ASSERT_TRUE(table->EventKeyDown('a', false, true, false));
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(statusTexts, Names{"Not cleared: select one cell to clear it; Delete Event removes "
                                 "an event."});
    EXPECT_EQ(Stored(timeline.Events()[2].ID).Details, harvestDetails);
    EXPECT_EQ(Column(2), (Names{"", "", harvestDetails}));
    // Two cells of one row (Shift+Right from a Type cell) are no one cell.
    table->SelectCell(2, 1);
    ASSERT_TRUE(table->EventKeyDown(kKeyRight, true, false, false));
    ASSERT_TRUE(table->EventKeyDown(kKeyBackspace, false, false, false));
    EXPECT_EQ(Stored(timeline.Events()[2].ID).Details, harvestDetails);
    EXPECT_EQ(statusTexts.size(), 2u);
    // One cell clears it, named whole.
    table->SelectCell(2, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(LastStatus(),
              "Cleared the Details of the 2026-12-19 Harvest: \"" + harvestDetails + "\".");
    EXPECT_EQ(Column(1), (Names{"Topped", "Note", "Harvest"}));
    EXPECT_EQ(Sql("SELECT e.EventType FROM HarvestRecords h JOIN PlantEvents e ON e.ID = "
                  "h.TimelineEventID"),
              "Harvest");

    // An emptied type or date committed or pasted is refused the same way.
    table->BeginEdit(0, 1);
    Retype(*table, "");
    table->CommitEdit();
    EXPECT_EQ(Stored(topped.ID).EventType, PlantEventType::Topped);
    EXPECT_EQ(LastStatus(), kept);
    EXPECT_EQ(model->CellText(0, 1), "Topped");
    table->BeginEdit(0, 0);
    Retype(*table, "");
    table->CommitEdit();
    EXPECT_EQ(Stored(topped.ID).EventDate, "2026-12-17");
    EXPECT_EQ(model->CellText(0, 0), "2026-12-17");
    EXPECT_EQ(LastStatus(), "Not cleared: an event's Date cannot be empty (Delete Event removes "
                            "the event).");
}

// An edited cell shows the row as stored, the rows in their order, from the
// events in memory: an event another program changed meanwhile shows as it
// is once the timeline is loaded again.
TEST_F(PlantTimelineTest, AnEditedRowTakesItsPlaceWithoutTheTimelineReadAgain) {
    const PlantEvent first = AddEvent(plant, "2024-01-01", PlantEventType::Note, "first");
    const PlantEvent second = AddEvent(plant, "2024-02-01", PlantEventType::Note, "second");
    AddEvent(plant, "2024-03-01", PlantEventType::Note, "third");
    timeline.LoadTimeline();
    ExecSql(database.Handle(),
            "UPDATE PlantEvents SET Details='theirs' WHERE ID=" + std::to_string(second.ID));
    timeline.UpdateEventCell(0, 0, "2024-02-15");
    EXPECT_EQ(Stored(first.ID).EventDate, "2024-02-15");
    EXPECT_EQ(Column(0), (Names{"2024-02-01", "2024-02-15", "2024-03-01"}));
    EXPECT_EQ(Column(2), (Names{"second", "first", "third"}));
    ASSERT_EQ(timeline.Events().size(), 3u);
    EXPECT_EQ(timeline.Events()[1].ID, first.ID);
    timeline.UpdateEventCell(2, 1, "Topped");
    EXPECT_EQ(Column(1), (Names{"Note", "Note", "Topped"}));
    timeline.LoadTimeline();
    EXPECT_EQ(Column(2), (Names{"theirs", "first", "third"}));
}
