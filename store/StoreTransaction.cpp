/*
 * Runs a group of writes as a transaction or as a savepoint. Begin makes that choice once and
 * keeps it in nested_, from which Commit and Rollback pick their matching statements. active_ is
 * true only between a successful Begin and its end, so the destructor can call Rollback
 * unconditionally.
 */
#include "store/StoreTransaction.h"

#include "store/PlantDatabase.h"

#include <sqlite3.h>

namespace {
// Savepoints of one name nest; each release or rollback acts on the newest.
constexpr const char* kSavepoint = "SAVEPOINT PlantStoreWrite;";
constexpr const char* kRelease = "RELEASE PlantStoreWrite;";
constexpr const char* kRollbackTo = "ROLLBACK TO PlantStoreWrite;";
} // namespace

StoreTransaction::~StoreTransaction() {
    Rollback();
}

int StoreTransaction::Run(const char* sql) {
    sqlite3* db = database_.Handle();
    return db != nullptr ? sqlite3_exec(db, sql, nullptr, nullptr, nullptr) : SQLITE_MISUSE;
}

bool StoreTransaction::Begin() {
    if (active_ || database_.Handle() == nullptr) {
        return false;
    }
    database_.NoteStatementStart();
    if (database_.WritesRefused()) {
        database_.NoteRefusedWrite();
        return false;
    }
    // Autocommit is off inside an open transaction, where a second BEGIN would fail.
    nested_ = sqlite3_get_autocommit(database_.Handle()) == 0;
    const int rc = Run(nested_ ? kSavepoint : "BEGIN IMMEDIATE;");
    active_ = rc == SQLITE_OK;
    if (!active_) {
        database_.NoteFailure(rc);
    }
    return active_;
}

bool StoreTransaction::Commit() {
    if (!active_) {
        return false;
    }
    const int rc = Run(nested_ ? kRelease : "COMMIT;");
    if (rc != SQLITE_OK) {
        // A failed COMMIT can leave the transaction open, hence the rollback; its own results are
        // dropped, so this code stays the one noted.
        database_.NoteFailure(rc);
        Rollback();
        return false;
    }
    active_ = false;
    return true;
}

void StoreTransaction::Rollback() {
    if (!active_) {
        return;
    }
    active_ = false;
    if (nested_) {
        // Rolling back to a savepoint keeps it open; release it as well.
        Run(kRollbackTo);
        Run(kRelease);
    } else {
        Run("ROLLBACK;");
    }
}
