#pragma once

// What the widgets share of the pointer of this frame.

// Claims the shell's pointer pass in flight (PointerPass::consumed) from a
// handler that has no pass at hand: the widget took the pointer, so no
// further window handles it and no pan drag starts.
void ClaimMouseThisFrame();
// The left mouse button is held in the pass in flight.
bool LeftButtonHeld();
