/*
 * Implements the console's default commands as small functions and returns them in a table of
 * name, help text and function for the Log to run. The commands look up the renderer, platform
 * layer, shell or g_core when they run instead of keeping a pointer, so they can be registered
 * before those exist and typed after they are gone. Results are written through the Log like other
 * messages. The wireframe and vsync switches report the state after the change, not the word that
 * was typed.
 */
#include "framework/core/ConsoleCommands.h"

#include "framework/AsciiText.h"
#include "framework/LaunchConfig.h"
#include "framework/Timer.h"
#include "framework/core/Core.h"
#include "framework/core/CoreAccess.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <fstream>

namespace {

using Args = std::vector<std::string>;

// The new state of an on/off switch: the first word decides when it is one
// of the known words, anything else toggles the current state.
bool SwitchState(const Args& args, bool current) {
    // "OFF" is lowered to "off" and gives false whatever the current state is; "toggle" matches no
    // word and so falls through to !current, as does a misspelt word or an empty argument list.
    if (!args.empty()) {
        const std::string word = LowerAscii(args.front());
        if (word == "1" || word == "on" || word == "true") {
            return true;
        }
        if (word == "0" || word == "off" || word == "false") {
            return false;
        }
    }
    return !current;
}

// The Core creates these timers in Init and resets them in Destroy, so a null timer counts as 0
// seconds.
double Seconds(const std::unique_ptr<Timer>& timer) {
    return timer ? timer->Elapsed() : 0.0;
}

unsigned long long Frame() {
    return static_cast<unsigned long long>(Log::GetFrame());
}

// Lists what the Log holds at that moment rather than the table below.
void Help(const Args&) {
    for (const auto& [name, help] : Log::GetCommands()) {
        Log::Write(Level::Info, "Console", name + " - " + help);
    }
}

// Only clears the flag: Core::MainLoop looks at it at the end of a frame, so the current frame
// still finishes and nothing is torn down inside the command.
void Quit(const Args&) {
    if (g_core != nullptr) {
        g_core->running = false;
    }
}

// target_fps is the configured Rate, not a measured one; without a Core both rates print as 0.
void Fps(const Args&) {
    const double rate = g_core != nullptr ? g_core->Rate : 0.0;
    const double capture = g_core != nullptr ? g_core->CaptureRate : 0.0;
    Log::WriteF(Level::Info, "Performance", "frame=%llu target_fps=%.1f capture_fps=%.1f", Frame(),
                rate, capture);
}

// The values start at zero and stay so when there is no renderer, so the line has the same fields
// either way; renderer_active=0 then covers both a missing and an inactive renderer.
void Renderer(const Args&) {
    int active = 0, modern = 0, wireframe = 0, blend = 0, depth = 0;
    double ui = 0.0, submit = 0.0, swap = 0.0;
    if (const Rend* rend = CoreRenderer()) {
        active = rend->rendererActive ? 1 : 0;
        modern = rend->IsModernRendererAvailable() ? 1 : 0;
        wireframe = rend->wireframe ? 1 : 0;
        blend = rend->blend ? 1 : 0;
        depth = rend->depthTest ? 1 : 0;
        ui = rend->uiSeconds;
        submit = rend->submitSeconds;
        swap = rend->swapSeconds;
    }
    Log::WriteF(Level::Info, "Renderer",
                "renderer_active=%d modern=%d wireframe=%d blend=%d depth=%d ui=%.6f submit=%.6f "
                "swap=%.6f",
                active, modern, wireframe, blend, depth, ui, submit, swap);
}

void DebugSamples(const Args&) {
    Log::Write(Level::Trace, "Debug", "Trace sample");
    Log::Write(Level::Debug, "Debug", "Debug sample");
    Log::Write(Level::Info, "Debug", "Info sample");
    Log::Write(Level::Warning, "Debug", "Warning sample");
    Log::Write(Level::Error, "Debug", "Error sample");
}

void Wireframe(const Args& args) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        Log::Write(Level::Error, "Renderer", "No renderer available");
        return;
    }
    rend->SetWireframe(SwitchState(args, rend->wireframe));
    // The flag is read back after SetWireframe, so the line shows what the renderer took on.
    Log::WriteF(Level::Info, "Renderer", "wireframe=%d", rend->wireframe ? 1 : 0);
}

void VSync(const Args& args) {
    CoreSDL* sdl = CorePlatform();
    if (sdl == nullptr) {
        Log::Write(Level::Error, "Renderer", "No SDL context available");
        return;
    }
    sdl->SetVSync(SwitchState(args, sdl->vsync));
    // The flag holds the swap interval the driver accepted, not the request.
    Log::WriteF(Level::Info, "Renderer", "vsync=%d", sdl->vsync ? 1 : 0);
}

// Runs one of the renderer's reload operations and reports how it went.
void Reload(const std::string& category, bool (Rend::*reload)(), const std::string& done,
            const std::string& failed) {
    // The operation comes in as a member pointer so that both reload commands share the null check
    // and the two outcomes; a missing renderer is reported as an error without calling it.
    Rend* rend = CoreRenderer();
    if (rend == nullptr) {
        Log::Write(Level::Error, category, "No renderer available");
    } else if ((rend->*reload)()) {
        Log::Write(Level::Info, category, done);
    } else {
        Log::Write(Level::Error, category, failed);
    }
}

void ReloadShaders(const Args&) {
    Reload("Shaders", &Rend::ReloadShaders, "Shaders reloaded", "Shader reload failed");
}

void ReloadTextures(const Args&) {
    Reload("Textures", &Rend::ReloadTexture, "Renderer texture reloaded",
           "Renderer texture reload failed");
}

void ListUnits(const Args&) {
    Log::Write(Level::Info, "Units",
               "No central unit registry is exposed yet; Spring map viewers load unit/model data "
               "inside viewport windows.");
}

void ListResources(const Args&) {
    Log::Write(Level::Info, "Resources", "assets=" + LaunchConfig::GetAssetsDir());
    Log::Write(Level::Info, "Resources", "runtime=" + LaunchConfig::GetRuntimeDir());
    Log::Write(Level::Info, "Resources", "projects=" + LaunchConfig::GetProjectsDir());
    Log::Write(Level::Info, "Resources", "logs=" + LaunchConfig::GetLogsDir());
}

// A missing shell and a shell without a focused window give the same answer.
void Camera(const Args&) {
    const Vextra* shell = CoreShell();
    const GLWindow* window = shell != nullptr ? shell->FindFocusedWindow() : nullptr;
    if (window == nullptr) {
        Log::Write(Level::Info, "Camera", "No focused window");
        return;
    }
    Log::Write(Level::Info, "Camera",
               "focused window: " + std::to_string(window->id) + " " + window->title);
}

void Scene(const Args&) {
    const Vextra* shell = CoreShell();
    if (shell == nullptr) {
        Log::Write(Level::Error, "UI", "No Vextra shell available");
        return;
    }
    // The map's size and the draw list's are printed side by side, so a window held in one but not
    // the other shows as a difference.
    Log::WriteF(Level::Info, "UI", "windows=%zu draw_order=%zu", shell->windows.size(),
                shell->WindowList().size());
    // A map entry with a null window is still listed, with an empty title and zeros, so the lines
    // match the windows count.
    for (const auto& [id, window] : shell->windows) {
        const bool present = window != nullptr;
        Log::WriteF(Level::Debug, "UI", "window %lu title='%s' visible=%d active=%d iconified=%d",
                    static_cast<unsigned long>(id), present ? window->title.c_str() : "",
                    present && window->visible ? 1 : 0, present && window->active ? 1 : 0,
                    present && window->iconified ? 1 : 0);
    }
}

void Stats(const Args&) {
    // The timers are those the main loop restarts each frame: update covers updating and input,
    // total the frame's work without its sleep.
    const Core* core = g_core;
    Log::WriteF(Level::Info, "Performance",
                "frame=%llu target_fps=%.1f update=%.6f render=%.6f total=%.6f sleep=%.6f", Frame(),
                core != nullptr ? static_cast<double>(core->Rate) : 0.0,
                core != nullptr ? Seconds(core->updateTimer) : 0.0,
                core != nullptr ? Seconds(core->renderTimer) : 0.0,
                core != nullptr ? Seconds(core->workTimer) : 0.0,
                core != nullptr ? Seconds(core->sleepTimer) : 0.0);
}

void Memory(const Args&) {
    // This file exists on Linux; where it cannot be opened the first getline fails and the command
    // prints nothing.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:") || line.starts_with("VmSize:") ||
            line.starts_with("Threads:")) {
            Log::Write(Level::Info, "Performance", line);
        }
    }
}

} // namespace

// An entry is the command's word, then its help text and handler; quit and exit share one handler.
// A handler gets the words that follow the command's name, which is why SwitchState can read the
// first one as the new state.
std::vector<std::pair<std::string, Log::Command>> DefaultConsoleCommands() {
    return {
        {"help", {"List available console commands", Help}},
        {"clear", {"Clear in-memory console history", [](const Args&) { Log::ClearHistory(); }}},
        {"quit", {"Exit the application", Quit}},
        {"exit", {"Exit the application", Quit}},
        {"version",
         {"Print engine version information",
          [](const Args&) { Log::Write(Level::Info, "Engine", "vextra development build"); }}},
        {"fps", {"Print current frame and rate settings", Fps}},
        {"renderer", {"Print renderer state", Renderer}},
        {"debug", {"Emit sample messages at several severities", DebugSamples}},
        {"wireframe", {"Toggle renderer wireframe: wireframe [on|off|toggle]", Wireframe}},
        {"vsync", {"Toggle vsync: vsync [on|off|toggle]", VSync}},
        {"reload_shaders", {"Recreate the modern UI shader program", ReloadShaders}},
        {"reload_textures", {"Reload the renderer runtime texture", ReloadTextures}},
        {"list_units", {"List known unit systems", ListUnits}},
        {"list_resources", {"List high-level resource roots", ListResources}},
        {"camera", {"Print focused window/camera context", Camera}},
        {"scene", {"Print loaded window scene summary", Scene}},
        {"stats", {"Print runtime performance stats", Stats}},
        {"memory", {"Print process memory usage when available", Memory}},
    };
}
