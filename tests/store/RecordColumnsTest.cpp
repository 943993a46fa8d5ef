// Each record's column table is all the store knows of its columns: the
// SELECT, the row reader, the INSERT and the UPDATE are made from it. So a
// column it names wrongly, binds as the wrong type, leaves out, lists twice
// or hands to the grower's merge shows here, kind by kind.
#include "store/RecordField.h"
#include "tests/store/StoreTest.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The columns in which two records differ, by the table: a record's own
// comparison says whether they differ, this says where.
template <typename Record>
std::string Differing(const Record& a, const Record& b) {
    // Each name ends in a space, and the result is empty when the table sees no difference. An
    // empty list beside a failed comparison therefore points to a member that no column covers.
    std::string names;
    for (const RecordField<Record>& column : TableOf<Record>().columns) {
        if (!column.same(a, b)) {
            names += std::string(column.name) + " ";
        }
    }
    return names;
}

using Row = std::vector<std::string>;

std::string Text(int64_t id) {
    return std::to_string(id);
}

// One kind's road through the store: written is inserted, and its row in
// the file, column by column as the file names them, must be fileRow; it is
// read back, then changed (its keys kept) and updated, and read back again;
// each read must give every member as written.
template <typename Record>
struct RoundTrip {
    Record written;
    // A function and not a ready row, because the ID and, for care and harvest, the mirror's id
    // are known only after the insert.
    std::function<Row(const Record& inserted)> fileRow;
    // Must leave the ID and the other keys alone, or the update would look for a different row.
    std::function<void(Record&)> change;
    // Takes the record by reference, so that the ID given by the store reaches the later steps.
    std::function<bool(Record&)> add;
    // Finds the stored record by the keys of the first argument and fills the second; false means
    // it was not found.
    std::function<bool(const Record&, Record&)> read;
    std::function<bool(Record&)> update;
};

class ColumnsTest : public StoreTest {
protected:
    template <typename Record>
    void ExpectKeptWhole(const RoundTrip<Record>& trip) {
        const std::string table = TableOf<Record>().name;
        Record record = trip.written;
        // A failed ASSERT leaves this helper only, so the calling test still tries the kinds that
        // follow.
        ASSERT_TRUE(trip.add(record)) << table;
        // Reads around the store: SELECT * gives the columns in the order of the file, so two
        // columns swapped alike in writing and reading show here, although the round trip itself
        // would agree.
        EXPECT_EQ(QueryRows(Db(), "SELECT * FROM " + table + " WHERE ID=" + Text(record.ID) + ";"),
                  std::vector<Row>{trip.fileRow(record)});
        Record stored;
        ASSERT_TRUE(trip.read(record, stored)) << table;
        EXPECT_TRUE(stored == record) << table << ": " << Differing(stored, record);
        trip.change(record);
        ASSERT_TRUE(trip.update(record)) << table;
        // A new record, so that a column the reader skips shows its default and not the value of
        // the earlier read.
        Record updated;
        ASSERT_TRUE(trip.read(record, updated)) << table;
        EXPECT_TRUE(updated == record) << table << ": " << Differing(updated, record);
    }
};

// The table's columns are exactly those of its table in the file, each
// bound and read as the file declares it; a column whose value the
// statements translate (the mother, written as a UUID) is named only.
template <typename Record>
void ExpectTheFilesColumns(sqlite3* db) {
    const RecordTable<Record> table = TableOf<Record>();
    std::map<std::string, std::string> declared;
    for (const auto& row : QueryRows(db, std::string("SELECT name,type FROM pragma_table_info('") +
                                             table.name + "');")) {
        declared[row[0]] = row[1];
    }
    std::vector<std::string> named;
    for (const RecordField<Record>& column : table.columns) {
        named.emplace_back(column.column);
        // A plain ? means that the value is bound unchanged, so its type must match the declared
        // one. Other SQL text translates the value first: for a mother the record holds a UUID and
        // the file a numeric ID.
        if (std::string_view(column.writeSql) == "?") {
            EXPECT_EQ(std::string(column.sqlType), declared[column.column])
                << table.name << "." << column.column;
        }
    }
    std::vector<std::string> inFile;
    for (const auto& [name, type] : declared) {
        inFile.push_back(name);
    }
    // inFile was filled from a map and is in name order already, so only named needs sorting.
    // Duplicates stay in named, so a column listed twice makes the lists unequal.
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, inFile) << table.name;
}

TEST_F(ColumnsTest, EveryRecordNamesExactlyItsTablesColumns) {
    // Each kind needs its own call, so a new kind of record has to be added here by hand.
    ExpectTheFilesColumns<Plant>(Db());
    ExpectTheFilesColumns<Strain>(Db());
    ExpectTheFilesColumns<PlantEvent>(Db());
    ExpectTheFilesColumns<CareEntry>(Db());
    ExpectTheFilesColumns<HarvestRecord>(Db());
    ExpectTheFilesColumns<PlantPhoto>(Db());
    ExpectTheFilesColumns<HealthObservation>(Db());
    ExpectTheFilesColumns<JournalEntry>(Db());
}

// The one record of rows whose ID is id.
template <typename Record>
bool OneOf(bool listed, const std::vector<Record>& rows, int64_t id, Record& record) {
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&](const Record& row) { return row.ID == id; });
    // rows is a reference, so a caller may fill the vector in the very argument that gives listed:
    // all arguments are evaluated before the body runs.
    if (!listed || found == rows.end()) {
        return false;
    }
    // Reached only on a hit; on a miss record stays as the caller passed it.
    record = *found;
    return true;
}

// The read of a kind that is listed by plant: the record's row among them.
template <typename Record>
std::function<bool(const Record&, Record&)>
ListedOfPlant(PlantStore& store,
              bool (PlantStore::*list)(const std::string&, std::vector<Record>&)) {
    // The store is captured by reference and must outlive the returned function, while the member
    // pointer is copied and picks the list to call. The record must have its PlantUUID set, since
    // the search covers that plant's rows only.
    return [&store, list](const Record& record, Record& out) {
        std::vector<Record> rows;
        return OneOf((store.*list)(record.PlantUUID, rows), rows, record.ID, out);
    };
}

// Every member set, each to a value no other member has (numbers with
// fractions where they are measurements), and changed to another such value
// before the update: a column bound to another's parameter, read from
// another's result, cut to a whole number or left out comes back wrong.
TEST_F(ColumnsTest, EveryMemberOfEveryKindComesBackAsWritten) {
    // Two mothers, so that the update can change this link as well and not just leave it in place.
    const Plant mother = MakePlant("mother", "Alpha");
    const Plant otherMother = MakePlant("other mother", "Alpha");
    Plant plant = MakePlant("plant", "Alpha");
    // ID and UUID are placeholders here, as the change below puts the stored keys back.
    const Plant secondPlant{0,
                            "",
                            "name-2",
                            "strain-2",
                            otherMother.UUID,
                            PlantStage::Cure,
                            PlantSex::Male,
                            "tent-2",
                            "pot-2",
                            "medium-2",
                            "seed-2",
                            12.75,
                            3.5,
                            "clone-2",
                            "transplant-2",
                            "flip-2",
                            "harvest-2",
                            "notes-2"};

    ExpectKeptWhole<Plant>({
        {0, "uuid-p1", "name-1", "strain-1", mother.UUID, PlantStage::Flower,
         PlantSex::Hermaphrodite, "tent-1", "pot-1", "medium-1", "seed-1", 41.25, 97.5, "clone-1",
         "transplant-1", "flip-1", "harvest-1", "notes-1"},
        [&](const Plant& p) {
            // The record names its mother by UUID, but the file has to hold her numeric ID.
            // Fractions such as 41.25 and 97.5 are exact in binary, so no rounding shows in their
            // text form.
            return Row{Text(p.ID), "uuid-p1",       "name-1", "strain-1", Text(mother.ID),
                       "Flower",   "Hermaphrodite", "tent-1", "pot-1",    "medium-1",
                       "seed-1",   "41.25",         "97.5",   "clone-1",  "transplant-1",
                       "flip-1",   "harvest-1",     "notes-1"};
        },
        [&](Plant& p) {
            // The whole record is replaced, so its keys have to be saved first; without them the
            // update would not find the plant.
            const Plant keys = p;
            p = secondPlant;
            p.ID = keys.ID;
            p.UUID = keys.UUID;
        },
        std::bind_front(&PlantStore::AddPlant, &store),
        [&](const Plant& p, Plant& out) { return store.FindPlant(p.UUID, out); },
        std::bind_front(&PlantStore::UpdatePlant, &store),
    });
    // Plants have two readers: the first trip uses FindPlant, this one ListPlants. Changing the
    // notes is enough here, as the first trip has already updated the other columns.
    ExpectKeptWhole<Plant>({
        {0, "uuid-p2", "listed", "strain-3", mother.UUID, PlantStage::Dry, PlantSex::Female,
         "tent-3", "pot-3", "medium-3", "seed-3", 1.5, 2.25, "clone-3", "transplant-3", "flip-3",
         "harvest-3", "notes-3"},
        [&](const Plant& p) {
            return Row{Text(p.ID), "uuid-p2",   "listed", "strain-3", Text(mother.ID),
                       "Dry",      "Female",    "tent-3", "pot-3",    "medium-3",
                       "seed-3",   "1.5",       "2.25",   "clone-3",  "transplant-3",
                       "flip-3",   "harvest-3", "notes-3"};
        },
        [&](Plant& p) { p.Notes = "notes-4"; },
        std::bind_front(&PlantStore::AddPlant, &store),
        [&](const Plant& p, Plant& out) {
            std::vector<Plant> plants;
            return OneOf(store.ListPlants(plants), plants, p.ID, out);
        },
        std::bind_front(&PlantStore::UpdatePlant, &store),
    });
    ExpectKeptWhole<Strain>({
        {0, "strain-name-1", "breeder-1", 9, "strain-notes-1"},
        [](const Strain& s) {
            return Row{Text(s.ID), "strain-name-1", "breeder-1", "9", "strain-notes-1"};
        },
        [](Strain& s) {
            // The new value is built in full before it is assigned, so reading s.ID inside the
            // braces still gives the old one. The changes of the kinds below rely on the same.
            s = {s.ID, "strain-name-2", "breeder-2", 11, "strain-notes-2"};
        },
        std::bind_front(&PlantStore::AddStrain, &store),
        [&](const Strain& s, Strain& out) {
            std::vector<Strain> strains;
            // Both readers must find the strain. The list runs last, so its row is the one
            // compared.
            return store.GetStrain(s.ID, out) &&
                   OneOf(store.ListStrains(strains), strains, s.ID, out);
        },
        std::bind_front(&PlantStore::UpdateStrain, &store),
    });
    ExpectKeptWhole<PlantEvent>({
        {0, plant.UUID, "event-date-1", PlantEventType::Defoliated, "details-1"},
        [&](const PlantEvent& e) {
            return Row{Text(e.ID), plant.UUID, "event-date-1", "Defoliated", "details-1"};
        },
        [](PlantEvent& e) {
            // The dates are mere marker texts. The store keeps them as given, and a text that
            // lands in the wrong column is easy to spot.
            e = {e.ID, e.PlantUUID, "event-date-2", PlantEventType::Transplant, "details-2"};
        },
        std::bind_front(&PlantStore::AddEvent, &store),
        ListedOfPlant(store, &PlantStore::ListEvents),
        std::bind_front(&PlantStore::UpdateEvent, &store),
    });
    ExpectKeptWhole<CareEntry>({
        {0, 0, plant.UUID, "care-date-1", CareAction::Feed, "product-1", 250.5, 1.25, 6.125, 30.75,
         "care-notes-1"},
        [&](const CareEntry& c) {
            // The link starts as 0 and is filled in by the insert, so the row must hold the id of
            // the new mirror.
            return Row{Text(c.ID),    Text(c.TimelineEventID),
                       plant.UUID,    "care-date-1",
                       "Feed",        "product-1",
                       "250.5",       "1.25",
                       "6.125",       "30.75",
                       "care-notes-1"};
        },
        [](CareEntry& c) {
            // Keeping the link lets the store rewrite the mirror in place, although the action
            // changes from Feed to Water.
            c = {c.ID,
                 c.TimelineEventID,
                 c.PlantUUID,
                 "care-date-2",
                 CareAction::Water,
                 "product-2",
                 500.25,
                 2.5,
                 5.875,
                 10.5,
                 "care-notes-2"};
        },
        std::bind_front(&PlantStore::AddCareEntry, &store),
        ListedOfPlant(store, &PlantStore::ListCareEntries),
        std::bind_front(&PlantStore::UpdateCareEntry, &store),
    });
    // The same call serves as add and as update: SaveHarvest inserts while the ID is 0 and updates
    // once the first save has set it.
    ExpectKeptWhole<HarvestRecord>({
        {0, 0, plant.UUID, "harvest-date-1", 450.5, 98.25, 8.5, 12, "cure-1", "harvest-notes-1"},
        [&](const HarvestRecord& h) {
            return Row{Text(h.ID), Text(h.TimelineEventID),
                       plant.UUID, "harvest-date-1",
                       "450.5",    "98.25",
                       "8.5",      "12",
                       "cure-1",   "harvest-notes-1"};
        },
        [](HarvestRecord& h) {
            h = {h.ID, h.TimelineEventID, h.PlantUUID,      "harvest-date-2", 460.75, 99.5, 7.25,
                 13,   "cure-2",          "harvest-notes-2"};
        },
        [&](HarvestRecord& h) { return store.SaveHarvest(plant, h); },
        [&](const HarvestRecord& h, HarvestRecord& out) {
            // A plant has at most one harvest, so its UUID is enough to find the record.
            return store.GetHarvest(h.PlantUUID, out);
        },
        [&](HarvestRecord& h) { return store.SaveHarvest(plant, h); },
    });
    ExpectKeptWhole<PlantPhoto>({
        {0, "uuid-photo", plant.UUID, "photo-date-1", "photo-path-1", "caption-1"},
        [&](const PlantPhoto& p) {
            // Unlike the ID, the UUID comes from the test and must be kept as given.
            return Row{Text(p.ID),     "uuid-photo",   plant.UUID,
                       "photo-date-1", "photo-path-1", "caption-1"};
        },
        [](PlantPhoto& p) {
            p = {p.ID, p.UUID, p.PlantUUID, "photo-date-2", "photo-path-2", "caption-2"};
        },
        std::bind_front(&PlantStore::AddPhoto, &store),
        ListedOfPlant(store, &PlantStore::ListPhotos),
        std::bind_front(&PlantStore::UpdatePhoto, &store),
    });
    ExpectKeptWhole<HealthObservation>({
        {0, plant.UUID, "observed-1", "issue-1", 4, "treatment-1", "health-notes-1"},
        [&](const HealthObservation& h) {
            return Row{Text(h.ID), plant.UUID,    "observed-1",    "issue-1",
                       "4",        "treatment-1", "health-notes-1"};
        },
        [](HealthObservation& h) {
            // The number goes from 4 to 2 along with the texts, so a value left from the first
            // write would show.
            h = {h.ID, h.PlantUUID, "observed-2", "issue-2", 2, "treatment-2", "health-notes-2"};
        },
        std::bind_front(&PlantStore::AddHealthObservation, &store),
        ListedOfPlant(store, &PlantStore::ListHealthObservations),
        std::bind_front(&PlantStore::UpdateHealthObservation, &store),
    });
    ExpectKeptWhole<JournalEntry>({
        {0, plant.UUID, "entry-date-1", JournalEntryType::Pruning, "journal-1"},
        [&](const JournalEntry& j) {
            // The entry type is stored by name, so the file shows Pruning and not a number.
            return Row{Text(j.ID), plant.UUID, "entry-date-1", "Pruning", "journal-1"};
        },
        [](JournalEntry& j) {
            j = {j.ID, j.PlantUUID, "entry-date-2", JournalEntryType::Milestone, "journal-2"};
        },
        std::bind_front(&PlantStore::AddJournalEntry, &store),
        ListedOfPlant(store, &PlantStore::ListJournalEntries),
        std::bind_front(&PlantStore::UpdateJournalEntry, &store),
    });
}

// The grower's copy of a record may carry other keys than the file's (a
// mirror event replaced meanwhile, say): the merge keeps every key and link
// of the file, whatever the grower's copy holds.
TEST(RecordColumns, AMergeTakesNoKeyOrLinkFromTheGrower) {
    // The file's record is passed both before and after the grower's copy, so a change could only
    // come from the grower. As the two differ in keys and links alone, the merge must give back
    // the file's record. The auto parameters let one lambda serve each kind with its own field
    // list.
    const auto expectFilesKeys = [](const auto& file, auto grower, auto fields) {
        std::vector<std::string> lost;
        const auto merged = MergeChanges(file, grower, file, fields, lost);
        EXPECT_TRUE(merged == file) << Differing(merged, file);
    };
    Plant plant;
    plant.ID = 1;
    plant.UUID = "uuid-file";
    // A copy, so that just the two keys set below differ.
    Plant plantCopy = plant;
    plantCopy.ID = 2;
    plantCopy.UUID = "uuid-grower";
    expectFilesKeys(plant, plantCopy, PlantFields());
    // ID is the one key set for a strain; the other members keep their defaults on both sides.
    Strain strain;
    strain.ID = 1;
    Strain strainCopy;
    strainCopy.ID = 2;
    expectFilesKeys(strain, strainCopy, StrainFields());
    PlantEvent event;
    event.ID = 1;
    event.PlantUUID = "plant-file";
    PlantEvent eventCopy;
    eventCopy.ID = 2;
    eventCopy.PlantUUID = "plant-grower";
    expectFilesKeys(event, eventCopy, EventFields());
    CareEntry care;
    care.ID = 1;
    // The link belongs to the file just like the ID: taking 20 instead of 10 would tie the entry
    // to another event.
    care.TimelineEventID = 10;
    care.PlantUUID = "plant-file";
    CareEntry careCopy;
    careCopy.ID = 2;
    careCopy.TimelineEventID = 20;
    careCopy.PlantUUID = "plant-grower";
    expectFilesKeys(care, careCopy, CareFields());
    HarvestRecord harvest;
    harvest.ID = 1;
    harvest.TimelineEventID = 10;
    harvest.PlantUUID = "plant-file";
    HarvestRecord harvestCopy;
    harvestCopy.ID = 2;
    harvestCopy.TimelineEventID = 20;
    harvestCopy.PlantUUID = "plant-grower";
    expectFilesKeys(harvest, harvestCopy, HarvestFields());
    PlantPhoto photo;
    photo.ID = 1;
    photo.UUID = "uuid-file";
    // A photo has two keys of its own, ID and UUID, besides the plant it belongs to.
    photo.PlantUUID = "plant-file";
    PlantPhoto photoCopy;
    photoCopy.ID = 2;
    photoCopy.UUID = "uuid-grower";
    photoCopy.PlantUUID = "plant-grower";
    expectFilesKeys(photo, photoCopy, PhotoFields());
    HealthObservation health;
    health.ID = 1;
    health.PlantUUID = "plant-file";
    HealthObservation healthCopy;
    healthCopy.ID = 2;
    healthCopy.PlantUUID = "plant-grower";
    // Both observations have default values apart from ID and PlantUUID, so a failure names the
    // key that slipped through.
    expectFilesKeys(health, healthCopy, HealthFields());
}

} // namespace
