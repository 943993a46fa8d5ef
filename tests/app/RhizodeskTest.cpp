/*
 * Exercises the GLRhizodesk window end to end against a real SQLite file below the fixture's
 * folder. A test first arranges the database file where the case needs it, then opens the window,
 * drives it through button listeners, tree and filter selections or direct method calls, and
 * compares the SQL contents, the tree rows, the status text and the log. Handlers run by a click
 * postpone their reload to the next mouse pass, so clicks are followed by NextFrame before rebuilt
 * state is read, while direct calls reload at once. Many failures are provoked from outside the
 * window, with SQL triggers, renamed tables or altered files, and the damaged and newer files are
 * compared byte for byte afterwards.
 */
#include "app/GLRhizodesk.h"
#include "app/RhizodeskText.h"
#include "framework/log/Log.h"
#include "store/PlantDates.h"
#include "tests/store/StoreTest.h"
#include "tests/support/CoreTestSupport.h"
#include "ui/GLPanel.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testing::DoubleNear;
using testing::ElementsAre;

namespace {

// The window is not opened here: a test calls Open itself, so that it can first put a damaged,
// newer or misplaced file at DatabasePath().
class RhizodeskTest : public ::testing::Test, public CoreFixtureBase {
protected:
    // Only the window system is started. The assertion stops a test here if Init fails, before
    // Open could use it.
    void SetUp() override {
        core->vextra = std::make_unique<Vextra>();
        ASSERT_TRUE(core->vextra->Init());
    }

    // The returned pointer is also kept in the window member, which the other helpers dereference,
    // so Open has to come before Db, TreeRows, TreeNode, NextFrame and StoredUuid.
    GLRhizodesk* Open() {
        window = core->vextra->CreateWindow<GLRhizodesk>(1, 1);
        return window;
    }
    // Fetched from the window on each call rather than kept, because Refresh can open a database
    // that was shut when the window was created.
    sqlite3* Db() const { return window->database.Handle(); }
    // This only builds the path. A test that places a file there before Open has to create the
    // parent folder itself.
    std::string DatabasePath() const {
        return (dir.Path() / "rhizodesk" / "plants.sqlite").string();
    }

    // Every visible row of the tree as "<depth> <label> <key>".
    std::vector<std::string> TreeRows() const {
        // A plant "Plant 1" under a strain gives "2 Plant 1 plant:" followed by its UUID: depth 0
        // is the root, 1 the group, 2 the plant. The order of the rows is part of what ElementsAre
        // checks.
        std::vector<std::string> rows;
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            rows.push_back(std::to_string(row.depth) + " " + row.node->label + " " + row.node->key);
        }
        return rows;
    }
    // Nodes belong to the tree as it stands, and a reload rebuilds it, so look a node up again
    // after each reload instead of holding the pointer.
    GLTreeView::Node* TreeNode(const std::string& key) const {
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key == key) {
                return row.node;
            }
        }
        // Also the answer for a node that exists but is not in a visible row; tests use null to
        // show that a group has gone.
        return nullptr;
    }
    // A button's click as the user gives it: through its listener list.
    static void Click(GLButton* button) {
        // A fatal assertion returns only from Click, not from the calling test, which carries on
        // after the failure.
        ASSERT_NE(button, nullptr);
        // Going through NotifyListeners matters: a handler run this way only marks its reload as
        // pending, whereas calling the window's method directly rebuilds the tree before it
        // returns.
        NotifyListeners("GLButton::onClick", button->onClick);
    }
    // The next frame's mouse pass (no pointer events).
    void NextFrame() { window->MouseProcessing(); }
    // Reads the file rather than the window's state, so it can serve as an independent check. The
    // name goes into the SQL unquoted, so it must not contain an apostrophe, and it should match
    // one plant.
    std::string StoredUuid(const std::string& name) const {
        return QueryText(Db(), "SELECT UUID FROM Plants WHERE Name = '" + name + "'");
    }

    // "Strain 1" and a plant "Kept" of it, loaded.
    Plant StrainWithAPlant() {
        // The name "Strain 1" and ID 1 that callers rely on hold only while the database has no
        // strains yet. The plant is tied to the strain by that name, not by the ID.
        window->NewStrain();
        Plant plant;
        plant.Name = "Kept";
        plant.Strain = "Strain 1";
        // EXPECT is used because the ASSERT macros need a function that returns void. The plant is
        // saved behind the window's back, hence the Reload after it.
        EXPECT_TRUE(plant.Save(*window->plantStore));
        window->Reload();
        return plant;
    }

    // Null until Open, and not owned: the window system destroys it. After DestroyWindows it must
    // be set to null, or the helpers would follow a dangling pointer.
    GLRhizodesk* window = nullptr;
};

} // namespace

// With no records the tree is just its root: the "Unassigned" and "Propagation" branches appear
// only once there are plants to put in them.
TEST_F(RhizodeskTest, AnEmptyLogShowsThePlantsRootAndTheCounts) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_NE(window->plantStore, nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(DatabasePath()));
    EXPECT_THAT(TreeRows(), ElementsAre("0 Plants root"));
    EXPECT_EQ(window->statusText,
              "Plants 0 | Veg 0 | Flower 0 | Harvested 0 | " + window->database.Path());
    EXPECT_EQ(window->database.Path(), DatabasePath());
    // The status bar shows it.
    EXPECT_TRUE(window->statusBarOn);
    EXPECT_EQ(window->statusFontPx, 0); // from the bar's height, so that it fits
    EXPECT_EQ(window->minWidthPx, 720.0);
    EXPECT_EQ(window->minHeightPx, 900.0);
    EXPECT_EQ(window->photosButton->caption, "Photos");
}

// Child positions are checked along with ids, so inserting a widget in the middle of a panel
// breaks this test even if everything still looks right.
TEST_F(RhizodeskTest, BuildUIPlacesEveryWidget) {
    ASSERT_NE(Open(), nullptr);
    GLPanel* toolbar = window->toolbarPanel;
    ASSERT_EQ(window->GetChild(0), toolbar);
    EXPECT_EQ(toolbar->id, 44001u);
    EXPECT_DOUBLE_EQ(toolbar->sy2, 0.07);
    EXPECT_EQ(toolbar->contentMarginPx, 0.0);
    EXPECT_FLOAT_EQ(toolbar->panelBackground->g, 0.1f);
    EXPECT_FLOAT_EQ(toolbar->panelBackground->a, 0.85f);
    // Listed in child order, which the loop uses as its index. The left edges advance by 0.14 from
    // 0.008: 0.148, 0.288 and so on up to 0.848 for the seventh button.
    const struct {
        uint32_t id;
        const char* caption;
        double sx1;
        GLButton* member;
    } buttons[] = {{44002, "New Plant", 0.008, window->newPlantButton},
                   {44003, "New Clone", 0.148, window->newCloneButton},
                   {44004, "New Strain", 0.288, window->newStrainButton},
                   {44005, "Delete", 0.428, window->deleteButton},
                   {44006, "Duplicate", 0.568, window->duplicateButton},
                   {44008, "Refresh", 0.708, window->refreshButton},
                   {44062, "Photos", 0.848, window->photosButton}};
    for (int key = 0; key < 7; ++key) {
        // The cast gives null for a child of another type, and the assertion then stops the test
        // before the button's fields are read.
        auto* button = dynamic_cast<GLButton*>(toolbar->GetChild(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_EQ(button, buttons[key].member);
        EXPECT_EQ(button->id, buttons[key].id);
        EXPECT_EQ(button->caption, buttons[key].caption);
        EXPECT_DOUBLE_EQ(button->sx1, buttons[key].sx1);
        EXPECT_DOUBLE_EQ(button->sy1, 0.16);
        EXPECT_EQ(button->fontSize, 15);
        EXPECT_EQ(button->borderWidth, 3.0);
        EXPECT_FALSE(button->bevel);
        // One listener exactly: a handler registered twice would run its command twice for one
        // click.
        EXPECT_EQ(button->onClick.size(), 1u);
    }

    GLSplitter* mainSplitter = window->mainSplitter;
    ASSERT_EQ(window->GetChild(1), mainSplitter);
    EXPECT_EQ(mainSplitter->id, 44010u);
    EXPECT_DOUBLE_EQ(mainSplitter->splitRatio, 0.32);
    EXPECT_EQ(mainSplitter->First()->id, 44011u);
    EXPECT_EQ(mainSplitter->Second()->id, 44012u);
    auto* left = dynamic_cast<GLPanel*>(mainSplitter->First());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetChild(0), window->plantTree);
    EXPECT_EQ(window->plantTree->id, 44013u);
    auto* heading = dynamic_cast<GLLabel*>(left->GetChild(1));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, "PLANTS BY STRAIN");
    EXPECT_FLOAT_EQ(heading->textColor->g, 0.95f);
    EXPECT_EQ(left->GetChild(2), window->stageFilter);
    EXPECT_EQ(left->GetChild(3), window->dateFilter);
    // The tests of the filters address entries by position, so a changed order shifts their
    // meaning even when the count stays at nine.
    EXPECT_EQ(window->stageFilter->GetItemCount(), 9);
    EXPECT_EQ(window->stageFilter->selectedIndex, 0);
    EXPECT_EQ(window->dateFilter->GetItems().back(), "Last 10 Years");
    EXPECT_EQ(window->dateFilter->visibleRows, 9);

    GLSplitter* rightSplitter = window->rightSplitter;
    EXPECT_EQ(rightSplitter->id, 44015u);
    EXPECT_EQ(rightSplitter->orientation, 1);
    EXPECT_DOUBLE_EQ(rightSplitter->splitRatio, 0.48);
    EXPECT_EQ(window->propertyGrid->id, 44018u);
    EXPECT_TRUE(window->propertyGrid->columnMajor);
    EXPECT_DOUBLE_EQ(window->propertyGrid->labelFraction, 0.35);
    // Nothing selected: one pair with the hint.
    EXPECT_EQ(window->propertyGrid->columnPairs, 1);
    // Fatal, because the next lines index rows[0].
    ASSERT_EQ(window->propertyGrid->rows.size(), 1u);
    EXPECT_EQ(window->propertyGrid->rows[0].label->text, "Plant");
    auto* hint = dynamic_cast<GLLabel*>(window->propertyGrid->rows[0].editor);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text, "Select a plant or strain from the tree.");
    EXPECT_EQ(window->timelinePanel, rightSplitter->Second());
    EXPECT_EQ(window->timelinePanel->id, 44020u);
    EXPECT_EQ(window->timelineTable->id, 44025u);
    EXPECT_EQ(window->timelineTable->buttonColumnA, 0);
    EXPECT_EQ(window->timelineTable->clickEditColumn, 2);
    // The three fractions add up to the whole width: 0.19 + 0.2 + 0.61 = 1. They are compared with
    // a tolerance as floating-point values.
    EXPECT_THAT(window->timelineTable->columnFractions,
                ElementsAre(DoubleNear(0.19, 1e-9), DoubleNear(0.2, 1e-9), DoubleNear(0.61, 1e-9)));
    EXPECT_THAT(window->timelineModel->headers, ElementsAre("Date", "Type", "Details"));
    EXPECT_EQ(window->eventDatePicker->text, TodayDate());
    EXPECT_EQ(window->eventTypeDropdown->GetItems()[7], "Flip to Flower");
    EXPECT_EQ(window->addEventButton->caption, "Add Event");
    EXPECT_EQ(window->deleteEventButton->caption, "Delete Event");
    EXPECT_FALSE(window->inlineDateEditor->visible);
    // The combined condition is false only when both parts are, so this demands that the editor is
    // hidden and that it does not save its selection.
    EXPECT_FALSE(window->inlineTypeEditor->visible || window->inlineTypeEditor->saveSelection);
    EXPECT_EQ(window->inlineTypeEditor->GetItemCount(), 10);
    EXPECT_FALSE(window->inlineDetailsEditor->visible);
    // The cast brings both sides to the same base pointer type before they are compared.
    EXPECT_EQ(window->timelinePanel->GetChild(8),
              static_cast<GLChildWindow*>(window->inlineDetailsEditor));
}

// One continuous scenario: each command works on what the earlier ones stored and selected, so
// steps cannot be moved or dropped without changing the later expectations.
TEST_F(RhizodeskTest, ToolbarCommandsWriteTheDatabase) {
    ASSERT_NE(Open(), nullptr);
    Click(window->newStrainButton);
    NextFrame();
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Strains"),
              (std::vector<std::vector<std::string>>{{"Strain 1"}}));
    EXPECT_TRUE(window->strainSelected);
    EXPECT_EQ(window->selectedStrain.Name, "Strain 1");

    Click(window->newPlantButton);
    NextFrame();
    // The strain column stays empty although "Strain 1" was selected when the button was clicked.
    // That is why the plant is listed under "Unassigned" below and not under the strain.
    EXPECT_EQ(QueryRows(Db(), "SELECT Name, Stage, Strain FROM Plants"),
              (std::vector<std::vector<std::string>>{{"Plant 1", "Veg", ""}}));
    EXPECT_TRUE(window->plantSelected);
    EXPECT_FALSE(window->strainSelected);
    const std::string mother = StoredUuid("Plant 1");
    EXPECT_EQ(window->selectedPlant.UUID, mother);
    EXPECT_THAT(TreeRows(), ElementsAre("0 Plants root", "1 Strain 1 strain:1",
                                        "1 Unassigned strain:0", "2 Plant 1 plant:" + mother));

    Click(window->newCloneButton);
    NextFrame();
    // The join turns the stored mother's row ID into her UUID. As an inner join it returns no row
    // when the ID is missing or points nowhere, so a clone without a valid mother fails too.
    EXPECT_EQ(
        QueryRows(Db(), "SELECT p.Name, p.Stage, m.UUID, p.CloneDate FROM Plants p JOIN "
                        "Plants m ON m.ID = p.MotherPlantID WHERE p.Name = 'Plant 1 clone'"),
        (std::vector<std::vector<std::string>>{{"Plant 1 clone", "Clone", mother, TodayDate()}}));
    const std::string clone = StoredUuid("Plant 1 clone");
    EXPECT_EQ(window->selectedPlant.UUID, clone);
    // The clone is not repeated under "Unassigned": it sits in a separate root branch, grouped by
    // the plant it was taken from. The source row has the mother's label but the prefix "source:",
    // so the keys stay distinct.
    EXPECT_THAT(TreeRows(),
                ElementsAre("0 Plants root", "1 Strain 1 strain:1", "1 Unassigned strain:0",
                            "2 Plant 1 plant:" + mother, "0 Propagation propagation",
                            "1 Plant 1 source:" + mother, "2 Plant 1 clone plant:" + clone));
    // The clone counts as a plant but not as Veg, so the first two figures are 2 and 1.
    EXPECT_EQ(window->statusText,
              "Plants 2 | Veg 1 | Flower 0 | Harvested 0 | " + window->database.Path());

    // A duplicate of the clone keeps its stage and loses its mother.
    Click(window->duplicateButton);
    NextFrame();
    // SQLite returns 1 for a true comparison, so "1" means that the mother is null.
    EXPECT_EQ(QueryRows(Db(), "SELECT Stage, MotherPlantID IS NULL FROM Plants WHERE Name = "
                              "'Plant 1 clone copy'"),
              (std::vector<std::vector<std::string>>{{"Clone", "1"}}));
    // Without a mother the part after the colon is empty, so the bare key "source:" names the
    // group for clones of unknown origin.
    EXPECT_NE(TreeNode("source:"), nullptr);
    EXPECT_EQ(TreeNode("source:")->label, "Unassigned source");

    Click(window->deleteButton);
    NextFrame();
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 1 clone copy'"), 0);
    EXPECT_FALSE(window->plantSelected);
    // The group held only the deleted copy, and it goes together with its last plant.
    EXPECT_EQ(TreeNode("source:"), nullptr);

    // Nothing selected: Delete, Clone and Duplicate do nothing.
    for (GLButton* button :
         {window->deleteButton, window->newCloneButton, window->duplicateButton}) {
        Click(button);
        NextFrame();
    }
    // The mother and the clone remain. Both a stray deletion and a stray copy would change this
    // count.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants"), 2);

    // "Refresh" keeps the selection, highlighted in the rebuilt tree.
    ASSERT_TRUE(window->SelectPlant(mother));
    Click(window->refreshButton);
    NextFrame();
    EXPECT_TRUE(window->plantSelected);
    EXPECT_EQ(window->selectedPlant.UUID, mother);
    // Checked apart from selectedPlant because the nodes are new after the rebuild: the window
    // could remember the plant while the tree showed no highlight.
    ASSERT_NE(window->plantTree->selected, nullptr);
    EXPECT_EQ(window->plantTree->selected->key, "plant:" + mother);
}

// The refusal has to leave three things alone: the record, the selection and the message, which
// the next frame must not replace with the counts.
TEST_F(RhizodeskTest, AStrainInUseIsNotDeleted) {
    ASSERT_NE(Open(), nullptr);
    Plant plant = StrainWithAPlant();
    ASSERT_TRUE(window->SelectStrain(1));
    Click(window->deleteButton);
    EXPECT_EQ(window->statusText, "Cannot delete a strain while plants use it.");
    NextFrame();
    EXPECT_EQ(window->statusText, "Cannot delete a strain while plants use it.");
    EXPECT_TRUE(window->strainSelected);
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains"), 1);

    // Without its plants it goes.
    ASSERT_TRUE(plant.Delete(*window->plantStore));
    // The plant was deleted directly in the store with no Reload, so this succeeds only if the
    // decision does not go by the plants the window loaded earlier.
    window->DeleteSelected();
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains"), 0);
    EXPECT_FALSE(window->strainSelected);
    EXPECT_THAT(TreeRows(), ElementsAre("0 Plants root"));
}

// After three strains and the removal of the one with ID 2, two are left. A name made from the
// count alone would be 2 + 1 = 3, which is taken, so the next free one is "Strain 4"; the gap at 2
// is not filled.
TEST_F(RhizodeskTest, NewStrainSkipsTakenNumbers) {
    ASSERT_NE(Open(), nullptr);
    window->NewStrain();
    window->NewStrain();
    window->NewStrain();
    ASSERT_TRUE(window->plantStore->DeleteStrain(2));
    window->Reload();
    window->NewStrain();
    EXPECT_EQ(QueryRows(Db(), "SELECT Name FROM Strains ORDER BY ID"),
              (std::vector<std::vector<std::string>>{{"Strain 1"}, {"Strain 3"}, {"Strain 4"}}));
    EXPECT_EQ(window->selectedStrain.Name, "Strain 4");
}

TEST_F(RhizodeskTest, PlantsOfAnUnknownStrainAreListedUnderUnassigned) {
    ASSERT_NE(Open(), nullptr);
    window->NewPlant();
    // Written with plain SQL so that the plant names a strain that has no record in the Strains
    // table.
    ExecSql(Db(), "UPDATE Plants SET Strain = 'Vanished'");
    window->Reload();
    const std::string uuid = StoredUuid("Plant 1");
    EXPECT_THAT(TreeRows(),
                ElementsAre("0 Plants root", "1 Unassigned strain:0", "2 Plant 1 plant:" + uuid));
    // Unassigned selects nothing.
    window->plantTree->SelectNode(TreeNode("strain:0"), true);
    // NewPlant had selected the plant, and choosing the group heading leaves that selection as it
    // was.
    EXPECT_TRUE(window->plantSelected);
}

TEST_F(RhizodeskTest, FiltersRebuildTheTree) {
    ASSERT_NE(Open(), nullptr);
    // Saves straight to the store, so the window knows nothing of these plants until the Reload
    // that follows the three calls.
    const auto add = [&](const char* name, PlantStage stage, const std::string& seed) {
        Plant plant;
        plant.Name = name;
        plant.Stage = stage;
        plant.SeedDate = seed;
        ASSERT_TRUE(plant.Save(*window->plantStore));
    };
    // A date far enough back to fall outside "Last Year", while the other two plants are dated
    // today and so stay inside it.
    add("Old veg", PlantStage::Veg, "2001-05-01");
    add("New veg", PlantStage::Veg, TodayDate());
    add("Bloom", PlantStage::Flower, TodayDate());
    window->Reload();
    // Keeps only plant rows, since group headings come and go with the filters. Calling rfind with
    // position 0 tests for the prefix without searching the rest of the key.
    const auto names = [&] {
        std::vector<std::string> labels;
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key.rfind("plant:", 0) == 0) {
                labels.push_back(row.node->label);
            }
        }
        return labels;
    };
    // The order is by name, not by insertion: "Old veg" was added first and comes last.
    EXPECT_THAT(names(), ElementsAre("Bloom", "New veg", "Old veg"));
    // Setting the index with true is enough to rebuild the tree; no Reload or frame is needed.
    window->stageFilter->SetSelectedIndex(3, true); // Veg
    EXPECT_THAT(names(), ElementsAre("New veg", "Old veg"));
    // The two filters combine: the stage filter still stands at Veg, so "Bloom" stays hidden
    // although its date is recent.
    window->dateFilter->SetSelectedIndex(4, true); // Last Year
    EXPECT_THAT(names(), ElementsAre("New veg"));
    window->stageFilter->SetSelectedIndex(4, true); // Flower: no flip date
    EXPECT_TRUE(names().empty());
    // Both filters have to be set back. With only the stage reset, the date filter would still
    // hide "Old veg".
    window->stageFilter->SetSelectedIndex(0, true);
    window->dateFilter->SetSelectedIndex(0, true);
    EXPECT_THAT(names(), ElementsAre("Bloom", "New veg", "Old veg"));
    // A plant node carries its stage colour.
    EXPECT_TRUE(window->plantTree->roots[0]->children[0]->children[0]->useOwnColor);
}

TEST_F(RhizodeskTest, TreeSelectionSelectsPlantsAndStrains) {
    ASSERT_NE(Open(), nullptr);
    window->NewStrain();
    window->NewPlant();
    const std::string uuid = StoredUuid("Plant 1");
    window->plantTree->SelectNode(TreeNode("strain:1"), true);
    EXPECT_TRUE(window->strainSelected);
    EXPECT_FALSE(window->plantSelected);
    window->plantTree->SelectNode(TreeNode("plant:" + uuid), true);
    EXPECT_TRUE(window->plantSelected);
    EXPECT_EQ(window->selectedPlant.Name, "Plant 1");
    // Both rows are headings without a record of their own, so the plant chosen before them has to
    // stay selected.
    for (const char* key : {"root", "strain:0"}) {
        window->plantTree->SelectNode(TreeNode(key), true);
        EXPECT_TRUE(window->plantSelected) << key;
    }
    // Only the tree's selection event selects: a highlight set without it
    // is no one's choice, and no frame follows it.
    window->plantTree->SelectNode(TreeNode("strain:1"), false);
    EXPECT_TRUE(window->plantSelected);
    // A frame is run to show that the window does not compare the highlight with its selection on
    // each pass and catch up later.
    NextFrame();
    EXPECT_TRUE(window->plantSelected);
    EXPECT_FALSE(window->strainSelected);
}

// A selection whose record is gone looks it up once, when the tree tells
// of it; the frames after it read nothing.
TEST_F(RhizodeskTest, AFailingSelectionLooksItsRecordUpOnce) {
    // The window is opened and both plants stored before tracing starts, so that only statements
    // caused by the selection are counted.
    ASSERT_NE(Open(), nullptr);
    window->NewPlant();
    window->NewPlant();
    const std::string gone = StoredUuid("Plant 1");
    const std::string kept = StoredUuid("Plant 2");
    ASSERT_TRUE(window->SelectPlant(kept));
    // Deleted with plain SQL and without a Reload, so the tree still has a node for a record that
    // no longer exists.
    ExecSql(Db(), "DELETE FROM Plants WHERE UUID = '" + gone + "'");

    int statements = 0;
    // SQLite calls the callback whenever a prepared statement starts to run and hands it the last
    // argument as its context, here the address of the counter.
    sqlite3_trace_v2(
        Db(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void*, void*) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &statements);
    window->plantTree->SelectNode(TreeNode("plant:" + gone), true);
    EXPECT_EQ(statements, 1); // one failed look-up
    // The failed look-up must not clear the selection: the plant chosen before it stays.
    EXPECT_EQ(window->selectedPlant.UUID, kept);
    for (int frame = 0; frame < 5; ++frame) {
        NextFrame();
    }
    // An empty mask removes the trace. This has to happen before the test ends, because the
    // callback holds the address of a local variable and later statements on the connection would
    // write to it.
    sqlite3_trace_v2(Db(), 0, nullptr, nullptr);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(window->selectedPlant.UUID, kept);
}

// Separates the two halves of a command: the write happens inside the handler, the rebuild waits
// for the next mouse pass, so a listener never has the tree replaced while it is running.
TEST_F(RhizodeskTest, ReloadsAskedForByAListenerWaitForTheNextFrame) {
    ASSERT_NE(Open(), nullptr);
    Click(window->newPlantButton);
    // The handler stored the plant but rebuilt nothing while it ran.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants"), 1);
    // The list is still empty although the database already has the row, so until the frame runs
    // the window's own data lags behind the file.
    EXPECT_TRUE(window->plants.empty());
    EXPECT_TRUE(window->reloadPending);
    EXPECT_THAT(TreeRows(), ElementsAre("0 Plants root"));
    NextFrame();
    EXPECT_FALSE(window->reloadPending);
    EXPECT_EQ(window->plants.size(), 1u);
    // The root, the "Unassigned" group and the plant.
    EXPECT_EQ(TreeRows().size(), 3u);
    // Outside a handler a reload is immediate.
    window->NewPlant();
    EXPECT_EQ(window->plants.size(), 2u);
}

TEST_F(RhizodeskTest, StoreFailuresAreReportedAndStand) {
    ASSERT_NE(Open(), nullptr);
    // Stored before the trigger exists: Clone and Duplicate need a selected plant, or they would
    // do nothing and report no failure.
    window->NewPlant();
    const std::string uuid = StoredUuid("Plant 1");
    // RAISE(ABORT) undoes the insert and returns an error, which stands in for any reason the
    // engine may have to refuse a write.
    ExecSql(Db(), "CREATE TRIGGER refuse BEFORE INSERT ON Plants BEGIN SELECT RAISE(ABORT, "
                  "'refused'); END;");
    for (GLButton* button :
         {window->newPlantButton, window->newCloneButton, window->duplicateButton}) {
        // Cleared in each round, since the text left by the previous button would otherwise
        // satisfy the check.
        window->SetStatusText("");
        Click(button);
        EXPECT_EQ(window->statusText, "Could not save plant.") << button->caption;
        NextFrame();
        // Checked again after the frame, because a reload that wrote the counts would wipe out the
        // message before anyone could read it.
        EXPECT_EQ(window->statusText, "Could not save plant.") << button->caption;
        EXPECT_EQ(window->selectedPlant.UUID, uuid);
    }
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants"), 1);

    // The failure text of an action stands against that action's own
    // status update; the next action writes the counts again.
    ExecSql(Db(), "ALTER TABLE HarvestRecords RENAME TO HarvestsAway");
    // The strain itself can be stored, as the trigger covers only Plants. What fails is the
    // summary read afterwards, which needs the renamed table.
    window->NewStrain();
    EXPECT_EQ(window->statusText, "Could not read strain summary.");
    ExecSql(Db(), "ALTER TABLE HarvestsAway RENAME TO HarvestRecords");
    NextFrame();
    window->Reload();
    EXPECT_THAT(window->statusText, testing::StartsWith("Plants 1 | Veg 1"));

    // A refused strain name is reported.
    ExecSql(Db(), "CREATE TRIGGER refuseStrain BEFORE INSERT ON Strains BEGIN SELECT "
                  "RAISE(ABORT, 'refused'); END;");
    // A direct call with the insert refused by a trigger: the text about unique names appears for
    // a refusal that has another cause.
    window->NewStrain();
    EXPECT_EQ(window->statusText, "Could not save strain. Names must be unique.");
}

// Every failure text also goes to the log, whole, once, however often it
// is shown again while it stands.
TEST_F(RhizodeskTest, FailuresAreLoggedInFull) {
    ASSERT_NE(Open(), nullptr);
    // Has to run before the trigger is created, because it inserts a plant itself.
    StrainWithAPlant();
    ExecSql(Db(), "CREATE TRIGGER refuse BEFORE INSERT ON Plants BEGIN SELECT RAISE(ABORT, "
                  "'refused'); END;");
    // Drops what opening and setting up have logged, so that the lists compared below contain
    // nothing older.
    Log::ClearHistory();
    // Two failures with the same text and nothing in between give one log entry, so a repeated
    // click does not fill the log.
    window->NewPlant();
    window->NewPlant();
    EXPECT_EQ(LogMessagesContaining("Could not save plant."),
              std::vector<std::string>{"(WW) Could not save plant."});
    ASSERT_TRUE(window->SelectStrain(1));
    window->DeleteSelected();
    EXPECT_EQ(LogMessagesContaining("Cannot delete a strain"),
              std::vector<std::string>{"(WW) Cannot delete a strain while plants use it."});
    // The counts in between: the same failure later is logged again.
    window->Reload();
    window->NewPlant();
    // One entry from the first pair of attempts and one from the attempt after the Reload, which
    // had replaced the failure text with the counts.
    EXPECT_EQ(LogMessagesContaining("Could not save plant.").size(), 2u);
}

// A delete the store refuses keeps the plant, in the file and selected, and
// says so instead of the counts.
TEST_F(RhizodeskTest, ARefusedDeleteKeepsThePlant) {
    ASSERT_NE(Open(), nullptr);
    window->NewPlant();
    const std::string uuid = StoredUuid("Plant 1");
    // Refuses deletes only, so the plant is stored normally and the failure comes from the Delete
    // button alone.
    ExecSql(Db(), "CREATE TRIGGER keep BEFORE DELETE ON Plants BEGIN SELECT RAISE(ABORT, "
                  "'refused'); END;");
    Click(window->deleteButton);
    NextFrame();
    EXPECT_EQ(window->statusText, "Could not save plant.");
    EXPECT_TRUE(window->plantSelected);
    EXPECT_EQ(window->selectedPlant.UUID, uuid);
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants"), 1);
    // The row has to survive the frame as well. A tree without it would suggest that the plant was
    // gone while the file still held it.
    EXPECT_NE(TreeNode("plant:" + uuid), nullptr);
}

TEST_F(RhizodeskTest, CloneAndDuplicateStartFromTheStoredRecord) {
    ASSERT_NE(Open(), nullptr);
    window->NewPlant();
    // Gives the stored record a value that the window does not have yet. SelectPlant then reads
    // it, so memory and file agree before the edits below drive them apart.
    ExecSql(Db(), "UPDATE Plants SET Tent = 'Tent A'");
    ASSERT_TRUE(window->SelectPlant(StoredUuid("Plant 1")));
    // An edit the store refused stays in memory only.
    window->selectedPlant.Name = "Refused edit";
    // With name and tent both changed in memory only, a copy taken from selectedPlant would be
    // called "Refused edit clone" and stand in "Nowhere".
    window->selectedPlant.Tent = "Nowhere";
    window->NewClone();
    EXPECT_EQ(QueryRows(Db(), "SELECT Tent FROM Plants WHERE Name = 'Plant 1 clone'"),
              (std::vector<std::vector<std::string>>{{"Tent A"}}));
    // NewClone selected the new clone, so the original has to be chosen again before it can be
    // duplicated.
    ASSERT_TRUE(window->SelectPlant(StoredUuid("Plant 1")));
    window->selectedPlant.Name = "Refused edit";
    window->DuplicatePlant();
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants WHERE Name = 'Plant 1 copy'"), 1);
    // Covers the clone and the duplicate together: neither may have taken its name from the edit
    // in memory.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants WHERE Name LIKE 'Refused%'"), 0);
}

TEST_F(RhizodeskTest, PhotosCaptionCountsMissingFiles) {
    ASSERT_NE(Open(), nullptr);
    window->NewPlant();
    const std::string uuid = StoredUuid("Plant 1");
    const std::string present = (dir.Path() / "present.jpg").string();
    // Any bytes will do: the content is not a picture, and the file still counts as present. Of
    // the three photos stored below only this one has a file, which leaves 2 missing.
    WriteFileBytes(present, "jpeg");
    for (const std::string& path :
         {present, (dir.Path() / "a.jpg").string(), (dir.Path() / "b.jpg").string()}) {
        PlantPhoto photo;
        photo.PlantUUID = uuid;
        photo.FilePath = path;
        ASSERT_TRUE(photo.Save(*window->plantStore));
    }
    // Asked for directly, because the photos were saved through the store and the window was not
    // told of them.
    window->UpdatePhotosCaption();
    EXPECT_EQ(window->photosButton->caption, "Photos (!2)");
    window->DeleteSelected();
    // With the plant gone nothing is selected, and the caption falls back to the bare word.
    EXPECT_EQ(window->photosButton->caption, "Photos");
}

// A grow log of a newer program is not touched: the window says why, in full
// in the log, and has no store to write with.
TEST_F(RhizodeskTest, AGrowLogOfANewerVersionIsShownAndLoggedAndNotTouched) {
    std::filesystem::create_directories(std::filesystem::path(DatabasePath()).parent_path());
    {
        // The connection is opened and closed in a scope of its own, so that the file is complete
        // before its bytes are read and the window opens it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &raw), SQLITE_OK);
        // The user_version of 9 is what marks the file as newer, being above the schema 1 that the
        // message names as readable. The table holds a row so that there is something to lose.
        ExecSql(raw, "CREATE TABLE Plants(ID INTEGER PRIMARY KEY,Name TEXT);"
                     "INSERT INTO Plants(Name) VALUES('Mango');PRAGMA user_version=9;");
        sqlite3_close(raw);
    }
    const std::string bytes = ReadFileBytes(DatabasePath());
    Log::ClearHistory();
    ASSERT_NE(Open(), nullptr);
    const std::string text = "Plant database error: " + DatabasePath() +
                             ": This grow log was written by a newer version of Kelvara "
                             "(schema 9); this version reads schema 1 and older.";
    EXPECT_EQ(window->plantStore, nullptr);
    EXPECT_FALSE(window->database.IsOpen());
    EXPECT_EQ(window->statusText, text);
    EXPECT_TRUE(window->statusBarOn);
    EXPECT_EQ(LogMessagesContaining(text), std::vector<std::string>{"<Error> " + text});
    // With plantStore null, these calls have to return without using it, and none of them may
    // touch the file.
    window->NewPlant();
    window->Reload();
    NextFrame();
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not two binary
    // files.
    EXPECT_TRUE(ReadFileBytes(DatabasePath()) == bytes) << "the file was changed";
}

// A grow log that does not open says which file and why, in the window and
// in the log under the store's own category (whatever words the reason has:
// a damaged page is a "disk image" to the engine), and keeps every byte.
TEST_F(RhizodeskTest, AGrowLogThatDoesNotOpenIsNamedWithItsReasonAndNotTouched) {
    // Each make function finds an existing folder and no file, and leaves something at the given
    // path that cannot be opened as a grow log.
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason; // a regular expression
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a regular file but a named pipe"},
        {"damaged, to be converted",
         [](const std::string& path) {
             {
                 // The inner scope destroys the PlantDatabase before DamageTablePage changes the
                 // file, so no open connection is working on it at that moment.
                 PlantDatabase database;
                 ASSERT_TRUE(database.Open(path));
                 // Resetting the version to 0 and emptying SchemaMeta makes the file look like one
                 // that still has to be converted, so the damage is met on that path.
                 ExecSql(database.Handle(), "INSERT INTO Plants(UUID,Name) VALUES('p','Mango');"
                                            "PRAGMA user_version=0;DELETE FROM SchemaMeta;");
             }
             DamageTablePage(path, "Plants");
         },
         "This grow log is damaged \\(database disk image is malformed.*\\); it was left "
         "unchanged\\."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the whole folder and not just the file, so nothing the previous case left beside
        // it can affect this one.
        std::filesystem::remove_all(std::filesystem::path(DatabasePath()).parent_path());
        std::filesystem::create_directories(std::filesystem::path(DatabasePath()).parent_path());
        c.make(DatabasePath());
        // Opening a named pipe for reading can block until something writes to it, so its contents
        // are read neither here nor at the end.
        const bool regular = std::filesystem::is_regular_file(DatabasePath());
        const std::string bytes = regular ? ReadFileBytes(DatabasePath()) : "";
        Log::ClearHistory();
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(window->plantStore, nullptr);
        // The pattern has to match the whole text, so words before the path or after the reason
        // would fail too. Brackets and full stops in the reasons are escaped for that purpose.
        EXPECT_THAT(window->statusText, testing::MatchesRegex("Plant database error: " +
                                                              DatabasePath() + ": " + c.reason));
        const std::vector<LogEntry> logged = LogEntriesContaining(window->statusText);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].message, "<Error> " + window->statusText);
        EXPECT_EQ(logged[0].category, "Store");
        EXPECT_EQ(logged[0].level, Level::Error);
        if (regular) {
            EXPECT_TRUE(ReadFileBytes(DatabasePath()) == bytes) << "the file was changed";
        }
        // The window has to go before the next round deletes its folder and opens another one at
        // the same path.
        core->vextra->DestroyWindows();
        window = nullptr;
    }
}

// A grow log that opens but whose plants cannot be read (a damaged page) is
// not written to until it can be read again: the window says which file and
// why, the commands that write are off and do nothing, and the file keeps
// every byte. Refresh after the file is mended turns them back on.
TEST_F(RhizodeskTest, AGrowLogThatCannotBeReadIsNotWrittenToUntilItCanBe) {
    std::filesystem::create_directories(std::filesystem::path(DatabasePath()).parent_path());
    {
        // A healthy log with one plant is written and closed first, so the copy taken below is
        // complete and can be put back later.
        PlantDatabase database;
        ASSERT_TRUE(database.Open(DatabasePath()));
        PlantStore store(database);
        Plant plant;
        plant.Name = "Mango";
        plant.Strain = "Northern Lights";
        ASSERT_TRUE(store.AddPlant(plant));
    }
    const std::string sound = ReadFileBytes(DatabasePath());
    DamageTablePage(DatabasePath(), "Plants");
    // Taken after the damage and before Open, this is the state the file must still have once
    // every command has been tried.
    const std::string damaged = ReadFileBytes(DatabasePath());
    Log::ClearHistory();
    ASSERT_NE(Open(), nullptr);
    // Unlike a file that does not open, this one does get a store, so the block on writing cannot
    // rest on a null pointer.
    ASSERT_NE(window->plantStore, nullptr);

    const std::string text =
        "Could not read plant database. " + DatabasePath() + ": database disk image is malformed";
    EXPECT_EQ(window->statusText, text);
    const std::vector<LogEntry> logged = LogEntriesContaining(text);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].message, "<Error> " + text);
    EXPECT_EQ(logged[0].category, "Store");
    EXPECT_EQ(logged[0].level, Level::Error);

    // Includes the photos and timeline buttons as well as the toolbar ones. Refresh is left out,
    // since it is the way back to a working window.
    GLButton* const writing[] = {window->newPlantButton,  window->newCloneButton,
                                 window->newStrainButton, window->deleteButton,
                                 window->duplicateButton, window->photosButton,
                                 window->addEventButton,  window->deleteEventButton};
    // Checks the whole switch at once: the buttons, and the two panes of the right splitter, where
    // the property editors and the timeline could write too. Refresh has to be active in both
    // states.
    const auto expectWritesOn = [&](bool on) {
        for (GLButton* button : writing) {
            EXPECT_EQ(button->active, on) << button->caption;
        }
        EXPECT_TRUE(window->refreshButton->active);
        EXPECT_EQ(window->rightSplitter->First()->active, on);
        EXPECT_EQ(window->rightSplitter->Second()->active, on);
    };
    expectWritesOn(false);

    // However a command is reached, it writes nothing, and so does the store.
    for (GLButton* button : writing) {
        // Notifying the listeners reaches the handler even though the button is inactive, so the
        // command's own check is tested and not the button's.
        Click(button);
        NextFrame();
    }
    window->NewPlant();
    window->NewStrain();
    window->DeleteSelected();
    // Called on the store without the window, to show that the store refuses the write by itself.
    Strain strain;
    strain.Name = "Strain 2";
    EXPECT_FALSE(window->plantStore->AddStrain(strain));
    Click(window->refreshButton);
    NextFrame();
    // A second frame without a new request, to show that neither the message nor the log changes
    // once the reload has been dealt with.
    NextFrame();
    EXPECT_EQ(window->statusText, text);
    EXPECT_EQ(LogEntriesContaining(text).size(), 1u) << "logged once while it stands";
    expectWritesOn(false);
    EXPECT_TRUE(ReadFileBytes(DatabasePath()) == damaged) << "the file was changed";

    // Mended by another program with the good copy as it was, its change
    // counter too: Refresh reads it, and writing works again.
    WriteFileBytes(DatabasePath(), sound);
    // The same window recovers without being opened again: the reload succeeds, the counts replace
    // the error, and the buttons come back on.
    Click(window->refreshButton);
    NextFrame();
    EXPECT_EQ(window->statusText,
              "Plants 1 | Veg 1 | Flower 0 | Harvested 0 | " + window->database.Path());
    expectWritesOn(true);
    EXPECT_THAT(TreeRows(), testing::Contains(testing::HasSubstr("Mango")));
    Click(window->newStrainButton);
    NextFrame();
    // One strain is "Northern Lights", which came with the plant, and the other was just created.
    // The attempts made while writing was off have added nothing.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains;"), 2);
    ExpectDatabaseSound(Db());
}

// A grow log that does not open leaves the window with every command that
// writes off and Refresh on: Refresh opens it again, so that what kept it
// shut (here a folder where the file should be) needs no restart once gone.
TEST_F(RhizodeskTest, AGrowLogThatDoesNotOpenIsOpenedAgainByRefresh) {
    std::filesystem::create_directories(DatabasePath());
    // Capturing has to start before Open, because the message is written while the window is being
    // created.
    testing::internal::CaptureStderr();
    ASSERT_NE(Open(), nullptr);
    // The reason stands on standard error too, for a window nobody sees.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), window->statusText + "\n");
    EXPECT_EQ(window->plantStore, nullptr);
    const std::string text =
        "Plant database error: " + DatabasePath() + ": not a regular file but a folder";
    EXPECT_EQ(window->statusText, text);
    EXPECT_TRUE(window->statusBarOn);
    // The same outcome as for an unreadable file, reached here without a store. The loop covers
    // the six toolbar buttons other than Refresh.
    for (GLButton* button :
         {window->newPlantButton, window->newCloneButton, window->newStrainButton,
          window->deleteButton, window->duplicateButton, window->photosButton}) {
        EXPECT_FALSE(button->active) << button->caption;
    }
    EXPECT_TRUE(window->refreshButton->active);
    // Every command does nothing; Refresh tries again and says the same.
    window->NewPlant();
    window->NewStrain();
    window->DeleteSelected();
    Click(window->refreshButton);
    NextFrame();
    EXPECT_EQ(window->statusText, text);
    // The failed attempts must not have replaced or removed the folder to make room for a file.
    EXPECT_TRUE(std::filesystem::is_directory(DatabasePath()));

    // This removes a folder only if it is empty, so the call would throw had a command left
    // anything inside.
    std::filesystem::remove(DatabasePath());
    Click(window->refreshButton);
    NextFrame();
    // Refresh has created the store that was null until now. The assertion is fatal because the
    // commands below depend on it.
    ASSERT_NE(window->plantStore, nullptr);
    EXPECT_EQ(window->statusText,
              "Plants 0 | Veg 0 | Flower 0 | Harvested 0 | " + window->database.Path());
    EXPECT_TRUE(window->newStrainButton->active);
    Click(window->newStrainButton);
    NextFrame();
    // Db() asks the window again and gets the handle of the newly opened database, which shows
    // that the strain reached the new file.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Strains;"), 1);
}
