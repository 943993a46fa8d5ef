/*
 * Writes the open store to a JSON backup and merges a chosen one back into it. Success is told
 * through Notice and failure through SetStatus, so the owner can show the two differently. The
 * importer window and its browser are found or made on demand, and the browser hands the chosen
 * path to ImportBackup, which can also be called directly. The store pointer is borrowed and
 * tested at each export or import, so SetStore may change it while the importer stands open.
 */
#include "app/PlantBackups.h"

#include "app/CompanionWindows.h"
#include "app/RhizodeskText.h"
#include "framework/LaunchConfig.h"
#include "store/PlantBackupImporter.h"
#include "store/PlantBackupWriter.h"
#include "ui/GLWindow.h"
#include "widgets/GLFileDialogPanel.h"

#include <utility>

PlantBackups::PlantBackups(std::function<void(const std::string&)> setStatus,
                           std::function<void()> reload,
                           std::function<void(const std::string&)> showNotice)
    : setStatus_(std::move(setStatus)), reload_(std::move(reload)),
      showNotice_(std::move(showNotice)) {}

std::string PlantBackups::BackupsFolder() {
    return PlantBackupFolder(LaunchConfig::GetDataDir());
}

void PlantBackups::SetStatus(const std::string& text) const {
    if (setStatus_) {
        setStatus_(text);
    }
}

// Falls back to the failure line when no notice callback was given, so a success is still told.
void PlantBackups::Notice(const std::string& text) const {
    if (showNotice_) {
        showNotice_(text);
    } else {
        SetStatus(text);
    }
}

void PlantBackups::ExportBackup() {
    if (store_ == nullptr) {
        return;
    }
    const std::string path = DefaultPlantBackupPath(LaunchConfig::GetDataDir());
    std::string error;
    if (WritePlantBackup(*store_, path, &error)) {
        Notice("Plant backup exported: " + path);
    } else {
        SetStatus(StoreFailureText("Plant backup failed: " + error, *store_));
    }
}

void PlantBackups::ImportBackup(const std::string& path) {
    if (store_ == nullptr || path.empty()) {
        return;
    }
    std::string error;
    if (ImportPlantBackup(*store_, path, &error)) {
        // The reload comes first: one that runs at once and writes the status line would otherwise
        // cover the message.
        if (reload_) {
            reload_();
        }
        Notice("Plant backup imported: " + path);
    } else {
        SetStatus(StoreFailureText("Plant import failed: " + error, *store_));
    }
}

void PlantBackups::OpenBackupImporter() {
    GLFileDialogPanel* browser = EnsureBackupImportDialog();
    if (browser == nullptr) {
        SetStatus("Could not open plant backup importer.");
        return;
    }
    browser->SetPath(BackupsFolder());
    ShowBrowserWindow(kWindowId, *browser);
    Notice("Choose a Rhizodesk JSON backup to import.");
}

GLFileDialogPanel* PlantBackups::EnsureBackupImportDialog() {
    bool created = false;
    GLWindow* window = FindOrCreateBrowserWindow(kWindowId, "Import Plant Backup", &created);
    if (window == nullptr) {
        return nullptr;
    }
    // The flag serves twice: here for a new window, after the next lookup for a new browser.
    if (created) {
        window->statusTextMarginPx = 5.0;
    }
    SizeStatusTextFromBar(*window);
    GLFileDialogPanel* browser = FindOrCreateBrowser(*window, kBrowserId, &created);
    if (browser != nullptr && created) {
        // Added to a new browser only; adding it at each opening would import one chosen file
        // several times.
        browser->onFileChosen.push_back([this](std::string path) { ImportBackup(path); });
        // The browser's own messages show in the importer's status bar.
        browser->onStatus.push_back([window](std::string text) { window->SetStatusText(text); });
    }
    return browser;
}
