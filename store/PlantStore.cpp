/*
 * Stores a grower's records in SQLite: strains, plants and the timeline events, care entries,
 * harvests, photo links, health observations and journal entries that hang on a plant's UUID. The
 * column table of a record type gives the SQL text as well as the order of binding and reading, so
 * statements and records stay in step. A care entry or harvest owns a mirror event on the
 * timeline; it is written first, in the same transaction, because the owner stores its id. The
 * Save...Changes methods merge an edit into a fresh read of the row and then write through the
 * ordinary update or save methods, inside one outer transaction.
 */
#include "store/PlantStore.h"

#include "store/PlantDatabase.h"
#include "store/PlantDates.h"
#include "store/RecordField.h"
#include "store/StoreStatement.h"
#include "store/StoreTransaction.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sqlite3.h>
#include <sstream>
#include <unordered_set>

namespace {

// The parts of a record's statements that its columns give: what the
// SELECT reads (every column, in record order), what the INSERT writes (all
// but the row id) and what the UPDATE sets (the links and fields; the keys
// find the row). Each operation adds its WHERE or ORDER BY.
struct RecordSql {
    // None of the three carries a WHERE. That matters most for update, which would change the
    // whole table if it were run without one.
    std::string select; // "SELECT <columns> FROM <table>"
    std::string insert; // "INSERT INTO <table>(<columns>) VALUES(<values>);"
    std::string update; // "UPDATE <table> SET <column>=<value>,..."
};

// An ID already in the record has no influence on an INSERT: the database picks the new row's id,
// and RunInsert puts it into the record.
bool Inserted(ColumnRole role) {
    return role != ColumnRole::RowId;
}

// Columns outside these two roles are not SET, so changing a key in a record does not move its
// row; the WHERE then looks for another row instead.
bool Updated(ColumnRole role) {
    return role == ColumnRole::Link || role == ColumnRole::Field;
}

// An empty list marks the first item, so commas stand only between items: "A" and then "B" give
// "A,B".
void AppendListed(std::string& list, const std::string& item) {
    if (!list.empty()) {
        list += ',';
    }
    list += item;
}

// Built at the first use and kept: a key typed into a field must not pay
// for building the text again.
template <typename Record>
const RecordSql& SqlOf() {
    // Each record type gets its own static, which lives until the program ends, so a c_str() taken
    // from it stays valid for a statement.
    static const RecordSql sql = [] {
        const RecordTable<Record> table = TableOf<Record>();
        std::string read;
        std::string columns;
        std::string values;
        std::string set;
        // One pass fills all four lists, which keeps column and value positions aligned. A row id
        // followed by fields A and B, each written as a plain ?, gives "ID,A,B" to read, "A,B"
        // with "?,?" to insert and "A=?,B=?" to set.
        for (const RecordField<Record>& column : table.columns) {
            AppendListed(read, column.readSql);
            if (Inserted(column.role)) {
                AppendListed(columns, column.column);
                AppendListed(values, column.writeSql);
            }
            if (Updated(column.role)) {
                // The UPDATE takes the same value expression as the INSERT, so a field is
                // converted alike whichever statement stores it.
                AppendListed(set, std::string(column.column) + "=" + column.writeSql);
            }
        }
        const std::string name = table.name;
        return RecordSql{"SELECT " + read + " FROM " + name,
                         "INSERT INTO " + name + "(" + columns + ") VALUES(" + values + ");",
                         "UPDATE " + name + " SET " + set};
    }();
    return sql;
}

// Binds the record's columns that the statement writes (those of its
// INSERT, or of its UPDATE's SET) from parameter 1 on, in the order SqlOf
// lists them, and then the values of its WHERE.
template <typename Record, typename... Keys>
bool BindWritten(StoreStatement& statement, bool (*written)(ColumnRole), const Record& record,
                 const Keys&... keys) {
    // Each written column takes one parameter, so its writeSql must hold exactly one. With three
    // written columns they are bound to 1 to 3 and the first key of the WHERE goes to 4.
    int position = 1;
    for (const RecordField<Record>& column : TableOf<Record>().columns) {
        if (written(column.role)) {
            column.bind(statement, position++, record);
        }
    }
    return statement.BindFrom(position, keys...);
}

// The predicate has to be the one SqlOf used for the INSERT's lists; with another, the values
// would land in the wrong columns.
template <typename Record>
bool BindInsert(StoreStatement& statement, const Record& record) {
    return BindWritten(statement, Inserted, record);
}

// The keys must come in the order of the question marks in the WHERE that the caller appended to
// the UPDATE.
template <typename Record, typename... Keys>
bool BindUpdate(StoreStatement& statement, const Record& record, const Keys&... keys) {
    return BindWritten(statement, Updated, record, keys...);
}

// Fills the record from a row of its SELECT.
template <typename Record>
void ReadRecord(const StoreStatement& row, Record& record) {
    // Result columns count from 0, while parameters count from 1. The counter moves for every
    // column, the row id included, because the SELECT lists them all.
    int column = 0;
    for (const RecordField<Record>& field : TableOf<Record>().columns) {
        field.read(row, column++, record);
    }
}

// Appends one record per row. A step that fails part-way empties the list
// and answers false, so a cut list is never taken for the whole one.
template <typename Record>
bool ReadRows(StoreStatement& statement, std::vector<Record>& rows) {
    for (;;) {
        const int rc = statement.Step();
        if (rc == SQLITE_ROW) {
            // emplace_back returns the new element, so the row is read straight into its place in
            // the list.
            ReadRecord(statement, rows.emplace_back());
        } else if (rc == SQLITE_DONE) {
            return true;
        } else {
            // This also drops whatever the list held before the call; the callers here pass an
            // emptied one.
            rows.clear();
            return false;
        }
    }
}

// Runs a list query whose only parameter is the plant's UUID.
template <typename Record>
bool ListOfPlant(PlantDatabase& db, const char* sql, const std::string& plantUuid,
                 std::vector<Record>& rows) {
    // Cleared before anything can fail, so a caller that reuses a list is not left with the rows
    // of the plant shown before.
    rows.clear();
    StoreStatement statement(db, sql);
    // A plant without rows, or an unknown UUID, gives an empty list and true; false means that a
    // statement failed.
    return statement.Bind(plantUuid) && ReadRows(statement, rows);
}

// Reads the one row of a keyed query into record; false when it is missing.
template <typename Record>
bool ReadOneRow(StoreStatement& statement, Record& record) {
    // A missing row and a failed step both answer false and leave the record as it was. Callers
    // that must tell them apart go through ReadStoredRow or LookUpHarvest.
    if (statement.Step() != SQLITE_ROW) {
        return false;
    }
    ReadRecord(statement, record);
    return true;
}

// Fixed-point text in the C locale, whatever locale the program runs in.
std::string Fixed(double value, int decimals) {
    // The text ends up in stored timeline events, so it must not vary with the user's locale:
    // Fixed(6.5, 2) is "6.50" and Fixed(1250, 0) is "1250", without a decimal comma or digit
    // grouping.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

// Keeps a severity within 1 to 5: 0 becomes 1, 3 stays and 9 becomes 5.
int32_t ClampSeverity(int32_t severity) {
    return std::clamp(severity, 1, 5);
}

// The timeline event that mirrors a care entry: "Feed" for a feeding,
// "Water" for any other action, under the entry's link.
PlantEvent MirrorOf(const CareEntry& entry) {
    // The values are matched to PlantEvent's members by position, so a change in the order of
    // those members must be followed here. An entry that has no event yet gives the ID 0, which
    // makes WriteMirrorEvent insert one.
    return {entry.TimelineEventID, entry.PlantUUID, entry.CareDate,
            entry.Action == CareAction::Feed ? PlantEventType::Feed : PlantEventType::Water,
            PlantStore::CareDetailsText(entry)};
}

// The harvest date must be settled before this is called, as it becomes the event's date;
// SaveHarvest fills an empty one first.
PlantEvent MirrorOf(const HarvestRecord& harvest) {
    return {harvest.TimelineEventID, harvest.PlantUUID, harvest.HarvestDate,
            PlantEventType::Harvest, PlantStore::HarvestDetailsText(harvest)};
}

// A mirror is rewritten only while it still is one: same plant, an event of
// the owner's kind, linked from no other entry. Otherwise its id may have
// gone to an unrelated event, which must not be overwritten. Each follows
// the event UPDATE's SET, with the event's ID and plant and the owner's ID.
constexpr const char* kWhereCareMirror =
    " WHERE ID=? AND PlantUUID=? AND EventType IN ('Feed','Water') AND NOT EXISTS("
    "SELECT 1 FROM PlantCareEntries c WHERE c.TimelineEventID=PlantEvents.ID AND c.ID<>?) "
    "AND NOT EXISTS(SELECT 1 FROM HarvestRecords h WHERE h.TimelineEventID=PlantEvents.ID);";
// The same test with the tables swapped: the owner is excepted among the harvests, and a link from
// any care entry rules the event out. A harvest not stored yet passes the owner ID 0, which
// excepts no stored row.
constexpr const char* kWhereHarvestMirror =
    " WHERE ID=? AND PlantUUID=? AND EventType='Harvest' AND NOT EXISTS("
    "SELECT 1 FROM HarvestRecords h WHERE h.TimelineEventID=PlantEvents.ID AND h.ID<>?) "
    "AND NOT EXISTS(SELECT 1 FROM PlantCareEntries c WHERE c.TimelineEventID=PlantEvents.ID);";

// Deletes a care entry or harvest by its keyed DELETE, then its mirror event
// (none when eventId is 0), in one transaction; false, nothing deleted, when
// no row has that key or a statement fails.
template <typename Key>
bool DeleteWithMirror(PlantDatabase& db, const char* deleteSql, const Key& key, int64_t eventId) {
    // Leaving by any return before Commit gives up both deletions together.
    StoreTransaction transaction(db);
    if (!transaction.Begin()) {
        return false;
    }
    {
        // The block ends the statement's life before the transaction goes on to its commit.
        StoreStatement remove(db, deleteSql);
        if (!remove.Bind(key) || !remove.RunChangingRow()) {
            return false;
        }
    }
    if (eventId != 0) {
        StoreStatement removeMirror(db, "DELETE FROM PlantEvents WHERE ID=?;");
        // Run and not RunChangingRow: the event may already have been deleted on its own through
        // DeleteEvent, and that must not keep the owner from being deleted.
        if (!removeMirror.Bind(eventId) || !removeMirror.Run()) {
            return false;
        }
    }
    return transaction.Commit();
}

// Reads the one row of a query keyed by the values into record; false when
// it is missing or the query fails.
template <typename Record, typename... Keys>
bool ReadKeyedRow(PlantDatabase& db, const char* sql, Record& record, const Keys&... keys) {
    // The keys are bound in the order of the query's question marks. The statement is gone again
    // on return, so no open read is left behind for the write that follows.
    StoreStatement get(db, sql);
    return get.Bind(keys...) && ReadOneRow(get, record);
}

// A read of the stored row that failed found no row (rather than failing
// itself) when no statement failed.
template <typename Record, typename ReadCurrent>
bool ReadStoredRow(PlantDatabase& db, Record& current, ReadCurrent readCurrent, bool* rowGone) {
    if (readCurrent(current)) {
        return true;
    }
    // The engine's code tells the two cases apart. SQLITE_OK means the read ran and met no row, so
    // the flag becomes true; with any other code it is false, and the caller must not treat the
    // record as deleted. A caller that doesn't care passes null.
    if (rowGone != nullptr) {
        *rowGone = db.EngineCode() == SQLITE_OK;
    }
    return false;
}

// The read-compare-write of the Save...Changes operations: in one
// transaction readCurrent fills the stored row, the grower's changes are
// merged into it and write stores the merge.
template <typename Record, typename ReadCurrent, typename Write>
bool SaveMerged(PlantDatabase& db, const Record& base, Record& record,
                std::span<const RecordField<Record>> fields, std::vector<std::string>& notStored,
                bool* rowGone, ReadCurrent readCurrent, Write write) {
    // Both answers are reset first, so that a failure further down can't leave the result of an
    // earlier save in them.
    notStored.clear();
    if (rowGone != nullptr) {
        *rowGone = false;
    }
    // The row is read inside the transaction so that the comparison and the write belong to the
    // same state of the database. Reading before Begin would let another writer change the row in
    // between.
    StoreTransaction transaction(db);
    Record current;
    if (!transaction.Begin() || !ReadStoredRow(db, current, readCurrent, rowGone)) {
        return false;
    }
    std::vector<std::string> lost;
    // Three versions meet here: base is what the edit started from, record is what the grower has
    // now and current is what the database holds. Only the given fields take part in the merge,
    // and the ones that could not be stored are named in lost.
    Record merged = MergeChanges(base, record, current, fields, lost);
    // The write may begin a transaction of its own inside this one, as UpdateCareEntry does, so
    // the result counts only after the outer commit. It gets the merged record itself and may
    // adjust it, for instance with a new timeline link.
    if (!write(merged) || !transaction.Commit()) {
        return false;
    }
    // The caller's record and list change only now. After a failure the grower's edits are still
    // there to be tried again.
    record = std::move(merged);
    notStored = std::move(lost);
    return true;
}

} // namespace

// --- Strains ---

bool PlantStore::EnsureStrain(const std::string& name) {
    // A plant may be without a strain, so an empty name is a success that stores nothing.
    if (name.empty()) {
        return true;
    }
    // A name already stored is left alone with its other columns and counts as success. That is
    // why Run is used here: RunChangingRow would report the unchanged table as a failure.
    StoreStatement insert(*database_,
                          "INSERT INTO Strains(Name) VALUES(?) ON CONFLICT(Name) DO NOTHING;");
    return insert.Bind(name) && insert.Run();
}

bool PlantStore::ListStrains(std::vector<Strain>& strains) {
    strains.clear();
    // NOCASE sorts "amber" beside "Amber" (it folds ASCII letters only), and the ID settles the
    // order of names that compare equal.
    static const std::string sql = SqlOf<Strain>().select + " ORDER BY Name COLLATE NOCASE,ID;";
    StoreStatement list(*database_, sql.c_str());
    // There is no parameter to bind, so Ok has to report whether the statement could be prepared;
    // elsewhere Bind's answer covers that.
    return list.Ok() && ReadRows(list, strains);
}

bool PlantStore::GetStrain(int64_t id, Strain& strain) {
    static const std::string sql = SqlOf<Strain>().select + " WHERE ID=?;";
    StoreStatement get(*database_, sql.c_str());
    return get.Bind(id) && ReadOneRow(get, strain);
}

// Unlike EnsureStrain, this fails for a name already stored: the ON CONFLICT(Name) used there
// requires Name to be unique, and this INSERT has no such clause. On success the strain carries
// its new ID.
bool PlantStore::AddStrain(Strain& strain) {
    if (strain.Name.empty()) {
        return false;
    }
    StoreStatement insert(*database_, SqlOf<Strain>().insert.c_str());
    return BindInsert(insert, strain) && insert.RunInsert(strain.ID);
}

// Plants refer to their strain by name, not by ID, so a rename must reach the strain's row and its
// plants together or the link between them is lost.
bool PlantStore::UpdateStrain(const Strain& strain) {
    if (strain.ID == 0 || strain.Name.empty()) {
        return false;
    }
    PlantDatabase& db = *database_;
    // The old name has to be fetched before the UPDATE replaces it, as it is the key by which the
    // strain's plants are found.
    Strain stored;
    if (!GetStrain(strain.ID, stored)) {
        return false;
    }
    StoreTransaction transaction(db);
    if (!transaction.Begin()) {
        return false;
    }
    {
        static const std::string sql = SqlOf<Strain>().update + " WHERE ID=?;";
        StoreStatement update(db, sql.c_str());
        if (!BindUpdate(update, strain, strain.ID) || !update.RunChangingRow()) {
            return false;
        }
    }
    // Going from "A" to "B" turns each plant with the strain "A" into one with "B". Run is enough,
    // because a strain without plants is renamed just as well.
    if (stored.Name != strain.Name) {
        StoreStatement rename(db, "UPDATE Plants SET Strain=? WHERE Strain=?;");
        if (!rename.Bind(strain.Name, stored.Name) || !rename.Run()) {
            return false;
        }
    }
    return transaction.Commit();
}

// Refuses while a plant still names the strain, since the plant would be left with a name that has
// no row.
bool PlantStore::DeleteStrain(int64_t id) {
    PlantDatabase& db = *database_;
    {
        StoreStatement used(
            db, "SELECT 1 FROM Plants WHERE Strain=(SELECT Name FROM Strains WHERE ID=?) LIMIT 1;");
        // Only SQLITE_DONE lets the deletion go on: a row means the strain is in use, and an error
        // leaves that unknown. For an unknown id the inner SELECT gives NULL, which equals no
        // strain, so the check passes and the DELETE below answers false for want of a row.
        if (!used.Bind(id) || used.Step() != SQLITE_DONE) {
            return false;
        }
    }
    StoreStatement remove(db, "DELETE FROM Strains WHERE ID=?;");
    return remove.Bind(id) && remove.RunChangingRow();
}

bool PlantStore::GetStrainSummary(int64_t strainId, StrainSummary& summary) {
    summary = StrainSummary{};
    // A strain without plants still gives one row through the LEFT JOINs; its sums and averages
    // are NULL there, and COALESCE makes them 0. NULLIF keeps zeros out of the averages: dry
    // weights of 40, 0 and 60 average 50, not 33.3. The plant counts rely on one harvest per plant
    // at most, since a second would join the plant twice.
    StoreStatement query(*database_, "SELECT s.ID,s.Name,COUNT(p.ID),"
                                     "COALESCE(SUM(p.Stage='Seed'),0),"
                                     "COALESCE(SUM(p.Stage='Clone'),0),"
                                     "COALESCE(SUM(p.Stage='Veg'),0),"
                                     "COALESCE(SUM(p.Stage='Flower'),0),"
                                     "COALESCE(SUM(p.Stage='Dry'),0),"
                                     "COALESCE(SUM(p.Stage='Cure'),0),"
                                     "COALESCE(SUM(p.Stage='Harvested'),0),"
                                     "COALESCE(SUM(p.Stage='Archived'),0),"
                                     "COUNT(h.ID),"
                                     "COALESCE(AVG(NULLIF(h.DryWeightG,0)),0),"
                                     "COALESCE(AVG(NULLIF(h.QualityRating,0)),0) "
                                     "FROM Strains s LEFT JOIN Plants p ON p.Strain=s.Name "
                                     "LEFT JOIN HarvestRecords h ON h.PlantUUID=p.UUID "
                                     "WHERE s.ID=? GROUP BY s.ID,s.Name;");
    if (!query.Bind(strainId) || query.Step() != SQLITE_ROW) {
        return false;
    }
    summary.StrainID = query.Int64(0);
    summary.Name = query.Text(1);
    // The order must follow the SELECT. After the ID and name in columns 0 and 1, these ten
    // counters take columns 2 to 11, which leaves 12 and 13 for the averages; a count added to the
    // query moves all the later numbers.
    int32_t* counts[] = {&summary.PlantCount,  &summary.SeedCount,      &summary.CloneCount,
                         &summary.VegCount,    &summary.FlowerCount,    &summary.DryCount,
                         &summary.CureCount,   &summary.HarvestedCount, &summary.ArchivedCount,
                         &summary.HarvestCount};
    int column = 2;
    for (int32_t* count : counts) {
        *count = query.Int32(column++);
    }
    summary.AvgDryWeightG = query.Double(12);
    summary.AvgQualityRating = query.Double(13);
    return true;
}

// --- Plants ---

bool PlantStore::ValidateMother(const Plant& plant) {
    // Decides whether the mother link may be stored: she must be in the database, and following
    // her own mothers upwards must not lead back to this plant. No mother at all is fine.
    if (plant.MotherUUID.empty()) {
        return true;
    }
    // The walk recognises a loop by the plant's own UUID, so a plant with a mother needs one
    // before this is called; AddPlant assigns it first.
    if (plant.UUID.empty() || plant.MotherUUID == plant.UUID) {
        return false;
    }
    // Walk up the stored chain one keyed lookup at a time, reading only the
    // mother, as the plant's SELECT reads her: this runs on every key typed.
    static const std::string sql = "SELECT " +
                                   std::string(ColumnNamed<Plant>("MotherUUID")->readSql) +
                                   " FROM Plants WHERE UUID=?;";
    StoreStatement motherOf(*database_, sql.c_str());
    // Catches a loop among the stored ancestors that doesn't pass through this plant. Without it
    // the walk would go round for ever.
    std::unordered_set<std::string> visited;
    std::string current = plant.MotherUUID;
    while (!current.empty()) {
        // If B's stored mother is A and A is now given B as mother, the walk starts at B, reads A,
        // meets the plant itself and refuses.
        if (current == plant.UUID || !visited.insert(current).second) {
            return false;
        }
        // SQLite refuses new values on a statement that has been stepped and not reset, so this
        // must come before the next Bind.
        motherOf.Reset();
        if (!motherOf.Bind(current) || motherOf.Step() != SQLITE_ROW) {
            return false; // not stored, or the lookup failed
        }
        // An ancestor without a mother gives empty text, which ends the walk with success.
        current = motherOf.Text(0);
    }
    return true;
}

bool PlantStore::ListPlants(std::vector<Plant>& plants) {
    plants.clear();
    static const std::string sql =
        SqlOf<Plant>().select + " ORDER BY Strain COLLATE NOCASE,Name COLLATE NOCASE,ID;";
    StoreStatement list(*database_, sql.c_str());
    return list.Ok() && ReadRows(list, plants);
}

bool PlantStore::FindPlant(const std::string& uuid, Plant& plant) {
    static const std::string sql = SqlOf<Plant>().select + " WHERE UUID=?;";
    StoreStatement find(*database_, sql.c_str());
    return find.Bind(uuid) && ReadOneRow(find, plant);
}

// The strain's row is made before the plant's, so a plant can be entered with a strain name that
// isn't listed yet.
bool PlantStore::AddPlant(Plant& plant) {
    if (plant.Name.empty() || !EnsureStrain(plant.Strain)) {
        return false;
    }
    // A UUID set by the caller is kept. A new one has to exist before ValidateMother, which
    // rejects a plant with a mother but no UUID.
    if (plant.UUID.empty()) {
        plant.UUID = NewUuid();
    }
    if (!ValidateMother(plant)) {
        return false;
    }
    StoreStatement insert(*database_, SqlOf<Plant>().insert.c_str());
    return BindInsert(insert, plant) && insert.RunInsert(plant.ID);
}

bool PlantStore::UpdatePlant(const Plant& plant) {
    // The conditions run from left to right, so the tests that need no database come first and a
    // plant without a name doesn't get as far as adding its strain.
    if (plant.UUID.empty() || plant.Name.empty() || !EnsureStrain(plant.Strain) ||
        !ValidateMother(plant)) {
        return false;
    }
    // Run on every key typed into the grid: the text is built once.
    static const std::string sql = SqlOf<Plant>().update + " WHERE UUID=?;";
    // The row is found by UUID alone; plant.ID is not consulted. A plant no longer stored makes
    // RunChangingRow answer false.
    StoreStatement update(*database_, sql.c_str());
    return BindUpdate(update, plant, plant.UUID) && update.RunChangingRow();
}

bool PlantStore::DeletePlant(const std::string& uuid) {
    StoreStatement remove(*database_, "DELETE FROM Plants WHERE UUID=?;");
    return remove.Bind(uuid) && remove.RunChangingRow();
}

bool PlantStore::DuplicatePlant(const Plant& source, Plant& copy) {
    // Everything is copied and then the identity is taken away, so a field added to Plant later is
    // duplicated without a change here. Stage and dates carry over, while events, care entries and
    // the harvest stay with the source, whose UUID they name.
    copy = source;
    copy.ID = 0;
    copy.UUID = NewUuid();
    copy.Name = source.Name + " copy";
    // The duplicate starts without a mother, even when the source has one.
    copy.MotherUUID.clear();
    return AddPlant(copy);
}

// --- Timeline events ---

bool PlantStore::ListEvents(const std::string& plantUuid, std::vector<PlantEvent>& events) {
    // Newest first; among events of the same date the one with the higher ID comes first.
    static const std::string sql =
        SqlOf<PlantEvent>().select + " WHERE PlantUUID=? ORDER BY EventDate DESC,ID DESC;";
    return ListOfPlant(*database_, sql.c_str(), plantUuid, events);
}

bool PlantStore::AddEvent(PlantEvent& event) {
    StoreStatement insert(*database_, SqlOf<PlantEvent>().insert.c_str());
    return InsertEvent(insert, event);
}

// Stores all the events or none. When it answers false, events handled before the failing one may
// already carry IDs of rows that were not kept, so the caller must not use them. An empty span
// succeeds.
bool PlantStore::AddEvents(std::span<PlantEvent> events) {
    PlantDatabase& db = *database_;
    StoreTransaction transaction(db);
    if (!transaction.Begin()) {
        return false;
    }
    // Prepared once for the whole batch. Being declared after the transaction, it is destroyed
    // before it, so no statement is still alive when a failed batch is given up.
    StoreStatement insert(db, SqlOf<PlantEvent>().insert.c_str());
    for (PlantEvent& event : events) {
        insert.Reset();
        if (!InsertEvent(insert, event)) {
            return false;
        }
    }
    return transaction.Commit();
}

// Works on the caller's prepared INSERT so that a batch can share one; the caller must Reset it
// between events. An event without a plant is refused before anything is bound.
bool PlantStore::InsertEvent(StoreStatement& insert, PlantEvent& event) {
    return !event.PlantUUID.empty() && BindInsert(insert, event) && insert.RunInsert(event.ID);
}

bool PlantStore::UpdateEvent(const PlantEvent& event) {
    if (event.ID == 0 || event.PlantUUID.empty()) {
        return false;
    }
    // Both keys must match, so an event ID paired with another plant's UUID changes nothing and
    // gives false.
    static const std::string sql = SqlOf<PlantEvent>().update + " WHERE ID=? AND PlantUUID=?;";
    StoreStatement update(*database_, sql.c_str());
    return BindUpdate(update, event, event.ID, event.PlantUUID) && update.RunChangingRow();
}

bool PlantStore::DeleteEvent(int64_t id) {
    // An ID of 0 marks a record that was not stored yet. If the event mirrors a care entry or
    // harvest, the owner's next update finds it missing and writes a new one.
    if (id == 0) {
        return false;
    }
    StoreStatement remove(*database_, "DELETE FROM PlantEvents WHERE ID=?;");
    return remove.Bind(id) && remove.RunChangingRow();
}

// Rewrites the owner's event where updateSql still accepts it and inserts a new one otherwise.
// Either way mirror.ID names the right event afterwards, and the caller must copy it into the
// owner's TimelineEventID. It expects the caller's transaction to be open.
bool PlantStore::WriteMirrorEvent(const char* updateSql, int64_t ownerId, PlantEvent& mirror) {
    PlantDatabase& db = *database_;
    if (mirror.ID != 0) {
        StoreStatement update(db, updateSql);
        if (!BindUpdate(update, mirror, mirror.ID, mirror.PlantUUID, ownerId) || !update.Run()) {
            return false;
        }
        // Must be read straight after the UPDATE, before another statement replaces the count.
        // SQLite counts a matched row even when its values stay the same, so 0 means that the
        // WHERE found no event. If care entry 9 also links event 12, entry 7 can't rewrite it and
        // gets an event of its own below.
        if (sqlite3_changes(db.Handle()) > 0) {
            return true;
        }
    }
    StoreStatement insert(db, SqlOf<PlantEvent>().insert.c_str());
    return InsertEvent(insert, mirror);
}

// --- Care entries ---

std::string PlantStore::CareDetailsText(const CareEntry& entry) {
    // Parts are joined by " | " and empty ones are left out. Product "Grow", 500 ml, EC 1.2 and pH
    // 6 without runoff or notes give "Grow | 500 ml | EC 1.20 | pH 6.00".
    std::string text = entry.Product;
    if (!entry.Product.empty()) {
        text += " | ";
    }
    // The amount is written even when it is 0, so the parts after it can all begin with the
    // separator.
    text += Fixed(entry.AmountMl, 0) + " ml";
    if (entry.EC > 0) {
        text += " | EC " + Fixed(entry.EC, 2);
    }
    if (entry.PH > 0) {
        text += " | pH " + Fixed(entry.PH, 2);
    }
    if (entry.RunoffMl > 0) {
        text += " | Runoff " + Fixed(entry.RunoffMl, 0) + " ml";
    }
    if (!entry.Notes.empty()) {
        text += " | " + entry.Notes;
    }
    return text;
}

bool PlantStore::ListCareEntries(const std::string& plantUuid, std::vector<CareEntry>& entries) {
    static const std::string sql =
        SqlOf<CareEntry>().select + " WHERE PlantUUID=? ORDER BY CareDate DESC,ID DESC;";
    return ListOfPlant(*database_, sql.c_str(), plantUuid, entries);
}

bool PlantStore::AddCareEntry(CareEntry& entry) {
    // A single entry is a batch of one, so the mirroring and the transaction are handled in one
    // place.
    return AddCareEntries(std::span<CareEntry>(&entry, 1));
}

bool PlantStore::AddCareEntries(std::span<CareEntry> entries) {
    PlantDatabase& db = *database_;
    StoreTransaction transaction(db);
    if (!transaction.Begin()) {
        return false;
    }
    // Two INSERTs are kept ready and used in turn for each entry: first the event, then the entry
    // that links to it.
    StoreStatement insertMirror(db, SqlOf<PlantEvent>().insert.c_str());
    StoreStatement insert(db, SqlOf<CareEntry>().insert.c_str());
    for (CareEntry& entry : entries) {
        insertMirror.Reset();
        insert.Reset();
        // Built from the entry's present values. Any event ID it already holds is ignored by the
        // INSERT and replaced by that of the new row.
        PlantEvent mirror = MirrorOf(entry);
        if (entry.PlantUUID.empty() || !InsertEvent(insertMirror, mirror)) {
            return false;
        }
        // The link has to be set before BindInsert, which writes it with the entry's other
        // columns.
        entry.TimelineEventID = mirror.ID;
        if (!BindInsert(insert, entry) || !insert.RunInsert(entry.ID)) {
            return false;
        }
    }
    return transaction.Commit();
}

// The entry is not const because its link changes when the old event could not be rewritten and a
// new one was made.
bool PlantStore::UpdateCareEntry(CareEntry& entry) {
    if (entry.ID == 0 || entry.PlantUUID.empty()) {
        return false;
    }
    PlantDatabase& db = *database_;
    StoreTransaction transaction(db);
    static const std::string mirrorSql = SqlOf<PlantEvent>().update + kWhereCareMirror;
    PlantEvent mirror = MirrorOf(entry);
    // The mirror is settled before the entry's UPDATE, as that UPDATE writes the link.
    if (!transaction.Begin() || !WriteMirrorEvent(mirrorSql.c_str(), entry.ID, mirror)) {
        return false;
    }
    entry.TimelineEventID = mirror.ID;
    static const std::string sql = SqlOf<CareEntry>().update + " WHERE ID=? AND PlantUUID=?;";
    StoreStatement update(db, sql.c_str());
    // An entry that is no longer stored fails here, and without the commit the change to its
    // mirror is not kept either.
    return BindUpdate(update, entry, entry.ID, entry.PlantUUID) && update.RunChangingRow() &&
           transaction.Commit();
}

bool PlantStore::DeleteCareEntry(int64_t id) {
    if (id == 0) {
        return false;
    }
    PlantDatabase& db = *database_;
    static const std::string sql = SqlOf<CareEntry>().select + " WHERE ID=?;";
    // The caller gives only an ID, so the stored row is read to learn which event goes with it.
    CareEntry stored;
    if (!ReadKeyedRow(db, sql.c_str(), stored, id)) {
        return false;
    }
    return DeleteWithMirror(db, "DELETE FROM PlantCareEntries WHERE ID=?;", id,
                            stored.TimelineEventID);
}

// --- Harvests ---

std::string PlantStore::HarvestDetailsText(const HarvestRecord& harvest) {
    // Both weights are written even when they are 0; the rest is added when present. 320 g wet,
    // 64.5 g dry and a rating of 8.5 give "Wet 320.0 g | Dry 64.5 g | Quality 8.5/10".
    std::string text =
        "Wet " + Fixed(harvest.WetWeightG, 1) + " g | Dry " + Fixed(harvest.DryWeightG, 1) + " g";
    if (harvest.SeedYield > 0) {
        text += " | Seeds " + std::to_string(harvest.SeedYield);
    }
    // A rating of 0 stands for none, in line with GetStrainSummary, which leaves it out of the
    // average.
    if (harvest.QualityRating > 0) {
        text += " | Quality " + Fixed(harvest.QualityRating, 1) + "/10";
    }
    if (!harvest.CureOutcome.empty()) {
        text += " | " + harvest.CureOutcome;
    }
    if (!harvest.Notes.empty()) {
        text += " | " + harvest.Notes;
    }
    return text;
}

bool PlantStore::GetHarvest(const std::string& plantUuid, HarvestRecord& harvest) {
    bool found = false;
    // Folds "no harvest" and "the query failed" into one false; LookUpHarvest keeps them apart.
    return LookUpHarvest(plantUuid, harvest, found) && found;
}

// The return value says whether the query ran, and found says whether there is a harvest. When
// none is found, the caller gets a blank record and not the old contents.
bool PlantStore::LookUpHarvest(const std::string& plantUuid, HarvestRecord& harvest, bool& found) {
    harvest = HarvestRecord{};
    found = false;
    static const std::string sql = SqlOf<HarvestRecord>().select + " WHERE PlantUUID=?;";
    StoreStatement get(*database_, sql.c_str());
    if (!get.Bind(plantUuid)) {
        return false;
    }
    const int rc = get.Step();
    if (rc == SQLITE_ROW) {
        ReadRecord(get, harvest);
        found = true;
        return true;
    }
    // Reaching the end without a row is a good answer, with found still false; other codes are
    // failures.
    return rc == SQLITE_DONE;
}

// Stores the harvest and marks its plant as harvested in one transaction, so neither can be saved
// without the other. An ID of 0 inserts a harvest and any other updates the one stored.
bool PlantStore::SaveHarvest(Plant& plant, HarvestRecord& harvest) {
    if (plant.UUID.empty()) {
        return false;
    }
    harvest.PlantUUID = plant.UUID;
    // The date must be filled before MirrorOf copies it into the event; it also becomes the
    // plant's harvest date.
    if (harvest.HarvestDate.empty()) {
        harvest.HarvestDate = TodayDate();
    }
    PlantDatabase& db = *database_;
    StoreTransaction transaction(db);
    static const std::string mirrorSql = SqlOf<PlantEvent>().update + kWhereHarvestMirror;
    PlantEvent mirror = MirrorOf(harvest);
    if (!transaction.Begin() || !WriteMirrorEvent(mirrorSql.c_str(), harvest.ID, mirror)) {
        return false;
    }
    harvest.TimelineEventID = mirror.ID;
    // By now the link is set, so either statement stores it with the harvest.
    if (harvest.ID != 0) {
        static const std::string sql =
            SqlOf<HarvestRecord>().update + " WHERE ID=? AND PlantUUID=?;";
        StoreStatement update(db, sql.c_str());
        if (!BindUpdate(update, harvest, harvest.ID, harvest.PlantUUID) ||
            !update.RunChangingRow()) {
            return false;
        }
    } else {
        StoreStatement insert(db, SqlOf<HarvestRecord>().insert.c_str());
        if (!BindInsert(insert, harvest) || !insert.RunInsert(harvest.ID)) {
            return false;
        }
    }
    {
        // Writes just these two columns, so other unsaved edits in the caller's plant are not
        // stored by accident. If the plant's row is missing, the save fails and the harvest and
        // its event go with it.
        StoreStatement mark(db, "UPDATE Plants SET Stage='Harvested',HarvestDate=? WHERE UUID=?;");
        if (!mark.Bind(harvest.HarvestDate, plant.UUID) || !mark.RunChangingRow()) {
            return false;
        }
    }
    if (!transaction.Commit()) {
        return false;
    }
    // The caller's plant follows the database only after the commit.
    plant.Stage = PlantStage::Harvested;
    plant.HarvestDate = harvest.HarvestDate;
    return true;
}

bool PlantStore::DeleteHarvest(const std::string& plantUuid) {
    // The harvest is read first for the link to its event. The plant's row is not touched, so the
    // stage and date that SaveHarvest set remain.
    HarvestRecord stored;
    if (!GetHarvest(plantUuid, stored)) {
        return false;
    }
    return DeleteWithMirror(*database_, "DELETE FROM HarvestRecords WHERE PlantUUID=?;", plantUuid,
                            stored.TimelineEventID);
}

// --- Photo links ---

bool PlantStore::ListPhotos(const std::string& plantUuid, std::vector<PlantPhoto>& photos) {
    static const std::string sql =
        SqlOf<PlantPhoto>().select + " WHERE PlantUUID=? ORDER BY PhotoDate DESC,ID DESC;";
    return ListOfPlant(*database_, sql.c_str(), plantUuid, photos);
}

bool PlantStore::AddPhoto(PlantPhoto& photo) {
    if (photo.PlantUUID.empty() || photo.FilePath.empty()) {
        return false;
    }
    // The UUID is what UpdatePhoto and DeletePhoto find the row by, so a photo must not be stored
    // without one.
    if (photo.UUID.empty()) {
        photo.UUID = NewUuid();
    }
    StoreStatement insert(*database_, SqlOf<PlantPhoto>().insert.c_str());
    return BindInsert(insert, photo) && insert.RunInsert(photo.ID);
}

bool PlantStore::UpdatePhoto(const PlantPhoto& photo) {
    // The ID is checked as a sign that the photo was stored before, though the UUID and the plant
    // find the row.
    if (photo.ID == 0 || photo.UUID.empty() || photo.PlantUUID.empty() || photo.FilePath.empty()) {
        return false;
    }
    static const std::string sql = SqlOf<PlantPhoto>().update + " WHERE UUID=? AND PlantUUID=?;";
    StoreStatement update(*database_, sql.c_str());
    return BindUpdate(update, photo, photo.UUID, photo.PlantUUID) && update.RunChangingRow();
}

bool PlantStore::DeletePhoto(const std::string& uuid) {
    if (uuid.empty()) {
        return false;
    }
    // Removes the link only; the file that FilePath names is left where it is.
    StoreStatement remove(*database_, "DELETE FROM PlantPhotos WHERE UUID=?;");
    return remove.Bind(uuid) && remove.RunChangingRow();
}

// --- Health observations ---

bool PlantStore::ListHealthObservations(const std::string& plantUuid,
                                        std::vector<HealthObservation>& observations) {
    static const std::string sql = SqlOf<HealthObservation>().select +
                                   " WHERE PlantUUID=? ORDER BY ObservationDate DESC,ID DESC;";
    return ListOfPlant(*database_, sql.c_str(), plantUuid, observations);
}

bool PlantStore::AddHealthObservation(HealthObservation& observation) {
    if (observation.PlantUUID.empty() || observation.Issue.empty()) {
        return false;
    }
    // Clamped in the caller's record itself, so that it shows the severity that is stored.
    observation.Severity = ClampSeverity(observation.Severity);
    StoreStatement insert(*database_, SqlOf<HealthObservation>().insert.c_str());
    return BindInsert(insert, observation) && insert.RunInsert(observation.ID);
}

bool PlantStore::UpdateHealthObservation(const HealthObservation& observation) {
    if (observation.ID == 0 || observation.PlantUUID.empty() || observation.Issue.empty()) {
        return false;
    }
    // The stored severity is clamped; the caller's record keeps its own.
    HealthObservation stored = observation;
    stored.Severity = ClampSeverity(observation.Severity);
    static const std::string sql =
        SqlOf<HealthObservation>().update + " WHERE ID=? AND PlantUUID=?;";
    // The clamped copy is bound, and its keys are the same as the caller's.
    StoreStatement update(*database_, sql.c_str());
    return BindUpdate(update, stored, stored.ID, stored.PlantUUID) && update.RunChangingRow();
}

bool PlantStore::DeleteHealthObservation(int64_t id) {
    if (id == 0) {
        return false;
    }
    StoreStatement remove(*database_, "DELETE FROM PlantHealthObservations WHERE ID=?;");
    return remove.Bind(id) && remove.RunChangingRow();
}

// --- The grower's changes to a stored record ---

bool PlantStore::SavePlantChanges(const Plant& base, Plant& plant,
                                  std::vector<std::string>& notStored, bool* rowGone) {
    // The row is read and written by the same UUID. UpdatePlant then checks the name, the strain
    // and the mother of the merged plant, so a merge that would close a loop of mothers is refused
    // even if neither edit did so alone.
    return SaveMerged(
        *database_, base, plant, PlantFields(), notStored, rowGone,
        [&](Plant& current) { return FindPlant(plant.UUID, current); },
        [&](const Plant& merged) { return UpdatePlant(merged); });
}

bool PlantStore::SaveStrainChanges(const Strain& base, Strain& strain,
                                   std::vector<std::string>& notStored, bool* rowGone) {
    // A changed name also renames the strain in its plants. UpdateStrain's own transaction runs
    // inside this one, so that rename is given up too if the outer commit fails.
    return SaveMerged(
        *database_, base, strain, StrainFields(), notStored, rowGone,
        [&](Strain& current) { return GetStrain(strain.ID, current); },
        [&](const Strain& merged) { return UpdateStrain(merged); });
}

bool PlantStore::SaveEventChanges(const PlantEvent& base, PlantEvent& event,
                                  std::vector<std::string>& notStored, bool* rowGone) {
    return SaveMerged(
        *database_, base, event, EventFields(), notStored, rowGone,
        [&](PlantEvent& current) {
            // The same two keys as in UpdateEvent, so the row compared is the row written.
            static const std::string sql =
                SqlOf<PlantEvent>().select + " WHERE ID=? AND PlantUUID=?;";
            return ReadKeyedRow(*database_, sql.c_str(), current, event.ID, event.PlantUUID);
        },
        [&](const PlantEvent& merged) { return UpdateEvent(merged); });
}

bool PlantStore::SaveCareChanges(const CareEntry& base, CareEntry& entry,
                                 std::vector<std::string>& notStored, bool* rowGone) {
    // The write takes the merged entry as non-const because UpdateCareEntry may give it a new
    // timeline link; SaveMerged then hands that link back in entry.
    return SaveMerged(
        *database_, base, entry, CareFields(), notStored, rowGone,
        [&](CareEntry& current) {
            static const std::string sql =
                SqlOf<CareEntry>().select + " WHERE ID=? AND PlantUUID=?;";
            return ReadKeyedRow(*database_, sql.c_str(), current, entry.ID, entry.PlantUUID);
        },
        [&](CareEntry& merged) { return UpdateCareEntry(merged); });
}

bool PlantStore::SavePhotoChanges(const PlantPhoto& base, PlantPhoto& photo,
                                  std::vector<std::string>& notStored, bool* rowGone) {
    return SaveMerged(
        *database_, base, photo, PhotoFields(), notStored, rowGone,
        [&](PlantPhoto& current) {
            // Keyed by UUID and plant like UpdatePhoto, not by the ID.
            static const std::string sql =
                SqlOf<PlantPhoto>().select + " WHERE UUID=? AND PlantUUID=?;";
            return ReadKeyedRow(*database_, sql.c_str(), current, photo.UUID, photo.PlantUUID);
        },
        [&](const PlantPhoto& merged) { return UpdatePhoto(merged); });
}

bool PlantStore::SaveHealthChanges(const HealthObservation& base, HealthObservation& observation,
                                   std::vector<std::string>& notStored, bool* rowGone) {
    return SaveMerged(
        *database_, base, observation, HealthFields(), notStored, rowGone,
        [&](HealthObservation& current) {
            static const std::string sql =
                SqlOf<HealthObservation>().select + " WHERE ID=? AND PlantUUID=?;";
            return ReadKeyedRow(*database_, sql.c_str(), current, observation.ID,
                                observation.PlantUUID);
        },
        [&](HealthObservation& merged) {
            // UpdateHealthObservation clamps a copy of its own. Clamping here as well lets the
            // caller's record come back with the severity that was stored.
            merged.Severity = ClampSeverity(merged.Severity);
            return UpdateHealthObservation(merged);
        });
}

bool PlantStore::SaveHarvestChanges(Plant& plant, const HarvestRecord& base, HarvestRecord& harvest,
                                    std::vector<std::string>& notStored, bool* rowGone) {
    // The plant record changes only once the whole transaction is committed.
    Plant marked = plant;
    // SaveHarvest changes the plant it is given once its own inner commit succeeds, but the outer
    // one can still fail. It therefore works on the copy.
    const bool saved = SaveMerged(
        *database_, base, harvest, HarvestFields(), notStored, rowGone,
        [&](HarvestRecord& current) {
            // A plant deleted elsewhere takes its harvest with it: its row
            // is gone, not merely unread.
            StoreStatement planted(*database_, "SELECT 1 FROM Plants WHERE UUID=?;");
            // With no failed statement behind it, this false makes ReadStoredRow set rowGone.
            if (!planted.Bind(plant.UUID) || planted.Step() != SQLITE_ROW) {
                return false;
            }
            bool found = false;
            if (!LookUpHarvest(plant.UUID, current, found)) {
                return false;
            }
            if (!found) {
                // Nothing stored yet: the grower's record is the first one.
                current = base;
                // With the ID and link at 0, SaveHarvest inserts a harvest and a new event instead
                // of looking for old rows. Taking base as the stored state means the merge sees no
                // change from elsewhere.
                current.ID = 0;
                current.TimelineEventID = 0;
            }
            // A base ID other than 0 says the harvest was stored when the edit began, so finding
            // none now means it was deleted; it is reported as gone and not made anew. With a base
            // ID of 0, a harvest found here was added meanwhile, and the edit is merged into it.
            return found || base.ID == 0;
        },
        [&](HarvestRecord& merged) { return SaveHarvest(marked, merged); });
    if (saved) {
        plant = marked;
    }
    return saved;
}

bool PlantStore::FlipToFlower(const Plant& base, Plant& plant, PlantEvent& event,
                              std::vector<std::string>& notStored, bool* rowGone) {
    // The same reset of both answers as in SaveMerged, which is not used here because an event has
    // to be stored along with the plant.
    notStored.clear();
    if (rowGone != nullptr) {
        *rowGone = false;
    }
    PlantDatabase& db = *database_;
    StoreTransaction transaction(db);
    Plant flipped;
    if (!transaction.Begin() ||
        !ReadStoredRow(
            db, flipped, [&](Plant& current) { return FindPlant(base.UUID, current); }, rowGone)) {
        return false;
    }
    // A stage set elsewhere meanwhile is what the file holds now: flipping
    // it would overwrite that, and the event would record a flip that
    // never happened.
    if (flipped.Stage != base.Stage && flipped.Stage != PlantStage::Flower) {
        // With base at Veg, a stored Veg or Flower goes on, but a stored Dry stops here. The
        // caller tells this from other failures by "Stage" in the list, with rowGone still false.
        notStored.emplace_back("Stage");
        return false;
    }
    flipped.Stage = PlantStage::Flower;
    // A flip date already stored is kept; otherwise the event's date is taken.
    if (flipped.FlipDate.empty()) {
        flipped.FlipDate = event.EventDate;
    }
    // The records change only once both rows are committed.
    PlantEvent added = event;
    // The event is tied to the stored plant, whatever UUID the caller left in it.
    added.PlantUUID = flipped.UUID;
    // What is written is the row just read plus the flip, not the caller's plant. Edits in plant
    // that were not saved before are not stored, and the assignment below replaces them.
    if (!UpdatePlant(flipped) || !AddEvent(added) || !transaction.Commit()) {
        return false;
    }
    event = std::move(added);
    plant = std::move(flipped);
    return true;
}

// --- Journal entries ---

bool PlantStore::ListJournalEntries(const std::string& plantUuid,
                                    std::vector<JournalEntry>& entries) {
    // Newest entry first, with the higher ID ahead on the same date.
    static const std::string sql =
        SqlOf<JournalEntry>().select + " WHERE PlantUUID=? ORDER BY EntryDate DESC,ID DESC;";
    return ListOfPlant(*database_, sql.c_str(), plantUuid, entries);
}

bool PlantStore::AddJournalEntry(JournalEntry& entry) {
    // An entry must belong to a plant, because the list and the update find it by the plant's
    // UUID.
    if (entry.PlantUUID.empty()) {
        return false;
    }
    StoreStatement insert(*database_, SqlOf<JournalEntry>().insert.c_str());
    return BindInsert(insert, entry) && insert.RunInsert(entry.ID);
}

bool PlantStore::UpdateJournalEntry(const JournalEntry& entry) {
    if (entry.ID == 0 || entry.PlantUUID.empty()) {
        return false;
    }
    // The plant is part of the key, so an entry can't be changed under another plant's UUID.
    static const std::string sql = SqlOf<JournalEntry>().update + " WHERE ID=? AND PlantUUID=?;";
    StoreStatement update(*database_, sql.c_str());
    return BindUpdate(update, entry, entry.ID, entry.PlantUUID) && update.RunChangingRow();
}

bool PlantStore::DeleteJournalEntry(int64_t id) {
    if (id == 0) {
        return false;
    }
    // Journal entries have no mirror event, so one DELETE is enough and no transaction is needed.
    StoreStatement remove(*database_, "DELETE FROM PlantJournalEntries WHERE ID=?;");
    return remove.Bind(id) && remove.RunChangingRow();
}
