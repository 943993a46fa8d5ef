#pragma once

// What the widgets share of the pointer of this frame.

// Sets the shell's mouse-consumed flag of this frame: the widget took the
// pointer, so no further window handles it and no pan drag starts. Nothing
// without a shell.
void ClaimMouseThisFrame();
// The left mouse button is held now; false without a Mouse.
bool LeftButtonHeld();
