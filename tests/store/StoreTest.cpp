/*
 * Runs plain SQL against SQLite files, rewrites the bytes of database files to imitate damage or a
 * killed writer, and gives each test a freshly opened store. The query helpers go through
 * QueryRows, which turns values into text and reports an SQL error as a test failure without
 * stopping the caller. The helpers that damage a page first ask SQLite where a b-tree begins,
 * close that connection and only then edit the file. SetUp opens the database, and TearDown checks
 * it if it is still open.
 */
#include "tests/store/StoreTest.h"

#include <filesystem>
#include <sqlite3.h>

void ExecSql(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message != nullptr ? message : "");
    // A success leaves message null, which sqlite3_free accepts.
    sqlite3_free(message);
}

std::vector<std::vector<std::string>> QueryRows(sqlite3* db, const std::string& sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in sql is compiled and run; text after it is ignored.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return rows;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const auto* text = sqlite3_column_text(statement, i);
            // NULL gets its own marker so that it differs from an empty string. A value with a
            // zero byte inside is cut off there.
            row.push_back(text == nullptr ? "<null>" : reinterpret_cast<const char*>(text));
        }
    }
    // The loop ends on any code but SQLITE_ROW, and only SQLITE_DONE means that the rows are
    // complete. After an error the rows read so far are still returned.
    EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return rows;
}

int64_t QueryInt(sqlite3* db, const std::string& sql) {
    const auto rows = QueryRows(db, sql);
    if (rows.size() != 1 || rows[0].size() != 1) {
        ADD_FAILURE() << sql << " gave no single value";
        return -1;
    }
    // The value must be an integer: a NULL, such as MAX gives on an empty table, arrives as
    // "<null>", and stoll throws on it.
    return std::stoll(rows[0][0]);
}

std::string QueryText(sqlite3* db, const std::string& sql) {
    const auto rows = QueryRows(db, sql);
    if (rows.size() != 1 || rows[0].size() != 1) {
        ADD_FAILURE() << sql << " gave no single value";
        return {};
    }
    return rows[0][0];
}

std::string DumpDatabase(sqlite3* db) {
    std::string dump;
    for (const auto& object : QueryRows(db, "SELECT type,name,COALESCE(sql,'') FROM "
                                            "sqlite_master ORDER BY type,name;")) {
        dump += object[0] + " " + object[1] + ": " + object[2] + "\n";
        if (object[0] != "table") {
            continue;
        }
        // Sorting by the first column keeps the dump from depending on the order in which rows are
        // stored.
        for (const auto& row : QueryRows(db, "SELECT * FROM \"" + object[1] + "\" ORDER BY 1;")) {
            for (const auto& value : row) {
                dump += value + "|";
            }
            dump += "\n";
        }
    }
    return dump;
}

void ExpectDatabaseSound(sqlite3* db) {
    EXPECT_EQ(QueryRows(db, "PRAGMA integrity_check;"),
              (std::vector<std::vector<std::string>>{{"ok"}}));
    EXPECT_TRUE(QueryRows(db, "PRAGMA foreign_key_check;").empty());
}

namespace {

// The bytes of the file at path and where in them the first page of the
// table's (or index's) b-tree begins.
void ReadRootPage(const std::string& path, const std::string& table, std::string& bytes,
                  size_t& at) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const int64_t page =
        QueryInt(db, "SELECT rootpage FROM sqlite_master WHERE type IN ('table','index') "
                     "AND name='" +
                         table + "';");
    const int64_t pageSize = QueryInt(db, "PRAGMA page_size;");
    sqlite3_close(db);
    // Page 1 holds the schema table itself, so another b-tree has a higher root. A name that is
    // not found makes QueryInt return -1 and stops here too.
    ASSERT_GT(page, 1) << table;
    bytes = ReadFileBytes(path);
    // Pages count from 1: with 4096-byte pages, page 3 begins at byte 8192.
    at = static_cast<size_t>((page - 1) * pageSize);
    // The callers read a page header of eight bytes and two cell pointers of two bytes each, so
    // bytes at to at + 11 must exist.
    ASSERT_LT(at + 12, bytes.size());
}

} // namespace

void DamageTablePage(const std::string& path, const std::string& table) {
    std::string bytes;
    size_t at = 0;
    // A failed ASSERT in ReadRootPage returns only from that function; this wrapper stops here as
    // well, before an empty buffer could be indexed or written over the file.
    ASSERT_NO_FATAL_FAILURE(ReadRootPage(path, table, bytes, at));
    bytes[at] = '\x07';
    WriteFileBytes(path, bytes);
}

void DuplicateRowId(const std::string& path, const std::string& table) {
    std::string bytes;
    size_t at = 0;
    ASSERT_NO_FATAL_FAILURE(ReadRootPage(path, table, bytes, at));
    // A table that has outgrown one page has an interior page as its root, whose cells are laid
    // out differently.
    ASSERT_EQ(bytes[at], '\x0D') << "not a table leaf page";
    const auto byteAt = [&](size_t offset) { return static_cast<unsigned char>(bytes[offset]); };
    // The cell count is a big-endian pair of bytes at offset 3 of the page.
    ASSERT_GE(byteAt(at + 3) * 256 + byteAt(at + 4), 2) << "fewer than two rows";
    // A cell: its payload size and its rowid, each a varint, then the payload.
    const auto rowIdAt = [&](int cell) {
        // Cell pointers follow the eight-byte leaf header in key order, so cell 1 has its pointer
        // at at + 10. The pointer counts from the start of the page: bytes 0x0F 0xE0 mean 15 * 256
        // + 224 = 4064.
        const size_t pointer = at + 8 + 2 * static_cast<size_t>(cell);
        size_t offset = at + byteAt(pointer) * 256 + byteAt(pointer + 1);
        // In a varint each byte but the last has its high bit set, so this stops on the last byte
        // of the payload size, and the rowid starts one further.
        while ((byteAt(offset) & 0x80) != 0) {
            ++offset;
        }
        return offset + 1;
    };
    const size_t first = rowIdAt(0);
    const size_t second = rowIdAt(1);
    // A rowid below 128 fits in one varint byte, so copying that byte replaces the whole rowid and
    // moves nothing else in the cell.
    ASSERT_LT(byteAt(first), 0x80);
    ASSERT_LT(byteAt(second), 0x80);
    bytes[second] = bytes[first];
    WriteFileBytes(path, bytes);
}

void LeaveUnfinishedChange(const std::string& path, const std::string& sql) {
    // The writer works on a copy whose files are copied back while its
    // transaction is open: what the disk holds when a writer dies there.
    const std::string scratch = path + ".writer";
    WriteFileBytes(scratch, ReadFileBytes(path));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(scratch.c_str(), &db), SQLITE_OK);
    // A one-page cache writes changed pages to the file before the commit.
    ExecSql(db, "PRAGMA cache_size=1;BEGIN IMMEDIATE;" + sql);
    ASSERT_TRUE(std::filesystem::exists(scratch + "-journal"));
    // Both files must be copied before the rollback below undoes the change. The journal is named
    // after path because SQLite looks for it under that name; the next connection to read path can
    // then roll the change back.
    WriteFileBytes(path, ReadFileBytes(scratch));
    WriteFileBytes(path + "-journal", ReadFileBytes(scratch + "-journal"));
    ExecSql(db, "ROLLBACK;");
    sqlite3_close(db);
    std::filesystem::remove(scratch);
}

std::string WithChangeCounterAdvanced(std::string bytes) {
    // Bytes 24 to 27 of the header, a big-endian count of the file's changes.
    uint32_t counter = 0;
    // The checked access throws if the header is shorter than 28 bytes, so the unchecked writes
    // below stay in range.
    for (size_t i = 24; i < 28; ++i) {
        counter = (counter << 8) | static_cast<unsigned char>(bytes.at(i));
    }
    ++counter;
    // Writes the lowest byte first, from the end: 00 00 01 FF is 511 and becomes 00 00 02 00,
    // which is 512.
    for (size_t i = 27; i >= 24; --i) {
        bytes[i] = static_cast<char>(counter & 0xFF);
        counter >>= 8;
    }
    return bytes;
}

OtherConnection::OtherConnection(const std::string& path, int busyTimeoutMs) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK) << path;
    sqlite3_busy_timeout(db_, busyTimeoutMs);
}

// Closing rolls back a transaction that is still open, so a lock that was not released ends with
// the object.
OtherConnection::~OtherConnection() {
    sqlite3_close(db_);
}

void StoreTest::SetUp() {
    path = (dir / "rhizodesk" / "plants.sqlite").string();
    std::string error;
    ASSERT_TRUE(database.Open(path, &error)) << error;
}

void StoreTest::TearDown() {
    // TearDown also runs after a failed SetUp or a test that closed the database, when there is no
    // connection to check.
    if (database.IsOpen()) {
        ExpectDatabaseSound(Db());
    }
}

int64_t StoreTest::Count(const std::string& table) const {
    return QueryInt(Db(), "SELECT COUNT(*) FROM " + table + ";");
}

// A refused plant marks the test as failed, but the plant is still returned and the test goes on.
Plant StoreTest::MakePlant(const std::string& name, const std::string& strain,
                           const std::string& motherUuid) {
    Plant plant;
    plant.Name = name;
    plant.Strain = strain;
    plant.MotherUUID = motherUuid;
    EXPECT_TRUE(store.AddPlant(plant)) << name;
    return plant;
}

CareEntry StoreTest::MakeCare(const Plant& plant, CareAction action, const std::string& date,
                              double amountMl) {
    CareEntry entry;
    entry.PlantUUID = plant.UUID;
    entry.Action = action;
    entry.CareDate = date;
    entry.AmountMl = amountMl;
    EXPECT_TRUE(store.AddCareEntry(entry));
    return entry;
}
