#include "app/HealthWindow.h"

#include "framework/input/KeyCodes.h"
#include "store/PlantDates.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/store/StoreTest.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Another program's two ways of holding the grow log, as a backup tool
// does: its writes only, or its reads too.
struct LockMode {
    const char* name;
    void (OtherConnection::*hold)() const;
};
constexpr LockMode kLockModes[] = {{"BEGIN IMMEDIATE", &OtherConnection::LockWrites},
                                   {"BEGIN EXCLUSIVE", &OtherConnection::Lock}};
constexpr const char* kWaiting = "Another program holds the grow log; waiting to store: ";

class HealthWindowTest : public GrowLogTest {
protected:
    HealthWindowTest() {
        alpha = MakePlant("Alpha");
        health.SetStore(&store);
    }

    std::vector<HealthObservation> Stored(const Plant& plant) {
        std::vector<HealthObservation> list;
        EXPECT_TRUE(store.ListHealthObservations(plant.UUID, list));
        return list;
    }
    GLButton* Button(int key) { return dynamic_cast<GLButton*>(health.Window()->GetChild(key)); }
    HealthObservation Observe(const Plant& plant, const std::string& date,
                              const std::string& issue) {
        HealthObservation observation;
        observation.PlantUUID = plant.UUID;
        observation.ObservationDate = date;
        observation.Issue = issue;
        EXPECT_TRUE(store.AddHealthObservation(observation)) << issue;
        return observation;
    }
    std::string Cell(int row, int column) const {
        return health.Table()->GetModel()->CellText(row, column);
    }
    std::string Said() const { return health.Window()->statusText; }
    // The connection gives up on a lock at once, until a key's quick try
    // sets its busy timeout back: the lock is certain.
    void WaitNotForLocks() { sqlite3_busy_timeout(database.Handle(), 0); }

    Plant alpha;
    HealthWindow health;
};

// The frame loop's retry; what its stores say.
std::string Retry(HealthWindow& health) {
    std::string said;
    health.RetryWaiting(said);
    return said;
}

} // namespace

TEST(HealthSeverity, EditedTextsStoreTheirSeverity) {
    const struct {
        const char* text;
        int32_t severity;
    } cases[] = {
        {"9", 5},
        {"0", 1},
        {"abc", 1},
        {"3 x", 3},
        {"", 1},
        {"5", 5},
        {" 2", 2},
        {"-4", 1},
        {"+4", 4},
        {"4.9", 4},
        {"1e3", 1},
        {"99999999999999999999", 5},
        {"-99999999999999999999", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSeverityText(c.text), c.severity) << '"' << c.text << '"';
    }
}

TEST_F(HealthWindowTest, OpensForTheSelectedPlantOnly) {
    health.Open();
    EXPECT_EQ(Shell().GetWindow(HealthWindow::kWindowId), nullptr) << "no plant, no window";

    health.ShowPlant(&alpha);
    health.Open();
    GLWindow* window = health.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Plant Health - Alpha");
    EXPECT_TRUE(window->visible && window->statusBarOn && window->HasFocus());
    EXPECT_EQ(Shell().WindowList().front(), HealthWindow::kWindowId);
    EXPECT_EQ(window->minWidthPx, 820.0);
    EXPECT_EQ(window->minHeightPx, 440.0);
    ASSERT_NE(health.Table(), nullptr);
    EXPECT_EQ(health.Table()->GetModel()->headers,
              (std::vector<std::string>{"Date", "Issue", "Severity", "Treatment", "Notes"}));
    ASSERT_NE(Button(1), nullptr);
    EXPECT_EQ(Button(1)->caption, "Add Observation");
    EXPECT_EQ(Button(2)->caption, "Remove");

    // Closed (hidden) and opened again: the same window, in front again.
    window->visible = false;
    TakeWindowOutOfOrder(Shell(), HealthWindow::kWindowId);
    health.Open();
    EXPECT_EQ(health.Window(), window);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(Shell().WindowList().front(), HealthWindow::kWindowId);
}

TEST_F(HealthWindowTest, AddEditAndRemoveThroughTheWindow) {
    health.ShowPlant(&alpha);
    health.Open();
    GLWindow& window = *health.Window();
    GLTable& table = *health.Table();

    // "Add Observation" twice, by real clicks.
    ClickButton(window, *Button(1));
    ClickButton(window, *Button(1));
    ASSERT_EQ(Stored(alpha).size(), 2u);
    for (const HealthObservation& o : Stored(alpha)) {
        EXPECT_EQ(o.Issue, "New observation");
        EXPECT_EQ(o.ObservationDate, TodayDate());
        EXPECT_EQ(o.Severity, 1);
    }
    ASSERT_EQ(table.GetRowCount(), 2);
    EXPECT_EQ(table.GetModel()->rows[0],
              (std::vector<std::string>{TodayDate(), "New observation", "1", "", ""}));

    // A severity typed into its cell and committed by the table.
    table.BeginEdit(0, 2);
    table.editBuffer = "9";
    table.CommitEdit();
    const int64_t editedId = health.Observations()[0].ID;
    EXPECT_EQ(Stored(alpha)[0].Severity, 5);
    EXPECT_EQ(table.GetModel()->CellText(0, 2), "5");

    // Each column stores its own field.
    health.UpdateCell(0, 1, "Yellow tips");
    health.UpdateCell(0, 3, "Flush");
    health.UpdateCell(0, 4, "Lower leaves");
    health.UpdateCell(0, 0, "2024-03-01");
    health.UpdateCell(0, 5, "ignored");
    health.UpdateCell(7, 1, "no such row");
    health.UpdateCell(-1, 1, "no such row");
    std::vector<HealthObservation> stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 2u);
    // The older date moves it below today's observation.
    EXPECT_EQ(stored[1].ID, editedId);
    EXPECT_EQ(stored[1].ObservationDate, "2024-03-01");
    EXPECT_EQ(stored[1].Issue, "Yellow tips");
    EXPECT_EQ(stored[1].Treatment, "Flush");
    EXPECT_EQ(stored[1].Notes, "Lower leaves");
    EXPECT_EQ(stored[1].Severity, 5);
    EXPECT_EQ(table.GetModel()->CellText(1, 1), "Yellow tips");

    // An empty issue is refused; the stored one is shown again on refresh.
    health.UpdateCell(1, 1, "");
    EXPECT_EQ(Stored(alpha)[1].Issue, "Yellow tips");
    health.Refresh();
    EXPECT_EQ(table.GetModel()->CellText(1, 1), "Yellow tips");

    for (const auto& [text, severity] :
         std::vector<std::pair<std::string, int>>{{"0", 1}, {"abc", 1}, {"3 x", 3}, {"9", 5}}) {
        health.UpdateCell(1, 2, text);
        EXPECT_EQ(Stored(alpha)[1].Severity, severity) << text;
    }

    // "Remove" acts on the active row before the selected one.
    table.selectedRow = 0;
    table.activeRow = 1;
    ClickButton(window, *Button(2));
    stored = Stored(alpha);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_NE(stored[0].ID, editedId);
    // No current row: nothing is removed.
    table.selectedRow = -1;
    table.activeRow = -1;
    health.RemoveSelectedObservation();
    EXPECT_EQ(Stored(alpha).size(), 1u);
    table.selectedRow = 0;
    health.RemoveSelectedObservation();
    EXPECT_TRUE(Stored(alpha).empty());
    EXPECT_EQ(table.GetRowCount(), 0);
}

TEST_F(HealthWindowTest, FollowsTheSelection) {
    const Plant beta = MakePlant("Beta");
    HealthObservation note;
    note.PlantUUID = beta.UUID;
    note.ObservationDate = "2024-05-05";
    note.Issue = "Mites";
    note.Severity = 3;
    ASSERT_TRUE(store.AddHealthObservation(note));

    health.ShowPlant(&alpha);
    health.Open();
    health.AddObservation();
    GLTable& table = *health.Table();
    // An edit begun on Alpha's row is dropped, not written into Beta's.
    table.BeginEdit(0, 1);
    table.editBuffer = "typed for Alpha";

    health.ShowPlant(&beta);
    EXPECT_EQ(health.Window()->title, "Plant Health - Beta");
    EXPECT_FALSE(table.editing);
    table.CommitEdit();
    ASSERT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.GetModel()->CellText(0, 1), "Mites");
    EXPECT_EQ(Stored(beta)[0].Issue, "Mites");
    EXPECT_EQ(Stored(alpha)[0].Issue, "New observation");

    health.AddObservation();
    EXPECT_EQ(Stored(beta).size(), 2u);
    EXPECT_EQ(Stored(alpha).size(), 1u);

    health.ShowPlant(nullptr);
    EXPECT_EQ(health.Window()->title, "Plant Health");
    EXPECT_EQ(table.GetRowCount(), 0);
    health.AddObservation();
    EXPECT_EQ(Stored(beta).size(), 2u);
    EXPECT_EQ(Stored(alpha).size(), 1u);
}

TEST_F(HealthWindowTest, WithoutAStoreNothingIsReadOrStored) {
    HealthObservation note;
    note.PlantUUID = alpha.UUID;
    note.Issue = "Mites";
    ASSERT_TRUE(store.AddHealthObservation(note));
    health.SetStore(nullptr);
    health.ShowPlant(&alpha);
    health.Open();
    ASSERT_NE(health.Table(), nullptr);
    EXPECT_EQ(health.Table()->GetRowCount(), 0);
    health.AddObservation();
    health.UpdateCell(0, 1, "x");
    EXPECT_EQ(Stored(alpha).size(), 1u);
}

// A cell edit stores its own column only: a treatment another client
// wrote meanwhile stays; an issue changed there too keeps the file's, and
// the window's status line names what was typed.
TEST_F(HealthWindowTest, AnEditKeepsWhatAnotherClientChangedMeanwhile) {
    health.ShowPlant(&alpha);
    health.Open();
    health.AddObservation();
    ExecSql(database.Handle(), "UPDATE PlantHealthObservations SET Treatment='neem';");
    health.UpdateCell(0, 1, "Mites");
    EXPECT_EQ(Stored(alpha)[0].Issue, "Mites");
    EXPECT_EQ(Stored(alpha)[0].Treatment, "neem");
    ExecSql(database.Handle(), "UPDATE PlantHealthObservations SET Issue='Thrips';");
    health.UpdateCell(0, 1, "Spider mites");
    EXPECT_EQ(Stored(alpha)[0].Issue, "Thrips");
    EXPECT_EQ(health.Table()->GetModel()->CellText(0, 1), "Thrips");
    EXPECT_EQ(health.Window()->statusText,
              "Changed elsewhere meanwhile, so not stored: Issue \"Spider mites\".");
}

// A severity with no number to read, or emptied, keeps the stored one,
// which the cell shows again, and the window says why; one that only
// begins with a number stores it and says what was dropped.
TEST_F(HealthWindowTest, ASeverityThatIsNoNumberKeepsTheStoredOne) {
    health.ShowPlant(&alpha);
    health.Open();
    health.AddObservation();
    health.UpdateCell(0, 2, "4");
    ASSERT_EQ(Stored(alpha)[0].Severity, 4);
    const std::string& said = health.Window()->statusText;
    for (const char* text : {"abc", "high"}) {
        health.UpdateCell(0, 2, text);
        EXPECT_EQ(Stored(alpha)[0].Severity, 4) << text;
        EXPECT_EQ(health.Table()->GetModel()->CellText(0, 2), "4") << text;
        EXPECT_EQ(said, "Not a valid number: " + std::string(text) + " (use digits, such as 9).");
    }
    health.UpdateCell(0, 2, "");
    EXPECT_EQ(Stored(alpha)[0].Severity, 4);
    EXPECT_EQ(said, "Not cleared: an observation's Severity cannot be empty (Remove removes the "
                    "observation).");
    health.UpdateCell(0, 2, "3 x");
    EXPECT_EQ(Stored(alpha)[0].Severity, 3);
    EXPECT_EQ(said, "Stored 3 from 3 x: what follows the whole number is dropped (use digits, "
                    "such as 9).");
}

// Delete empties an observation's treatment or notes, one cell at a time,
// naming it; never its date, issue or severity.
TEST_F(HealthWindowTest, TheClearingKeysKeepTheDateIssueAndSeverity) {
    health.ShowPlant(&alpha);
    health.Open();
    health.AddObservation();
    health.UpdateCell(0, 3, "neem");
    health.UpdateCell(0, 4, "under the leaves");
    GLTable* table = health.Table();
    table->TakeFocus(false);
    ASSERT_TRUE(table->EventKeyDown('a', false, true, false));
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(Stored(alpha)[0].Treatment, "neem");
    EXPECT_EQ(Stored(alpha)[0].Notes, "under the leaves");
    EXPECT_EQ(health.Window()->statusText,
              "Not cleared: select one cell to clear it; Remove removes an observation.");
    const std::string of = "the observation of " + TodayDate();
    for (const int column : {3, 4}) {
        table->SelectCell(0, column);
        ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    }
    EXPECT_EQ(health.Window()->statusText,
              "Cleared the Notes of " + of + ": \"under the leaves\".");
    table->SelectCell(0, 2);
    ASSERT_TRUE(table->EventKeyDown(kKeyDelete, false, false, false));
    EXPECT_EQ(health.Window()->statusText, "Not cleared: an observation's Severity cannot be "
                                           "empty (Remove removes the observation).");
    const HealthObservation stored = Stored(alpha)[0];
    EXPECT_EQ(stored.ObservationDate, TodayDate());
    EXPECT_EQ(stored.Severity, 1);
    EXPECT_EQ(stored.Issue, "New observation");
    EXPECT_EQ(stored.Treatment, "");
    EXPECT_EQ(stored.Notes, "");
    // An issue emptied in its cell is kept too.
    health.UpdateCell(0, 1, "");
    EXPECT_EQ(Stored(alpha)[0].Issue, "New observation");
    EXPECT_EQ(health.Table()->GetModel()->CellText(0, 1), "New observation");
}

// An edited date moves its row among the others, newest first, from the
// observations in memory; one another program changed shows at Refresh.
TEST_F(HealthWindowTest, AnEditedRowTakesItsPlaceWithoutTheListReadAgain) {
    for (const char* date : {"2024-01-01", "2024-02-01"}) {
        HealthObservation observation;
        observation.PlantUUID = alpha.UUID;
        observation.ObservationDate = date;
        observation.Issue = std::string("Issue ") + date;
        observation.Severity = 2;
        ASSERT_TRUE(store.AddHealthObservation(observation));
    }
    health.ShowPlant(&alpha);
    health.Open();
    const GLTableModel& model = *health.Table()->GetModel();
    ASSERT_EQ(model.CellText(0, 0), "2024-02-01");
    ExecSql(database.Handle(), "UPDATE PlantHealthObservations SET Treatment='neem' WHERE "
                               "ObservationDate='2024-02-01';");
    health.UpdateCell(1, 0, "2024-03-01");
    EXPECT_EQ(Stored(alpha)[0].ObservationDate, "2024-03-01");
    EXPECT_EQ(model.CellText(0, 0), "2024-03-01");
    EXPECT_EQ(model.CellText(0, 1), "Issue 2024-01-01");
    EXPECT_EQ(model.CellText(1, 3), "");
    health.Refresh();
    EXPECT_EQ(health.Table()->GetModel()->CellText(1, 3), "neem");
}

// Return and Delete in the table under another program's lock come back
// at once, as does the frame loop's retry; the connection's busy timeout
// is for commands.
TEST_F(HealthWindowTest, NoKeyOfTheWindowWaitsForAnotherProgramsLock) {
    Observe(alpha, "2026-01-02", "Spots");
    health.ShowPlant(&alpha);
    health.Open();
    health.UpdateCell(0, 4, "under the leaves");
    GLTable& table = *health.Table();
    table.TakeFocus(false);
    for (const LockMode& mode : kLockModes) {
        SCOPED_TRACE(mode.name);
        OtherConnection locker(databasePath);
        (locker.*mode.hold)();
        const auto waitsNot = [&](const char* what, const std::function<void()>& key) {
            EXPECT_LT(MillisecondsTaken(key), PlantDatabase::kBusyTimeoutMs / 2)
                << what << " waited";
            EXPECT_THAT(Said(), testing::StartsWith(kWaiting)) << what;
        };
        waitsNot("Return in Issue", [&] {
            table.BeginEdit(0, 1);
            Retype(table, std::string("Mites ") + mode.name);
            ASSERT_TRUE(table.EventKeyDown(kKeyReturn, false, false, false));
        });
        waitsNot("Delete on Notes", [&] {
            table.SelectCell(0, 4);
            ASSERT_TRUE(table.EventKeyDown(kKeyDelete, false, false, false));
        });
        waitsNot("the frame loop's retry", [&] { Retry(health); });
        EXPECT_TRUE(health.WaitsForLock());
        locker.Release();
        Retry(health);
        EXPECT_FALSE(health.WaitsForLock());
        EXPECT_EQ(Stored(alpha)[0].Issue, std::string("Mites ") + mode.name);
        EXPECT_EQ(Stored(alpha)[0].Notes, "");
        health.UpdateCell(0, 4, "under the leaves");
    }
}

// An edit or a clear that meets the lock is kept as the grower made it:
// the cells show it, the line and RefusedText say what waits, and the
// frame loop stores it once the lock goes, the file's other fields kept.
TEST_F(HealthWindowTest, AKeyThatMeetsALockIsShownSaidAndStoredOnceTheLockGoes) {
    int savedCalls = 0;
    health.saved = [&] { ++savedCalls; };
    for (const LockMode& mode : kLockModes) {
        SCOPED_TRACE(mode.name);
        ExecSql(database.Handle(), "DELETE FROM PlantHealthObservations;");
        const HealthObservation spots = Observe(alpha, "2026-01-02", "Spots");
        ExecSql(database.Handle(),
                "UPDATE PlantHealthObservations SET Treatment='neem', Notes='under the leaves';");
        health.ShowPlant(&alpha);
        health.Open();
        savedCalls = 0;
        OtherConnection locker(databasePath);
        (locker.*mode.hold)();
        health.UpdateCell(0, 2, "9");
        EXPECT_EQ(Said(), std::string(kWaiting) + "Severity \"5\".");
        health.UpdateCell(0, 1, "Mites");
        health.ClearCells(0, 4, 0, 4);
        EXPECT_EQ(health.Table()->GetModel()->rows[0],
                  (std::vector<std::string>{"2026-01-02", "Mites", "5", "neem", ""}));
        EXPECT_THAT(Said(), testing::StartsWith(std::string(kWaiting) +
                                                "Issue \"Mites\", Severity \"5\", Notes "));
        // The main window names them with what its other parts hold waiting.
        EXPECT_EQ(health.RefusedText(), "");
        EXPECT_EQ(health.LockedValues().size(), 3u);
        EXPECT_TRUE(health.WaitsForLock());
        EXPECT_TRUE(health.HoldsUnstored());
        Retry(health);
        EXPECT_TRUE(health.WaitsForLock());
        EXPECT_EQ(savedCalls, 0);
        // What another program stored meanwhile stays.
        locker.Exec("UPDATE PlantHealthObservations SET Treatment='flush';");
        locker.Release();

        // The clear that waited is said as one that did not wait.
        const std::string cleared =
            "Cleared the Notes of the observation of 2026-01-02: \"under the leaves\".";
        EXPECT_EQ(Retry(health), cleared);
        EXPECT_FALSE(health.WaitsForLock());
        EXPECT_FALSE(health.HoldsUnstored());
        const HealthObservation stored = Stored(alpha).at(0);
        EXPECT_EQ(stored.ID, spots.ID);
        EXPECT_EQ(stored.Issue, "Mites");
        EXPECT_EQ(stored.Severity, 5);
        EXPECT_EQ(stored.Treatment, "flush");
        EXPECT_EQ(stored.Notes, "");
        EXPECT_EQ(health.Table()->GetModel()->rows[0],
                  (std::vector<std::string>{"2026-01-02", "Mites", "5", "flush", ""}));
        EXPECT_EQ(Said(), cleared);
        EXPECT_EQ(health.RefusedText(), "");
        EXPECT_EQ(savedCalls, 0);
    }
}

// A draft waiting for the lock stays when another plant is shown, and is
// stored by the frame loop after. One still waiting at exit is named with
// its text.
TEST_F(HealthWindowTest, AWaitingDraftOutlivesAnotherPlantShownAndIsNamedAtExit) {
    const Plant beta = MakePlant("Beta");
    Observe(beta, "2024-05-05", "Webs");
    for (const LockMode& mode : kLockModes) {
        SCOPED_TRACE(mode.name);
        ExecSql(database.Handle(),
                "DELETE FROM PlantHealthObservations WHERE PlantUUID='" + alpha.UUID + "';");
        Observe(alpha, "2026-01-02", "Spots");
        health.ShowPlant(&alpha);
        health.Open();
        OtherConnection locker(databasePath);
        (locker.*mode.hold)();
        health.UpdateCell(0, 3, "neem");
        health.ShowPlant(&beta);
        EXPECT_TRUE(health.HoldsUnstored());
        EXPECT_TRUE(health.WaitsForLock());
        locker.Release();
        Retry(health);
        EXPECT_EQ(Stored(alpha).at(0).Treatment, "neem");
        ASSERT_EQ(health.Table()->GetRowCount(), 1);
        EXPECT_EQ(Cell(0, 1), "Webs");
        EXPECT_EQ(Said(), "");
        EXPECT_FALSE(health.HoldsUnstored());
        EXPECT_FALSE(health.WaitsForLock());
    }

    OtherConnection locker(databasePath);
    locker.LockWrites();
    health.UpdateCell(0, 4, "on the tips");
    WaitNotForLocks();
    std::vector<std::string> lines;
    health.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Not stored at exit: observation of 2024-05-05: Notes \"on the tips\". "
                         "Could not save observation. (database is locked)"});
    EXPECT_FALSE(health.HoldsUnstored());
    locker.Release();
    EXPECT_EQ(Stored(beta).at(0).Notes, "");
}

// A draft the store refuses for a reason of its own is said, shown and
// stored by the next change; one of an observation deleted elsewhere is
// said with what was typed and named at exit, as is one still refused.
TEST_F(HealthWindowTest, ARefusedEditIsKeptUntilStoredAndNamedAtExit) {
    Observe(alpha, "2024-01-01", "Spots");
    Observe(alpha, "2024-02-01", "Mold");
    health.ShowPlant(&alpha);
    health.Open();
    ASSERT_EQ(Cell(1, 1), "Spots");
    const std::string refuse = "CREATE TRIGGER refuse BEFORE UPDATE ON PlantHealthObservations "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
    ExecSql(database.Handle(), refuse);
    health.UpdateCell(1, 3, "neem");
    EXPECT_EQ(Said(), "Could not save observation. Not stored: Treatment.");
    EXPECT_EQ(health.RefusedText(), Said());
    EXPECT_FALSE(health.WaitsForLock());
    EXPECT_EQ(Cell(1, 3), "neem");
    health.Refresh();
    EXPECT_EQ(Cell(1, 3), "neem");
    EXPECT_EQ(Stored(alpha).at(1).Treatment, "");

    // The next change stores it, and its row shows what the file took.
    ExecSql(database.Handle(), "DROP TRIGGER refuse;");
    health.UpdateCell(0, 3, "flush");
    EXPECT_EQ(Stored(alpha).at(1).Treatment, "neem");
    EXPECT_EQ(Stored(alpha).at(0).Treatment, "flush");
    EXPECT_EQ(Cell(1, 3), "neem");
    EXPECT_EQ(Said(), "");
    EXPECT_FALSE(health.HoldsUnstored());
    // Its next edit goes on from what was stored, changed by no one else.
    health.UpdateCell(1, 3, "neem oil");
    EXPECT_EQ(Stored(alpha).at(1).Treatment, "neem oil");
    EXPECT_EQ(Said(), "");

    // Still refused at exit.
    ExecSql(database.Handle(), refuse);
    health.UpdateCell(1, 4, "later");
    std::vector<std::string> lines;
    health.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: observation of 2024-01-01: "
                                              "Notes \"later\". Could not save observation."});
    ExecSql(database.Handle(), "DROP TRIGGER refuse;");

    // Deleted elsewhere meanwhile: no later try stores it.
    ExecSql(database.Handle(), "DELETE FROM PlantHealthObservations WHERE Issue='Mold';");
    health.UpdateCell(0, 1, "gone");
    EXPECT_EQ(Said(), "This observation was deleted elsewhere; what you typed was not stored: "
                      "Issue \"gone\".");
    EXPECT_EQ(health.RefusedText(), "");
    EXPECT_TRUE(health.HoldsUnstored());
    lines.clear();
    health.StoreBeforeExit(true, lines);
    EXPECT_EQ(lines, std::vector<std::string>{"Not stored at exit: observation of 2024-02-01: "
                                              "Issue \"gone\". This observation was deleted "
                                              "elsewhere."});

    // A cell still being typed into at exit is committed and stored.
    GLTable& table = *health.Table();
    table.BeginEdit(1, 4);
    Retype(table, "at exit");
    EXPECT_TRUE(health.HoldsUnstored());
    lines.clear();
    health.StoreBeforeExit(true, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Stored(alpha).at(0).Notes, "at exit");
}

// A draft typed against a grow log since replaced is never stored into
// the open one: DropOtherFiles hands back what it held, and the cells show
// the observation as read.
TEST_F(HealthWindowTest, ADraftOfAReplacedGrowLogIsDroppedNotStored) {
    uint64_t file = 1;
    health.openFile = [&] { return file; };
    Observe(alpha, "2026-01-02", "Spots");
    health.ShowPlant(&alpha);
    health.Open();
    {
        OtherConnection locker(databasePath);
        locker.LockWrites();
        health.UpdateCell(0, 1, "Mites");
        locker.Release();
    }
    // The rows shown are still the old file's: what is typed into them
    // joins the draft.
    file = 2;
    Retry(health);
    health.UpdateCell(0, 3, "neem");
    EXPECT_EQ(Stored(alpha).at(0).Issue, "Spots");
    EXPECT_EQ(Stored(alpha).at(0).Treatment, "");
    EXPECT_TRUE(health.HoldsUnstored());

    std::vector<TypedValue> typed;
    health.DropOtherFiles(typed);
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[0].label + " " + typed[0].text, "Issue Mites");
    EXPECT_EQ(typed[1].label + " " + typed[1].text, "Treatment neem");
    EXPECT_FALSE(health.HoldsUnstored());
    EXPECT_FALSE(health.WaitsForLock());
    EXPECT_EQ(Cell(0, 1), "Spots");
    EXPECT_EQ(Cell(0, 3), "");
    std::vector<std::string> lines;
    health.StoreBeforeExit(true, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(Stored(alpha).at(0).Issue, "Spots");
}

// A read that meets another program's lock leaves the table empty and says
// why; the frame loop reads again, and once the file answers the rows show
// with no further click and the line says no more.
TEST_F(HealthWindowTest, AReadThatMetTheLockIsReadAgainOnceTheLockGoes) {
    Observe(alpha, "2026-01-02", "Spots");
    const Plant beta = MakePlant("Beta");
    Observe(beta, "2024-05-05", "Webs");
    health.ShowPlant(&alpha);
    health.Open();
    OtherConnection locker(databasePath);
    locker.Lock();
    WaitNotForLocks();
    health.ShowPlant(&beta);
    EXPECT_EQ(health.Table()->GetRowCount(), 0);
    EXPECT_EQ(Said(), "Could not read health observations. (database is locked)");
    EXPECT_TRUE(health.WaitsForLock());
    EXPECT_FALSE(health.HoldsUnstored());
    Retry(health);
    EXPECT_TRUE(health.WaitsForLock());
    EXPECT_EQ(health.Table()->GetRowCount(), 0);
    locker.Release();
    Retry(health);
    EXPECT_FALSE(health.WaitsForLock());
    ASSERT_EQ(health.Table()->GetRowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "Webs");
    EXPECT_EQ(Said(), "");
}
