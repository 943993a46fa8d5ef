#pragma once

#include "framework/core/AppBase.h"
#include "framework/core/AppContext.h"

#include <string>

class GLRhizodesk;

// The grow-log application: names the program, strips the shell down to one
// borderless full-screen main window and keeps it pinned to the screen. Its
// Init then removes the stale temporary files of interrupted writes from
// the state and backups folders, unless another program holds the data
// folder; its exit (F10, or Shutdown after another end of the loop) has
// the window store what was typed and is not stored yet. It owns nothing
// but its copy of the context; the shell owns the window.
class KelvaraApp : public AppBase {
public:
    static constexpr int kMainWindowId = 1;
    // SDL's key code of F10.
    static constexpr int kQuitKey = 0x40000043;

    explicit KelvaraApp(const AppContext& context);
    ~KelvaraApp() override = default;

    void SetContext(const AppContext& context) override;
    AppContext GetContext() const override;
    bool Init() override;
    bool IsReady() override;
    void Shutdown() override;
    bool IsShutdownComplete() override;
    bool Destroy() override;
    bool SaveTo(const std::string& target, std::string* error) override;
    bool AutoSave(std::string* error) override;
    bool LoadFrom(const std::string& source, std::string* error) override;
    void Suspend() override;
    void Resume() override;
    void Update(double seconds) override;
    // F10 without auto-repeat has the main window store what was typed,
    // then ends the frame loop after the current frame. When that store
    // must wait for another program's lock, the window first says so and
    // the wait comes with the next update, once that frame has shown it.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt, bool repeat) override;
    void BeginFrame() override;
    void EndFrame() override;
    void* GetPrimaryView() override;
    void* GetSecondaryView() override;
    std::string GetDescription() const override;

    GLRhizodesk* MainWindow() const { return mainWindow_; }

private:
    // What was typed is stored (StoreTypedBeforeExit), then the loop ends.
    void FinishExit();

    AppContext context_;
    GLRhizodesk* mainWindow_ = nullptr;
    // F10 was pressed and the exit waits for the next update.
    bool exitPending_ = false;
    // The exit stored what was typed already; Shutdown need not again.
    bool typedStored_ = false;
};
