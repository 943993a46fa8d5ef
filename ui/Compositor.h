#pragma once

class Rend;
class Vextra;

// The per-frame window compositor behind Rend::DrawWindows: culls the
// windows hidden behind opaque ones (when the shell's occlusion test is on,
// logging the culled ids on change when its culling log is on), draws the
// others from the back of the stacking list to the front with a fresh clip
// stack each, then the snap preview, and every two seconds logs the windows
// that took longest to draw (Rend's window profile).
void CompositeWindows(Vextra& shell, Rend& rend);
