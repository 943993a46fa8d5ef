#include "app/KelvaraApp.h"

#include "app/GLRhizodesk.h"

#include "framework/LaunchConfig.h"
#include "framework/TemporaryFileSweep.h"
#include "framework/WriteJsonFileAtomic.h"
#include "framework/core/Core.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "store/PlantBackupWriter.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <algorithm>
#include <filesystem>

namespace {

const char* const kNoFileStorage = "Kelvara stores records in its SQLite database.";

std::string FolderOf(const std::string& file) {
    return std::filesystem::path(file).parent_path().string();
}

// What writes that a crash or a kill cut short left behind: the JSON files
// of the state folder and the backup exports.
void RemoveStaleTemporaryFiles() {
    RemoveStaleTemporaries(
        {{FolderOf(LaunchConfig::GetKeyBindingsFile()), IsJsonTemporaryName},
         {FolderOf(LaunchConfig::GetWindowStateFile()), IsJsonTemporaryName},
         {PlantBackupFolder(LaunchConfig::GetDataDir()), IsPlantBackupTemporaryName}});
}

} // namespace

KelvaraApp::KelvaraApp(const AppContext& context) {
    SetContext(context);
}

void KelvaraApp::SetContext(const AppContext& context) {
    context_ = context;
    context_.app = this;
}

AppContext KelvaraApp::GetContext() const {
    AppContext context = context_;
    context.app = const_cast<KelvaraApp*>(this);
    return context;
}

bool KelvaraApp::Init() {
    if (context_.core != nullptr) {
        context_.core->SetAppName("Kelvara");
    }
    Vextra* shell = context_.vextra;
    if (shell == nullptr) {
        return false;
    }
    shell->globalStatusBarShown = false;
    shell->statusPanelShown = false;
    shell->mouseHookEnabled = false;
    shell->statusPanelResizable = false;
    shell->globalPanX = 0.0;
    shell->globalPanY = 0.0;

    GLRhizodesk* window = shell->CreateWindow<GLRhizodesk>(kMainWindowId, kMainWindowId);
    if (window == nullptr) {
        return false;
    }
    mainWindow_ = window;
    window->titleBar = false;
    window->framed = false;
    window->autoHideShown = false;
    window->resizable = false;
    window->movable = false;
    window->opaque = true;
    // Under the windows it opens: the photo window follows its selection and
    // must stay in view while the grower clicks in it.
    window->staysAtBottom = true;
    if (window->backgroundColor) {
        *window->backgroundColor = GLColor(0.0f, 0.0f, 0.0f, 1.0f);
    }
    // The program window is the main window to the user: its edges stop at
    // the main window's minimum size.
    if (context_.coreSDL != nullptr) {
        context_.coreSDL->SetMinimumSize(static_cast<int>(window->minWidthPx),
                                         static_cast<int>(window->minHeightPx));
    }
    // Focused and in the window list, behind any window it opens.
    shell->ActivateWindow(kMainWindowId, false, true, false);
    // Only the program that holds the data folder tidies it: another one's
    // export may be under way there.
    if (window->folderLock.GetState() != DataFolderLock::State::HeldByAnother) {
        RemoveStaleTemporaryFiles();
    }
    return true;
}

bool KelvaraApp::IsReady() {
    return true;
}

void KelvaraApp::Shutdown() {
    if (mainWindow_ != nullptr && !typedStored_) {
        mainWindow_->StoreTypedBeforeExit();
    }
    mainWindow_ = nullptr;
}

bool KelvaraApp::IsShutdownComplete() {
    return true;
}

bool KelvaraApp::Destroy() {
    return true;
}

bool KelvaraApp::SaveTo(const std::string&, std::string* error) {
    if (error != nullptr) {
        *error = kNoFileStorage;
    }
    return false;
}

bool KelvaraApp::AutoSave(std::string* error) {
    if (error != nullptr) {
        error->clear();
    }
    return true;
}

bool KelvaraApp::LoadFrom(const std::string&, std::string* error) {
    if (error != nullptr) {
        *error = kNoFileStorage;
    }
    return false;
}

void KelvaraApp::Suspend() {}

void KelvaraApp::Resume() {}

void KelvaraApp::Update(double) {
    // The exit that waits for another program's lock: its frame has shown
    // why, so the wait comes now.
    if (exitPending_) {
        exitPending_ = false;
        FinishExit();
        return;
    }
    // Whatever a drag or pan did last frame, the main window covers the screen.
    if (context_.vextra != nullptr) {
        context_.vextra->globalPanX = 0.0;
        context_.vextra->globalPanY = 0.0;
    }
    // The whole screen, but never below the main window's minimum size: in a
    // program window made smaller anyway its top-left part shows, rather
    // than its rows and items drawn over one another.
    if (mainWindow_ != nullptr) {
        mainWindow_->x1 = -1.0;
        mainWindow_->y1 = 1.0;
        mainWindow_->x2 = std::max(1.0, -1.0 + mainWindow_->GetMinimumWidth());
        mainWindow_->y2 = std::min(-1.0, 1.0 - mainWindow_->GetMinimumHeight());
        // What a key's handler asked for in the last frame: no pointer pass
        // need come for it. The toolbar and the timeline for the size the
        // window has now.
        mainWindow_->ReloadIfPending();
        mainWindow_->RebuildTreeIfAsked();
        mainWindow_->RetryWaitingSaves();
        mainWindow_->FitToWidth();
    }
}

bool KelvaraApp::EventKeyDown(int key, bool, bool, bool, bool repeat) {
    if (key != kQuitKey || repeat) {
        return false;
    }
    // What was typed is stored before the program ends; where that must
    // wait for another program's lock, the status line says so first, in
    // the frame drawn before the wait.
    if (mainWindow_ != nullptr && !exitPending_ && mainWindow_->ExitWaitsForLock()) {
        mainWindow_->SayExitWait();
        exitPending_ = true;
        return true;
    }
    if (!exitPending_) {
        FinishExit();
    }
    return true;
}

void KelvaraApp::FinishExit() {
    if (mainWindow_ != nullptr) {
        mainWindow_->StoreTypedBeforeExit();
        typedStored_ = true;
    }
    if (context_.core != nullptr) {
        context_.core->running = false;
    }
}

void KelvaraApp::BeginFrame() {}

void KelvaraApp::EndFrame() {}

void* KelvaraApp::GetPrimaryView() {
    return nullptr;
}

void* KelvaraApp::GetSecondaryView() {
    return nullptr;
}

std::string KelvaraApp::GetDescription() const {
    return {};
}
