#pragma once

#include "render/WindowCulling.h"

#include <cstdint>

class GLWindow;
class Rend;
class Vextra;

// The per-frame window compositor behind Rend::DrawWindows: culls the
// windows hidden behind opaque ones (when the shell's occlusion test is on,
// logging the culled ids on change when its culling log is on), draws the
// others from the back of the stacking list to the front with a fresh clip
// stack each, then the snap preview, and every two seconds logs the windows
// that took longest to draw (Rend's window profile).
void CompositeWindows(Vextra& shell, Rend& rend);

// Whether the opaque windows in front of windowId cover the rectangle (all
// but 6 % when strict, 10 % otherwise; Vextra::IsRectOccluded), and the
// rectangle a window covers on screen (Vextra::ScreenCoverRect).
OcclusionRect WindowCoverRect(const Vextra& shell, const GLWindow& window);
bool IsRectOccludedBy(const Vextra& shell, uint32_t windowId, double rx1, double ry1, double rx2,
                      double ry2, bool strict);
