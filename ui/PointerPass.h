#pragma once

#include <cstdint>
#include <functional>

class Mouse;

// The pointer as one pass of the shell's mouse processing sees it: read from
// the Mouse once at the start of the pass and handed down to the windows,
// their panels and widgets, so that every level agrees on what happened.
// A window or widget that takes the pointer sets consumed; no further window
// handles it then and no pan drag starts.
struct PointerPass {
    static constexpr int kButtons = 7;

    // Window pixels, origin top left.
    int32_t pixelX = 0;
    int32_t pixelY = 0;
    // Normalised device coordinates, global pan subtracted.
    double x = 0.0;
    double y = 0.0;
    bool down[kButtons] = {};
    // Went down (up) since the previous pass.
    bool pressed[kButtons] = {};
    bool released[kButtons] = {};
    // The pixel position differs from the previous pass.
    bool moved = false;
    // Keyboard modifier bits when the pass began.
    int32_t modifiers = 0;
    // A wheel notch of this pass: +1 up, -1 down, 0 none.
    int32_t wheel = 0;
    bool consumed = false;

    // Out-of-range buttons are up.
    bool Down(int button) const;
    bool Pressed(int button) const;
    bool Released(int button) const;
    bool AnyDown() const;
    void Consume() { consumed = true; }

    // The Mouse's state against its previous-pass copies; consumed false.
    static PointerPass Read(const Mouse& mouse, int32_t modifiers);
};

// Runs the work with the pass in flight of the shell; outside a pass (a
// window or widget driven on its own) with the Mouse read now into the
// shell's pass, and without a shell with a pass of its own.
void WithPointerPass(const std::function<void(PointerPass&)>& work);
