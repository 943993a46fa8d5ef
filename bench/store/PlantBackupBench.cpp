// Export and import of a large grow log, each beside a baseline of the
// same work without the store: the export beside a plain sqlite3 read of
// the same rows and beside nlohmann's dump of the whole document, the
// import beside nlohmann's parse of the file, plain inserts of the rows and
// the sqlite3 command-line tool loading the file with its JSON functions.
// The import also runs on a log a tenth the size: its memory must not grow
// with the file.
#include "bench/BenchSize.h"
#include "bench/store/BenchSql.h"
#include "framework/WriteJsonFileAtomic.h"
#include "store/PlantBackupImporter.h"
#include "store/PlantBackupWriter.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

struct LogSize {
    long plants;
    long eventsPerPlant; // the plant's own events, written to the backup
    long carePerPlant;   // each with its mirror event, which the backup leaves out
    long strains;
};

// The log of the run, with a divisor's share of its plants and strains.
LogSize Size(long divisor) {
    LogSize size = BenchTiny() ? LogSize{40, 10, 5, 4} : LogSize{10000, 100, 50, 100};
    size.plants = std::max(1L, size.plants / divisor);
    size.strains = std::max(1L, size.strains / divisor);
    return size;
}

// Memory figures of this process from /proc/self/status, in bytes.
long long StatusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stoll(line.substr(prefix.size())) * 1024;
        }
    }
    return 0;
}

// Peak memory of one piece of work: freed heap is handed back and the
// high-water mark reset before it, so the figure is the peak during the
// work above what was resident.
class PeakMemory {
public:
    PeakMemory() {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        before_ = StatusBytes("VmRSS");
    }
    double ExtraBytes() const { return double(StatusBytes("VmHWM") - before_); }

private:
    long long before_ = 0;
};

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// Fills an empty database with plain inserts in one transaction, the same
// rows an import of the log writes.
void FillLog(PlantDatabase& database, const LogSize& size) {
    sqlite3* db = database.Handle();
    Exec(db, "BEGIN;");
    sqlite3_stmt* strain = Prepare(db, "INSERT INTO Strains(Name,Breeder,FloweringWeeks,Notes) "
                                       "VALUES(?,'Seedhouse',9,'bench strain');");
    for (long s = 0; s < size.strains; ++s) {
        BindText(strain, 1, "Strain " + std::to_string(s));
        StepDone(db, strain);
    }
    sqlite3_finalize(strain);

    sqlite3_stmt* plant = Prepare(
        db, "INSERT INTO Plants(ID,UUID,Name,Strain,MotherPlantID,Stage,Sex,Tent,PotSize,Medium,"
            "SeedDate,FlipHeightCm,FinalHeightCm,FlipDate,Notes) VALUES(?,?,?,?,?,?,'Female',"
            "'Tent 1','11 l','Soil','2024-01-01',41.5,98.25,'2024-03-01','bench plant');");
    sqlite3_stmt* event = Prepare(db, "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,"
                                      "Details) VALUES(?,?,?,?);");
    sqlite3_stmt* care =
        Prepare(db, "INSERT INTO PlantCareEntries(TimelineEventID,PlantUUID,CareDate,Action,"
                    "Product,AmountMl,EC,PH,RunoffMl,Notes) VALUES(?,?,?,'Feed','Bloom',?,1.2,"
                    "6.1,25,'');");
    sqlite3_stmt* photo = Prepare(db, "INSERT INTO PlantPhotos(UUID,PlantUUID,PhotoDate,FilePath,"
                                      "Caption) VALUES(?,?,'2024-05-01',?,'day 30');");
    sqlite3_stmt* harvest =
        Prepare(db, "INSERT INTO HarvestRecords(TimelineEventID,PlantUUID,HarvestDate,WetWeightG,"
                    "DryWeightG,QualityRating,SeedYield,CureOutcome,Notes) "
                    "VALUES(?,?,'2024-06-01',400,90,8,0,'Smooth','');");
    auto dateOf = [](long day) {
        char date[16];
        std::snprintf(date, sizeof date, "2024-%02ld-%02ld", 1 + day / 28 % 12, 1 + day % 28);
        return std::string(date);
    };
    auto addEvent = [&](const std::string& uuid, const std::string& date, const char* type,
                        const std::string& details) {
        BindText(event, 1, uuid);
        BindText(event, 2, date);
        BindText(event, 3, type);
        BindText(event, 4, details);
        StepDone(db, event);
        return sqlite3_last_insert_rowid(db);
    };
    for (long p = 0; p < size.plants; ++p) {
        const std::string uuid = PlantUuid(p);
        BindBenchPlant(plant, p, size.strains);
        StepDone(db, plant);
        for (long e = 0; e < size.eventsPerPlant; ++e) {
            addEvent(uuid, dateOf(e), "Note", "looked fine, day " + std::to_string(e));
        }
        for (long c = 0; c < size.carePerPlant; ++c) {
            CareEntry entry;
            entry.Product = "Bloom";
            entry.AmountMl = 250 + c;
            entry.EC = 1.2;
            entry.PH = 6.1;
            entry.RunoffMl = 25;
            const std::string date = dateOf(c * 2);
            sqlite3_bind_int64(care, 1,
                               addEvent(uuid, date, "Feed", PlantStore::CareDetailsText(entry)));
            BindText(care, 2, uuid);
            BindText(care, 3, date);
            sqlite3_bind_double(care, 4, entry.AmountMl);
            StepDone(db, care);
        }
        BindText(photo, 1, "photo-" + uuid);
        BindText(photo, 2, uuid);
        BindText(photo, 3, "/home/grower/Pictures/plant-" + std::to_string(p) + ".jpg");
        StepDone(db, photo);
        if (p % 4 == 2) {
            sqlite3_bind_int64(harvest, 1,
                               addEvent(uuid, "2024-06-01", "Harvest", "Wet 400.0 g | Dry 90.0 g"));
            BindText(harvest, 2, uuid);
            StepDone(db, harvest);
        }
    }
    for (sqlite3_stmt* statement : {plant, event, care, photo, harvest}) {
        sqlite3_finalize(statement);
    }
    Exec(db, "COMMIT;");
}

void OpenOrDie(PlantDatabase& database, const fs::path& path) {
    std::string error;
    if (!database.Open(path.string(), &error)) {
        std::fprintf(stderr, "open %s: %s\n", path.c_str(), error.c_str());
        std::abort();
    }
}

// The source log and one backup of it, made once for the whole run.
class BenchLog {
public:
    explicit BenchLog(long divisor) : size(Size(divisor)), folder_(MakeBenchFolder()) {
        OpenOrDie(database, folder_ / "source.sqlite");
        FillLog(database, size);
        Exec(database.Handle(), "ANALYZE;");
        PlantStore store(database);
        std::string error;
        if (!WritePlantBackup(store, BackupFile(), &error)) {
            std::fprintf(stderr, "export: %s\n", error.c_str());
            std::abort();
        }
    }
    ~BenchLog() {
        database.Close();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::string BackupFile() const { return (folder_ / "backup.json").string(); }
    double BackupBytes() const { return double(fs::file_size(BackupFile())); }
    // A path for a new file of this run; an old one of that name is removed.
    fs::path Fresh(const std::string& name) const {
        std::error_code ignored;
        fs::remove(folder_ / name, ignored);
        return folder_ / name;
    }

    const LogSize size;
    PlantDatabase database;

private:
    fs::path folder_;
};

// The log of a divisor, made at its first use.
BenchLog& SharedLog(long divisor = 1) {
    static std::map<long, std::unique_ptr<BenchLog>> logs;
    std::unique_ptr<BenchLog>& log = logs[divisor];
    if (!log) {
        log = std::make_unique<BenchLog>(divisor);
    }
    return *log;
}

void ReportSize(benchmark::State& state, const LogSize& size) {
    state.counters["plants"] = double(size.plants);
    state.counters["events"] = double(size.plants * size.eventsPerPlant);
    state.counters["care"] = double(size.plants * size.carePerPlant);
}

void BM_Export(benchmark::State& state) {
    BenchLog& log = SharedLog();
    PlantStore store(log.database);
    const std::string path = log.Fresh("export.json").string();
    double peak = 0;
    for (auto _ : state) {
        PeakMemory memory;
        std::string error;
        if (!WritePlantBackup(store, path, &error)) {
            state.SkipWithError(error.c_str());
        }
        peak = memory.ExtraBytes();
    }
    const double bytes = double(fs::file_size(path));
    ReportSize(state, log.size);
    state.counters["file_MB"] = Megabytes(bytes);
    state.counters["peak_MB"] = Megabytes(peak);
    state.counters["peak_per_file"] = peak / bytes;
}

// Every row the export reads, stepped with plain sqlite3 and every column
// touched: the floor of any export.
void BM_ExportBaselineSqliteRead(benchmark::State& state) {
    sqlite3* db = SharedLog().database.Handle();
    const char* queries[] = {
        "SELECT * FROM Strains ORDER BY Name COLLATE NOCASE;",
        "SELECT * FROM Plants ORDER BY Strain COLLATE NOCASE,Name COLLATE NOCASE;",
        "SELECT * FROM PlantEvents ORDER BY PlantUUID,EventDate DESC,ID DESC;",
        "SELECT * FROM PlantCareEntries ORDER BY PlantUUID,CareDate DESC,ID DESC;",
        "SELECT * FROM PlantPhotos ORDER BY PlantUUID,PhotoDate DESC,ID DESC;",
        "SELECT * FROM HarvestRecords;",
    };
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* sql : queries) {
            rows += StepAllRows(Prepare(db, sql));
        }
    }
    state.counters["rows"] = double(rows);
}

// The same document held whole in memory and dumped in one piece, as a
// writer that builds the document first would do.
void BM_ExportBaselineWholeDocumentDump(benchmark::State& state) {
    BenchLog& log = SharedLog();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PeakMemory memory;
        nlohmann::json document;
        std::ifstream(log.BackupFile()) >> document;
        state.ResumeTiming();
        const std::string text = SerializeJsonDocument(document);
        benchmark::DoNotOptimize(text.data());
        peak = memory.ExtraBytes();
    }
    state.counters["peak_MB"] = Megabytes(peak);
    state.counters["peak_per_file"] = peak / log.BackupBytes();
}

// The rows of a loaded log, mother links counted as rows too, to show a
// baseline wrote as much as the import.
long CountRows(const fs::path& database) {
    PlantDatabase loaded;
    OpenOrDie(loaded, database);
    sqlite3_stmt* count = Prepare(
        loaded.Handle(),
        "SELECT (SELECT COUNT(*) FROM Strains)+(SELECT COUNT(*) FROM Plants)+(SELECT "
        "COUNT(MotherPlantID) FROM Plants)+(SELECT COUNT(*) FROM PlantEvents)+(SELECT COUNT(*) "
        "FROM PlantCareEntries)+(SELECT COUNT(*) FROM PlantPhotos)+(SELECT COUNT(*) FROM "
        "HarvestRecords);");
    const long rows = sqlite3_step(count) == SQLITE_ROW ? long(sqlite3_column_int64(count, 0)) : 0;
    sqlite3_finalize(count);
    return rows;
}

// Argument: the divisor of the log's size.
void BM_ImportIntoEmptyLog(benchmark::State& state) {
    BenchLog& log = SharedLog(state.range(0));
    double peak = 0;
    long round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = log.Fresh("import-" + std::to_string(round++) + ".sqlite");
        PlantDatabase target;
        OpenOrDie(target, path);
        PlantStore store(target);
        state.ResumeTiming();
        PeakMemory memory;
        std::string error;
        if (!ImportPlantBackup(store, log.BackupFile(), &error)) {
            state.SkipWithError(error.c_str());
        }
        peak = memory.ExtraBytes();
        state.PauseTiming();
        state.counters["rows"] = double(CountRows(path));
        state.ResumeTiming();
    }
    ReportSize(state, log.size);
    state.counters["file_MB"] = Megabytes(log.BackupBytes());
    state.counters["peak_MB"] = Megabytes(peak);
}

// The backup merged into the log it came from: every record is found
// stored already, so this is the duplicate tests at full size.
void BM_ImportIntoSourceLog(benchmark::State& state) {
    BenchLog& log = SharedLog();
    PlantStore store(log.database);
    for (auto _ : state) {
        std::string error;
        if (!ImportPlantBackup(store, log.BackupFile(), &error)) {
            state.SkipWithError(error.c_str());
        }
    }
    ReportSize(state, log.size);
}

// Reading the file into one JSON value: the import's floor before any row.
void BM_ImportBaselineParse(benchmark::State& state) {
    BenchLog& log = SharedLog();
    for (auto _ : state) {
        nlohmann::json document;
        std::ifstream(log.BackupFile()) >> document;
        benchmark::DoNotOptimize(document.size());
    }
}

// The rows an import writes, as plain prepared inserts in one transaction.
void BM_ImportBaselinePlainInserts(benchmark::State& state) {
    BenchLog& log = SharedLog();
    long round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PlantDatabase target;
        OpenOrDie(target, log.Fresh("plain-" + std::to_string(round++) + ".sqlite"));
        state.ResumeTiming();
        FillLog(target, log.size);
    }
    ReportSize(state, log.size);
}

// The sqlite3 command-line tool's own load of the file into the same
// schema, with its JSON functions: each plant's text parsed once into a
// temporary table, then every row inserted as the import writes it (care
// entries and harvests after their mirror events, mothers as a second step),
// in one transaction with foreign keys checked as the store has them.
std::string SqliteCliLoadScript(const std::string& backupFile) {
    std::string quoted;
    for (const char c : backupFile) {
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    }
    return "PRAGMA foreign_keys=ON;\n"
           "BEGIN;\n"
           "CREATE TEMP TABLE doc AS SELECT CAST(readfile('" +
           quoted +
           "') AS TEXT) AS j;\n"
           "CREATE TEMP TABLE p AS SELECT value AS v FROM doc, json_each(doc.j, '$.plants');\n"
           "INSERT INTO Strains(Name,Breeder,FloweringWeeks,Notes) SELECT value->>'name',"
           "value->>'breeder',value->>'flowering_weeks',value->>'notes' "
           "FROM doc, json_each(doc.j, '$.strains');\n"
           "DROP TABLE doc;\n"
           "INSERT INTO Plants(UUID,Name,Strain,Stage,Sex,Tent,PotSize,Medium,SeedDate,"
           "FlipHeightCm,FinalHeightCm,CloneDate,TransplantDate,FlipDate,HarvestDate,Notes) "
           "SELECT v->>'uuid',v->>'name',v->>'strain',v->>'stage',v->>'sex',v->>'tent',"
           "v->>'pot_size',v->>'medium',v->>'seed_date',v->>'flip_height_cm',"
           "v->>'final_height_cm',v->>'clone_date',v->>'transplant_date',v->>'flip_date',"
           "v->>'harvest_date',v->>'notes' FROM p ORDER BY rowid;\n"
           "CREATE TEMP TABLE pm AS SELECT v->>'uuid' AS u, v->>'mother_uuid' AS m FROM p "
           "WHERE m<>'';\n"
           "UPDATE Plants SET MotherPlantID=(SELECT x.ID FROM Plants x WHERE x.UUID=pm.m) "
           "FROM pm WHERE pm.u=Plants.UUID;\n"
           "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details) SELECT v->>'uuid',"
           "e.value->>'date',e.value->>'type',e.value->>'details' "
           "FROM p, json_each(p.v, '$.events') e;\n"
           "CREATE TEMP TABLE c AS SELECT v->>'uuid' AS u, e.value AS cv "
           "FROM p, json_each(p.v, '$.care_entries') e;\n"
           "CREATE TEMP TABLE cb AS SELECT COALESCE(MAX(ID),0) AS b FROM PlantEvents;\n"
           "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details) SELECT u,"
           "cv->>'date',cv->>'action',printf('%s | %g ml | EC %g | pH %g | Runoff %g ml',"
           "cv->>'product',cv->>'amount_ml',cv->>'ec',cv->>'ph',cv->>'runoff_ml') "
           "FROM c ORDER BY rowid;\n"
           "INSERT INTO PlantCareEntries(TimelineEventID,PlantUUID,CareDate,Action,Product,"
           "AmountMl,EC,PH,RunoffMl,Notes) SELECT cb.b+c.rowid,u,cv->>'date',cv->>'action',"
           "cv->>'product',cv->>'amount_ml',cv->>'ec',cv->>'ph',cv->>'runoff_ml',cv->>'notes' "
           "FROM c, cb;\n"
           "CREATE TEMP TABLE h AS SELECT v->>'uuid' AS u, v->'harvest' AS hv FROM p "
           "WHERE hv IS NOT NULL;\n"
           "CREATE TEMP TABLE hb AS SELECT COALESCE(MAX(ID),0) AS b FROM PlantEvents;\n"
           "INSERT INTO PlantEvents(PlantUUID,EventDate,EventType,Details) SELECT u,"
           "hv->>'date','Harvest',printf('Wet %g g | Dry %g g',hv->>'wet_weight_g',"
           "hv->>'dry_weight_g') FROM h ORDER BY rowid;\n"
           "INSERT INTO HarvestRecords(TimelineEventID,PlantUUID,HarvestDate,WetWeightG,"
           "DryWeightG,QualityRating,SeedYield,CureOutcome,Notes) SELECT hb.b+h.rowid,u,"
           "hv->>'date',hv->>'wet_weight_g',hv->>'dry_weight_g',hv->>'quality_rating',"
           "hv->>'seed_yield',hv->>'cure_outcome',hv->>'notes' FROM h, hb;\n"
           "INSERT INTO PlantPhotos(UUID,PlantUUID,PhotoDate,FilePath,Caption) SELECT "
           "e.value->>'uuid',v->>'uuid',e.value->>'date',e.value->>'file_path',"
           "e.value->>'caption' FROM p, json_each(p.v, '$.photos') e;\n"
           "COMMIT;\n";
}

// Runs the sqlite3 tool on database with script as its input; false when
// it cannot start or does not succeed. Sets the tool's peak resident memory.
bool RunSqliteCli(const fs::path& database, const fs::path& script, double& peakBytes) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, script.c_str(), O_RDONLY, 0);
    std::string tool = "sqlite3";
    std::string bail = "-bail";
    std::string target = database.string();
    char* argv[] = {tool.data(), bail.data(), target.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        return false;
    }
    peakBytes = double(usage.ru_maxrss) * 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ImportBaselineSqliteCli(benchmark::State& state) {
    BenchLog& log = SharedLog();
    const fs::path script = log.Fresh("cli-load.sql");
    std::ofstream(script) << SqliteCliLoadScript(log.BackupFile());
    double peak = 0;
    long round = 0;
    for (auto _ : state) {
        const fs::path target = log.Fresh("cli-" + std::to_string(round++) + ".sqlite");
        {
            PlantDatabase schema; // the store's own tables, then left to the tool
            OpenOrDie(schema, target);
        }
        const auto start = std::chrono::steady_clock::now();
        if (!RunSqliteCli(target, script, peak)) {
            state.SkipWithError("the sqlite3 tool failed");
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.counters["rows"] = double(CountRows(target));
    }
    ReportSize(state, log.size);
    state.counters["file_MB"] = Megabytes(log.BackupBytes());
    state.counters["peak_MB"] = Megabytes(peak);
}

BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportBaselineSqliteRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportBaselineWholeDocumentDump)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportIntoEmptyLog)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportIntoSourceLog)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportBaselineParse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportBaselinePlainInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportBaselineSqliteCli)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

} // namespace

BENCHMARK_MAIN();
