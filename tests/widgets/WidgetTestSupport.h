#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/WindowOrder.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLLabel.h"

#include <SDL.h>

#include <string>

// SDL's video subsystem on its dummy driver, which keeps a clipboard of its
// own, for the life of the object.
class DummyClipboard {
public:
    DummyClipboard() : ready_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~DummyClipboard() {
        if (ready_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    DummyClipboard(const DummyClipboard&) = delete;
    DummyClipboard& operator=(const DummyClipboard&) = delete;

    bool Ready() const { return ready_; }
    // The clipboard's text (empty for none).
    static std::string Text() {
        char* text = SDL_GetClipboardText();
        std::string copy = text != nullptr ? text : "";
        SDL_free(text);
        return copy;
    }

private:
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    bool ready_ = false;
};

// A black window without a title bar at the rectangle (normalised
// coordinates), with a 4-pixel frame, at the front of the shell's list: what
// the drawing tests put widgets in to see the window's clip.
inline GLWindow* AddPlainWindow(Vextra& shell, uint32_t windowId, double x1, double y1, double x2,
                                double y2) {
    GLWindow* window = shell.CreateWindow<GLWindow>(windowId, windowId);
    window->x1 = x1;
    window->y1 = y1;
    window->x2 = x2;
    window->y2 = y2;
    window->frameWidthPx = 4.0;
    window->titleBar = false;
    window->backgroundColor->Set(GLColor(0.0f, 0.0f, 0.0f, 1.0f));
    PutWindowInOrder(shell, windowId);
    return window;
}

// A magenta box (1, 0, 1) from a fifth of the window's width to far beyond
// its right edge, over rows 0.6 to 0.8 of it: a later sibling that the
// window must still clip after the widgets drawn before it.
inline GLLabel* AddWideSibling(GLWindow* window, int key, uint32_t id) {
    auto* wide = window->CreateChild<GLLabel>(key, id);
    wide->text = "";
    wide->drawBackground = true;
    wide->fillColor->Set(GLColor(1.0f, 0.0f, 1.0f, 1.0f));
    wide->sx1 = 0.2;
    wide->sx2 = 1.8;
    wide->sy1 = 0.6;
    wide->sy2 = 0.8;
    return wide;
}

// Sets the child's fractions so that the window lays it out at the
// rectangle (normalised coordinates, left, top, right, bottom), whatever the
// window's frame and title bar take of it.
inline void PlaceInClientRect(const GLWindow& window, GLChildWindow* child, double left, double top,
                              double right, double bottom) {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    window.GetClientRect(l, t, r, b);
    child->sx1 = (left - l) / (r - l);
    child->sx2 = (right - l) / (r - l);
    child->sy1 = (top - t) / (b - t);
    child->sy2 = (bottom - t) / (b - t);
}
