#pragma once

// The renderer's printf-style log call: Core::Print when a Core exists, else
// straight into the Log (so the renderer can be used and tested on its own).
void RenderPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
