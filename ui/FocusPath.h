#pragma once

#include <cstddef>
#include <vector>

class GLChildWindow;
class GLWindow;

// Who holds the keyboard focus: the window, and when a widget holds it the
// widgets from the window's child down to that holder (the panels it lies
// in, then the holder). No window: nobody holds it, unless a widget in no
// window of the shell does (a panel of its own), which then stands alone.
// The shell keeps the one path (FocusRoad); every other answer about the
// focus is read from it.
struct FocusPath {
    GLWindow* window = nullptr;
    std::vector<GLChildWindow*> widgets;

    // The path to child in window: the widgets from the window's child it
    // lies in down to it, or child alone when it lies in no child of the
    // window; the window alone for a null child.
    static FocusPath To(GLWindow* window, GLChildWindow* child);

    // The widget that holds the focus; null when the window holds it itself
    // or nobody does.
    GLChildWindow* Holder() const { return widgets.empty() ? nullptr : widgets.back(); }
    bool Contains(const GLChildWindow* widget) const;
    // The number of widgets from the window's child down that still lie
    // where the path has them (each a child of the one before it, the first
    // one of the window): all of them while nothing was removed or moved.
    size_t IntactPart() const;
    // The window and every widget of the path are visible and active (and
    // the window not iconified): the holder may take keys.
    bool Shown() const;
    bool operator==(const FocusPath&) const = default;
};
