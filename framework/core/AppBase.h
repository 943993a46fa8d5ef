#pragma once

#include "framework/core/AppContext.h"

#include <memory>
#include <string>

// The application as Core, the key dispatcher and the shell drive it. Core
// owns the object and deletes it through the virtual destructor.
class AppBase {
public:
    virtual ~AppBase() = default;

    virtual void SetContext(const AppContext& context) = 0;
    virtual AppContext GetContext() const = 0;
    // Builds the application's windows once the shell is up; false aborts
    // start-up.
    virtual bool Init() = 0;
    // Asked right after Init succeeded; true ends the loading screen.
    virtual bool IsReady() = 0;
    // First application call of Core::Destroy, after the jobs have stopped.
    virtual void Shutdown() = 0;
    virtual bool IsShutdownComplete() = 0;
    // Right after Shutdown; Core ignores the result.
    virtual bool Destroy() = 0;
    virtual bool SaveTo(const std::string& target, std::string* error) = 0;
    // Stores pending changes; false with an error text on failure.
    virtual bool AutoSave(std::string* error) = 0;
    virtual bool LoadFrom(const std::string& source, std::string* error) = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Once per frame with the seconds since Core was constructed.
    virtual void Update(double seconds) = 0;
    // A key press that every window and widget declined; true when handled.
    virtual bool EventKeyDown(int key, bool shift, bool ctrl, bool alt, bool repeat) = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void* GetPrimaryView() = 0;
    virtual void* GetSecondaryView() = 0;
    virtual std::string GetDescription() const = 0;
};

// The application factory: the program's is CreateApp beside its entry point,
// handed to Core::SetAppFactory. Called once by Core::Init after the shell
// exists.
using AppFactory = std::unique_ptr<AppBase> (*)(const AppContext& context);
