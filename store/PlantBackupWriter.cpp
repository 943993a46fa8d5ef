#include "store/PlantBackupWriter.h"

#include "store/PlantStore.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kReadFailed = "Could not read plant data.";
constexpr const char* kOpenFailed = "Could not open backup file for writing.";
constexpr const char* kWriteFailed = "Could not write backup file.";

// Written text goes to the file in pieces of about this size, so a large
// log never sits in memory as one document.
constexpr size_t kFlushBytes = 1 << 20;

std::atomic<uint64_t> g_tempCounter{0};

// A JSON number the importer reads back: inf and nan would be written as
// null, which no number member accepts.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

json StrainJson(const Strain& strain) {
    return {{"name", strain.Name},
            {"breeder", strain.Breeder},
            {"flowering_weeks", strain.FloweringWeeks},
            {"notes", strain.Notes}};
}

json EventJson(const PlantEvent& event) {
    return {{"date", event.EventDate},
            {"type", EventTypeName(event.EventType)},
            {"details", event.Details}};
}

json CareJson(const CareEntry& entry) {
    return {{"date", entry.CareDate},
            {"action", CareActionName(entry.Action)},
            {"product", entry.Product},
            {"amount_ml", Finite(entry.AmountMl)},
            {"ec", Finite(entry.EC)},
            {"ph", Finite(entry.PH)},
            {"runoff_ml", Finite(entry.RunoffMl)},
            {"notes", entry.Notes}};
}

json PhotoJson(const PlantPhoto& photo) {
    return {{"uuid", photo.UUID},
            {"date", photo.PhotoDate},
            {"file_path", photo.FilePath},
            {"caption", photo.Caption}};
}

json HarvestJson(const HarvestRecord& harvest) {
    return {{"date", harvest.HarvestDate},
            {"wet_weight_g", Finite(harvest.WetWeightG)},
            {"dry_weight_g", Finite(harvest.DryWeightG)},
            {"quality_rating", Finite(harvest.QualityRating)},
            {"seed_yield", harvest.SeedYield},
            {"cure_outcome", harvest.CureOutcome},
            {"notes", harvest.Notes}};
}

json PlantJson(const Plant& plant) {
    return {{"uuid", plant.UUID},
            {"name", plant.Name},
            {"strain", plant.Strain},
            {"mother_uuid", plant.MotherUUID},
            {"stage", StageName(plant.Stage)},
            {"sex", SexName(plant.Sex)},
            {"tent", plant.Tent},
            {"pot_size", plant.PotSize},
            {"medium", plant.Medium},
            {"seed_date", plant.SeedDate},
            {"flip_height_cm", Finite(plant.FlipHeightCm)},
            {"final_height_cm", Finite(plant.FinalHeightCm)},
            {"clone_date", plant.CloneDate},
            {"transplant_date", plant.TransplantDate},
            {"flip_date", plant.FlipDate},
            {"harvest_date", plant.HarvestDate},
            {"notes", plant.Notes},
            {"events", json::array()},
            {"care_entries", json::array()},
            {"photos", json::array()}};
}

// The plant's object with its child records; false when one of its reads
// failed, since a backup that silently lacks records is worse than none.
bool ReadPlantJson(PlantStore& store, const Plant& plant, json& out) {
    std::vector<PlantEvent> events;
    std::vector<CareEntry> care;
    std::vector<PlantPhoto> photos;
    HarvestRecord harvest;
    bool hasHarvest = false;
    if (!store.ListEvents(plant.UUID, events) || !store.ListCareEntries(plant.UUID, care) ||
        !store.ListPhotos(plant.UUID, photos) ||
        !store.LookUpHarvest(plant.UUID, harvest, hasHarvest)) {
        return false;
    }
    out = PlantJson(plant);
    // Mirror events are left out: the importer makes them anew from their entries.
    std::unordered_set<int64_t> mirrors;
    for (const CareEntry& entry : care) {
        mirrors.insert(entry.TimelineEventID);
    }
    if (hasHarvest) {
        mirrors.insert(harvest.TimelineEventID);
        out["harvest"] = HarvestJson(harvest);
    }
    json& eventArray = out["events"];
    for (const PlantEvent& event : events) {
        if (mirrors.count(event.ID) == 0) {
            eventArray.push_back(EventJson(event));
        }
    }
    json& careArray = out["care_entries"];
    for (const CareEntry& entry : care) {
        careArray.push_back(CareJson(entry));
    }
    json& photoArray = out["photos"];
    for (const PlantPhoto& photo : photos) {
        photoArray.push_back(PhotoJson(photo));
    }
    return true;
}

// Appends value as it stands at depth in a document of the program's JSON
// form (indent 2, non-ASCII kept, invalid UTF-8 replaced; the first line's
// indent included). Raw line feeds occur only between tokens, since strings
// escape theirs.
void AppendIndented(std::string& out, const json& value, int depth) {
    const std::string text = value.dump(2, ' ', false, json::error_handler_t::replace);
    const std::string pad(static_cast<size_t>(2 * depth), ' ');
    out += pad;
    for (const char c : text) {
        out += c;
        if (c == '\n') {
            out += pad;
        }
    }
}

// A new file beside the target that takes the target's name only once it
// is whole and synced; anything short of that removes it again.
class TempBackupFile {
public:
    explicit TempBackupFile(const std::string& target) : target_(target) {}
    ~TempBackupFile() { Discard(); }
    TempBackupFile(const TempBackupFile&) = delete;
    TempBackupFile& operator=(const TempBackupFile&) = delete;

    bool Open() {
        path_ = PlantBackupTemporaryName(target_, ::getpid(), g_tempCounter.fetch_add(1));
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return fd_ >= 0;
    }

    // Takes what out holds once it has grown large enough (all of it when
    // force is set) and writes it; false after any failed write.
    bool Flush(std::string& out, bool force) {
        if (out.size() < kFlushBytes && !force) {
            return true;
        }
        size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                error_ = n < 0 ? errno : ENOSPC;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        out.clear();
        return true;
    }

    // Syncs, closes and renames over the target; false, nothing renamed,
    // when any of it fails.
    bool Commit() {
        const bool synced = ::fsync(fd_) == 0;
        error_ = synced ? 0 : errno;
        const bool closed = ::close(fd_) == 0;
        if (!closed && error_ == 0) {
            error_ = errno;
        }
        fd_ = -1;
        if (!synced || !closed) {
            return false;
        }
        if (std::rename(path_.c_str(), target_.c_str()) != 0) {
            error_ = errno;
            return false;
        }
        path_.clear();
        SyncFolder();
        return true;
    }

    // The system's words for the last write, sync or rename that failed.
    std::string WriteError() const { return std::strerror(error_); }

    void Discard() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!path_.empty()) {
            ::unlink(path_.c_str());
            path_.clear();
        }
    }

private:
    // The rename lasts through a power cut only once the folder is synced too.
    void SyncFolder() const {
        const fs::path folder = fs::path(target_).parent_path();
        const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    std::string target_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
};

bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

bool WriteBackup(PlantStore& store, const std::string& path, std::string* error) {
    std::vector<Plant> plants;
    std::vector<Strain> strains;
    if (!store.ListPlants(plants) || !store.ListStrains(strains)) {
        return Fail(error, kReadFailed);
    }

    const fs::path target(path);
    std::error_code ignored;
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), ignored);
    }
    TempBackupFile file(path);
    if (path.empty() || fs::is_directory(target, ignored) || !file.Open()) {
        return Fail(error, kOpenFailed);
    }

    // The root's keys in their sorted order, as a whole-document dump
    // would give them; plants are written one at a time.
    std::string out = "{\n  \"format\": " + json(kPlantBackupFormat).dump() + ",\n  \"plants\": ";
    if (plants.empty()) {
        out += "[]";
    } else {
        out += "[\n";
        json plantJson;
        for (size_t i = 0; i < plants.size(); ++i) {
            if (!ReadPlantJson(store, plants[i], plantJson)) {
                return Fail(error, kReadFailed);
            }
            if (i > 0) {
                out += ",\n";
            }
            AppendIndented(out, plantJson, 2);
            if (!file.Flush(out, false)) {
                return Fail(error, std::string(kWriteFailed) + " (" + file.WriteError() + ")");
            }
        }
        out += "\n  ]";
    }
    out += ",\n  \"strains\": ";
    json strainArray = json::array();
    for (const Strain& strain : strains) {
        strainArray.push_back(StrainJson(strain));
    }
    std::string strainText;
    AppendIndented(strainText, strainArray, 1);
    out += strainText.substr(2); // the key already stands at that indent
    out += ",\n  \"version\": " + std::to_string(kPlantBackupVersion) + "\n}\n";
    if (!file.Flush(out, true) || !file.Commit()) {
        return Fail(error, std::string(kWriteFailed) + " (" + file.WriteError() + ")");
    }
    return true;
}

} // namespace

std::string PlantBackupFolder(const std::string& dataDir) {
    return (fs::path(dataDir) / "rhizodesk" / "backups").string();
}

std::string PlantBackupTemporaryName(const std::string& target, long long processId,
                                     unsigned long long counter) {
    return target + ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter);
}

bool IsPlantBackupTemporaryName(const std::string& fileName) {
    static constexpr std::string_view kMarker = ".json.tmp-";
    const size_t marker = fileName.rfind(kMarker);
    if (marker == std::string::npos || marker == 0) {
        return false;
    }
    // Two runs of digits joined by one "-" and nothing after them.
    const std::string_view rest = std::string_view(fileName).substr(marker + kMarker.size());
    const size_t dash = rest.find('-');
    const auto digitsOnly = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digitsOnly(rest.substr(0, dash)) &&
           digitsOnly(rest.substr(dash + 1));
}

std::string PlantBackupPathAt(const std::string& dataDir, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path folder = PlantBackupFolder(dataDir);
    const std::string base = std::string("plants-") + stamp;
    fs::path candidate = folder / (base + ".json");
    std::error_code ignored;
    for (int n = 2; fs::exists(candidate, ignored); ++n) {
        candidate = folder / (base + "-" + std::to_string(n) + ".json");
    }
    return candidate.string();
}

std::string DefaultPlantBackupPath(const std::string& dataDir) {
    return PlantBackupPathAt(dataDir, std::time(nullptr));
}

bool WritePlantBackup(PlantStore& store, const std::string& path, std::string* error) {
    try {
        return WriteBackup(store, path, error);
    } catch (const std::exception& e) {
        return Fail(error, e.what());
    }
}
