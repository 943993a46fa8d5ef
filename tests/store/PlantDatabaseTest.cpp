#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "store/SchemaTables.h"
#include "tests/store/StoreTest.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScopedUnwritableFolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::set<std::string> SchemaNames(sqlite3* db, const std::string& type) {
    std::set<std::string> names;
    for (const auto& row : QueryRows(db, "SELECT name FROM sqlite_master WHERE type='" + type +
                                             "' AND name NOT LIKE 'sqlite_%';")) {
        names.insert(row[0]);
    }
    return names;
}

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A raw connection for building files the way older versions left them.
class RawFile {
public:
    explicit RawFile(const std::string& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    }
    ~RawFile() { sqlite3_close(db_); }
    sqlite3* Db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Closes the open database, opens it again and checks that neither its
// contents nor a single byte of the file changed; leaves it closed.
void ExpectReopeningChangesNothing(PlantDatabase& database) {
    const std::string path = database.Path();
    const std::string dump = DumpDatabase(database.Handle());
    database.Close();
    const std::string bytes = ReadFileBytes(path);
    ASSERT_TRUE(database.Open(path));
    EXPECT_EQ(DumpDatabase(database.Handle()), dump);
    database.Close();
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST(PlantDatabase, OpenCreatesFoldersTablesAndIndexes) {
    TempDir dir;
    const std::string path = (dir / "a" / "b" / "plants.sqlite").string();
    PlantDatabase database;
    std::string error = "untouched";
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(database.IsOpen());
    EXPECT_EQ(database.Path(), path);
    EXPECT_TRUE(fs::is_regular_file(path));

    EXPECT_EQ(SchemaNames(database.Handle(), "table"),
              (std::set<std::string>{"SchemaMeta", "Strains", "Plants", "PlantEvents",
                                     "PlantCareEntries", "HarvestRecords", "PlantPhotos",
                                     "PlantHealthObservations", "PlantJournalEntries"}));
    EXPECT_EQ(SchemaNames(database.Handle(), "index"),
              (std::set<std::string>{"PlantsByStrain", "PlantsByMother", "PlantEventsByPlantDate",
                                     "PlantCareByPlantDate", "PlantPhotosByPlantDate",
                                     "PlantHealthByPlantDate", "PlantJournalByPlantDate",
                                     "PlantCareByTimelineEvent", "HarvestRecordsByTimelineEvent"}));
    EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA foreign_keys;"), 1);
    EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA busy_timeout;"), 2500);
    // The file records the schema it was written with, in both places.
    EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA user_version;"), 1);
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Key,Value FROM SchemaMeta;"),
              (Rows{{"SchemaVersion", "1"}}));

    // A deleted event must be found in the care and harvest tables by index.
    for (const char* table : {"PlantCareEntries", "HarvestRecords"}) {
        const Rows detail =
            QueryRows(database.Handle(), std::string("EXPLAIN QUERY PLAN SELECT 1 FROM ") + table +
                                             " WHERE TimelineEventID=5;");
        ASSERT_FALSE(detail.empty());
        EXPECT_NE(detail.back().back().find("USING COVERING INDEX"), std::string::npos)
            << table << ": " << detail.back().back();
    }
    ExpectDatabaseSound(database.Handle());
}

TEST(PlantDatabase, OpeningAgainChangesNothing) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    PlantStore store(database);
    Plant plant;
    plant.Name = "Mango";
    plant.Strain = "Alpha";
    ASSERT_TRUE(store.AddPlant(plant));
    ExpectReopeningChangesNothing(database);
}

TEST(PlantDatabase, OpenCloseAndReopenKeepTheirState) {
    TempDir dir;
    PlantDatabase database;
    ASSERT_TRUE(database.Open((dir / "one.sqlite").string()));
    // A second open closes the first connection.
    ASSERT_TRUE(database.Open((dir / "two.sqlite").string()));
    EXPECT_EQ(database.Path(), (dir / "two.sqlite").string());

    EXPECT_FALSE(database.Exec("SELECT * FROM NoSuchTable;"));
    EXPECT_EQ(database.LastError(), "no such table: NoSuchTable");
    EXPECT_TRUE(database.Exec("CREATE TABLE Extra(x); INSERT INTO Extra VALUES(1);"));
    EXPECT_EQ(database.LastError(), "no such table: NoSuchTable"); // never cleared

    database.Close();
    EXPECT_FALSE(database.IsOpen());
    EXPECT_EQ(database.Handle(), nullptr);
    EXPECT_TRUE(database.Path().empty());
    EXPECT_EQ(database.LastError(), "no such table: NoSuchTable");
    database.Close(); // harmless when closed
}

TEST(PlantDatabase, UnusableFilesAreRefusedWithTheEnginesMessage) {
    struct Case {
        std::string name;
        std::function<std::string(const fs::path&)> prepare; // gives the path to open
        std::string message;
        bool unprivileged;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& folder) {
             WriteFileBytes(folder / "plants.sqlite",
                            "these are the notes of a grower, not a database file\n");
             return (folder / "plants.sqlite").string();
         },
         "file is not a database", false},
        {"folder is a file",
         [](const fs::path& folder) {
             WriteFileBytes(folder / "rhizodesk", "a file where the folder should be");
             return (folder / "rhizodesk" / "plants.sqlite").string();
         },
         "unable to open database file", false},
        // The engine would call a named pipe a disk I/O error and read a
        // device as an empty grow log that keeps nothing.
        {"named pipe",
         [](const fs::path& folder) {
             EXPECT_EQ(mkfifo((folder / "plants.sqlite").c_str(), 0600), 0);
             return (folder / "plants.sqlite").string();
         },
         "not a regular file but a named pipe", false},
        {"device",
         [](const fs::path& folder) {
             fs::create_symlink("/dev/null", folder / "plants.sqlite");
             return (folder / "plants.sqlite").string();
         },
         "not a regular file but a device", false},
        {"folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "plants.sqlite");
             return (folder / "plants.sqlite").string();
         },
         "not a regular file but a folder", false},
        {"read-only file",
         [](const fs::path& folder) {
             const fs::path file = folder / "plants.sqlite";
             {
                 PlantDatabase database;
                 EXPECT_TRUE(database.Open(file.string()));
             }
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read);
             // Only the file refuses writes here; the folder would take a journal.
             fs::permissions(folder, fs::perms::all);
             return file.string();
         },
         "attempt to write a readonly database", true},
        {"file in a read-only folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "locked");
             fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                    fs::perms::others_read |
                                                    fs::perms::others_exec);
             return (folder / "locked" / "plants.sqlite").string();
         },
         "Cannot write in the folder '<dir>/locked' (Permission denied); the grow log needs it "
         "to save changes.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The unprivileged child must reach the files.
        fs::permissions(dir.Path(),
                        fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
        const std::string path = c.prepare(dir.Path());
        const auto filesBefore = FilesIn(dir.Path());
        const std::string bytesBefore = fs::is_regular_file(path) ? ReadFileBytes(path) : "";

        std::string message;
        auto attempt = [&path](std::string& text) {
            PlantDatabase database;
            std::string error;
            const bool opened = database.Open(path, &error);
            text = error;
            const bool consistent =
                !database.IsOpen() && database.Path().empty() && database.LastError() == error;
            return opened ? 1 : (consistent ? 0 : 2);
        };
        const int code = c.unprivileged ? RunUnprivileged(attempt, message) : attempt(message);
        if (code == kCannotDropPrivileges) {
            GTEST_SKIP() << "running as root without the right to become another user";
        }
        EXPECT_EQ(code, 0) << message;
        std::string expected = c.message;
        if (const size_t at = expected.find("<dir>"); at != std::string::npos) {
            expected.replace(at, 5, dir.Path().string());
        }
        EXPECT_EQ(message, expected);
        EXPECT_EQ(FilesIn(dir.Path()), filesBefore);
        if (fs::is_regular_file(path)) {
            EXPECT_EQ(ReadFileBytes(path), bytesBefore);
        }
    }
}

// A grow log whose folder cannot take the journal would open and then fail
// every save without a word: it is refused at open, and nothing is touched.
TEST(PlantDatabase, ExistingFileInAFolderThatCannotBeWrittenIsRefused) {
    TempDir dir;
    const fs::path folder = dir / "rhizodesk";
    const fs::path file = folder / "plants.sqlite";
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(file.string()));
        PlantStore store(database);
        ASSERT_TRUE(store.EnsureStrain("Northern Lights"));
    }
    const std::string bytes = ReadFileBytes(file);
    const auto files = FilesIn(folder);
    ScopedUnwritableFolder locked(folder);
    if (!locked.Ok()) {
        GTEST_SKIP() << "cannot make a folder unwritable here: " << locked.Why();
    }
    PlantDatabase database;
    std::string error;
    EXPECT_FALSE(database.Open(file.string(), &error));
    EXPECT_FALSE(database.IsOpen());
    EXPECT_THAT(error, testing::MatchesRegex("Cannot write in the folder '" + folder.string() +
                                             "' \\((Permission denied|Operation not "
                                             "permitted)\\); the grow log needs it to save "
                                             "changes\\."));
    EXPECT_EQ(database.LastError(), error);
    EXPECT_EQ(ReadFileBytes(file), bytes);
    EXPECT_EQ(FilesIn(folder), files);
}

TEST(PlantDatabase, OpenWithoutErrorTextStillRecordsTheMessage) {
    TempDir dir;
    WriteFileBytes(dir / "plants.sqlite", std::string(4096, 'x'));
    PlantDatabase database;
    EXPECT_FALSE(database.Open((dir / "plants.sqlite").string()));
    EXPECT_EQ(database.LastError(), "file is not a database");
}

// The timeline as older versions made it, before topping and defoliation
// had types of their own.
const std::string kOldTimelineTable =
    "CREATE TABLE PlantEvents(ID INTEGER PRIMARY KEY,"
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "EventDate TEXT NOT NULL DEFAULT '',EventType TEXT NOT NULL DEFAULT 'Note',"
    "Details TEXT NOT NULL DEFAULT '',"
    "CHECK(EventType IN ('Clone','Transplant','Flip','Harvest','Feed','Water','Stage',"
    "'Note')));";

// A file as an older version wrote it: Plants without the seed date, the
// heights and the sex, a harvest table without the seed yield, and a
// timeline (timelineTable) that stored topping and defoliation as notes.
void WriteOldSchemaFile(const std::string& path,
                        const std::string& timelineTable = kOldTimelineTable) {
    RawFile file(path);
    ExecSql(
        file.Db(),
        "CREATE TABLE Plants(ID INTEGER PRIMARY KEY,UUID TEXT NOT NULL UNIQUE,"
        "Name TEXT NOT NULL,Strain TEXT NOT NULL DEFAULT '',"
        "MotherPlantID INTEGER NULL REFERENCES Plants(ID) ON DELETE SET NULL,"
        "Stage TEXT NOT NULL DEFAULT 'Veg',Tent TEXT NOT NULL DEFAULT '',"
        "PotSize TEXT NOT NULL DEFAULT '',Medium TEXT NOT NULL DEFAULT '',"
        "CloneDate TEXT NOT NULL DEFAULT '',TransplantDate TEXT NOT NULL DEFAULT '',"
        "FlipDate TEXT NOT NULL DEFAULT '',HarvestDate TEXT NOT NULL DEFAULT '',"
        "Notes TEXT NOT NULL DEFAULT '',"
        "CHECK(Stage IN ('Seed','Clone','Veg','Flower','Dry','Cure','Harvested','Archived')));" +
            timelineTable +
            "CREATE TABLE PlantCareEntries(ID INTEGER PRIMARY KEY,"
            "TimelineEventID INTEGER NULL REFERENCES PlantEvents(ID) ON DELETE SET NULL,"
            "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
            "CareDate TEXT NOT NULL DEFAULT '',Action TEXT NOT NULL DEFAULT 'Water',"
            "Product TEXT NOT NULL DEFAULT '',AmountMl REAL NOT NULL DEFAULT 0,"
            "EC REAL NOT NULL DEFAULT 0,PH REAL NOT NULL DEFAULT 0,"
            "RunoffMl REAL NOT NULL DEFAULT 0,Notes TEXT NOT NULL DEFAULT '',"
            "CHECK(Action IN ('Feed','Water')));"
            "CREATE TABLE HarvestRecords(ID INTEGER PRIMARY KEY,"
            "TimelineEventID INTEGER NULL REFERENCES PlantEvents(ID) ON DELETE SET NULL,"
            "PlantUUID TEXT NOT NULL UNIQUE REFERENCES Plants(UUID) ON DELETE CASCADE,"
            "HarvestDate TEXT NOT NULL DEFAULT '',WetWeightG REAL NOT NULL DEFAULT 0,"
            "DryWeightG REAL NOT NULL DEFAULT 0,QualityRating REAL NOT NULL DEFAULT 0,"
            "CureOutcome TEXT NOT NULL DEFAULT '',Notes TEXT NOT NULL DEFAULT '');"
            "INSERT INTO Plants(ID,UUID,Name,Strain,Stage) VALUES"
            "(1,'mother-uuid','Mother','Alpha','Veg');"
            "INSERT INTO Plants(ID,UUID,Name,Strain,MotherPlantID,Stage,Notes) VALUES"
            "(2,'clone-uuid','Clone','Alpha',1,'Harvested','kept');"
            "PRAGMA ignore_check_constraints=ON;"
            "INSERT INTO PlantEvents(ID,PlantUUID,EventDate,EventType,Details) VALUES"
            "(1,'clone-uuid','2024-01-01','Note','Topped'),"
            "(2,'clone-uuid','2024-01-02','Note','Defoliated'),"
            "(3,'clone-uuid','2024-01-03','Feed','Fed'),"
            "(4,'clone-uuid','2024-01-04','Pinched','pinched the tips'),"
            "(5,'clone-uuid','2024-01-05','Note','Harvested'),"
            "(6,'clone-uuid','2024-01-06','Harvest','Wet 100.0 g | Dry 20.0 g'),"
            "(7,'clone-uuid','2024-01-07','Bogus','Watered'),"
            "(8,'mother-uuid','2024-01-08','Water','by hand'),"
            "(9,'mother-uuid','2024-01-09','Note','Topped twice');"
            "PRAGMA ignore_check_constraints=OFF;"
            "INSERT INTO PlantCareEntries(ID,TimelineEventID,PlantUUID,CareDate,Action,AmountMl)"
            " VALUES(1,3,'clone-uuid','2024-01-03','Feed',250);"
            "INSERT INTO HarvestRecords(ID,TimelineEventID,PlantUUID,HarvestDate,WetWeightG,"
            "DryWeightG) VALUES(1,6,'clone-uuid','2024-01-06',100,20);");
}

const Rows kMigratedEvents = {
    {"1", "clone-uuid", "2024-01-01", "Topped", ""},
    {"2", "clone-uuid", "2024-01-02", "Defoliated", ""},
    {"3", "clone-uuid", "2024-01-03", "Feed", ""},
    {"4", "clone-uuid", "2024-01-04", "Note", "pinched the tips"},
    {"5", "clone-uuid", "2024-01-05", "Note", ""},
    {"6", "clone-uuid", "2024-01-06", "Harvest", "Wet 100.0 g | Dry 20.0 g"},
    {"7", "clone-uuid", "2024-01-07", "Note", ""},
    {"8", "mother-uuid", "2024-01-08", "Water", "by hand"},
    {"9", "mother-uuid", "2024-01-09", "Note", "Topped twice"},
};

TEST(PlantDatabaseMigration, OldFileKeepsEveryRowAndLink) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteOldSchemaFile(path);

    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    sqlite3* db = database.Handle();

    EXPECT_EQ(QueryRows(db, "SELECT ID,PlantUUID,EventDate,EventType,Details FROM PlantEvents "
                            "ORDER BY ID;"),
              kMigratedEvents);
    EXPECT_NE(
        QueryText(db, "SELECT sql FROM sqlite_master WHERE name='PlantEvents';").find("'Topped'"),
        std::string::npos);
    EXPECT_EQ(QueryInt(db, "PRAGMA user_version;"), 1);
    EXPECT_EQ(QueryRows(db, "SELECT Key,Value FROM SchemaMeta;"), (Rows{{"SchemaVersion", "1"}}));

    // The added columns stand at the end of their tables and read their defaults.
    const Rows plantColumns = QueryRows(db, "SELECT name FROM pragma_table_info('Plants');");
    ASSERT_EQ(plantColumns.size(), 18u);
    EXPECT_EQ(plantColumns[14][0], "SeedDate");
    EXPECT_EQ(plantColumns[15][0], "FlipHeightCm");
    EXPECT_EQ(plantColumns[16][0], "FinalHeightCm");
    EXPECT_EQ(plantColumns[17][0], "Sex");
    EXPECT_EQ(QueryText(db, "SELECT name FROM pragma_table_info('HarvestRecords') "
                            "WHERE name = 'SeedYield';"),
              "SeedYield");

    PlantStore store(database);
    Plant clone;
    ASSERT_TRUE(store.FindPlant("clone-uuid", clone));
    EXPECT_EQ(clone.MotherUUID, "mother-uuid");
    EXPECT_EQ(clone.Stage, PlantStage::Harvested);
    EXPECT_EQ(clone.Sex, PlantSex::Unknown);
    EXPECT_EQ(clone.SeedDate, "");
    EXPECT_EQ(clone.FlipHeightCm, 0.0);
    EXPECT_EQ(clone.FinalHeightCm, 0.0);
    EXPECT_EQ(clone.Notes, "kept");

    std::vector<CareEntry> care;
    ASSERT_TRUE(store.ListCareEntries("clone-uuid", care));
    ASSERT_EQ(care.size(), 1u);
    EXPECT_EQ(care[0].TimelineEventID, 3);
    EXPECT_EQ(care[0].AmountMl, 250.0);
    HarvestRecord harvest;
    ASSERT_TRUE(store.GetHarvest("clone-uuid", harvest));
    EXPECT_EQ(harvest.TimelineEventID, 6);
    EXPECT_EQ(harvest.SeedYield, 0);

    // The rebuilt timeline takes the new types and its links still act.
    PlantEvent topped;
    topped.PlantUUID = "clone-uuid";
    topped.EventType = PlantEventType::Topped;
    EXPECT_TRUE(store.AddEvent(topped));
    EXPECT_TRUE(store.DeleteEvent(3));
    ASSERT_TRUE(store.ListCareEntries("clone-uuid", care));
    EXPECT_EQ(care[0].TimelineEventID, 0);
    EXPECT_TRUE(store.DeletePlant("clone-uuid"));
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM PlantEvents WHERE PlantUUID='clone-uuid';"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM HarvestRecords;"), 0);
    ExpectDatabaseSound(db);
}

TEST(PlantDatabaseMigration, SecondOpenChangesNothing) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteOldSchemaFile(path);
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    ExpectReopeningChangesNothing(database);
    ASSERT_TRUE(database.Open(path));
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT ID,PlantUUID,EventDate,EventType,Details FROM "
                                           "PlantEvents ORDER BY ID;"),
              kMigratedEvents);
}

std::string TimelineDump(sqlite3* db) {
    std::string dump = QueryText(db, "SELECT sql FROM sqlite_master WHERE name='PlantEvents';");
    for (const auto& row : QueryRows(db, "SELECT ID,PlantUUID,EventDate,EventType,Details FROM "
                                         "PlantEvents ORDER BY ID;")) {
        dump += "\n" + row[0] + "|" + row[1] + "|" + row[2] + "|" + row[3] + "|" + row[4];
    }
    return dump;
}

TEST(PlantDatabaseMigration, FailedRebuildLeavesTheTimelineAndIsTriedAgain) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteOldSchemaFile(path);
    std::string before;
    {
        // A table in the way of the rebuild makes it fail part-way.
        RawFile file(path);
        ExecSql(file.Db(), "CREATE TABLE PlantEvents_Migrated(x);");
        before = TimelineDump(file.Db());
    }
    PlantDatabase database;
    std::string error;
    EXPECT_FALSE(database.Open(path, &error));
    EXPECT_EQ(error, "table PlantEvents_Migrated already exists");
    EXPECT_FALSE(database.IsOpen());
    {
        RawFile file(path);
        EXPECT_EQ(TimelineDump(file.Db()), before);
        EXPECT_TRUE(QueryRows(file.Db(), "PRAGMA foreign_key_check;").empty());
        ExecSql(file.Db(), "DROP TABLE PlantEvents_Migrated;");
    }
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT ID,PlantUUID,EventDate,EventType,Details FROM "
                                           "PlantEvents ORDER BY ID;"),
              kMigratedEvents);
    EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA foreign_keys;"), 1);
    ExpectDatabaseSound(database.Handle());
}

// A file made by a newer program, or one whose timeline this program does
// not know, would lose what it does not know to a rebuild or a save: it is
// refused and not one byte of it, nor a journal beside it, is written.
TEST(PlantDatabaseVersion, FilesOfANewerProgramAreRefusedAndLeftAsTheyAre) {
    // Today's file with one plant and its events, changed by sql.
    const auto current = [](const std::string& sql) {
        return [sql](const std::string& path) {
            {
                PlantDatabase database;
                ASSERT_TRUE(database.Open(path));
                ExecSql(database.Handle(),
                        "INSERT INTO Plants(ID,UUID,Name) VALUES(1,'p-uuid','Plant 1');"
                        "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details) VALUES"
                        "('p-uuid','2024-01-01','Topped',''),('p-uuid','2024-01-02','Note','x');");
            }
            RawFile file(path);
            ExecSql(file.Db(), sql);
        };
    };
    const auto old = [](const std::string& timelineTable, const std::string& sql) {
        return [timelineTable, sql](const std::string& path) {
            WriteOldSchemaFile(path, timelineTable);
            RawFile file(path);
            ExecSql(file.Db(), sql);
        };
    };
    const std::string weatherTypes =
        "CREATE TABLE PlantEvents(ID INTEGER PRIMARY KEY,PlantUUID TEXT NOT NULL,"
        "EventDate TEXT NOT NULL DEFAULT '',EventType TEXT NOT NULL DEFAULT 'Note',"
        "Details TEXT NOT NULL DEFAULT '',CHECK(EventType IN ('Clone','Transplant','Flip',"
        "'Harvest','Feed','Water','Stage',%s'Note','Frost')));";
    const auto withTypes = [&weatherTypes](const std::string& extra) {
        std::string table = weatherTypes;
        return table.replace(table.find("%s"), 2, extra);
    };
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string schema;
    };
    const std::vector<Case> cases = {
        {"newer version in the header", current("PRAGMA user_version=7;"), "7"},
        {"newer version in SchemaMeta only",
         current("UPDATE SchemaMeta SET Value='3' WHERE Key='SchemaVersion';"), "3"},
        {"newer version, write-ahead log",
         current("PRAGMA journal_mode=WAL;PRAGMA user_version=2;"), "2"},
        // Nothing of today's schema is added to it either.
        {"newer version without today's tables",
         [](const std::string& path) {
             RawFile file(path);
             ExecSql(file.Db(), "CREATE TABLE Growers(Name TEXT);PRAGMA user_version=12;");
         },
         "12"},
        {"version record that is no number",
         current("UPDATE SchemaMeta SET Value='two' WHERE Key='SchemaVersion';"), "unknown"},
        {"old timeline with a Weather column",
         old(kOldTimelineTable, "ALTER TABLE PlantEvents ADD COLUMN Weather TEXT NOT NULL "
                                "DEFAULT '';UPDATE PlantEvents SET Weather='rain' WHERE ID=3;"),
         "unknown"},
        {"old timeline with an unknown event type", old(withTypes(""), "PRAGMA user_version=0;"),
         "unknown"},
        {"today's timeline with an unknown event type",
         old(withTypes("'Topped','Defoliated',"), "PRAGMA user_version=1;"), "unknown"},
        {"today's timeline with a Weather column",
         current("ALTER TABLE PlantEvents ADD COLUMN Weather TEXT NOT NULL DEFAULT '';"),
         "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        c.make(path);
        const std::vector<std::string> files = FilesIn(dir.Path());
        ASSERT_EQ(files, std::vector<std::string>{"plants.sqlite"});
        const std::string bytes = ReadFileBytes(path);

        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.Open(path, &error));
        const std::string expected = "This grow log was written by a newer version of Kelvara "
                                     "(schema " +
                                     c.schema + "); this version reads schema 1 and older.";
        EXPECT_EQ(error, expected);
        EXPECT_EQ(database.LastError(), expected);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(dir.Path()), files);
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
        // Refused again, the same way, on the next try.
        EXPECT_FALSE(database.Open(path, &error));
        EXPECT_EQ(error, expected);
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
    }
}

// A SQLite file of another program, or one whose grow-log tables lack what
// every grow log has, is no grow log: it is refused before anything is
// written, and not one byte of it, nor a journal beside it, changes.
TEST(PlantDatabaseForm, FilesThatAreNoGrowLogAreRefusedAndLeftAsTheyAre) {
    const auto raw = [](const std::string& sql) {
        return [sql](const std::string& path) {
            RawFile file(path);
            ExecSql(file.Db(), sql);
        };
    };
    // Today's file with a plant, changed by sql.
    const auto current = [](const std::string& sql) {
        return [sql](const std::string& path) {
            {
                PlantDatabase database;
                ASSERT_TRUE(database.Open(path));
                ExecSql(database.Handle(), "INSERT INTO Plants(UUID,Name) VALUES('p','Plant 1');");
            }
            RawFile file(path);
            ExecSql(file.Db(), sql);
        };
    };
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"Plants of another form",
         raw("CREATE TABLE Plants(ID INTEGER PRIMARY KEY, Colour TEXT);"
             "INSERT INTO Plants(Colour) VALUES('green'),('red');"),
         "its table Plants has no column UUID"},
        {"Plants of another form, name in lower case",
         raw("CREATE TABLE plants(id INTEGER PRIMARY KEY, uuid TEXT, Colour TEXT);"),
         "its table plants has no column Name"},
        {"another program's tables only",
         raw("CREATE TABLE Recipes(Name TEXT, Minutes INTEGER);"
             "INSERT INTO Recipes VALUES('bread', 90);"),
         "it holds none of a grow log's tables"},
        {"Plants is a view",
         raw("CREATE TABLE Things(ID INTEGER PRIMARY KEY, Name TEXT);"
             "CREATE VIEW Plants AS SELECT * FROM Things;"),
         "its Plants is a view, not a table"},
        {"Strains of another form",
         current("DROP TABLE Strains;CREATE TABLE Strains(ID INTEGER PRIMARY KEY,Title TEXT);"),
         "its table Strains has no column Name"},
        {"timeline without its details", current("ALTER TABLE PlantEvents DROP COLUMN Details;"),
         "its table PlantEvents has no column Details"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        c.make(path);
        ASSERT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
        const std::string bytes = ReadFileBytes(path);

        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.Open(path, &error));
        const std::string expected =
            "This file is not a Kelvara grow log (" + c.why + "); it was left unchanged.";
        EXPECT_EQ(error, expected);
        EXPECT_EQ(database.LastError(), expected);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
    }
}

// What a grow log may hold besides today's tables: nothing yet (a new
// file), only some of them (an older version stopped part-way through its
// first open) or tables of the grower's own. Each opens, gets the rest of
// today's schema and keeps what it held.
TEST(PlantDatabaseForm, NewPartlyMadeAndExtendedGrowLogsOpen) {
    struct Case {
        std::string name;
        std::string sql;
    };
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"the first tables only",
         "CREATE TABLE SchemaMeta(Key TEXT PRIMARY KEY,Value TEXT NOT NULL);"
         "CREATE TABLE Strains(ID INTEGER PRIMARY KEY,Name TEXT NOT NULL UNIQUE,"
         "Breeder TEXT NOT NULL DEFAULT '',FloweringWeeks INTEGER NOT NULL DEFAULT 0,"
         "Notes TEXT NOT NULL DEFAULT '');INSERT INTO Strains(Name) VALUES('Alpha');"},
        {"a table of the grower's own",
         "CREATE TABLE Plants(ID INTEGER PRIMARY KEY,UUID TEXT NOT NULL UNIQUE,"
         "Name TEXT NOT NULL,Strain TEXT NOT NULL DEFAULT '',"
         "MotherPlantID INTEGER NULL REFERENCES Plants(ID) ON DELETE SET NULL,"
         "Stage TEXT NOT NULL DEFAULT 'Veg',Tent TEXT NOT NULL DEFAULT '',"
         "PotSize TEXT NOT NULL DEFAULT '',Medium TEXT NOT NULL DEFAULT '',"
         "CloneDate TEXT NOT NULL DEFAULT '',TransplantDate TEXT NOT NULL DEFAULT '',"
         "FlipDate TEXT NOT NULL DEFAULT '',HarvestDate TEXT NOT NULL DEFAULT '',"
         "Notes TEXT NOT NULL DEFAULT '');CREATE TABLE TentLog(Day TEXT, Celsius REAL);"
         "INSERT INTO TentLog VALUES('2024-05-01', 24.5);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        WriteFileBytes(path, "");
        if (!c.sql.empty()) {
            RawFile file(path);
            ExecSql(file.Db(), c.sql);
        }
        std::string before;
        {
            RawFile file(path);
            before = DumpDatabase(file.Db());
        }
        PlantDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(path, &error)) << error;
        EXPECT_EQ(SchemaNames(database.Handle(), "table").size(),
                  9u + (c.sql.find("TentLog") != std::string::npos));
        // Every row the file held is still there.
        const std::string after = DumpDatabase(database.Handle());
        for (size_t start = 0, end = 0; (end = before.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = before.substr(start, end - start);
            if (line.find(": ") == std::string::npos) {
                EXPECT_NE(after.find(line), std::string::npos) << line;
            }
        }
        ExpectDatabaseSound(database.Handle());
    }
}

// The schema step is one transaction: a conversion that fails at any step
// leaves the file as it was, the steps before the failure included, and is
// tried again in full at the next open.
TEST(PlantDatabaseMigration, AConversionThatFailsLeavesEveryByte) {
    struct Case {
        std::string name;
        std::string obstacle;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"in the way of the timeline rebuild", "PlantEvents_Migrated",
         "table PlantEvents_Migrated already exists"},
        {"in the way of an index", "PlantsByMother",
         "there is already a table named PlantsByMother"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        WriteOldSchemaFile(path);
        {
            RawFile file(path);
            ExecSql(file.Db(), "CREATE TABLE " + c.obstacle + "(x);");
        }
        const std::string bytes = ReadFileBytes(path);
        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.Open(path, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
        {
            RawFile file(path);
            ExecSql(file.Db(), "DROP TABLE " + c.obstacle + ";");
        }
        ASSERT_TRUE(database.Open(path, &error)) << error;
        EXPECT_EQ(QueryRows(database.Handle(), "SELECT ID,PlantUUID,EventDate,EventType,Details "
                                               "FROM PlantEvents ORDER BY ID;"),
                  kMigratedEvents);
        EXPECT_EQ(
            QueryRows(database.Handle(), "SELECT name FROM pragma_table_info('Plants');").size(),
            18u);
        EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA foreign_keys;"), 1);
        ExpectDatabaseSound(database.Handle());
    }
}

// A damaged file is not converted: a step that reads the damaged page
// fails, and a conversion that reads past it is checked before it is
// committed. Either way the file keeps every byte.
TEST(PlantDatabaseMigration, ADamagedFileThatNeedsConvertingIsRefusedAndLeftAsItIs) {
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
    };
    const std::vector<Case> cases = {
        // The new index on the plants' strains reads every plant.
        {"old file", [](const std::string& path) { WriteOldSchemaFile(path); }},
        // Only the version records are written.
        {"today's file without a version",
         [](const std::string& path) {
             {
                 PlantDatabase database;
                 ASSERT_TRUE(database.Open(path));
                 ExecSql(database.Handle(), "INSERT INTO Plants(UUID,Name) VALUES('p','Plant 1');");
             }
             RawFile file(path);
             ExecSql(file.Db(), "PRAGMA user_version=0;DELETE FROM SchemaMeta;");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        c.make(path);
        DamageTablePage(path, "Plants");
        const std::string bytes = ReadFileBytes(path);
        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.Open(path, &error));
        EXPECT_THAT(error, testing::MatchesRegex("This grow log is damaged \\(database disk "
                                                 "image is malformed(: [^;]+)?\\); it was left "
                                                 "unchanged\\."));
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
        EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
    }
}

// A grow log of today's form whose plants cannot be read still opens (its
// schema needs nothing), but the reading fails with the engine's reason, and
// once writes are refused nothing that tries to write changes the file.
TEST(PlantDatabase, WritesRefusedLeaveADamagedFileAsItIs) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(path));
        PlantStore store(database);
        Plant plant;
        plant.Name = "Mango";
        ASSERT_TRUE(store.AddPlant(plant));
    }
    const std::string sound = ReadFileBytes(path);
    DamageTablePage(path, "Plants");
    const std::string damaged = ReadFileBytes(path);

    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_TRUE(ReadFileBytes(path) == damaged) << "opening changed the file";
    PlantStore store(database);
    std::vector<Plant> plants;
    EXPECT_FALSE(store.ListPlants(plants));
    EXPECT_EQ(database.EngineMessage(), "database disk image is malformed");

    database.RefuseWrites();
    Strain strain;
    strain.Name = "Strain 1";
    EXPECT_FALSE(store.AddStrain(strain));
    EXPECT_EQ(database.EngineMessage(), "attempt to write a readonly database");
    Plant plant;
    plant.Name = "Plant 2";
    EXPECT_FALSE(store.AddPlant(plant));
    EXPECT_FALSE(database.Exec("DELETE FROM Strains;"));
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
    EXPECT_TRUE(ReadFileBytes(path) == damaged) << "the file was changed";

    // Mended behind the connection's back, it reads and takes writes again.
    WriteFileBytes(path, WithChangeCounterAdvanced(sound));
    ASSERT_TRUE(store.ListPlants(plants));
    ASSERT_EQ(plants.size(), 1u);
    EXPECT_EQ(plants[0].Name, "Mango");
    ASSERT_TRUE(database.AllowWrites());
    EXPECT_TRUE(store.AddStrain(strain));
    ExpectDatabaseSound(database.Handle());
}

// A file of today's form that records no version (as every file did before
// versions were recorded) opens with every row as it was and from then on
// records this program's version.
TEST(PlantDatabaseVersion, TodaysFileWithoutAVersionOpensAndGetsOne) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(path));
        PlantStore store(database);
        Plant plant;
        plant.Name = "Mango";
        ASSERT_TRUE(store.AddPlant(plant));
        PlantEvent event;
        event.PlantUUID = plant.UUID;
        event.EventType = PlantEventType::Defoliated;
        event.Details = "lower third";
        ASSERT_TRUE(store.AddEvent(event));
    }
    std::string dump;
    {
        RawFile file(path);
        ExecSql(file.Db(), "PRAGMA user_version=0;DELETE FROM SchemaMeta;");
        dump = DumpDatabase(file.Db());
    }
    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA user_version;"), 1);
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Key,Value FROM SchemaMeta;"),
              (Rows{{"SchemaVersion", "1"}}));
    ExecSql(database.Handle(), "DELETE FROM SchemaMeta;");
    EXPECT_EQ(DumpDatabase(database.Handle()), dump);
    ASSERT_TRUE(database.Open(path, &error)) << error;
    ExpectReopeningChangesNothing(database);
}

// The added columns are looked up by their exact names: a database that has
// them all gets none a second time, one that lacks one gets just that one.
TEST(PlantDatabase, ColumnAdditionsFollowTheColumnsThatExist) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    const std::string columns = "SELECT name FROM pragma_table_info('Plants') UNION ALL "
                                "SELECT name FROM pragma_table_info('HarvestRecords');";
    Rows before;
    {
        PlantDatabase database;
        ASSERT_TRUE(database.Open(path));
        before = QueryRows(database.Handle(), columns);
        for (const char* name : {"ID", "SeedDate", "Sex", "SeedYield"}) {
            EXPECT_NE(std::find(before.begin(), before.end(), std::vector<std::string>{name}),
                      before.end())
                << name;
        }
    }
    {
        PlantDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(path, &error)) << error;
        EXPECT_EQ(QueryRows(database.Handle(), columns), before);
    }
    {
        RawFile file(path);
        ExecSql(file.Db(), "ALTER TABLE HarvestRecords DROP COLUMN SeedYield;");
    }
    // The one missing column comes back, once, at the end of its table.
    Rows expected = before;
    expected.erase(
        std::find(expected.begin(), expected.end(), std::vector<std::string>{"SeedYield"}));
    expected.push_back({"SeedYield"});
    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(QueryRows(database.Handle(), columns), expected);
}

TEST(PlantDatabase, NewUuidIsARandomVersionFourUuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        const std::string uuid = NewUuid();
        ASSERT_EQ(uuid.size(), 36u) << uuid;
        for (size_t k = 0; k < uuid.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) {
                ASSERT_EQ(uuid[k], '-') << uuid;
            } else {
                ASSERT_NE(std::string("0123456789abcdef").find(uuid[k]), std::string::npos) << uuid;
            }
        }
        ASSERT_EQ(uuid[14], '4') << uuid;
        ASSERT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 5000u);
}

// Opens the grow log at path (alone in its folder), expecting a refusal
// whose text the matcher takes, and the file and folder as they were.
void ExpectRefusedAsItWas(const fs::path& folder, const std::string& path,
                          const testing::Matcher<std::string>& expected) {
    const std::string bytes = ReadFileBytes(path);
    PlantDatabase database;
    std::string error;
    EXPECT_FALSE(database.Open(path, &error));
    EXPECT_THAT(error, expected);
    EXPECT_FALSE(database.IsOpen());
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"plants.sqlite"});
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";
}

// A file left in write-ahead mode with its last commit still in the log.
void WriteKeepingTheWriteAheadLog(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ExecSql(db, "PRAGMA journal_mode=WAL;" + sql);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
}

// Today's grow log with one plant.
void WriteTodaysFile(const std::string& path) {
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    ExecSql(database.Handle(), "INSERT INTO Plants(UUID,Name) VALUES('p-uuid','Mango');");
}

// A file that is refused is judged before anything could write it: its
// write-ahead log keeps its last commit (not folded into the file), its
// shared-memory index stays, and a hot journal is neither rolled back nor
// removed. Every byte of the file, the log and the journal is as it was.
TEST(PlantDatabaseJudging, ARefusedFileKeepsItsLogAndJournalByteForByte) {
    const std::string foreign = "This file is not a Kelvara grow log (it holds none of a grow "
                                "log's tables); it was left unchanged.";
    const std::string newer = "This grow log was written by a newer version of Kelvara (schema "
                              "3); this version reads schema 1 and older.";
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string error;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"another program's file, its last commit in the log",
         [](const std::string& path) {
             WriteKeepingTheWriteAheadLog(path, "CREATE TABLE Recipes(Name TEXT);"
                                                "INSERT INTO Recipes VALUES('bread');");
         },
         foreign,
         {"plants.sqlite", "plants.sqlite-shm", "plants.sqlite-wal"}},
        {"a newer grow log, its last commit in the log",
         [](const std::string& path) {
             WriteTodaysFile(path);
             WriteKeepingTheWriteAheadLog(path, "PRAGMA user_version=3;"
                                                "UPDATE Plants SET Name='Mango 2';");
         },
         newer,
         {"plants.sqlite", "plants.sqlite-shm", "plants.sqlite-wal"}},
        {"another program's file with a hot journal",
         [](const std::string& path) {
             {
                 RawFile file(path);
                 ExecSql(file.Db(), "CREATE TABLE Recipes(Name TEXT, Photo BLOB);"
                                    "INSERT INTO Recipes VALUES('bread', randomblob(300000));");
             }
             LeaveUnfinishedChange(path, "DELETE FROM Recipes;"
                                         "INSERT INTO Recipes VALUES('cake', randomblob(200000));");
         },
         foreign,
         {"plants.sqlite", "plants.sqlite-journal"}},
        {"a newer grow log with a hot journal",
         [](const std::string& path) {
             WriteTodaysFile(path);
             {
                 RawFile file(path);
                 ExecSql(file.Db(), "PRAGMA user_version=3;");
             }
             LeaveUnfinishedChange(path, "INSERT INTO Plants(UUID,Name,Notes) VALUES"
                                         "('q-uuid','Spilled',randomblob(300000));");
         },
         newer,
         {"plants.sqlite", "plants.sqlite-journal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        c.make(path);
        ASSERT_EQ(FilesIn(dir.Path()), c.files);
        std::vector<std::string> bytes;
        for (const std::string& file : c.files) {
            bytes.push_back(ReadFileBytes(dir / file));
        }
        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.Open(path, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(dir.Path()), c.files);
        for (size_t i = 0; i < c.files.size(); ++i) {
            // The shared-memory index is the engine's own, which a reader
            // may rebuild; only that it is still there counts.
            if (c.files[i].ends_with("-shm")) {
                continue;
            }
            EXPECT_TRUE(ReadFileBytes(dir / c.files[i]) == bytes[i]) << c.files[i] << " changed";
        }
    }
}

// A grow log a crash left in the middle of a write is the grower's own:
// it opens with the unfinished change rolled back and every committed row.
TEST(PlantDatabaseJudging, AGrowLogACrashLeftMidWriteOpensWithItsCommittedRows) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteTodaysFile(path);
    LeaveUnfinishedChange(path, "INSERT INTO Plants(UUID,Name,Notes) VALUES"
                                "('q-uuid','Spilled',randomblob(300000));");
    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name FROM Plants;"), (Rows{{"Mango"}}));
    EXPECT_FALSE(fs::exists(path + "-journal"));
    ExpectDatabaseSound(database.Handle());
}

// Opens |path| with |temporary| as the temporary folder for that open alone.
bool OpenWithTemporaryFolder(PlantDatabase& database, const std::string& path,
                             const fs::path& temporary, std::string* error) {
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before != nullptr ? before : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    const bool opened = database.Open(path, error);
    if (before != nullptr) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    return opened;
}

// Where neither the temporary folder nor the grow log's own has room for
// the copy such a change is judged on, the grow log is refused with every
// byte kept, and the reason says that there is no room.
TEST(PlantDatabaseJudging, AnUnfinishedChangeWithNoRoomToJudgeItSaysSo) {
    TempDir dir;
    const fs::path temporary = dir / "tmp";
    const fs::path folder = dir / "rhizodesk";
    FullDisk temporaryDisk(temporary);
    FullDisk ownDisk(folder);
    const std::string path = (folder / "plants.sqlite").string();
    WriteTodaysFile(path);
    LeaveUnfinishedChange(path, "INSERT INTO Plants(UUID,Name,Notes) VALUES"
                                "('q-uuid','Spilled',randomblob(20000));");
    const std::string bytes = ReadFileBytes(path);
    const std::string journal = ReadFileBytes(path + "-journal");
    temporaryDisk.Fill();
    ownDisk.Fill();
    PlantDatabase database;
    std::string error;
    const bool opened = OpenWithTemporaryFolder(database, path, temporary, &error);
    EXPECT_FALSE(opened);
    const std::string why =
        ownDisk.Mounted() ? "there is no room for a copy of it in '" + temporary.string() +
                                "' nor in '" + folder.string() + "' (No space left on device)"
                          : "no copy could be judged: '" + temporary.string() +
                                "': File too large; '" + folder.string() + "': File too large";
    EXPECT_EQ(error, "This file has an unfinished change in '" + path +
                         "-journal' that reading it would roll back (" + why +
                         "); it was left unchanged.")
        << ownDisk.Describe();
    EXPECT_TRUE(ReadFileBytes(path) == bytes);
    EXPECT_TRUE(ReadFileBytes(path + "-journal") == journal);
}

// Another file put in the grow log's place while it is open (a restored
// copy, say): the connection tells, and the first write the engine refuses
// for it is heard once. A file removed tells the same; an open of the path
// takes the file that is there now.
TEST(PlantDatabaseReplaced, AFileReplacedWhileOpenIsToldAndItsFirstRefusedWriteHeardOnce) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    const std::string other = (dir / "other.sqlite").string();
    WriteTodaysFile(path);
    fs::copy_file(path, other);
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    int heard = 0;
    database.onReplaced = [&] { ++heard; };
    EXPECT_FALSE(database.FileReplaced());
    fs::rename(other, path);
    EXPECT_TRUE(database.FileReplaced());
    PlantStore store(database);
    Plant plant;
    plant.Name = "Lost";
    EXPECT_FALSE(store.AddPlant(plant));
    EXPECT_EQ(database.EngineMessage(), "attempt to write a readonly database");
    EXPECT_EQ(heard, 1);
    plant.UUID.clear();
    EXPECT_FALSE(store.AddPlant(plant));
    EXPECT_EQ(heard, 1);

    ASSERT_TRUE(database.Open(path));
    EXPECT_FALSE(database.FileReplaced());
    plant.UUID.clear();
    EXPECT_TRUE(store.AddPlant(plant));
    fs::remove(path);
    EXPECT_TRUE(database.FileReplaced());
}

// The copy on which such a change is judged goes to the grow log's own
// folder when the temporary folder cannot take it (missing, or a file),
// and goes again once judged: the grow log opens.
TEST(PlantDatabaseJudging, AnUnfinishedChangeIsJudgedBesideTheFileWhenTheTemporaryFolderFails) {
    TempDir dir;
    const std::string notAFolder = (dir / "a-file").string();
    WriteFileBytes(notAFolder, "x");
    for (const std::string& temporary : {(dir / "missing").string(), notAFolder}) {
        SCOPED_TRACE(temporary);
        const fs::path folder = dir / "rhizodesk";
        fs::create_directories(folder);
        const std::string path = (folder / "plants.sqlite").string();
        WriteTodaysFile(path);
        LeaveUnfinishedChange(path, "INSERT INTO Plants(UUID,Name,Notes) VALUES"
                                    "('q-uuid','Spilled',randomblob(300000));");
        PlantDatabase database;
        std::string error;
        const bool opened = OpenWithTemporaryFolder(database, path, temporary, &error);
        ASSERT_TRUE(opened) << error;
        EXPECT_EQ(QueryRows(database.Handle(), "SELECT Name FROM Plants;"), (Rows{{"Mango"}}));
        database.Close();
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"plants.sqlite"});
        fs::remove_all(folder);
    }
}

// Read-only, the grow log is read as it is and nothing is written: no
// save, no conversion, no rollback of a journal, not even a new file.
TEST(PlantDatabaseJudging, OpenReadOnlyReadsAndWritesNothing) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteTodaysFile(path);
    const std::string bytes = ReadFileBytes(path);
    {
        PlantDatabase database;
        std::string error;
        ASSERT_TRUE(database.OpenReadOnly(path, &error)) << error;
        EXPECT_TRUE(database.IsReadOnly());
        PlantStore store(database);
        std::vector<Plant> plants;
        ASSERT_TRUE(store.ListPlants(plants));
        ASSERT_EQ(plants.size(), 1u);
        EXPECT_EQ(plants[0].Name, "Mango");
        plants[0].Name = "Changed";
        EXPECT_FALSE(store.UpdatePlant(plants[0]));
        EXPECT_EQ(database.EngineMessage(), "attempt to write a readonly database");
        Strain strain;
        strain.Name = "Strain 1";
        EXPECT_FALSE(store.AddStrain(strain));
    }
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plants.sqlite"});
    EXPECT_TRUE(ReadFileBytes(path) == bytes) << "the file was changed";

    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string error;
    };
    const std::vector<Case> refused = {
        {"missing", [](const std::string&) {}, "unable to open database file"},
        {"to be converted", [](const std::string& p) { WriteOldSchemaFile(p); },
         "This grow log has not been brought up to this version of Kelvara; it was left "
         "unchanged."},
        {"with a hot journal",
         [](const std::string& p) {
             WriteTodaysFile(p);
             LeaveUnfinishedChange(p, "INSERT INTO Plants(UUID,Name,Notes) VALUES"
                                      "('q-uuid','Spilled',randomblob(300000));");
         },
         "This file has an unfinished change in '<path>-journal' that reading it would roll back "
         "(it is open for reading only); it was left unchanged."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string file = (folder / "plants.sqlite").string();
        c.make(file);
        const auto files = FilesIn(folder.Path());
        const std::string before = fs::exists(file) ? ReadFileBytes(file) : "";
        PlantDatabase database;
        std::string error;
        EXPECT_FALSE(database.OpenReadOnly(file, &error));
        std::string expected = c.error;
        if (const size_t at = expected.find("<path>"); at != std::string::npos) {
            expected.replace(at, 6, file);
        }
        EXPECT_EQ(error, expected);
        EXPECT_FALSE(database.IsOpen());
        EXPECT_EQ(FilesIn(folder.Path()), files);
        if (fs::exists(file)) {
            EXPECT_TRUE(ReadFileBytes(file) == before) << "the file was changed";
        }
    }
}

// An old grow log may hold a row that refers to a missing one already (a
// care entry of a plant deleted in the sqlite3 shell, where foreign keys
// are off): it opens, the row kept and named, as a current grow log with
// the same row does.
TEST(PlantDatabaseMigration, AnOldGrowLogWithABrokenLinkOfItsOwnOpensAndNamesIt) {
    struct Case {
        std::string name;
        std::string sql;
        std::string table;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"care entry of a plant that is gone",
         "INSERT INTO PlantCareEntries(ID,PlantUUID,CareDate,Action) VALUES"
         "(2,'gone-uuid','2024-02-01','Water');",
         "PlantCareEntries", "row 2 of PlantCareEntries refers to a row of Plants that is missing"},
        {"clone of a mother that is gone",
         "INSERT INTO Plants(ID,UUID,Name,MotherPlantID) VALUES(3,'orphan-uuid','Orphan',44);",
         "Plants", "row 3 of Plants refers to a row of Plants that is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        WriteOldSchemaFile(path);
        {
            RawFile file(path);
            ExecSql(file.Db(), "PRAGMA foreign_keys=OFF;" + c.sql);
        }
        PlantDatabase database;
        std::string error;
        ASSERT_TRUE(database.Open(path, &error)) << error;
        EXPECT_EQ(database.OpenNotes(),
                  std::vector<std::string>{"This grow log already held a row that refers to a "
                                           "missing one, kept as it was: " +
                                           c.why + "."});
        EXPECT_EQ(QueryRows(database.Handle(), "SELECT ID,PlantUUID,EventDate,EventType,Details "
                                               "FROM PlantEvents ORDER BY ID;"),
                  kMigratedEvents);
        EXPECT_EQ(QueryInt(database.Handle(), "SELECT COUNT(*) FROM " + c.table + ";"),
                  c.table == "Plants" ? 3 : 2);
        EXPECT_EQ(QueryInt(database.Handle(), "PRAGMA user_version;"), 1);
        // Opened again, nothing is converted and nothing is named.
        database.Close();
        ASSERT_TRUE(database.Open(path, &error)) << error;
        EXPECT_TRUE(database.OpenNotes().empty());
    }
}

// A conversion runs with foreign keys off; a row that the conversion itself
// made refer to a missing one (here a trigger of the file's own deletes the
// mother as the version is recorded) would come out of it as a broken link
// the engine no longer stops. Such a file is refused before the conversion
// commits.
TEST(PlantDatabaseMigration, AConversionThatWouldLeaveABrokenLinkIsRefused) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteOldSchemaFile(path);
    {
        RawFile file(path);
        ExecSql(file.Db(), "CREATE TABLE SchemaMeta(Key TEXT PRIMARY KEY,Value TEXT NOT NULL);"
                           "CREATE TRIGGER drop_mother AFTER INSERT ON SchemaMeta BEGIN "
                           "DELETE FROM Plants WHERE ID=1; END;");
    }
    ExpectRefusedAsItWas(dir.Path(), path,
                         "This grow log is damaged (row 8 of PlantEvents refers to a row of "
                         "Plants that is missing); it was left unchanged.");
}

// A damaged page may make the rebuild break a rule of the new table (two
// events of one id) rather than fail on the page: the file's own check,
// not the rule, names the reason.
TEST(PlantDatabaseMigration, ADamagedOldFileIsNamedDamagedWhateverStepFails) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteOldSchemaFile(path);
    DuplicateRowId(path, "PlantEvents");
    ExpectRefusedAsItWas(dir.Path(), path,
                         testing::MatchesRegex("This grow log is damaged \\(database disk image is "
                                               "malformed: [^;]+\\); it was left unchanged\\."));
}

// SchemaMeta(Key,Value) is a form other programs use too: a file whose
// only table in common with a grow log is that one is no grow log. Alone,
// it is a grow log an older version began, and opens.
TEST(PlantDatabaseForm, SchemaMetaAloneMakesNoFileAGrowLog) {
    const std::string meta = "CREATE TABLE SchemaMeta(Key TEXT PRIMARY KEY,Value TEXT NOT NULL);"
                             "INSERT INTO SchemaMeta VALUES('theme','dark');";
    {
        TempDir dir;
        const std::string path = (dir / "plants.sqlite").string();
        {
            RawFile file(path);
            ExecSql(file.Db(), meta + "CREATE TABLE Recipes(Name TEXT);");
        }
        ExpectRefusedAsItWas(dir.Path(), path,
                             "This file is not a Kelvara grow log (of a grow log's tables it holds "
                             "only SchemaMeta, which other programs use too); it was left "
                             "unchanged.");
    }
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    {
        RawFile file(path);
        ExecSql(file.Db(), meta);
    }
    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(SchemaNames(database.Handle(), "table").size(), 9u);
    EXPECT_EQ(QueryText(database.Handle(), "SELECT Value FROM SchemaMeta WHERE Key='theme';"),
              "dark");
}

// The tables the schema's statements make are found by name: a table with
// AUTOINCREMENT, which makes the engine add sqlite_sequence, is one table
// of the schema like any other, and the engine's table is none.
TEST(PlantDatabaseForm, TheSchemaTablesAreFoundByName) {
    const std::array<const char*, 2> statements = {
        "CREATE TABLE IF NOT EXISTS Tags(ID INTEGER PRIMARY KEY AUTOINCREMENT,Name TEXT NOT NULL,"
        "Colour TEXT NOT NULL DEFAULT '');",
        "CREATE TABLE IF NOT EXISTS Notes(ID INTEGER PRIMARY KEY,Text TEXT NOT NULL);"};
    const std::array<ColumnAddition, 1> additions = {
        {{"Tags", "Colour", "ALTER TABLE Tags ADD COLUMN Colour TEXT NOT NULL DEFAULT '';"}}};
    std::vector<TableColumns> tables;
    std::string error;
    ASSERT_TRUE(RequiredTableColumns(statements, additions, tables, error)) << error;
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].table, "Tags");
    EXPECT_EQ(tables[0].columns, (std::vector<std::string>{"ID", "Name"}));
    EXPECT_EQ(tables[1].table, "Notes");
    EXPECT_EQ(tables[1].columns, (std::vector<std::string>{"ID", "Text"}));

    EXPECT_FALSE(RequiredTableColumns(std::array<const char*, 1>{"CREATE TABLE Broken(;"},
                                      additions, tables, error));
    EXPECT_THAT(error, testing::HasSubstr("syntax error"));
    EXPECT_TRUE(tables.empty());
}

// A grow log that holds a table of the grower's own with AUTOINCREMENT
// (and with it the engine's sqlite_sequence) opens, keeps it, and opens
// again without a change.
TEST(PlantDatabaseForm, AGrowLogWithAnAutoincrementTableOpens) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    WriteTodaysFile(path);
    {
        RawFile file(path);
        ExecSql(file.Db(), "CREATE TABLE TentLog(ID INTEGER PRIMARY KEY AUTOINCREMENT,Day TEXT);"
                           "INSERT INTO TentLog(Day) VALUES('2024-05-01');");
    }
    PlantDatabase database;
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
    EXPECT_EQ(QueryInt(database.Handle(), "SELECT seq FROM sqlite_sequence WHERE name='TentLog';"),
              1);
    ExpectReopeningChangesNothing(database);
}

// The reason a store operation failed stays readable after the rollback
// that follows it: the statement's own words and code, not the rollback's
// "not an error". An operation that refuses for a reason of its own has none.
TEST(PlantDatabase, AFailedOperationKeepsTheEnginesReasonThroughItsRollback) {
    TempDir dir;
    PlantDatabase database;
    ASSERT_TRUE(database.Open((dir / "plants.sqlite").string()));
    PlantStore store(database);
    Plant plant;
    plant.Name = "Mango";
    plant.Strain = "Alpha";
    ASSERT_TRUE(store.AddPlant(plant));
    Strain strain;
    ASSERT_TRUE(store.GetStrain(1, strain));
    ExecSql(database.Handle(), "CREATE TRIGGER refuse BEFORE UPDATE ON Plants BEGIN "
                               "SELECT RAISE(ABORT, 'plants are kept as they are'); END;");
    strain.Name = "Beta";
    EXPECT_FALSE(store.UpdateStrain(strain));
    EXPECT_EQ(database.EngineMessage(), "plants are kept as they are");
    EXPECT_EQ(database.EngineCode(), SQLITE_CONSTRAINT);
    EXPECT_EQ(QueryText(database.Handle(), "SELECT Name FROM Strains;"), "Alpha");

    EXPECT_FALSE(store.DeleteStrain(strain.ID));
    EXPECT_EQ(database.EngineCode(), SQLITE_OK);
    EXPECT_EQ(database.EngineMessage(), "");
}

// A grow log of plants of those names in the strain Alpha.
void WriteAlphaPlants(const std::string& path, std::initializer_list<const char*> names) {
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    PlantStore store(database);
    for (const char* name : names) {
        Plant plant;
        plant.Name = name;
        plant.Strain = "Alpha";
        ASSERT_TRUE(store.AddPlant(plant));
    }
}

// A statement that meets a damaged page (here the index on the plants'
// strains, which listing the plants does not read) leaves the connection
// refusing writes, so that no save lands in a file known to be damaged,
// until the caller allows them again.
TEST(PlantDatabase, ADamagedPageMetByAnyStatementRefusesWrites) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    ASSERT_NO_FATAL_FAILURE(WriteAlphaPlants(path, {"Mango", "Kiwi"}));
    DamageTablePage(path, "PlantsByStrain");
    const std::string damaged = ReadFileBytes(path);
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    PlantStore store(database);
    std::vector<Plant> plants;
    ASSERT_TRUE(store.ListPlants(plants));
    EXPECT_EQ(database.DamageText(), "");
    StrainSummary summary;
    EXPECT_FALSE(store.GetStrainSummary(1, summary));
    EXPECT_EQ(database.EngineCode(), SQLITE_CORRUPT);
    EXPECT_EQ(database.DamageText(), "database disk image is malformed");

    Strain strain;
    strain.Name = "Beta";
    EXPECT_FALSE(store.AddStrain(strain));
    EXPECT_EQ(database.EngineMessage(), "attempt to write a readonly database");
    EXPECT_EQ(database.DamageText(), "database disk image is malformed");
    EXPECT_FALSE(plants[0].Save(store));
    EXPECT_TRUE(ReadFileBytes(path) == damaged) << "the file was changed";

    ASSERT_TRUE(database.AllowWrites());
    EXPECT_EQ(database.DamageText(), "");
    EXPECT_TRUE(store.AddStrain(strain));
}

// The engine's authorizer refuses the switch of "PRAGMA query_only" (or the
// pragma fails otherwise): the store's writes are refused all the same, on
// a damaged page and when asked; the listener hears of the damage once.
TEST(PlantDatabase, WritesStayRefusedWhereTheConnectionWillNotSwitch) {
    TempDir dir;
    const std::string path = (dir / "plants.sqlite").string();
    ASSERT_NO_FATAL_FAILURE(WriteAlphaPlants(path, {"Mango"}));
    DamageTablePage(path, "PlantsByStrain");
    const std::string damaged = ReadFileBytes(path);
    PlantDatabase database;
    ASSERT_TRUE(database.Open(path));
    std::vector<std::string> heard;
    database.onDamage = [&](const std::string& words) { heard.push_back(words); };
    const auto refuseQueryOnly = [](void*, int action, const char* name, const char*, const char*,
                                    const char*) {
        return action == SQLITE_PRAGMA && std::string(name) == "query_only" ? SQLITE_DENY
                                                                            : SQLITE_OK;
    };
    sqlite3_set_authorizer(database.Handle(), refuseQueryOnly, nullptr);
    PlantStore store(database);
    StrainSummary summary;
    EXPECT_FALSE(store.GetStrainSummary(1, summary));
    EXPECT_FALSE(store.GetStrainSummary(1, summary));
    EXPECT_EQ(heard, std::vector<std::string>{"database disk image is malformed"});
    EXPECT_TRUE(database.WritesRefused());
    Strain strain;
    strain.Name = "Beta";
    EXPECT_FALSE(store.AddStrain(strain));
    EXPECT_EQ(database.EngineMessage(), "attempt to write a readonly database");
    Plant plant;
    plant.Name = "Kiwi";
    EXPECT_FALSE(store.AddPlant(plant));
    std::vector<CareEntry> entries(1);
    entries[0].PlantUUID = "x";
    EXPECT_FALSE(store.AddCareEntries(entries));
    EXPECT_TRUE(ReadFileBytes(path) == damaged) << "the file was changed";
    // Allowed again, the switch fails: writes stay refused.
    EXPECT_FALSE(database.AllowWrites());
    EXPECT_TRUE(database.WritesRefused());
    EXPECT_FALSE(store.AddStrain(strain));
    EXPECT_TRUE(ReadFileBytes(path) == damaged) << "the file was changed";
}

// The check of every page sets the CHECK rules aside for itself; one that
// cannot put them back says so and does not pass, as a connection that
// went on ignoring them would store what they forbid.
TEST(PlantDatabase, APageCheckThatCannotPutTheCheckRulesBackDoesNotPass) {
    TempDir dir;
    PlantDatabase database;
    ASSERT_TRUE(database.Open((dir / "plants.sqlite").string()));
    std::string reason;
    EXPECT_TRUE(database.CheckPages(reason)) << reason;
    const auto refuseRulesBack = [](void*, int action, const char* name, const char* value,
                                    const char*, const char*) {
        return action == SQLITE_PRAGMA && std::string(name) == "ignore_check_constraints" &&
                       value != nullptr && std::string(value) == "OFF"
                   ? SQLITE_DENY
                   : SQLITE_OK;
    };
    sqlite3_set_authorizer(database.Handle(), refuseRulesBack, nullptr);
    EXPECT_FALSE(database.CheckPages(reason));
    EXPECT_EQ(reason, "the CHECK rules could not be put back after the check of every page (not "
                      "authorized)");
}

} // namespace
