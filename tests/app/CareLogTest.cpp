/*
 * Drives CareLog against a real store and compares what it holds in memory with what was stored,
 * what the plant's timeline lists and what the attached table shows. The fixture's two callbacks
 * collect status texts and count timeline reloads, so a test can also require silence. The longer
 * tests build on their earlier steps: an entry's action, date or row position left by one edit is
 * what the next check starts from.
 */
#include "app/CareLog.h"

#include "store/PlantDates.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/store/StoreTest.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class CareLogTest : public GrowLogTest {
protected:
    // Both lambdas reach the fixture through this, and timelineReloads is initialised after care,
    // so they may run only once construction of the members is over.
    CareLogTest()
        : care([this](const std::string& text) { Status(text); }, [this] { ++timelineReloads; }) {
        alpha = MakePlant("Alpha");
        care.SetStore(&store);
    }

    // The plant's timeline as "type date details" lines, as the timeline
    // table would list them.
    std::vector<std::string> Timeline(const Plant& plant) {
        // A line is the type name, a space and the date, as in "Water 2024-03-03"; details take no
        // part in the comparison.
        std::vector<PlantEvent> events;
        EXPECT_TRUE(store.ListEvents(plant.UUID, events));
        std::vector<std::string> out;
        for (const PlantEvent& e : events) {
            out.push_back(std::string(EventTypeName(e.EventType)) + " " + e.EventDate);
        }
        return out;
    }
    // An attached table with its model, as a care table would be.
    void AttachTable() {
        table = std::make_unique<GLTable>(1);
        table->Init();
        model = std::make_shared<GLTableModel>();
        table->SetModel(model);
        // The table and the log share one model, so a test can read from it what an edit made
        // visible.
        care.Attach(table.get(), model);
    }

    Plant alpha;
    CareLog care;
    int timelineReloads = 0;
    std::unique_ptr<GLTable> table;
    std::shared_ptr<GLTableModel> model;
};

} // namespace

TEST(CareRows, NumbersAreFixedAndActionsNamed) {
    CareEntry entry;
    entry.CareDate = "2024-04-01";
    entry.Action = CareAction::Feed;
    entry.Product = "Bloom A";
    // Amounts are rounded to whole numbers, 499.6 to "500" and 12.4 to "12", while EC and PH keep
    // two decimals, so 1.234 gives "1.23" and 6 gives "6.00".
    entry.AmountMl = 499.6;
    entry.EC = 1.234;
    entry.PH = 6;
    entry.RunoffMl = 12.4;
    entry.Notes = "light";
    EXPECT_EQ(CareEntryRow(entry), (std::vector<std::string>{"2024-04-01", "Feed", "Bloom A", "500",
                                                             "1.23", "6.00", "12", "light"}));
    entry.Action = CareAction::Water;
    EXPECT_EQ(CareEntryRow(entry)[1], "Water");
}

TEST_F(CareLogTest, EntriesLoadOnEverySelectionWithoutATable) {
    CareEntry entry;
    entry.PlantUUID = alpha.UUID;
    entry.CareDate = "2024-04-02";
    entry.Action = CareAction::Feed;
    ASSERT_TRUE(entry.Save(store));
    care.Load(&alpha);
    ASSERT_EQ(care.Entries().size(), 1u);
    EXPECT_EQ(care.Entries()[0].ID, entry.ID);
    care.Load(nullptr);
    EXPECT_TRUE(care.Entries().empty());
    EXPECT_TRUE(statusTexts.empty());

    // A store whose care table is gone cannot list them, and says why.
    ExecSql(database.Handle(), "DROP TABLE PlantCareEntries");
    care.Load(&alpha);
    // The log's own sentence comes first and the engine's reason follows in brackets.
    EXPECT_EQ(LastStatus(), "Could not read plant care log. (no such table: PlantCareEntries)");
    EXPECT_TRUE(care.Entries().empty());
}

TEST_F(CareLogTest, EntriesAreMirroredInTheTimelineAndVanishWithIt) {
    AttachTable();
    care.Load(&alpha);
    care.AddEntry();
    ASSERT_EQ(care.Entries().size(), 1u);
    EXPECT_EQ(care.Entries()[0].Product, "Water");
    EXPECT_EQ(care.Entries()[0].CareDate, TodayDate());
    EXPECT_EQ(Timeline(alpha), (std::vector<std::string>{"Water " + TodayDate()}));
    EXPECT_EQ(timelineReloads, 1);
    // The new entry becomes both the selected and the active row, so a following delete would act
    // on it.
    EXPECT_EQ(table->selectedRow, 0);
    EXPECT_EQ(table->activeRow, 0);
    EXPECT_EQ(model->rows.size(), 1u);

    // The action cell: exactly "Feed" feeds; anything else waters.
    care.UpdateCell(0, 1, "Feed");
    EXPECT_EQ(Timeline(alpha), (std::vector<std::string>{"Feed " + TodayDate()}));
    EXPECT_EQ(model->CellText(0, 1), "Feed");
    // The match is case-sensitive, so this turns the Feed entry back into Water, which the next
    // timeline check relies on.
    care.UpdateCell(0, 1, "feed");
    EXPECT_EQ(care.Entries()[0].Action, CareAction::Water);
    // The mirrored event is moved to the new date; a second event would make the list below two
    // lines long.
    care.UpdateCell(0, 0, "2024-03-03");
    EXPECT_EQ(Timeline(alpha), (std::vector<std::string>{"Water 2024-03-03"}));

    // Number cells: what starts with a number keeps it; the rest stores 0.
    const struct {
        int column;
        const char* text;
        // A member pointer lets one loop check a different field for each case.
        double CareEntry::*field;
        double stored;
    } numbers[] = {
        {3, "250ml", &CareEntry::AmountMl, 250}, {3, "-20", &CareEntry::AmountMl, 0},
        {3, "lots", &CareEntry::AmountMl, 0},    {4, "1.8", &CareEntry::EC, 1.8},
        {5, "6.2 ph", &CareEntry::PH, 6.2},      {6, "inf", &CareEntry::RunoffMl, 0},
        {6, " 40", &CareEntry::RunoffMl, 40},
    };
    for (const auto& n : numbers) {
        // "-20" is tried right after 250 was stored, so its 0 shows that a negative amount
        // overwrites the old value instead of being ignored. "inf" also becomes 0, and the blank
        // before "40" is skipped.
        care.UpdateCell(0, n.column, n.text);
        std::vector<CareEntry> stored;
        ASSERT_TRUE(store.ListCareEntries(alpha.UUID, stored));
        EXPECT_EQ(stored[0].*(n.field), n.stored) << n.text;
    }
    care.UpdateCell(0, 2, "Cal-Mag");
    care.UpdateCell(0, 7, "half strength");
    // Columns end at 7 and row 0 is the only row, so this edit and the next must change nothing
    // and report nothing.
    care.UpdateCell(0, 8, "no such column");
    care.UpdateCell(3, 2, "no such row");
    std::vector<CareEntry> stored;
    ASSERT_TRUE(store.ListCareEntries(alpha.UUID, stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].Product, "Cal-Mag");
    EXPECT_EQ(stored[0].Notes, "half strength");
    EXPECT_TRUE(statusTexts.empty());

    // A second entry, then both deleted: their events go with them.
    care.AddEntry();
    EXPECT_EQ(Timeline(alpha).size(), 2u);
    // With no active row the selected one is deleted. Row 1 is the entry of 2024-03-03, since the
    // one left is today's: the newer entry is listed first.
    table->activeRow = -1;
    table->selectedRow = 1;
    care.DeleteSelectedEntry();
    EXPECT_EQ(Timeline(alpha), (std::vector<std::string>{"Water " + TodayDate()}));
    EXPECT_EQ(table->selectedRow, -1);
    // Both row numbers are now -1.
    care.DeleteSelectedEntry();
    EXPECT_EQ(care.Entries().size(), 1u) << "no current row, nothing deleted";
    table->activeRow = 0;
    care.DeleteSelectedEntry();
    EXPECT_TRUE(care.Entries().empty());
    EXPECT_TRUE(Timeline(alpha).empty());
}

TEST_F(CareLogTest, RefusedSaveIsReportedAndNothingRunsWithoutAStore) {
    care.Load(&alpha);
    care.AddEntry();
    ASSERT_EQ(care.Entries().size(), 1u);
    // The plant is gone behind the log's back: the entry cannot be stored.
    ASSERT_TRUE(alpha.Delete(store));
    // The entry is still held in memory, so the edit gets as far as the save, which is refused
    // because its plant is missing.
    care.UpdateCell(0, 2, "Bloom");
    EXPECT_EQ(LastStatus(), "Could not save care entry.");

    const Plant beta = MakePlant("Beta");
    care.SetStore(nullptr);
    care.Load(&beta);
    care.AddEntry();
    std::vector<CareEntry> stored;
    // Read through the fixture's own store, which stays open while the log has none.
    ASSERT_TRUE(store.ListCareEntries(beta.UUID, stored));
    EXPECT_TRUE(stored.empty());
}
