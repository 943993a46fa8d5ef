#include "framework/core/Core.h"
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/core/CoreAccess.h"
#include "framework/core/FramePacing.h"
#include "framework/core/LoadingScreen.h"
#include "framework/input/Joystick.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestClock.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace {

class CoreTest : public ::testing::Test, public CoreFixtureBase {};

std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace

TEST(FramePacing, PeriodFromRate) {
    EXPECT_EQ(FramePeriodNs(75.0f), 13333333);
    EXPECT_EQ(FramePeriodNs(1.0f), 1000000000);
    EXPECT_EQ(FramePeriodNs(1000.0f), 1000000);
    EXPECT_EQ(FramePeriodNs(0.0f), 0);
    EXPECT_EQ(FramePeriodNs(-5.0f), 0);
    EXPECT_EQ(FramePeriodNs(std::nanf("")), 0);
}

TEST(FramePacing, EarlyFrameSleepsToDeadlineAndKeepsTheCadence) {
    const int64_t period = FramePeriodNs(75.0f);
    // A frame of 2 ms sleeps the rest of its period.
    const FramePace pace = PaceFrame(0, period, 2000000);
    EXPECT_TRUE(pace.sleep);
    EXPECT_EQ(pace.deadline, period);
    EXPECT_EQ(SleepNsUntil(pace.deadline, 2000000), 11333333);
    // The next deadline advances from the previous one, not from the wake-up.
    EXPECT_EQ(pace.nextStart, period);
    EXPECT_EQ(PaceFrame(pace.nextStart, period, period + 5000000).deadline, 2 * period);
}

TEST(FramePacing, LateFrameDoesNotSleepAndRestartsFromItsEnd) {
    const int64_t period = FramePeriodNs(75.0f);
    const FramePace pace = PaceFrame(0, period, 40000000);
    EXPECT_FALSE(pace.sleep);
    EXPECT_EQ(pace.nextStart, 40000000);
    // A frame ending exactly on its deadline counts as late.
    EXPECT_FALSE(PaceFrame(0, period, period).sleep);
}

TEST(FramePacing, NoRateMeansNoPacing) {
    const FramePace pace = PaceFrame(100, 0, 50);
    EXPECT_FALSE(pace.sleep);
    EXPECT_EQ(pace.nextStart, 50);
}

TEST(FramePacing, SleepIsNeverNegative) {
    EXPECT_EQ(SleepNsUntil(100, 250), 0);
    EXPECT_EQ(SleepNsUntil(100, 100), 0);
    EXPECT_EQ(SleepNsUntil(300, 100), 200);
}

TEST(FramePacing, RateClamp) {
    struct Case {
        float in;
        float out;
    };
    for (const Case& c :
         {Case{0.5f, 1.0f}, Case{5000.0f, 1000.0f}, Case{-3.0f, 1.0f}, Case{75.0f, 75.0f},
          Case{1.0f, 1.0f}, Case{1000.0f, 1000.0f}, Case{std::nanf(""), 1.0f}}) {
        EXPECT_EQ(ClampFrameRate(c.in), c.out) << c.in;
    }
}

TEST(LoadingScreenRules, FractionClampAndCreep) {
    EXPECT_EQ(loading::ClampFraction(-0.5), 0.0);
    EXPECT_EQ(loading::ClampFraction(1.7), 1.0);
    EXPECT_EQ(loading::ClampFraction(0.25), 0.25);
    EXPECT_DOUBLE_EQ(loading::CreepShown(0.05, 0.3), 0.056);
    EXPECT_DOUBLE_EQ(loading::CreepShown(0.298, 0.3), 0.3);
    // A lower target drops at once.
    EXPECT_DOUBLE_EQ(loading::CreepShown(0.5, 0.2), 0.2);
}

TEST(LoadingScreenRules, StartUpShowsFivePercentRisingToTen) {
    // The nine steps of a start: four of Core::Init and five of the renderer.
    const double targets[] = {0.05, 0.12, 0.3, 0.48, 0.72, 0.95, 0.10, 0.15, 0.20};
    double shown = targets[0];
    EXPECT_EQ(loading::Percent(shown), 5);
    for (size_t i = 1; i < std::size(targets); ++i) {
        shown = loading::CreepShown(shown, targets[i]);
    }
    EXPECT_EQ(loading::Percent(shown), 10);
}

TEST(LoadingScreenRules, PercentAndTitle) {
    EXPECT_EQ(loading::Percent(0.005), 1); // halves away from zero
    EXPECT_EQ(loading::Percent(-1.0), 0);
    EXPECT_EQ(loading::Percent(2.0), 100);
    EXPECT_EQ(loading::WindowTitle("Preparing renderer", 5), "Vextra - Preparing renderer 5%");
    EXPECT_EQ(loading::WindowTitle("", 42), "Vextra - Loading 42%");
    EXPECT_EQ(loading::WindowTitle(std::string(400, 'x'), 7).size(), 255u);
}

TEST(LoadingScreenRules, LayoutForTheProgramWindow) {
    const loading::Layout layout = loading::ComputeLayout(1600, 1000);
    EXPECT_DOUBLE_EQ(layout.discRadius, 180.0 * 2.0 / 1600.0);
    EXPECT_DOUBLE_EQ(layout.barWidth, 540.0 * 2.0 / 1600.0);
    EXPECT_DOUBLE_EQ(layout.barHeight, 20.0 * 2.0 / 1000.0);
    EXPECT_EQ(layout.titleSize, 28);
    EXPECT_EQ(layout.textSize, 20);
    // A tiny window keeps the lower bounds.
    const loading::Layout tiny = loading::ComputeLayout(0, 0);
    EXPECT_DOUBLE_EQ(tiny.discRadius, 96.0);
    EXPECT_EQ(tiny.titleSize, 18);
    EXPECT_EQ(tiny.textSize, 14);
}

TEST(LoadingScreenRules, DiscAndRingGeometry) {
    const auto disc = loading::FilledCircleTriangles(0.5, -0.5, 0.25, 80);
    ASSERT_EQ(disc.size(), 240u);
    for (size_t i = 0; i < disc.size(); i += 3) {
        EXPECT_FLOAT_EQ(disc[i].x, 0.5f);
        EXPECT_FLOAT_EQ(disc[i].y, -0.5f);
        EXPECT_NEAR(std::hypot(disc[i + 1].x - 0.5, disc[i + 1].y + 0.5), 0.25, 1e-6);
    }
    EXPECT_TRUE(loading::FilledCircleTriangles(0, 0, 0.0, 80).empty());

    // A full turn with 96 segments, and at least 6 for a short arc.
    EXPECT_EQ(loading::RingArcTriangles(0, 0, 0.1, 0.2, 0.0, 2 * M_PI, 96).size(), 96u * 6);
    EXPECT_EQ(loading::RingArcTriangles(0, 0, 0.1, 0.2, 0.0, 0.28, 48).size(), 6u * 6);
    const auto ring = loading::RingArcTriangles(0, 0, 0.1, 0.2, 0.0, M_PI, 32);
    ASSERT_EQ(ring.size(), 16u * 6);
    EXPECT_NEAR(std::hypot(ring[0].x, ring[0].y), 0.2, 1e-6); // outer first
    EXPECT_NEAR(std::hypot(ring[1].x, ring[1].y), 0.1, 1e-6);
    EXPECT_TRUE(loading::RingArcTriangles(0, 0, 0.2, 0.2, 0.0, 1.0, 8).empty());
    EXPECT_TRUE(loading::RingArcTriangles(0, 0, 0.1, 0.2, 0.0, 0.0, 8).empty());
}

TEST_F(CoreTest, ConstructionOpensTheLogAndTheInfoLog) {
    EXPECT_TRUE(core->running);
    EXPECT_TRUE(core->infoLogEnabled);
    EXPECT_EQ(core->GetAppName(), "Vextra");
    EXPECT_EQ(core->Rate, 75.0f);
    EXPECT_EQ(core->CaptureRate, 75.0f);
    ASSERT_TRUE(core->masterTimer);
    EXPECT_FALSE(core->coreSDL);
    EXPECT_FALSE(core->vextra);

    const fs::path logFile = Log::GetLogFilePath();
    EXPECT_EQ(logFile.parent_path(), fs::path(LaunchConfig::GetLogsDir()));
    EXPECT_TRUE(
        std::regex_match(logFile.filename().string(), std::regex(R"(vextra-\d{8}-\d{6}\.log)")));
    EXPECT_EQ(LogMessagesContaining("Core constructed").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("Core.Core()").size(), 1u);

    core->Print("(II) hello %d %s\n", 7, "%s");
    std::fflush(core->infoLog);
    const std::vector<std::string> lines = TextLines(ReadFileBytes(LaunchConfig::GetInfoLogFile()));
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamped(R"(\[ {0,7}\d+\.\d{9}\] (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, stamped)) << lines[0];
    EXPECT_EQ(m[1].str(), "Info log opened: " + LaunchConfig::GetInfoLogFile());
    ASSERT_TRUE(std::regex_match(lines[1], m, stamped));
    EXPECT_EQ(m[1].str(), "Core.Core()");
    ASSERT_TRUE(std::regex_match(lines[2], m, stamped));
    EXPECT_EQ(m[1].str(), "(II) hello 7 %s");
    EXPECT_EQ(lines[2].find('['), 0u);
    EXPECT_EQ(lines[2].find("] "), 17u); // "[%16.9f] "
    EXPECT_EQ(LogMessagesContaining("(II) hello 7 %s").size(), 1u);
}

// Text with line breaks of its own, as a driver's shader log, leaves no bare
// line: every line of the info log starts with its stamp.
TEST_F(CoreTest, EveryInfoLogLineCarriesItsStamp) {
    core->Print("(WW) Rend shader compile failed (x.fs): %s\n",
                "0:1(10): error: one\n0:2(3): error: two\n");
    core->Print("Core.Done()\n");
    std::fflush(core->infoLog);
    const std::vector<std::string> lines = TextLines(ReadFileBytes(LaunchConfig::GetInfoLogFile()));
    ASSERT_EQ(lines.size(), 6u);
    const std::regex stamped(R"(\[ {0,7}\d+\.\d{9}\] (.*))");
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << "'" << line << "'";
        texts.push_back(m[1].str());
    }
    EXPECT_EQ(texts[2], "(WW) Rend shader compile failed (x.fs): 0:1(10): error: one");
    EXPECT_EQ(texts[3], "0:2(3): error: two");
    EXPECT_EQ(texts[4], "");
    EXPECT_EQ(texts[5], "Core.Done()");
}

// A subsystem's messages keep the category it gives, whatever words they
// hold (an engine's "disk image" would make them Textures), in the Log and,
// through the Core, in the info log; the level still comes from the words.
TEST_F(CoreTest, PrintingUnderACategoryKeepsItWhateverTheWords) {
    const struct {
        const char* format;
        const char* argument;
        Level level;
    } lines[] = {
        {"<Error> Plant database error: %s\n", "database disk image is malformed", Level::Error},
        {"(WW) Could not attach photo %s.\n", "texture.png", Level::Warning},
        {"Opened %s\n", "/home/grower/rhizodesk/plants.sqlite", Level::Info}};
    for (const auto& line : lines) {
        CorePrintIn("Store", line.format, line.argument);
    }
    const std::vector<LogEntry> history = Log::GetHistory();
    const LogEntry* stored[3] = {};
    for (const LogEntry& entry : history) {
        for (size_t i = 0; i < 3; ++i) {
            if (entry.message.find(lines[i].argument) != std::string::npos) {
                stored[i] = &entry;
            }
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(stored[i], nullptr) << lines[i].argument;
        EXPECT_EQ(stored[i]->category, "Store");
        EXPECT_EQ(stored[i]->level, lines[i].level) << lines[i].argument;
    }
    std::fflush(core->infoLog);
    const std::string infoLog = ReadFileBytes(LaunchConfig::GetInfoLogFile());
    EXPECT_NE(infoLog.find("] <Error> Plant database error: database disk image is malformed\n"),
              std::string::npos);
}

// An application whose update throws once: the loop logs it and goes on.
class ThrowingApp : public RecordingApp {
public:
    void Update(double seconds) override {
        RecordingApp::Update(seconds);
        if (updates == 1) {
            throw std::runtime_error("update broke");
        }
    }
};

TEST(CoreConstruction, UnwritableInfoLogStillLogs) {
    TempDir dir;
    // A folder where the info-log file should be cannot be opened as a file.
    fs::create_directories(dir / "infolog-is-a-folder");
    ScopedEnv infoLog("VEXTRA_INFO_LOG_FILE", (dir / "infolog-is-a-folder").string());
    LaunchConfig::SetOverrideRoots(dir.Path().string(), "", dir.Path().string());
    Core core;
    g_core = &core;
    EXPECT_FALSE(core.infoLogEnabled);
    const auto errors = LogMessagesContaining("<Error> Core::Core() Error opening info log");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((dir / "infolog-is-a-folder").string()), std::string::npos);
    core.Print("still here\n");
    EXPECT_EQ(LogMessagesContaining("still here").size(), 1u);
    g_core = nullptr;
}

// On a disk with less room than the grow log's saves need, the program's
// own logs (the info log and the log file) stop rather than take it: one
// line each on standard error says so, the disk keeps its room, and what
// is printed still reaches the log's history. A disk that fills later
// stops them at the next look.
TEST(CoreConstruction, LogsLeaveAFullDisksLastRoomToTheGrowLog) {
    TempDir dir;
    FullDisk disk(dir / "disk");
    SCOPED_TRACE(disk.Describe());
    LaunchConfig::SetOverrideRoots(dir.Path().string(), "", (dir / "disk").string());
    const auto freeBytes = [&] {
        struct statvfs room {};
        statvfs((dir / "disk").c_str(), &room);
        return static_cast<uint64_t>(room.f_bavail) * room.f_frsize;
    };
    testing::internal::CaptureStderr();
    uint64_t before = 0;
    {
        Core core;
        g_core = &core;
        before = freeBytes();
        disk.Fill();
        for (int i = 0; i < 200; ++i) {
            core.Print("<Info> click %d %s\n", i, std::string(60, 'x').c_str());
        }
        EXPECT_FALSE(core.infoLogEnabled);
        EXPECT_EQ(LogMessagesContaining("click 199").size(), 1u);
        g_core = nullptr;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::regex stop("\\(WW\\) Cannot write the (info log|log file) '[^']+': "
                          "(No space left on device|File too large)\\n");
    const std::ptrdiff_t lines =
        std::distance(std::sregex_iterator(said.begin(), said.end(), stop), std::sregex_iterator());
    EXPECT_EQ(lines, 2) << said;
    EXPECT_NE(said.find("info log '" + LaunchConfig::GetInfoLogFile() + "'"), std::string::npos)
        << said;
    if (disk.Mounted()) {
        // Nothing of the logs went onto the small disk before it was filled.
        EXPECT_EQ(fs::file_size(LaunchConfig::GetInfoLogFile()), 0u);
        EXPECT_GT(before, 200u * 60u);
    }
}

TEST_F(CoreTest, FrameRatesClampToTheirRange) {
    core->Rate = 0.5f;
    core->CaptureRate = 5000.0f;
    core->ClampFrameRates();
    EXPECT_EQ(core->Rate, 1.0f);
    EXPECT_EQ(core->CaptureRate, 1000.0f);
}

TEST_F(CoreTest, LoadingProgressClampsAndEnds) {
    core->SetLoadingProgress("Preparing renderer", -0.5);
    EXPECT_TRUE(core->loading);
    EXPECT_EQ(core->loadingTarget, 0.0);
    EXPECT_EQ(core->loadingShown, 0.0);
    core->SetLoadingProgress("Preparing renderer", 1.7);
    EXPECT_EQ(core->loadingTarget, 1.0);
    // Already loading: the shown fraction only creeps (and nothing draws
    // without a window).
    EXPECT_EQ(core->loadingShown, 0.0);
    EXPECT_FALSE(core->IsLoadingComplete());
    core->EndLoading();
    EXPECT_FALSE(core->loading);
    EXPECT_TRUE(core->loadingText.empty());
    EXPECT_EQ(core->loadingTarget, 0.0);
    EXPECT_TRUE(core->IsLoadingComplete());
}

TEST_F(CoreTest, EmptyAppNameIsVextra) {
    core->SetAppName("Kelvara");
    EXPECT_EQ(core->GetAppName(), "Kelvara");
    core->SetAppName("");
    EXPECT_EQ(core->GetAppName(), "Vextra");
}

TEST_F(CoreTest, InitFailsWithoutAWindowAndKeepsWhatItMade) {
    ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    EXPECT_FALSE(core->Init());
    EXPECT_EQ(LogMessagesContaining("<Error> SDL_CreateWindow failed: ").size(), 1u);
    EXPECT_EQ(LogMessagesContaining("video driver 'dummy' shows no window").size(), 1u);
    // The objects stay owned until the destructor, and the factory saw them.
    EXPECT_TRUE(core->coreSDL && core->mouse && core->rend && core->joystick && core->keyboard &&
                core->jobSystem && core->vextra && core->app);
    EXPECT_TRUE(core->renderTimer && core->frameTimer && core->workTimer && core->updateTimer &&
                core->sleepTimer && core->spareTimer);
    const AppContext context = LastFactoryContext();
    EXPECT_EQ(context.core, core.get());
    EXPECT_EQ(context.coreSDL, core->coreSDL.get());
    EXPECT_EQ(context.rend, core->rend.get());
    EXPECT_EQ(context.mouse, core->mouse.get());
    EXPECT_EQ(context.keyboard, core->keyboard.get());
    EXPECT_EQ(context.joystick, core->joystick.get());
    EXPECT_EQ(context.vextra, core->vextra.get());
    EXPECT_EQ(context.jobSystem, core->jobSystem.get());
    EXPECT_EQ(context.app, nullptr);
    EXPECT_FALSE(core->loading); // no window, no loading screen
}

// SDL falls back to its offscreen driver when it cannot reach the X server:
// windows that nobody sees are no window at all.
TEST_F(CoreTest, InitFailsOnTheOffscreenDriverNamingIt) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    EXPECT_FALSE(core->Init());
    EXPECT_EQ(LogMessagesContaining("<Error> SDL_CreateWindow failed: video driver 'offscreen' "
                                    "shows no window")
                  .size(),
              1u);
    EXPECT_EQ(core->coreSDL->window, nullptr);
    EXPECT_FALSE(core->loading);
    // The history outlives the test: another test's count of failed windows
    // must not find this one.
    Log::ClearHistory();
}

TEST_F(CoreTest, MainLoopReturnsAtOnceWhenNotRunning) {
    core->running = false;
    core->MainLoop();
    EXPECT_TRUE(core->mainLoopStarted);
    EXPECT_EQ(LogMessagesContaining("Core.MainLoop()").size(), 1u);
}

// The loop with a headless set of objects: no window, no renderer.
class CoreLoopTest : public CoreTest {
protected:
    void SetUp() override {
        core->mouse = std::make_unique<Mouse>();
        core->keyboard = std::make_unique<Keyboard>();
        core->vextra = std::make_unique<Vextra>();
        for (auto* timer : {&core->renderTimer, &core->frameTimer, &core->workTimer,
                            &core->spareTimer, &core->sleepTimer, &core->updateTimer}) {
            *timer = std::make_unique<Timer>();
        }
        auto app = std::make_unique<RecordingApp>(&events);
        recording = app.get();
        core->app = std::move(app);
    }

    EventLog events;
    RecordingApp* recording = nullptr;
};

TEST_F(CoreLoopTest, FramesArePacedAndEndWhenRunningIsCleared) {
    core->Rate = 100.0f;
    recording->stopAfterUpdates = 4;
    Timer wall;
    wall.Start();
    core->MainLoop();
    wall.Stop();
    EXPECT_EQ(recording->updates, 4);
    EXPECT_EQ(Log::GetFrame(), 4u);
    // Seconds since construction, not a frame delta.
    EXPECT_GT(recording->lastSeconds, 0.0);
    // Four frames of 10 ms: the last one finishes its sleep too.
    EXPECT_GE(wall.Elapsed(), 0.035);
    // The whole-frame timer covers the work and the sleep of a frame.
    EXPECT_GT(core->frameTimer->Elapsed(), 0.0);
    EXPECT_NEAR(core->frameTimer->Elapsed(),
                core->workTimer->Elapsed() + core->sleepTimer->Elapsed(), 1e-12);
}

TEST_F(CoreLoopTest, AThrowingUpdateIsOneErrorLineAndTheLoopGoesOn) {
    auto app = std::make_unique<ThrowingApp>();
    ThrowingApp* throwing = app.get();
    throwing->stopAfterUpdates = 3;
    core->app = std::move(app);
    core->Rate = 1000.0f;
    core->MainLoop();
    EXPECT_EQ(throwing->updates, 3);
    EXPECT_EQ(LogMessagesContaining("<Error> AppBase::Update threw: update broke").size(), 1u);
}

// An application whose update takes a given time on the test clock.
class SlowUpdateApp : public RecordingApp {
public:
    SlowUpdateApp(TestClock& clock, int64_t ms) : clock_(clock), ms_(ms) {}
    void Update(double seconds) override {
        RecordingApp::Update(seconds);
        clock_.AdvanceMs(ms_);
    }

private:
    TestClock& clock_;
    int64_t ms_;
};

// A window whose pointer pass takes 2 ms on the test clock.
class SlowPassWindow : public GLWindow {
public:
    SlowPassWindow(uint32_t id, TestClock& clock) : GLWindow(id), clock_(clock) {}
    void MouseProcessing() override {
        GLWindow::MouseProcessing();
        clock_.AdvanceMs(2);
        ++passes;
    }
    int passes = 0;

private:
    TestClock& clock_;
};

// Each phase of the loop is timed where it runs: the update's time is the
// update phase's, a shell pass's the shell phase's, and nothing else moved.
TEST_F(CoreLoopTest, EachPhaseOfTheLoopIsTimedOnItsOwn) {
    TestClock clock;
    auto app = std::make_unique<SlowUpdateApp>(clock, 3);
    app->stopAfterUpdates = 5;
    core->app = std::move(app);
    auto* window = core->vextra->CreateWindow<SlowPassWindow>(7, 7, clock);
    PutWindowInOrder(*core->vextra, 7, true);
    // A held button: the shell has a pass every frame.
    core->mouse->buttons[MouseButtonLeft] = 1;
    core->Rate = 1000.0f;
    core->MainLoop();
    const FramePhaseProfile& phases = core->framePhases;
    ASSERT_EQ(phases.Frames(), 5u);
    EXPECT_DOUBLE_EQ(phases.MeanMs(FramePhase::Update), 3.0);
    EXPECT_DOUBLE_EQ(phases.WorstMs(FramePhase::Update), 3.0);
    EXPECT_GE(window->passes, 4);
    EXPECT_DOUBLE_EQ(phases.MeanMs(FramePhase::ShellPasses), 2.0 * window->passes / 5.0);
    EXPECT_DOUBLE_EQ(phases.WorstMs(FramePhase::ShellPasses), 2.0);
    for (FramePhase quiet : {FramePhase::KeyReset, FramePhase::EventPump, FramePhase::Layout,
                             FramePhase::Windows, FramePhase::Swap, FramePhase::Sleep}) {
        EXPECT_DOUBLE_EQ(phases.WorstMs(quiet), 0.0) << FramePhaseName(quiet);
    }
    core->mouse->buttons[MouseButtonLeft] = 0;
}

// Every two seconds of the loop one line tells the phases' mean and worst.
TEST_F(CoreLoopTest, TheLoopLogsItsPhasesEveryTwoSeconds) {
    TestClock clock;
    auto app = std::make_unique<SlowUpdateApp>(clock, 500);
    app->stopAfterUpdates = 5;
    core->app = std::move(app);
    core->Rate = 1000.0f;
    core->MainLoop();
    // The fourth frame ends two seconds after the loop began.
    const auto lines = LogMessagesContaining("Frame phase profile ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Frame phase profile frames=4 drawn=", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" mean/max ms: keys=0.00/0.00 pump=0.00/0.00 shell=0.00/0.00 "
                            "update=500.00/500.00 "),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(core->framePhases.Frames(), 1u);
}

TEST_F(CoreLoopTest, DestroySavesTheLayoutAndReleasesEverythingButTheMasterTimer) {
    ASSERT_TRUE(core->vextra->Init());
    core->Destroy();
    EXPECT_EQ(events, (EventLog{"app:Shutdown", "app:Destroy"}));
    const nlohmann::json layout =
        nlohmann::json::parse(ReadFileBytes(LaunchConfig::GetWindowStateFile()));
    EXPECT_EQ(layout["schema"], 4);
    EXPECT_EQ(layout["layout_revision"], 24);
    EXPECT_FALSE(core->app || core->vextra || core->mouse || core->keyboard || core->rend ||
                 core->coreSDL || core->jobSystem || core->joystick);
    EXPECT_FALSE(core->renderTimer || core->frameTimer || core->workTimer || core->sleepTimer ||
                 core->updateTimer || core->spareTimer);
    EXPECT_TRUE(core->masterTimer);
    EXPECT_EQ(LogMessagesContaining("Core.Destroy()").size(), 1u);
}
