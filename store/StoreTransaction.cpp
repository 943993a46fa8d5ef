#include "store/StoreTransaction.h"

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

bool StoreTransaction::Run(const char* sql) {
    return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool StoreTransaction::Begin() {
    if (active_ || db_ == nullptr) {
        return false;
    }
    nested_ = sqlite3_get_autocommit(db_) == 0;
    active_ = Run(nested_ ? kSavepoint : "BEGIN IMMEDIATE;");
    return active_;
}

bool StoreTransaction::Commit() {
    if (!active_) {
        return false;
    }
    if (!Run(nested_ ? kRelease : "COMMIT;")) {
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
