/*
 * Turns parsed JSON values into the store's record types, one record per call. Each record builder
 * names its members and their fallbacks and leaves lookup and type checks to JsonString, JsonInt
 * and JsonDouble, which find the member through Member. Nothing is kept between calls, and no
 * builder touches the database. A bad member leaves by exception, so a caller gets a complete
 * record or none; the importer's merge catches it and reports its text.
 */
#include "store/PlantBackupReaders.h"

#include <cmath>
#include <limits>
#include <stdexcept>

using nlohmann::json;

namespace {

// Null means absent, so a member that is present but JSON null still gives a pointer, and the
// caller's conversion then throws instead of using the fallback. The pointer refers into value and
// lasts only as long as that does.
const json* Member(const json& value, const std::string& key) {
    if (!value.is_object()) {
        return nullptr;
    }
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

[[noreturn]] void ThrowOutOfRange(const std::string& key, const json& member) {
    throw std::out_of_range("Number out of range for \"" + key + "\": " + member.dump());
}

// Compares in the wide type, before the cast, since both 32-bit limits are exact in int64_t and in
// double. Wide must be signed: as uint64_t the lower limit would wrap to a huge number and small
// values would be refused.
template <typename Wide>
int32_t Narrow(Wide value, const std::string& key, const json& member) {
    if (value < Wide(std::numeric_limits<int32_t>::min()) ||
        value > Wide(std::numeric_limits<int32_t>::max())) {
        ThrowOutOfRange(key, member);
    }
    return static_cast<int32_t>(value);
}

} // namespace

std::string JsonString(const json& value, const std::string& key, const std::string& fallback) {
    const json* member = Member(value, key);
    return member == nullptr ? fallback : member->get<std::string>();
}

int32_t JsonInt(const json& value, const std::string& key, int32_t fallback) {
    const json* member = Member(value, key);
    if (member == nullptr) {
        return fallback;
    }
    // The library's own conversion is a plain cast, undefined for a number
    // the target cannot hold.
    switch (member->type()) {
        // Only the upper limit can be crossed here: 2147483647 passes, 2147483648 throws.
        case json::value_t::number_unsigned:
            if (member->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) {
                ThrowOutOfRange(key, *member);
            }
            return static_cast<int32_t>(member->get<uint64_t>());
        case json::value_t::number_integer:
            return Narrow(member->get<int64_t>(), key, *member);
        case json::value_t::number_float: {
            // Truncating before the range check lets 2147483647.9 through as 2147483647, while
            // 2147483648.0 throws; -0.5 becomes 0.
            const double truncated = std::trunc(member->get<double>());
            // NaN compares false with both limits, so Narrow alone would let it reach the cast.
            if (!std::isfinite(truncated)) {
                ThrowOutOfRange(key, *member);
            }
            return Narrow(truncated, key, *member);
        }
        default:
            return member->get<int32_t>(); // booleans, or the type error
    }
}

double JsonDouble(const json& value, const std::string& key, double fallback) {
    const json* member = Member(value, key);
    if (member == nullptr) {
        return fallback;
    }
    // Differs from JsonInt, which reads true as 1.
    if (member->is_boolean()) {
        throw json::type_error::create(
            302, std::string("type must be number, but is ") + member->type_name(), member);
    }
    return member->get<double>();
}

const json& JsonList(const json& value, const std::string& key) {
    // Static because the function returns a reference, which must outlive the call; otherwise the
    // result points into value, which the caller has to keep alive while looping.
    static const json kEmpty = json::array();
    const json* member = Member(value, key);
    if (member == nullptr) {
        return kEmpty;
    }
    if (!member->is_array() && !member->is_object()) {
        throw json::type_error::create(
            302, std::string("type must be array, but is ") + member->type_name(), member);
    }
    return *member;
}

Strain StrainFromJson(const json& value) {
    Strain strain;
    strain.Name = JsonString(value, "name", "");
    strain.Breeder = JsonString(value, "breeder", "");
    strain.FloweringWeeks = JsonInt(value, "flowering_weeks", 0);
    strain.Notes = JsonString(value, "notes", "");
    return strain;
}

Plant PlantFromJson(const json& value) {
    Plant plant;
    plant.UUID = JsonString(value, "uuid", "");
    plant.Name = JsonString(value, "name", "");
    plant.Strain = JsonString(value, "strain", "");
    plant.MotherUUID = JsonString(value, "mother_uuid", "");
    // The fallback name stands in only for a missing member; an empty or unknown name goes to
    // ParseStage as it is.
    plant.Stage = ParseStage(JsonString(value, "stage", "Veg"));
    plant.Sex = ParseSex(JsonString(value, "sex", "Unknown"));
    plant.Tent = JsonString(value, "tent", "");
    plant.PotSize = JsonString(value, "pot_size", "");
    plant.Medium = JsonString(value, "medium", "");
    plant.SeedDate = JsonString(value, "seed_date", "");
    plant.FlipHeightCm = JsonDouble(value, "flip_height_cm", 0.0);
    plant.FinalHeightCm = JsonDouble(value, "final_height_cm", 0.0);
    plant.CloneDate = JsonString(value, "clone_date", "");
    plant.TransplantDate = JsonString(value, "transplant_date", "");
    plant.FlipDate = JsonString(value, "flip_date", "");
    plant.HarvestDate = JsonString(value, "harvest_date", "");
    plant.Notes = JsonString(value, "notes", "");
    return plant;
}

// The owner comes from the argument, never from the item. Date, type and details also form the
// importer's duplicate key, so changing a fallback here changes which events count as already
// stored.
PlantEvent EventFromJson(const json& value, const std::string& plantUuid) {
    PlantEvent event;
    event.PlantUUID = plantUuid;
    event.EventDate = JsonString(value, "date", "");
    event.EventType = ParseEventType(JsonString(value, "type", "Note"));
    event.Details = JsonString(value, "details", "");
    return event;
}

CareEntry CareFromJson(const json& value, const std::string& plantUuid) {
    CareEntry entry;
    entry.PlantUUID = plantUuid;
    entry.CareDate = JsonString(value, "date", "");
    entry.Action = ParseCareAction(JsonString(value, "action", "Water"));
    entry.Product = JsonString(value, "product", "");
    entry.AmountMl = JsonDouble(value, "amount_ml", 0.0);
    entry.EC = JsonDouble(value, "ec", 0.0);
    entry.PH = JsonDouble(value, "ph", 0.0);
    entry.RunoffMl = JsonDouble(value, "runoff_ml", 0.0);
    entry.Notes = JsonString(value, "notes", "");
    return entry;
}

// The importer matches photos by UUID alone, so a new caption or path for a stored photo is not
// written.
PlantPhoto PhotoFromJson(const json& value, const std::string& plantUuid) {
    PlantPhoto photo;
    photo.UUID = JsonString(value, "uuid", "");
    photo.PlantUUID = plantUuid;
    photo.PhotoDate = JsonString(value, "date", "");
    photo.FilePath = JsonString(value, "file_path", "");
    photo.Caption = JsonString(value, "caption", "");
    return photo;
}

// ID and TimelineEventID are not set from the backup; the importer copies them from a stored
// harvest before saving.
HarvestRecord HarvestFromJson(const json& value, const std::string& plantUuid) {
    HarvestRecord harvest;
    harvest.PlantUUID = plantUuid;
    harvest.HarvestDate = JsonString(value, "date", "");
    harvest.WetWeightG = JsonDouble(value, "wet_weight_g", 0.0);
    harvest.DryWeightG = JsonDouble(value, "dry_weight_g", 0.0);
    harvest.QualityRating = JsonDouble(value, "quality_rating", 0.0);
    harvest.SeedYield = JsonInt(value, "seed_yield", 0);
    harvest.CureOutcome = JsonString(value, "cure_outcome", "");
    harvest.Notes = JsonString(value, "notes", "");
    return harvest;
}
