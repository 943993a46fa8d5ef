#pragma once

class CoreSDL;
class Rend;
class Vextra;

// How the renderer reaches the rest of the program through g_core; each
// answers null (or 1 x 1) when there is no Core or it lacks the object.
CoreSDL* CorePlatform();
Rend* CoreRenderer();
Vextra* CoreShell();
// The drawing area in pixels from the platform layer, each side at least 1.
void CoreScreenSize(int& width, int& height);
// The same as doubles, for pixel-to-device-coordinate arithmetic.
void CoreScreenSize(double& width, double& height);

// The renderer's printf-style log call: Core::Print when a Core exists, else
// straight into the Log (so the renderer can be used and tested on its own).
void RenderPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
