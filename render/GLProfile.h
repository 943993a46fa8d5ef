#pragma once

// The profile of the OpenGL context that is current on this thread. A core
// profile has no fixed-function switches such as GL_TEXTURE_2D (enabling
// one is an error there), so Rend's state calls ask this first. Main thread.
class GLProfile {
public:
    GLProfile() = delete;

    // True for a core-profile (or forward-compatible) context; false for a
    // compatibility context and when no context is current. Asked of the
    // driver once per context and remembered.
    static bool IsCore();
    // Takes every error the driver has queued (at most a few), so that a
    // state call that the profile refuses leaves no error behind.
    static void DrainErrors();
};
