#pragma once

#include "framework/core/AppBase.h"
#include "framework/core/Core.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

// Every handler a test dispatches through appends "<name>:<event>" here.
using EventLog = std::vector<std::string>;

// An application that records the calls Core and the keyboard make and
// answers keys as told.
class RecordingApp : public AppBase {
public:
    explicit RecordingApp(EventLog* log = nullptr) : log_(log) {}

    void SetContext(const AppContext& context) override { context_ = context; }
    AppContext GetContext() const override { return context_; }
    bool Init() override;
    bool IsReady() override { return ready; }
    void Shutdown() override;
    bool IsShutdownComplete() override { return true; }
    bool Destroy() override;
    bool SaveTo(const std::string&, std::string*) override { return false; }
    bool AutoSave(std::string*) override { return true; }
    bool LoadFrom(const std::string&, std::string*) override { return false; }
    void Suspend() override {}
    void Resume() override {}
    void Update(double seconds) override;
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt, bool repeat) override;
    void BeginFrame() override {}
    void EndFrame() override {}
    void* GetPrimaryView() override { return nullptr; }
    void* GetSecondaryView() override { return nullptr; }
    std::string GetDescription() const override { return {}; }

    bool initResult = true;
    bool ready = true;
    bool handleKeys = false;
    // Clears Core's running flag at this many updates (0 = never).
    int stopAfterUpdates = 0;
    int updates = 0;
    double lastSeconds = -1.0;
    std::vector<int> keys;

private:
    void Record(const std::string& event);
    EventLog* log_;
    AppContext context_;
};

// The factory every Core fixture hands to the Core: it gives the application
// set by SetNextTestApp, else a plain RecordingApp.
std::unique_ptr<AppBase> TestAppFactory(const AppContext& context);
// The application the factory hands to the next Core::Init.
void SetNextTestApp(std::unique_ptr<AppBase> app);
// The context the factory was last called with.
AppContext LastFactoryContext();

// A Core whose folders live in a temporary directory, with the test factory
// and the layers connected as Core::Init connects them (tests add the
// objects they need by hand); g_core points at it for the life of the
// object. The UI zoom and base scale the test changes are put back when it
// goes.
class CoreFixtureBase {
public:
    CoreFixtureBase();
    ~CoreFixtureBase();

    TempDir dir;
    std::unique_ptr<Core> core;

private:
    double uiZoom_;
    double baseUiScale_;
};

// Log lines whose message contains the text, in order.
std::vector<std::string> LogMessagesContaining(const std::string& text);
// The same entries whole, with their level and category (framework/log/Log.h).
struct LogEntry;
std::vector<LogEntry> LogEntriesContaining(const std::string& text);
