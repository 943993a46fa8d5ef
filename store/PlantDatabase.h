#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

// The open SQLite connection of the grow log. Open creates or migrates the
// schema on every start; the statement layer (PlantStore) prepares its own
// statements on Handle(). Main thread only; never copied.
class PlantDatabase {
public:
    PlantDatabase() = default;
    ~PlantDatabase();
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // Closes any open connection, creates the parent folder (errors ignored),
    // opens or creates the file read-write and brings its schema up to date,
    // all of it or none. False, closed, with the reason in LastError() and
    // *error (when given): the engine's message when the file cannot be
    // opened for writing or the schema cannot be set up; what is at the path
    // when it is no regular file; a text naming the folder when the folder
    // cannot take the journal that every write needs. Each of these leaves
    // the file's bytes as they were, and so do the refusals of a file that a
    // newer program wrote (its recorded schema version is higher, or its
    // timeline table has columns or event types this program does not know),
    // of one that is no grow log (another program's tables only, or a
    // grow-log table without the columns every grow log has) and of a
    // damaged file that would need converting. On success the file records
    // this program's schema version.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Closes the connection when open and clears the path; LastError() stays.
    void Close();
    // Runs one or more statements without result rows; false with the
    // engine's message in LastError().
    bool Exec(const std::string& sql);

    // The engine's words for the connection's last failed call (a store
    // operation that answered false, say); read at once after the failure,
    // since the next call replaces them. Empty while closed.
    std::string EngineMessage() const;
    // While refused, every write through this connection fails with the
    // engine's read-only error and the file keeps every byte: for a grow log
    // that cannot be read. False, with LastError(), when the switch failed.
    bool SetWritesRefused(bool refused);

    bool IsOpen() const { return handle_ != nullptr; }
    sqlite3* Handle() const { return handle_; }
    const std::string& Path() const { return path_; }
    // The message of the last failure of Open or Exec; never cleared.
    const std::string& LastError() const { return lastError_; }

private:
    // What the stored timeline table is: none yet, this program's, the old
    // one the rebuild converts, or one a newer program made.
    enum class TimelineForm { Missing, Current, Old, Unknown };

    // Foreign keys off, then in one transaction the checks and ChangeSchema;
    // rolled back on any failure, so the file is changed whole or not at all.
    bool EnsureSchema();
    // Inside the schema step's transaction: the checks, then the tables,
    // columns, timeline rebuild, indexes and version records that the file
    // lacks; a file that was changed must pass CheckIntact.
    bool ChangeSchema();
    // Reads the schema records without writing; false, with the text in
    // LastError(), for a file this program must not change (newer, or no
    // grow log).
    bool CheckReadable(TimelineForm& timeline);
    // Whether the file is a grow log this program may complete: new, or its
    // grow-log tables are tables with every column that a grow log's
    // statements name (the column additions' excepted).
    bool CheckForm();
    // user_version and the SchemaMeta version (empty when there is none).
    bool ReadRecordedVersions(int64_t& inHeader, std::string& inMeta);
    bool ReadTimelineForm(TimelineForm& form);
    // Writes this program's version into both records unless they hold it;
    // written tells whether it did.
    bool RecordSchemaVersion(bool& written);
    // The engine's quick check of the whole file; false, with the damage
    // described in LastError(), unless it answers "ok".
    bool CheckIntact();
    // The first column of the one row of a query.
    bool ReadInt64(const char* sql, int64_t& value);
    // Runs a clean-up statement after a failure without losing its text.
    void ExecKeepingError(const char* sql);
    void RecordError();

    sqlite3* handle_ = nullptr;
    std::string path_;
    std::string lastError_;
};

// A new random version-4 UUID, 36 lower-case characters (8-4-4-4-12).
std::string NewUuid();
