#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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
    // the file's bytes as they were, its write-ahead log's too, and so do
    // the refusals of a file that a newer program wrote (its recorded schema
    // version is higher, or its timeline table has columns or event types
    // this program does not know), of one that is no grow log (another
    // program's tables only, or a grow-log table without the columns every
    // grow log has), of a damaged file that would need converting, of one
    // whose conversion would leave a row referring to a missing one, and of
    // one whose unfinished change (a journal a crash left) could not be
    // judged on a copy. The file is judged through a connection that cannot
    // write before one that can is opened. On success the file records this
    // program's schema version.
    bool Open(const std::string& path, std::string* error = nullptr);
    // Opens an existing grow log for reading only: nothing done through the
    // connection writes the file or a journal of it (every write fails with
    // the engine's read-only error). False, closed, with the reason as Open
    // gives it, for a file Open would refuse, for one that is missing, for
    // one with an unfinished change, and for one Open would still have to
    // convert.
    bool OpenReadOnly(const std::string& path, std::string* error = nullptr);
    // Closes the connection when open and clears the path and the notes;
    // LastError() stays.
    void Close();
    // What the last Open let pass and the grower should hear of: each row
    // that already referred to a missing row before a conversion, one text
    // per row ("This grow log already held a row that refers to a missing
    // one, kept as it was: row 3 of PlantCareEntries refers to a row of
    // Plants that is missing."). Empty when there was none.
    const std::vector<std::string>& OpenNotes() const { return openNotes_; }
    // Runs one or more statements without result rows; false with the
    // engine's message in LastError().
    bool Exec(const std::string& sql);

    // The engine's answer to the last store statement or transaction of this
    // connection that failed since the latest one began (a store operation
    // that answered false, say): its primary result code, SQLITE_OK when
    // none failed (the operation refused for a reason of its own), and its
    // words, empty then. The rollback that follows a failure keeps them.
    // Read at once after the failure; closed, there are none.
    int EngineCode() const { return failureCode_; }
    const std::string& EngineMessage() const { return failureMessage_; }
    // That failure was another connection's lock (SQLITE_BUSY): a later
    // try may store what it refused.
    bool FailedOnLock() const;
    // That failure was the engine's own, neither a lock nor a rule of the
    // data (a constraint): a full disk, an I/O error, which may pass too.
    bool FailedOnFault() const;
    // The engine's words for the first statement that met a damaged file
    // (SQLITE_CORRUPT, SQLITE_NOTADB) since the open or the last
    // AllowWrites(); empty when none did. From that statement on the
    // connection refuses writes, as after RefuseWrites(), and
    // onDamage hears of it once, with these words, while the statement's
    // operation is still failing (so it may not close the connection).
    const std::string& DamageText() const { return damageText_; }
    std::function<void(const std::string& words)> onDamage;
    // Whether the file at Path() is no longer the one this connection has
    // open: another file was put in its place, or it was removed. Such a
    // connection reads the old file and the engine refuses every write to
    // it ("attempt to write a readonly database"); onReplaced hears of the
    // first such refusal once, while its operation is still failing.
    bool FileReplaced() const;
    // Whether nothing is at Path() any more: the file was removed (rather
    // than another put in its place).
    bool FileRemoved() const;
    std::function<void()> onReplaced;
    // From now on every write of the store through this connection fails
    // with the engine's read-only error and the file keeps every byte: for a
    // grow log that cannot be read, or may not be written now. This cannot
    // fail: the store's own statements and transactions refuse themselves,
    // and the connection refuses every other write as well where the engine
    // takes "PRAGMA query_only". LastError() keeps its text.
    void RefuseWrites();
    // Writes go through again, and DamageText() is forgotten; false, with
    // LastError() and writes still refused, when the connection would not
    // switch back (or is closed).
    bool AllowWrites();
    bool WritesRefused() const { return writesRefused_; }
    // The engine's quick check of every page of the open file: true when it
    // answers "ok"; else false with the engine's words and the finding in
    // reason ("database disk image is malformed: ..."), or why the check
    // could not be made. CHECK rules are set aside for the check only; when
    // they cannot be put back, the answer is false with that reason.
    bool CheckPages(std::string& reason);

    // How long one statement waits for another connection's lock.
    static constexpr int kBusyTimeoutMs = 2500;
    // From now until EndWaitBudget, the statements that meet another
    // connection's lock wait for it at most budgetMs all together, rather
    // than each the busy timeout; onWait runs once, as the first such wait
    // begins. It holds over a Close and the next Open too.
    void BeginWaitBudget(int budgetMs, std::function<void()> onWait);
    // Each statement waits up to the busy timeout again.
    void EndWaitBudget();
    // A command of the grower (a button, a record chosen, Refresh), from
    // its making to its end: its statements wait for another connection's
    // lock at most the busy timeout all together (a wait budget), so that
    // the command waits once, not once per statement. Inside a wait budget
    // or a KeystrokeScope it changes nothing. Nests.
    class CommandScope {
    public:
        explicit CommandScope(PlantDatabase& database);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        PlantDatabase& database_;
        bool began_ = false;
    };
    // How long a statement made for the grower's key waits for another
    // connection's lock: the main thread draws the key meanwhile.
    static constexpr int kKeystrokeWaitMs = 5;
    // From its making to its end, a statement that meets another
    // connection's lock gives up after kKeystrokeWaitMs (SQLITE_BUSY), so
    // that a key's save never holds the window, also one of a connection
    // opened meanwhile; inside a wait budget (the exit's, a command's) that
    // budget stands. Nests.
    class KeystrokeScope {
    public:
        explicit KeystrokeScope(PlantDatabase& database);
        ~KeystrokeScope();
        KeystrokeScope(const KeystrokeScope&) = delete;
        KeystrokeScope& operator=(const KeystrokeScope&) = delete;

    private:
        PlantDatabase& database_;
        bool set_ = false;
    };
    // Whether another connection holds the file's write lock at this
    // moment; asked without waiting, and without writing. False while
    // closed or inside a transaction.
    bool WriteLockedElsewhere();

    bool IsOpen() const { return handle_ != nullptr; }
    // Opened by OpenReadOnly.
    bool IsReadOnly() const { return readOnly_; }
    sqlite3* Handle() const { return handle_; }
    const std::string& Path() const { return path_; }
    // The message of the last failure of Open or Exec; never cleared.
    const std::string& LastError() const { return lastError_; }
    // The last Open failed because another connection held the file's
    // lock: a later Open may pass.
    bool OpenMetLock() const { return openMetLock_; }

private:
    friend class StoreStatement;
    friend class StoreTransaction;

    // What the stored timeline table is: none yet, this program's, the old
    // one the rebuild converts, or one a newer program made.
    enum class TimelineForm { Missing, Current, Old, Unknown };

    bool OpenFile(const std::string& path, bool readOnly, std::string* error);
    // Opens the file through a connection that cannot write and judges it
    // (CheckReadable); keepOpen keeps that connection when the file needs
    // nothing Open would change. Otherwise closed on return.
    bool JudgeWithoutWriting(const std::string& path, bool keepOpen);
    // A file whose journal holds an unfinished change: judged by a full
    // Open of a copy rolled back in a private folder, so that the file
    // itself is rolled back only when it is a grow log Open takes.
    bool JudgeRolledBackCopy(const std::string& path);
    // The read-write connection and the schema step; on failure closed
    // with its write-ahead log kept as it was found.
    bool OpenForWriting(const std::string& path);
    // Closes without the checkpoint that would fold a write-ahead log that
    // was there before into the file.
    void CloseKeepingLog();

    // Foreign keys off, then in one transaction the checks and ChangeSchema;
    // rolled back on any failure, so the file is changed whole or not at all.
    bool EnsureSchema();
    // A row of a table that refers to a row of its parent table that is
    // missing: table, rowid, parent.
    using DanglingRow = std::tuple<std::string, int64_t, std::string>;

    // Inside the schema step's transaction: the checks, then ConvertSchema;
    // a file that was changed must pass CheckIntact, and no row may refer to
    // a missing one that did not before.
    bool ChangeSchema();
    // The tables, columns, timeline rebuild, indexes and version records
    // that the file lacks; changed tells whether any were made.
    bool ConvertSchema(TimelineForm timeline, bool& changed);
    // Reads the schema records without writing; false, with the text in
    // LastError(), for a file this program must not change (newer, or no
    // grow log).
    bool CheckReadable(TimelineForm& timeline);
    // Whether the file is a grow log this program may complete: new, or its
    // grow-log tables are tables with every column that a grow log's
    // statements name (the column additions' excepted), and it has one
    // besides SchemaMeta whenever it has tables of its own.
    bool CheckForm();
    // user_version and the SchemaMeta version (empty when there is none).
    bool ReadRecordedVersions(int64_t& inHeader, std::string& inMeta);
    bool ReadTimelineForm(TimelineForm& form);
    // Whether both records hold this program's version, as every file this
    // program finished setting up does.
    bool RecordsThisVersion();
    // Writes this program's version into both records unless they hold it;
    // written tells whether it did.
    bool RecordSchemaVersion(bool& written);
    // The engine's quick check of the whole file; false, with the damage
    // described in LastError(), unless it answers "ok".
    bool CheckIntact();
    // Every row that refers to a row that is missing (foreign_key_check).
    bool ReadDanglingRows(std::set<DanglingRow>& rows);
    // The first column of the one row of a query.
    bool ReadInt64(const char* sql, int64_t& value);
    // Runs a clean-up statement after a failure without losing its text.
    void ExecKeepingError(const char* sql);
    void RecordError();

    // For the statement layer: a store statement or transaction begins, or
    // one of its calls failed with code.
    void NoteStatementStart();
    void NoteFailure(int code);
    // A write the store refused itself while writes are refused.
    void NoteRefusedWrite();

    sqlite3* handle_ = nullptr;
    std::string path_;
    std::string lastError_;
    bool readOnly_ = false;
    // The engine's primary result code of the failure LastError() names,
    // where the engine gave one (SQLITE_OK where the text is this class's).
    int lastErrorCode_ = 0;
    bool openMetLock_ = false;
    // A write-ahead log was beside the file when it was opened for writing.
    bool walFound_ = false;
    int failureCode_ = 0;
    std::string failureMessage_;
    std::string damageText_;
    bool writesRefused_ = false;
    std::vector<std::string> openNotes_;
    // The file's identity when it was opened, and whether onReplaced has
    // heard of its replacement.
    uint64_t fileDevice_ = 0;
    uint64_t fileInode_ = 0;
    bool replacedSaid_ = false;
    // The wait budget's end while one runs, and whether its wait began.
    std::chrono::steady_clock::time_point waitUntil_;
    std::function<void()> onWait_;
    bool waitBegun_ = false;
    bool budgetRuns_ = false;
    int keystrokeDepth_ = 0;
    static int WaitWithinBudget(void* database, int attempt);
    // The open connection waits for another's lock as the scopes and the
    // budget running now ask.
    void ApplyLockWait();
};

// A new random version-4 UUID, 36 lower-case characters (8-4-4-4-12).
std::string NewUuid();
