#pragma once

#include "framework/core/AppBase.h"
#include "framework/core/AppContext.h"

#include <string>

class GLRhizodesk;

// The grow-log application: names the program, strips the shell down to one
// borderless full-screen main window and keeps it pinned to the screen. Its
// Init then removes the stale temporary files of interrupted writes from
// the state and backups folders, unless another program holds the data
// folder; its Shutdown has the window store what was typed and is not
// stored yet. It owns nothing but its copy of the context; the shell owns
// the window.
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
    // F10 without auto-repeat ends the frame loop after the current frame.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt, bool repeat) override;
    void BeginFrame() override;
    void EndFrame() override;
    void* GetPrimaryView() override;
    void* GetSecondaryView() override;
    std::string GetDescription() const override;

    GLRhizodesk* MainWindow() const { return mainWindow_; }

private:
    AppContext context_;
    GLRhizodesk* mainWindow_ = nullptr;
};
