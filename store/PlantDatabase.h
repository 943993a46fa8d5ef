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
    // opens or creates the file read-write and brings its schema up to date.
    // False, closed, with the engine's message in LastError() and *error
    // (when given), when the file cannot be opened for writing or the schema
    // cannot be set up; false with a text naming the folder, the file not
    // touched, when the folder cannot take the journal that every write needs;
    // false, every byte unchanged, when a newer program wrote the file (its
    // recorded schema version is higher, or its timeline table has columns or
    // event types this program does not know). On success the file records
    // this program's schema version.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Closes the connection when open and clears the path; LastError() stays.
    void Close();
    // Runs one or more statements without result rows; false with the
    // engine's message in LastError().
    bool Exec(const std::string& sql);

    bool IsOpen() const { return handle_ != nullptr; }
    sqlite3* Handle() const { return handle_; }
    const std::string& Path() const { return path_; }
    // The message of the last failure of Open or Exec; never cleared.
    const std::string& LastError() const { return lastError_; }

private:
    // What the stored timeline table is: none yet, this program's, the old
    // one the rebuild converts, or one a newer program made.
    enum class TimelineForm { Missing, Current, Old, Unknown };

    bool EnsureSchema();
    // Reads the schema records without writing; false, with the newer-version
    // text in LastError(), for a file this program must not change.
    bool CheckReadable(TimelineForm& timeline);
    // user_version and the SchemaMeta version (empty when there is none).
    bool ReadRecordedVersions(int64_t& inHeader, std::string& inMeta);
    bool ReadTimelineForm(TimelineForm& form);
    // Converts the old timeline in one transaction; on failure it stays.
    bool RebuildTimeline();
    // Writes this program's version into both records unless they hold it.
    bool RecordSchemaVersion();
    void RecordError();

    sqlite3* handle_ = nullptr;
    std::string path_;
    std::string lastError_;
};

// A new random version-4 UUID, 36 lower-case characters (8-4-4-4-12).
std::string NewUuid();
