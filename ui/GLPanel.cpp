#include "ui/GLPanel.h"

#include "render/GLColor.h"

#include <algorithm>

GLPanel::GLPanel() = default;

GLPanel::GLPanel(uint32_t widgetId) {
    id = widgetId;
}

GLPanel::~GLPanel() = default;

bool GLPanel::Init() {
    GLChildWindow::Init();
    panelBackground = std::make_unique<GLColor>(0.1f, 0.1f, 0.12f, 0.85f);
    borderColor = std::make_unique<GLColor>(0.7f, 0.7f, 0.75f, 1.0f);
    return true;
}

void GLPanel::Destroy() {
    RemoveAllChildren();
    GLChildWindow::Destroy();
    panelBackground.reset();
    borderColor.reset();
}

void GLPanel::AddChild(int key, std::unique_ptr<GLChildWindow> child, bool init) {
    if (!child) {
        return;
    }
    RemoveChild(key);
    GLChildWindow* raw = child.get();
    children[key] = std::move(child);
    // BringToFront may have listed the key before it named a child.
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), key), zOrder.end());
    zOrder.push_back(key);
    PropagateParentWindowRecursive(raw, parent);
    if (init) {
        raw->Init();
    }
}

void GLPanel::RemoveChild(int key) {
    auto it = children.find(key);
    if (it == children.end()) {
        return;
    }
    std::unique_ptr<GLChildWindow> child = std::move(it->second);
    children.erase(it);
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), key), zOrder.end());
    layoutWeights.erase(key);
    layoutFixedPx.erase(key);
    tabOrder.erase(std::remove(tabOrder.begin(), tabOrder.end(), child.get()), tabOrder.end());
    if (dragChildKey == key) {
        editDragState = 0;
        dragChildKey = -1;
        dragEdgeFlags = 0;
    }
    // The child may be the one whose handler removes it.
    RetireChild(std::move(child));
}

void GLPanel::RemoveAllChildren() {
    // Detached first, so that a Destroy that reaches back into the panel
    // finds it already empty.
    ChildMap removed = std::move(children);
    children.clear();
    zOrder.clear();
    layoutWeights.clear();
    layoutFixedPx.clear();
    tabOrder.clear();
    editDragState = 0;
    dragChildKey = -1;
    for (auto& [key, child] : removed) {
        RetireChild(std::move(child));
    }
}

std::vector<int> GLPanel::ChildKeys() const {
    return ChildMapKeys(children);
}

GLChildWindow* GLPanel::GetChild(int key) const {
    const auto it = children.find(key);
    return it != children.end() ? it->second.get() : nullptr;
}

void GLPanel::BringToFront(int key) {
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), key), zOrder.end());
    zOrder.push_back(key);
}

void GLPanel::SendToBack(int key) {
    zOrder.erase(std::remove(zOrder.begin(), zOrder.end(), key), zOrder.end());
    zOrder.insert(zOrder.begin(), key);
}

void GLPanel::SetTabOrder(const std::vector<GLChildWindow*>& order) {
    tabOrder.clear();
    for (GLChildWindow* widget : order) {
        if (widget != nullptr) {
            tabOrder.push_back(widget);
        }
    }
}

bool GLPanel::CycleFocus(bool reverse) {
    const int n = static_cast<int>(tabOrder.size());
    if (n == 0) {
        return false;
    }
    int current = -1;
    for (int i = 0; i < n; ++i) {
        const GLChildWindow* w = tabOrder[static_cast<size_t>(i)];
        if (w->visible && w->active && w->focused) {
            current = i;
            break;
        }
    }
    for (int j = 0; j < n; ++j) {
        int index = 0;
        if (current < 0) {
            index = reverse ? n - 1 - j : j;
        } else {
            index = reverse ? ((current - 1 - j) % n + n) % n : (current + 1 + j) % n;
        }
        GLChildWindow* candidate = tabOrder[static_cast<size_t>(index)];
        if (candidate->visible && candidate->active) {
            focused = false;
            for (GLChildWindow* w : tabOrder) {
                w->focused = false;
            }
            candidate->focused = true;
            return true;
        }
    }
    return false;
}

bool GLPanel::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (key != 9 || ctrl || alt || tabOrder.empty()) {
        return false;
    }
    const bool focusInside =
        focused || std::any_of(tabOrder.begin(), tabOrder.end(), [](const GLChildWindow* w) {
            return w->visible && w->active && w->focused;
        });
    return focusInside && CycleFocus(shift);
}

bool GLPanel::DispatchKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (GLChildWindow::DispatchKeyDown(key, shift, ctrl, alt)) {
        return true;
    }
    // A handler may remove or replace children: walk the keys as they were
    // and look each one up again.
    for (const int childKey : ChildKeys()) {
        GLChildWindow* child = GetChild(childKey);
        if (child != nullptr && child->DispatchKeyDown(key, shift, ctrl, alt)) {
            return true;
        }
    }
    return false;
}

bool GLPanel::DispatchChar(unsigned char c) {
    if (GLChildWindow::DispatchChar(c)) {
        return true;
    }
    for (const int childKey : ChildKeys()) {
        GLChildWindow* child = GetChild(childKey);
        if (child != nullptr && child->DispatchChar(c)) {
            return true;
        }
    }
    return false;
}

void GLPanel::ForEachChild(const ChildVisitor& visit) {
    if (!visit) {
        return;
    }
    for (auto& [key, child] : children) {
        visit(child.get());
    }
}

void GLPanel::ForEachChildConst(const ChildVisitor& visit) const {
    if (!visit) {
        return;
    }
    for (const auto& [key, child] : children) {
        visit(child.get());
    }
}

void GLPanel::SaveState(nlohmann::json& out, const SaveChildFn& saveChild) {
    GLChildWindow::SaveState(out, saveChild);
    if (out.is_null()) {
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (auto& [key, child] : children) {
        nlohmann::json state = saveChild ? saveChild(child.get()) : nlohmann::json();
        if (!state.is_null()) {
            list.push_back({{"key", key}, {"state", std::move(state)}});
        }
    }
    out["children"] = std::move(list);
}

void GLPanel::ApplyState(const nlohmann::json& in, const ApplyChildFn& applyChild) {
    GLChildWindow::ApplyState(in, applyChild);
    if (!in.is_object() || !applyChild) {
        return;
    }
    const nlohmann::json* list = JsonMember(in, "children");
    if (list == nullptr || !list->is_array()) {
        return;
    }
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            continue;
        }
        const nlohmann::json* key = JsonMember(entry, "key");
        const nlohmann::json* state = JsonMember(entry, "state");
        // A key outside int (4294967296) names no child, not child 0.
        const std::optional<int> childKey = key != nullptr ? JsonInt32(*key) : std::nullopt;
        if (!childKey || state == nullptr || !state->is_object()) {
            continue;
        }
        if (GLChildWindow* child = GetChild(*childKey)) {
            applyChild(child, *state);
        }
    }
}

int GLPanel::GetStateVersion() const {
    return 2;
}

bool GLPanel::MigrateState(nlohmann::json& state, int from) {
    if (from == 1) {
        if (state.is_object()) {
            state["state_version"] = 2;
        }
        return true;
    }
    return GLChildWindow::MigrateState(state, from);
}

bool GLPanel::HitTest(double x, double y) {
    if (BaseHitTest(x, y)) {
        return true;
    }
    for (const int key : std::vector<int>(zOrder)) {
        GLChildWindow* child = GetChild(key);
        if (child != nullptr && child->visible && child->active && child->HitTest(x, y)) {
            return true;
        }
    }
    return false;
}
