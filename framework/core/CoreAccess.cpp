// The part of the Core that every layer calls, compiled into vextra_base:
// g_core, Core::Print, Core::PrintV and Core::PrintInV, and the accessors of
// CoreAccess.h.
// Only pointers of the upper layers' classes are read here, never their
// members, so nothing below needs them.
#include "framework/core/CoreAccess.h"

#include "framework/AsciiText.h"
#include "framework/DiskRoom.h"
#include "framework/Timer.h"
#include "framework/core/Core.h"
#include "framework/log/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

Core* g_core = nullptr;

CoreSDL* CorePlatform() {
    return g_core != nullptr ? g_core->coreSDL.get() : nullptr;
}

Rend* CoreRenderer() {
    return g_core != nullptr ? g_core->rend.get() : nullptr;
}

Vextra* CoreShell() {
    return g_core != nullptr ? g_core->vextra.get() : nullptr;
}

Mouse* CoreMouse() {
    return g_core != nullptr ? g_core->mouse.get() : nullptr;
}

Keyboard* CoreKeyboard() {
    return g_core != nullptr ? g_core->keyboard.get() : nullptr;
}

Joystick* CoreJoystick() {
    return g_core != nullptr ? g_core->joystick.get() : nullptr;
}

namespace {

// Into the Log: without a category both the level and the category come
// from the words, else only the level.
void LogFV(const char* category, const char* format, va_list args) {
    if (category == nullptr) {
        Log::WriteLegacyFV("Engine", format, args);
        return;
    }
    const std::string message = Log::FormatV(format, args);
    Log::Write(Log::Classify(message, category).first, category, message);
}

void PrintThroughCore(const char* category, const char* format, va_list args) {
    if (g_core != nullptr) {
        g_core->PrintInV(category, format, args);
    } else {
        LogFV(category, format, args);
    }
}

} // namespace

void CorePrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintThroughCore(nullptr, format, args);
    va_end(args);
}

void CorePrintIn(const char* category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintThroughCore(category, format, args);
    va_end(args);
}

void Core::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(format, args);
    va_end(args);
}

void Core::PrintV(const char* format, va_list args) {
    PrintInV(nullptr, format, args);
}

void Core::PrintInV(const char* category, const char* format, va_list args) {
    // The arguments are read twice: once for the Log, once for the info log.
    va_list forLog;
    va_copy(forLog, args);
    LogFV(category, format, forLog);
    va_end(forLog);
    if (!infoLogEnabled || infoLog == nullptr) {
        return;
    }
    if (infoLogLines++ % kInfoLogRoomCheckLines == 0 && !LeavesRoomForTheGrowLog(infoLogPath)) {
        StopInfoLog(ENOSPC);
        return;
    }
    va_list forFile;
    va_copy(forFile, args);
    const std::string text = FormatTextV(format, forFile);
    va_end(forFile);
    // Every line gets the stamp, so that text with line breaks of its own
    // leaves no bare line; an unfinished last line stays open as written.
    const double seconds = MasterSeconds();
    size_t start = 0;
    do {
        std::fprintf(infoLog, "[%16.9f] ", seconds);
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        std::fwrite(text.data() + start, 1, stop - start, infoLog);
        start = stop;
    } while (start < text.size());
    if (std::ferror(infoLog) != 0) {
        StopInfoLog(errno);
    }
}

void Core::StopInfoLog(int error) {
    // With no room for it the info log is not written again in this run,
    // and only standard error can say so.
    std::fprintf(stderr, "(WW) Cannot write the info log '%s': %s\n", infoLogPath.c_str(),
                 std::strerror(error));
    std::fflush(stderr);
    infoLogEnabled = false;
    std::fclose(infoLog);
    infoLog = nullptr;
}

double Core::MasterSeconds() {
    if (!masterTimer) {
        return 0.0;
    }
    masterTimer->Stop();
    return masterTimer->Elapsed();
}
