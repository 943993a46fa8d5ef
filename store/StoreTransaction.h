#pragma once

struct sqlite3;

// A write that spans several statements. Begin starts "BEGIN IMMEDIATE;"
// on a connection in auto-commit mode, or a savepoint inside a transaction
// that a caller (an import, say) already holds, so the store's operations
// can run within one outer transaction. Not committed by the end of the
// scope means rolled back (only the savepoint's part, when nested).
// The transaction statements record no error text.
class StoreTransaction {
public:
    explicit StoreTransaction(sqlite3* db) : db_(db) {}
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // False when the transaction could not start; nothing has been written.
    bool Begin();
    // False, after rolling back, when the commit (or release) fails.
    bool Commit();
    void Rollback();

private:
    bool Run(const char* sql);

    sqlite3* db_ = nullptr;
    bool active_ = false;
    bool nested_ = false;
};
