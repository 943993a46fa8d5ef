#pragma once

#include "framework/FramePhaseProfile.h"
#include "framework/core/AppBase.h"
#include "framework/core/AppContext.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

class Timer;

// The one application core: owns the platform layer, the input devices, the
// renderer, the job system, the frame timers, the shell and the application
// for the life of the process, runs start-up, the frame loop and shutdown,
// and provides the log call every subsystem uses. Main thread only; every
// other part reaches it through g_core (framework/core/CoreAccess.h).
// Print, PrintV and g_core are compiled into vextra_base, so that every layer
// can log; the life cycle sits in vextra_core, above the window system.
class Core {
public:
    Core();
    ~Core();
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // The application factory of every later Init; the program hands in its
    // own before it runs, each test its own.
    static void SetAppFactory(AppFactory factory);
    // Points the hooks of the lower layers (framework/core/LayerHooks.h) at
    // the shell, the renderer and the Core, through g_core when they run.
    static void ConnectLayers();

    // Connects the layers, creates and initialises every owned object and the
    // application; false aborts start-up (what was created stays owned until
    // the destructor).
    bool Init();
    // Runs frames until running is cleared.
    void MainLoop();
    // Orderly shutdown after the loop.
    void Destroy();

    // printf-style log line to the Log (level and category from the text) and
    // to the info log with a time stamp.
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    // The same under the category given; only the level comes from the text.
    void PrintInV(const char* category, const char* format, va_list args)
        __attribute__((format(printf, 3, 0)));
    // The info log stops, on a disk too full to leave the grow log its
    // room or after a failed write, with one line on standard error.
    static constexpr uint64_t kInfoLogRoomCheckLines = 16;
    void StopInfoLog(int error);

    // "Vextra" for an empty name; also the window title when a window exists
    // and the loading screen is not up (its end puts the name there).
    void SetAppName(const std::string& name);
    const std::string& GetAppName() const { return appName; }
    // Sets the stage text and the target fraction (clamped to 0..1) and raises
    // the loading screen; draws a frame at once before the loop runs.
    void SetLoadingProgress(const std::string& text, double fraction);
    void DrawLoadingScreen();
    void EndLoading();
    bool IsLoadingComplete() const;
    // Rate and CaptureRate each to 1..1000.
    void ClampFrameRates();
    AppContext GetAppContext() const;

    bool running = false;
    bool infoLogEnabled = false;
    std::unique_ptr<CoreSDL> coreSDL;
    // Started by the constructor; its elapsed seconds are the seconds since
    // the Core was constructed.
    std::unique_ptr<Timer> masterTimer;
    // Target frames per second of the frame loop.
    float Rate = 75.0f;
    // Capture frames per second, kept for the window system and the console.
    float CaptureRate = 75.0f;
    FILE* infoLog = nullptr;
    std::string infoLogPath;
    // Lines written to the info log; its disk's room is looked at every
    // kInfoLogRoomCheckLines of them.
    uint64_t infoLogLines = 0;
    std::unique_ptr<Rend> rend;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Joystick> joystick;
    // The draw step of a frame.
    std::unique_ptr<Timer> renderTimer;
    // The whole previous frame: its work plus its sleep.
    std::unique_ptr<Timer> frameTimer;
    // One frame's work, without the sleep.
    std::unique_ptr<Timer> workTimer;
    std::unique_ptr<Timer> spareTimer;
    // The sleep at the end of a frame (0 when it did not sleep).
    std::unique_ptr<Timer> sleepTimer;
    // The update part of a frame, from its start up to its draw step.
    std::unique_ptr<Timer> updateTimer;
    std::unique_ptr<JobSystem> jobSystem;
    std::unique_ptr<Vextra> vextra;
    std::unique_ptr<AppBase> app;
    bool loading = false;
    std::string appName = "Vextra";
    std::string loadingText;
    double loadingShown = 0.0;
    double loadingTarget = 0.0;
    bool mainLoopStarted = false;
    // Where the frame loop's time goes; logged every few seconds.
    FramePhaseProfile framePhases;

    // A shell pass (or the toasts' expiry) took ns: the shell phase's time.
    void AddShellTime(int64_t ns);

private:
    double MasterSeconds();
    // The phases of a frame, each timed by the loop.
    void UpdateApplication();
    void RelayoutWindows();
    void PumpInput();
    void DrawTimedFrame();
    void EndFramePhases(bool drawn);
    void DrawFrame();
    void SleepUntilNextFrame(int64_t& previousNs, float rate);

    // Shell time so far, so that the pump's own time leaves out its passes.
    int64_t shellPassNs_ = 0;
};

// The one Core of the process; null before ProgramMain creates it and after
// it is destroyed.
extern Core* g_core;
