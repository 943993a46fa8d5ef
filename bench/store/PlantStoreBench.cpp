// The store's everyday queries on a large grow log, each next to the same
// work done with plain sqlite3 calls, so the ratios show what the store adds.
#include "bench/BenchSize.h"
#include "bench/store/BenchSql.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Fills a temporary SQLite database with a synthetic grow log and times store calls against
// hand-written SQL on the same connection. The log is built when a benchmark first asks for it and
// is then shared by the whole run, so later benchmarks see what earlier ones changed. Saves only
// rewrite one plant's notes, but deletes really remove plants. They therefore take plants from the
// end of the list, run a fixed number of times and are registered last, which keeps the log whole
// for the queries before them.
struct LogSize {
    long plants;
    long eventsPerPlant;
    long carePerPlant; // each care entry mirrors one of the plant's events
    long strains;
};

// Full size gives 10,000 x 100 = 1,000,000 events and 500,000 care entries, tiny size 400 and 200.
// The care count must not exceed the event count, because Fill writes care entries only while
// looping over events.
LogSize Size() {
    if (BenchTiny()) {
        return {40, 10, 5, 4};
    }
    return {10000, 100, 50, 100};
}

// One grow log for the whole run, built with plain inserts in a single
// transaction (the store's own writes would take minutes at this size).
class GrowLog {
public:
    // Fill reads size, which its default initialiser has already set before this body runs. A
    // failed open aborts the process, since no benchmark can run without the log.
    GrowLog() {
        folder_ = MakeBenchFolder();
        std::string error;
        if (!database.Open((folder_ / "plants.sqlite").string(), &error)) {
            std::fprintf(stderr, "open: %s\n", error.c_str());
            std::abort();
        }
        Fill();
    }
    // The database is closed before its folder is removed, because some platforms refuse to delete
    // an open file. The error_code overload reports a failed removal there instead of throwing out
    // of the destructor.
    ~GrowLog() {
        database.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    PlantDatabase database;
    LogSize size = Size();
    // Shared by both delete benchmarks and kept between their runs, so no plant is picked twice.
    // With 10,000 plants the first delete takes index 9999, the next 9998.
    long nextDeleted = 0; // plants are deleted from the end of the list

private:
    void Fill() {
        sqlite3* db = database.Handle();
        Exec(db, "PRAGMA foreign_keys=OFF; PRAGMA synchronous=OFF; BEGIN;");
        sqlite3_stmt* strain = Prepare(db, "INSERT INTO Strains(Name,FloweringWeeks) VALUES(?,9);");
        for (long s = 0; s < size.strains; ++s) {
            BindText(strain, 1, "Strain " + std::to_string(s));
            StepDone(db, strain);
        }
        sqlite3_finalize(strain);

        sqlite3_stmt* plant =
            Prepare(db, "INSERT INTO Plants(ID,UUID,Name,Strain,MotherPlantID,Stage,Tent,"
                        "SeedDate,FlipDate,Notes) VALUES(?,?,?,?,?,?,'Tent 1','2024-01-01',"
                        "'2024-03-01','bench plant');");
        sqlite3_stmt* event = Prepare(db, "INSERT INTO PlantEvents(ID,PlantUUID,EventDate,"
                                          "EventType,Details) VALUES(?,?,?,?,?);");
        sqlite3_stmt* care =
            Prepare(db, "INSERT INTO PlantCareEntries(TimelineEventID,PlantUUID,CareDate,Action,"
                        "Product,AmountMl,EC,PH) VALUES(?,?,?,'Feed','Bloom',250,1.2,6.1);");
        sqlite3_stmt* harvest =
            Prepare(db, "INSERT INTO HarvestRecords(PlantUUID,HarvestDate,WetWeightG,DryWeightG,"
                        "QualityRating) VALUES(?,'2024-06-01',400,90,8);");
        // Ids are handed out here rather than by SQLite, so a care entry can name its event
        // without a query. At full size event e of plant p gets p * 100 + e + 1, so event 3 of
        // plant 2 is 204.
        long eventId = 0;
        for (long p = 0; p < size.plants; ++p) {
            const std::string uuid = PlantUuid(p);
            BindBenchPlant(plant, p, size.strains);
            StepDone(db, plant);
            for (long e = 0; e < size.eventsPerPlant; ++e) {
                const bool mirrored = e < size.carePerPlant;
                char date[16];
                // Days stay within 1 to 28, so every month gives a valid date, and the months wrap
                // after 336 events. Event 99 has 99 / 28 = 3 and 99 % 28 = 15, which gives
                // 2024-04-16.
                std::snprintf(date, sizeof date, "2024-%02ld-%02ld", 1 + e / 28 % 12, 1 + e % 28);
                sqlite3_bind_int64(event, 1, ++eventId);
                BindText(event, 2, uuid);
                BindText(event, 3, date);
                BindText(event, 4, mirrored ? "Feed" : "Note");
                // The text repeats the constants of the care insert above (Bloom, 250, 1.2, 6.1),
                // so change both together.
                BindText(event, 5, mirrored ? "Bloom | 250 ml | EC 1.20 | pH 6.10" : "looked fine");
                StepDone(db, event);
                if (mirrored) {
                    sqlite3_bind_int64(care, 1, eventId);
                    BindText(care, 2, uuid);
                    BindText(care, 3, date);
                    StepDone(db, care);
                }
            }
            // Plants 2, 6, 10 and so on get one harvest each: 2,500 at full size, 10 at tiny size.
            if (p % 4 == 2) {
                BindText(harvest, 1, uuid);
                StepDone(db, harvest);
            }
        }
        for (sqlite3_stmt* statement : {plant, event, care, harvest}) {
            sqlite3_finalize(statement);
        }
        Exec(db, "COMMIT; ANALYZE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }

    std::filesystem::path folder_;
};

// The static is built on the first call. Every benchmark calls this before its timed loop, so the
// long fill is not measured.
GrowLog& SharedLog() {
    static GrowLog log;
    return log;
}

// The first plant of the log: it has clones and its own full timeline.
const std::string kSelected = PlantUuid(1);

void BM_ListPlants(benchmark::State& state) {
    PlantStore store(SharedLog().database);
    std::vector<Plant> plants;
    for (auto _ : state) {
        if (!store.ListPlants(plants)) {
            state.SkipWithError("ListPlants failed");
        }
        benchmark::DoNotOptimize(plants.data());
    }
    state.counters["rows"] = static_cast<double>(plants.size());
}

// The same query stepped with plain sqlite3 calls, every column read.
void BM_ListPlantsBaseline(benchmark::State& state) {
    sqlite3* db = SharedLog().database.Handle();
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement = Prepare(
            db, "SELECT ID,UUID,Name,Strain,COALESCE((SELECT UUID FROM Plants m WHERE "
                "m.ID=p.MotherPlantID),''),Stage,Sex,Tent,PotSize,Medium,SeedDate,FlipHeightCm,"
                "FinalHeightCm,CloneDate,TransplantDate,FlipDate,HarvestDate,Notes FROM Plants p "
                "ORDER BY Strain COLLATE NOCASE,Name COLLATE NOCASE;");
        // Reset on each pass, so the counter reports the rows of one listing and not the sum over
        // all iterations.
        rows = 0;
        size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 18; ++column) {
                // Columns 0, 11 and 12 are ID, FlipHeightCm and FinalHeightCm, read as numbers;
                // the rest are read as text. These indexes and the count of 18 must follow the
                // SELECT list.
                if (column == 0 || column == 11 || column == 12) {
                    benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                    // Asked for after the text call, so the length is that of the UTF-8 text just
                    // fetched.
                    bytes += static_cast<size_t>(sqlite3_column_bytes(statement, column));
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ListEventsOfOnePlant(benchmark::State& state) {
    PlantStore store(SharedLog().database);
    std::vector<PlantEvent> events;
    for (auto _ : state) {
        if (!store.ListEvents(kSelected, events)) {
            state.SkipWithError("ListEvents failed");
        }
        benchmark::DoNotOptimize(events.data());
    }
    state.counters["rows"] = static_cast<double>(events.size());
}

// The same query for the same plant with plain sqlite3 calls.
void BM_ListEventsOfOnePlantBaseline(benchmark::State& state) {
    sqlite3* db = SharedLog().database.Handle();
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* statement =
            Prepare(db, "SELECT ID,PlantUUID,EventDate,EventType,Details FROM PlantEvents WHERE "
                        "PlantUUID=? ORDER BY EventDate DESC,ID DESC;");
        BindText(statement, 1, kSelected);
        rows = StepAllRows(statement);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SavePlantWithMother(benchmark::State& state) {
    PlantStore store(SharedLog().database);
    Plant plant;
    // Loaded once, outside the timing. A plant without a mother would leave no mother chain to
    // walk, so the benchmark stops here instead of timing a cheaper save.
    if (!plant.Load(store, PlantUuid(5)) || plant.MotherUUID.empty()) {
        state.SkipWithError("no plant with a mother");
        return;
    }
    long edit = 0;
    for (auto _ : state) {
        // The rising number gives each save in the loop a different text from the one before.
        plant.Notes = "edited " + std::to_string(++edit);
        if (!plant.Save(store)) {
            state.SkipWithError("Save failed");
        }
    }
}

// The row update alone, as one plain statement: what the store adds is its
// strain upsert and the walk up the mother chain.
void BM_SavePlantWithMotherBaseline(benchmark::State& state) {
    sqlite3* db = SharedLog().database.Handle();
    const std::string uuid = PlantUuid(5);
    long edit = 0;
    for (auto _ : state) {
        // No transaction is open here, so each UPDATE commits on its own and its time includes
        // that commit.
        sqlite3_stmt* statement = Prepare(db, "UPDATE Plants SET Notes=? WHERE UUID=?;");
        BindText(statement, 1, "edited " + std::to_string(++edit));
        BindText(statement, 2, uuid);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            state.SkipWithError("UPDATE failed");
        }
        sqlite3_finalize(statement);
    }
}

void BM_GetStrainSummary(benchmark::State& state) {
    PlantStore store(SharedLog().database);
    StrainSummary summary;
    for (auto _ : state) {
        if (!store.GetStrainSummary(1, summary)) {
            state.SkipWithError("GetStrainSummary failed");
        }
        benchmark::DoNotOptimize(summary.AvgDryWeightG);
    }
    state.counters["plants"] = summary.PlantCount;
}

// The same aggregate over the strain's plants and harvests with plain
// sqlite3 calls.
void BM_GetStrainSummaryBaseline(benchmark::State& state) {
    sqlite3* db = SharedLog().database.Handle();
    for (auto _ : state) {
        // A comparison yields 1 or 0, so each SUM counts the plants in one stage, and COALESCE
        // turns the NULL of an empty strain into 0. NULLIF keeps zeros out of the averages:
        // weights 0 and 90 average 90, not 45. Fill writes at most one harvest per plant, so the
        // second join repeats no plant in the counts.
        sqlite3_stmt* statement =
            Prepare(db, "SELECT s.ID,s.Name,COUNT(p.ID),COALESCE(SUM(p.Stage='Seed'),0),"
                        "COALESCE(SUM(p.Stage='Clone'),0),COALESCE(SUM(p.Stage='Veg'),0),"
                        "COALESCE(SUM(p.Stage='Flower'),0),COALESCE(SUM(p.Stage='Dry'),0),"
                        "COALESCE(SUM(p.Stage='Cure'),0),COALESCE(SUM(p.Stage='Harvested'),0),"
                        "COALESCE(SUM(p.Stage='Archived'),0),COUNT(h.ID),"
                        "COALESCE(AVG(NULLIF(h.DryWeightG,0)),0),"
                        "COALESCE(AVG(NULLIF(h.QualityRating,0)),0) "
                        "FROM Strains s LEFT JOIN Plants p ON p.Strain=s.Name "
                        "LEFT JOIN HarvestRecords h ON h.PlantUUID=p.UUID "
                        "WHERE s.ID=? GROUP BY s.ID,s.Name;");
        sqlite3_bind_int64(statement, 1, 1);
        // Grouping by the strain gives one row if it exists, even without plants thanks to the
        // LEFT JOINs, and none if it doesn't.
        if (StepAllRows(statement) != 1) {
            state.SkipWithError("summary query failed");
        }
    }
}

// Each iteration deletes another plant with its whole timeline and care log.
void BM_DeletePlant(benchmark::State& state) {
    GrowLog& log = SharedLog();
    PlantStore store(log.database);
    for (auto _ : state) {
        // The index counts down from the last plant and must not fall below 0, which the fixed
        // iteration count ensures. The increment happens even when the delete fails, so the next
        // pass moves on to another plant.
        const std::string uuid = PlantUuid(log.size.plants - 1 - log.nextDeleted++);
        if (!store.DeletePlant(uuid)) {
            state.SkipWithError("DeletePlant failed");
        }
    }
    state.counters["events_per_plant"] = static_cast<double>(log.size.eventsPerPlant);
}

// The same delete as one plain sqlite3 statement.
void BM_DeletePlantBaseline(benchmark::State& state) {
    GrowLog& log = SharedLog();
    sqlite3* db = log.database.Handle();
    for (auto _ : state) {
        const std::string uuid = PlantUuid(log.size.plants - 1 - log.nextDeleted++);
        sqlite3_stmt* statement = Prepare(db, "DELETE FROM Plants WHERE UUID=?;");
        BindText(statement, 1, uuid);
        if (sqlite3_step(statement) != SQLITE_DONE) {
            state.SkipWithError("DELETE failed");
        }
        sqlite3_finalize(statement);
    }
}

// Two benchmarks at 40 iterations use up 80 of the 10,000 plants. At 3 each they take 39 down to
// 34 of the tiny log, well clear of plants 1 and 5, which the other benchmarks read. Raising the
// count or repeating the runs uses up more plants.
long DeleteIterations() {
    return BenchSize(40, 3);
}

BENCHMARK(BM_ListPlants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPlantsBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListEventsOfOnePlant)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListEventsOfOnePlantBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePlantWithMother)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePlantWithMotherBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetStrainSummary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetStrainSummaryBaseline)->Unit(benchmark::kMicrosecond);
// Benchmarks run in registration order by default, so the deletes stay below the rest. Without
// Iterations the library would choose the count from the measured time and could run out of
// plants.
BENCHMARK(BM_DeletePlant)->Unit(benchmark::kMillisecond)->Iterations(DeleteIterations());
BENCHMARK(BM_DeletePlantBaseline)->Unit(benchmark::kMillisecond)->Iterations(DeleteIterations());

} // namespace

BENCHMARK_MAIN();
