#include "ui/FocusRoad.h"

#include "framework/FrameDemand.h"
#include "ui/GLChildWindow.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "ui/WindowDrag.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace {

// The widget is target or holds it, at any depth.
bool LiesIn(const GLChildWindow* target, const GLChildWindow& widget) {
    if (&widget == target) {
        return true;
    }
    bool found = false;
    widget.ForEachChildConst(
        [&](GLChildWindow* child) { found = found || LiesIn(target, *child); });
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
    const FocusPath old = path_;
    // The target waits in moving_, where a deletion reaches it.
    moving_ = FocusPath::To(window, child);
    std::vector<GLChildWindow*> told;
    // Each round tells the widgets that leave, holder first, while the
    // path holds only what the old path shares with the target; then what
    // their listeners did (a reload that hid or removed the target) is
    // judged, and a settled target further out leaves more of the old
    // path, whose widgets are told in the next round. Each round's target
    // lies further out than the last, so the path's depth bounds them; the
    // cap only guards against a listener that hides widgets for ever.
    for (int round = 0; round < 8; ++round) {
        path_ = FocusPath{moving_.window, {}};
        for (size_t i = 0; i < old.widgets.size() && i < moving_.widgets.size() &&
                           old.window == moving_.window && old.widgets[i] == moving_.widgets[i];
             ++i) {
            path_.widgets.push_back(old.widgets[i]);
        }
        for (auto it = old.widgets.rbegin(); it != old.widgets.rend(); ++it) {
            if (moving_.Contains(*it) || std::find(told.begin(), told.end(), *it) != told.end()) {
                continue;
            }
            told.push_back(*it);
            (*it)->ClosePopup();
            (*it)->EventFocusLost();
            // A listener of the loss moved the focus on: its move stands.
            if (moves_ != move) {
                return;
            }
        }
        FocusPath settled = Settled(moving_);
        if (settled == moving_) {
            break;
        }
        moving_ = std::move(settled);
    }
    const FocusPath next = std::move(moving_);
    moving_ = FocusPath{};
    if (!(next == old)) {
        Redraws().Request();
    }
    path_ = next;
    if (raise && next.window != nullptr) {
        shell_.RaiseWindow(next.window->id);
    }
    for (GLChildWindow* widget : next.widgets) {
        // A widget told it lost the focus hears it has it again when the
        // focus came back to it.
        if (old.Contains(widget) && std::find(told.begin(), told.end(), widget) == told.end()) {
            continue;
        }
        widget->EventFocusGained();
        if (moves_ != move) {
            return;
        }
    }
}

bool FocusRoad::Rests(const FocusPath& path) {
    if (path.window == nullptr) {
        // Nobody, or a widget of no window of the shell (a panel of its
        // own), which stands alone.
        return true;
    }
    return IsWindowShown(path.window) &&
           (path.widgets.empty() || (path.IntactPart() == path.widgets.size() && path.Shown() &&
                                     path.Holder()->TakesKeys()));
}

FocusPath FocusRoad::Settled(FocusPath wanted) {
    // Each step goes outwards (to what a container hands the focus back
    // to, or to the window), so a few are always enough.
    for (int step = 0; step < 8 && wanted.Holder() != nullptr && !Rests(wanted); ++step) {
        // Built again from the parents as they are now: a widget moved
        // elsewhere in its window is found there.
        const FocusPath now = FocusPath::To(wanted.window, wanted.Holder());
        if (Rests(now)) {
            return now;
        }
        wanted = FocusPath::To(wanted.window, ReturnTarget(wanted));
    }
    return Rests(wanted) ? wanted : FocusPath{wanted.window, {}};
}

GLChildWindow* FocusRoad::ReturnTarget(const FocusPath& path) {
    // The first widget of the path that is gone from where it lay, or is
    // not shown.
    size_t first = path.IntactPart();
    for (size_t i = 0; i < first; ++i) {
        if (!(path.widgets[i]->visible && path.widgets[i]->active)) {
            first = i;
            break;
        }
    }
    return ReturnFrom(path, first);
}

GLChildWindow* FocusRoad::ReturnFrom(const FocusPath& path, size_t index) {
    if (index == 0 || index >= path.widgets.size()) {
        return nullptr;
    }
    return path.widgets[index - 1]->FocusReturnFor(*path.widgets[index]);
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
    // A popup of what is going closes with it, quietly.
    if (popup_ != nullptr && LiesIn(popup_, removed)) {
        popup_ = nullptr;
    }
    if (path_.Contains(&removed)) {
        Move(path_.window, nullptr, false);
    }
}

void FocusRoad::ForgetIn(const GLWindow& removed) {
    if (popup_ != nullptr && popup_->parent == &removed) {
        popup_ = nullptr;
    }
    if (path_.window == &removed) {
        Move(nullptr, nullptr, false);
    }
}

void FocusRoad::ForgetDeleted(const GLChildWindow& widget) {
    if (popup_ == &widget) {
        popup_ = nullptr;
    }
    if (path_.Contains(&widget)) {
        path_.widgets.clear();
    }
    // The target of a move in flight ends before what is gone.
    const auto at = std::find(moving_.widgets.begin(), moving_.widgets.end(), &widget);
    moving_.widgets.erase(at, moving_.widgets.end());
}

void FocusRoad::ForgetDeleted(const GLWindow& window) {
    if (popup_ != nullptr && popup_->parent == &window) {
        popup_ = nullptr;
    }
    if (path_.window == &window) {
        path_ = FocusPath{};
    }
    if (moving_.window == &window) {
        moving_ = FocusPath{};
    }
}

void FocusRoad::HandBack(const GLChildWindow& hidden) {
    const auto at = std::find(path_.widgets.begin(), path_.widgets.end(), &hidden);
    if (at != path_.widgets.end()) {
        Move(path_.window,
             ReturnFrom(path_, static_cast<size_t>(std::distance(path_.widgets.begin(), at))),
             false);
    }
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
    if (popup_ == nullptr) {
        return nullptr;
    }
    const FocusPath at = FocusPath::To(popup_->parent, popup_);
    const bool shown =
        IsWindowShown(at.window) && at.IntactPart() == at.widgets.size() && at.Shown();
    return shown ? popup_ : nullptr;
}

void FocusRoad::ShowPopup(GLChildWindow& widget) {
    if (popup_ != nullptr && popup_ != &widget) {
        popup_->ClosePopup();
    }
    popup_ = &widget;
}

void FocusRoad::PopupClosed(const GLChildWindow& widget) {
    if (popup_ == &widget) {
        popup_ = nullptr;
    }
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
    popup_ = nullptr;
}
