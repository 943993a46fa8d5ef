#include "app/PlantBackups.h"

#include "framework/LaunchConfig.h"
#include "store/PlantBackupImporter.h"
#include "store/PlantBackupWriter.h"

#include <utility>

PlantBackups::PlantBackups(std::function<void(const std::string&)> setStatus,
                           std::function<void()> reload)
    : setStatus_(std::move(setStatus)), reload_(std::move(reload)) {}

std::string PlantBackups::BackupsFolder() {
    return PlantBackupFolder(LaunchConfig::GetDataDir());
}

void PlantBackups::SetStatus(const std::string& text) const {
    if (setStatus_) {
        setStatus_(text);
    }
}

void PlantBackups::ExportBackup() {
    if (store_ == nullptr) {
        return;
    }
    const std::string path = DefaultPlantBackupPath(LaunchConfig::GetDataDir());
    std::string error;
    if (WritePlantBackup(*store_, path, &error)) {
        SetStatus("Plant backup exported: " + path);
    } else {
        SetStatus("Plant backup failed: " + error);
    }
}

void PlantBackups::ImportBackup(const std::string& path) {
    if (store_ == nullptr || path.empty()) {
        return;
    }
    std::string error;
    if (ImportPlantBackup(*store_, path, &error)) {
        if (reload_) {
            reload_();
        }
        SetStatus("Plant backup imported: " + path);
    } else {
        SetStatus("Plant import failed: " + error);
    }
}
