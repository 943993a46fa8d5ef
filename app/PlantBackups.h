#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GLFileDialogPanel;
class PlantStore;

// Backup export and import of the whole grow log, reported on the main
// window's status line: export writes a JSON backup to a fresh name in the
// backups folder; import merges a chosen backup through the window "Import
// Plant Backup" (44090), a file browser opened in that folder, and reloads
// the main window. Both run to completion inside the call. Main thread only.
class PlantBackups {
public:
    static constexpr uint32_t kWindowId = 44090;
    static constexpr int kBrowserId = 44091;

    // setStatus: the main window's status line for failures; reload: the
    // main window again after an import (it may run later); showNotice: the
    // status line for what went right (setStatus when empty). Any may be
    // empty.
    PlantBackups(std::function<void(const std::string&)> setStatus, std::function<void()> reload,
                 std::function<void(const std::string&)> showNotice = {});

    // store may be null (no database open): export and import then do nothing.
    void SetStore(PlantStore* store) { store_ = store; }
    // The folder backups go to and the importer opens in.
    static std::string BackupsFolder();

    // Writes a backup to the default path: "Plant backup exported: <path>"
    // or "Plant backup failed: <reason>".
    void ExportBackup();
    // Merges the backup at path: "Plant backup imported: <path>" (after a
    // reload) or "Plant import failed: <reason>"; an empty path does nothing.
    void ImportBackup(const std::string& path);

    // Shows the importer in the backups folder: "Choose a Rhizodesk JSON
    // backup to import.", or "Could not open plant backup importer.". The
    // importer hides once a file is chosen.
    void OpenBackupImporter();
    // The importer's browser, made with its window on first use; null
    // without a Core or a shell.
    GLFileDialogPanel* EnsureBackupImportDialog();

private:
    void SetStatus(const std::string& text) const;
    void Notice(const std::string& text) const;

    PlantStore* store_ = nullptr;
    std::function<void(const std::string&)> setStatus_;
    std::function<void()> reload_;
    std::function<void(const std::string&)> showNotice_;
};
