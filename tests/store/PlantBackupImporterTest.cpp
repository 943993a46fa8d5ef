/*
 * Checks that importing a JSON backup merges it into a database completely or leaves that database
 * as it was. The tests export the populated log or build a small document, edit it as JSON or as
 * raw text, import it through a file, and then compare rows, dumps or the bytes of the database
 * file. Raw text is used where member order, duplicates or damage matter, because a parsed JSON
 * value can't hold those. The last tests call the readers for single JSON members and harvests
 * directly, without a database.
 */
#include "store/PlantBackupImporter.h"
#include "store/PlantBackupReaders.h"
#include "store/PlantBackupWriter.h"
#include "tests/store/BackupTest.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Adds JSON and file helpers to the populated log. In DatabaseBytes, path is the inherited path of
// the database file, while several other functions here have a local path that names a backup file
// and hides it.
class BackupImporterTest : public BackupTest {
protected:
    // The source log written out and read back as JSON, to be edited.
    json ExportedLog() {
        const std::string path = BackupPath("source.json");
        std::string error;
        EXPECT_TRUE(WritePlantBackup(store, path, &error)) << error;
        return json::parse(ReadFileBytes(path));
    }

    std::string WriteBackupFile(const json& document, const std::string& name = "edited.json") {
        const std::string path = BackupPath(name);
        // A test that hasn't exported anything yet may have no backup folder.
        fs::create_directories(fs::path(path).parent_path());
        WriteFileBytes(path, document.dump(2));
        return path;
    }

    // Writes edited.json anew at each call, so the file holds the document of the latest import.
    bool Import(PlantStore& target, const json& document, std::string* error) {
        return ImportPlantBackup(target, WriteBackupFile(document), error);
    }

    // The result refers into the document, so edits through it change what gets imported. Adding
    // plants to the array may move its elements and leave the reference dangling. An unknown name
    // throws, so that a misspelt one fails the test instead of editing nothing.
    static json& PlantNamed(json& document, const std::string& name) {
        for (json& plant : document["plants"]) {
            if (plant["name"] == name) {
                return plant;
            }
        }
        throw std::runtime_error("no plant " + name);
    }

    // A root object with its members written in the order given, as no
    // JSON value would (it sorts keys), a member twice if so listed.
    static std::string InOrder(const std::vector<std::pair<std::string, json>>& members) {
        std::string text = "{";
        for (const auto& [key, value] : members) {
            // The text is just "{" before the first member, so that one gets no comma. Dumping the
            // key as JSON adds its quotes and escapes.
            text += (text.size() > 1 ? ",\n" : "\n") + json(key).dump() + ": " + value.dump(1);
        }
        return text + "\n}\n";
    }

    // Imports the bytes exactly as given, into the fixture's own store. Import goes through a JSON
    // value instead and so can't pass on damaged text.
    bool ImportText(const std::string& text, std::string* error) {
        const std::string file = BackupPath("text.json");
        fs::create_directories(fs::path(file).parent_path());
        WriteFileBytes(file, text);
        return ImportPlantBackup(store, file, error);
    }

    // The database file as it stands on disk, with no journal beside it.
    std::string DatabaseBytes() {
        // A journal left behind would mean an unfinished transaction, and then the main file alone
        // would not show the database's true state.
        EXPECT_FALSE(fs::exists(path + "-journal"));
        return ReadFileBytes(path);
    }

    // A minimal backup with one plant.
    static json OnePlant(const std::string& uuid = "11111111-2222-4333-8444-555555555555") {
        // Format, version and plants are required; without them the import is refused. The plant
        // has just a UUID and a name, so its other values come from the defaults.
        return {{"format", "vextra-rhizodesk"},
                {"version", 1},
                {"strains", json::array()},
                {"plants", json::array({{{"uuid", uuid}, {"name", "Solo"}}})}};
    }
};

TEST_F(BackupImporterTest, RoundTripRestoresTheSameRows) {
    PopulateLog();
    const std::string path = BackupPath();
    std::string error;
    ASSERT_TRUE(WritePlantBackup(store, path, &error)) << error;

    PlantStore& other = OpenOther();
    ASSERT_TRUE(ImportPlantBackup(other, path, &error)) << error;
    TableRows expected = RowsIdsAside(Db());
    // Cleared rather than erased, so the loop below still looks at these two tables and demands
    // that they are empty in the copy.
    expected["PlantHealthObservations"].clear(); // backups leave these out
    expected["PlantJournalEntries"].clear();
    const TableRows restored = RowsIdsAside(otherDatabase->Handle());
    // 0 is SQLite's default, so the import must not leave another temp_store setting on the
    // connection.
    EXPECT_EQ(QueryInt(otherDatabase->Handle(), "PRAGMA temp_store;"), 0);
    for (const auto& [table, rows] : expected) {
        EXPECT_EQ(restored.at(table), rows) << table;
    }
    Plant oldTimer;
    ASSERT_TRUE(other.FindPlant(archived.UUID, oldTimer));
    EXPECT_EQ(oldTimer.Stage, PlantStage::Archived);
    EXPECT_EQ(oldTimer.HarvestDate, "2023-09-09");

    // Merging the same file again, into the copy or into the source,
    // changes nothing at all.
    const std::string copyBefore = DumpDatabase(otherDatabase->Handle());
    ASSERT_TRUE(ImportPlantBackup(other, path, &error)) << error;
    EXPECT_EQ(DumpDatabase(otherDatabase->Handle()), copyBefore);
    // The source also holds health and journal records that the file lacks. The equal dump shows
    // that a merge doesn't delete what a backup doesn't mention.
    const std::string sourceBefore = DumpDatabase(Db());
    ASSERT_TRUE(ImportPlantBackup(store, path, &error)) << error;
    EXPECT_EQ(DumpDatabase(Db()), sourceBefore);
}

TEST_F(BackupImporterTest, RejectedFilesLeaveTheDatabaseAsItWas) {
    PopulateLog();
    const json good = ExportedLog();
    // Each edit works on a fresh copy of the good document, so the cases don't build on each
    // other.
    auto edited = [&](const std::function<void(json&)>& edit) {
        json document = good;
        edit(document);
        return document.dump();
    };
    const std::string unsupported = "Unsupported plant backup format.";
    struct Case {
        std::string name;
        std::optional<std::string> text; // nullopt: no file at all
        std::string message;             // the whole text, or a part of it
    };
    // "type_error" and "parse_error" are parts of the JSON library's exception texts. The range
    // cases step outside a 32-bit int: 1e12 is above 2147483647 and -3000000000 is below
    // -2147483648. The later cases fail after rows have been written, so they test the rollback
    // and not just the checks before it.
    const std::vector<Case> cases = {
        {"wrong format tag", edited([](json& d) { d["format"] = "vextra-rhizodesk2"; }),
         unsupported},
        {"format in other case", edited([](json& d) { d["format"] = "Vextra-Rhizodesk"; }),
         unsupported},
        {"version 2", edited([](json& d) { d["version"] = 2; }), unsupported},
        {"no version", edited([](json& d) { d.erase("version"); }), unsupported},
        {"no plants", edited([](json& d) { d.erase("plants"); }), unsupported},
        {"plants not an array", edited([](json& d) { d["plants"] = json::object(); }), unsupported},
        {"root is an array", "[]", "type_error"},
        {"root is a string", "\"vextra-rhizodesk\"", "type_error"},
        {"empty file", "", "parse_error"},
        {"not JSON", "{\"format\": ", "parse_error"},
        {"missing file", std::nullopt, "Could not open import file."},
        {"plant name is a number", edited([](json& d) { d["plants"][3]["name"] = 5; }),
         "type_error"},
        {"height is null",
         edited([](json& d) { PlantNamed(d, "Old Timer")["flip_height_cm"] = nullptr; }),
         "type_error"},
        {"amount is a string",
         edited([](json& d) { PlantNamed(d, "Mother")["care_entries"][0]["amount_ml"] = "5"; }),
         "type_error"},
        {"events is a string", edited([](json& d) { PlantNamed(d, "Clone B")["events"] = "x"; }),
         "type_error"},
        {"weeks is a text", edited([](json& d) { d["strains"][0]["flowering_weeks"] = "9"; }),
         "type_error"},
        {"seed yield too large",
         edited([](json& d) { PlantNamed(d, "Clone B")["harvest"]["seed_yield"] = 1e12; }),
         "Number out of range for \"seed_yield\""},
        {"weeks too negative",
         edited([](json& d) { d["strains"][1]["flowering_weeks"] = -3000000000LL; }),
         "Number out of range for \"flowering_weeks\""},
        // Mothers were already cleared by then: they must come back.
        {"unknown mother midway",
         edited([](json& d) { PlantNamed(d, "Mother")["mother_uuid"] = "no-such-plant"; }),
         "Could not restore plant genealogy."},
        {"photo of another plant, after other records went in", edited([](json& d) {
             // The new event is valid and goes in first. The photo then carries the UUID of one
             // that belongs to Mother, which fails the import, and the event has to disappear with
             // it.
             json& grand = PlantNamed(d, "Clone B");
             grand["events"].push_back({{"date", "2024-07-01"}, {"type", "Note"}});
             grand["photos"].push_back(PlantNamed(d, "Mother")["photos"][0]);
         }),
         "Could not import photo attachment."},
        {"new plant without a photo path", edited([](json& d) {
             // The photo has a caption but no file_path. The plant is new to the database, so the
             // plant itself must be undone as well.
             d["plants"].push_back({{"uuid", "new-plant"},
                                    {"name", "New"},
                                    {"photos", json::array({{{"caption", "no file"}}})}});
         }),
         "Could not import photo attachment."},
    };
    // One dump serves all cases, because each of them must leave the database exactly like this.
    const std::string before = DumpDatabase(Db());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = BackupPath("rejected.json");
        // The file of the previous case has to go, or the "missing file" case would read it. The
        // folder exists already, since ExportedLog wrote its backup there.
        fs::remove(path);
        if (c.text) {
            WriteFileBytes(path, *c.text);
        }
        std::string error;
        EXPECT_FALSE(ImportPlantBackup(store, path, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The importer's own fixed messages are compared whole. Those of the JSON library carry
        // details such as positions, so a part is enough for them.
        if (c.message == unsupported || c.message.rfind("Could not", 0) == 0) {
            EXPECT_EQ(error, c.message);
        }
        EXPECT_EQ(DumpDatabase(Db()), before);
    }
    // A folder can't be imported either, and the null shows that the caller may do without an
    // error text.
    EXPECT_FALSE(ImportPlantBackup(store, dir.Path().string(), nullptr));
    EXPECT_EQ(DumpDatabase(Db()), before);
}

TEST_F(BackupImporterTest, RecordsAlreadyStoredAreNotAddedAgain) {
    const std::string uuid = "11111111-2222-4333-8444-555555555555";
    json document = OnePlant(uuid);
    // Refers into the document, so the later changes to the plant's lists reach the next import
    // without building the document again.
    json& plant = document["plants"][0];
    const json event = {{"date", "2024-05-01"}, {"type", "Defoliated"}, {"details", "lower third"}};
    plant["events"] = json::array({event, event}); // equal within the file: both go in
    const json care = {{"date", "2024-05-02"}, {"action", "Feed"}, {"product", "Grow"},
                       {"amount_ml", 500.0},   {"ec", 0.0},        {"ph", 6.0},
                       {"runoff_ml", 50.0},    {"notes", "n"}};
    plant["care_entries"] = json::array({care});
    plant["photos"] =
        json::array({{{"uuid", "photo-1"}, {"date", "2024-05-03"}, {"file_path", "/p/1.jpg"}}});
    std::string error;
    ASSERT_TRUE(Import(store, document, &error)) << error;
    EXPECT_EQ(Count("PlantEvents"), 3); // two own and one care mirror
    EXPECT_EQ(Count("PlantCareEntries"), 1);
    EXPECT_EQ(Count("PlantPhotos"), 1);

    // Care values within 0.0001 of a stored entry count as the same.
    auto careWith = [&](const char* key, const json& value) {
        json changed = care;
        changed[key] = value;
        return changed;
    };
    // Each entry differs from the stored one in a single value. 500.00005 is 0.00005 away and
    // matches, while 500.001 is 0.001 away and doesn't. The EC case starts from 0.0, so its
    // difference is the tolerance itself with no rounding error, and the limit turns out to be
    // exclusive.
    plant["care_entries"] = json::array({
        careWith("amount_ml", 500.00005), // the same
        careWith("ph", 6.00009),          // the same
        careWith("amount_ml", 500.001),   // new
        careWith("ec", 0.0001),           // exactly the tolerance: new
        careWith("notes", "N"),           // texts compare exactly: new
    });
    ASSERT_TRUE(Import(store, document, &error)) << error;
    // The three new care entries bring one mirror event each: 3 + 3 = 6. The two equal events of
    // the file are stored already and add nothing, and the photo is recognised by its UUID.
    EXPECT_EQ(Count("PlantEvents"), 6);
    EXPECT_EQ(Count("PlantCareEntries"), 4);
    EXPECT_EQ(Count("PlantPhotos"), 1);

    // The entries that were new a moment ago are now found in the database, so a repeated import
    // settles and stops growing it.
    ASSERT_TRUE(Import(store, document, &error)) << error;
    EXPECT_EQ(Count("PlantEvents"), 6);
    EXPECT_EQ(Count("PlantCareEntries"), 4);
}

TEST_F(BackupImporterTest, MergeRulesForPlantsAndStrains) {
    PopulateLog();
    json document = OnePlant("22222222-2222-4333-8444-555555555555");
    // Of two strains with the same name the later one wins, and 7.9 weeks are cut to 7. An object
    // without a name and an element that isn't an object are skipped and don't fail the import.
    document["strains"] = json::array({
        {{"name", "Alpha"}, {"breeder", "First"}, {"flowering_weeks", 8.9}},
        {{"name", "Alpha"}, {"breeder", "Second"}, {"flowering_weeks", 7.9}, {"notes", "last"}},
        {{"breeder", "nameless is skipped"}},
        "not an object",
    });
    json& solo = document["plants"][0];
    // The strain list doesn't have this name, so the strain has to be created along with the
    // plant.
    solo["strain"] = "Brand New";
    solo["mother_uuid"] = clone.UUID;
    solo["stage"] = "flower"; // names match exactly or fall back
    // "topped" in lower case is no known event type and becomes a Note. In the harvest below, true
    // counts as a seed yield of 1.
    solo["events"] = json::array({{{"date", "2024-01-01"}, {"type", "topped"}}});
    solo["harvest"] = {{"date", "2024-08-01"}, {"seed_yield", true}, {"dry_weight_g", 12}};
    // Without a name the stored plant is not rewritten, yet its records merge.
    document["plants"].push_back({{"uuid", mother.UUID},
                                  {"notes", "ignored"},
                                  {"events", json::array({{{"date", "2024-09-09"}}})}});
    // Without a UUID the plant can't be matched with a stored one. It is skipped, which the plant
    // count at the end confirms.
    document["plants"].push_back({{"name", "no uuid"}});
    std::string error;
    const std::string path = WriteBackupFile(document);
    WriteFileBytes(path, ReadFileBytes(path) + "\n \t\r\n"); // white space may follow
    ASSERT_TRUE(ImportPlantBackup(store, path, &error)) << error;

    std::vector<Strain> strains;
    ASSERT_TRUE(store.ListStrains(strains));
    // Alpha is updated in place, Brand New is added, and the other two strains from PopulateLog
    // stay, although the file doesn't list them.
    ASSERT_EQ(strains.size(), 4u); // "Brand New" came with the plant
    EXPECT_EQ(strains[0].Name, "Alpha");
    EXPECT_EQ(strains[0].Breeder, "Second");
    EXPECT_EQ(strains[0].FloweringWeeks, 7);
    EXPECT_EQ(strains[0].Notes, "last");
    EXPECT_EQ(strains[1].Name, "Brand New");

    Plant stored;
    ASSERT_TRUE(store.FindPlant("22222222-2222-4333-8444-555555555555", stored));
    EXPECT_EQ(stored.MotherUUID, clone.UUID);
    // "flower" didn't match, so the stage falls back to Veg.
    EXPECT_EQ(stored.Stage, PlantStage::Veg);
    // The harvest record doesn't fill in the plant's own harvest date. That comes from a separate
    // member of the plant, which this document leaves out.
    EXPECT_EQ(stored.HarvestDate, "");
    HarvestRecord harvest;
    ASSERT_TRUE(store.GetHarvest(stored.UUID, harvest));
    EXPECT_EQ(harvest.SeedYield, 1);
    EXPECT_EQ(harvest.DryWeightG, 12.0);
    std::vector<PlantEvent> events;
    ASSERT_TRUE(store.ListEvents(stored.UUID, events));
    // Events are listed newest first, so the harvest mirror of 2024-08-01 stands before the note
    // of 2024-01-01.
    ASSERT_EQ(events.size(), 2u); // the harvest mirror and the note
    EXPECT_EQ(events[1].EventType, PlantEventType::Note);

    Plant motherNow;
    ASSERT_TRUE(store.FindPlant(mother.UUID, motherNow));
    // The nameless element said "ignored", and the old notes are still there.
    EXPECT_EQ(motherNow.Notes, mother.Notes);
    ASSERT_TRUE(store.ListEvents(mother.UUID, events));
    // The merged event is later than Mother's events from February and so heads the list.
    EXPECT_EQ(events.front().EventDate, "2024-09-09");
    // Five plants from PopulateLog and Solo; the element without a UUID added none.
    EXPECT_EQ(Count("Plants"), 6);
}

// The import works within a caller's transaction, as a savepoint that
// keeps or undoes only its own part.
TEST_F(BackupImporterTest, ImportInsideACallersTransaction) {
    Plant before = MakePlant("Before");
    // From here the test owns the transaction. "Before" is already committed, so it's the one
    // plant that must outlive the ROLLBACK below.
    ExecSql(Db(), "BEGIN IMMEDIATE;");
    MakePlant("During");
    std::string error;
    ASSERT_TRUE(Import(store, OnePlant(), &error)) << error;
    // This import fails at its mother link. It must undo its own plant but neither Solo, which an
    // earlier import added, nor During, which came from the caller.
    json bad = OnePlant("33333333-2222-4333-8444-555555555555");
    bad["plants"][0]["mother_uuid"] = "nobody";
    EXPECT_FALSE(Import(store, bad, &error));
    EXPECT_EQ(error, "Could not restore plant genealogy.");
    EXPECT_EQ(Count("Plants"), 3); // Before, During and Solo
    // If the import had committed on its own, During and Solo would survive this and the count
    // would not be 1.
    ExecSql(Db(), "ROLLBACK;");
    EXPECT_EQ(Count("Plants"), 1);
    Plant found;
    EXPECT_TRUE(store.FindPlant(before.UUID, found));
}

// Plants merge one at a time as the file is read, yet what they refer to
// may come later: a mother, the named element of a plant, the strain
// list, the format and version.
TEST_F(BackupImporterTest, PlantsMayComeBeforeWhatTheyReferTo) {
    // Each plant here names a mother that comes later in the list, so none of the links can be
    // made when the plant itself is written.
    const json grandClone = {{"uuid", "grand"}, {"name", "Grand"}, {"mother_uuid", "clone"}};
    const json clone = {
        {"uuid", "clone"}, {"name", "Clone"}, {"mother_uuid", "mother"}, {"strain", "Late"}};
    // No name: its records go to the plant the next element writes.
    const json nameless = {
        {"uuid", "mother"},
        {"events", json::array({{{"date", "2024-01-01"}, {"details", "early"}}})},
        {"harvest", {{"date", "2024-02-02"}, {"dry_weight_g", 5.0}}}};
    const json mother = {{"uuid", "mother"},
                         {"name", "Mother"},
                         {"stage", "Flower"},
                         {"events", json::array({{{"date", "2024-01-02"}, {"details", "late"}}})}};
    // InOrder keeps this order, with the plants in front and the format at the very end. A dumped
    // JSON value would sort "format" first and test nothing new.
    const std::string text =
        InOrder({{"plants", json::array({grandClone, clone, nameless, mother})},
                 {"strains", json::array({{{"name", "Late"}, {"breeder", "Seedhouse"}}})},
                 {"version", 1},
                 {"format", "vextra-rhizodesk"}});
    std::string error;
    ASSERT_TRUE(ImportText(text, &error)) << error;

    Plant stored;
    ASSERT_TRUE(store.FindPlant("grand", stored));
    EXPECT_EQ(stored.MotherUUID, "clone");
    ASSERT_TRUE(store.FindPlant("clone", stored));
    EXPECT_EQ(stored.MotherUUID, "mother");
    ASSERT_TRUE(store.FindPlant("mother", stored));
    EXPECT_EQ(stored.Stage, PlantStage::Flower);
    std::vector<PlantEvent> events;
    ASSERT_TRUE(store.ListEvents("mother", events));
    // The nameless element gave "early" and the harvest, the named one gave "late". The later
    // element adds to the records of the earlier one and doesn't replace them.
    ASSERT_EQ(events.size(), 3u); // both notes and the harvest's mirror
    HarvestRecord harvest;
    ASSERT_TRUE(store.GetHarvest("mother", harvest));
    EXPECT_EQ(harvest.DryWeightG, 5.0);
    std::vector<Strain> strains;
    ASSERT_TRUE(store.ListStrains(strains));
    // The clone brought in "Late" before the strain list was read. The list then fills in the
    // breeder of that same strain and doesn't add a second.
    ASSERT_EQ(strains.size(), 1u);
    EXPECT_EQ(strains[0].Breeder, "Seedhouse");

    const std::string before = DumpDatabase(Db());
    // The nameless element now meets a stored plant, and the result is still the same, row for
    // row.
    ASSERT_TRUE(ImportText(text, &error)) << error;
    EXPECT_EQ(DumpDatabase(Db()), before);
}

// A mother link fails only in the second step, after every plant and its
// records went in: all of it comes out again, also the pages SQLite had
// already written to the file for want of cache.
TEST_F(BackupImporterTest, UnknownMotherOfTheLastPlantUndoesALargeImport) {
    PopulateLog();
    // A cache of 20 pages is far too small for the changes of 400 plants with 25 records each, so
    // SQLite has to write pages out before the commit.
    ExecSql(Db(), "PRAGMA cache_size=20;");
    json plants = json::array();
    for (int p = 0; p < 400; ++p) {
        json plant = {{"uuid", "bulk-" + std::to_string(p)},
                      {"name", "Bulk " + std::to_string(p)},
                      {"mother_uuid", p % 10 == 0 ? "" : "bulk-" + std::to_string(p - p % 10)},
                      {"events", json::array()},
                      {"care_entries", json::array()}};
        for (int e = 0; e < 20; ++e) {
            plant["events"].push_back({{"date", "2024-03-" + std::to_string(10 + e)},
                                       {"details", "day " + std::to_string(e)}});
        }
        for (int c = 0; c < 5; ++c) {
            plant["care_entries"].push_back({{"date", "2024-04-1" + std::to_string(c)},
                                             {"action", "Feed"},
                                             {"amount_ml", 250.0 + c}});
        }
        plants.push_back(std::move(plant));
    }
    // The last plant, so the failure comes after all the other links could be made.
    plants.back()["mother_uuid"] = "no-such-plant";
    // The exported log is part of the document too, so the undo also covers plants that were
    // stored before and merged again.
    json document = ExportedLog();
    for (json& plant : plants) {
        document["plants"].push_back(std::move(plant));
    }
    const std::string before = DatabaseBytes();
    std::string error;
    EXPECT_FALSE(Import(store, document, &error));
    EXPECT_EQ(error, "Could not restore plant genealogy.");
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both binary files on a
    // failure.
    EXPECT_TRUE(DatabaseBytes() == before);

    // With a known mother the same document goes in, which shows that the link was the one
    // obstacle and that the failed attempt left nothing in the way.
    document["plants"].back()["mother_uuid"] = "bulk-0";
    ASSERT_TRUE(Import(store, document, &error)) << error;
    EXPECT_EQ(Count("Plants"), 405);
    // Nine of ten bulk plants have a mother, 360 in all, and the clone and grand-clone from
    // PopulateLog make 362.
    EXPECT_EQ(QueryInt(Db(), "SELECT COUNT(*) FROM Plants WHERE MotherPlantID IS NOT NULL;"), 362);
}

TEST_F(BackupImporterTest, DamagedDocumentsAreRejectedWhole) {
    PopulateLog();
    const std::string good = ReadFileBytes(WriteBackupFile(ExportedLog(), "good.json"));
    const std::string before = DatabaseBytes();
    // Each rejection is checked twice: for its message and for a database file that hasn't changed
    // by a byte.
    auto expectRejected = [&](const std::string& text, const std::string& message) {
        std::string error;
        EXPECT_FALSE(ImportText(text, &error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_TRUE(DatabaseBytes() == before);
    };

    // Cut anywhere, also after most plants went in.
    for (size_t k = 1; k < 16; ++k) {
        SCOPED_TRACE("cut at " + std::to_string(k) + "/16");
        expectRejected(good.substr(0, good.size() * k / 16), "parse_error");
    }

    // The document is complete before each tail, so the plants can be read in full before the
    // fault shows. White space isn't among the tails because it is allowed.
    for (const char* tail : {"x", "{}", "]", " 1", "\n\"more\""}) {
        SCOPED_TRACE(std::string("trailing ") + tail);
        expectRejected(good + tail, "expected end of input");
    }
    // The JSON library ends its input at a NUL byte.
    for (const std::string tail : {"", "x", "\n"}) {
        SCOPED_TRACE("NUL and " + tail);
        // The library reports no error for these bytes, so the importer has to notice them and
        // gives its own message. The NUL is built by count because a C string literal would end at
        // it.
        expectRejected(good + std::string(1, '\0') + tail,
                       "Unexpected bytes after the end of the backup document.");
    }

    // A member twice, at any depth, in known members and others.
    const json document = ExportedLog();
    // Without white space and with sorted keys, the text fragments searched for below are certain
    // to look like this.
    const std::string compact = document.dump();
    // Puts text behind the first place where the fragment occurs. The EXPECT catches a fragment
    // that isn't there, which would otherwise give a confusing rejection.
    auto inserted = [&](const std::string& after, const std::string& text) {
        const size_t at = compact.find(after);
        EXPECT_NE(at, std::string::npos) << after;
        return compact.substr(0, at + after.size()) + text + compact.substr(at + after.size());
    };
    struct Case {
        std::string text;
        std::string message; // the whole text, or a part of it
    };
    // Messages count elements from 1. The strain case inserts a whole new element at the front,
    // which therefore is element 1. The second "plants" is empty and comes after a full one, so
    // the error arises once plants have been read. The "date" case gives just the start of its
    // message, because the first plant with events need not be the first plant.
    const std::vector<Case> cases = {
        {InOrder({{"format", "vextra-rhizodesk"},
                  {"version", 1},
                  {"plants", json::array()},
                  {"version", 1}}),
         "Duplicate member \"version\" in the backup file."},
        {InOrder({{"format", "vextra-rhizodesk"},
                  {"version", 1},
                  {"plants", document["plants"]},
                  {"plants", json::array()}}),
         "Duplicate member \"plants\" in the backup file."},
        {inserted("\"plants\":[{", "\"name\":\"again\","),
         "Duplicate member \"name\" in the backup file (element 1 of \"plants\")."},
        {inserted("\"events\":[{", "\"date\":\"2024-01-01\","), "Duplicate member \"date\""},
        {inserted("\"strains\":[", "{\"notes\":\"n\",\"notes\":\"m\"},"),
         "Duplicate member \"notes\" in the backup file (element 1 of \"strains\")."},
        {inserted("{", "\"extra\":{\"a\":1,\"a\":2},"),
         "Duplicate member \"a\" in the backup file (within \"extra\")."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        expectRejected(c.text, c.message);
        std::string error;
        ImportText(c.text, &error);
        // A closing full stop marks the cases that list the whole text, which expectRejected
        // searches for but doesn't compare. The text is imported again to get at the message.
        if (c.message.back() == '.') {
            EXPECT_EQ(error, c.message);
        }
    }
}

// The writer puts "version" after the plants, and a hand-made file may
// put "format" there too: wherever they stand, the answer is the one a
// whole-document check gives, and it comes before any member's error.
TEST_F(BackupImporterTest, FormatAndVersionAreCheckedWhereverTheyStand) {
    PopulateLog();
    const json plants = ExportedLog()["plants"];
    json badPlants = plants;
    // A text where a number belongs, in the second plant, so one good plant comes before it.
    badPlants[1]["flip_height_cm"] = "tall";
    // Gets the expected text from the reader itself, run on an object with just the one member.
    // The cases below can then demand the exact message without spelling out the JSON library's
    // wording.
    auto typeError = [](const json& value, const std::function<void(const json&)>& read) {
        try {
            read(value);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    const std::string formatNumber =
        typeError(json{{"format", 1}}, [](const json& v) { JsonString(v, "format", ""); });
    const std::string versionText =
        typeError(json{{"version", "1"}}, [](const json& v) { JsonInt(v, "version", 0); });
    const std::string heightText = typeError(json{{"flip_height_cm", "tall"}}, [](const json& v) {
        JsonDouble(v, "flip_height_cm", 0);
    });
    const json format = "vextra-rhizodesk";
    // Keeps three quarters of the text, which leaves the root object open.
    auto cut = [](const std::string& text) { return text.substr(0, text.size() * 3 / 4); };
    const std::string unsupported = "Unsupported plant backup format.";
    struct Case {
        std::string name;
        std::string text;
        std::string message; // empty: the import succeeds
    };
    // The cases show which error wins. Broken JSON comes before all else, then a wrong or missing
    // format or version, and an error inside a plant comes last: the same bad plant gives
    // "unsupported" with version 2 and its own type error with version 1. The importer therefore
    // can't report a plant's error until it has read to the end of the file.
    const std::vector<Case> cases = {
        {"format last", InOrder({{"plants", plants}, {"version", 1}, {"format", format}}), ""},
        {"version first, format last",
         InOrder({{"version", 1}, {"plants", plants}, {"format", format}}), ""},
        {"format last, wrong",
         InOrder({{"plants", plants}, {"version", 1}, {"format", "vextra-rhizodesk2"}}),
         unsupported},
        {"format last, missing", InOrder({{"plants", plants}, {"version", 1}}), unsupported},
        {"version last, 2", InOrder({{"format", format}, {"plants", plants}, {"version", 2}}),
         unsupported},
        {"version last, missing", InOrder({{"format", format}, {"plants", plants}}), unsupported},
        {"format last, a number", InOrder({{"plants", plants}, {"version", 1}, {"format", 1}}),
         formatNumber},
        {"version last, a text",
         InOrder({{"format", format}, {"plants", plants}, {"version", "1"}}), versionText},
        {"plants last, an object",
         InOrder({{"format", format}, {"version", 1}, {"plants", json::object()}}), unsupported},
        {"a bad plant, then version 2",
         InOrder({{"format", format}, {"plants", badPlants}, {"version", 2}}), unsupported},
        {"a bad plant, then version 1",
         InOrder({{"format", format}, {"plants", badPlants}, {"version", 1}}), heightText},
        {"a bad plant, then a cut", cut(InOrder({{"format", format}, {"plants", badPlants}})),
         "parse_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the first two succeed and may write to the file.
        const std::string before = DatabaseBytes();
        std::string error;
        const bool imported = ImportText(c.text, &error);
        if (c.message.empty()) {
            EXPECT_TRUE(imported) << error;
            continue;
        }
        EXPECT_FALSE(imported);
        // The full text names the position of the cut, so a part has to do.
        if (c.message == "parse_error") {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, c.message);
        }
        EXPECT_TRUE(DatabaseBytes() == before);
    }
}

TEST(BackupReaders, MembersByTypeWithDefaults) {
    // Holds one member per JSON type, so the same object serves for the accepted conversions and
    // for the refused ones.
    const json value = {{"text", "abc"},         {"int", 7},
                        {"negative", -7},        {"float", 8.9},
                        {"negativeFloat", -8.9}, {"true", true},
                        {"null", nullptr},       {"big", 3000000000LL},
                        {"huge", 1e300},         {"array", json::array({1})}};
    EXPECT_EQ(JsonString(value, "text", "d"), "abc");
    EXPECT_EQ(JsonString(value, "absent", "d"), "d");
    // A value that isn't an object has no members, so the default comes back and nothing throws.
    // JsonInt does the same with a bare number below.
    EXPECT_EQ(JsonString(json::array({"text"}), "text", "d"), "d");
    EXPECT_EQ(JsonInt(value, "int", -1), 7);
    EXPECT_EQ(JsonInt(value, "negative", -1), -7);
    // Fractions are cut towards zero: 8.9 gives 8, and -8.9 gives -8 rather than -9.
    EXPECT_EQ(JsonInt(value, "float", -1), 8);
    EXPECT_EQ(JsonInt(value, "negativeFloat", -1), -8);
    EXPECT_EQ(JsonInt(value, "true", -1), 1);
    EXPECT_EQ(JsonInt(value, "absent", -1), -1);
    EXPECT_EQ(JsonInt(json(5), "int", -1), -1);
    EXPECT_EQ(JsonInt(json{{"max", 2147483647}, {"min", -2147483648LL}}, "max", 0), 2147483647);
    // Written as a subtraction because 2147483648 doesn't fit an int, so its negation wouldn't be
    // an int either.
    EXPECT_EQ(JsonInt(json{{"min", -2147483648LL}}, "min", 0), -2147483647 - 1);
    EXPECT_EQ(JsonDouble(value, "int", -1.0), 7.0);
    EXPECT_EQ(JsonDouble(value, "float", -1.0), 8.9);
    EXPECT_EQ(JsonDouble(value, "absent", -1.0), -1.0);

    // Wrong types, null included, throw the library's type error; numbers a
    // 32-bit int cannot hold throw a range error naming the key.
    EXPECT_THROW(JsonString(value, "int", ""), json::type_error);
    EXPECT_THROW(JsonString(value, "null", ""), json::type_error);
    EXPECT_THROW(JsonInt(value, "text", 0), json::type_error);
    EXPECT_THROW(JsonInt(value, "null", 0), json::type_error);
    // JsonInt takes true as 1, but JsonDouble refuses it.
    EXPECT_THROW(JsonDouble(value, "true", 0), json::type_error);
    EXPECT_THROW(JsonDouble(value, "null", 0), json::type_error);
    EXPECT_THROW(JsonDouble(value, "text", 0), json::type_error);
    EXPECT_THROW(JsonList(value, "text"), json::type_error);
    EXPECT_THROW(JsonList(value, "null"), json::type_error);
    EXPECT_EQ(JsonList(value, "array").size(), 1u);
    // An absent list is empty, whereas one that is present but null throws. Optional lists can
    // thus be left out of a backup but not set to null.
    EXPECT_TRUE(JsonList(value, "absent").empty());
    // "big" is stored as an integer and "huge" as a floating-point number, so both kinds get a
    // range check. The message is examined as well, which EXPECT_THROW can't do.
    for (const char* key : {"big", "huge"}) {
        try {
            JsonInt(value, key, 0);
            ADD_FAILURE() << key << " was accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + key + "\""), std::string::npos)
                << e.what();
        }
    }
    // One below the smallest 32-bit int, the nearest value that must be refused.
    EXPECT_THROW(JsonInt(json{{"low", -2147483649LL}}, "low", 0), std::out_of_range);
    EXPECT_THROW(JsonInt(json{{"low", -1e300}}, "low", 0), std::out_of_range);
}

TEST(BackupReaders, HarvestFromJsonFillsEveryField) {
    // 400 is an integer for a field that holds a double, and 8.0 has no fraction: both number
    // forms must be accepted.
    const json value = {{"date", "2024-06-01"},  {"wet_weight_g", 400}, {"dry_weight_g", 90.5},
                        {"quality_rating", 8.0}, {"seed_yield", 12},    {"cure_outcome", "Good"},
                        {"notes", "n"}};
    const HarvestRecord harvest = HarvestFromJson(value, "plant");
    // The ids stay 0 because they belong to the database the backup came from. The plant's UUID
    // comes from the argument and not from the JSON.
    EXPECT_EQ(harvest.ID, 0);
    EXPECT_EQ(harvest.TimelineEventID, 0);
    EXPECT_EQ(harvest.PlantUUID, "plant");
    EXPECT_EQ(harvest.HarvestDate, "2024-06-01");
    EXPECT_EQ(harvest.WetWeightG, 400.0);
    EXPECT_EQ(harvest.DryWeightG, 90.5);
    EXPECT_EQ(harvest.QualityRating, 8.0);
    EXPECT_EQ(harvest.SeedYield, 12);
    EXPECT_EQ(harvest.CureOutcome, "Good");
    EXPECT_EQ(harvest.Notes, "n");
    // An empty object is a valid harvest, with an empty date and zero amounts.
    const HarvestRecord empty = HarvestFromJson(json::object(), "plant");
    EXPECT_EQ(empty.HarvestDate, "");
    EXPECT_EQ(empty.SeedYield, 0);
}

} // namespace
