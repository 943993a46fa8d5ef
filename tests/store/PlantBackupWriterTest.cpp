/*
 * Exports a plant log with WritePlantBackup and checks the resulting file byte by byte, as parsed
 * JSON and by importing it into a second store. The log is populated through the shared fixture,
 * and some tests then change its tables with raw SQL to reach states such as a lone care entry or
 * an infinite number. Other tests cover the names of backups and temporary files, and exports that
 * must fail without touching the previous backup. Folder listings after an export show whether a
 * temporary file stayed behind.
 */
#include "store/PlantBackupWriter.h"
#include "framework/WriteJsonFileAtomic.h"
#include "store/PlantBackupImporter.h"
#include "tests/store/BackupTest.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sys/resource.h>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Sorted because a directory iterator gives entries in no fixed order, while the callers compare
// whole lists.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The pointer leads into root, so root must outlive it. The first plant of that name wins, and
// nullptr means there is none. root must have a "plants" member, since indexing a const json with
// a missing key is not allowed.
const json* FindPlantJson(const json& root, const std::string& name) {
    for (const json& plant : root["plants"]) {
        if (plant["name"] == name) {
            return &plant;
        }
    }
    return nullptr;
}

// Every key of every object, at any depth.
void CollectKeys(const json& value, std::set<std::string>& keys) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            keys.insert(key);
            CollectKeys(member, keys);
        }
    } else if (value.is_array()) {
        for (const json& element : value) {
            CollectKeys(element, keys);
        }
    }
}

using BackupWriterTest = BackupTest;

TEST_F(BackupWriterTest, EmptyLogGivesTheBareDocument) {
    const std::string path = BackupPath("nested/deeper/empty.json");
    // A successful export leaves the caller's error text alone, which only a preset value can
    // show.
    std::string error = "untouched";
    ASSERT_TRUE(WritePlantBackup(store, path, &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(ReadFileBytes(path), "{\n"
                                   "  \"format\": \"vextra-rhizodesk\",\n"
                                   "  \"plants\": [],\n"
                                   "  \"strains\": [],\n"
                                   "  \"version\": 1\n"
                                   "}\n");
    EXPECT_EQ(FolderEntries(fs::path(path).parent_path()), std::vector<std::string>{"empty.json"});
}

TEST_F(BackupWriterTest, DefaultPathIsTimeStampedInTheBackupsFolder) {
    const std::string path = DefaultPlantBackupPath((dir / "data").string());
    const std::string folder = (dir / "data" / "rhizodesk" / "backups").string();
    EXPECT_EQ(fs::path(path).parent_path().string(), folder);
    EXPECT_TRUE(std::regex_match(fs::path(path).filename().string(),
                                 std::regex("plants-[0-9]{8}-[0-9]{6}\\.json")))
        << path;
    // Asking for the path creates no folder; that is left to the export.
    EXPECT_FALSE(fs::exists(dir / "data" / "rhizodesk"));

    // Names already taken get a counter, so exports in one second never
    // overwrite each other.
    ScopedEnv utc("TZ", "UTC");
    // Makes the C library take up the changed TZ, as not every conversion to local time reads it
    // again by itself.
    tzset();
    // 1700000000 is 19675 whole days and 80000 seconds, and 80000 seconds are 22 h 13 min 20 s,
    // which gives the stamp 20231114-221320.
    const std::time_t when = 1700000000; // 2023-11-14 22:13:20 UTC
    const fs::path first = fs::path(folder) / "plants-20231114-221320.json";
    EXPECT_EQ(PlantBackupPathAt((dir / "data").string(), when), first.string());
    fs::create_directories(first.parent_path());
    ASSERT_TRUE(WritePlantBackup(store, first.string()));
    // The counter depends on the files present: with the plain name taken it starts at 2, and once
    // that file is written too the same second gives 3.
    const std::string second = PlantBackupPathAt((dir / "data").string(), when);
    EXPECT_EQ(second, (fs::path(folder) / "plants-20231114-221320-2.json").string());
    ASSERT_TRUE(WritePlantBackup(store, second));
    EXPECT_EQ(PlantBackupPathAt((dir / "data").string(), when),
              (fs::path(folder) / "plants-20231114-221320-3.json").string());
}

// The start-up sweep removes what this test accepts in the backups folder:
// the writer's own temporary names, never a name that only looks alike.
TEST(PlantBackupTemporaryNames, AreTheWritersOwn) {
    EXPECT_EQ(PlantBackupFolder("data"), (fs::path("data") / "rhizodesk" / "backups").string());
    const std::string name = PlantBackupTemporaryName("b/plants-20240101-101010.json", 4242, 7);
    EXPECT_EQ(name, "b/plants-20240101-101010.json.tmp-4242-7");
    // The check takes a bare file name, so the folder is cut off first.
    EXPECT_TRUE(IsPlantBackupTemporaryName(fs::path(name).filename().string()));
    EXPECT_TRUE(IsPlantBackupTemporaryName("plants-20240101-101010-2.json.tmp-1-0"));
    // Each name misses one part of the pattern: the suffix, one or both numbers, digits alone in a
    // number, exactly two numbers, the stamped name or the ".json" before the suffix.
    for (const char* other :
         {"plants-20240101-101010.json", "plants-20240101-101010.json.tmp",
          "plants-20240101-101010.json.tmp-12", "plants-20240101-101010.json.tmp-12-",
          "plants-20240101-101010.json.tmp--3", "plants-20240101-101010.json.tmp-1-2-3",
          "plants-20240101-101010.json.tmp-1x-2", "photo.jpg.tmp-1-2", ".json.tmp-1-2",
          "plants.json.tmp.pid.1.2"}) {
        EXPECT_FALSE(IsPlantBackupTemporaryName(other)) << other;
    }
}

TEST_F(BackupWriterTest, PopulatedLogIsWrittenByValue) {
    PopulateLog();
    // A care entry whose mirror was deleted on its own is still written,
    // and no other event goes missing for it.
    std::vector<CareEntry> care;
    ASSERT_TRUE(store.ListCareEntries(clone.UUID, care));
    ASSERT_EQ(care.size(), 1u);
    // Raw SQL removes only the timeline row and leaves the care entry, so the writer meets an
    // entry that has no mirror to leave out.
    ExecSql(Db(), "DELETE FROM PlantEvents WHERE ID=" + std::to_string(care[0].TimelineEventID));

    const std::string path = BackupPath();
    std::string error;
    ASSERT_TRUE(WritePlantBackup(store, path, &error)) << error;
    const std::string text = ReadFileBytes(path);
    const json root = json::parse(text);

    // Written as one whole-document dump would be: sorted keys, indent 2,
    // non-ASCII as it is, one final line feed.
    EXPECT_EQ(text, SerializeJsonDocument(root));
    EXPECT_NE(text.find("Zürich Haze"), std::string::npos);
    EXPECT_NE(text.find("\"flip_height_cm\": 0.0"), std::string::npos);

    ASSERT_EQ(root["strains"].size(), 3u);
    EXPECT_EQ(root["strains"][0], json({{"name", "Alpha"},
                                        {"breeder", "Seedhouse"},
                                        {"flowering_weeks", 9},
                                        {"notes", "sticky"}}));
    // json compares 9 and 9.0 as equal, so the comparison above would also accept a floating-point
    // value; the number type needs its own check.
    EXPECT_TRUE(root["strains"][0]["flowering_weeks"].is_number_integer());
    EXPECT_EQ(root["strains"][1]["name"], "Unused");
    EXPECT_EQ(root["strains"][2]["name"], "Zürich Haze");

    // By strain, then name; "Loner" has no strain and comes first.
    std::vector<std::string> names;
    for (const json& plant : root["plants"]) {
        names.push_back(plant["name"]);
    }
    // "Clone B" after "Old Timer" shows that the strain decides before the name does.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Loner", "Clone A", "Mother", "Old Timer", "Clone B"}));

    const json& motherJson = *FindPlantJson(root, "Mother");
    // A plant without a harvest has 20 members; "Clone B" below has 21, the extra one being
    // "harvest". A new field in the format changes both counts.
    EXPECT_EQ(motherJson.size(), 20u);
    EXPECT_EQ(motherJson["uuid"], mother.UUID);
    EXPECT_EQ(motherJson["mother_uuid"], "");
    EXPECT_EQ(motherJson["stage"], "Veg");
    EXPECT_EQ(motherJson["sex"], "Female");
    EXPECT_EQ(motherJson["flip_height_cm"], 42.5);
    EXPECT_EQ(motherJson["final_height_cm"], 0.1);
    EXPECT_EQ(motherJson["notes"], "line one\nline two");
    // Only the two own events; the feed and water mirrors are left out.
    EXPECT_EQ(motherJson["events"],
              json::parse(R"([{"date":"2024-02-11","details":"","type":"Note"},
                              {"date":"2024-02-10","details":"topped at node 5","type":"Topped"}])"));
    // Comparing the whole object also catches a member too many, such as a row id. Zero amounts
    // and empty texts are written out, not skipped.
    EXPECT_EQ(motherJson["care_entries"][0], json({{"date", "2024-02-13"},
                                                   {"action", "Water"},
                                                   {"product", ""},
                                                   {"amount_ml", 2000.0},
                                                   {"ec", 0.0},
                                                   {"ph", 0.0},
                                                   {"runoff_ml", 0.0},
                                                   {"notes", ""}}));
    EXPECT_EQ(motherJson["care_entries"][1]["action"], "Feed");
    EXPECT_EQ(motherJson["care_entries"][1]["ec"], 1.4);
    EXPECT_EQ(motherJson["photos"].size(), 1u);
    EXPECT_EQ(motherJson["photos"][0]["file_path"], "/photos/leaf.jpg");
    EXPECT_EQ(motherJson["photos"][0]["caption"], "first leaf");
    // Only the length is compared: 32 hex digits and four hyphens make 36.
    EXPECT_EQ(motherJson["photos"][0]["uuid"].get<std::string>().size(), 36u);

    const json& cloneJson = *FindPlantJson(root, "Clone A");
    EXPECT_EQ(cloneJson["mother_uuid"], mother.UUID);
    // The clone's care entry has lost its mirror, so a writer that dropped one event for each care
    // entry would lose the flip here.
    EXPECT_EQ(cloneJson["events"].size(), 1u); // the flip
    EXPECT_EQ(cloneJson["care_entries"].size(), 1u);

    const json& grandJson = *FindPlantJson(root, "Clone B");
    EXPECT_EQ(grandJson.size(), 21u);
    EXPECT_EQ(grandJson["mother_uuid"], clone.UUID);
    EXPECT_EQ(grandJson["events"], json::array()); // its harvest mirror is left out
    EXPECT_EQ(grandJson["harvest"], json({{"date", "2024-06-01"},
                                          {"wet_weight_g", 412.5},
                                          {"dry_weight_g", 98.25},
                                          {"quality_rating", 8.5},
                                          {"seed_yield", 3},
                                          {"cure_outcome", "Smooth"},
                                          {"notes", "dried 10 days"}}));
    EXPECT_TRUE(grandJson["harvest"]["seed_yield"].is_number_integer());
    EXPECT_EQ(FindPlantJson(root, "Old Timer")->at("stage"), "Archived");
    EXPECT_FALSE(FindPlantJson(root, "Loner")->contains("harvest"));

    // No row ids, links, health or journal records anywhere.
    std::set<std::string> keys;
    CollectKeys(root, keys);
    for (const char* absent : {"id", "ID", "timeline_event_id", "plant_uuid", "issue", "severity",
                               "health", "journal"}) {
        EXPECT_EQ(keys.count(absent), 0u) << absent;
    }
    // The key check cannot see a record's words stored under a permitted key, so the raw text is
    // searched as well.
    EXPECT_EQ(text.find("Spider mites"), std::string::npos);
    EXPECT_EQ(text.find("LST"), std::string::npos);
}

// What the store may hold but JSON cannot: non-finite numbers are written
// as 0 and bad UTF-8 is replaced, so the file always reads back.
TEST_F(BackupWriterTest, UnwritableValuesAreMadeSafe) {
    PopulateLog();
    // SQLite reads 9e999, too large for a double, as infinity. The name is set from raw bytes
    // because FF can never occur in valid UTF-8.
    ExecSql(Db(), "UPDATE Plants SET FlipHeightCm=9e999,FinalHeightCm=-9e999,Name=X'4D6F7468FF72'"
                  " WHERE UUID='" +
                      mother.UUID + "';");
    ExecSql(Db(), "UPDATE PlantCareEntries SET EC=9e999 WHERE PlantUUID='" + mother.UUID + "';");
    ExecSql(Db(), "UPDATE HarvestRecords SET DryWeightG=-9e999;");

    const std::string path = BackupPath();
    std::string error;
    ASSERT_TRUE(WritePlantBackup(store, path, &error)) << error;
    const json root = json::parse(ReadFileBytes(path));
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD, so the single bad byte
    // becomes three bytes and the letters around it stay.
    const json* motherJson = FindPlantJson(root, "Moth\xEF\xBF\xBDr");
    ASSERT_NE(motherJson, nullptr);
    EXPECT_EQ((*motherJson)["flip_height_cm"], 0.0);
    EXPECT_EQ((*motherJson)["final_height_cm"], 0.0);
    for (const json& entry : (*motherJson)["care_entries"]) {
        EXPECT_EQ(entry["ec"], 0.0);
    }
    EXPECT_EQ(FindPlantJson(root, "Clone B")->at("harvest")["dry_weight_g"], 0.0);

    // Parsing alone does not show that the importer accepts the replaced values, so the file is
    // also read into a second store.
    PlantStore& other = OpenOther();
    ASSERT_TRUE(ImportPlantBackup(other, path, &error)) << error;
}

TEST_F(BackupWriterTest, FailedExportLeavesNoFileBehind) {
    PopulateLog();
    const fs::path folder = dir / "backups";
    const fs::path target = folder / "plants.json";
    struct Case {
        std::string name;
        // setUp and tearDown work as a pair: the cases share one database and one process, so a
        // renamed table or a file size limit left in place would spoil the cases after it.
        std::function<void()> setUp; // breaks the export
        std::function<void()> tearDown;
        std::string target;
        std::string message;
    };
    // The first two cases fail while reading the store, the third while writing and the last two
    // on opening the file, and each stage has its own message.
    const std::vector<Case> cases = {
        {"a plant's photos cannot be read",
         [&] { ExecSql(Db(), "ALTER TABLE PlantPhotos RENAME TO PhotosAway;"); },
         [&] { ExecSql(Db(), "ALTER TABLE PhotosAway RENAME TO PlantPhotos;"); }, target.string(),
         "Could not read plant data."},
        {"the plant list cannot be read",
         [&] { ExecSql(Db(), "ALTER TABLE Plants RENAME TO PlantsAway;"); },
         [&] { ExecSql(Db(), "ALTER TABLE PlantsAway RENAME TO Plants;"); }, target.string(),
         "Could not read plant data."},
        {"the disk is full",
         [] {
             // By default this signal ends the process when a write passes the size limit;
             // ignored, it lets the write fail with "File too large", which the export can report.
             std::signal(SIGXFSZ, SIG_IGN);
             // Only the soft limit drops to 1000 bytes. The hard limit stays unlimited, so
             // tearDown can raise the soft one again without special rights.
             const rlimit small{1000, RLIM_INFINITY};
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
         },
         [] {
             const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &unlimited);
         },
         target.string(), "Could not write backup file. (File too large)"},
        {"the target is a folder", [] {}, [] {}, folder.string(),
         "Could not open backup file for writing."},
        {"the folder is a file", [] {}, [] {}, (target / "inside.json").string(),
         "Could not open backup file for writing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        // Written anew for every case, so each one starts from a known previous backup.
        WriteFileBytes(target, "the previous backup");
        c.setUp();
        std::string error;
        EXPECT_FALSE(WritePlantBackup(store, c.target, &error));
        // Undone before the checks, so that a failed expectation cannot leave the table renamed or
        // the limit set.
        c.tearDown();
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(ReadFileBytes(target), "the previous backup");
        // A single entry proves that the failed export removed its temporary file, whichever stage
        // it had reached.
        EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"plants.json"});
    }
    // The error pointer is optional on failure as well.
    EXPECT_FALSE(WritePlantBackup(store, folder.string(), nullptr));
    // Afterwards the same target is replaced by a whole backup.
    ASSERT_TRUE(WritePlantBackup(store, target.string()));
    // All five plants are there, so the earlier failures and repairs cost the store no plant.
    EXPECT_EQ(json::parse(ReadFileBytes(target))["plants"].size(), 5u);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"plants.json"});
}

} // namespace
