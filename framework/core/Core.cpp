/*
 * Builds the engine's parts, runs the frame loop and takes everything down again. SetAppFactory
 * has to come before Init; after that the order is Init, MainLoop, Destroy. A frame updates the
 * application, lays the windows out, takes input, draws if something asked for it and sleeps for
 * the rest of the frame period, while framePhases collects the time of these steps. Lower layers
 * reach the shell and the application through the hooks that ConnectLayers fills. Until loading
 * ends, the loading screen stands in for the windows.
 */
#include "framework/core/Core.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/FramePhaseProfile.h"
#include "framework/Graveyard.h"
#include "framework/HeapRetention.h"
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/core/AppBase.h"
#include "framework/core/ConsoleCommands.h"
#include "framework/core/CoreAccess.h"
#include "framework/core/FramePacing.h"
#include "framework/core/LayerHooks.h"
#include "framework/core/LoadingScreen.h"
#include "framework/input/Joystick.h"
#include "framework/input/Keyboard.h"
#include "framework/input/Mouse.h"
#include "framework/jobs/JobSystem.h"
#include "framework/keys/KeyBindings.h"
#include "framework/log/Log.h"
#include "framework/platform/CoreSDL.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "ui/Compositor.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <chrono>
#include <cmath>
#include <exception>
#include <thread>

namespace {

// Handed to both drains of a frame, so finished jobs bring at most 2 x 128 = 256 callbacks into
// one frame and a longer queue is spread over several.
constexpr size_t kCallbacksPerDrain = 128;
constexpr uint64_t kLogHistory = 4096;

// Init reads it; while it is null, Init creates no application and fails.
AppFactory g_appFactory = nullptr;

// Where events enter a frame: a standard exception thrown on the way is one
// "<Error> " line naming the entry point, and the frame goes on.
template <typename Event>
void Guarded(const char* where, Event&& event) {
    try {
        event();
    } catch (const std::exception& e) {
        CorePrint("<Error> %s threw: %s\n", where, e.what());
    }
}

// A callback may change anything on screen, so one that ran asks for a draw.
void DrainMainThread(JobSystem* jobs, size_t count) {
    if (jobs != nullptr) {
        Guarded("JobSystem::DrainMainThreadCallbacks", [&] {
            if (jobs->DrainMainThreadCallbacks(count) > 0) {
                Redraws().Request(2);
            }
        });
    }
}

template <typename Work>
int64_t TimedNs(Work&& work) {
    const int64_t start = Clock::NowNs();
    work();
    return Clock::NowNs() - start;
}

int64_t SecondsToNs(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * 1e9));
}

// The shell's mouse processing and window drag, for the Mouse and the loop.
void MousePass() {
    if (Vextra* shell = CoreShell()) {
        // The guard sits inside the timing, so a pass that throws still has its time counted.
        const int64_t ns = TimedNs([shell] {
            Guarded("Vextra::MouseProcessing", [shell] {
                shell->MouseProcessing();
                shell->UpdateWindowDrag();
            });
        });
        if (g_core != nullptr) {
            g_core->AddShellTime(ns);
        }
    }
}

// The last stop for a key that the windows and widgets declined; false without an application, so
// the key counts as not handled.
bool AppKeyDown(int key, bool shift, bool ctrl, bool alt, bool repeat) {
    return g_core != nullptr && g_core->app &&
           g_core->app->EventKeyDown(key, shift, ctrl, alt, repeat);
}

} // namespace

void Core::SetAppFactory(AppFactory factory) {
    g_appFactory = factory;
}

// The hooks capture nothing and look the shell or renderer up at each call, so they can be set
// before either exists and hold no pointer that Destroy could leave dangling.
void Core::ConnectLayers() {
    LayerHooks& hooks = Hooks();
    hooks.mousePass = MousePass;
    hooks.shellDragging = [] {
        const Vextra* shell = CoreShell();
        return shell != nullptr && (shell->dragState != DragIdle || shell->leftDragActive);
    };
    hooks.wheelZoom = [](int command) {
        if (Vextra* shell = CoreShell()) {
            shell->StepUiZoom(command);
        }
    };
    hooks.pointerOverWindow = [] {
        const Vextra* shell = CoreShell();
        return shell != nullptr && shell->IsMouseOverWindow();
    };
    hooks.globalPan = [](double& x, double& y) {
        if (const Vextra* shell = CoreShell()) {
            x = shell->globalPanX;
            y = shell->globalPanY;
        }
    };
    hooks.keyRoute = [](const KeyChord& chord) {
        Guarded("Keyboard::DispatchKeyDown", [&] { RouteKeyDown(CoreShell(), chord, AppKeyDown); });
    };
    hooks.textRoute = [](unsigned char c) {
        Guarded("Keyboard::DispatchChar", [&] { RouteChar(CoreShell(), c); });
    };
    hooks.resize = [](int width, int height) {
        if (Rend* rend = CoreRenderer()) {
            rend->Resize(width, height);
        }
    };
    hooks.drawWindows = [](Rend& rend) {
        if (Vextra* shell = CoreShell()) {
            CompositeWindows(*shell, rend);
        }
    };
    hooks.drawStatusBar = [] {
        if (Vextra* shell = CoreShell()) {
            shell->DrawGlobalStatusBar();
        }
    };
    hooks.drawToasts = [] {
        if (Vextra* shell = CoreShell()) {
            shell->DrawToasts();
        }
    };
    hooks.loadingProgress = [](const char* text, double fraction) {
        if (g_core != nullptr) {
            g_core->SetLoadingProgress(text, fraction);
        }
    };
}

Core::Core() {
    KeepFreedHeapMemory();
    masterTimer = std::make_unique<Timer>();
    masterTimer->Start();
    infoLogEnabled = true;
    // The console commands reach every layer, so the Core hands them in.
    Log::SetDefaultCommands(DefaultConsoleCommands());
    Log::Init(LaunchConfig::GetLogsDir(), kLogHistory);
    Log::Write(Level::Info, "Engine", "Core constructed");
    infoLogPath = LaunchConfig::GetInfoLogFile();
    // Mode "w" empties the last run's file. A file that cannot be opened turns info logging off,
    // and start-up goes on.
    infoLog = std::fopen(infoLogPath.c_str(), "w");
    if (infoLog != nullptr) {
        Print("Info log opened: %s\n", infoLogPath.c_str());
    } else {
        infoLogEnabled = false;
        Print("<Error> Core::Core() Error opening info log '%s'\n", infoLogPath.c_str());
    }
    Print("Core.Core()\n");
    // Reads the key-binding file, or writes the defaults when there is none.
    KeyBindings::Init(LaunchConfig::GetKeyBindingsFile());
    // Set before Init, because the loading screen that Init draws may already clear it on a quit
    // event; setting it later would lose that.
    running = true;
}

// After Destroy most of these pointers are null and the resets do nothing; they matter when
// Destroy was not called. masterTimer is released only here. The application goes before the other
// parts, since the AppContext it was given points at them.
Core::~Core() {
    Print("Core.~Core()\n");
    Keybinds::ClearActionStates();
    Log::Flush();
    Log::Shutdown();
    infoLogEnabled = false;
    if (infoLog != nullptr) {
        std::fclose(infoLog);
        infoLog = nullptr;
    }
    app.reset();
    vextra.reset();
    jobSystem.reset();
    updateTimer.reset();
    sleepTimer.reset();
    spareTimer.reset();
    workTimer.reset();
    frameTimer.reset();
    renderTimer.reset();
    joystick.reset();
    mouse.reset();
    keyboard.reset();
    rend.reset();
    masterTimer.reset();
    coreSDL.reset();
}

void Core::ClampFrameRates() {
    Rate = ClampFrameRate(Rate);
    CaptureRate = ClampFrameRate(CaptureRate);
}

AppContext Core::GetAppContext() const {
    AppContext context;
    // A const method hands out a writable Core, hence the cast. The pointers are borrowed: Destroy
    // ends the objects behind them.
    context.core = const_cast<Core*>(this);
    context.coreSDL = coreSDL.get();
    context.rend = rend.get();
    context.mouse = mouse.get();
    context.keyboard = keyboard.get();
    context.joystick = joystick.get();
    context.vextra = vextra.get();
    context.jobSystem = jobSystem.get();
    context.app = app.get();
    return context;
}

bool Core::Init() {
    Print("Core.Init()\n");
    ConnectLayers();
    ClampFrameRates();

    coreSDL = std::make_unique<CoreSDL>();
    mouse = std::make_unique<Mouse>();
    rend = std::make_unique<Rend>();
    joystick = std::make_unique<Joystick>();
    keyboard = std::make_unique<Keyboard>();
    renderTimer = std::make_unique<Timer>();
    frameTimer = std::make_unique<Timer>();
    workTimer = std::make_unique<Timer>();
    spareTimer = std::make_unique<Timer>();
    sleepTimer = std::make_unique<Timer>();
    updateTimer = std::make_unique<Timer>();
    jobSystem = std::make_unique<JobSystem>();
    jobSystem->Start(0);
    vextra = std::make_unique<Vextra>();

    // The parts exist by now but their Init calls come later, so the factory may keep the pointers
    // from the context but finds no window yet; context.app is still null.
    app = g_appFactory != nullptr ? g_appFactory(GetAppContext()) : nullptr;
    if (!app) {
        Print("<Error> Core.Init() the application factory gave no application\n");
        return false;
    }

    // The window carries the application's name only once loading has
    // ended: until then it takes no input, and the name says it is ready.
    if (!coreSDL->Init(false, loading::WindowTitle("Preparing renderer", 0))) {
        return false;
    }
    SetLoadingProgress("Preparing renderer", 0.05);
    if (!joystick->Init()) {
        return false;
    }
    SetLoadingProgress("Preparing renderer", 0.10);
    // The order follows need: the window first, then the renderer, then the shell, then the
    // application, whose Init builds its windows in the shell.
    if (!rend->Init()) {
        return false;
    }
    SetLoadingProgress("Preparing application", 0.15);
    if (!vextra->Init()) {
        return false;
    }
    SetLoadingProgress("Preparing application", 0.20);
    if (!app->Init()) {
        return false;
    }
    // Asked once: the main loop does not ask again, so an application that says false keeps the
    // loading screen until something calls EndLoading.
    if (app->IsReady()) {
        EndLoading();
    }
    return true;
}

void Core::SetAppName(const std::string& name) {
    appName = name.empty() ? std::string("Vextra") : name;
    // While loading, the title belongs to the progress text; EndLoading sets the stored name then.
    if (!loading && coreSDL && coreSDL->window != nullptr) {
        SDL_SetWindowTitle(coreSDL->window, appName.c_str());
    }
}

void Core::SetLoadingProgress(const std::string& text, double fraction) {
    loadingText = text;
    loadingTarget = loading::ClampFraction(fraction);
    // The first call of a loading phase puts the bar at its target at once; later calls only move
    // the target, and DrawLoadingScreen lets the bar creep after it.
    if (!loading) {
        loadingShown = loadingTarget;
    }
    loading = true;
    // Before the frame loop runs nothing else draws the loading screen.
    if (!mainLoopStarted) {
        DrawLoadingScreen();
    }
}

void Core::EndLoading() {
    loading = false;
    // The windows take the loading screen's place.
    Redraws().Request(2);
    loadingText.clear();
    loadingShown = 0.0;
    loadingTarget = 0.0;
    if (coreSDL && coreSDL->window != nullptr) {
        SDL_SetWindowTitle(coreSDL->window, appName.c_str());
    }
}

bool Core::IsLoadingComplete() const {
    // Complete means the bar has caught up: shown 0.19995 with target 0.2 counts, as 0.2 <=
    // 0.20005, so the creep need not reach the target exactly.
    return !loading || loadingTarget <= loadingShown + 1e-4;
}

void Core::DrawLoadingScreen() {
    if (!loading || !coreSDL || coreSDL->window == nullptr) {
        return;
    }
    loadingShown = loading::CreepShown(loadingShown, loadingTarget);

    // Nothing but quitting and resizing matters while loading.
    SDL_Event event;
    // Events read here are taken from SDL's queue and reach no later poll. A quit returns without
    // drawing, since the loop is about to end.
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            running = false;
            return;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            coreSDL->currentWidth = event.window.data1;
            coreSDL->currentHeight = event.window.data2;
        }
    }

    const int percent = loading::Percent(loadingShown);
    SDL_SetWindowTitle(coreSDL->window, loading::WindowTitle(loadingText, percent).c_str());

    // A width or height of 0 becomes 1, so the layout does not have to work with an empty window.
    const int w = std::max(coreSDL->currentWidth, 1);
    const int h = std::max(coreSDL->currentHeight, 1);
    const loading::Layout layout = loading::ComputeLayout(w, h);
    const double r = layout.discRadius;
    const double t = masterTimer ? masterTimer->Elapsed() : 0.0;
    const double ms = static_cast<double>(SDL_GetTicks());

    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    Rend::SetTexture2D(false);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.02f, 0.03f, 0.05f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    DrawFilledCircle(0.0, 0.0, 0.92 * r, GLColor(0.04f, 0.06f, 0.10f, 0.96f), 80);
    const double angle = (t + ms / 1000.0) * 1.7 - M_PI / 2.0;
    // The arc grows with the progress but is at least 0.754 radians, 12 % of a circle: at 5 % it
    // still covers 12 %, at 50 % half the ring.
    const double sweep = std::max(loadingShown * 2.0 * M_PI, 0.7539822368615503);
    DrawRingArc(0.0, 0.0, 0.62 * r, 0.92 * r, angle, sweep, GLColor(0.2f, 0.74f, 1.0f, 0.95f), 96);
    // A bright tip that starts 0.22 radians before the arc's end and, being 0.28 long, runs 0.06
    // past it.
    DrawRingArc(0.0, 0.0, 0.58 * r, 0.66 * r, angle + sweep - 0.22, 0.28,
                GLColor(1.0f, 1.0f, 1.0f, 0.92f), 48);

    const float bw = static_cast<float>(layout.barWidth);
    const float bh = static_cast<float>(layout.barHeight);
    const float top = -0.36f;
    const auto fill = [this](float fx1, float fy1, float fx2, float fy2, const GLColor& color) {
        // Without a renderer, or while BeginDraw declines, the rectangle is left out; EndDraw is
        // called only after a BeginDraw that agreed.
        if (rend && rend->BeginDraw()) {
            rend->FillRect(fx1, fy1, fx2, fy2, color);
            rend->EndDraw();
        }
    };
    fill(-bw / 2, top, bw / 2, top - bh, GLColor(0.10f, 0.12f, 0.18f, 0.94f));
    fill(-bw / 2, top, -bw / 2 + bw * static_cast<float>(loadingShown), top - bh,
         GLColor(0.18f, 0.78f, 1.0f, 0.96f));
    fill(-bw / 2, top, bw / 2, top - 0.14f * bh, GLColor(1.0f, 1.0f, 1.0f, 0.18f));

    if (rend && rend->font != nullptr) {
        // The text is drawn with texturing on; the state found here is put back afterwards so that
        // later drawing is not affected.
        const bool textured = Rend::IsTexture2DEnabled();
        Rend::SetTexture2D(true);
        const char* stage = loadingText.empty() ? "Loading" : loadingText.c_str();
        char percentText[32];
        std::snprintf(percentText, sizeof(percentText), "%d%%", percent);
        rend->font->DrawText("Vextra", -0.6f, 0.18f, 0.45f, layout.titleSize,
                             GLColor(0.96f, 0.97f, 1.0f, 0.96f));
        rend->font->DrawText(stage, -0.6f, 0.1f, 0.45f, layout.textSize,
                             GLColor(0.88f, 0.92f, 0.98f, 0.92f));
        rend->font->DrawText(percentText, 0.2f, 0.1f, 0.45f, layout.textSize,
                             GLColor(0.94f, 0.97f, 1.0f, 0.95f));
        if (!textured) {
            Rend::SetTexture2D(false);
        }
    }

    if (coreSDL->doubleBuffered) {
        coreSDL->SwapWindow();
    } else {
        glFinish();
    }
}

void Core::MainLoop() {
    Print("Core.MainLoop()\n");
    mainLoopStarted = true;
    int64_t previous = Clock::NowNs();
    // The loading screen drawn during Init may have met a quit event already.
    if (!running) {
        return;
    }
    framePhases.Restart(Clock::Ticks());
    for (uint64_t frame = 1;; ++frame) {
        Log::SetFrame(frame);
        // One copy serves the whole frame, so a change made by the update takes effect from the
        // next frame on.
        const float rate = Rate;
        workTimer->Start();
        updateTimer->Start();
        masterTimer->Stop();

        framePhases.Add(FramePhase::Update, TimedNs([this] { UpdateApplication(); }));
        framePhases.Add(FramePhase::Layout, TimedNs([this] { RelayoutWindows(); }));
        // The update above saw last frame's presses; this frame's events follow.
        framePhases.Add(FramePhase::KeyReset, TimedNs([] { Keybinds::BeginFrame(); }));
        PumpInput();
        updateTimer->Stop();

        // A frame that would show the same picture as the last one is not
        // drawn; the loading screen turns every frame.
        const uint64_t now = Clock::Ticks();
        const bool drawn = loading || Redraws().NeedsDraw(now);
        if (drawn) {
            // Called before the drawing, so a Request that a drawing handler makes comes after it
            // and is not taken as met by this frame.
            Redraws().Drawn(now);
            DrawTimedFrame();
        }
        // What a handler of this frame removed (the update, callbacks, the
        // drawing) goes now that none of them runs.
        Graveyard::Flush();

        workTimer->Stop();
        // Zeroes the sleep time with a fresh timer: a frame that does not sleep leaves sleepTimer
        // alone and would otherwise add the last frame's sleep below.
        sleepTimer->CopyElapsed(Timer());
        framePhases.Add(FramePhase::Sleep, TimedNs([&] { SleepUntilNextFrame(previous, rate); }));
        frameTimer->CopyElapsed(*workTimer);
        frameTimer->AddElapsed(*sleepTimer);
        EndFramePhases(drawn);

        // Checked at the end, so the frame in which running was cleared still flushes the
        // Graveyard and closes its phases.
        if (!running) {
            break;
        }
    }
}

void Core::UpdateApplication() {
    // Runs before the update so that it sees the results of finished jobs, and again after it so
    // that callbacks queued meanwhile need not wait a frame.
    DrainMainThread(jobSystem.get(), kCallbacksPerDrain);
    if (app && masterTimer) {
        Guarded("AppBase::Update", [this] { app->Update(masterTimer->Elapsed()); });
    }
    DrainMainThread(jobSystem.get(), kCallbacksPerDrain);
}

void Core::RelayoutWindows() {
    if (!loading && vextra) {
        vextra->RelayoutWindows();
    }
}

void Core::PumpInput() {
    // Events may call MousePass, which books its own time as ShellPasses. The growth of
    // shellPassNs_ during the pump is taken off, so no time counts twice: a 5 ms pump with 2 ms of
    // passes gives EventPump 3 ms.
    const int64_t shellBefore = shellPassNs_;
    const int64_t pumpNs = TimedNs([this] {
        if (coreSDL) {
            coreSDL->PumpEvents();
        }
        if (joystick) {
            joystick->Update();
        }
    });
    // The pointer passes the events started are the shell's time.
    framePhases.Add(FramePhase::EventPump, pumpNs - (shellPassNs_ - shellBefore));
    if (!loading && vextra) {
        // The pointer's passes all start at the Mouse: at its events and,
        // while the pointer is busy, once a frame; the frame's motions that
        // no event took along have their one pass here.
        if (!mouse || !mouse->FramePass()) {
            if (mouse) {
                mouse->FlushMotion();
            }
            // Reached only when no frame pass ran, so that toasts still expire while the pointer
            // is at rest.
            AddShellTime(TimedNs([this] { vextra->ExpireToasts(); }));
        }
    }
}

void Core::AddShellTime(int64_t ns) {
    shellPassNs_ += ns;
    framePhases.Add(FramePhase::ShellPasses, ns);
}

void Core::DrawTimedFrame() {
    const int64_t drawNs = TimedNs([this] { DrawFrame(); });
    int64_t overlayNs = 0;
    int64_t swapNs = 0;
    // The renderer measures overlay and swap itself, and Windows gets what remains: 8 ms of
    // drawing with 1 ms overlay and 2 ms swap leaves 5 ms.
    if (rend) {
        overlayNs = SecondsToNs(rend->overlaySeconds);
        swapNs = SecondsToNs(rend->swapSeconds);
    }
    framePhases.Add(FramePhase::Windows, drawNs - overlayNs - swapNs);
    framePhases.Add(FramePhase::Overlay, overlayNs);
    framePhases.Add(FramePhase::Swap, swapNs);
}

void Core::EndFramePhases(bool drawn) {
    framePhases.EndFrame(drawn);
    std::string report;
    // Each frame is counted, drawn or not, but a line is printed only when TakeReport hands one
    // out.
    if (framePhases.TakeReport(Clock::Ticks(), &report) && !report.empty()) {
        Print("%s\n", report.c_str());
    }
}

void Core::DrawFrame() {
    if (loading) {
        renderTimer->Start();
        DrawLoadingScreen();
        renderTimer->Stop();
    } else if (rend && rend->rendererActive) {
        renderTimer->Start();
        rend->Render();
        renderTimer->Stop();
    } else if (rend) {
        // Nothing was drawn, so an earlier frame's times must not be subtracted in DrawTimedFrame
        // or shown by the console.
        rend->uiSeconds = 0.0;
        rend->submitSeconds = 0.0;
        rend->swapSeconds = 0.0;
        rend->overlaySeconds = 0.0;
    }
}

void Core::SleepUntilNextFrame(int64_t& previousNs, float rate) {
    const FramePace pace = PaceFrame(previousNs, FramePeriodNs(rate), Clock::NowNs());
    if (pace.sleep) {
        sleepTimer->Start();
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(SleepNsUntil(pace.deadline, Clock::NowNs())));
        sleepTimer->Stop();
    }
    // The start that PaceFrame worked out, not the time of waking, is carried over, so a late
    // wake-up is weighed against the clock next time.
    previousNs = pace.nextStart;
}

void Core::Destroy() {
    Print("Core.Destroy()\n");
    // Jobs stop first so that none works on objects that are about to go; their callbacks are
    // drained while the application, shell and renderer still exist.
    if (jobSystem) {
        jobSystem->Stop(false);
        jobSystem->DrainMainThreadCallbacks(0);
    }
    if (app) {
        app->Shutdown();
        app->Destroy();
    }
    if (vextra) {
        // Saved while the windows still exist; DestroyWindows below ends them.
        vextra->SaveWindowState(LaunchConfig::GetWindowStateFile());
    }
    if (coreSDL && coreSDL->GetModeValue() != 0) {
        coreSDL->SetModeValue(0);
    }
    if (rend) {
        rend->Destroy();
    }
    if (vextra) {
        vextra->DestroyWindows();
    }
    // The window goes after the renderer and the shell, which draw in it.
    if (coreSDL) {
        coreSDL->Destroy();
    }
    if (joystick) {
        joystick->Destroy();
    }
    app.reset();
    rend.reset();
    vextra.reset();
    jobSystem.reset();
    keyboard.reset();
    mouse.reset();
    joystick.reset();
    coreSDL.reset();
    renderTimer.reset();
    frameTimer.reset();
    workTimer.reset();
    spareTimer.reset();
    sleepTimer.reset();
    updateTimer.reset();
}
