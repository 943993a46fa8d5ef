#pragma once

#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// Plain SQL on a connection, bypassing the store: for setting up files the
// store would never write and for checking what it did write.
void ExecSql(sqlite3* db, const std::string& sql);
std::vector<std::vector<std::string>> QueryRows(sqlite3* db, const std::string& sql);
int64_t QueryInt(sqlite3* db, const std::string& sql);
std::string QueryText(sqlite3* db, const std::string& sql);
// Every table's definition and rows as text, to see that nothing changed.
std::string DumpDatabase(sqlite3* db);
// integrity_check says "ok" and foreign_key_check finds nothing.
void ExpectDatabaseSound(sqlite3* db);

// Damages the first page of the table's (or index's) b-tree in the file at
// path, which no connection may hold open, as a failing disk would: its page
// type becomes one that no page has, so reading the table fails with
// "database disk image is malformed". The schema stays readable.
void DamageTablePage(const std::string& path, const std::string& table);
// Gives the second row of the table's first page the first row's rowid, as
// a damaged page may: the table then reads that rowid twice, and the
// engine's checks find the page out of order. The rowids must be below 128.
void DuplicateRowId(const std::string& path, const std::string& table);
// Leaves the file at path as a writer killed in the middle of the
// statements leaves it: part of their change in the file, the pages as they
// were in a hot journal beside it (path + "-journal"), no lock held.
void LeaveUnfinishedChange(const std::string& path, const std::string& sql);
// The bytes of a database file as another writer leaves them: the file
// change counter moved on, so that an open connection reads every page
// afresh instead of from its cache.
std::string WithChangeCounterAdvanced(std::string bytes);

// Another program's connection to the same file, as the sqlite3 shell
// opens it: it runs what it is given and takes and lets go of its locks.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path, int busyTimeoutMs = 0);
    ~OtherConnection();
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    void Exec(const std::string& sql) const { ExecSql(db_, sql); }
    // "BEGIN EXCLUSIVE": no other connection reads or writes until Release.
    void Lock() const { Exec("BEGIN EXCLUSIVE;"); }
    // "BEGIN IMMEDIATE": others may read, but not write.
    void LockWrites() const { Exec("BEGIN IMMEDIATE;"); }
    void Release() const { Exec("COMMIT;"); }

private:
    sqlite3* db_ = nullptr;
};

// A new, open database file in a temporary folder with its store. Every
// test ends by checking the file's integrity and foreign keys.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    sqlite3* Db() const { return database.Handle(); }
    int64_t Count(const std::string& table) const;

    // Stores a plant named name (in strain, with mother) and returns it.
    Plant MakePlant(const std::string& name, const std::string& strain = "",
                    const std::string& motherUuid = "");
    CareEntry MakeCare(const Plant& plant, CareAction action, const std::string& date,
                       double amountMl);

    TempDir dir;
    std::string path;
    PlantDatabase database;
    PlantStore store{database};
};
