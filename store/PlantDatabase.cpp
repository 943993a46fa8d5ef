#include "store/PlantDatabase.h"

#include "store/SchemaTables.h"
#include "store/StoreStatement.h"
#include "store/StoreTransaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

// The schema this program writes, recorded in the file's header and in
// SchemaMeta. Files older programs wrote record none and read as 0.
constexpr int64_t kSchemaVersion = 1;
constexpr const char* kSchemaVersionKey = "SchemaVersion";

// The timeline's columns; the rebuild creates its new table from the same text.
#define KELVARA_PLANT_EVENTS_COLUMNS                                                               \
    "(ID INTEGER PRIMARY KEY,"                                                                     \
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"                           \
    "EventDate TEXT NOT NULL DEFAULT '',"                                                          \
    "EventType TEXT NOT NULL DEFAULT 'Note',"                                                      \
    "Details TEXT NOT NULL DEFAULT '',"                                                            \
    "CHECK(EventType IN "                                                                          \
    "('Clone','Transplant','Flip','Harvest','Feed','Water','Stage','Topped','Defoliated','Note'))" \
    ");"

constexpr const char* kSchemaMetaTable = "SchemaMeta";

constexpr std::array<const char*, 9> kCreateTables = {
    "CREATE TABLE IF NOT EXISTS SchemaMeta(Key TEXT PRIMARY KEY,Value TEXT NOT NULL);",

    "CREATE TABLE IF NOT EXISTS Strains("
    "ID INTEGER PRIMARY KEY,"
    "Name TEXT NOT NULL UNIQUE,"
    "Breeder TEXT NOT NULL DEFAULT '',"
    "FloweringWeeks INTEGER NOT NULL DEFAULT 0,"
    "Notes TEXT NOT NULL DEFAULT '');",

    "CREATE TABLE IF NOT EXISTS Plants("
    "ID INTEGER PRIMARY KEY,"
    "UUID TEXT NOT NULL UNIQUE,"
    "Name TEXT NOT NULL,"
    "Strain TEXT NOT NULL DEFAULT '',"
    "MotherPlantID INTEGER NULL REFERENCES Plants(ID) ON DELETE SET NULL,"
    "Stage TEXT NOT NULL DEFAULT 'Veg',"
    "Sex TEXT NOT NULL DEFAULT 'Unknown',"
    "Tent TEXT NOT NULL DEFAULT '',"
    "PotSize TEXT NOT NULL DEFAULT '',"
    "Medium TEXT NOT NULL DEFAULT '',"
    "SeedDate TEXT NOT NULL DEFAULT '',"
    "FlipHeightCm REAL NOT NULL DEFAULT 0,"
    "FinalHeightCm REAL NOT NULL DEFAULT 0,"
    "CloneDate TEXT NOT NULL DEFAULT '',"
    "TransplantDate TEXT NOT NULL DEFAULT '',"
    "FlipDate TEXT NOT NULL DEFAULT '',"
    "HarvestDate TEXT NOT NULL DEFAULT '',"
    "Notes TEXT NOT NULL DEFAULT '',"
    "CHECK(Stage IN ('Seed','Clone','Veg','Flower','Dry','Cure','Harvested','Archived')),"
    "CHECK(Sex IN ('Unknown','Female','Male','Hermaphrodite')));",

    "CREATE TABLE IF NOT EXISTS PlantEvents" KELVARA_PLANT_EVENTS_COLUMNS,

    "CREATE TABLE IF NOT EXISTS PlantCareEntries("
    "ID INTEGER PRIMARY KEY,"
    "TimelineEventID INTEGER NULL REFERENCES PlantEvents(ID) ON DELETE SET NULL,"
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "CareDate TEXT NOT NULL DEFAULT '',"
    "Action TEXT NOT NULL DEFAULT 'Water',"
    "Product TEXT NOT NULL DEFAULT '',"
    "AmountMl REAL NOT NULL DEFAULT 0,"
    "EC REAL NOT NULL DEFAULT 0,"
    "PH REAL NOT NULL DEFAULT 0,"
    "RunoffMl REAL NOT NULL DEFAULT 0,"
    "Notes TEXT NOT NULL DEFAULT '',"
    "CHECK(Action IN ('Feed','Water')));",

    "CREATE TABLE IF NOT EXISTS HarvestRecords("
    "ID INTEGER PRIMARY KEY,"
    "TimelineEventID INTEGER NULL REFERENCES PlantEvents(ID) ON DELETE SET NULL,"
    "PlantUUID TEXT NOT NULL UNIQUE REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "HarvestDate TEXT NOT NULL DEFAULT '',"
    "WetWeightG REAL NOT NULL DEFAULT 0,"
    "DryWeightG REAL NOT NULL DEFAULT 0,"
    "QualityRating REAL NOT NULL DEFAULT 0,"
    "SeedYield INTEGER NOT NULL DEFAULT 0,"
    "CureOutcome TEXT NOT NULL DEFAULT '',"
    "Notes TEXT NOT NULL DEFAULT '');",

    "CREATE TABLE IF NOT EXISTS PlantPhotos("
    "ID INTEGER PRIMARY KEY,"
    "UUID TEXT NOT NULL UNIQUE,"
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "PhotoDate TEXT NOT NULL DEFAULT '',"
    "FilePath TEXT NOT NULL,"
    "Caption TEXT NOT NULL DEFAULT '');",

    "CREATE TABLE IF NOT EXISTS PlantHealthObservations("
    "ID INTEGER PRIMARY KEY,"
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "ObservationDate TEXT NOT NULL DEFAULT '',"
    "Issue TEXT NOT NULL,"
    "Severity INTEGER NOT NULL DEFAULT 1 CHECK(Severity BETWEEN 1 AND 5),"
    "Treatment TEXT NOT NULL DEFAULT '',"
    "Notes TEXT NOT NULL DEFAULT '');",

    "CREATE TABLE IF NOT EXISTS PlantJournalEntries("
    "ID INTEGER PRIMARY KEY,"
    "PlantUUID TEXT NOT NULL REFERENCES Plants(UUID) ON DELETE CASCADE,"
    "EntryDate TEXT NOT NULL DEFAULT '',"
    "Type TEXT NOT NULL DEFAULT 'Observation',"
    "Details TEXT NOT NULL DEFAULT '',"
    "CHECK(Type IN ('Observation','Training','Pruning','Topping','Defoliation','Milestone')));",
};

// Columns that older files lack; each lands at the end of its table.
constexpr std::array<ColumnAddition, 5> kColumnAdditions = {{
    {"Plants", "SeedDate", "ALTER TABLE Plants ADD COLUMN SeedDate TEXT NOT NULL DEFAULT '';"},
    {"Plants", "FlipHeightCm",
     "ALTER TABLE Plants ADD COLUMN FlipHeightCm REAL NOT NULL DEFAULT 0;"},
    {"Plants", "FinalHeightCm",
     "ALTER TABLE Plants ADD COLUMN FinalHeightCm REAL NOT NULL DEFAULT 0;"},
    {"Plants", "Sex", "ALTER TABLE Plants ADD COLUMN Sex TEXT NOT NULL DEFAULT 'Unknown';"},
    {"HarvestRecords", "SeedYield",
     "ALTER TABLE HarvestRecords ADD COLUMN SeedYield INTEGER NOT NULL DEFAULT 0;"},
}};

// Older timelines stored "Topped" and "Defoliated" as notes and wrote a
// standard text into the details of every event; the rebuild maps them. It
// runs inside the schema step's transaction, with foreign keys off.
constexpr std::array<const char*, 4> kTimelineRebuild = {
    "CREATE TABLE PlantEvents_Migrated" KELVARA_PLANT_EVENTS_COLUMNS,
    "INSERT INTO PlantEvents_Migrated(ID,PlantUUID,EventDate,EventType,Details) "
    "SELECT ID,PlantUUID,EventDate,"
    "CASE WHEN EventType='Note' AND Details='Topped' THEN 'Topped' "
    "WHEN EventType='Note' AND Details='Defoliated' THEN 'Defoliated' "
    "WHEN EventType IN "
    "('Clone','Transplant','Flip','Harvest','Feed','Water','Stage','Topped','Defoliated','Note') "
    "THEN EventType ELSE 'Note' END,"
    "CASE WHEN Details IN ('Watered','Fed','Topped','Defoliated','Transplanted','Cloned',"
    "'Flip to Flower','Harvested') THEN '' ELSE Details END "
    "FROM PlantEvents;",
    "DROP TABLE PlantEvents;",
    "ALTER TABLE PlantEvents_Migrated RENAME TO PlantEvents;",
};

#undef KELVARA_PLANT_EVENTS_COLUMNS

// The only timeline columns any version of this program has written, in order.
constexpr std::array<const char*, 5> kTimelineColumns = {"ID", "PlantUUID", "EventDate",
                                                         "EventType", "Details"};
constexpr std::array<const char*, 10> kTimelineTypes = {
    "Clone", "Transplant", "Flip",   "Harvest",    "Feed",
    "Water", "Stage",      "Topped", "Defoliated", "Note"};

// The last two keep deleting an event from scanning the care and harvest
// tables for links to it.
constexpr std::array<const char*, 9> kCreateIndexes = {
    "CREATE INDEX IF NOT EXISTS PlantsByStrain ON Plants(Strain);",
    "CREATE INDEX IF NOT EXISTS PlantsByMother ON Plants(MotherPlantID);",
    "CREATE INDEX IF NOT EXISTS PlantEventsByPlantDate ON PlantEvents(PlantUUID,EventDate DESC,ID "
    "DESC);",
    "CREATE INDEX IF NOT EXISTS PlantCareByPlantDate ON PlantCareEntries(PlantUUID,CareDate "
    "DESC,ID DESC);",
    "CREATE INDEX IF NOT EXISTS PlantPhotosByPlantDate ON PlantPhotos(PlantUUID,PhotoDate DESC,ID "
    "DESC);",
    "CREATE INDEX IF NOT EXISTS PlantHealthByPlantDate ON "
    "PlantHealthObservations(PlantUUID,ObservationDate DESC,ID DESC);",
    "CREATE INDEX IF NOT EXISTS PlantJournalByPlantDate ON PlantJournalEntries(PlantUUID,EntryDate "
    "DESC,ID DESC);",
    "CREATE INDEX IF NOT EXISTS PlantCareByTimelineEvent ON PlantCareEntries(TimelineEventID);",
    "CREATE INDEX IF NOT EXISTS HarvestRecordsByTimelineEvent ON "
    "HarvestRecords(TimelineEventID);",
};

std::mt19937_64 MakeSeededEngine() {
    std::array<uint32_t, 16> words{};
    try {
        std::random_device device;
        for (uint32_t& word : words) {
            word = device();
        }
    } catch (...) {
        // No system random source: mix what differs between processes and
        // runs, which is still far better than a fixed seed.
        const auto now = static_cast<uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count());
        const auto self = reinterpret_cast<uintptr_t>(&words);
        const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
        words = {static_cast<uint32_t>(now),
                 static_cast<uint32_t>(now >> 32),
                 static_cast<uint32_t>(self),
                 static_cast<uint32_t>(uint64_t{self} >> 32),
                 static_cast<uint32_t>(getpid()),
                 static_cast<uint32_t>(thread),
                 static_cast<uint32_t>(uint64_t{thread} >> 32)};
    }
    std::seed_seq seed(words.begin(), words.end());
    return std::mt19937_64(seed);
}

// Whether the table has a column of exactly that name (false for a table
// that does not exist).
bool HasColumn(sqlite3* db, const std::string& table, const std::string& column) {
    // The table name is bound, not pasted into the pragma's text.
    StoreStatement statement(db, "SELECT name FROM pragma_table_info(?);");
    if (!statement.Bind(table)) {
        return false;
    }
    while (statement.Step() == SQLITE_ROW) {
        if (statement.Text(0) == column) {
            return true;
        }
    }
    return false;
}

// The single-quoted literals of an SQL text; false when a quote is left open,
// so a text that cannot be read is never taken for a known one.
bool QuotedLiterals(const std::string& sql, std::set<std::string>& literals) {
    size_t i = 0;
    while (i < sql.size()) {
        const char open = sql[i];
        const char close = open == '[' ? ']' : open;
        if (open != '\'' && open != '"' && open != '`' && open != '[') {
            ++i;
            continue;
        }
        std::string text;
        size_t j = i + 1;
        for (;; ++j) {
            if (j >= sql.size()) {
                return false;
            }
            if (sql[j] == close) {
                // A doubled quote stands for itself inside the quotes.
                if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    text.push_back(close);
                    ++j;
                    continue;
                }
                break;
            }
            text.push_back(sql[j]);
        }
        if (open == '\'') {
            literals.insert(text);
        }
        i = j + 1;
    }
    return true;
}

std::string NewerVersionText(const std::string& schema) {
    return "This grow log was written by a newer version of Kelvara (schema " + schema +
           "); this version reads schema " + std::to_string(kSchemaVersion) + " and older.";
}

std::string DamagedText(const std::string& why) {
    return "This grow log is damaged (" + why + "); it was left unchanged.";
}

std::string NotAGrowLogText(const std::string& why) {
    return "This file is not a Kelvara grow log (" + why + "); it was left unchanged.";
}

std::string UnfinishedChangeText(const std::string& journal, const std::string& why) {
    return "This file has an unfinished change in '" + journal +
           "' that reading it would roll back (" + why + "); it was left unchanged.";
}

// "row <rowid> of <table> refers to a row of <parent> that is missing".
std::string DanglingRowText(const std::tuple<std::string, int64_t, std::string>& row) {
    return "row " + std::to_string(std::get<1>(row)) + " of " + std::get<0>(row) +
           " refers to a row of " + std::get<2>(row) + " that is missing";
}

// Empty when nothing is at the path or a regular file is (links followed);
// else what is there. The engine would take a named pipe for a disk I/O
// error and a device for an empty database that keeps nothing.
std::string NotARegularFile(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    const char* what = nullptr;
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            what = "a folder";
            break;
        case std::filesystem::file_type::fifo:
            what = "a named pipe";
            break;
        case std::filesystem::file_type::socket:
            what = "a socket";
            break;
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            what = "a device";
            break;
        case std::filesystem::file_type::regular:
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:
            return {};
        default:
            what = "something else";
            break;
    }
    return std::string("not a regular file but ") + what;
}

// Empty when the engine may create its journal beside the file; else the
// reason, naming the folder. A folder that is missing (or is no folder) is
// left to the open, which then fails with the engine's own words.
std::string FolderWriteProblem(const std::filesystem::path& folder) {
    const std::string shown = folder.empty() ? std::string(".") : folder.string();
    std::error_code ec;
    if (!std::filesystem::is_directory(shown, ec) ||
        ::faccessat(AT_FDCWD, shown.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        return {};
    }
    return "Cannot write in the folder '" + shown + "' (" + std::strerror(errno) +
           "); the grow log needs it to save changes.";
}

bool IsDamageCode(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Whether the file's header says it keeps a write-ahead log (its read and
// write versions are 2). A file too short to tell does not.
bool HeaderSaysWal(const std::string& path) {
    unsigned char header[20] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t got = ::read(fd, header, sizeof(header));
    ::close(fd);
    return got == static_cast<ssize_t>(sizeof(header)) &&
           std::memcmp(header, "SQLite format 3", 15) == 0 && header[18] == 2 && header[19] == 2;
}

// "file:" and the path with every byte a URI gives a meaning of its own
// written as %XX, as the engine reads it with SQLITE_OPEN_URI.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(kHex[byte >> 4]);
            uri.push_back(kHex[byte & 0x0F]);
        }
    }
    return uri;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Copies the bytes of from into a new file to; 0, or the system's error
// number of the step that failed. Its own loop rather than a library copy,
// whose short copy on a full disk reads as an input/output error.
int CopyFileBytes(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got && error == 0;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            // A write that takes nothing has found no room.
            error = put < 0 ? errno : (put == 0 ? ENOSPC : 0);
            done += put > 0 ? put : 0;
        }
        if (error != 0) {
            break;
        }
    }
    if (::close(out) != 0 && error == 0) {
        error = errno;
    }
    ::close(in);
    return error;
}

// The system's error number for want of room in a folder.
bool IsNoRoom(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Copies the file and its journal into a new private folder in place for
// judging; false, with nothing left there and the system's error number in
// error, when that fails.
bool CopyForJudging(const std::string& path, const std::string& journal,
                    const std::filesystem::path& place, std::filesystem::path& folder,
                    std::string& copy, int& error) {
    std::string name = (place / "kelvara-judge-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        error = errno;
        return false;
    }
    folder = name;
    copy = (folder / "grow-log.sqlite").string();
    error = CopyFileBytes(path, copy);
    if (error == 0) {
        error = CopyFileBytes(journal, copy + "-journal");
    }
    if (error != 0) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        return false;
    }
    return true;
}

// Why no copy could be judged: "there is no room for a copy of it in
// '/tmp' nor in '/data' (No space left on device)" when no place had room;
// else "no copy could be judged: " and each place with its reason, after
// the reasons found before trying any (each ending in "; ").
std::string NoCopyText(const std::string& before,
                       const std::vector<std::pair<std::string, int>>& failures) {
    const bool noRoom = before.empty() && !failures.empty() &&
                        std::all_of(failures.begin(), failures.end(),
                                    [](const auto& failure) { return IsNoRoom(failure.second); });
    if (noRoom) {
        std::string text = "there is no room for a copy of it";
        for (size_t i = 0; i < failures.size(); ++i) {
            text += (i == 0 ? " in '" : " nor in '") + failures[i].first + "'";
        }
        return text + " (" + std::strerror(failures.back().second) + ")";
    }
    std::string text = "no copy could be judged: " + before;
    for (size_t i = 0; i < failures.size(); ++i) {
        text +=
            (i == 0 ? "'" : "; '") + failures[i].first + "': " + std::strerror(failures[i].second);
    }
    return text;
}

} // namespace

PlantDatabase::~PlantDatabase() {
    Close();
}

void PlantDatabase::RecordError() {
    lastError_ = handle_ != nullptr ? sqlite3_errmsg(handle_) : "Could not open database";
    lastErrorCode_ = handle_ != nullptr ? sqlite3_errcode(handle_) & 0xFF : SQLITE_CANTOPEN;
}

bool PlantDatabase::Open(const std::string& path, std::string* error) {
    return OpenFile(path, false, error);
}

bool PlantDatabase::OpenReadOnly(const std::string& path, std::string* error) {
    return OpenFile(path, true, error);
}

bool PlantDatabase::OpenFile(const std::string& path, bool readOnly, std::string* error) {
    Close();
    lastErrorCode_ = SQLITE_OK;

    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!readOnly && !parent.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(parent, ignored);
    }

    // Every write needs a journal file beside the database: a folder that
    // cannot take one would let the open succeed and every save fail.
    std::string problem = NotARegularFile(path);
    if (problem.empty() && !readOnly) {
        problem = FolderWriteProblem(parent);
    }
    bool opened = problem.empty();
    if (!opened) {
        lastError_ = problem;
    }
    // A file that is refused keeps every byte, so it is judged before any
    // connection that could write it (or fold its write-ahead log into it
    // at close) exists.
    if (opened && (readOnly || FileExists(path))) {
        opened = JudgeWithoutWriting(path, readOnly);
    }
    if (opened && !readOnly) {
        opened = OpenForWriting(path);
    }
    openMetLock_ = !opened && lastErrorCode_ == SQLITE_BUSY;
    if (opened) {
        path_ = path;
        readOnly_ = readOnly;
        struct stat file {};
        if (::stat(path.c_str(), &file) == 0) {
            fileDevice_ = static_cast<uint64_t>(file.st_dev);
            fileInode_ = static_cast<uint64_t>(file.st_ino);
        }
    } else if (error != nullptr && error != &lastError_) {
        *error = lastError_;
    }
    return opened;
}

bool PlantDatabase::JudgeWithoutWriting(const std::string& path, bool keepOpen) {
    // A write-ahead log that is not there would be made by a reader; with
    // none, the file holds all of it and is read as a file nothing changes.
    const bool immutable = !keepOpen && HeaderSaysWal(path) && !FileExists(path + "-wal");
    const std::string name = immutable ? FileUri(path) + "?immutable=1" : path;
    const int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
    bool judged = sqlite3_open_v2(name.c_str(), &handle_, flags, nullptr) == SQLITE_OK;
    if (!judged) {
        RecordError();
    } else {
        ApplyLockWait();
        TimelineForm timeline = TimelineForm::Missing;
        judged = CheckReadable(timeline);
        if (!judged && sqlite3_extended_errcode(handle_) == SQLITE_READONLY_ROLLBACK) {
            CloseKeepingLog();
            if (keepOpen) {
                lastError_ = UnfinishedChangeText(path + "-journal", "it is open for reading only");
                return false;
            }
            return JudgeRolledBackCopy(path);
        }
        if (judged && keepOpen && (timeline != TimelineForm::Current || !RecordsThisVersion())) {
            lastError_ = "This grow log has not been brought up to this version of Kelvara; it "
                         "was left unchanged.";
            judged = false;
        }
    }
    if (!judged || !keepOpen) {
        CloseKeepingLog();
    }
    return judged;
}

bool PlantDatabase::JudgeRolledBackCopy(const std::string& path) {
    const std::string journal = path + "-journal";
    // The temporary folder first; where it cannot take the copy (missing,
    // full, not writable), the file's own folder, which holds the file and
    // its journal already and must take a journal of its own for any save.
    std::error_code ec;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    // A temporary folder that is not there is no place to try, and no room.
    std::string noTemporary;
    std::vector<std::filesystem::path> places;
    if (!ec) {
        places.push_back(temporary);
    } else {
        noTemporary = "the temporary folder: " + ec.message() + "; ";
    }
    const std::filesystem::path own = std::filesystem::path(path).parent_path();
    places.push_back(own.empty() ? std::filesystem::path(".") : own);
    std::vector<std::pair<std::string, int>> failures;
    for (const std::filesystem::path& place : places) {
        std::filesystem::path folder;
        std::string copy;
        int error = 0;
        if (!CopyForJudging(path, journal, place, folder, copy, error)) {
            failures.emplace_back(place.string(), error);
            continue;
        }
        // The engine rolls the copy back as it reads it; a journal that
        // would not roll back is dropped, so the copy is judged once.
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(raw, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        }
        sqlite3_close(raw);
        std::filesystem::remove(copy + "-journal", ec);
        bool passes = false;
        {
            PlantDatabase probe;
            passes = probe.Open(copy, &lastError_);
        }
        std::filesystem::remove_all(folder, ec);
        return passes;
    }
    lastError_ = UnfinishedChangeText(journal, NoCopyText(noTemporary, failures));
    return false;
}

bool PlantDatabase::OpenForWriting(const std::string& path) {
    walFound_ = FileExists(path + "-wal");
    bool opened = sqlite3_open_v2(path.c_str(), &handle_, kOpenFlags, nullptr) == SQLITE_OK;
    if (opened && sqlite3_db_readonly(handle_, "main") == 1) {
        // The engine falls back to reading a file it may not write; every
        // later save would fail, so refuse it here with the engine's words.
        lastError_ = sqlite3_errstr(SQLITE_READONLY);
        opened = false;
    } else if (!opened) {
        RecordError();
    }
    if (opened) {
        ApplyLockWait();
        opened = EnsureSchema();
    }
    if (!opened) {
        CloseKeepingLog();
    }
    return opened;
}

void PlantDatabase::CloseKeepingLog() {
    if (handle_ != nullptr &&
        (readOnly_ || walFound_ || sqlite3_db_readonly(handle_, "main") != 0)) {
        sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    Close();
}

void PlantDatabase::Close() {
    if (handle_ != nullptr) {
        sqlite3_close_v2(handle_);
        handle_ = nullptr;
    }
    path_.clear();
    readOnly_ = false;
    walFound_ = false;
    failureCode_ = SQLITE_OK;
    failureMessage_.clear();
    damageText_.clear();
    writesRefused_ = false;
    openNotes_.clear();
    fileDevice_ = 0;
    fileInode_ = 0;
    replacedSaid_ = false;
}

bool PlantDatabase::FileReplaced() const {
    if (handle_ == nullptr || path_.empty()) {
        return false;
    }
    struct stat file {};
    return ::stat(path_.c_str(), &file) != 0 || static_cast<uint64_t>(file.st_dev) != fileDevice_ ||
           static_cast<uint64_t>(file.st_ino) != fileInode_;
}

bool PlantDatabase::FailedOnLock() const {
    return failureCode_ == SQLITE_BUSY;
}

bool PlantDatabase::FailedOnFault() const {
    return failureCode_ != SQLITE_OK && failureCode_ != SQLITE_BUSY &&
           failureCode_ != SQLITE_CONSTRAINT;
}

bool PlantDatabase::FileRemoved() const {
    struct stat file {};
    return handle_ != nullptr && !path_.empty() && ::stat(path_.c_str(), &file) != 0 &&
           errno == ENOENT;
}

PlantDatabase::KeystrokeScope::KeystrokeScope(PlantDatabase& database) : database_(database) {
    if (database_.budgetRuns_) {
        return;
    }
    set_ = true;
    ++database_.keystrokeDepth_;
    database_.ApplyLockWait();
}

PlantDatabase::KeystrokeScope::~KeystrokeScope() {
    if (set_) {
        --database_.keystrokeDepth_;
        database_.ApplyLockWait();
    }
}

PlantDatabase::CommandScope::CommandScope(PlantDatabase& database) : database_(database) {
    if (database_.budgetRuns_ || database_.keystrokeDepth_ > 0) {
        return;
    }
    began_ = true;
    database_.BeginWaitBudget(kBusyTimeoutMs, {});
}

PlantDatabase::CommandScope::~CommandScope() {
    if (began_) {
        database_.EndWaitBudget();
    }
}

void PlantDatabase::ApplyLockWait() {
    if (handle_ == nullptr) {
        return;
    }
    if (budgetRuns_) {
        sqlite3_busy_handler(handle_, &PlantDatabase::WaitWithinBudget, this);
    } else {
        sqlite3_busy_timeout(handle_, keystrokeDepth_ > 0 ? kKeystrokeWaitMs : kBusyTimeoutMs);
    }
}

void PlantDatabase::BeginWaitBudget(int budgetMs, std::function<void()> onWait) {
    budgetRuns_ = true;
    waitUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(budgetMs);
    onWait_ = std::move(onWait);
    waitBegun_ = false;
    ApplyLockWait();
}

void PlantDatabase::EndWaitBudget() {
    onWait_ = nullptr;
    waitBegun_ = false;
    budgetRuns_ = false;
    ApplyLockWait();
}

int PlantDatabase::WaitWithinBudget(void* database, int) {
    auto& self = *static_cast<PlantDatabase*>(database);
    const auto now = std::chrono::steady_clock::now();
    if (now >= self.waitUntil_) {
        return 0;
    }
    if (!self.waitBegun_) {
        self.waitBegun_ = true;
        if (self.onWait_) {
            self.onWait_();
        }
    }
    // Short steps, so that the lock's release is met soon after it comes.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(10), self.waitUntil_ - now));
    return 1;
}

bool PlantDatabase::WriteLockedElsewhere() {
    if (handle_ == nullptr || sqlite3_get_autocommit(handle_) == 0) {
        return false;
    }
    sqlite3_busy_handler(handle_, nullptr, nullptr);
    const int rc = sqlite3_exec(handle_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_exec(handle_, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
    ApplyLockWait();
    return (rc & 0xFF) == SQLITE_BUSY;
}

bool PlantDatabase::Exec(const std::string& sql) {
    if (handle_ == nullptr) {
        RecordError();
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (message != nullptr) {
            lastError_ = message;
            lastErrorCode_ = rc & 0xFF;
        } else {
            RecordError();
        }
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

void PlantDatabase::NoteStatementStart() {
    failureCode_ = SQLITE_OK;
    failureMessage_.clear();
}

void PlantDatabase::NoteFailure(int code) {
    failureCode_ = code & 0xFF;
    failureMessage_ = handle_ != nullptr ? sqlite3_errmsg(handle_) : sqlite3_errstr(code);
    // The engine refuses to write a file that is no longer at its path.
    if (handle_ != nullptr && sqlite3_extended_errcode(handle_) == SQLITE_READONLY_DBMOVED &&
        !replacedSaid_ && !path_.empty()) {
        replacedSaid_ = true;
        if (onReplaced) {
            onReplaced();
        }
    }
    if (IsDamageCode(code) && damageText_.empty()) {
        damageText_ = failureMessage_;
        // Nothing more goes into a file known to be damaged.
        RefuseWrites();
        // Heard once the grow log is open, not while Open judges it.
        if (onDamage && !path_.empty()) {
            onDamage(damageText_);
        }
    }
}

void PlantDatabase::NoteRefusedWrite() {
    failureCode_ = SQLITE_READONLY;
    failureMessage_ = sqlite3_errstr(SQLITE_READONLY);
}

void PlantDatabase::RefuseWrites() {
    writesRefused_ = true;
    // The store refuses its own writes whatever the engine says here; the
    // pragma keeps any other statement on the connection from writing too,
    // where the engine allows it.
    ExecKeepingError("PRAGMA query_only=ON;");
}

bool PlantDatabase::AllowWrites() {
    if (handle_ == nullptr || !Exec("PRAGMA query_only=OFF;")) {
        return false;
    }
    writesRefused_ = false;
    damageText_.clear();
    return true;
}

void PlantDatabase::ExecKeepingError(const char* sql) {
    const std::string failure = lastError_;
    Exec(sql);
    lastError_ = failure;
}

bool PlantDatabase::EnsureSchema() {
    // Foreign keys stay off while the schema changes (the timeline rebuild
    // drops a table that others refer to); the switch has no effect inside a
    // transaction, so it goes around it.
    if (!Exec("PRAGMA foreign_keys=OFF;")) {
        return false;
    }
    bool done = false;
    {
        // One transaction: a step that fails takes every earlier one back
        // with it.
        StoreTransaction transaction(*this);
        if (!transaction.Begin()) {
            lastError_ = EngineMessage();
        } else if (ChangeSchema()) {
            done = transaction.Commit();
            if (!done) {
                lastError_ = EngineMessage();
            }
        } else {
            // A step that read a damaged page fails with the engine's words
            // for it, or with those of a rule that a damaged index seems to
            // break; the file's own check, on the file as it was, tells.
            const bool damagedPage = IsDamageCode(sqlite3_errcode(handle_));
            transaction.Rollback();
            std::string finding;
            if (damagedPage) {
                lastError_ = DamagedText(lastError_);
            } else if (!CheckPages(finding)) {
                lastError_ = DamagedText(finding);
            }
        }
    }
    if (!done) {
        ExecKeepingError("PRAGMA foreign_keys=ON;");
        return false;
    }
    return Exec("PRAGMA foreign_keys=ON;");
}

bool PlantDatabase::ChangeSchema() {
    // Nothing before these checks writes: a file this program must not
    // change keeps every byte.
    TimelineForm timeline = TimelineForm::Missing;
    if (!CheckReadable(timeline)) {
        return false;
    }
    bool changed = false;
    if (!Exec("SAVEPOINT SchemaConversion;") || !ConvertSchema(timeline, changed)) {
        return false;
    }
    if (!changed) {
        return true;
    }
    // A conversion is checked before it is committed: one that read past a
    // damaged page would write into a file that cannot be read back, and
    // one made with foreign keys off must leave every link whole.
    std::set<DanglingRow> after;
    if (!CheckIntact() || !ReadDanglingRows(after)) {
        return false;
    }
    if (after.empty()) {
        return true;
    }
    // Rows that referred to missing ones before the conversion are the
    // file's own (a care entry of a plant deleted where foreign keys were
    // off): they are kept and named. Only a row the conversion broke
    // refuses the file; which ones those are, the file as it was tells, so
    // the conversion is taken back for that look and made again.
    std::set<DanglingRow> before;
    if (!Exec("ROLLBACK TO SchemaConversion;") || !ReadDanglingRows(before) ||
        !ConvertSchema(timeline, changed)) {
        return false;
    }
    for (const DanglingRow& row : after) {
        if (before.count(row) == 0) {
            lastError_ = DamagedText(DanglingRowText(row));
            return false;
        }
    }
    for (const DanglingRow& row : after) {
        openNotes_.push_back("This grow log already held a row that refers to a missing one, "
                             "kept as it was: " +
                             DanglingRowText(row) + ".");
    }
    return true;
}

bool PlantDatabase::ConvertSchema(TimelineForm timeline, bool& changed) {
    int64_t schemaBefore = 0;
    if (!ReadInt64("PRAGMA schema_version;", schemaBefore)) {
        return false;
    }
    for (const char* sql : kCreateTables) {
        if (!Exec(sql)) {
            return false;
        }
    }
    for (const ColumnAddition& addition : kColumnAdditions) {
        if (!HasColumn(handle_, addition.table, addition.column) && !Exec(addition.sql)) {
            return false;
        }
    }
    if (timeline == TimelineForm::Old) {
        for (const char* sql : kTimelineRebuild) {
            if (!Exec(sql)) {
                return false;
            }
        }
    }
    for (const char* sql : kCreateIndexes) {
        if (!Exec(sql)) {
            return false;
        }
    }
    bool versionWritten = false;
    int64_t schemaAfter = 0;
    if (!RecordSchemaVersion(versionWritten) || !ReadInt64("PRAGMA schema_version;", schemaAfter)) {
        return false;
    }
    changed = schemaAfter != schemaBefore || versionWritten;
    return true;
}

bool PlantDatabase::ReadInt64(const char* sql, int64_t& value) {
    StoreStatement query(handle_, sql);
    if (!query.Ok() || query.Step() != SQLITE_ROW) {
        RecordError();
        return false;
    }
    value = query.Int64(0);
    return true;
}

bool PlantDatabase::CheckPages(std::string& reason) {
    // Rows that break a CHECK rule (an event type older files allowed) are
    // no damage: the statements read them as they read any unknown text.
    // Set aside, they must come back: a connection that kept ignoring them
    // would store what they forbid.
    const std::string failure = lastError_;
    if (!Exec("PRAGMA ignore_check_constraints=ON;")) {
        reason = lastError_;
        lastError_ = failure;
        return false;
    }
    std::string finding;
    {
        StoreStatement check(handle_, "PRAGMA quick_check(1);");
        if (!check.Ok() || check.Step() != SQLITE_ROW) {
            reason = handle_ != nullptr ? sqlite3_errmsg(handle_) : "Could not open database";
        } else {
            finding = check.Text(0);
        }
    }
    if (!Exec("PRAGMA ignore_check_constraints=OFF;")) {
        reason = "the CHECK rules could not be put back after the check of every page (" +
                 lastError_ + ")";
        lastError_ = failure;
        return false;
    }
    lastError_ = failure;
    if (finding.empty()) {
        return false;
    }
    if (finding == "ok") {
        return true;
    }
    // The finding, after the name of the database it was made in, says where.
    constexpr std::string_view kHeader = "*** in database main ***";
    if (finding.compare(0, kHeader.size(), kHeader) == 0) {
        finding.erase(0, kHeader.size());
    }
    std::replace(finding.begin(), finding.end(), '\n', ' ');
    const size_t start = finding.find_first_not_of(' ');
    reason = std::string(sqlite3_errstr(SQLITE_CORRUPT)) +
             (start == std::string::npos ? "" : ": " + finding.substr(start));
    return false;
}

bool PlantDatabase::CheckIntact() {
    std::string reason;
    if (CheckPages(reason)) {
        return true;
    }
    lastError_ = reason;
    return false;
}

bool PlantDatabase::ReadDanglingRows(std::set<DanglingRow>& rows) {
    rows.clear();
    StoreStatement check(handle_, "SELECT \"table\",rowid,parent FROM pragma_foreign_key_check;");
    int rc = check.Ok() ? SQLITE_ROW : SQLITE_MISUSE;
    while (rc == SQLITE_ROW && (rc = check.Step()) == SQLITE_ROW) {
        rows.insert({check.Text(0), check.Int64(1), check.Text(2)});
    }
    if (rc != SQLITE_DONE) {
        RecordError();
        return false;
    }
    return true;
}

bool PlantDatabase::CheckForm() {
    std::vector<TableColumns> required;
    if (!RequiredTableColumns(kCreateTables, kColumnAdditions, required, lastError_)) {
        return false;
    }
    int64_t present = 0;
    // SchemaMeta(Key,Value) is a form other programs' files have too: alone,
    // it makes no file a grow log.
    bool growLogTable = false;
    for (const TableColumns& table : required) {
        // Names of tables and columns are matched as the engine matches them,
        // without regard to case.
        StoreStatement object(handle_, "SELECT type,name FROM sqlite_master WHERE "
                                       "name=? COLLATE NOCASE AND type IN ('table','view');");
        const int rc = object.Bind(table.table) ? object.Step() : SQLITE_MISUSE;
        if (rc == SQLITE_DONE) {
            continue;
        }
        if (rc != SQLITE_ROW) {
            RecordError();
            return false;
        }
        const std::string stored = object.Text(1);
        if (object.Text(0) != "table") {
            lastError_ =
                NotAGrowLogText("its " + stored + " is a " + object.Text(0) + ", not a table");
            return false;
        }
        ++present;
        growLogTable = growLogTable || table.table != kSchemaMetaTable;
        StoreStatement column(handle_, "SELECT 1 FROM pragma_table_info(?) WHERE "
                                       "name=? COLLATE NOCASE;");
        for (const std::string& name : table.columns) {
            column.Reset();
            const int found = column.Bind(stored, name) ? column.Step() : SQLITE_MISUSE;
            if (found == SQLITE_DONE) {
                lastError_ = NotAGrowLogText("its table " + stored + " has no column " + name);
                return false;
            }
            if (found != SQLITE_ROW) {
                RecordError();
                return false;
            }
        }
    }
    int64_t tables = 0;
    if (!ReadInt64("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND "
                   "name NOT LIKE 'sqlite\\_%' ESCAPE '\\';",
                   tables)) {
        return false;
    }
    if (!growLogTable && tables > present) {
        lastError_ = NotAGrowLogText(present == 0 ? "it holds none of a grow log's tables"
                                                  : "of a grow log's tables it holds only " +
                                                        std::string(kSchemaMetaTable) +
                                                        ", which other programs use too");
        return false;
    }
    return true;
}

bool PlantDatabase::ReadRecordedVersions(int64_t& inHeader, std::string& inMeta) {
    if (!ReadInt64("PRAGMA user_version;", inHeader)) {
        return false;
    }
    inMeta.clear();
    int64_t hasMeta = 0;
    if (!ReadInt64("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='SchemaMeta';",
                   hasMeta)) {
        return false;
    }
    if (hasMeta == 0) {
        return true;
    }
    StoreStatement meta(handle_, "SELECT Value FROM SchemaMeta WHERE Key=?;");
    const int rc = meta.Bind(kSchemaVersionKey) ? meta.Step() : SQLITE_MISUSE;
    if (rc == SQLITE_ROW) {
        inMeta = meta.Text(0);
    } else if (rc != SQLITE_DONE) {
        RecordError();
        return false;
    }
    return true;
}

bool PlantDatabase::CheckReadable(TimelineForm& timeline) {
    int64_t inHeader = 0;
    std::string inMeta;
    if (!ReadRecordedVersions(inHeader, inMeta)) {
        return false;
    }
    // The higher of the two records counts; one that is no plain number was
    // not written by any version of this program.
    int64_t recorded = inHeader;
    if (!inMeta.empty()) {
        int64_t value = -1;
        const char* end = inMeta.data() + inMeta.size();
        const auto [stop, ec] = std::from_chars(inMeta.data(), end, value);
        recorded = ec == std::errc() && stop == end && value >= 0 ? std::max(recorded, value) : -1;
    }
    if (recorded < 0) {
        lastError_ = NewerVersionText("unknown");
        return false;
    }
    if (recorded > kSchemaVersion) {
        lastError_ = NewerVersionText(std::to_string(recorded));
        return false;
    }
    if (!CheckForm() || !ReadTimelineForm(timeline)) {
        return false;
    }
    if (timeline == TimelineForm::Unknown) {
        lastError_ = NewerVersionText("unknown");
        return false;
    }
    return true;
}

bool PlantDatabase::ReadTimelineForm(TimelineForm& form) {
    StoreStatement test(handle_,
                        "SELECT sql FROM sqlite_master WHERE type='table' AND name='PlantEvents';");
    if (!test.Ok()) {
        RecordError();
        return false;
    }
    if (test.Step() != SQLITE_ROW) {
        form = TimelineForm::Missing;
        return true;
    }
    // Only the columns and event types this program knows: anything else
    // came from a newer program and would be lost by a rebuild.
    form = TimelineForm::Unknown;
    StoreStatement columns(handle_, "SELECT name FROM pragma_table_info('PlantEvents');");
    size_t count = 0;
    while (columns.Step() == SQLITE_ROW) {
        if (count >= kTimelineColumns.size() || columns.Text(0) != kTimelineColumns[count]) {
            return true;
        }
        ++count;
    }
    std::set<std::string> literals;
    if (count != kTimelineColumns.size() || !QuotedLiterals(test.Text(0), literals)) {
        return true;
    }
    for (const std::string& literal : literals) {
        if (!literal.empty() && std::find(kTimelineTypes.begin(), kTimelineTypes.end(), literal) ==
                                    kTimelineTypes.end()) {
            return true;
        }
    }
    form = literals.count("Topped") > 0 ? TimelineForm::Current : TimelineForm::Old;
    return true;
}

bool PlantDatabase::RecordsThisVersion() {
    int64_t inHeader = 0;
    std::string inMeta;
    return ReadRecordedVersions(inHeader, inMeta) && inHeader == kSchemaVersion &&
           inMeta == std::to_string(kSchemaVersion);
}

bool PlantDatabase::RecordSchemaVersion(bool& written) {
    written = false;
    int64_t inHeader = 0;
    std::string inMeta;
    if (!ReadRecordedVersions(inHeader, inMeta)) {
        return false;
    }
    const std::string version = std::to_string(kSchemaVersion);
    // A file that records this version already is not written again.
    if (inHeader == kSchemaVersion && inMeta == version) {
        return true;
    }
    written = true;
    return Exec("PRAGMA user_version=" + version +
                ";INSERT OR REPLACE INTO SchemaMeta(Key,Value) VALUES('" + kSchemaVersionKey +
                "','" + version + "');");
}

std::string NewUuid() {
    static std::mt19937_64 engine = MakeSeededEngine();
    std::array<uint8_t, 16> bytes{};
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(engine() & 0xFF);
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}
