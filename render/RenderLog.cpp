/*
 * Formats printf-style messages and hands them to the Log under "Engine".
 */
#include "render/RenderLog.h"

#include "framework/log/Log.h"

#include <cstdarg>

void RenderPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Log::WriteLegacyFV("Engine", format, args);
    va_end(args);
}
