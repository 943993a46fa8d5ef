#pragma once

class PlantDatabase;

// A write that spans several statements. Begin starts "BEGIN IMMEDIATE;"
// on a connection in auto-commit mode, or a savepoint inside a transaction
// that a caller (an import, say) already holds, so the store's operations
// can run within one outer transaction. Not committed by the end of the
// scope means rolled back (only the savepoint's part, when nested).
// A Begin or Commit that fails is noted on the database as a failed
// statement is (PlantDatabase::EngineCode); the rollback that follows a
// failure leaves that note alone.
class StoreTransaction {
public:
    explicit StoreTransaction(PlantDatabase& database) : database_(database) {}
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // False when the transaction could not start (or the database refuses
    // writes); nothing has been written.
    bool Begin();
    // False, after rolling back, when the commit (or release) fails.
    bool Commit();
    void Rollback();

private:
    // The statement's result code.
    int Run(const char* sql);

    PlantDatabase& database_;
    bool active_ = false;
    bool nested_ = false;
};
