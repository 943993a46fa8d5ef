/*
 * Records the chain of widgets from a window down to one widget by a depth-first search, then
 * checks that chain against the tree as it stands later. To takes the snapshot, IntactPart walks
 * the same parent-to-child links again, and Shown reads only the visibility flags. The path owns
 * nothing: its pointers are plain, so a deleted widget has to be taken off before Shown reads it.
 */
#include "ui/FocusPath.h"

#include "ui/GLChildWindow.h"
#include "ui/GLWindow.h"
#include "ui/WindowDrag.h"

#include <algorithm>

namespace {

// The widgets from root down to target (both included) into path; false,
// leaving path as it was, when target lies not in root.
bool PathBelow(GLChildWindow* root, GLChildWindow* target, std::vector<GLChildWindow*>& path) {
    if (root == nullptr) {
        return false;
    }
    path.push_back(root);
    if (root == target) {
        return true;
    }
    bool found = false;
    root->ForEachChild(
        [&](GLChildWindow* child) { found = found || PathBelow(child, target, path); });
    if (!found) {
        path.pop_back();
    }
    return found;
}

} // namespace

FocusPath FocusPath::To(GLWindow* window, GLChildWindow* child) {
    FocusPath path{window, {}};
    if (child == nullptr) {
        return path;
    }
    if (window != nullptr) {
        for (const auto& [key, widget] : window->children) {
            if (PathBelow(widget.get(), child, path.widgets)) {
                return path;
            }
        }
    }
    path.widgets = {child};
    return path;
}

bool FocusPath::Contains(const GLChildWindow* widget) const {
    return std::find(widgets.begin(), widgets.end(), widget) != widgets.end();
}

size_t FocusPath::IntactPart() const {
    if (window == nullptr) {
        return widgets.size();
    }
    size_t intact = 0;
    for (; intact < widgets.size(); ++intact) {
        bool found = false;
        const auto match = [&](GLChildWindow* child) { found = found || child == widgets[intact]; };
        if (intact == 0) {
            for (const auto& [key, widget] : window->children) {
                match(widget.get());
            }
        } else {
            // Only a widget just found in its place is entered; pointers further down are
            // compared, not dereferenced.
            widgets[intact - 1]->ForEachChild(match);
        }
        if (!found) {
            break;
        }
    }
    return intact;
}

bool FocusPath::Shown() const {
    // A widget in no window of the shell (a panel of its own) counts alone.
    return (window == nullptr ? !widgets.empty() : IsWindowShown(window)) &&
           std::all_of(widgets.begin(), widgets.end(), [](const GLChildWindow* widget) {
               return widget->visible && widget->active;
           });
}
