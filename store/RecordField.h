#pragma once

#include "store/PlantRecords.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class StoreStatement;

// What a column is to the store's statements. The row id is only read. A
// key (UUID, PlantUUID) is written by the INSERT and finds the row after. A
// link (TimelineEventID) is written by the INSERT and by every UPDATE, but
// is the file's: no merge takes it from the grower. A field is what the
// grower edits.
enum class ColumnRole { RowId, Key, Link, Field };

// One column of a record: its name (its member's, as a field the grower
// changed is named to the grower), how two records' values of it are
// compared and copied, and how the store reads and writes it.
template <typename Record>
struct RecordField {
    const char* name;
    bool (*same)(const Record& a, const Record& b);
    void (*copy)(Record& into, const Record& from);
    ColumnRole role;
    // The table's column: the name, but for the plant's mother, whom the
    // record holds by UUID and the table by row id (MotherPlantID).
    const char* column;
    // "TEXT", "INTEGER" or "REAL": how the value is bound and read
    // (enumerations go as their names).
    const char* sqlType;
    // What the SELECT reads for it and what the INSERT and UPDATE write:
    // the column and "?", unless the two need translating.
    const char* readSql;
    const char* writeSql;
    // Binds the record's value to the parameter at position.
    void (*bind)(StoreStatement& statement, int position, const Record& record);
    // Takes the value of the current row's result column into the record.
    void (*read)(const StoreStatement& row, int column, Record& record);
};

// A record's table: its name and every column in record order, the row id,
// keys and links first, then the fields the grower edits.
template <typename Record>
struct RecordTable {
    const char* name;
    std::span<const RecordField<Record>> columns;
};

template <typename Record>
RecordTable<Record> TableOf();
template <>
RecordTable<Plant> TableOf<Plant>();
template <>
RecordTable<Strain> TableOf<Strain>();
template <>
RecordTable<PlantEvent> TableOf<PlantEvent>();
template <>
RecordTable<CareEntry> TableOf<CareEntry>();
template <>
RecordTable<HarvestRecord> TableOf<HarvestRecord>();
template <>
RecordTable<PlantPhoto> TableOf<PlantPhoto>();
template <>
RecordTable<HealthObservation> TableOf<HealthObservation>();
template <>
RecordTable<JournalEntry> TableOf<JournalEntry>();

// The column of that name (its member's) in the record's table; null when
// the table has none.
template <typename Record>
const RecordField<Record>* ColumnNamed(std::string_view name) {
    for (const RecordField<Record>& column : TableOf<Record>().columns) {
        if (name == column.name) {
            return &column;
        }
    }
    return nullptr;
}

// The record to store when the grower changed base (the record as the
// program read it) into changed while the file came to hold current:
// current, with every field the grower changed taken from changed, except
// a field that the file changed too since base, to another value; there
// the file's value stays and the field's name goes into lost, in field
// order. A field the grower left as in base keeps the file's value.
template <typename Record>
Record MergeChanges(const Record& base, const Record& changed, const Record& current,
                    std::span<const RecordField<Record>> fields, std::vector<std::string>& lost) {
    Record merged = current;
    lost.clear();
    for (const RecordField<Record>& field : fields) {
        if (field.same(changed, base)) {
            continue;
        }
        if (field.same(current, base) || field.same(current, changed)) {
            field.copy(merged, changed);
        } else {
            lost.emplace_back(field.name);
        }
    }
    return merged;
}

// The names of the fields in which changed differs from base, in field
// order: what the grower changed.
template <typename Record>
std::vector<std::string> ChangedFieldNames(const Record& changed, const Record& base,
                                           std::span<const RecordField<Record>> fields) {
    std::vector<std::string> names;
    for (const RecordField<Record>& field : fields) {
        if (!field.same(changed, base)) {
            names.emplace_back(field.name);
        }
    }
    return names;
}

// The edited fields of each record, in record order: its table's columns
// after the keys and links, which stay the file's.
std::span<const RecordField<Plant>> PlantFields();
std::span<const RecordField<Strain>> StrainFields();
std::span<const RecordField<PlantEvent>> EventFields();
std::span<const RecordField<CareEntry>> CareFields();
std::span<const RecordField<HarvestRecord>> HarvestFields();
std::span<const RecordField<PlantPhoto>> PhotoFields();
std::span<const RecordField<HealthObservation>> HealthFields();
