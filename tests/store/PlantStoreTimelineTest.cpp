/*
 * Drives a plant's events, care entries and harvest through the store and checks both the returned
 * records and the SQLite file behind them. A care entry or a harvest is written together with a
 * mirror event, whose id it holds in TimelineEventID and whose details are a text made from its
 * fields. Much of the code is about keeping that link right when a mirror is deleted, its id is
 * reused or a caller hands in an old record. Two plants are stored, so that rows of one can be
 * tried against the other.
 */
#include "store/PlantDates.h"
#include "tests/store/StoreTest.h"

#include <sqlite3.h>

namespace {

// Searches by ID in list order and copies the row out. A miss gives a default record instead of a
// failure, so callers that care compare the ID with 0 afterwards.
template <typename Record>
Record ById(const std::vector<Record>& rows, int64_t id) {
    for (const Record& row : rows) {
        if (row.ID == id) {
            return row;
        }
    }
    return Record{};
}

class TimelineTest : public StoreTest {
protected:
    // The base class goes first: the plants have to be in the opened database before any row can
    // refer to them.
    void SetUp() override {
        StoreTest::SetUp();
        plant = MakePlant("Mango", "Alpha");
        other = MakePlant("Other", "Alpha");
    }

    // The stored row of id among the plant's rows; a default record when none.
    PlantEvent StoredEvent(int64_t id) {
        std::vector<PlantEvent> events;
        // ASSERT_TRUE can only be used in a function returning void, so a helper with a result has
        // to use EXPECT_TRUE and carry on.
        EXPECT_TRUE(store.ListEvents(plant.UUID, events));
        return ById(events, id);
    }

    CareEntry StoredCare(int64_t id) {
        std::vector<CareEntry> entries;
        EXPECT_TRUE(store.ListCareEntries(plant.UUID, entries));
        return ById(entries, id);
    }

    PlantEvent AddEvent(PlantEventType type, const std::string& date = "2024-05-01",
                        const std::string& details = "") {
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        event.EventType = type;
        event.EventDate = date;
        event.Details = details;
        // The store writes the new row's ID into event, which is why the filled record is
        // returned.
        EXPECT_TRUE(store.AddEvent(event));
        return event;
    }

    // SaveHarvest takes this record by reference, and a successful save changes its Stage and
    // HarvestDate, so later checks in a test see the changed copy.
    Plant plant;
    Plant other;
};

std::vector<int64_t> Ids(const std::vector<PlantEvent>& events) {
    std::vector<int64_t> ids;
    for (const PlantEvent& event : events) {
        ids.push_back(event.ID);
    }
    return ids;
}

TEST_F(TimelineTest, EventsListNewestDateFirstThenHigherId) {
    const std::string uuid = plant.UUID;
    // Plain SQL is used because the test needs chosen ids: 3 and 7 share 2024-05-01, 5 is a day
    // later, and 9 has the newest date but belongs to the other plant.
    ExecSql(Db(), "INSERT INTO PlantEvents(ID,PlantUUID,EventDate,EventType) VALUES"
                  "(3,'" +
                      uuid + "','2024-05-01','Note'),(5,'" + uuid +
                      "','2024-05-02','Flip'),"
                      "(7,'" +
                      uuid + "','2024-05-01','Topped'),(9,'" + other.UUID +
                      "','2024-06-01','Note');");
    std::vector<PlantEvent> events;
    ASSERT_TRUE(store.ListEvents(uuid, events));
    // 5 has the newest date, then 7 comes before 3 because the higher ID wins within one day; 9
    // must not show although 2024-06-01 would put it first.
    EXPECT_EQ(Ids(events), (std::vector<int64_t>{5, 7, 3}));
    EXPECT_EQ(events[0].EventType, PlantEventType::Flip);
    EXPECT_EQ(events[1].EventType, PlantEventType::Topped);
    EXPECT_EQ(events[0].PlantUUID, uuid);

    // events still holds three rows from the call before, so this also shows that listing clears
    // the output. An unknown plant gives an empty list, not a failure.
    ASSERT_TRUE(store.ListEvents("nobody", events));
    EXPECT_TRUE(events.empty());
}

TEST_F(TimelineTest, EventsAreAddedUpdatedAndDeletedWithinTheirPlant) {
    PlantEvent event = AddEvent(PlantEventType::Transplant, "2024-05-01", "into 11 l");
    EXPECT_NE(event.ID, 0);
    event.EventType = PlantEventType::Defoliated;
    event.Details = "lower third";
    event.EventDate = "2024-05-03";
    ASSERT_TRUE(store.UpdateEvent(event));
    // Read back from the store, since event itself already holds the new values and would prove
    // nothing.
    const PlantEvent read = StoredEvent(event.ID);
    EXPECT_EQ(read.EventType, PlantEventType::Defoliated);
    EXPECT_EQ(read.Details, "lower third");
    EXPECT_EQ(read.EventDate, "2024-05-03");

    // An event of another plant, or one that is gone, is not touched.
    PlantEvent wrongPlant = event;
    // The ID is right and only the plant differs, so the update has to match on both to refuse it.
    wrongPlant.PlantUUID = other.UUID;
    wrongPlant.Details = "hijacked";
    EXPECT_FALSE(store.UpdateEvent(wrongPlant));
    EXPECT_EQ(StoredEvent(event.ID).Details, "lower third");

    PlantEvent noPlant;
    EXPECT_FALSE(store.AddEvent(noPlant));
    PlantEvent unsaved = event;
    // An ID of 0 marks a record that was not stored yet, so there is no row to update.
    unsaved.ID = 0;
    EXPECT_FALSE(store.UpdateEvent(unsaved));

    ASSERT_TRUE(store.DeleteEvent(event.ID));
    // The row is gone after the first call, and a delete that finds no row reports false. The
    // update below fails for the same reason.
    EXPECT_FALSE(store.DeleteEvent(event.ID));
    EXPECT_FALSE(store.DeleteEvent(0));
    EXPECT_FALSE(store.UpdateEvent(event));
    EXPECT_EQ(Count("PlantEvents"), 0);

    // An event of a plant that is not stored breaks the foreign key.
    PlantEvent ghost;
    ghost.PlantUUID = "nobody";
    EXPECT_FALSE(store.AddEvent(ghost));
}

TEST_F(TimelineTest, DetailTextsSummariseTheEntries) {
    struct CareCase {
        std::string product;
        double amount, ec, ph, runoff;
        std::string notes;
        std::string text;
    };
    // The amount is printed even at 0, while product and notes appear only when not empty and EC,
    // pH and runoff only above 0, so -1, -6 and -20 leave just 0 ml. Values are rounded to the
    // printed digits: 1000.4 gives 1000, 0.456 gives 0.46 and 120.6 gives 121. A separator inside
    // the notes is passed on as it is.
    const std::vector<CareCase> care = {
        {"Bloom", 250, 1.2, 6.1, 0, "", "Bloom | 250 ml | EC 1.20 | pH 6.10"},
        {"", 500, 0, 0, 0, "", "500 ml"},
        {"", 0, 0, 0, 0, "", "0 ml"},
        {"", 0, -1, -6, -20, "", "0 ml"},
        {"Grow", 1000.4, 0.456, 0, 120.6, "flushed",
         "Grow | 1000 ml | EC 0.46 | Runoff 121 ml | "
         "flushed"},
        {"", 0, 0, 5.55, 0, "a | b", "0 ml | pH 5.55 | a | b"},
    };
    for (const CareCase& c : care) {
        CareEntry entry;
        entry.Product = c.product;
        entry.AmountMl = c.amount;
        entry.EC = c.ec;
        entry.PH = c.ph;
        entry.RunoffMl = c.runoff;
        entry.Notes = c.notes;
        EXPECT_EQ(PlantStore::CareDetailsText(entry), c.text);
    }

    struct HarvestCase {
        double wet, dry, quality;
        int32_t seeds;
        std::string cure, notes;
        std::string text;
    };
    // Both weights are printed even at 0; seeds and quality need a value above 0, so -3 and -4
    // vanish. Seeds stand before quality in the text, though not in the struct. 12.34 becomes 12.3
    // and 5.06 becomes 5.1, but 9.95 becomes 9.9, because the nearest double lies slightly below
    // 9.95.
    const std::vector<HarvestCase> harvests = {
        {450, 98.5, 8, 0, "Smooth", "", "Wet 450.0 g | Dry 98.5 g | Quality 8.0/10 | Smooth"},
        {0, 0, 0, 0, "", "", "Wet 0.0 g | Dry 0.0 g"},
        {12.34, 5.06, 0, 37, "", "jarred", "Wet 12.3 g | Dry 5.1 g | Seeds 37 | jarred"},
        {1, 2, -3, -4, "", "", "Wet 1.0 g | Dry 2.0 g"},
        {1, 2, 9.95, 1, "Harsh", "n",
         "Wet 1.0 g | Dry 2.0 g | Seeds 1 | Quality 9.9/10 | Harsh | n"},
    };
    for (const HarvestCase& c : harvests) {
        HarvestRecord harvest;
        harvest.WetWeightG = c.wet;
        harvest.DryWeightG = c.dry;
        harvest.QualityRating = c.quality;
        harvest.SeedYield = c.seeds;
        harvest.CureOutcome = c.cure;
        harvest.Notes = c.notes;
        EXPECT_EQ(PlantStore::HarvestDetailsText(harvest), c.text);
    }
}

TEST_F(TimelineTest, CareEntriesWriteTheirMirrorEvent) {
    CareEntry feed;
    feed.PlantUUID = plant.UUID;
    feed.CareDate = "2024-05-01";
    feed.Action = CareAction::Feed;
    feed.Product = "Bloom";
    feed.AmountMl = 250;
    feed.EC = 1.2;
    feed.PH = 6.1;
    feed.Notes = "first";
    ASSERT_TRUE(store.AddCareEntry(feed));
    EXPECT_NE(feed.ID, 0);
    // ASSERT rather than EXPECT, because the lookups that follow mean nothing without a link.
    ASSERT_NE(feed.TimelineEventID, 0);
    PlantEvent mirror = StoredEvent(feed.TimelineEventID);
    EXPECT_EQ(mirror.EventType, PlantEventType::Feed);
    EXPECT_EQ(mirror.EventDate, "2024-05-01");
    EXPECT_EQ(mirror.Details, "Bloom | 250 ml | EC 1.20 | pH 6.10 | first");

    const CareEntry read = StoredCare(feed.ID);
    // The link must be in the stored row as well, not only in the caller's record that the store
    // filled in.
    EXPECT_EQ(read.TimelineEventID, feed.TimelineEventID);
    EXPECT_EQ(read.Action, CareAction::Feed);
    EXPECT_EQ(read.Product, "Bloom");
    EXPECT_EQ(read.AmountMl, 250);
    EXPECT_EQ(read.EC, 1.2);
    EXPECT_EQ(read.PH, 6.1);
    EXPECT_EQ(read.Notes, "first");

    const CareEntry water = MakeCare(plant, CareAction::Water, "2024-05-02", 500);
    EXPECT_EQ(StoredEvent(water.TimelineEventID).EventType, PlantEventType::Water);
    EXPECT_EQ(StoredEvent(water.TimelineEventID).Details, "500 ml");

    // Feed becomes Water in place: the mirror keeps its id.
    const int64_t mirrorId = feed.TimelineEventID;
    feed.Action = CareAction::Water;
    feed.AmountMl = 300;
    feed.CareDate = "2024-05-04";
    ASSERT_TRUE(store.UpdateCareEntry(feed));
    EXPECT_EQ(feed.TimelineEventID, mirrorId);
    mirror = StoredEvent(mirrorId);
    EXPECT_EQ(mirror.EventType, PlantEventType::Water);
    EXPECT_EQ(mirror.EventDate, "2024-05-04");
    EXPECT_EQ(mirror.Details, "Bloom | 300 ml | EC 1.20 | pH 6.10 | first");
    // Two events, one per care entry: a mirror inserted anew instead of rewritten would make it
    // three.
    EXPECT_EQ(Count("PlantEvents"), 2);

    CareEntry orphan;
    EXPECT_FALSE(store.AddCareEntry(orphan));
    CareEntry unsaved = feed;
    unsaved.ID = 0;
    unsaved.PlantUUID.clear();
    EXPECT_FALSE(store.UpdateCareEntry(unsaved));
}

// Many events or care entries at once: each gets its id (and its mirror),
// and one refused record leaves none of the batch behind.
TEST_F(TimelineTest, BatchesOfEventsAndCareEntriesGoInWhole) {
    std::vector<PlantEvent> events(3);
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].PlantUUID = plant.UUID;
        // One digit is appended to a leading 0, so this gives 2024-05-01 to 2024-05-03 and holds
        // for up to nine events.
        events[i].EventDate = "2024-05-0" + std::to_string(i + 1);
        events[i].EventType = PlantEventType::Topped;
        events[i].Details = "batch " + std::to_string(i);
    }
    ASSERT_TRUE(store.AddEvents(events));
    for (const PlantEvent& event : events) {
        // Checks that each record got the ID of its own row and not that of a neighbour in the
        // batch.
        EXPECT_EQ(StoredEvent(event.ID).Details, event.Details);
    }
    std::vector<CareEntry> care(3);
    for (size_t i = 0; i < care.size(); ++i) {
        care[i].PlantUUID = plant.UUID;
        care[i].CareDate = "2024-06-0" + std::to_string(i + 1);
        care[i].Action = i == 0 ? CareAction::Feed : CareAction::Water;
        // Gives 100, 200 and 300 ml, so that the rows and their mirror texts can be told apart.
        care[i].AmountMl = 100.0 * double(i + 1);
    }
    ASSERT_TRUE(store.AddCareEntries(care));
    for (const CareEntry& entry : care) {
        EXPECT_EQ(StoredCare(entry.ID).AmountMl, entry.AmountMl);
        EXPECT_EQ(StoredEvent(entry.TimelineEventID).EventDate, entry.CareDate);
    }
    EXPECT_EQ(StoredEvent(care[0].TimelineEventID).EventType, PlantEventType::Feed);
    EXPECT_EQ(StoredEvent(care[2].TimelineEventID).Details, "300 ml");
    EXPECT_TRUE(store.AddEvents({}));

    const std::string before = DumpDatabase(Db());
    for (PlantEvent& event : events) {
        // The IDs are cleared so that the records look new again and the refusal is down to the
        // one bad record.
        event.ID = 0;
    }
    // The bad event is the last of three, so the two good ones before it must leave no row either.
    events[2].PlantUUID.clear();
    EXPECT_FALSE(store.AddEvents(events));
    for (CareEntry& entry : care) {
        entry.ID = 0;
    }
    // The bad entry is in the middle: entry 0 and its mirror would be valid on their own and must
    // still leave no trace.
    care[1].PlantUUID = "no such plant"; // refused by the engine
    EXPECT_FALSE(store.AddCareEntries(care));
    EXPECT_EQ(DumpDatabase(Db()), before);
}

TEST_F(TimelineTest, ALostMirrorIsWrittenAgainOnTheNextSave) {
    CareEntry entry = MakeCare(plant, CareAction::Feed, "2024-05-01", 100);
    const int64_t oldMirror = entry.TimelineEventID;
    ASSERT_TRUE(store.DeleteEvent(oldMirror));
    // Deleting the event also cleared the link in the stored care entry, while entry in memory
    // still has the old id.
    EXPECT_EQ(StoredCare(entry.ID).TimelineEventID, 0);

    // Saved from the record read back (link 0) or from the stale record.
    for (bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "stale record" : "record read back");
        // entry is not changed in the loop, so in the second round it still carries oldMirror.
        CareEntry save = stale ? entry : StoredCare(entry.ID);
        save.AmountMl = stale ? 300 : 200;
        ASSERT_TRUE(store.UpdateCareEntry(save));
        // Only a non-zero link is asked for, not a new number, because the id of the deleted event
        // may be handed out again.
        ASSERT_NE(save.TimelineEventID, 0);
        EXPECT_EQ(StoredCare(entry.ID).TimelineEventID, save.TimelineEventID);
        EXPECT_EQ(StoredEvent(save.TimelineEventID).EventType, PlantEventType::Feed);
        // Deletes the new mirror, so that the next round starts with a lost one as well.
        ASSERT_TRUE(store.DeleteEvent(save.TimelineEventID));
    }
}

TEST_F(TimelineTest, AReusedMirrorIdIsNeverOverwritten) {
    // A deleted mirror's id goes to the next event; a stale record that still
    // holds it must not turn that event into its mirror.
    CareEntry care = MakeCare(plant, CareAction::Feed, "2024-05-01", 100);
    ASSERT_TRUE(store.DeleteEvent(care.TimelineEventID));
    const PlantEvent topped = AddEvent(PlantEventType::Topped, "2024-05-09", "main top");
    // Checks the set-up itself: if the id were not reused, the rest would pass without testing
    // anything.
    ASSERT_EQ(topped.ID, care.TimelineEventID);
    // care still links to what is now the Topped event. The save has to notice that this is not
    // its mirror, write a new one and put the new id into care.
    ASSERT_TRUE(store.UpdateCareEntry(care));
    EXPECT_NE(care.TimelineEventID, topped.ID);
    EXPECT_EQ(StoredEvent(topped.ID).EventType, PlantEventType::Topped);
    EXPECT_EQ(StoredEvent(topped.ID).Details, "main top");
    EXPECT_EQ(StoredEvent(care.TimelineEventID).EventType, PlantEventType::Feed);

    // The same for a harvest, whose mirror id goes to a plain event.
    HarvestRecord harvest;
    harvest.HarvestDate = "2024-06-01";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    ASSERT_TRUE(store.DeleteEvent(harvest.TimelineEventID));
    const PlantEvent note = AddEvent(PlantEventType::Note, "2024-06-02", "smells great");
    ASSERT_EQ(note.ID, harvest.TimelineEventID);
    harvest.DryWeightG = 50;
    // harvest has its ID from the first save, so this updates the stored record; only its link is
    // out of date.
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    EXPECT_NE(harvest.TimelineEventID, note.ID);
    EXPECT_EQ(StoredEvent(note.ID).Details, "smells great");
    EXPECT_EQ(StoredEvent(harvest.TimelineEventID).EventType, PlantEventType::Harvest);

    // Another entry's mirror, another plant's event and a care mirror held
    // by a harvest are not taken over either.
    CareEntry second = MakeCare(plant, CareAction::Water, "2024-05-02", 200);
    // thief keeps care's ID, so the save goes to care's own row and just the link is false: it
    // names the mirror of second.
    CareEntry thief = care;
    thief.TimelineEventID = second.TimelineEventID;
    ASSERT_TRUE(store.UpdateCareEntry(thief));
    EXPECT_NE(thief.TimelineEventID, second.TimelineEventID);
    // The text would read 100 ml if the mirror of second had been overwritten with care's amount.
    EXPECT_EQ(StoredEvent(second.TimelineEventID).Details, "200 ml");

    CareEntry foreign = MakeCare(other, CareAction::Water, "2024-05-03", 700);
    CareEntry crossing = care;
    crossing.TimelineEventID = foreign.TimelineEventID;
    ASSERT_TRUE(store.UpdateCareEntry(crossing));
    EXPECT_NE(crossing.TimelineEventID, foreign.TimelineEventID);

    // Saves under harvest's ID with a link to a Water mirror of the same plant, so the event
    // exists and the plant matches; only its type and its owner are wrong.
    HarvestRecord grabbing = harvest;
    grabbing.TimelineEventID = second.TimelineEventID;
    ASSERT_TRUE(store.SaveHarvest(plant, grabbing));
    EXPECT_NE(grabbing.TimelineEventID, second.TimelineEventID);
    EXPECT_EQ(StoredEvent(second.TimelineEventID).EventType, PlantEventType::Water);

    std::vector<CareEntry> entries;
    // StoredEvent sees the events of plant only, so the foreign entry is checked through the list
    // of its own plant.
    ASSERT_TRUE(store.ListCareEntries(other.UUID, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].TimelineEventID, foreign.TimelineEventID);
    // No event is the mirror of two entries.
    EXPECT_TRUE(QueryRows(Db(), "SELECT TimelineEventID FROM (SELECT TimelineEventID FROM "
                                "PlantCareEntries UNION ALL SELECT TimelineEventID FROM "
                                "HarvestRecords) WHERE TimelineEventID IS NOT NULL "
                                "GROUP BY TimelineEventID HAVING COUNT(*)>1;")
                    .empty());
}

TEST_F(TimelineTest, DeletingACareEntryTakesItsMirror) {
    const CareEntry keep = MakeCare(plant, CareAction::Water, "2024-05-01", 100);
    const CareEntry gone = MakeCare(plant, CareAction::Feed, "2024-05-02", 200);
    ASSERT_TRUE(store.DeleteCareEntry(gone.ID));
    EXPECT_EQ(Count("PlantCareEntries"), 1);
    // Asked by SQL over the whole table, because StoredEvent looks at one plant's events only.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM PlantEvents WHERE ID=" +
                                 std::to_string(gone.TimelineEventID) + ";"),
              0);
    EXPECT_NE(StoredEvent(keep.TimelineEventID).ID, 0);

    const std::string before = DumpDatabase(Db());
    EXPECT_FALSE(store.DeleteCareEntry(gone.ID));
    EXPECT_FALSE(store.DeleteCareEntry(0));
    EXPECT_EQ(DumpDatabase(Db()), before);

    // Without a mirror only the entry goes.
    ASSERT_TRUE(store.DeleteEvent(keep.TimelineEventID));
    // Both mirrors are deleted by now, so the note can get the very id that keep's mirror had.
    // Deleting keep must go by the cleared link and leave the note alone.
    const PlantEvent note = AddEvent(PlantEventType::Note);
    ASSERT_TRUE(store.DeleteCareEntry(keep.ID));
    EXPECT_EQ(Count("PlantCareEntries"), 0);
    EXPECT_NE(StoredEvent(note.ID).ID, 0);
}

TEST_F(TimelineTest, HarvestSavesTodayInTheRecordItsMirrorAndThePlant) {
    plant.Stage = PlantStage::Flower;
    ASSERT_TRUE(store.UpdatePlant(plant));
    HarvestRecord harvest;
    harvest.WetWeightG = 450;
    harvest.DryWeightG = 98.5;
    harvest.QualityRating = 8;
    harvest.SeedYield = 12;
    harvest.CureOutcome = "Smooth";
    harvest.Notes = "jarred";
    // HarvestDate is still empty, so the store fills in today's date. One call writes the harvest
    // row, its mirror event and the plant's row, and also updates both records passed in.
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    const std::string today = TodayDate();
    EXPECT_EQ(harvest.HarvestDate, today);
    EXPECT_EQ(harvest.PlantUUID, plant.UUID);
    EXPECT_NE(harvest.ID, 0);
    EXPECT_EQ(plant.Stage, PlantStage::Harvested);
    EXPECT_EQ(plant.HarvestDate, today);

    // Read afresh from the store, as the save changed plant in memory and that copy cannot show
    // what was stored.
    Plant stored;
    ASSERT_TRUE(store.FindPlant(plant.UUID, stored));
    EXPECT_EQ(stored.Stage, PlantStage::Harvested);
    EXPECT_EQ(stored.HarvestDate, today);
    const PlantEvent mirror = StoredEvent(harvest.TimelineEventID);
    EXPECT_EQ(mirror.EventType, PlantEventType::Harvest);
    EXPECT_EQ(mirror.EventDate, today);
    EXPECT_EQ(mirror.Details,
              "Wet 450.0 g | Dry 98.5 g | Seeds 12 | Quality 8.0/10 | Smooth | jarred");

    HarvestRecord read;
    ASSERT_TRUE(store.GetHarvest(plant.UUID, read));
    EXPECT_EQ(read.ID, harvest.ID);
    EXPECT_EQ(read.TimelineEventID, harvest.TimelineEventID);
    EXPECT_EQ(read.DryWeightG, 98.5);
    EXPECT_EQ(read.QualityRating, 8);
    EXPECT_EQ(read.SeedYield, 12);
    EXPECT_EQ(read.CureOutcome, "Smooth");
    EXPECT_EQ(read.Notes, "jarred");

    // Saving again rewrites the same three rows.
    harvest.HarvestDate = "2024-07-01";
    harvest.DryWeightG = 101;
    const int64_t mirrorId = harvest.TimelineEventID;
    // harvest now has an ID and a link, so the save updates; a date that is set is kept rather
    // than replaced by today's.
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    EXPECT_EQ(harvest.TimelineEventID, mirrorId);
    EXPECT_EQ(Count("HarvestRecords"), 1);
    EXPECT_EQ(Count("PlantEvents"), 1);
    EXPECT_EQ(StoredEvent(mirrorId).EventDate, "2024-07-01");
    ASSERT_TRUE(store.FindPlant(plant.UUID, stored));
    EXPECT_EQ(stored.HarvestDate, "2024-07-01");
}

TEST_F(TimelineTest, RefusedHarvestsChangeNothing) {
    HarvestRecord first;
    first.HarvestDate = "2024-06-01";
    ASSERT_TRUE(store.SaveHarvest(plant, first));
    const std::string before = DumpDatabase(Db());
    const Plant plantBefore = plant;

    // A second record for the same plant breaks the one-harvest rule.
    HarvestRecord second;
    second.HarvestDate = "2024-06-02";
    // second has ID 0 and is therefore an insert, which must be refused and not replace the first
    // harvest.
    EXPECT_FALSE(store.SaveHarvest(plant, second));
    // An update of a record that is not stored.
    HarvestRecord missing = first;
    // A copy of a valid record with an unknown ID: the save must fail and not fall back to
    // inserting.
    missing.ID = 4242;
    EXPECT_FALSE(store.SaveHarvest(plant, missing));
    // A plant without UUID, and one that is not stored.
    Plant noUuid;
    HarvestRecord third;
    EXPECT_FALSE(store.SaveHarvest(noUuid, third));
    Plant ghost;
    ghost.UUID = "nobody";
    EXPECT_FALSE(store.SaveHarvest(ghost, third));
    // The caller's plant must not be marked as harvested when the save fails; Veg is the stage a
    // new Plant starts with.
    EXPECT_EQ(ghost.Stage, PlantStage::Veg);

    EXPECT_EQ(DumpDatabase(Db()), before);
    EXPECT_EQ(plant.Stage, plantBefore.Stage);
    EXPECT_EQ(plant.HarvestDate, plantBefore.HarvestDate);
}

TEST_F(TimelineTest, GetAndDeleteHarvest) {
    HarvestRecord out;
    // Filled with leftovers on purpose: a miss must reset the record, so that a caller does not go
    // on with old values.
    out.ID = 5;
    out.DryWeightG = 3;
    out.Notes = "stale";
    EXPECT_FALSE(store.GetHarvest(plant.UUID, out));
    EXPECT_EQ(out.ID, 0);
    EXPECT_EQ(out.DryWeightG, 0.0);
    EXPECT_EQ(out.Notes, "");
    EXPECT_FALSE(store.DeleteHarvest(plant.UUID));

    HarvestRecord harvest;
    harvest.HarvestDate = "2024-06-01";
    ASSERT_TRUE(store.SaveHarvest(plant, harvest));
    // A plain event beside the mirror, to show that deleting the harvest removes its mirror and
    // not the plant's other events.
    const PlantEvent note = AddEvent(PlantEventType::Note);
    ASSERT_TRUE(store.DeleteHarvest(plant.UUID));
    EXPECT_EQ(Count("HarvestRecords"), 0);
    EXPECT_EQ(Count("PlantEvents"), 1);
    EXPECT_NE(StoredEvent(note.ID).ID, 0);
    Plant stored;
    ASSERT_TRUE(store.FindPlant(plant.UUID, stored));
    // Deleting the record does not undo the harvest on the plant: stage and date stay as the save
    // set them.
    EXPECT_EQ(stored.Stage, PlantStage::Harvested);
    EXPECT_EQ(stored.HarvestDate, "2024-06-01");
    EXPECT_FALSE(store.DeleteHarvest(plant.UUID));
}

} // namespace
