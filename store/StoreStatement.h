#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class PlantDatabase;
struct sqlite3;
struct sqlite3_stmt;

// One prepared statement of a fixed SQL text with "?" parameters, finalized
// when the object goes away, so no statement outlives its operation. Values
// are only ever bound, never pasted into the SQL. A failed preparation or
// bind makes every later call fail, so callers test once at the end.
class StoreStatement {
public:
    StoreStatement(sqlite3* db, const char* sql);
    // On the database's connection, which learns of the statement's start
    // and of each of its failures (PlantDatabase::EngineCode), so that a
    // failure's reason outlives the rollback that follows it. While the
    // database refuses writes, a statement that would write fails at once
    // with the engine's read-only error.
    StoreStatement(PlantDatabase& database, const char* sql);
    ~StoreStatement();
    StoreStatement(const StoreStatement&) = delete;
    StoreStatement& operator=(const StoreStatement&) = delete;

    // False once the preparation or any bind has failed.
    bool Ok() const { return ok_; }

    // Binds the values to the parameters from 1 on, in order: texts (string,
    // string_view, const char*) as UTF-8 bytes, int64_t as a row id, int32_t
    // as a small count, double as a measurement.
    template <typename... Values>
    bool Bind(const Values&... values) {
        return BindFrom(1, values...);
    }
    // As Bind, from the parameter at first on.
    template <typename... Values>
    bool BindFrom(int first, const Values&... values) {
        [[maybe_unused]] int position = first;
        (BindOne(position++, values), ...);
        return ok_;
    }

    // One step: SQLITE_ROW, SQLITE_DONE or the engine's error code
    // (SQLITE_MISUSE when the statement is not usable).
    int Step();
    // Runs a write: true when its one step ended in SQLITE_DONE.
    bool Run();
    // Runs an UPDATE or DELETE: true only when it also changed a row.
    bool RunChangingRow();
    // Runs an INSERT and writes the new row id into rowId on success.
    bool RunInsert(int64_t& rowId);
    // Makes the statement ready to be stepped again with new values.
    void Reset();

    int64_t Int64(int column) const;
    // A 32-bit column read through 64 bits and clamped, so any stored number
    // comes back in range.
    int32_t Int32(int column) const;
    double Double(int column) const;
    std::string Text(int column) const;

private:
    // Passes a failed call's result on to the database, if any; answers ok.
    bool Noted(int rc);
    void BindOne(int position, std::string_view text);
    void BindOne(int position, int64_t value);
    void BindOne(int position, int32_t value);
    void BindOne(int position, double value);
    template <typename T>
    void BindOne(int position,
                 const T& value) requires std::is_convertible_v<const T&, std::string_view> {
        BindOne(position, std::string_view(value));
    }

    sqlite3* db_ = nullptr;
    PlantDatabase* owner_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
};

// sqlite3_bind_text with the text's length in bytes and a private copy.
bool BindText(sqlite3_stmt* statement, int position, std::string_view text);
