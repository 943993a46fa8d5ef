/*
 * Gives tests a Core that runs a recording application in temporary folders. The fixture installs
 * TestAppFactory, which hands out the application a test has queued and remembers the context it
 * was called with. RecordingApp appends its events to a log the test owns and can end the Core's
 * run after a set number of updates. The search helpers filter the log history by message text.
 */
#include "tests/support/CoreTestSupport.h"

#include "framework/LaunchConfig.h"
#include "framework/log/Log.h"
#include "render/Theme.h"

namespace {

std::unique_ptr<AppBase> g_nextApp;
AppContext g_lastContext;

} // namespace

std::unique_ptr<AppBase> TestAppFactory(const AppContext& context) {
    g_lastContext = context;
    if (g_nextApp) {
        // The move leaves g_nextApp empty, so a queued application serves one call and the next
        // gets a plain RecordingApp.
        return std::move(g_nextApp);
    }
    return std::make_unique<RecordingApp>();
}

void SetNextTestApp(std::unique_ptr<AppBase> app) {
    g_nextApp = std::move(app);
}

AppContext LastFactoryContext() {
    return g_lastContext;
}

void RecordingApp::Record(const std::string& event) {
    if (log_ != nullptr) {
        log_->push_back("app:" + event);
    }
}

bool RecordingApp::Init() {
    Record("Init");
    return initResult;
}

void RecordingApp::Shutdown() {
    Record("Shutdown");
}

bool RecordingApp::Destroy() {
    Record("Destroy");
    return true;
}

void RecordingApp::Update(double seconds) {
    ++updates;
    lastSeconds = seconds;
    if (stopAfterUpdates > 0 && updates >= stopAfterUpdates && g_core != nullptr) {
        g_core->running = false;
    }
}

bool RecordingApp::EventKeyDown(int key, bool, bool, bool, bool) {
    keys.push_back(key);
    Record("EventKeyDown");
    return handleKeys;
}

CoreFixtureBase::CoreFixtureBase() : uiZoom_(GetUiZoom()), baseUiScale_(GetBaseUiScale()) {
    // The folders and the factory are set before the Core is constructed, so it does not start out
    // with the real ones.
    LaunchConfig::SetCreateDirectories(false);
    LaunchConfig::SetOverrideRoots(dir.Path().string(), (dir.Path() / "assets").string(),
                                   dir.Path().string());
    Core::SetAppFactory(&TestAppFactory);
    Core::ConnectLayers();
    core = std::make_unique<Core>();
    g_core = core.get();
}

CoreFixtureBase::~CoreFixtureBase() {
    // g_core still points at the Core while its destructor runs, and is cleared only afterwards.
    core.reset();
    g_core = nullptr;
    SetUiZoom(uiZoom_);
    SetBaseUiScale(baseUiScale_);
}

std::vector<std::string> LogMessagesContaining(const std::string& text) {
    std::vector<std::string> found;
    for (const LogEntry& entry : LogEntriesContaining(text)) {
        found.push_back(entry.message);
    }
    return found;
}

std::vector<LogEntry> LogEntriesContaining(const std::string& text) {
    std::vector<LogEntry> found;
    for (const LogEntry& entry : Log::GetHistory()) {
        if (entry.message.find(text) != std::string::npos) {
            found.push_back(entry);
        }
    }
    return found;
}
