/*
 * Covers the records that belong to a plant, namely photo links, health observations and journal
 * entries, and the Save, Load, Duplicate and Delete members that forward to the store. Two plants
 * are stored before each test; records hang on the first, and the second serves to show that an
 * update under the wrong plant is refused. The tests mostly add records, list them newest first,
 * update them, try refused variants and finally delete. An ID of 0 marks a record as not stored
 * yet, so the order of saving and copying records matters throughout.
 */
#include "tests/store/StoreTest.h"

#include <filesystem>
#include <functional>
#include <sqlite3.h>

namespace {

// The two plants made here count in the totals: a Plants count of 2 in these tests means that
// nothing else is left.
class RecordsTest : public StoreTest {
protected:
    // Overriding replaces the base version, so it is called explicitly, and before MakePlant
    // writes to the store.
    void SetUp() override {
        StoreTest::SetUp();
        plant = MakePlant("Mango", "Alpha");
        other = MakePlant("Other", "Alpha");
    }

    // Returns the record as AddPhoto left it, with ID and UUID filled in, so it can be updated or
    // deleted later. A failed add is recorded but does not stop the calling test.
    PlantPhoto MakePhoto(const std::string& file, const std::string& date = "2024-05-01") {
        PlantPhoto photo;
        photo.PlantUUID = plant.UUID;
        photo.FilePath = file;
        photo.PhotoDate = date;
        EXPECT_TRUE(store.AddPhoto(photo));
        return photo;
    }

    Plant plant;
    Plant other;
};

TEST_F(RecordsTest, PhotoLinksAreStoredAndListedNewestFirst) {
    const std::string file = (dir / "leaf.jpg").string();
    // The content is no image and the add still succeeds; the store links a path and does not
    // depend on what the file holds.
    WriteFileBytes(file, "not really a jpeg");
    PlantPhoto first = MakePhoto(file, "2024-05-01");
    EXPECT_EQ(first.UUID.size(), 36u);
    PlantPhoto given;
    given.UUID = "photo-uuid";
    given.PlantUUID = plant.UUID;
    given.FilePath = file; // the same file may be linked twice
    given.PhotoDate = "2024-05-03";
    given.Caption = "day 30";
    ASSERT_TRUE(store.AddPhoto(given));
    EXPECT_EQ(given.UUID, "photo-uuid");
    // Shares its date with the first photo, which makes the order of equal dates visible.
    const PlantPhoto same = MakePhoto(file, "2024-05-01");

    std::vector<PlantPhoto> photos;
    ASSERT_TRUE(store.ListPhotos(plant.UUID, photos));
    ASSERT_EQ(photos.size(), 3u);
    // The list runs by date, newest first, and equal dates put the later added row first: 05-03,
    // then the second 05-01 photo, then the first.
    EXPECT_EQ(photos[0].UUID, "photo-uuid");
    EXPECT_EQ(photos[0].Caption, "day 30");
    EXPECT_EQ(photos[1].ID, same.ID);
    EXPECT_EQ(photos[2].ID, first.ID);
    EXPECT_EQ(photos[2].FilePath, file);

    // A photo needs both a path and a plant; each record here lacks one of them, so each refusal
    // has a single cause.
    PlantPhoto noPath;
    noPath.PlantUUID = plant.UUID;
    EXPECT_FALSE(store.AddPhoto(noPath));
    PlantPhoto noPlant;
    noPlant.FilePath = file;
    EXPECT_FALSE(store.AddPhoto(noPlant));
    PlantPhoto taken = given;
    // With the ID back at 0 the record looks new, which leaves the repeated UUID as the reason for
    // the refusal.
    taken.ID = 0;
    EXPECT_FALSE(store.AddPhoto(taken)); // UUIDs are unique
    EXPECT_EQ(Count("PlantPhotos"), 3);

    // The new date, 05-09, is later than 05-03, so the photo moves from the last place to index 0
    // and the caption is read there.
    first.Caption = "new caption";
    first.PhotoDate = "2024-05-09";
    ASSERT_TRUE(store.UpdatePhoto(first));
    ASSERT_TRUE(store.ListPhotos(plant.UUID, photos));
    EXPECT_EQ(photos[0].Caption, "new caption");

    PlantPhoto moved = first;
    moved.PlantUUID = other.UUID;
    moved.Caption = "moved";
    EXPECT_FALSE(store.UpdatePhoto(moved)); // not a photo of that plant
    PlantPhoto pathless = first;
    pathless.FilePath.clear();
    EXPECT_FALSE(store.UpdatePhoto(pathless));

    // A second delete of the same UUID and a delete of an empty one both answer false, so true
    // means that a row really went.
    ASSERT_TRUE(store.DeletePhoto(first.UUID));
    EXPECT_FALSE(store.DeletePhoto(first.UUID));
    EXPECT_FALSE(store.DeletePhoto(""));
    EXPECT_TRUE(std::filesystem::exists(file)); // only the link goes
    EXPECT_EQ(Count("PlantPhotos"), 2);
}

// Out-of-range severities are pulled to the nearest bound instead of being refused: 9 is stored as
// 5, and 0 or a negative number as 1.
TEST_F(RecordsTest, HealthSeverityIsKeptWithinOneToFive) {
    struct Case {
        int32_t given;
        int32_t stored;
    };
    for (const Case& c : std::vector<Case>{
             {9, 5}, {5, 5}, {3, 3}, {2, 2}, {1, 1}, {0, 1}, {-3, 1}, {INT32_MIN, 1}}) {
        SCOPED_TRACE(c.given);
        HealthObservation observation;
        observation.PlantUUID = plant.UUID;
        observation.Issue = "tips burnt";
        observation.Severity = c.given;
        ASSERT_TRUE(store.AddHealthObservation(observation));
        // The add also writes the limited value back into the record, so record and row agree
        // afterwards.
        EXPECT_EQ(observation.Severity, c.stored);
        EXPECT_EQ(QueryInt(Db(), "SELECT Severity FROM PlantHealthObservations WHERE ID=" +
                                     std::to_string(observation.ID) + ";"),
                  c.stored);

        // Sets the original value again because the add has replaced it. For 9 the record went to
        // 5, is put back to 9 and stays 9 after the update, while the row holds 5. Callers that
        // show the record after an update may therefore show a value that differs from the stored
        // one.
        observation.Severity = c.given;
        ASSERT_TRUE(store.UpdateHealthObservation(observation));
        EXPECT_EQ(observation.Severity, c.given); // the record keeps its value
        EXPECT_EQ(QueryInt(Db(), "SELECT Severity FROM PlantHealthObservations WHERE ID=" +
                                     std::to_string(observation.ID) + ";"),
                  c.stored);
    }
}

TEST_F(RecordsTest, HealthObservationsNeedAnIssueAndTheirPlant) {
    HealthObservation observation;
    observation.PlantUUID = plant.UUID;
    observation.ObservationDate = "2024-05-01";
    observation.Issue = "mites";
    observation.Treatment = "neem";
    observation.Notes = "underside";
    ASSERT_TRUE(store.AddHealthObservation(observation));
    HealthObservation later = observation;
    // The copy carries the ID of the stored row; 0 turns it back into a new observation before it
    // is added.
    later.ID = 0;
    later.ObservationDate = "2024-05-04";
    ASSERT_TRUE(store.AddHealthObservation(later));

    std::vector<HealthObservation> list;
    ASSERT_TRUE(store.ListHealthObservations(plant.UUID, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ID, later.ID);
    EXPECT_EQ(list[1].Issue, "mites");
    EXPECT_EQ(list[1].Treatment, "neem");
    EXPECT_EQ(list[1].Notes, "underside");

    // The update is tried while the record still has its stored ID, so the empty issue is the
    // reason for the refusal. The ID is then cleared to test the same rule on the add.
    HealthObservation noIssue = observation;
    noIssue.Issue.clear();
    EXPECT_FALSE(store.UpdateHealthObservation(noIssue));
    noIssue.ID = 0;
    EXPECT_FALSE(store.AddHealthObservation(noIssue));
    // The ID exists but belongs to the first plant: an update has to match both the row and its
    // plant.
    HealthObservation wrongPlant = observation;
    wrongPlant.PlantUUID = other.UUID;
    EXPECT_FALSE(store.UpdateHealthObservation(wrongPlant));
    HealthObservation noPlant = observation;
    noPlant.ID = 0;
    noPlant.PlantUUID.clear();
    EXPECT_FALSE(store.AddHealthObservation(noPlant));

    // The one row left is the later observation, so the delete removed the named row alone.
    ASSERT_TRUE(store.DeleteHealthObservation(observation.ID));
    EXPECT_FALSE(store.DeleteHealthObservation(observation.ID));
    EXPECT_FALSE(store.DeleteHealthObservation(0));
    EXPECT_EQ(Count("PlantHealthObservations"), 1);
}

TEST_F(RecordsTest, JournalEntriesKeepTheirType) {
    JournalEntry entry;
    entry.PlantUUID = plant.UUID;
    entry.EntryDate = "2024-05-02";
    entry.Type = JournalEntryType::Topping;
    entry.Details = "above node 5";
    ASSERT_TRUE(store.AddJournalEntry(entry));
    // Copied after the first add, so it still carries that entry's ID. The add inserts a second
    // row all the same, as the list of 2 below shows.
    JournalEntry earlier = entry;
    earlier.EntryDate = "2024-05-01";
    earlier.Type = JournalEntryType::Milestone;
    ASSERT_TRUE(store.AddJournalEntry(earlier));
    // The type is stored as a word, so the words are part of the database format.
    EXPECT_EQ(QueryText(Db(), "SELECT Type FROM PlantJournalEntries WHERE ID=" +
                                  std::to_string(entry.ID) + ";"),
              "Topping");

    std::vector<JournalEntry> list;
    ASSERT_TRUE(store.ListJournalEntries(plant.UUID, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].ID, entry.ID);
    EXPECT_EQ(list[0].Type, JournalEntryType::Topping);
    EXPECT_EQ(list[1].Type, JournalEntryType::Milestone);

    // The date is unchanged, so the entry keeps index 0 in the newest-first list.
    entry.Type = JournalEntryType::Defoliation;
    entry.Details = "lower leaves";
    ASSERT_TRUE(store.UpdateJournalEntry(entry));
    ASSERT_TRUE(store.ListJournalEntries(plant.UUID, list));
    EXPECT_EQ(list[0].Type, JournalEntryType::Defoliation);
    EXPECT_EQ(list[0].Details, "lower leaves");
    JournalEntry wrongPlant = entry;
    wrongPlant.PlantUUID = other.UUID;
    EXPECT_FALSE(store.UpdateJournalEntry(wrongPlant));
    JournalEntry noPlant;
    EXPECT_FALSE(store.AddJournalEntry(noPlant));

    ASSERT_TRUE(store.DeleteJournalEntry(entry.ID));
    EXPECT_FALSE(store.DeleteJournalEntry(entry.ID));
    EXPECT_FALSE(store.DeleteJournalEntry(0));
}

TEST_F(RecordsTest, UpdatesAndDeletesOfMissingRowsAnswerFalse) {
    // Each operation names a key that matches nothing stored; the file must
    // come out unchanged.
    const std::string uuid = plant.UUID;
    // The records are otherwise complete: the photo has a path, the observation an issue, and the
    // plant exists. That leaves the missing row as the cause of each refusal. DeleteHarvest names
    // a stored plant which has no harvest.
    const std::vector<std::pair<std::string, std::function<bool()>>> operations = {
        {"UpdateEvent",
         [&] {
             PlantEvent event;
             event.ID = 4242;
             event.PlantUUID = uuid;
             return store.UpdateEvent(event);
         }},
        {"DeleteEvent", [&] { return store.DeleteEvent(4242); }},
        {"UpdateCareEntry",
         [&] {
             CareEntry entry;
             entry.ID = 4242;
             entry.PlantUUID = uuid;
             return store.UpdateCareEntry(entry);
         }},
        {"DeleteCareEntry", [&] { return store.DeleteCareEntry(4242); }},
        {"DeleteHarvest", [&] { return store.DeleteHarvest(uuid); }},
        {"UpdatePhoto",
         [&] {
             PlantPhoto photo;
             photo.ID = 4242;
             photo.UUID = "nobody";
             photo.PlantUUID = uuid;
             photo.FilePath = "/x.jpg";
             return store.UpdatePhoto(photo);
         }},
        {"DeletePhoto", [&] { return store.DeletePhoto("nobody"); }},
        {"UpdateHealthObservation",
         [&] {
             HealthObservation observation;
             observation.ID = 4242;
             observation.PlantUUID = uuid;
             observation.Issue = "x";
             return store.UpdateHealthObservation(observation);
         }},
        {"DeleteHealthObservation", [&] { return store.DeleteHealthObservation(4242); }},
        {"UpdateJournalEntry",
         [&] {
             JournalEntry entry;
             entry.ID = 4242;
             entry.PlantUUID = uuid;
             return store.UpdateJournalEntry(entry);
         }},
        {"DeleteJournalEntry", [&] { return store.DeleteJournalEntry(4242); }},
        {"DeleteStrain", [&] { return store.DeleteStrain(4242); }},
        {"DeletePlant", [&] { return store.DeletePlant("nobody"); }},
    };
    // One baseline serves all operations, since none may change the database. The comparison runs
    // after each one, so a change is reported under the operation that made it.
    const std::string before = DumpDatabase(Db());
    for (const auto& [name, operation] : operations) {
        EXPECT_FALSE(operation()) << name;
        EXPECT_EQ(DumpDatabase(Db()), before) << name;
        // SQLite reports non-zero here while no transaction is open. Zero would mean that a failed
        // operation began one and returned without commit or rollback, and later writes would then
        // stay uncommitted.
        EXPECT_NE(sqlite3_get_autocommit(Db()), 0) << name << " left a transaction open";
    }
}

// Save inserts when the ID is 0 and updates otherwise. The first Save fills the ID in, which is
// what turns the second one into an update.
TEST_F(RecordsTest, WrappersChooseInsertOrUpdateByTheId) {
    Plant fresh;
    fresh.Name = "Fresh";
    ASSERT_TRUE(fresh.Save(store));
    EXPECT_NE(fresh.ID, 0);
    EXPECT_EQ(fresh.UUID.size(), 36u);
    fresh.Tent = "Tent 3";
    ASSERT_TRUE(fresh.Save(store));
    // Two plants from SetUp plus Fresh make 3; a second insert would have given 4.
    EXPECT_EQ(Count("Plants"), 3);

    Plant loaded;
    ASSERT_TRUE(loaded.Load(store, fresh.UUID));
    EXPECT_EQ(loaded.Tent, "Tent 3");
    Plant untouched;
    untouched.Name = "keep";
    EXPECT_FALSE(untouched.Load(store, "nobody"));
    EXPECT_EQ(untouched.Name, "keep");

    const Plant copy = fresh.Duplicate(store);
    EXPECT_NE(copy.ID, 0);
    EXPECT_EQ(copy.Name, "Fresh copy");
    // The trigger aborts inserts into Plants, which forces Duplicate to fail at its write.
    // Duplicate returns a record and no success flag, so callers must check for ID 0: the failed
    // copy still carries its new name.
    ExecSql(Db(), "CREATE TRIGGER NoInsert BEFORE INSERT ON Plants "
                  "BEGIN SELECT RAISE(ABORT,'refused'); END;");
    const Plant failed = fresh.Duplicate(store);
    EXPECT_EQ(failed.ID, 0);
    EXPECT_EQ(failed.Name, "Fresh copy");
    ExecSql(Db(), "DROP TRIGGER NoInsert;");

    PlantEvent event;
    event.PlantUUID = fresh.UUID;
    ASSERT_TRUE(event.Save(store));
    event.Details = "edited";
    ASSERT_TRUE(event.Save(store));
    EXPECT_EQ(QueryText(Db(), "SELECT Details FROM PlantEvents;"), "edited");

    // A care entry owns a row on the plant's timeline, found through TimelineEventID. Saving 150
    // after 100 has to rewrite that row's text to "150 ml", or the timeline would show the old
    // amount.
    CareEntry care;
    care.PlantUUID = fresh.UUID;
    care.AmountMl = 100;
    ASSERT_TRUE(care.Save(store));
    care.AmountMl = 150;
    ASSERT_TRUE(care.Save(store));
    EXPECT_EQ(QueryText(Db(), "SELECT Details FROM PlantEvents WHERE ID=" +
                                  std::to_string(care.TimelineEventID) + ";"),
              "150 ml");

    PlantPhoto photo;
    photo.PlantUUID = fresh.UUID;
    photo.FilePath = "/a.jpg";
    ASSERT_TRUE(photo.Save(store));
    photo.Caption = "captioned";
    ASSERT_TRUE(photo.Save(store));
    EXPECT_EQ(QueryText(Db(), "SELECT Caption FROM PlantPhotos;"), "captioned");

    // A stored-looking ID always goes to the update.
    PlantEvent notStored;
    // The ID is not checked against the database first, and Save does not fall back to an insert
    // when the update finds no row.
    notStored.ID = 4242;
    notStored.PlantUUID = fresh.UUID;
    EXPECT_FALSE(notStored.Save(store));

    // These go before the plants, because deleting a plant removes its rows anyway. A PlantEvents
    // count of 0 then shows that deleting the care entry took its timeline row along.
    ASSERT_TRUE(photo.Delete(store));
    ASSERT_TRUE(care.Delete(store));
    ASSERT_TRUE(event.Delete(store));
    EXPECT_EQ(Count("PlantEvents"), 0);
    ASSERT_TRUE(copy.Delete(store));
    ASSERT_TRUE(fresh.Delete(store));
    // The record still holds its old key after the first delete, so the second reaches the store
    // and answers false.
    EXPECT_FALSE(fresh.Delete(store));
    EXPECT_EQ(Count("Plants"), 2);
}

} // namespace
