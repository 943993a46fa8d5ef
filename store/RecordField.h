#pragma once

#include "store/PlantRecords.h"

#include <span>
#include <string>
#include <vector>

// One field of a record that the grower edits: its name (the record's
// member, which is its column's name too) and how two records' values of
// it are compared and copied. The keys and the links (ID, UUID, PlantUUID,
// TimelineEventID) are no such field: the file's stay.
template <typename Record>
struct RecordField {
    const char* name;
    bool (*same)(const Record& a, const Record& b);
    void (*copy)(Record& into, const Record& from);
};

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

// The edited fields of each record, in record order.
std::span<const RecordField<Plant>> PlantFields();
std::span<const RecordField<Strain>> StrainFields();
std::span<const RecordField<PlantEvent>> EventFields();
std::span<const RecordField<CareEntry>> CareFields();
std::span<const RecordField<HarvestRecord>> HarvestFields();
std::span<const RecordField<PlantPhoto>> PhotoFields();
std::span<const RecordField<HealthObservation>> HealthFields();
