#include "store/PlantBackupImporter.h"

#include "store/PlantBackupReaders.h"
#include "store/PlantBackupStream.h"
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
#include <utility>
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

// The merge of a backup as it is read, one strain or plant element at a
// time; mother links wait for a second step once every plant is in. The
// first failure stops the merge, keeping its text for Finish, and the
// caller's transaction undoes what came before; the file is still read to
// its end, since a damaged document or an unsupported format outranks it.
class BackupMerge : public PlantBackupStream::Visitor {
public:
    explicit BackupMerge(PlantStore& store) : store_(store) {}

    void Element(const std::string& member, size_t /*index*/, const json& element) override {
        if (!Stopped()) {
            Guard([&] { return member == "plants" ? MergePlant(element) : MergeStrain(element); });
        }
    }

    void Member(const std::string& key, json& value) override {
        if (key == "format" || key == "version") {
            header_[key] = std::move(value);
            refused_ = refused_ || !HeaderSoFarSupported();
        } else if (key == "plants") {
            header_[key] = json(value.type()); // only its type counts
            refused_ = refused_ || !value.is_array();
        } else if (key == "strains" && !Stopped()) {
            // An array came element by element; an object goes in key order.
            Guard([&] {
                const json holder = {{"strains", std::move(value)}};
                for (const json& element : JsonList(holder, "strains")) {
                    if (!MergeStrain(element)) {
                        return false;
                    }
                }
                return true;
            });
        }
    }

    // Once the whole document is read: whether it is a backup of this
    // format (rootType is that of the document's root), then the merge's
    // own outcome, then the mother links. Throws the library's type error
    // for a root that is no object or a format or version of another type.
    bool Finish(json::value_t rootType, std::string& message) {
        const json root = rootType == json::value_t::object ? header_ : json(rootType);
        if (!IsSupportedBackup(root)) {
            message = "Unsupported plant backup format.";
            return false;
        }
        if (failed_ || !RestoreMothers()) {
            message = message_;
            return false;
        }
        return true;
    }

private:
    bool Stopped() const { return failed_ || refused_; }

    bool Fail(std::string text) {
        message_ = std::move(text);
        return false;
    }

    // Runs one step of the merge; an exception (a member of the wrong type)
    // fails it with the exception's text.
    template <typename Step>
    void Guard(const Step& step) {
        try {
            failed_ = !step();
        } catch (const std::exception& e) {
            message_ = e.what();
            failed_ = true;
        }
    }

    // False once a format or version member read so far rules the file out.
    bool HeaderSoFarSupported() const {
        try {
            return (!header_.contains("format") ||
                    JsonString(header_, "format", "") == kPlantBackupFormat) &&
                   (!header_.contains("version") ||
                    JsonInt(header_, "version", 0) == kPlantBackupVersion);
        } catch (const std::exception&) {
            return false;
        }
    }

    // Strains by exact name: the backup's values replace the stored ones,
    // and a later element of the same name wins. The stored ones are
    // listed at the first element, after any strains the plants before it
    // added by name.
    bool MergeStrain(const json& element) {
        if (!strainsListed_) {
            std::vector<Strain> stored;
            if (!store_.ListStrains(stored)) {
                return Fail("Could not read strain data.");
            }
            for (Strain& strain : stored) {
                strains_.emplace(strain.Name, std::move(strain));
            }
            strainsListed_ = true;
        }
        if (JsonString(element, "name", "").empty()) {
            return true;
        }
        Strain strain = StrainFromJson(element);
        const auto it = strains_.find(strain.Name);
        if (it != strains_.end()) {
            strain.ID = it->second.ID;
            if (SameStrainValues(strain, it->second)) {
                return true; // nothing to write
            }
            if (!store_.UpdateStrain(strain)) {
                return Fail("Could not update strain: " + strain.Name);
            }
        } else if (!store_.AddStrain(strain)) {
            return Fail("Could not import strain: " + strain.Name);
        }
        strains_[strain.Name] = strain;
        return true;
    }

    static bool SameStrainValues(const Strain& a, const Strain& b) {
        return a.Breeder == b.Breeder && a.FloweringWeeks == b.FloweringWeeks && a.Notes == b.Notes;
    }

    // A plant with both a UUID and a name is written (without its mother);
    // every element with a UUID, also one without a name, adds its records
    // to the plant stored under it. An element whose plant is not stored
    // yet waits for a later element to write it.
    bool MergePlant(const json& element) {
        const Plant plant = PlantFromJson(element);
        if (plant.UUID.empty()) {
            return true;
        }
        Plant stored;
        bool fresh = false; // inserted just now, so with no records yet
        if (!plant.Name.empty()) {
            if (!WritePlant(plant, stored, fresh)) {
                return false;
            }
            if (const auto it = waiting_.find(plant.UUID); it != waiting_.end()) {
                const std::vector<json> earlier = std::move(it->second);
                waiting_.erase(it);
                for (const json& before : earlier) {
                    if (!MergeChildRecords(before, stored, fresh)) {
                        return false;
                    }
                    fresh = false;
                }
            }
        } else if (!store_.FindPlant(plant.UUID, stored)) {
            waiting_[plant.UUID].push_back(element);
            return true;
        }
        return MergeChildRecords(element, stored, fresh);
    }

    // Stores plant without its mother, so a clone may come before its
    // mother; the link is noted for RestoreMothers. A plant with none needs
    // a note only when it was stored already, as an earlier element of its
    // UUID may have noted one. Sets written to the row as stored and
    // inserted to whether it is new.
    bool WritePlant(const Plant& plant, Plant& written, bool& inserted) {
        written = plant;
        written.MotherUUID.clear();
        Plant stored;
        inserted = !store_.FindPlant(plant.UUID, stored);
        written.ID = inserted ? 0 : stored.ID;
        if (!written.Save(store_)) {
            return Fail("Could not import plant: " + plant.Name);
        }
        if (!plant.MotherUUID.empty() || !inserted) {
            mothers_.push_back({written.ID, MotherIndex(plant.MotherUUID)});
        }
        return true;
    }

    // Clones of one mother share her noted UUID.
    uint32_t MotherIndex(const std::string& uuid) {
        const auto [it, added] = motherIndex_.emplace(uuid, uint32_t(motherUuids_.size()));
        if (added) {
            motherUuids_.push_back(&it->first);
        }
        return it->second;
    }

    // In file order, so a chain of clones is checked as the file has it.
    // Every noted plant was written by this import: one that cannot be read
    // back fails the step rather than lose its link.
    bool RestoreMothers() {
        StoreStatement uuidOf(store_.Database(), "SELECT UUID FROM Plants WHERE ID=?;");
        for (const MotherLink& link : mothers_) {
            uuidOf.Reset();
            Plant stored;
            if (!uuidOf.Bind(link.plantId) || uuidOf.Step() != SQLITE_ROW ||
                !store_.FindPlant(uuidOf.Text(0), stored)) {
                return Fail("Could not restore plant genealogy.");
            }
            const std::string& motherUuid = *motherUuids_[link.mother];
            if (stored.MotherUUID == motherUuid) {
                continue;
            }
            stored.MotherUUID = motherUuid;
            if (!stored.Save(store_)) {
                return Fail("Could not restore plant genealogy.");
            }
        }
        return true;
    }

    // The stored records are the reference of the duplicate tests; a
    // fresh plant has none, so they are not read.
    bool MergeChildRecords(const json& element, Plant& plant, bool fresh) {
        return MergeEvents(element, plant, fresh) && MergeCareEntries(element, plant, fresh) &&
               MergePhotos(element, plant, fresh) && MergeHarvest(element, plant, fresh);
    }

    // Records equal to a stored one are skipped; equal ones within the
    // file are all added, since the stored list is the only reference. The
    // new ones of a plant go in together, one prepared insert for all.
    bool MergeEvents(const json& element, const Plant& plant, bool fresh) {
        std::vector<PlantEvent> stored;
        if (!fresh && !store_.ListEvents(plant.UUID, stored)) {
            return Fail("Could not read plant data.");
        }
        std::unordered_set<std::string> known;
        for (const PlantEvent& event : stored) {
            known.insert(EventKey(event));
        }
        std::vector<PlantEvent> added;
        for (const json& item : JsonList(element, "events")) {
            PlantEvent event = EventFromJson(item, plant.UUID);
            if (known.empty() || known.count(EventKey(event)) == 0) {
                added.push_back(std::move(event));
            }
        }
        if (!added.empty() && !store_.AddEvents(added)) {
            return Fail("Could not import plant event.");
        }
        return true;
    }

    bool MergeCareEntries(const json& element, const Plant& plant, bool fresh) {
        std::vector<CareEntry> stored;
        if (!fresh && !store_.ListCareEntries(plant.UUID, stored)) {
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
            if (const auto it = known.empty() ? known.end() : known.find(CareKey(entry));
                it != known.end()) {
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
    bool MergePhotos(const json& element, const Plant& plant, bool fresh) {
        std::vector<PlantPhoto> stored;
        if (!fresh && !store_.ListPhotos(plant.UUID, stored)) {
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
    bool MergeHarvest(const json& element, Plant& plant, bool fresh) {
        const auto it = element.find("harvest");
        if (it == element.end() || !it->is_object()) {
            return true;
        }
        HarvestRecord harvest = HarvestFromJson(*it, plant.UUID);
        HarvestRecord stored;
        bool hasStored = false;
        if (!fresh && !store_.LookUpHarvest(plant.UUID, stored, hasStored)) {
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
    json header_ = json::object(); // the root's members other than the lists
    bool refused_ = false;
    bool failed_ = false;
    std::string message_;
    bool strainsListed_ = false;
    std::unordered_map<std::string, Strain> strains_;
    // A plant's row and its mother's UUID, kept small: a log may hold
    // many thousand clones.
    struct MotherLink {
        int64_t plantId;
        uint32_t mother;
    };
    std::vector<MotherLink> mothers_;
    std::unordered_map<std::string, uint32_t> motherIndex_;
    std::vector<const std::string*> motherUuids_;
    std::unordered_map<std::string, std::vector<json>> waiting_;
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

bool Import(PlantStore& store, const std::string& path, std::string& message) {
    std::error_code ignored;
    std::ifstream in(path);
    if (!in.is_open() || std::filesystem::is_directory(path, ignored)) {
        message = "Could not open import file.";
        return false;
    }
    TempStoreInMemory tempStore(store.Database().Handle());
    StoreTransaction transaction(store.Database());
    if (!transaction.Begin()) {
        message = "Could not start the import.";
        return false;
    }
    BackupMerge merge(store);
    PlantBackupStream stream({"plants", "strains"});
    if (!stream.Read(in, merge)) {
        message = stream.Error();
        return false;
    }
    if (!merge.Finish(stream.RootType(), message)) {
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
