/*
 * Takes one SQL statement from preparation through binding and stepping to the reading of its
 * columns. ok_ is the gate between the stages: the constructor sets it, a failed bind clears it,
 * and Step leaves the engine alone while it is false. Results pass through Noted, which reports
 * failures to the owning PlantDatabase; on a bare connection there is no owner to tell.
 */
#include "store/StoreStatement.h"

#include "store/PlantDatabase.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

// The text of a result column of the current row; NULL gives "".
std::string ColumnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, because this call may convert the value and the byte
    // count must describe the converted form.
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return std::string();
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

int BindTextCode(sqlite3_stmt* statement, int position, std::string_view text) {
    // The engine takes the length as int; a longer text cannot be bound.
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        return SQLITE_TOOBIG;
    }
    // data() of an empty view may be null, which would bind NULL instead of ''.
    const char* bytes = text.empty() ? "" : text.data();
    // SQLITE_TRANSIENT makes the engine copy the bytes, so the caller's text may go away before
    // the step.
    return sqlite3_bind_text(statement, position, bytes, static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
}

} // namespace

StoreStatement::StoreStatement(sqlite3* db, const char* sql) : db_(db) {
    ok_ = db != nullptr && sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) == SQLITE_OK &&
          statement_ != nullptr;
}

StoreStatement::StoreStatement(PlantDatabase& database, const char* sql)
    : db_(database.Handle()), owner_(&database) {
    database.NoteStatementStart();
    ok_ = db_ != nullptr && Noted(sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr)) &&
          statement_ != nullptr;
    // While writes are refused a statement that would write never runs.
    if (ok_ && database.WritesRefused() && sqlite3_stmt_readonly(statement_) == 0) {
        // Step will answer SQLITE_MISUSE from here on, which hides the cause, so the refusal is
        // noted now. The prepared statement is still finalized by the destructor.
        database.NoteRefusedWrite();
        ok_ = false;
    }
}

StoreStatement::~StoreStatement() {
    sqlite3_finalize(statement_);
}

bool StoreStatement::Noted(int rc) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
        return true;
    }
    if (owner_ != nullptr) {
        owner_->NoteFailure(rc);
    }
    return false;
}

int StoreStatement::Step() {
    if (!ok_) {
        return SQLITE_MISUSE;
    }
    const int rc = sqlite3_step(statement_);
    Noted(rc);
    return rc;
}

bool StoreStatement::Run() {
    return Step() == SQLITE_DONE;
}

bool StoreStatement::RunChangingRow() {
    // An UPDATE whose WHERE matches nothing still ends in SQLITE_DONE, with a change count of 0.
    // The count belongs to the connection, so it is read before another write can replace it.
    return Run() && sqlite3_changes(db_) > 0;
}

bool StoreStatement::RunInsert(int64_t& rowId) {
    if (!Run()) {
        return false;
    }
    rowId = sqlite3_last_insert_rowid(db_);
    return true;
}

void StoreStatement::Reset() {
    // Parameters left unbound afterwards are NULL. ok_ is not restored, so a statement whose bind
    // failed stays unusable.
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

int64_t StoreStatement::Int64(int column) const {
    return sqlite3_column_int64(statement_, column);
}

int32_t StoreStatement::Int32(int column) const {
    // A stored 3000000000 comes back as 2147483647, where a plain cast would wrap to a negative
    // number.
    return static_cast<int32_t>(
        std::clamp<int64_t>(sqlite3_column_int64(statement_, column), INT32_MIN, INT32_MAX));
}

double StoreStatement::Double(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::string StoreStatement::Text(int column) const {
    return ColumnText(statement_, column);
}

void StoreStatement::BindOne(int position, std::string_view text) {
    // The short circuit skips each bind after a failed one, so the first failure's code is the one
    // noted.
    ok_ = ok_ && Noted(BindTextCode(statement_, position, text));
}

void StoreStatement::BindOne(int position, int64_t value) {
    ok_ = ok_ && Noted(sqlite3_bind_int64(statement_, position, value));
}

void StoreStatement::BindOne(int position, int32_t value) {
    ok_ = ok_ && Noted(sqlite3_bind_int(statement_, position, value));
}

void StoreStatement::BindOne(int position, double value) {
    ok_ = ok_ && Noted(sqlite3_bind_double(statement_, position, value));
}

bool BindText(sqlite3_stmt* statement, int position, std::string_view text) {
    return BindTextCode(statement, position, text) == SQLITE_OK;
}
