#include "store/RecordField.h"

#include <array>

namespace {

template <typename Member>
struct MemberOf;
template <typename Record, typename Value>
struct MemberOf<Value Record::*> {
    using RecordType = Record;
};

// The field of that member, named name.
template <auto Member>
constexpr RecordField<typename MemberOf<decltype(Member)>::RecordType> Field(const char* name) {
    using Record = typename MemberOf<decltype(Member)>::RecordType;
    return {name, [](const Record& a, const Record& b) { return a.*Member == b.*Member; },
            [](Record& into, const Record& from) { into.*Member = from.*Member; }};
}

constexpr std::array kPlantFields = {
    Field<&Plant::Name>("Name"),
    Field<&Plant::Strain>("Strain"),
    Field<&Plant::MotherUUID>("MotherUUID"),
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

constexpr std::array kStrainFields = {
    Field<&Strain::Name>("Name"),
    Field<&Strain::Breeder>("Breeder"),
    Field<&Strain::FloweringWeeks>("FloweringWeeks"),
    Field<&Strain::Notes>("Notes"),
};

constexpr std::array kEventFields = {
    Field<&PlantEvent::EventDate>("EventDate"),
    Field<&PlantEvent::EventType>("EventType"),
    Field<&PlantEvent::Details>("Details"),
};

constexpr std::array kCareFields = {
    Field<&CareEntry::CareDate>("CareDate"),
    Field<&CareEntry::Action>("Action"),
    Field<&CareEntry::Product>("Product"),
    Field<&CareEntry::AmountMl>("AmountMl"),
    Field<&CareEntry::EC>("EC"),
    Field<&CareEntry::PH>("PH"),
    Field<&CareEntry::RunoffMl>("RunoffMl"),
    Field<&CareEntry::Notes>("Notes"),
};

constexpr std::array kHarvestFields = {
    Field<&HarvestRecord::HarvestDate>("HarvestDate"),
    Field<&HarvestRecord::WetWeightG>("WetWeightG"),
    Field<&HarvestRecord::DryWeightG>("DryWeightG"),
    Field<&HarvestRecord::QualityRating>("QualityRating"),
    Field<&HarvestRecord::SeedYield>("SeedYield"),
    Field<&HarvestRecord::CureOutcome>("CureOutcome"),
    Field<&HarvestRecord::Notes>("Notes"),
};

constexpr std::array kPhotoFields = {
    Field<&PlantPhoto::PhotoDate>("PhotoDate"),
    Field<&PlantPhoto::FilePath>("FilePath"),
    Field<&PlantPhoto::Caption>("Caption"),
};

constexpr std::array kHealthFields = {
    Field<&HealthObservation::ObservationDate>("ObservationDate"),
    Field<&HealthObservation::Issue>("Issue"),
    Field<&HealthObservation::Severity>("Severity"),
    Field<&HealthObservation::Treatment>("Treatment"),
    Field<&HealthObservation::Notes>("Notes"),
};

} // namespace

std::span<const RecordField<Plant>> PlantFields() {
    return kPlantFields;
}

std::span<const RecordField<Strain>> StrainFields() {
    return kStrainFields;
}

std::span<const RecordField<PlantEvent>> EventFields() {
    return kEventFields;
}

std::span<const RecordField<CareEntry>> CareFields() {
    return kCareFields;
}

std::span<const RecordField<HarvestRecord>> HarvestFields() {
    return kHarvestFields;
}

std::span<const RecordField<PlantPhoto>> PhotoFields() {
    return kPhotoFields;
}

std::span<const RecordField<HealthObservation>> HealthFields() {
    return kHealthFields;
}
