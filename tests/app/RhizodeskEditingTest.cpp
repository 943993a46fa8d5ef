// The property grid and the timeline as the main window wires them: the
// selection fills both, their saves refresh the window's lists and tree,
// their failures stand on the window's status line, and the reloads they
// ask for wait for the next frame.
#include "app/GLRhizodesk.h"

#include "app/PlantTree.h"
#include "app/RhizodeskText.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "store/PlantDates.h"
#include "store/PlantEnums.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/TreeDump.h"
#include "tests/store/StoreTest.h"
#include "ui/KeyRouting.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;
using Rows = std::vector<std::vector<std::string>>;

class RhizodeskEditingTest : public MainWindowTest {};

} // namespace

TEST_F(RhizodeskEditingTest, TheSelectionFillsTheGridAndTheTimeline) {
    const Plant alpha = MakePlant("Alpha");
    const Plant beta = MakePlant("Beta");
    AddEvent(alpha, "2024-05-01", PlantEventType::Topped, "late");
    AddEvent(alpha, "2024-01-01", PlantEventType::Note, "early");
    AddEvent(beta, "2024-02-02", PlantEventType::Feed, "fed");
    window->Reload();
    ASSERT_EQ(window->propertyGrid->rows.size(), 1u);
    EXPECT_EQ(window->propertyGrid->rows[0].label->text, "Plant");
    EXPECT_EQ(window->timelineModel->RowCount(), 0);

    ChooseInTree("plant:" + alpha.UUID);
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Alpha");
    EXPECT_EQ(window->propertyGrid->columnPairs, 2);
    EXPECT_THAT(TimelineColumn(0), ElementsAre("2024-01-01", "2024-05-01"));
    EXPECT_THAT(TimelineColumn(1), ElementsAre("Note", "Topped"));

    ChooseInTree("plant:" + beta.UUID);
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Beta");
    EXPECT_THAT(TimelineColumn(2), ElementsAre("fed"));
    EXPECT_EQ(window->eventDatePicker->text, TodayDate());

    // A strain shows its rows and no timeline.
    window->NewStrain();
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Strain 1");
    EXPECT_EQ(window->timelineModel->RowCount(), 0);
}

// A plant clicked in the tree, then a command through a real click: its new
// record is the selection (in the grid and highlighted in the tree) from
// the same frame on, so the next Delete takes it and not the clicked plant.
TEST_F(RhizodeskEditingTest, TheNextDeleteTakesACommandsNewRecordNotTheClickedPlant) {
    const Plant older = MakePlant("Older");
    const Plant other = MakePlant("Other");
    window->Reload();
    const struct {
        const char* caption;
        GLButton* GLRhizodesk::*button;
        std::string created;
    } cases[] = {
        {"New Plant", &GLRhizodesk::newPlantButton,
         "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 3'"},
        {"New Clone", &GLRhizodesk::newCloneButton,
         "SELECT COUNT(*) FROM Plants WHERE Name = 'Older clone'"},
        {"Duplicate", &GLRhizodesk::duplicateButton,
         "SELECT COUNT(*) FROM Plants WHERE Name = 'Older copy'"},
        {"New Strain", &GLRhizodesk::newStrainButton,
         "SELECT COUNT(*) FROM Strains WHERE Name = 'Strain 1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ChooseInTree("plant:" + older.UUID);
        NextFrame();
        ClickToolbar(window->*c.button);
        ASSERT_EQ(QueryInt(Db(), c.created), 1);
        EXPECT_FALSE(window->plantSelected && window->selectedPlant.UUID == older.UUID);
        NextFrame();
        const std::string key = window->plantSelected
                                    ? "plant:" + window->selectedPlant.UUID
                                    : "strain:" + std::to_string(window->selectedStrain.ID);
        EXPECT_NE(key, "plant:" + older.UUID);
        ASSERT_NE(window->plantTree->selected, nullptr);
        EXPECT_EQ(window->plantTree->selected->key, key);
        EXPECT_EQ(Grid().GetPropertyText("Name"),
                  window->plantSelected ? window->selectedPlant.Name : window->selectedStrain.Name);

        ClickToolbar(window->deleteButton);
        NextFrame();
        EXPECT_EQ(QueryInt(Db(), c.created), 0);
        EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Plants ORDER BY Name"),
                  (Rows{{"Older"}, {"Other"}}));
        EXPECT_EQ(window->plantTree->selected, nullptr);
    }
    EXPECT_EQ(QueryText(Db(), "SELECT UUID FROM Plants WHERE Name = 'Other'"), other.UUID);
}

// A date is judged when the grower is done with it. While it is typed, a
// text that is no date (yet) is not stored and says nothing; once the field
// is left (a click elsewhere, Escape) or Return is pressed, the status line
// names the text, the log has one line of it, and the field shows the
// stored date again.
TEST_F(RhizodeskEditingTest, ADateThatIsNoDateIsNamedOnceTheFieldIsLeft) {
    ChooseSownPlant("2024-01-01");
    GLTextInput* seed = Grid().propertyEditors.at("SeedDate");
    GLTextInput* tent = Grid().propertyEditors.at("Tent");
    const auto clickInto = [&](GLTextInput* field) {
        ClickInto(*field);
        Key(kKeyEnd);
    };
    const auto named = [](const std::string& text) {
        return "Not a valid date: " + text + " (use YYYY-MM-DD).";
    };
    const auto logged = [](const std::string& text) {
        return LogMessagesContaining("Not a valid date: " + text).size();
    };

    // Typed over the stored date, key by key, with a frame after each.
    clickInto(seed);
    Key('a', 1, kCtrlMask);
    for (const char c : std::string("2024-02-30")) {
        Text(std::string(1, c));
        NextFrame();
        EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1")) << seed->text;
    }
    EXPECT_EQ(seed->text, "2024-02-30");
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants"), "2024-01-01");
    EXPECT_TRUE(LogMessagesContaining("Not a valid date").empty());

    // A click into another field leaves it.
    clickInto(tent);
    EXPECT_EQ(window->statusText, named("2024-02-30"));
    EXPECT_EQ(seed->text, "2024-01-01");
    NextFrame();
    EXPECT_EQ(window->statusText, named("2024-02-30"));
    EXPECT_EQ(logged("2024-02-30"), 1u);
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants"), "2024-01-01");

    // Return on a half-typed date: named at once, the field keeps the focus.
    clickInto(seed);
    Key(kKeyBackspace, 2);
    Text("2");
    Key(kKeyReturn);
    EXPECT_EQ(window->statusText, named("2024-01-2"));
    EXPECT_EQ(seed->text, "2024-01-01");
    EXPECT_TRUE(seed->HasFocus());
    // Escape leaves it, which judges it.
    Key(kKeyEnd);
    Key(kKeyBackspace);
    Key(kKeyEscape);
    EXPECT_EQ(window->statusText, named("2024-01-0"));
    EXPECT_EQ(seed->text, "2024-01-01");
    EXPECT_EQ(logged("2024-01-0 "), 1u);

    // A real date is stored as it is typed and says nothing when left.
    clickInto(seed);
    Key('a', 1, kCtrlMask);
    Text("2024-02-15");
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants"), "2024-02-15");
    clickInto(tent);
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1"));
    EXPECT_EQ(seed->text, "2024-02-15");
    // Nor does a field left empty: the date is cleared.
    clickInto(seed);
    Key('a', 1, kCtrlMask);
    Key(kKeyDelete);
    clickInto(tent);
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants"), "");
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1"));
}

// However the grower is done with a typed field (a click into another
// field, Tab, Shift+Tab, Return), its text is judged once, and only then:
// frames that follow and a later leave of a field not typed into again say
// nothing more.
TEST_F(RhizodeskEditingTest, ATypedFieldIsJudgedOnceHoweverItIsLeft) {
    ChooseSownPlant("2024-01-01");
    GLTextInput* seed = Grid().propertyEditors.at("SeedDate");
    GLTextInput* tent = Grid().propertyEditors.at("Tent");
    const auto clickInto = [&](GLTextInput* field) { ClickInto(*field); };
    struct Case {
        const char* how;
        const char* typed;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"click", "2024-13-41", [&] { clickInto(tent); }},
        {"Tab", "2024-13-42", [&] { Key(kKeyTab); }},
        {"Shift+Tab", "2024-13-43", [&] { Key(kKeyTab, 1, kShiftMask); }},
        {"Return", "2024-13-44", [&] { Key(kKeyReturn); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        clickInto(seed);
        Key('a', 1, kCtrlMask);
        Text(c.typed);
        NextFrame();
        EXPECT_TRUE(LogMessagesContaining(c.typed).empty()) << "judged while typed";
        c.leave();
        EXPECT_EQ(LogMessagesContaining(c.typed).size(), 1u);
        EXPECT_EQ(window->statusText,
                  std::string("Not a valid date: ") + c.typed + " (use YYYY-MM-DD).");
        EXPECT_EQ(seed->text, "2024-01-01");
        NextFrame();
        NextFrame();
        clickInto(tent);
        NextFrame();
        EXPECT_EQ(LogMessagesContaining(c.typed).size(), 1u) << "judged once";
    }
    EXPECT_EQ(QueryText(Db(), "SELECT SeedDate FROM Plants"), "2024-01-01");
}

// Number fields are judged as dates are: "x9" in Flowering Weeks and "abc"
// in Dry Weight, which begin with no number, keep the stored numbers and,
// once left, name the text and show the stored value again.
// A Harvest Date is stored when the grower is done with it: when the field
// is left, on Return, or at once when a day is picked from its calendar; an
// open calendar does not make a typed key done. Emptied, the date of a
// harvested plant is kept and said, however the field was finished.
TEST_F(RhizodeskEditingTest, AHarvestDateIsStoredWhenItIsDoneWithWhateverTheCalendarShows) {
    enum class Done { Left, Return, Picked };
    const struct {
        const char* name;
        bool harvested;
        bool calendar;
        Done done;
    } cases[] = {
        {"typed with the calendar open, left", false, true, Done::Left},
        {"typed with the calendar open, Return", false, true, Done::Return},
        {"typed with the calendar closed, left", false, false, Done::Left},
        {"a day picked", false, true, Done::Picked},
        {"emptied with the calendar open, left", true, true, Done::Left},
        {"emptied with the calendar open, Return", true, true, Done::Return},
        {"emptied with the calendar closed, Return", true, false, Done::Return},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Plant plant = MakePlant(c.name);
        if (c.harvested) {
            HarvestRecord harvest;
            harvest.HarvestDate = "2026-01-15";
            ASSERT_TRUE(store.SaveHarvest(plant, harvest));
        }
        // What the last case asked of the next frame first.
        NextFrame();
        window->Reload();
        ChooseInTree("plant:" + plant.UUID);
        NextFrame();
        const std::string where = " WHERE UUID = '" + plant.UUID + "'";
        const auto stored = [&] {
            return QueryText(Db(), "SELECT Stage || '|' || HarvestDate FROM Plants" + where) + "|" +
                   QueryText(Db(), "SELECT COUNT(*) FROM HarvestRecords WHERE PlantUUID = '" +
                                       plant.UUID + "'") +
                   "|" +
                   QueryText(Db(), "SELECT COUNT(*) FROM PlantEvents WHERE EventType = 'Harvest' "
                                   "AND PlantUUID = '" +
                                       plant.UUID + "'");
        };
        const std::string before = stored();
        auto* field = static_cast<GLDatePicker*>(Grid().propertyEditors.at("HarvestDate"));
        ClickInto(*field);
        if (c.calendar) {
            Click(field->x2 - 0.004, (field->y1 + field->y2) / 2.0);
            NextFrame();
            ASSERT_TRUE(field->PopupOpen());
            ASSERT_TRUE(field->HasFocus());
        }
        std::string date = "2026-05-03";
        if (c.done == Done::Picked) {
            double l = 0, t = 0, r = 0, b = 0;
            field->GetPopupRect(l, t, r, b);
            const int cell = GLDatePicker::Weekday(field->viewYear, field->viewMonth, 1) + 2;
            date = GLDatePicker::FormatDate(field->viewYear, field->viewMonth, 3);
            Click(l + (cell % 7 + 0.5) * (r - l) / 7.0, t - (cell / 7 + 2.5) * (t - b) / 8.0);
            EXPECT_FALSE(field->PopupOpen());
            EXPECT_EQ(stored(), "Harvested|" + date + "|1|1") << "a picked day is done at once";
            continue;
        }
        Key(kKeyEnd);
        Key(kKeyBackspace, 10);
        if (!c.harvested) {
            Text(date);
        }
        EXPECT_EQ(stored(), before) << "no key of the typing is done";
        EXPECT_EQ(field->PopupOpen(), c.calendar);
        if (c.done == Done::Return) {
            Key(kKeyReturn);
        } else {
            ClickInto(*Grid().propertyEditors.at("Tent"));
        }
        if (c.harvested) {
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(field->text, "2026-01-15");
            EXPECT_EQ(window->statusText, HarvestDateKeptText("2026-01-15"));
        } else {
            EXPECT_EQ(stored(), "Harvested|2026-05-03|1|1");
        }
    }
}

TEST_F(RhizodeskEditingTest, ANumberThatIsNoNumberIsNamedOnceTheFieldIsLeft) {
    Strain strain;
    strain.Name = "Haze";
    strain.FloweringWeeks = 9;
    ASSERT_TRUE(store.AddStrain(strain));
    Plant plant = MakePlant("Bud");
    HarvestRecord harvest;
    harvest.DryWeightG = 12.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    window->Reload();
    const struct {
        std::string node;
        const char* key;
        bool selectAll;
        std::string typed;
        std::string query;
        std::string stored;
        std::string named;
    } cases[] = {
        {"strain:" + std::to_string(strain.ID), "FloweringWeeks", true, "x9",
         "SELECT FloweringWeeks FROM Strains", "9",
         "Not a valid number: x9 (use digits, such as 9)."},
        {"plant:" + plant.UUID, nullptr, true, "abc", "SELECT DryWeightG FROM HarvestRecords",
         "12.0", "Not a valid number: abc (use digits, such as 12.5)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        ChooseInTree(c.node);
        // The grid of the new selection is laid out by the frame after it.
        NextFrame();
        NextFrame();
        GLTextInput* field =
            c.key != nullptr ? Grid().propertyEditors.at(c.key) : Grid().dryWeightInput;
        GLTextInput* other = Grid().propertyEditors.at("Name");
        ASSERT_NE(field, nullptr);
        Click((field->x1 + field->x2) / 2.0, (field->y1 + field->y2) / 2.0);
        ASSERT_TRUE(field->HasFocus());
        Key(c.selectAll ? 'a' : kKeyEnd, 1, c.selectAll ? kCtrlMask : 0);
        const size_t before = LogMessagesContaining("Not a valid number").size();
        Text(c.typed);
        EXPECT_EQ(QueryText(Db(), c.query), c.stored);
        EXPECT_EQ(LogMessagesContaining("Not a valid number").size(), before);
        // Left by a click into another field.
        Click((other->x1 + other->x2) / 2.0, (other->y1 + other->y2) / 2.0);
        ASSERT_TRUE(other->HasFocus());
        EXPECT_EQ(window->statusText, c.named);
        EXPECT_EQ(field->text, c.stored);
        EXPECT_EQ(QueryText(Db(), c.query), c.stored);
        EXPECT_EQ(LogMessagesContaining(c.named).size(), 1u);
    }
}

// A paste adds no events: the lines past the last row are not stored, and
// the status line says how many.
TEST_F(RhizodeskEditingTest, APasteLongerThanTheTimelineSaysHowManyLinesWereNotStored) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent first = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    const PlantEvent second = AddEvent(plant, "2024-01-02", PlantEventType::Note, "b");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    GLTable* table = window->timelineTable;
    const auto pasteIntoDetails = [&](const std::string& text) {
        table->activeRow = 0;
        table->activeColumn = 2;
        table->PasteText(text);
    };

    pasteIntoDetails("one\ntwo\nthree\nfour\n");
    EXPECT_EQ(Details(first), "one");
    EXPECT_EQ(Details(second), "two");
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM PlantEvents"), 2);
    EXPECT_EQ(window->statusText, "2 pasted lines were not stored: the timeline has only 2 rows.");
    EXPECT_THAT(TimelineColumn(2), ElementsAre("one", "two")) << "the table shows what is stored";
    NextFrame();
    EXPECT_EQ(window->statusText, "2 pasted lines were not stored: the timeline has only 2 rows.");

    // A paste that fits says nothing of the kind.
    pasteIntoDetails("x\ny");
    EXPECT_EQ(Details(second), "y");
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1"));
}

// The Details cell opened by a click takes the editing keys of a text
// field through the key chain: Ctrl+A and Shift+Home select the old note,
// so what is typed replaces it.
TEST_F(RhizodeskEditingTest, TheDetailsCellSelectsWithTheKeysOfATextField) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "old note");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    const struct {
        const char* what;
        int32_t key;
        int32_t modifiers;
        const char* typed;
    } cases[] = {{"Ctrl+A", 'a', kCtrlMask, "new note"},
                 {"Shift+Home", kKeyHome, kShiftMask, "fresh"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClickCell(0, 2);
        ASSERT_TRUE(window->timelineTable->editing);
        Key(c.key, 1, c.modifiers);
        Text(c.typed);
        Key(kKeyReturn);
        EXPECT_FALSE(window->timelineTable->editing);
        EXPECT_EQ(Details(event), c.typed);
        EXPECT_THAT(TimelineColumn(2), ElementsAre(c.typed));
    }
}

// The details are stored as they are typed; Escape gives the typing up in
// the grow log as on screen: the event holds the details it had when the
// edit began, in the Details cell and in the inline details editor alike.
TEST_F(RhizodeskEditingTest, EscapeGivesUpTheTypedDetailsInTheFileAsOnScreen) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent event =
        AddEvent(plant, "2024-01-01", PlantEventType::Feed, "Fed 2 L bloom nutrients");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    ClickCell(0, 2);
    ASSERT_TRUE(window->timelineTable->editing);
    Key(kKeyEnd);
    Key(kKeyBackspace, 10);
    ASSERT_EQ(Details(event), "Fed 2 L bloom");
    Key(kKeyEscape);
    EXPECT_FALSE(window->timelineTable->editing);
    EXPECT_EQ(Details(event), "Fed 2 L bloom nutrients");
    EXPECT_THAT(TimelineColumn(2), ElementsAre("Fed 2 L bloom nutrients"));
    // Reopened, the edit starts from what the file holds.
    ClickCell(0, 2);
    Text("!");
    Key(kKeyReturn);
    EXPECT_EQ(Details(event), "Fed 2 L bloom nutrients!");

    GLTextInput* inline_ = window->inlineDetailsEditor;
    Timeline().ShowInlineDetailsEditor(0, 2);
    ASSERT_TRUE(inline_->visible);
    Key(kKeyBackspace, 11);
    ASSERT_EQ(Details(event), "Fed 2 L bloom");
    Key(kKeyEscape);
    EXPECT_EQ(Details(event), "Fed 2 L bloom nutrients!");
    EXPECT_THAT(TimelineColumn(2), ElementsAre("Fed 2 L bloom nutrients!"));
    EXPECT_FALSE(inline_->visible);
}

// Another program commits the details being typed into their cell: the key
// that finds them changed ends the edit unwritten, and the keys typed next
// reach nothing. The window's line names what was typed over its status
// updates and a Refresh, until a click into the cell, which edits the
// file's details.
TEST_F(RhizodeskEditingTest, KeysAfterDetailsChangedElsewhereReachNothingUntilTheCellIsEntered) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    GLTable* table = window->timelineTable;
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    Text("outside one");
    ASSERT_EQ(Details(event), "outside one");
    const std::string counts = window->statusText;
    ASSERT_THAT(counts, StartsWith("Plants 1 | "));
    // The status line as a later action of the grower shows it.
    const auto updated = [&] {
        window->BeginAction();
        window->UpdateStatus();
        return window->statusText;
    };
    OtherConnection other(databasePath);
    other.Exec("UPDATE PlantEvents SET Details='outside two';");
    Text("D");
    const std::string said =
        "Changed elsewhere meanwhile, so not stored: Details \"outside oneD\".";
    EXPECT_EQ(window->statusText, said);
    EXPECT_FALSE(table->editing);
    EXPECT_THAT(TimelineColumn(2), ElementsAre("outside two"));
    Text("ark");
    Key(kKeyBackspace);
    Key(kKeyDelete);
    Key(kKeyReturn);
    EXPECT_EQ(Details(event), "outside two");
    EXPECT_EQ(window->statusText, said);
    EXPECT_EQ(updated(), said);
    Press(window->refreshButton);
    NextFrame();
    EXPECT_EQ(updated(), said);
    EXPECT_THAT(TimelineColumn(2), ElementsAre("outside two"));

    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    EXPECT_EQ(table->editBuffer, "outside two");
    EXPECT_EQ(window->statusText, counts);
    Text("!");
    EXPECT_EQ(Details(event), "outside two!");
    EXPECT_EQ(updated(), counts);
}

TEST_F(RhizodeskEditingTest, ReplacingTheTimelineDropsAnOpenCellEdit) {
    const Plant alpha = MakePlant("Alpha");
    const Plant beta = MakePlant("Beta");
    const PlantEvent mine = AddEvent(alpha, "2024-01-01", PlantEventType::Note, "mine");
    const PlantEvent theirs = AddEvent(beta, "2024-01-01", PlantEventType::Note, "theirs");
    window->Reload();
    GLTable* table = window->timelineTable;

    // Typed into alpha's event, then beta chosen in the tree.
    ChooseInTree("plant:" + alpha.UUID);
    table->TakeFocus(false);
    table->BeginEdit(0, 2);
    table->EventChar('!');
    ChooseInTree("plant:" + beta.UUID);
    EXPECT_FALSE(table->editing);
    table->EventKeyDown(kKeyReturn, false, false, false);
    EXPECT_EQ(Details(theirs), "theirs");
    EXPECT_EQ(Details(mine), "mine!");

    // A reload that puts another event on the edited row.
    table->TakeFocus(false);
    table->BeginEdit(0, 2);
    table->EventChar('?');
    const PlantEvent earlier = AddEvent(beta, "2023-12-01", PlantEventType::Note, "earlier");
    Press(window->refreshButton);
    NextFrame();
    EXPECT_THAT(TimelineColumn(2), ElementsAre("earlier", "theirs?"));
    EXPECT_FALSE(table->editing);
    table->EventKeyDown(kKeyReturn, false, false, false);
    EXPECT_EQ(Details(earlier), "earlier");
    EXPECT_EQ(Details(theirs), "theirs?");
}

TEST_F(RhizodeskEditingTest, ARenamedStrainRefreshesTheListsAndTheTreeButNotTheGrid) {
    window->NewStrain();
    Plant plant;
    plant.Name = "Bud";
    plant.Strain = "Strain 1";
    ASSERT_TRUE(plant.Save(store));
    window->Reload();
    ASSERT_TRUE(window->strainSelected);
    GLTextInput* name = Grid().propertyEditors.at("Name");

    name->SetText("Kush", true);
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Strains"), (Rows{{"Kush"}}));
    EXPECT_EQ(QueryRows(Db(), "SELECT Strain FROM Plants"), (Rows{{"Kush"}}));
    ASSERT_EQ(window->strains.size(), 1u);
    EXPECT_EQ(window->strains[0].Name, "Kush");
    EXPECT_EQ(window->plants[0].Strain, "Kush");
    EXPECT_EQ(TreeLabel("strain:1"), "Kush");
    EXPECT_EQ(Grid().propertyEditors.at("Name"), name) << "the grid is not rebuilt";
    EXPECT_FALSE(window->reloadPending);

    // The plant chosen next shows its strain, and its next keystroke keeps it.
    ChooseInTree("plant:" + plant.UUID);
    EXPECT_EQ(Shown(Grid().strainDropdown), "Kush");
    Type("Tent", "Tent A");
    EXPECT_EQ(QueryRows(Db(), "SELECT Strain, Tent FROM Plants"), (Rows{{"Kush", "Tent A"}}));

    // A refused name stands on the window's status line.
    Type("Name", "");
    EXPECT_EQ(window->statusText, "Could not save plant. A plant needs a name.");
}

TEST_F(RhizodeskEditingTest, APlantSaveRefreshesTheMotherCandidates) {
    const Plant mother = MakePlant("Mother");
    const Plant child = MakePlant("Child");
    window->Reload();
    ASSERT_TRUE(window->SelectPlant(child.UUID));
    const std::vector<std::string>& choices = Grid().motherChoices;
    int index = -1;
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i] == mother.UUID) {
            index = static_cast<int>(i);
        }
    }
    ASSERT_GT(index, 0);
    Grid().motherDropdown->SetSelectedIndex(index, true);
    EXPECT_EQ(QueryText(Db(), "SELECT m.UUID FROM Plants p JOIN Plants m ON m.ID = "
                              "p.MotherPlantID WHERE p.Name = 'Child'"),
              mother.UUID);

    // The mother can no longer be given her own clone.
    ASSERT_TRUE(window->SelectPlant(mother.UUID));
    EXPECT_THAT(Grid().motherChoices, ElementsAre(""));
}

TEST_F(RhizodeskEditingTest, AfterAHarvestTheStageShowsHarvestedAndTheNextSaveKeepsIt) {
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    EXPECT_EQ(Shown(Grid().stageDropdown), "Veg");

    Enter(Grid().dryWeightInput, "42");
    EXPECT_EQ(QueryRows(Db(), "SELECT Stage, HarvestDate FROM Plants"),
              (Rows{{"Harvested", TodayDate()}}));
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM HarvestRecords"), 1);
    EXPECT_EQ(Shown(Grid().stageDropdown), "Harvested");
    EXPECT_EQ(Grid().GetPropertyText("HarvestDate"), TodayDate());

    Type("Name", "Bud 2");
    EXPECT_EQ(QueryRows(Db(), "SELECT Name, Stage FROM Plants"), (Rows{{"Bud 2", "Harvested"}}));
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 0 | Flower 0 | Harvested 1"));
}

// After a harvest save the grid shows what was stored, and the timeline
// shows the Harvest event the save wrote, both at once.
TEST_F(RhizodeskEditingTest, AHarvestSaveShowsTheStoredValuesAndItsEvent) {
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    ASSERT_EQ(window->timelineModel->RowCount(), 0);

    Enter(Grid().qualityInput, "15");
    EXPECT_EQ(QueryText(Db(), "SELECT QualityRating FROM HarvestRecords"), "10.0");
    EXPECT_EQ(Grid().qualityInput->text, "10.0");
    EXPECT_THAT(TimelineColumn(1), ElementsAre("Harvest"));
    EXPECT_THAT(TimelineColumn(2), ElementsAre("Wet 0.0 g | Dry 0.0 g | Quality 10.0/10"));

    Enter(Grid().seedYieldInput, "2.5");
    EXPECT_EQ(QueryInt(Db(), "SELECT SeedYield FROM HarvestRecords"), 3);
    EXPECT_EQ(Grid().seedYieldInput->text, "3");
    EXPECT_THAT(TimelineColumn(2),
                ElementsAre("Wet 0.0 g | Dry 0.0 g | Seeds 3 | Quality 10.0/10"));

    // A value stored as typed keeps its text while it is typed.
    Enter(Grid().dryWeightInput, "4.");
    EXPECT_EQ(QueryText(Db(), "SELECT DryWeightG FROM HarvestRecords"), "4.0");
    EXPECT_EQ(Grid().dryWeightInput->text, "4.");
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM PlantEvents"), 1);
}

// A failure text stands until the next save succeeds, also when that save
// comes in the same frame (keys typed quickly), then the counts come back.
TEST_F(RhizodeskEditingTest, AFailureTextStandsUntilTheNextSuccessfulSave) {
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    Type("Name", "");
    EXPECT_EQ(window->statusText, "Could not save plant. A plant needs a name.");
    NextFrame();
    EXPECT_EQ(window->statusText, "Could not save plant. A plant needs a name.");
    Type("Name", "B");
    Type("Name", "");
    Type("Name", "Bo");
    EXPECT_EQ(QueryText(Db(), "SELECT Name FROM Plants"), "Bo");
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1"));

    window->NewStrain();
    window->NewStrain();
    ASSERT_EQ(Grid().GetPropertyText("Name"), "Strain 2");
    Type("Name", "Strain 1");
    EXPECT_EQ(window->statusText, "Could not save strain. Names must be unique.");
    Type("Name", "Strain 12");
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Strains ORDER BY ID"),
              (Rows{{"Strain 1"}, {"Strain 12"}}));
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 1"));
}

TEST_F(RhizodeskEditingTest, AStageChosenInTheGridReloadsAtTheNextFrame) {
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    GLDropdown* stage = Grid().stageDropdown;

    Choose(stage, "Flower");
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants"), "Flower");
    EXPECT_TRUE(window->reloadPending);
    EXPECT_EQ(Grid().stageDropdown, stage) << "not rebuilt inside its own handler";

    NextFrame();
    EXPECT_FALSE(window->reloadPending);
    EXPECT_NE(Grid().stageDropdown, stage);
    EXPECT_EQ(Shown(Grid().stageDropdown), "Flower");
    EXPECT_THAT(window->statusText, StartsWith("Plants 1 | Veg 0 | Flower 1"));
}

TEST_F(RhizodeskEditingTest, AddEventMakesTheNewEventTheCurrentRow) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent first = AddEvent(plant, "2024-01-01", PlantEventType::Note, "first");
    AddEvent(plant, "2024-06-01", PlantEventType::Note, "last");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);

    Choose(window->eventTypeDropdown, "Topped");
    window->eventDatePicker->SetText("2024-03-01", true);
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM PlantEvents WHERE EventDate = '2024-03-01'"), 0)
        << "no current row to re-date";
    Press(window->addEventButton);
    NextFrame();
    EXPECT_EQ(QueryRows(Db(), "SELECT EventType, Details FROM PlantEvents WHERE EventDate = "
                              "'2024-03-01'"),
              (Rows{{"Topped", ""}}));
    EXPECT_EQ(Timeline().CurrentRow(), 1);
    EXPECT_THAT(TimelineColumn(1), ElementsAre("Note", "Topped", "Note"));
    EXPECT_EQ(window->eventDatePicker->text, "2024-03-01");

    // The next date re-dates the new event, not the oldest one.
    window->eventDatePicker->SetText("2024-04-02", true);
    EXPECT_EQ(QueryText(Db(), "SELECT EventDate FROM PlantEvents WHERE EventType = 'Topped'"),
              "2024-04-02");
    EXPECT_EQ(
        QueryText(Db(), "SELECT EventDate FROM PlantEvents WHERE ID = " + std::to_string(first.ID)),
        "2024-01-01");
}

TEST_F(RhizodeskEditingTest, TheInlineEditorsLieOverTheirCellsAndStoreWhatIsChosen) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent event = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    GLTable* table = window->timelineTable;

    ClickCell(0, 0);
    NextFrame();
    GLDatePicker* dateEditor = window->inlineDateEditor;
    ASSERT_TRUE(dateEditor->visible);
    double l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(table->GetCellRect(0, 0, l, t, r, b));
    EXPECT_NEAR(dateEditor->x1, l, 1e-9);
    EXPECT_NEAR(dateEditor->y1, t, 1e-9);
    EXPECT_NEAR(dateEditor->x2, r, 1e-9);
    EXPECT_NEAR(dateEditor->y2, b, 1e-9);
    dateEditor->SetText("2024-03-09", true);
    EXPECT_EQ(QueryText(Db(), "SELECT EventDate FROM PlantEvents"), "2024-03-09");
    EXPECT_FALSE(dateEditor->visible);

    ClickCell(0, 1);
    NextFrame();
    GLDropdown* typeEditor = window->inlineTypeEditor;
    ASSERT_TRUE(typeEditor->visible);
    ASSERT_TRUE(table->GetCellRect(0, 1, l, t, r, b));
    EXPECT_NEAR(typeEditor->x1, l, 1e-9);
    EXPECT_NEAR(typeEditor->y2, b, 1e-9);
    Choose(typeEditor, "Feed");
    EXPECT_EQ(QueryText(Db(), "SELECT EventType FROM PlantEvents"), "Feed");

    // Details typed into the cell are stored as they are typed.
    ClickCell(0, 2);
    ASSERT_TRUE(table->editing);
    table->EventChar('!');
    EXPECT_EQ(Details(event), "a!");
    table->EventKeyDown(kKeyReturn, false, false, false);
    EXPECT_EQ(Details(event), "a!");
    EXPECT_THAT(TimelineColumn(2), ElementsAre("a!"));
}

// The date editor a click shows over a Date cell takes what is typed next,
// not the table under it; the date is stored and the timeline sorted again.
TEST_F(RhizodeskEditingTest, TheDateEditorShownByAClickTakesTheTypedKeys) {
    const Plant plant = MakePlant("Bud");
    const PlantEvent early = AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    AddEvent(plant, "2024-02-01", PlantEventType::Water, "b");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();
    ASSERT_THAT(TimelineColumn(0), ElementsAre("2024-01-01", "2024-02-01"));
    const int row = 0;
    GLTable* table = window->timelineTable;

    ClickCell(row, 0);
    NextFrame();
    GLDatePicker* dateEditor = window->inlineDateEditor;
    ASSERT_TRUE(dateEditor->visible);
    EXPECT_TRUE(dateEditor->HasFocus());
    EXPECT_FALSE(table->HasFocus());
    Key(kKeyEnd);
    EXPECT_EQ(table->activeRow, row) << "End stayed in the field";
    Key(kKeyBackspace, 10);
    EXPECT_EQ(dateEditor->text, "");
    Text("2024-02-15");
    EXPECT_EQ(
        QueryText(Db(), "SELECT EventDate FROM PlantEvents WHERE ID = " + std::to_string(early.ID)),
        "2024-02-15");
    NextFrame();
    EXPECT_THAT(TimelineColumn(0), ElementsAre("2024-02-01", "2024-02-15"));

    // Shown again, the field lies above the table that the click raised.
    ClickCell(0, 0);
    ASSERT_TRUE(dateEditor->visible);
    MoveTo((dateEditor->x1 + dateEditor->x2) / 2.0, (dateEditor->y1 + dateEditor->y2) / 2.0);
    Shell().MouseProcessing();
    EXPECT_TRUE(dateEditor->hovered);
}

// The type list a click shows over a Type cell stays above the table that
// the click raised: the next click opens it, and a click on an item stores
// that type.
TEST_F(RhizodeskEditingTest, TheTypeListShownByAClickTakesTheNextClicks) {
    const Plant plant = MakePlant("Bud");
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();

    ClickCell(0, 1);
    NextFrame();
    GLDropdown* typeEditor = window->inlineTypeEditor;
    ASSERT_TRUE(typeEditor->visible);
    ASSERT_FALSE(typeEditor->PopupOpen());
    Click((typeEditor->x1 + typeEditor->x2) / 2.0, (typeEditor->y1 + typeEditor->y2) / 2.0);
    ASSERT_TRUE(typeEditor->PopupOpen()) << "the click went to the table under the list";
    NextFrame();
    double l = 0, t = 0, r = 0, b = 0;
    typeEditor->GetListRect(l, t, r, b);
    const std::vector<std::string>& items = typeEditor->GetItems();
    const auto feed = std::find(items.begin(), items.end(), "Feed");
    ASSERT_NE(feed, items.end());
    const double rowHeight = typeEditor->y1 - typeEditor->y2;
    const double itemY = t - (static_cast<double>(feed - items.begin()) + 0.5) * rowHeight;
    ASSERT_EQ(typeEditor->ItemAt((l + r) / 2.0, itemY), feed - items.begin());
    Click((l + r) / 2.0, itemY);
    EXPECT_EQ(QueryText(Db(), "SELECT EventType FROM PlantEvents"), "Feed");
}

// Escape takes the type list's box away from its cell and stores nothing;
// an open list it first closes (the keys go to the open list first), the
// next Escape takes the box away.
TEST_F(RhizodeskEditingTest, EscapeTakesTheTypeListAwayFromItsCell) {
    const Plant plant = MakePlant("Bud");
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();
    GLDropdown* typeEditor = window->inlineTypeEditor;
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "shut");
        ClickCell(0, 1);
        NextFrame();
        ASSERT_TRUE(typeEditor->visible);
        if (open) {
            Click((typeEditor->x1 + typeEditor->x2) / 2.0, (typeEditor->y1 + typeEditor->y2) / 2.0);
            ASSERT_TRUE(typeEditor->PopupOpen());
            Key(kKeyEscape);
            NextFrame();
            EXPECT_FALSE(typeEditor->PopupOpen());
            EXPECT_TRUE(typeEditor->visible);
        }
        Key(kKeyEscape);
        NextFrame();
        EXPECT_FALSE(typeEditor->visible);
        EXPECT_FALSE(typeEditor->PopupOpen());
        EXPECT_EQ(Timeline().typeEditorRow, -1);
        EXPECT_EQ(window->timelineTable->openButtonRow(1), -1);
    }
    EXPECT_EQ(QueryText(Db(), "SELECT EventType FROM PlantEvents"), "Note");
}

// A click in the grid that meets no editor keeps the keys in the field that
// had them: what is typed next still lands there.
TEST_F(RhizodeskEditingTest, AClickInTheGridAwayFromTheEditorsKeepsTheTypingInTheField) {
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();
    GLTextInput* medium = Grid().propertyEditors.at("Medium");
    const PropertyGridRow* mediumRow = nullptr;
    const GLChildWindow* below = nullptr;
    for (const PropertyGridRow& row : window->propertyGrid->rows) {
        const GLChildWindow* editor = row.editor;
        if (editor == medium) {
            mediumRow = &row;
        } else if (editor->y1 < medium->y2 && editor->x1 < medium->x2 && medium->x1 < editor->x2 &&
                   (below == nullptr || editor->y1 > below->y1)) {
            below = editor;
        }
    }
    ASSERT_NE(mediumRow, nullptr);
    ASSERT_NE(below, nullptr);
    const GLLabel* caption = mediumRow->label;
    struct Case {
        const char* where;
        double x, y;
    };
    const Case cases[] = {
        {"between two rows", (medium->x1 + medium->x2) / 2.0, (medium->y2 + below->y1) / 2.0},
        {"on a caption", (caption->x1 + caption->x2) / 2.0, (caption->y1 + caption->y2) / 2.0},
    };
    std::string typed = medium->text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Click((medium->x1 + medium->x2) / 2.0, (medium->y1 + medium->y2) / 2.0);
        ASSERT_TRUE(medium->HasFocus());
        Click(c.x, c.y);
        EXPECT_TRUE(medium->HasFocus());
        EXPECT_FALSE(window->propertyGrid->HasFocus());
        Key(kKeyEnd);
        Text("x");
        typed += "x";
        EXPECT_EQ(medium->text, typed);
        EXPECT_EQ(QueryText(Db(), "SELECT Medium FROM Plants"), typed);
    }
}

TEST_F(RhizodeskEditingTest, TimelineFailuresStandOnTheStatusLine) {
    const Plant plant = MakePlant("Bud");
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "a");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    GLTable* table = window->timelineTable;

    // A date cell that is no date.
    table->TakeFocus(false);
    table->BeginEdit(0, 0);
    table->editBuffer = "2024-02-30";
    table->EventKeyDown(kKeyReturn, false, false, false);
    EXPECT_EQ(window->statusText, "Not a valid date: 2024-02-30 (use YYYY-MM-DD).");
    EXPECT_THAT(TimelineColumn(0), ElementsAre("2024-01-01"));
    EXPECT_EQ(QueryText(Db(), "SELECT EventDate FROM PlantEvents"), "2024-01-01");
    NextFrame();

    // "Flip to Flower" whose event the store refuses: neither the plant's
    // flip nor its event is stored, and the status line says so.
    ExecSql(Db(), "CREATE TRIGGER refuse BEFORE INSERT ON PlantEvents BEGIN SELECT "
                  "RAISE(ABORT, 'refused'); END;");
    Choose(window->eventTypeDropdown, "Flip to Flower");
    Press(window->addEventButton);
    EXPECT_EQ(window->statusText, "Could not update plant stage.");
    NextFrame();
    EXPECT_EQ(window->statusText, "Could not update plant stage.");
    EXPECT_EQ(QueryRows(Db(), "SELECT Stage, FlipDate FROM Plants"), (Rows{{"Veg", ""}}));
    EXPECT_EQ(Shown(Grid().stageDropdown), "Veg");
    EXPECT_EQ(Grid().GetPropertyText("FlipDate"), "");
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM PlantEvents"), 1);
}

// A click on a row that is no plant or strain ("Plants", "Unassigned",
// "Propagation", a mother group) selects nothing, so the highlight stays on
// the plant the grid shows, and Delete takes that plant alone; the rows'
// expanders still work.
TEST_F(RhizodeskEditingTest, ARowThatIsNoRecordLeavesTheHighlightOnTheSelectedPlant) {
    const Plant mother = MakePlant("Mother");
    Plant clone;
    clone.Name = "Cutting";
    clone.Stage = PlantStage::Clone;
    clone.MotherUUID = mother.UUID;
    ASSERT_TRUE(clone.Save(store));
    const Plant other = MakePlant("Other");
    window->Reload();
    const std::string pointed = "plant:" + other.UUID;
    ClickTreeRow(pointed);
    ASSERT_EQ(HighlightedKey(), pointed);
    for (const std::string& key : {std::string("root"), std::string("strain:0"),
                                   std::string("propagation"), "source:" + mother.UUID}) {
        SCOPED_TRACE(key);
        ClickTreeRow(key);
        NextFrame();
        EXPECT_EQ(HighlightedKey(), pointed);
        EXPECT_EQ(Grid().GetPropertyText("Name"), "Other");
    }
    ClickTreeRow("strain:0", true);
    EXPECT_EQ(TreeLabel(pointed), "") << "collapsed";
    ClickTreeRow("strain:0", true);
    EXPECT_EQ(TreeLabel(pointed), "Other");
    EXPECT_EQ(HighlightedKey(), pointed);

    ClickToolbar(window->deleteButton);
    NextFrame();
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Plants ORDER BY Name"),
              (Rows{{"Cutting"}, {"Mother"}}));
}

// A plant that leaves the stage filter by a change made in the grid stays
// in the tree, highlighted, while it is the one selected, so that Delete
// takes only what the tree shows highlighted; once another is selected, the
// next rebuild of the tree leaves it out.
TEST_F(RhizodeskEditingTest, TheSelectedPlantStaysHighlightedWhenItLeavesTheFilter) {
    Plant twelve;
    twelve.Name = "Plant 12";
    twelve.Stage = PlantStage::Flower;
    ASSERT_TRUE(twelve.Save(store));
    Plant other;
    other.Name = "Other";
    other.Stage = PlantStage::Flower;
    ASSERT_TRUE(other.Save(store));
    window->Reload();
    Choose(window->stageFilter, "Flower");
    const std::string key = "plant:" + twelve.UUID;
    ClickTreeRow(key);
    ASSERT_EQ(HighlightedKey(), key);

    Choose(Grid().stageDropdown, "Veg");
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants WHERE Name = 'Plant 12'"), "Veg");
    EXPECT_EQ(TreeLabel(key), "Plant 12");
    EXPECT_EQ(HighlightedKey(), key);
    EXPECT_EQ(Grid().GetPropertyText("Name"), "Plant 12");

    // Another plant selected: the filter applies to Plant 12 again, at
    // once, with no Refresh.
    ClickTreeRow("plant:" + other.UUID);
    NextFrame();
    EXPECT_EQ(HighlightedKey(), "plant:" + other.UUID);
    EXPECT_EQ(TreeLabel(key), "");
    ClickToolbar(window->deleteButton);
    NextFrame();
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Plants"), (Rows{{"Plant 12"}}));
}

// The age, flower day and estimate follow the dates they come from, and
// the grid keeps its layout while a date is typed: a flip date typed into
// its field is stored with every key, and the rows it brings come when the
// field is left, so that the fields below stay where the grower sees them;
// a value of a row already shown changes at once. A strain with flowering
// weeks dates the estimate, and a cleared flip date takes the rows away.
TEST_F(RhizodeskEditingTest, DerivedRowsComeOnceTheTypedDateIsLeft) {
    Strain haze;
    haze.Name = "Haze";
    haze.FloweringWeeks = 9;
    ASSERT_TRUE(store.AddStrain(haze));
    const Plant plant = MakePlant("Bud");
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    NextFrame();
    EXPECT_EQ(GridValue("Flower Day"), "");
    EXPECT_EQ(GridValue("Current Age"), "");
    GLTextInput* flip = Grid().propertyEditors.at("FlipDate");
    // Where the grid lays its editors.
    const auto layout = [this] {
        std::vector<double> places;
        for (const auto& [key, editor] : Grid().propertyEditors) {
            places.push_back(editor->sy1);
            places.push_back(editor->sx1);
        }
        return places;
    };
    const std::vector<double> before = layout();
    Click((flip->x1 + flip->x2) / 2.0, (flip->y1 + flip->y2) / 2.0);
    ASSERT_TRUE(flip->HasFocus());
    Text("2024-02-0");
    EXPECT_EQ(GridValue("Flower Day"), "") << "no date yet";
    Text("1");
    NextFrame();
    EXPECT_EQ(QueryText(Db(), "SELECT FlipDate FROM Plants"), "2024-02-01");
    EXPECT_EQ(GridValue("Flower Day"), "") << "the field is still being typed into";
    EXPECT_EQ(layout(), before);
    // The same field, still focused, takes the next keys.
    EXPECT_EQ(Grid().propertyEditors.at("FlipDate"), flip);
    EXPECT_TRUE(flip->HasFocus());
    // Left: the rows come.
    Key(kKeyEscape);
    NextFrame();
    EXPECT_EQ(GridValue("Flower Day"),
              std::to_string(EstimateHarvest("2024-02-01", 0, "").FlowerDay));
    EXPECT_EQ(GridValue("Estimated Harvest"), "Set strain flowering weeks");
    EXPECT_NE(layout(), before);
    // Typed again: the values shown follow each key.
    NextFrame();
    Click((flip->x1 + flip->x2) / 2.0, (flip->y1 + flip->y2) / 2.0);
    ASSERT_TRUE(flip->HasFocus());
    Key(kKeyEnd);
    Key(kKeyBackspace);
    Text("5");
    EXPECT_EQ(GridValue("Flower Day"),
              std::to_string(EstimateHarvest("2024-02-05", 0, "").FlowerDay));
    NextFrame();

    Choose(Grid().strainDropdown, "Haze");
    EXPECT_EQ(GridValue("Estimated Harvest"), "2024-04-08");
    Enter(Grid().propertyEditors.at("SeedDate"), "2024-01-01");
    NextFrame();
    EXPECT_EQ(GridValue("Current Age"),
              std::to_string(AgeInDays("2024-01-01", "", "")) + " days (seed)");
    Enter(flip, "");
    NextFrame();
    EXPECT_EQ(GridValue("Flower Day"), "");
    EXPECT_EQ(GridValue("Estimated Harvest"), "");
    EXPECT_NE(GridValue("Current Age"), "");
}

// A click on the plant already selected shows it as it stands now: a flip
// date stored meanwhile (by another part of the window) is in its field
// and in its flower day.
TEST_F(RhizodeskEditingTest, AClickOnTheSelectedPlantShowsItsCurrentValues) {
    Plant plant = MakePlant("Bud");
    window->Reload();
    const std::string key = "plant:" + plant.UUID;
    ClickTreeRow(key);
    ASSERT_EQ(HighlightedKey(), key);
    EXPECT_EQ(GridValue("Flower Day"), "");
    plant.FlipDate = "2024-03-01";
    ASSERT_TRUE(plant.Save(store));
    ClickTreeRow(key);
    EXPECT_EQ(Grid().GetPropertyText("FlipDate"), "2024-03-01");
    EXPECT_EQ(GridValue("Flower Day"),
              std::to_string(EstimateHarvest("2024-03-01", 0, "").FlowerDay));
    EXPECT_EQ(HighlightedKey(), key);
}

// What the grower types and chooses for the selected plant changes its one
// node and its entry in the lists as stored: the tree then reads as one
// filled afresh, with the same node selected; what another program changed
// in another plant shows at Refresh.
TEST_F(RhizodeskEditingTest, TypingChangesThePlantsOneNodeAndItsListEntry) {
    const Strain amnesia = MakeStrain("Amnesia");
    const Strain kush = MakeStrain("Kush");
    const auto add = [&](const std::string& name, const std::string& strain, PlantStage stage) {
        Plant plant;
        plant.Name = name;
        plant.Strain = strain;
        plant.Stage = stage;
        EXPECT_TRUE(plant.Save(store));
        return plant;
    };
    add("Alpha", "Amnesia", PlantStage::Veg);
    const Plant bravo = add("Bravo", "Amnesia", PlantStage::Veg);
    add("Charlie", "Amnesia", PlantStage::Veg);
    const Plant delta = add("Delta", "Kush", PlantStage::Flower);
    window->Reload();
    ClickTreeRow("plant:" + bravo.UUID);
    GLTreeView& tree = *window->plantTree;
    GLTreeView::Node* node = tree.selected;
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->key, "plant:" + bravo.UUID);
    const auto listed = [&](const std::string& uuid) {
        for (const Plant& plant : window->plants) {
            if (plant.UUID == uuid) {
                return plant;
            }
        }
        return Plant{};
    };
    // The tree as a fresh fill of the window's lists would show it.
    const auto expectFreshTree = [&](const char* after) {
        const std::vector<std::string> followed = DumpTree(tree);
        std::vector<Plant> plants;
        ASSERT_TRUE(store.ListPlants(plants));
        ASSERT_EQ(plants.size(), window->plants.size()) << after;
        for (size_t i = 0; i < plants.size(); ++i) {
            EXPECT_EQ(plants[i].UUID, window->plants[i].UUID) << after << ": the store's order";
        }
        window->RebuildTree();
        EXPECT_EQ(followed, DumpTree(tree)) << after;
        node = tree.selected;
    };

    ClickInto(*Grid().propertyEditors.at("Name"));
    Key(kKeyEnd);
    Text("xx");
    EXPECT_EQ(QueryText(Db(), "SELECT Name FROM Plants WHERE UUID = '" + bravo.UUID + "'"),
              "Bravoxx");
    EXPECT_EQ(tree.selected, node) << "the same node, relabelled";
    EXPECT_EQ(node->label, "Bravoxx");
    EXPECT_EQ(listed(bravo.UUID).Name, "Bravoxx");
    EXPECT_THAT(window->statusText, StartsWith("Plants 4 | Veg 3 | Flower 1 | Harvested 0"));
    // Past its neighbour in the group's order.
    Key(kKeyHome);
    Key(kKeyDelete);
    Text("D");
    ASSERT_EQ(node->label, "Dravoxx");
    ASSERT_EQ(node->parent->children.back().get(), node);
    expectFreshTree("a new name");

    // A strain chosen moves the node to that strain's group.
    GLTreeView::Node* moved = tree.selected;
    Choose(Grid().strainDropdown, "Kush");
    EXPECT_EQ(tree.selected, moved);
    EXPECT_EQ(moved->parent->key, "strain:" + std::to_string(kush.ID));
    EXPECT_EQ(listed(bravo.UUID).Strain, "Kush");
    EXPECT_FALSE(window->reloadPending);
    expectFreshTree("another strain");

    // A harvest date typed marks the plant harvested: its colour and the
    // counts follow.
    GLTextInput* harvest = Grid().propertyEditors.at("HarvestDate");
    ClickInto(*harvest);
    Text("2024-05-01");
    Key(kKeyReturn);
    EXPECT_EQ(QueryText(Db(), "SELECT Stage FROM Plants WHERE UUID = '" + bravo.UUID + "'"),
              "Harvested");
    EXPECT_EQ(listed(bravo.UUID).Stage, PlantStage::Harvested);
    EXPECT_FLOAT_EQ(tree.selected->color.b, StageNodeColor(PlantStage::Harvested).b);
    EXPECT_THAT(window->statusText, StartsWith("Plants 4 | Veg 2 | Flower 1 | Harvested 1"));
    expectFreshTree("harvested");

    // Another program renames another plant: a key stores only the one
    // typed into, and Refresh shows the other.
    ExecSql(database.Handle(),
            "UPDATE Plants SET Name = 'Echo' WHERE UUID = '" + delta.UUID + "';");
    ClickInto(*Grid().propertyEditors.at("Name"));
    Key(kKeyEnd);
    Text("y");
    EXPECT_EQ(tree.selected->label, "Dravoxxy");
    EXPECT_EQ(TreeLabel("plant:" + delta.UUID), "Delta");
    ClickToolbar(window->refreshButton);
    NextFrame();
    EXPECT_EQ(TreeLabel("plant:" + delta.UUID), "Echo");
    EXPECT_EQ(listed(delta.UUID).Name, "Echo");
    EXPECT_EQ(HighlightedKey(), "plant:" + bravo.UUID);
}

// A strain renamed in the grid relabels its group and moves it among the
// groups; its plants follow it in the lists.
TEST_F(RhizodeskEditingTest, ARenamedStrainsGroupMovesToItsPlace) {
    const Strain amnesia = MakeStrain("Amnesia");
    const Strain kush = MakeStrain("Kush");
    Plant plant = MakePlant("Bud");
    plant.Strain = "Amnesia";
    ASSERT_TRUE(plant.Save(store));
    window->Reload();
    ClickTreeRow("strain:" + std::to_string(amnesia.ID));
    ASSERT_TRUE(window->strainSelected);
    GLTreeView& tree = *window->plantTree;
    GLTreeView::Node* group = tree.selected;
    ClickInto(*Grid().propertyEditors.at("Name"));
    Key(kKeyHome);
    Text("Z");
    EXPECT_EQ(group->label, "ZAmnesia");
    EXPECT_EQ(tree.selected, group);
    EXPECT_EQ(group->parent->children[1].get(), group) << "after Kush";
    EXPECT_EQ(window->strains[1].Name, "ZAmnesia");
    EXPECT_EQ(window->plants[0].Strain, "ZAmnesia");
    const std::vector<std::string> followed = DumpTree(tree);
    window->RebuildTree();
    EXPECT_EQ(followed, DumpTree(tree));
}

// Names that tie but for case, and clones renamed, re-parented or whose
// mother is renamed: the tree that followed each change reads as the one
// Refresh fills from the grow log afresh.
TEST_F(RhizodeskEditingTest, AFollowedTreeEqualsTheOneRefreshFills) {
    const auto add = [&](const std::string& name, PlantStage stage, const std::string& mother) {
        Plant plant;
        plant.Name = name;
        plant.Strain = "A";
        plant.Stage = stage;
        plant.MotherUUID = mother;
        EXPECT_TRUE(plant.Save(store));
        return plant;
    };
    const Plant clone = add("BD clone A", PlantStage::Veg, "");
    add("Azure Mother", PlantStage::Veg, "");
    const Plant m1 = add("M1", PlantStage::Veg, "");
    const Plant m2 = add("M2", PlantStage::Veg, "");
    const Plant a1 = add("a1", PlantStage::Clone, m1.UUID);
    add("a2", PlantStage::Clone, m2.UUID);
    const Plant late = add("Late", PlantStage::Veg, "");
    window->Reload();
    GLTreeView& tree = *window->plantTree;
    const auto rename = [&](const Plant& plant, const std::string& name) {
        ClickTreeRow("plant:" + plant.UUID);
        ClickInto(*Grid().propertyEditors.at("Name"));
        Key(kKeyEnd);
        Key(kKeyBackspace, static_cast<int>(Grid().GetPropertyText("Name").size()));
        Text(name);
        ASSERT_EQ(QueryText(Db(), "SELECT Name FROM Plants WHERE UUID = '" + plant.UUID + "'"),
                  name);
    };
    const auto expectRefreshed = [&](const char* after) {
        const std::vector<std::string> followed = DumpTree(tree);
        window->Reload();
        EXPECT_EQ(followed, DumpTree(tree)) << after;
    };
    rename(clone, "azure mother");
    expectRefreshed("a name that ties with an older plant's");
    rename(late, "AZURE MOTHER");
    expectRefreshed("a name that ties with a newer plant's");
    rename(a1, "a3");
    expectRefreshed("a clone renamed past the other mother's clone");
    rename(m1, "M9");
    expectRefreshed("a mother renamed past the other mother");
    ClickTreeRow("plant:" + a1.UUID);
    Choose(Grid().motherDropdown, "M2 - A");
    expectRefreshed("a clone given the other mother");
}

// Ctrl+A and Delete on the timeline store nothing and say so once; one
// Details cell cleared is named with its old text whole, drawn as one text
// (its "|" no column gap), while the counts keep their columns.
TEST_F(RhizodeskEditingTest, OnlyOneCellIsClearedAndItsOldTextReadsWhole) {
    Plant plant = MakePlant("Bud");
    AddEvent(plant, "2024-01-01", PlantEventType::Note, "first | note");
    HarvestRecord harvest;
    harvest.HarvestDate = "2024-02-01";
    harvest.DryWeightG = 12.0;
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    window->Reload();
    ChooseInTree("plant:" + plant.UUID);
    EXPECT_FALSE(window->statusSegments.empty()) << "the counts in columns";
    GLTable* table = window->timelineTable;
    table->TakeFocus(false);
    table->SelectCell(0, 1);
    ASSERT_TRUE(table->EventKeyDown('a', false, true, false));
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(window->statusText,
              "Not cleared: select one cell to clear it; Delete Event removes an event.");
    EXPECT_EQ(QueryRows(Db(), "SELECT Details FROM PlantEvents ORDER BY EventDate"),
              (Rows{{"first | note"}, {"Wet 0.0 g | Dry 12.0 g"}}));
    NextFrame();
    table->SelectCell(1, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyBackspace, false, false, false));
    EXPECT_EQ(window->statusText,
              "Cleared the Details of the 2024-02-01 Harvest: \"Wet 0.0 g | Dry 12.0 g\".");
    EXPECT_TRUE(window->statusSegments.empty()) << "one text, no columns";
    EXPECT_EQ(QueryRows(Db(), "SELECT Details FROM PlantEvents ORDER BY EventDate"),
              (Rows{{"first | note"}, {""}}));
}
