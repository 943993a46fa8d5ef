#pragma once

// Plain sqlite3 calls for building large grow logs and for the baselines
// the store is measured against; any failure ends the benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>

// The UUID of the index-th plant of a benchmark log.
inline std::string PlantUuid(long index) {
    char text[64];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012ld", index);
    return text;
}

inline void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, message != nullptr ? message : "");
        std::abort();
    }
}

inline sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::abort();
    }
    return statement;
}

inline void StepDone(sqlite3* db, sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
    sqlite3_reset(statement);
}

inline void BindText(sqlite3_stmt* statement, int position, const std::string& text) {
    sqlite3_bind_text(statement, position, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// Steps statement to its end, touching every column of every row as text,
// and finalizes it; answers the number of rows.
inline size_t StepAllRows(sqlite3_stmt* statement) {
    size_t rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            bytes += static_cast<size_t>(sqlite3_column_bytes(statement, column));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Binds the first six parameters of a plant INSERT (ID, UUID, Name,
// Strain, MotherPlantID, Stage) for the index-th plant of a benchmark log:
// every tenth plant is a mother, the nine after it are her clones.
inline void BindBenchPlant(sqlite3_stmt* statement, long index, long strains) {
    static const char* const stages[] = {"Veg", "Flower", "Harvested", "Clone"};
    sqlite3_bind_int64(statement, 1, index + 1);
    BindText(statement, 2, PlantUuid(index));
    BindText(statement, 3, "Plant " + std::to_string(index));
    BindText(statement, 4, "Strain " + std::to_string(index % strains));
    if (index % 10 != 0) {
        sqlite3_bind_int64(statement, 5, (index / 10) * 10 + 1);
    } else {
        sqlite3_bind_null(statement, 5);
    }
    BindText(statement, 6, stages[index % 4]);
}

// A new folder under /tmp for one benchmark run.
inline std::filesystem::path MakeBenchFolder() {
    char pattern[] = "/tmp/kelvara-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::abort();
    }
    return pattern;
}
