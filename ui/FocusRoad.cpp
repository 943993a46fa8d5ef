#include "ui/FocusRoad.h"

#include "framework/FrameDemand.h"
#include "ui/GLChildWindow.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "ui/WindowDrag.h"

#include <algorithm>
#include <list>
#include <utility>
#include <vector>

namespace {

// The first widget at or below widget, visible and active all the way down,
// that holds an open popup.
GLChildWindow* FindOpenPopup(GLChildWindow* widget) {
    if (widget == nullptr || !widget->visible || !widget->active) {
        return nullptr;
    }
    if (widget->HoldsOpenPopup()) {
        return widget;
    }
    GLChildWindow* found = nullptr;
    widget->ForEachChild([&found](GLChildWindow* child) {
        if (found == nullptr) {
            found = FindOpenPopup(child);
        }
    });
    return found;
}

// The panels at or below widget, shown all the way down, that have a Tab
// order, in key order, depth first.
void CollectTabPanels(GLChildWindow* widget, std::vector<GLPanel*>& panels) {
    if (widget == nullptr || !widget->visible || !widget->active) {
        return;
    }
    if (auto* panel = dynamic_cast<GLPanel*>(widget);
        panel != nullptr && !panel->tabOrder.empty()) {
        panels.push_back(panel);
    }
    widget->ForEachChild([&panels](GLChildWindow* child) { CollectTabPanels(child, panels); });
}

} // namespace

FocusRoad::FocusRoad(Vextra& shell) : shell_(shell) {}

void FocusRoad::Move(GLWindow* window, GLChildWindow* child, bool raise) {
    const uint64_t move = ++moves_;
    if (child != nullptr && window == nullptr) {
        window = child->parent;
    }
    FocusPath next = FocusPath::To(window, child);
    FocusPath old = path_;
    if (!(next == old)) {
        Redraws().Request();
    }
    // While the widgets that leave hear of it, only those on both paths
    // stay on it.
    FocusPath staying{next.window, {}};
    for (size_t i = 0; i < old.widgets.size() && i < next.widgets.size() &&
                       old.window == next.window && old.widgets[i] == next.widgets[i];
         ++i) {
        staying.widgets.push_back(old.widgets[i]);
    }
    path_ = staying;
    for (auto it = old.widgets.rbegin(); it != old.widgets.rend(); ++it) {
        if (next.Contains(*it)) {
            continue;
        }
        (*it)->ClosePopup();
        (*it)->EventFocusLost();
        // A listener of the loss moved the focus on: its move stands.
        if (moves_ != move) {
            return;
        }
    }
    path_ = next;
    if (raise && window != nullptr) {
        shell_.RaiseWindow(window->id);
    }
    for (GLChildWindow* widget : next.widgets) {
        if (old.Contains(widget)) {
            continue;
        }
        widget->EventFocusGained();
        if (moves_ != move) {
            return;
        }
    }
}

void FocusRoad::FocusWindow(GLWindow& window, bool raise) {
    if (path_.window == &window && path_.Shown()) {
        if (raise) {
            shell_.RaiseWindow(window.id);
        }
        return;
    }
    Move(&window, nullptr, raise);
}

void FocusRoad::ForgetIn(const GLChildWindow& removed) {
    if (path_.Contains(&removed)) {
        Move(path_.window, nullptr, false);
    }
}

void FocusRoad::ForgetIn(const GLWindow& removed) {
    if (path_.window == &removed) {
        Move(nullptr, nullptr, false);
    }
}

void FocusRoad::ForgetDeleted(const GLChildWindow& widget) {
    if (path_.Contains(&widget)) {
        path_.widgets.clear();
    }
}

void FocusRoad::ForgetDeleted(const GLWindow& window) {
    if (path_.window == &window) {
        path_ = FocusPath{};
    }
}

void FocusRoad::HandBack(const GLChildWindow& hidden) {
    const auto at = std::find(path_.widgets.begin(), path_.widgets.end(), &hidden);
    if (at == path_.widgets.end()) {
        return;
    }
    GLChildWindow* back =
        at != path_.widgets.begin() ? (*std::prev(at))->FocusReturnFor(hidden) : nullptr;
    if (back != nullptr && !(back->visible && back->active)) {
        back = nullptr;
    }
    Move(path_.window, back, false);
}

void FocusRoad::LeaveHiddenWindow(const GLWindow& window) {
    if (path_.window != &window) {
        return;
    }
    Move(nullptr, nullptr, false);
    for (const uint32_t windowId : std::list<uint32_t>(shell_.WindowList())) {
        GLWindow* next = shell_.GetWindow(windowId);
        if (next != &window && IsWindowShown(next)) {
            shell_.ActivateWindow(windowId, false, false, false);
            return;
        }
    }
}

GLChildWindow* FocusRoad::OpenPopup() const {
    for (const uint32_t windowId : shell_.WindowList()) {
        const GLWindow* window = shell_.GetWindow(windowId);
        if (!IsWindowShown(window)) {
            continue;
        }
        for (const auto& [key, widget] : window->children) {
            if (GLChildWindow* popup = FindOpenPopup(widget.get())) {
                return popup;
            }
        }
    }
    return nullptr;
}

GLChildWindow* FocusRoad::KeyHolder() const {
    if (GLChildWindow* popup = OpenPopup()) {
        return popup;
    }
    return path_.Shown() ? path_.Holder() : nullptr;
}

bool FocusRoad::EnterTabOrder(GLWindow& window, bool reverse) {
    if (path_.window != &window || !path_.Shown()) {
        return false;
    }
    std::vector<GLPanel*> panels;
    if (GLChildWindow* holder = path_.Holder()) {
        CollectTabPanels(holder, panels);
    } else {
        for (const int key : window.ChildKeys()) {
            CollectTabPanels(window.GetChild(key), panels);
        }
    }
    if (reverse) {
        std::reverse(panels.begin(), panels.end());
    }
    return std::any_of(panels.begin(), panels.end(),
                       [reverse](GLPanel* panel) { return panel->CycleFocus(reverse); });
}

void FocusRoad::Clear() {
    path_ = FocusPath{};
}
