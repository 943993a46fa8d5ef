#include "store/PlantBackupImporter.h"

#include "store/PlantBackupReaders.h"
#include "store/PlantBackupWriter.h"
#include "store/PlantDatabase.h"
#include "store/PlantStore.h"
#include "store/StoreStatement.h"
#include "store/StoreTransaction.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sqlite3.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using nlohmann::json;

namespace {

// Care values closer than this are the same reading written twice.
constexpr double kCareTolerance = 0.0001;

// Texts joined with their lengths, so that no two different tuples give
// the same key whatever bytes they hold.
std::string TupleKey(std::initializer_list<std::string_view> parts) {
    std::string key;
    for (const std::string_view part : parts) {
        key += std::to_string(part.size());
        key += ':';
        key += part;
    }
    return key;
}

std::string EventKey(const PlantEvent& event) {
    return TupleKey({event.EventDate, EventTypeName(event.EventType), event.Details});
}

std::string CareKey(const CareEntry& entry) {
    return TupleKey({entry.CareDate, CareActionName(entry.Action), entry.Product, entry.Notes});
}

using CareValues = std::array<double, 4>;

CareValues ValuesOf(const CareEntry& entry) {
    return {entry.AmountMl, entry.EC, entry.PH, entry.RunoffMl};
}

bool SameValues(const CareValues& a, const CareValues& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::fabs(a[i] - b[i]) < kCareTolerance)) {
            return false;
        }
    }
    return true;
}

// The merge of one parsed backup; each step answers false with its text
// in Message(), and the caller's transaction undoes what came before.
class BackupMerge {
public:
    BackupMerge(PlantStore& store, const json& root) : store_(store), root_(root) {}

    bool Run() {
        return MergeStrains() && ReadPlants() && WritePlants() && RestoreMothers() &&
               MergeChildRecords();
    }

    const std::string& Message() const { return message_; }

private:
    bool Fail(std::string text) {
        message_ = std::move(text);
        return false;
    }

    // Strains by exact name: the backup's values replace the stored ones,
    // and a later element of the same name wins.
    bool MergeStrains() {
        std::vector<Strain> stored;
        if (!store_.ListStrains(stored)) {
            return Fail("Could not read strain data.");
        }
        std::unordered_map<std::string, Strain> byName;
        for (Strain& strain : stored) {
            byName.emplace(strain.Name, std::move(strain));
        }
        for (const json& element : JsonList(root_, "strains")) {
            if (JsonString(element, "name", "").empty()) {
                continue;
            }
            Strain strain = StrainFromJson(element);
            const auto it = byName.find(strain.Name);
            if (it != byName.end()) {
                strain.ID = it->second.ID;
                if (!store_.UpdateStrain(strain)) {
                    return Fail("Could not update strain: " + strain.Name);
                }
            } else if (!store_.AddStrain(strain)) {
                return Fail("Could not import strain: " + strain.Name);
            }
            byName[strain.Name] = strain;
        }
        return true;
    }

    // Only plants with both a UUID and a name are written.
    bool ReadPlants() {
        for (const json& element : root_.at("plants")) {
            Plant plant = PlantFromJson(element);
            if (!plant.UUID.empty() && !plant.Name.empty()) {
                plants_.push_back(std::move(plant));
            }
        }
        return true;
    }

    // Without mothers first, so a clone may come before its mother.
    bool WritePlants() {
        for (const Plant& plant : plants_) {
            Plant copy = plant;
            copy.MotherUUID.clear();
            Plant stored;
            copy.ID = store_.FindPlant(plant.UUID, stored) ? stored.ID : 0;
            if (!copy.Save(store_)) {
                return Fail("Could not import plant: " + plant.Name);
            }
        }
        return true;
    }

    bool RestoreMothers() {
        for (const Plant& plant : plants_) {
            Plant stored;
            // Most plants have no mother: their row already stands as the backup has it.
            if (!store_.FindPlant(plant.UUID, stored) || stored.MotherUUID == plant.MotherUUID) {
                continue;
            }
            stored.MotherUUID = plant.MotherUUID;
            if (!stored.Save(store_)) {
                return Fail("Could not restore plant genealogy.");
            }
        }
        return true;
    }

    // Every element, also those without a name, adds to a stored plant.
    bool MergeChildRecords() {
        for (const json& element : root_.at("plants")) {
            const std::string uuid = JsonString(element, "uuid", "");
            Plant plant;
            if (uuid.empty() || !store_.FindPlant(uuid, plant)) {
                continue;
            }
            if (!MergeEvents(element, plant) || !MergeCareEntries(element, plant) ||
                !MergePhotos(element, plant) || !MergeHarvest(element, plant)) {
                return false;
            }
        }
        return true;
    }

    // Records equal to a stored one are skipped; equal ones within the
    // file are all added, since the stored list is the only reference. The
    // new ones of a plant go in together, one prepared insert for all.
    bool MergeEvents(const json& element, const Plant& plant) {
        std::vector<PlantEvent> stored;
        if (!store_.ListEvents(plant.UUID, stored)) {
            return Fail("Could not read plant data.");
        }
        std::unordered_set<std::string> known;
        for (const PlantEvent& event : stored) {
            known.insert(EventKey(event));
        }
        std::vector<PlantEvent> added;
        for (const json& item : JsonList(element, "events")) {
            PlantEvent event = EventFromJson(item, plant.UUID);
            if (known.count(EventKey(event)) == 0) {
                added.push_back(std::move(event));
            }
        }
        if (!added.empty() && !store_.AddEvents(added)) {
            return Fail("Could not import plant event.");
        }
        return true;
    }

    bool MergeCareEntries(const json& element, const Plant& plant) {
        std::vector<CareEntry> stored;
        if (!store_.ListCareEntries(plant.UUID, stored)) {
            return Fail("Could not read plant data.");
        }
        std::unordered_map<std::string, std::vector<CareValues>> known;
        for (const CareEntry& entry : stored) {
            known[CareKey(entry)].push_back(ValuesOf(entry));
        }
        std::vector<CareEntry> added;
        for (const json& item : JsonList(element, "care_entries")) {
            CareEntry entry = CareFromJson(item, plant.UUID);
            bool duplicate = false;
            if (const auto it = known.find(CareKey(entry)); it != known.end()) {
                for (const CareValues& values : it->second) {
                    duplicate = duplicate || SameValues(values, ValuesOf(entry));
                }
            }
            if (!duplicate) {
                added.push_back(std::move(entry));
            }
        }
        if (!added.empty() && !store_.AddCareEntries(added)) {
            return Fail("Could not import care entry.");
        }
        return true;
    }

    // Photos by UUID within the plant; one stored under another plant
    // fails, as photo UUIDs are unique.
    bool MergePhotos(const json& element, const Plant& plant) {
        std::vector<PlantPhoto> stored;
        if (!store_.ListPhotos(plant.UUID, stored)) {
            return Fail("Could not read plant data.");
        }
        std::unordered_set<std::string> known;
        for (const PlantPhoto& photo : stored) {
            known.insert(photo.UUID);
        }
        for (const json& item : JsonList(element, "photos")) {
            PlantPhoto photo = PhotoFromJson(item, plant.UUID);
            if (known.count(photo.UUID) == 0 && !photo.Save(store_)) {
                return Fail("Could not import photo attachment.");
            }
        }
        return true;
    }

    // The backup's harvest replaces the stored values. Saving a harvest
    // marks the plant Harvested on its date; a restore keeps the stage and
    // date the plant already has (an archived plant stays archived).
    bool MergeHarvest(const json& element, Plant& plant) {
        const auto it = element.find("harvest");
        if (it == element.end() || !it->is_object()) {
            return true;
        }
        HarvestRecord harvest = HarvestFromJson(*it, plant.UUID);
        HarvestRecord stored;
        bool hasStored = false;
        if (!store_.LookUpHarvest(plant.UUID, stored, hasStored)) {
            return Fail("Could not import harvest record.");
        }
        if (hasStored) {
            harvest.ID = stored.ID;
            harvest.TimelineEventID = stored.TimelineEventID;
        }
        const PlantStage stage = plant.Stage;
        const std::string harvestDate = plant.HarvestDate;
        if (!store_.SaveHarvest(plant, harvest)) {
            return Fail("Could not import harvest record.");
        }
        if (plant.Stage != stage || plant.HarvestDate != harvestDate) {
            plant.Stage = stage;
            plant.HarvestDate = harvestDate;
            if (!plant.Save(store_)) {
                return Fail("Could not import harvest record.");
            }
        }
        return true;
    }

    PlantStore& store_;
    const json& root_;
    std::vector<Plant> plants_;
    std::string message_;
};

// Each plant's records go in under a savepoint, whose journal SQLite keeps
// in a temporary file once it outgrows a few pages; a file per plant costs
// more than the writes. Held in memory for the import, then as it was.
class TempStoreInMemory {
public:
    explicit TempStoreInMemory(sqlite3* db) : db_(db) {
        StoreStatement read(db_, "PRAGMA temp_store;");
        if (read.Step() == SQLITE_ROW) {
            previous_ = std::clamp(read.Int32(0), 0, 2);
        }
        Set(2);
    }
    ~TempStoreInMemory() { Set(previous_); }
    TempStoreInMemory(const TempStoreInMemory&) = delete;
    TempStoreInMemory& operator=(const TempStoreInMemory&) = delete;

private:
    // Best effort: inside a caller's transaction SQLite may refuse the change.
    void Set(int mode) {
        static constexpr const char* kModes[] = {
            "PRAGMA temp_store=DEFAULT;", "PRAGMA temp_store=FILE;", "PRAGMA temp_store=MEMORY;"};
        StoreStatement(db_, kModes[mode]).Run();
    }

    sqlite3* db_;
    int previous_ = 0;
};

bool IsSupportedBackup(const json& root) {
    // Both reads need an object root; anything else is a type error.
    if (!root.is_object()) {
        throw json::type_error::create(
            306, std::string("cannot use value() with ") + root.type_name(), &root);
    }
    const std::string format = JsonString(root, "format", "");
    const int32_t version = JsonInt(root, "version", 0);
    const auto plants = root.find("plants");
    return format == kPlantBackupFormat && version == kPlantBackupVersion && plants != root.end() &&
           plants->is_array();
}

bool Import(PlantStore& store, const std::string& path, std::string& message) {
    std::error_code ignored;
    std::ifstream in(path);
    if (!in.is_open() || std::filesystem::is_directory(path, ignored)) {
        message = "Could not open import file.";
        return false;
    }
    json root;
    in >> root; // one value; what follows it is not read
    in.close();
    if (!IsSupportedBackup(root)) {
        message = "Unsupported plant backup format.";
        return false;
    }

    TempStoreInMemory tempStore(store.Database().Handle());
    StoreTransaction transaction(store.Database().Handle());
    if (!transaction.Begin()) {
        message = "Could not start the import.";
        return false;
    }
    BackupMerge merge(store, root);
    if (!merge.Run()) {
        message = merge.Message();
        return false;
    }
    if (!transaction.Commit()) {
        message = "Could not finish the import.";
        return false;
    }
    return true;
}

} // namespace

bool ImportPlantBackup(PlantStore& store, const std::string& path, std::string* error) {
    std::string message;
    bool ok = false;
    try {
        ok = Import(store, path, message);
    } catch (const std::exception& e) {
        message = e.what();
    }
    if (!ok && error != nullptr) {
        *error = message;
    }
    return ok;
}
