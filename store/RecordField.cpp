/*
 * Describes each record type once, as a constant array of columns built at compile time, so that
 * SQL text, binding, reading and merging can work from the same list. A pointer to member goes
 * into Column, which turns it into plain functions that compare, copy, bind and read that member.
 * Bound and Take, overloaded on the member's type, carry values to and from the engine. TableOf
 * hands out an array whole with its table name, while the functions ending in Fields hand out only
 * its editable tail. The spans point into static arrays, so they stay valid for the whole run.
 */
#include "store/RecordField.h"

#include "store/StoreStatement.h"

#include <array>
#include <type_traits>

namespace {

// Splits a pointer-to-member type into its record and value types. Only the specialization below
// has a body, so anything but a pointer to member fails to compile.
template <typename Member>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
    using ValueType = Value;
};

// Lets the builders below be called with just the member, as in Field<&Plant::Name>; the record
// type follows from it.
template <auto Member>
using MemberRecord = typename MemberOf<decltype(Member)>::RecordType;
template <auto Member>
using MemberValue = typename MemberOf<decltype(Member)>::ValueType;

// A member's value as the engine takes it: enumerations by name, the rest
// as they are.
template <typename Value>
const Value& Bound(const Value& value) {
    // Returns a reference to the member itself, so no text is copied here. An enumeration fits
    // this template as well as its own overload, and C++ then prefers the non-template. An
    // enumeration type without an overload would still land here and be passed on as a raw
    // enumeration, not as its name.
    return value;
}
const char* Bound(PlantStage stage) {
    return StageName(stage);
}
const char* Bound(PlantSex sex) {
    return SexName(sex);
}
const char* Bound(PlantEventType type) {
    return EventTypeName(type);
}
const char* Bound(CareAction action) {
    return CareActionName(action);
}
const char* Bound(JournalEntryType type) {
    return JournalTypeName(type);
}

// A result column's value into a member: enumerations parsed from their
// names (an unknown one gives the fallback), texts with NULL as "".
void Take(const StoreStatement& row, int column, std::string& value) {
    value = row.Text(column);
}
// The overloads take non-const references, so a member's type must match one exactly. A member of
// another type, such as float, stops the build instead of being converted silently.
void Take(const StoreStatement& row, int column, int64_t& value) {
    value = row.Int64(column);
}
void Take(const StoreStatement& row, int column, int32_t& value) {
    value = row.Int32(column);
}
void Take(const StoreStatement& row, int column, double& value) {
    value = row.Double(column);
}
// Must undo what Bound writes: a stage name that ParseStage did not know would read back as the
// fallback, and a merge would then see a value the record never had.
void Take(const StoreStatement& row, int column, PlantStage& value) {
    value = ParseStage(row.Text(column));
}
void Take(const StoreStatement& row, int column, PlantSex& value) {
    value = ParseSex(row.Text(column));
}
void Take(const StoreStatement& row, int column, PlantEventType& value) {
    value = ParseEventType(row.Text(column));
}
void Take(const StoreStatement& row, int column, CareAction& value) {
    value = ParseCareAction(row.Text(column));
}
void Take(const StoreStatement& row, int column, JournalEntryType& value) {
    value = ParseJournalType(row.Text(column));
}

// The type a member's value is bound and read as.
template <typename Value>
constexpr const char* SqlTypeOf() {
    // Enumerations are not integral to the type traits, so they fall through to TEXT, which agrees
    // with Bound sending their names.
    if constexpr (std::is_floating_point_v<Value>) {
        return "REAL";
    } else if constexpr (std::is_integral_v<Value>) {
        return "INTEGER";
    } else {
        return "TEXT";
    }
}

// The column of that member, named name (its member's name), with its
// place in the table and statements.
template <auto Member>
constexpr RecordField<MemberRecord<Member>> Column(const char* name, ColumnRole role,
                                                   const char* column, const char* readSql,
                                                   const char* writeSql) {
    using Record = MemberRecord<Member>;
    // The values fill RecordField by position. Several neighbours are plain strings, so a swapped
    // pair would still compile. Member is a template argument and needs no capture, which lets the
    // lambdas become function pointers. Comparison is exact, also for doubles: 1.0 and 1.0000001
    // count as a change.
    return {name,
            [](const Record& a, const Record& b) { return a.*Member == b.*Member; },
            [](Record& into, const Record& from) { into.*Member = from.*Member; },
            role,
            column,
            SqlTypeOf<MemberValue<Member>>(),
            readSql,
            writeSql,
            [](StoreStatement& statement, int position, const Record& record) {
                statement.BindFrom(position, Bound(record.*Member));
            },
            [](const StoreStatement& row, int index, Record& record) {
                Take(row, index, record.*Member);
            }};
}

// A plain column, read and written as it is stored.
template <auto Member>
constexpr RecordField<MemberRecord<Member>> Plain(const char* name, ColumnRole role) {
    // One string serves as member name, table column and read expression, so it must be spelled as
    // the column is in the database.
    return Column<Member>(name, role, name, name, "?");
}
template <auto Member>
constexpr RecordField<MemberRecord<Member>> Field(const char* name) {
    return Plain<Member>(name, ColumnRole::Field);
}
template <auto Member>
constexpr RecordField<MemberRecord<Member>> Key(const char* name) {
    return Plain<Member>(name, ColumnRole::Key);
}
template <auto Member>
constexpr RecordField<MemberRecord<Member>> RowId() {
    return Plain<Member>("ID", ColumnRole::RowId);
}
// The link to an entry's mirror event: one deleted elsewhere leaves NULL,
// which reads as 0, no mirror.
template <auto Member>
constexpr RecordField<MemberRecord<Member>> MirrorLink() {
    // The Link role keeps this column out of the editable tail, so a merge leaves the link as the
    // file holds it.
    return Column<Member>("TimelineEventID", ColumnRole::Link, "TimelineEventID",
                          "COALESCE(TimelineEventID,0)", "?");
}

// How many columns (the row id, keys and links) stand before the first field.
template <typename Record, size_t N>
constexpr size_t KeyCount(const std::array<RecordField<Record>, N>& columns) {
    // The bound is tested before the element, so an array without fields gives N and not a read
    // past the end. For the photo columns, ID, UUID and PlantUUID give 3.
    size_t keys = 0;
    while (keys < N && columns[keys].role != ColumnRole::Field) {
        ++keys;
    }
    return keys;
}
// Whether every column from the first field on is a field: the edited
// fields are handed out as the table's last columns.
template <typename Record, size_t N>
constexpr bool FieldsLast(const std::array<RecordField<Record>, N>& columns) {
    // A key or link placed after a field would slip into the editable tail and be merged like a
    // change of the grower's.
    for (size_t i = KeyCount(columns); i < N; ++i) {
        if (columns[i].role != ColumnRole::Field) {
            return false;
        }
    }
    return true;
}

// For a mother with row id 3 and UUID "abc", reading turns 3 into "abc" and writing turns "abc"
// back into 3. A UUID that matches no plant also writes NULL, without an error, so the mother has
// to be checked beforehand. The read expression names Plants.MotherPlantID, so the SELECT must not
// give Plants an alias. Each write expression holds exactly one "?", which keeps one parameter per
// column.
constexpr std::array kPlantColumns = {
    RowId<&Plant::ID>(),
    Key<&Plant::UUID>("UUID"),
    Field<&Plant::Name>("Name"),
    Field<&Plant::Strain>("Strain"),
    // The record holds the mother by UUID, the table by row id; the empty
    // UUID writes NULL, no mother.
    Column<&Plant::MotherUUID>(
        "MotherUUID", ColumnRole::Field, "MotherPlantID",
        "COALESCE((SELECT m.UUID FROM Plants m WHERE m.ID=Plants.MotherPlantID),'')",
        "(SELECT ID FROM Plants WHERE UUID=?)"),
    Field<&Plant::Stage>("Stage"),
    Field<&Plant::Sex>("Sex"),
    Field<&Plant::Tent>("Tent"),
    Field<&Plant::PotSize>("PotSize"),
    Field<&Plant::Medium>("Medium"),
    Field<&Plant::SeedDate>("SeedDate"),
    Field<&Plant::FlipHeightCm>("FlipHeightCm"),
    Field<&Plant::FinalHeightCm>("FinalHeightCm"),
    Field<&Plant::CloneDate>("CloneDate"),
    Field<&Plant::TransplantDate>("TransplantDate"),
    Field<&Plant::FlipDate>("FlipDate"),
    Field<&Plant::HarvestDate>("HarvestDate"),
    Field<&Plant::Notes>("Notes"),
};

// There is no key column here, so the row id alone identifies a strain and the fields start at
// index 1.
constexpr std::array kStrainColumns = {
    RowId<&Strain::ID>(),
    Field<&Strain::Name>("Name"),
    Field<&Strain::Breeder>("Breeder"),
    Field<&Strain::FloweringWeeks>("FloweringWeeks"),
    Field<&Strain::Notes>("Notes"),
};

constexpr std::array kEventColumns = {
    RowId<&PlantEvent::ID>(),
    Key<&PlantEvent::PlantUUID>("PlantUUID"),
    Field<&PlantEvent::EventDate>("EventDate"),
    Field<&PlantEvent::EventType>("EventType"),
    Field<&PlantEvent::Details>("Details"),
};

// ID, the link and PlantUUID come first, so the editable tail starts at index 3 with CareDate.
constexpr std::array kCareColumns = {
    RowId<&CareEntry::ID>(),
    MirrorLink<&CareEntry::TimelineEventID>(),
    Key<&CareEntry::PlantUUID>("PlantUUID"),
    Field<&CareEntry::CareDate>("CareDate"),
    Field<&CareEntry::Action>("Action"),
    Field<&CareEntry::Product>("Product"),
    Field<&CareEntry::AmountMl>("AmountMl"),
    Field<&CareEntry::EC>("EC"),
    Field<&CareEntry::PH>("PH"),
    Field<&CareEntry::RunoffMl>("RunoffMl"),
    Field<&CareEntry::Notes>("Notes"),
};

constexpr std::array kHarvestColumns = {
    RowId<&HarvestRecord::ID>(),
    MirrorLink<&HarvestRecord::TimelineEventID>(),
    Key<&HarvestRecord::PlantUUID>("PlantUUID"),
    Field<&HarvestRecord::HarvestDate>("HarvestDate"),
    Field<&HarvestRecord::WetWeightG>("WetWeightG"),
    Field<&HarvestRecord::DryWeightG>("DryWeightG"),
    Field<&HarvestRecord::QualityRating>("QualityRating"),
    Field<&HarvestRecord::SeedYield>("SeedYield"),
    Field<&HarvestRecord::CureOutcome>("CureOutcome"),
    Field<&HarvestRecord::Notes>("Notes"),
};

// Two keys: the photo link's own UUID and the plant it belongs to. Neither is open to a merge.
constexpr std::array kPhotoColumns = {
    RowId<&PlantPhoto::ID>(),
    Key<&PlantPhoto::UUID>("UUID"),
    Key<&PlantPhoto::PlantUUID>("PlantUUID"),
    Field<&PlantPhoto::PhotoDate>("PhotoDate"),
    Field<&PlantPhoto::FilePath>("FilePath"),
    Field<&PlantPhoto::Caption>("Caption"),
};

// Severity is bound just as the record holds it; keeping it within 1..5 is left to the store's
// operations.
constexpr std::array kHealthColumns = {
    RowId<&HealthObservation::ID>(),
    Key<&HealthObservation::PlantUUID>("PlantUUID"),
    Field<&HealthObservation::ObservationDate>("ObservationDate"),
    Field<&HealthObservation::Issue>("Issue"),
    Field<&HealthObservation::Severity>("Severity"),
    Field<&HealthObservation::Treatment>("Treatment"),
    Field<&HealthObservation::Notes>("Notes"),
};

constexpr std::array kJournalColumns = {
    RowId<&JournalEntry::ID>(),
    Key<&JournalEntry::PlantUUID>("PlantUUID"),
    Field<&JournalEntry::EntryDate>("EntryDate"),
    Field<&JournalEntry::Type>("Type"),
    Field<&JournalEntry::Details>("Details"),
};

// Checked at compile time, so a misplaced column stops the build. A new table has to be added here
// to be covered.
static_assert(FieldsLast(kPlantColumns) && FieldsLast(kStrainColumns) &&
              FieldsLast(kEventColumns) && FieldsLast(kCareColumns) &&
              FieldsLast(kHarvestColumns) && FieldsLast(kPhotoColumns) &&
              FieldsLast(kHealthColumns) && FieldsLast(kJournalColumns));

// The span refers to the array passed in, so that array must outlive it, as the static ones above
// do. The 11 care columns less 3 leave 8 fields.
template <typename Record, size_t N>
std::span<const RecordField<Record>> FieldsOf(const std::array<RecordField<Record>, N>& columns) {
    return std::span<const RecordField<Record>>(columns).subspan(KeyCount(columns));
}

} // namespace

// The array converts to a span, so only a pointer and a length are returned, not the columns.
template <>
RecordTable<Plant> TableOf<Plant>() {
    return {"Plants", kPlantColumns};
}

template <>
RecordTable<Strain> TableOf<Strain>() {
    return {"Strains", kStrainColumns};
}

template <>
RecordTable<PlantEvent> TableOf<PlantEvent>() {
    return {"PlantEvents", kEventColumns};
}

template <>
RecordTable<CareEntry> TableOf<CareEntry>() {
    return {"PlantCareEntries", kCareColumns};
}

template <>
RecordTable<HarvestRecord> TableOf<HarvestRecord>() {
    return {"HarvestRecords", kHarvestColumns};
}

template <>
RecordTable<PlantPhoto> TableOf<PlantPhoto>() {
    return {"PlantPhotos", kPhotoColumns};
}

template <>
RecordTable<HealthObservation> TableOf<HealthObservation>() {
    return {"PlantHealthObservations", kHealthColumns};
}

template <>
RecordTable<JournalEntry> TableOf<JournalEntry>() {
    return {"PlantJournalEntries", kJournalColumns};
}

// MotherUUID is among these, so a changed mother merges like any other field, while ID and UUID
// stay as the file has them.
std::span<const RecordField<Plant>> PlantFields() {
    return FieldsOf(kPlantColumns);
}

std::span<const RecordField<Strain>> StrainFields() {
    return FieldsOf(kStrainColumns);
}

std::span<const RecordField<PlantEvent>> EventFields() {
    return FieldsOf(kEventColumns);
}

// If the record still says mirror 12 but the file's link now reads 0, the merged entry has 0,
// because the link is not in this span.
std::span<const RecordField<CareEntry>> CareFields() {
    return FieldsOf(kCareColumns);
}

std::span<const RecordField<HarvestRecord>> HarvestFields() {
    return FieldsOf(kHarvestColumns);
}

std::span<const RecordField<PlantPhoto>> PhotoFields() {
    return FieldsOf(kPhotoColumns);
}

// With a base severity of 2, a grower's 4 and a file that now holds 3, MergeChanges keeps 3 and
// reports "Severity". Had the file also moved to 4, nothing would be reported.
std::span<const RecordField<HealthObservation>> HealthFields() {
    return FieldsOf(kHealthColumns);
}
