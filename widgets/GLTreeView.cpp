/*
 * Shows a tree of labelled nodes as a scrolling list of rows, and handles the pointer, keys and
 * saved state for it. `roots` owns the nodes from the top down, while nodes_ holds their addresses
 * so that a pointer can be checked before it is followed. A walk of the expanded part fills rows_,
 * which drawing, hit tests and keys index with scrollIndex as the first row in view. Changes to
 * structure or expansion mark that cache stale, and the next reader rebuilds it; then the scroll
 * range is clamped before the scroll bar is told.
 */
#include "widgets/GLTreeView.h"

#include "framework/Clock.h"
#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "framework/platform/CoreSDL.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/GLScrollBarV.h"
#include "ui/PointerPass.h"
#include "ui/StateJson.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

namespace {

// A disabled node's text, guides and expander.
constexpr float kDisabledAlpha = 0.55f;

// The strings of a JSON array as a path (other elements skipped).
GLTreeView::Path PathOfJson(const nlohmann::json& array) {
    // An array without strings gives an empty path: ApplyExtraState drops it from the expanded
    // paths, and as the selection it finds no node.
    GLTreeView::Path path;
    for (const nlohmann::json& element : array) {
        if (element.is_string()) {
            path.push_back(element.get<std::string>());
        }
    }
    return path;
}

nlohmann::json JsonOfPath(const GLTreeView::Path& path) {
    // Started as an array because a default json value is null; the path of no node is thus saved
    // as [].
    nlohmann::json array = nlohmann::json::array();
    for (const std::string& element : path) {
        array.push_back(element);
    }
    return array;
}

} // namespace

double TreeRowPixels(double rowHeightPx) {
    // The outer max holds a row at 14 px or more whatever the scaling answers.
    return std::max(ZoomScaled(rowHeightPx, 14.0, 96.0), 14.0);
}

int TreeRowCapacity(double heightPx, double rowPx) {
    // Only whole rows count: 100 px with rows of 24 px gives floor(4.17) = 4. A row below 1 px
    // counts as 1, and a height below one row still gives 1, so callers can divide by the result.
    const double row = std::max(rowPx, 1.0);
    const double height = std::max(heightPx, row);
    return std::max(1, static_cast<int>(std::floor(height / row)));
}

GLTreeView::Node::Node(std::string nodeLabel, std::string nodeKey, std::string nodeTag)
    : label(std::move(nodeLabel)), key(std::move(nodeKey)), tag(std::move(nodeTag)) {}

GLTreeView::GLTreeView() = default;

GLTreeView::GLTreeView(uint32_t widgetId) {
    id = widgetId;
}

GLTreeView::~GLTreeView() {
    // Left to the members' own destructors, a deep chain of children would be destroyed by
    // recursion, one call level per node.
    DeleteSubtrees(roots);
}

bool GLTreeView::Init() {
    GLChildWindow::Init();
    backgroundColor = std::make_unique<GLColor>(0.08f, 0.1f, 0.15f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.72f, 0.78f, 0.9f, 1.0f);
    hoverColor = std::make_unique<GLColor>(0.16f, 0.22f, 0.34f, 1.0f);
    selectionColor = std::make_unique<GLColor>(0.22f, 0.36f, 0.6f, 1.0f);
    textColor = std::make_unique<GLColor>(0.94f, 0.95f, 0.98f, 1.0f);
    selectedTextColor = std::make_unique<GLColor>(1.0f, 1.0f, 1.0f, 1.0f);
    expanderColor = std::make_unique<GLColor>(0.98f, 0.86f, 0.24f, 1.0f);
    guideColor = std::make_unique<GLColor>(0.48f, 0.58f, 0.74f, 0.9f);
    minWidthPx = 180.0;
    minHeightPx = 120.0;
    // Brings a wheelStep or scrollIndex set before Init into range.
    ClampScroll();
    return true;
}

void GLTreeView::Destroy() {
    // Clear also drops the selection and the remembered click, which point into the nodes it
    // deletes.
    Clear();
    GLChildWindow::Destroy();
    backgroundColor.reset();
    borderColor.reset();
    hoverColor.reset();
    selectionColor.reset();
    textColor.reset();
    selectedTextColor.reset();
    expanderColor.reset();
    guideColor.reset();
}

// ---- nodes -------------------------------------------------------------

void GLTreeView::DeleteSubtrees(std::vector<std::unique_ptr<Node>>& list) {
    // Children are moved out onto a work list before their parent goes, so a
    // chain of any depth is deleted without recursion.
    std::vector<std::unique_ptr<Node>> work;
    // Pushed in reverse so that the first sibling comes off the end first: a parent goes before
    // its children, siblings in list order.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        work.push_back(std::move(*it));
    }
    list.clear();
    while (!work.empty()) {
        std::unique_ptr<Node> node = std::move(work.back());
        work.pop_back();
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            work.push_back(std::move(*it));
        }
        node->children.clear();
    }
}

// Only the ancestors count: a collapsed node is itself shown, and a root always is. The climb
// costs one step per level, which ShownNow saves for repeated questions.
bool GLTreeView::IsShown(const Node* node) {
    for (const Node* p = node->parent; p != nullptr; p = p->parent) {
        if (!p->expanded) {
            return false;
        }
    }
    return true;
}

// Takes ownership, registers the node and updates the caches rather than dropping them all. A new
// root extends rows_ in place; a child makes rows_ stale but keeps the count right, so adding many
// children needs no walk for each. The callers clamp the scroll and update the bar afterwards.
GLTreeView::Node* GLTreeView::Attach(Node* parent, std::unique_ptr<Node> node) {
    Node* raw = node.get();
    raw->parent = parent;
    nodes_.insert(raw);
    Redraws().Request();
    if (parent == nullptr) {
        roots.push_back(std::move(node));
        // The last root is the last row of the walk.
        if (rowsValid_) {
            raw->rowIndex_ = static_cast<int>(rows_.size());
            rows_.push_back({raw, 0});
            CountLabel(rows_.back());
        }
    } else {
        parent->children.push_back(std::move(node));
        parent->expandable = true;
        // A child's row may belong in the middle of the list, which would shift the rowIndex_ of
        // the rows after it, so the list is left for RebuildRows.
        rowsValid_ = false;
    }
    // Adding never hides a row, so the count moves by one at most and the
    // scroll index stays within its range.
    if (rowCountValid_) {
        // A child of an expanded, shown parent takes a count of 5 to 6; under a collapsed parent
        // it stays 5. The answer is remembered for the new node too, as it may be the next parent.
        const bool shown = parent == nullptr || (parent->expanded && ShownNow(parent));
        RememberShown(raw, shown);
        if (shown) {
            ++rowCount_;
        }
    }
    return raw;
}

// Looks through the few latest answers before climbing the ancestors, so a run of children added
// under one parent climbs once. The answers hold only while no expansion or position changes;
// InvalidateRows and Clear forget them.
bool GLTreeView::ShownNow(const Node* node) const {
    for (const ShownMemo& memo : shownMemo_) {
        if (memo.node == node) {
            return memo.shown;
        }
    }
    const bool shown = IsShown(node);
    RememberShown(node, shown);
    return shown;
}

void GLTreeView::RememberShown(const Node* node, bool shown) const {
    // A ring: once it is full, the oldest answer is overwritten.
    shownMemo_[nextShownMemo_] = {node, shown};
    nextShownMemo_ = (nextShownMemo_ + 1) % shownMemo_.size();
}

void GLTreeView::ForgetShown() const {
    shownMemo_.fill(ShownMemo{});
}

// The tree keeps ownership; the returned pointer is good until the node is removed or the tree
// cleared.
GLTreeView::Node* GLTreeView::AddRootNode(const std::string& label, const std::string& key,
                                          const std::string& tag) {
    Node* node = Attach(nullptr, std::make_unique<Node>(label, key, tag));
    ClampScroll();
    SyncScrollBar();
    return node;
}

GLTreeView::Node* GLTreeView::AddChildNode(Node* parent, const std::string& label,
                                           const std::string& key, const std::string& tag) {
    // A null parent means a new root, while a parent that is not in this tree adds nothing and
    // answers null.
    if (parent == nullptr) {
        return AddRootNode(label, key, tag);
    }
    if (!Contains(parent)) {
        return nullptr;
    }
    Node* node = Attach(parent, std::make_unique<Node>(label, key, tag));
    ClampScroll();
    SyncScrollBar();
    return node;
}

void GLTreeView::Clear() {
    Redraws().Request();
    DeleteSubtrees(roots);
    nodes_.clear();
    rows_.clear();
    longestLabels_.clear();
    // An empty list is a correct list, so both caches are marked valid and the next read needs no
    // walk.
    rowsValid_ = true;
    rowCount_ = 0;
    rowCountValid_ = true;
    ForgetShown();
    scrollIndex = 0;
    hoveredRow = -1;
    // Cleared directly, so no onSelected listener is called.
    selected = nullptr;
    lastClickNode = nullptr;
    lastClickTime = 0;
    SyncScrollBar();
}

// Only takes the node out of its owner's list. Its parent pointer, its entry in nodes_ and its
// place in rows_ stay, so the caller has to put the node back somewhere or forget it, and then
// call RowsChanged.
std::unique_ptr<GLTreeView::Node> GLTreeView::Detach(Node* node) {
    std::vector<std::unique_ptr<Node>>& siblings =
        node->parent != nullptr ? node->parent->children : roots;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == node) {
            std::unique_ptr<Node> owned = std::move(*it);
            siblings.erase(it);
            return owned;
        }
    }
    return nullptr;
}

// The last step of moving and removing. The rows must be stale before ClampScroll, which then
// counts them anew, and the bar gets the clamped index.
void GLTreeView::RowsChanged() {
    InvalidateRows();
    // Row indices may now name other nodes.
    hoveredRow = -1;
    ClampScroll();
    SyncScrollBar();
}

bool GLTreeView::MoveNode(Node* node, Node* parent, size_t index) {
    // A node cannot go below itself or its own descendant: the subtree would own itself and no
    // longer be reachable from `roots`.
    if (!Contains(node) || (parent != nullptr && !Contains(parent)) || parent == node ||
        (parent != nullptr && IsDescendantOf(parent, node))) {
        return false;
    }
    std::unique_ptr<Node> owned = Detach(node);
    if (!owned) {
        return false;
    }
    std::vector<std::unique_ptr<Node>>& siblings = parent != nullptr ? parent->children : roots;
    // The index counts the siblings without the node, which is already out: moving A to index 1 in
    // A, B, C gives B, A, C. An index past the end appends.
    index = std::min(index, siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    node->parent = parent;
    if (parent != nullptr) {
        parent->expandable = true;
    }
    RowsChanged();
    return true;
}

bool GLTreeView::RemoveNode(Node* node) {
    if (!Contains(node)) {
        return false;
    }
    // The detached subtree stays alive in `gone` while the walk reads its children and clears what
    // points at them; it is deleted only after that.
    std::vector<std::unique_ptr<Node>> gone;
    gone.push_back(Detach(node));
    std::vector<const Node*> stack{node};
    while (!stack.empty()) {
        const Node* each = stack.back();
        stack.pop_back();
        // Each descendant must leave nodes_ as well, or Contains would still accept its address
        // after deletion.
        nodes_.erase(each);
        if (selected == each) {
            selected = nullptr;
        }
        if (lastClickNode == each) {
            lastClickNode = nullptr;
            lastClickTime = 0;
        }
        for (const std::unique_ptr<Node>& child : each->children) {
            stack.push_back(child.get());
        }
    }
    DeleteSubtrees(gone);
    RowsChanged();
    return true;
}

bool GLTreeView::Contains(const Node* node) const {
    // Compares the address alone and never follows it, so a pointer to a deleted node may be asked
    // about.
    return node != nullptr && nodes_.count(node) != 0;
}

// Visits parents before children in display order, with the nodes under collapsed parents
// included. The node's children are read after the visit, so `visit` may change `expanded` but
// must not delete the node.
template <typename Visit>
void GLTreeView::ForEachNode(Visit&& visit) const {
    std::vector<Node*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back(it->get());
    }
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        visit(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            stack.push_back(it->get());
        }
    }
}

void GLTreeView::CountLabel(const VisibleRow& row) const {
    // The tree's structure sets the labels' size: its roots (the owner's
    // headings) and how deep it goes. A deeper label, a group or a leaf
    // named by the grower, is cut alone where it is long.
    const auto depth = static_cast<size_t>(std::max(row.depth, 0));
    // The length of longestLabels_ records how deep the listed rows go: a first row at depth 2
    // grows it to 3 entries. LabelSize runs through these depths; below the roots the entries stay
    // 0.
    if (depth >= longestLabels_.size()) {
        longestLabels_.resize(depth + 1, 0);
    }
    if (depth == 0) {
        longestLabels_[0] = std::max(longestLabels_[0], Utf8CharCount(row.node->label));
    }
}

// Flattens the expanded part with a stack: an expanded A with children a and b, followed by root
// B, gives A, a, b, B at depths 0, 1, 1, 0. It is const because it writes only caches, among them
// each listed node's rowIndex_.
void GLTreeView::RebuildRows() const {
    rows_.clear();
    longestLabels_.clear();
    std::vector<VisibleRow> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        stack.push_back({it->get(), 0});
    }
    while (!stack.empty()) {
        const VisibleRow row = stack.back();
        stack.pop_back();
        row.node->rowIndex_ = static_cast<int>(rows_.size());
        rows_.push_back(row);
        CountLabel(row);
        // Nodes below a collapsed one are not reached and keep an old rowIndex_, which
        // GetRowOfNode has to allow for.
        if (row.node->expanded) {
            const auto& children = row.node->children;
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                stack.push_back({it->get(), row.depth + 1});
            }
        }
    }
    rowsValid_ = true;
    rowCount_ = static_cast<int>(rows_.size());
    rowCountValid_ = true;
}

// The reference is to the cache itself: the next rebuild or Clear changes it, so fetch it again
// after calling listeners.
const std::vector<GLTreeView::VisibleRow>& GLTreeView::GetVisibleRows() const {
    if (!rowsValid_) {
        RebuildRows();
    }
    return rows_;
}

int GLTreeView::GetVisibleRowCount() const {
    // The count has its own flag because Attach can keep it right while rows_ is stale; adding
    // children then needs no rebuild.
    if (!rowCountValid_) {
        RebuildRows();
    }
    return rowCount_;
}

// Has to follow any direct write to a node's `expanded`, as in ApplyExtraState. Nothing is walked
// here, so several changes in a row cost one rebuild at the next read.
void GLTreeView::InvalidateRows() {
    Redraws().Request();
    rowsValid_ = false;
    rowCountValid_ = false;
    ForgetShown();
}

int GLTreeView::GetRowOfNode(const Node* node) const {
    if (node == nullptr || !Contains(node)) {
        return -1;
    }
    const std::vector<VisibleRow>& rows = GetVisibleRows();
    const int index = node->rowIndex_;
    // The stored index counts only if that row really holds this node: one hidden by a collapsed
    // ancestor may carry an index that now belongs to another. Such a node answers -1.
    if (index >= 0 && index < static_cast<int>(rows.size()) &&
        rows[static_cast<size_t>(index)].node == node) {
        return index;
    }
    return -1;
}

GLTreeView::Node* GLTreeView::GetFirstChild(const Node* node) {
    return node != nullptr && !node->children.empty() ? node->children.front().get() : nullptr;
}

void GLTreeView::SelectNode(Node* node, bool notify) {
    // Null or a node of another tree clears the selection, without a listener call; a node that is
    // not selectable leaves the selection as it was.
    Node* target = Contains(node) ? node : nullptr;
    if (target == selected || (target != nullptr && !target->selectable)) {
        return;
    }
    selected = target;
    Redraws().Request();
    if (notify && target != nullptr) {
        NotifyListeners("GLTreeView::onSelected", onSelected, target);
    }
    // Uses `selected`, not `target`: a listener may have changed the selection or removed the node
    // by now.
    ScrollToNode(selected);
}

void GLTreeView::SetExpanded(Node* node, bool expanded, bool notify) {
    if (!Contains(node) || !node->IsParent() || node->expanded == expanded) {
        return;
    }
    // The rows are made stale at once, because SelectNode below scrolls by row index and needs the
    // list as it is after the change.
    node->expanded = expanded;
    InvalidateRows();
    // A node that cannot be selected leaves the selection below it.
    if (!expanded && node->selectable && selected != nullptr && IsDescendantOf(selected, node)) {
        SelectNode(node, notify);
    }
    ClampScroll();
    SyncScrollBar();
    if (notify) {
        NotifyListeners("GLTreeView::onExpanded", onExpanded, node, expanded);
    }
}

void GLTreeView::ToggleExpanded(Node* node, bool notify) {
    if (node != nullptr) {
        SetExpanded(node, !node->expanded, notify);
    }
}

void GLTreeView::NotifyActivated(Node* node) {
    NotifyListeners("GLTreeView::onActivated", onActivated, node);
}

void GLTreeView::ScrollToNode(Node* node) {
    const int row = GetRowOfNode(node);
    if (row < 0) {
        return;
    }
    // Scrolls no further than needed. With 8 rows in view from 0, row 10 gives 10 - 8 + 1 = 3, so
    // rows 3 to 10 show; a row above the view becomes the first one. A row already in view moves
    // nothing.
    const int capacity = GetVisibleRowCapacity();
    if (row < scrollIndex) {
        scrollIndex = row;
    } else if (row >= scrollIndex + capacity) {
        scrollIndex = std::max(0, row - capacity + 1);
    }
    ClampScroll();
    SyncScrollBar();
}

// Restores the ranges that the other methods count on: wheelStep at least 1, scrollIndex from 0 to
// the row count less the capacity (20 rows with 8 in view allow 0 to 12), and hoveredRow an
// existing row or -1.
void GLTreeView::ClampScroll() {
    if (wheelStep <= 0) {
        wheelStep = 1;
    }
    scrollIndex = scrollIndex < 0 ? 0 : std::min(scrollIndex, GetMaxScrollIndex());
    if (hoveredRow >= GetVisibleRowCount()) {
        hoveredRow = -1;
    }
}

// ---- geometry ----------------------------------------------------------

int GLTreeView::GetVisibleRowCapacity() const {
    const CoreSDL* platform = CorePlatform();
    // Without a usable screen size there are no pixels to measure, so 8 rows are assumed; a tree
    // without a box gets the same 8 through the height below.
    if (platform == nullptr || platform->currentWidth < 1 || platform->currentHeight < 1) {
        return 8;
    }
    const double rowPx = TreeRowPixels(rowHeightPx);
    const bool sized = x2 > x1 && y1 > y2;
    // y grows upwards and spans 2 units over the screen: a box 0.5 high on 800 px is 200 px, which
    // holds 8 rows of 24 px.
    const double heightPx = sized ? (y1 - y2) * platform->currentHeight * 0.5 : 8.0 * rowPx;
    return TreeRowCapacity(heightPx, rowPx);
}

int GLTreeView::GetMaxScrollIndex() const {
    return std::max(0, GetVisibleRowCount() - GetVisibleRowCapacity());
}

double GLTreeView::GetRowHeight() const {
    // The whole rows are stretched to fill the box: 200 px with room for 8 rows of 24 px gives
    // rows of 25 px. The lower bound keeps GetRowAt from dividing by zero.
    return std::max((y1 - y2) / GetVisibleRowCapacity(), 1e-9);
}

// Takes a point in screen coordinates and answers an index into the listed rows, or -1 outside the
// box and below the last row.
int GLTreeView::GetRowAt(double x, double y) const {
    const int count = GetVisibleRowCount();
    if (!(x2 > x1) || !(y1 > y2) || count == 0) {
        return -1;
    }
    double sx1 = 0.0, sy1 = 0.0, sx2 = 0.0, sy2 = 0.0;
    GetScreenRect(sx1, sy1, sx2, sy2);
    if (!(sx1 <= x && x <= sx2 && sy2 <= y && y <= sy1)) {
        return -1;
    }
    // Rows count down from the top edge: 0.26 below it with rows 0.1 high gives 2, and with
    // scrollIndex 3 that is row 5. A point right on the bottom edge can give the capacity itself,
    // which the next test turns away.
    const int k = static_cast<int>(std::floor((sy1 - y) / GetRowHeight()));
    if (k < 0 || k >= GetVisibleRowCapacity()) {
        return -1;
    }
    const int row = k + scrollIndex;
    return row < count ? row : -1;
}

bool GLTreeView::IsOnExpander(int row, double x, double y) const {
    const int capacity = GetVisibleRowCapacity();
    if (row < 0 || row < scrollIndex || row >= scrollIndex + capacity ||
        row >= GetVisibleRowCount()) {
        return false;
    }
    const VisibleRow& shown = GetVisibleRows()[static_cast<size_t>(row)];
    if (!shown.node->IsParent()) {
        return false;
    }
    // Size and centre follow the same formulas as the box in DrawRows; change both together, or
    // presses miss the drawn sign.
    const ScreenPixels screen = CurrentScreenPixels();
    const double h = GetRowHeight();
    const double m = std::min(screen.height * 0.5 * h * 0.82, 0.98 * expanderPx);
    double sx1 = 0.0, sy1 = 0.0, sx2 = 0.0, sy2 = 0.0;
    GetScreenRect(sx1, sy1, sx2, sy2);
    const double cx =
        sx1 + (leftInsetPx + indentPx * shown.depth + expanderPx / 2.0) * 2.0 / screen.width;
    const double cy = sy1 - (row - scrollIndex) * h - h / 2.0;
    // The area that answers reaches 0.38 of the side from the centre, a little inside the drawn
    // box, which reaches 0.5.
    return std::fabs(x - cx) <= 0.38 * m * 2.0 / screen.width &&
           std::fabs(y - cy) <= 0.38 * m * 2.0 / screen.height;
}

// A fontSize of 0 or less takes the size from the row: 30 px gives floor(20.4) = 20. A positive
// one is used as given, with the zoom when scaleFontWithZoom is set.
int GLTreeView::GetFontPx(double rowHeight) const {
    if (fontSize <= 0) {
        // The row height already carries the UI zoom: applying it again
        // would grow the text with the square of the zoom.
        const double rowPx = CurrentScreenPixels().height * 0.5 * rowHeight;
        return ScaledPx(static_cast<int>(std::floor(rowPx * 0.68)), 8, 220);
    }
    return scaleFontWithZoom ? ScaledFontPx(fontSize, 8, 220) : ScaledPx(fontSize, 8, 220);
}

// ---- scroll bar --------------------------------------------------------

void GLTreeView::SetVerticalScrollBar(GLScrollBarV* bar) {
    // Null detaches the bar, after which both scroll bar methods below do nothing. A new bar is
    // given the current rows and position at once.
    scrollBar = bar;
    SyncScrollBar();
}

void GLTreeView::SyncScrollBar() {
    if (scrollBar != nullptr) {
        scrollBar->SyncRows(GetVisibleRowCount(), GetVisibleRowCapacity(), scrollIndex);
    }
}

void GLTreeView::FollowScrollBar() {
    // The bar leads only while it is operated; otherwise scrollIndex leads and SyncScrollBar
    // carries it to the bar.
    if (scrollBar != nullptr && scrollBar->IsOperated()) {
        scrollIndex = scrollBar->FirstRowFor(GetVisibleRowCount(), GetVisibleRowCapacity());
    }
}

// ---- paths -------------------------------------------------------------

std::string GLTreeView::GetPathElement(const Node* node) {
    if (node == nullptr) {
        return std::string();
    }
    if (!node->tag.empty()) {
        return node->tag;
    }
    return !node->key.empty() ? node->key : node->label;
}

GLTreeView::Path GLTreeView::GetNodePath(const Node* node) const {
    Path path;
    // Collected from the node up to its root, then turned round so that the root comes first. Null
    // gives an empty path.
    for (const Node* n = node; n != nullptr; n = n->parent) {
        path.push_back(GetPathElement(n));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<GLTreeView::Path> GLTreeView::CollectExpandedPaths() const {
    std::vector<Path> paths;
    // Walks all nodes and not only the listed rows, so what is expanded inside a collapsed branch
    // is saved too.
    ForEachNode([&](const Node* node) {
        if (node->IsParent() && node->expanded) {
            Path path = GetNodePath(node);
            if (!path.empty()) {
                paths.push_back(std::move(path));
            }
        }
    });
    return paths;
}

GLTreeView::Node* GLTreeView::FindNodeByPath(const Path& path) const {
    const std::vector<std::unique_ptr<Node>>* list = &roots;
    Node* found = nullptr;
    // Follows one element per level and takes the first sibling that matches, so of two siblings
    // with equal elements only the first can be found. One missing level answers null, not the
    // deepest match; an empty path answers null too.
    for (const std::string& element : path) {
        const auto match = std::find_if(list->begin(), list->end(), [&](const auto& node) {
            return GetPathElement(node.get()) == element;
        });
        if (match == list->end()) {
            return nullptr;
        }
        found = match->get();
        list = &found->children;
    }
    return found;
}

void GLTreeView::SetNodeExpandable(Node* node, bool expandable) {
    if (!Contains(node)) {
        return;
    }
    node->expandable = expandable;
    ClampScroll();
    SyncScrollBar();
}

void GLTreeView::SetNodeTag(Node* node, const std::string& tag) {
    if (Contains(node)) {
        // The tag is the first choice in GetPathElement, so paths saved under the old tag no
        // longer lead to this node.
        node->tag = tag;
    }
}

// A root has depth 0, as does null.
int GLTreeView::GetNodeDepth(const Node* node) {
    int depth = 0;
    for (const Node* p = node != nullptr ? node->parent : nullptr; p != nullptr; p = p->parent) {
        ++depth;
    }
    return depth;
}

// A node is not its own descendant, which is why MoveNode tests that case separately.
bool GLTreeView::IsDescendantOf(const Node* node, const Node* other) {
    if (node == nullptr || other == nullptr) {
        return false;
    }
    for (const Node* p = node->parent; p != nullptr; p = p->parent) {
        if (p == other) {
            return true;
        }
    }
    return false;
}

// ---- drawing -----------------------------------------------------------

void GLTreeView::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                      double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    // The position is settled before painting: range first, then the bar's position while it is
    // operated, then the bar is told the result. This runs even when the pass then has nothing to
    // draw.
    ClampScroll();
    FollowScrollBar();
    SyncScrollBar();
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    FillBox(left, top, right, bottom, backgroundColor.get());
    const double h = GetRowHeight();
    const int first = scrollIndex;
    // One past the last row in view; it stops at the row count when the list is shorter than the
    // box.
    const int last = std::min(scrollIndex + GetVisibleRowCapacity(), GetVisibleRowCount());
    // Row fills come before the labels, which would otherwise be painted over, and the border
    // comes last because the fills reach the box's edges.
    DrawRows(left, top, right, h, first, last);
    if (rend->font != nullptr) {
        const ScopedTextState textState;
        const ScopedWidgetClip clip(left, top, right, bottom);
        DrawLabels(left, top, right, h, first, last);
    }
    if (drawBorder && borderColor) {
        OutlineEditor(*this, left, top, right, bottom, borderColor.get(), nullptr, borderWidth);
    }
}

void GLTreeView::DrawRows(double left, double top, double right, double h, int first,
                          int last) const {
    Rend* rend = CoreRenderer();
    const ScreenPixels screen = CurrentScreenPixels();
    const double px = 2.0 / screen.width;
    const double py = 2.0 / screen.height;
    const std::vector<VisibleRow>& rows = GetVisibleRows();
    // The middle of a level's expander column. With an inset of 6, an indent of 16 and an expander
    // of 14, level 2 lies 6 + 32 + 7 = 45 px from the left edge.
    const auto columnX = [&](int level) {
        return left + (leftInsetPx + level * indentPx + expanderPx / 2.0) * px;
    };
    const double m = std::min(screen.height * 0.5 * h * 0.82, 0.98 * expanderPx);
    // The guide segments of consecutive rows in one colour go out in one
    // draw (a draw call costs the rasteriser more than the lines), one group
    // per row; whatever else a row draws sends the pending ones first, so
    // that every pixel is drawn in the order it was row by row.
    std::vector<Point2f> guides;
    std::vector<size_t> rowEnds;
    GLColor guideTint;
    const auto sendGuides = [&] {
        if (!rowEnds.empty()) {
            rend->DrawLines(guides, guideTint, 2.0f, rowEnds);
        }
        guides.clear();
        rowEnds.clear();
    };
    for (int i = first; i < last; ++i) {
        const VisibleRow& row = rows[static_cast<size_t>(i)];
        const double rowTop = top - (i - scrollIndex) * h;
        const double rowBottom = rowTop - h;
        // Selection wins over hover, so the selected row keeps its colour under the pointer.
        if (row.node == selected) {
            sendGuides();
            FillBox(left, rowTop, right, rowBottom, selectionColor.get());
        } else if (i == hoveredRow) {
            sendGuides();
            FillBox(left, rowTop, right, rowBottom, hoverColor.get());
        }
        const Node& node = *row.node;
        const float a = node.enabled ? 1.0f : kDisabledAlpha;
        const double middle = rowTop - h / 2.0;
        const int d = row.depth;
        if (Paintable(guideColor)) {
            const GLColor tint = Faded(*guideColor, a * 0.9f);
            // One draw has one colour, so a row of another tint, such as a disabled one after an
            // enabled one, first sends what is pending.
            if (!rowEnds.empty() && (tint.r != guideTint.r || tint.g != guideTint.g ||
                                     tint.b != guideTint.b || tint.a != guideTint.a)) {
                sendGuides();
            }
            guideTint = tint;
            // A row at depth 2 without open children adds two uprights and a branch, 6 points in
            // all. rowEnds gets the running total after each row, and a row that adds none gets no
            // entry.
            const size_t rowStart = guides.size();
            for (int j = 0; j < d; ++j) {
                guides.push_back({ToFloat(columnX(j)), ToFloat(rowTop)});
                guides.push_back({ToFloat(columnX(j)), ToFloat(rowBottom)});
            }
            if (d > 0) {
                guides.push_back({ToFloat(columnX(d - 1)), ToFloat(middle)});
                guides.push_back({ToFloat(columnX(d)), ToFloat(middle)});
            }
            // A stub from the middle down, which meets the upright that the first child's row
            // draws in this same column.
            if (node.expanded && !node.children.empty()) {
                guides.push_back({ToFloat(columnX(d)), ToFloat(middle)});
                guides.push_back({ToFloat(columnX(d)), ToFloat(rowBottom)});
            }
            if (guides.size() > rowStart) {
                rowEnds.push_back(guides.size());
            }
        }
        if (!node.IsParent()) {
            continue;
        }
        // The guides go out now so that the box covers them where they meet it.
        sendGuides();
        const double cx = columnX(d);
        const double hw = m / 2.0 * px;
        const double hh = m / 2.0 * py;
        if (backgroundColor) {
            const GLColor fill(backgroundColor->r * 0.7f, backgroundColor->g * 0.7f,
                               backgroundColor->b * 0.7f, 0.96f);
            FillBox(cx - hw, middle + hh, cx + hw, middle - hh, &fill);
        }
        if (!Paintable(expanderColor)) {
            continue;
        }
        const GLColor mark = Faded(*expanderColor, a);
        OutlineBox(cx - hw, middle + hh, cx + hw, middle - hh, &mark, 1.0);
        // For a box of 16 px the sign keeps 3.2 px free at each end and is 2.88 px thick. At 4 px
        // the least inset of 2.2 px on both sides exceeds the box, so no sign is drawn.
        const double inset = std::max(0.2 * m, 2.2);
        const double half = std::max(0.09 * m, 1.4);
        if (2.0 * inset >= m) {
            continue; // a box too small for its sign
        }
        FillBox(cx - hw + inset * px, middle + half * py, cx + hw - inset * px, middle - half * py,
                &mark);
        // The bar above is a minus, for an expanded node; the upright added here makes it a plus.
        if (!node.expanded) {
            FillBox(cx - half * px, middle + hh - inset * py, cx + half * px,
                    middle - hh + inset * py, &mark);
        }
    }
    // Rows after the last box or fill still have guides pending.
    sendGuides();
}

int GLTreeView::LabelSize(double left, double right, double rowHeight) const {
    Rend* rend = CoreRenderer();
    const int size = GetFontPx(rowHeight);
    if (rend == nullptr || rend->font == nullptr) {
        return size;
    }
    // Every row the tree lists, shown or scrolled out, so that scrolling
    // never changes the size: a label as long as the longest root's, and
    // of leastLabelCells, fits at every depth listed, so that a cut name
    // still reads as much as that.
    GetVisibleRows();
    // Read only after the call above, because a rebuild of the rows refills these lengths.
    const std::vector<size_t>& longest = longestLabels_;
    // With a longest root of 12 characters and leastLabelCells at 16, room for 16 is asked for.
    const size_t cells = std::max(longest.empty() ? 0 : longest[0],
                                  static_cast<size_t>(std::max(leastLabelCells, 0)));
    const double rowPx = rowHeight * CurrentScreenPixels().height / 2.0;
    std::vector<int> fitted;
    // Deeper labels start further right and have less room, so each depth gets its own fitting
    // size before one is settled for all.
    for (size_t depth = 0; depth < longest.size(); ++depth) {
        const double roomPx = LabelRoomPx(left, right, static_cast<int>(depth));
        fitted.push_back(ReadableFontSize(*rend->font, size, cells, roomPx, rowPx));
    }
    return GroupFontSize(size, fitted);
}

// Leaves keep the expander's column free as well, so that labels at one depth line up.
double GLTreeView::LabelX(double left, int depth) const {
    return left + (leftInsetPx + depth * indentPx + expanderPx + textGapPx) * 2.0 /
                      CurrentScreenPixels().width;
}

// Can be zero or negative when a deep label starts beyond the right edge. The border is taken off
// only here, on the right.
double GLTreeView::LabelRoomPx(double left, double right, int depth) const {
    return (right - LabelX(left, depth)) * CurrentScreenPixels().width / 2.0 -
           (drawBorder ? borderWidth : 0.0);
}

void GLTreeView::DrawLabels(double left, double top, double right, double h, int first,
                            int last) const {
    Rend* rend = CoreRenderer();
    TTF& font = *rend->font;
    // Every label at one size: the largest at which the tightest fits. A
    // label too long even at the floor keeps its first word and what tells
    // it from the others around "...": two names that differ at their ends
    // stay apart.
    const std::vector<VisibleRow>& rows = GetVisibleRows();
    // Picks up a root label that grew since the rows were built. CountLabel only raises the
    // length, so a label that shrank counts at its old length until the next rebuild.
    for (int i = first; i < last; ++i) {
        CountLabel(rows[static_cast<size_t>(i)]);
    }
    const int size = LabelSize(left, right, h);
    const int cell = std::max(font.GetCellWidth(size), 1);
    const auto count = static_cast<size_t>(std::max(last - first, 0));
    // What the shown labels share at their ends, worked out only when one
    // of them is shortened.
    std::vector<SharedEnds> ends;
    const auto endsOf = [&](int i) {
        if (ends.empty()) {
            std::vector<std::string_view> labels;
            labels.reserve(count);
            for (int j = first; j < last; ++j) {
                labels.push_back(rows[static_cast<size_t>(j)].node->label);
            }
            ends = SharedWithNeighbours(labels);
        }
        // The entries start at the first row in view, not at row 0, so the index is shifted by
        // `first`.
        return ends[static_cast<size_t>(i - first)];
    };
    std::vector<TextRun> runs;
    std::vector<std::string> shortened;
    runs.reserve(count);
    // The reserve matters: `text` is a view into a string held here, and growth of the vector
    // would move the strings while runs may still refer to them. One entry per row in view is the
    // most the loop can add.
    shortened.reserve(count);
    for (int i = first; i < last; ++i) {
        const VisibleRow& row = rows[static_cast<size_t>(i)];
        const Node& node = *row.node;
        // The selection's colour comes before a node's own colour, and that before the tree's.
        const GLColor* base = row.node == selected ? selectedTextColor.get()
                              : node.useOwnColor   ? &node.color
                                                   : textColor.get();
        if (base == nullptr) {
            continue;
        }
        const GLColor color = Faded(*base, node.enabled ? 1.0f : kDisabledAlpha);
        if (!Paintable(&color) || node.label.empty()) {
            continue;
        }
        const double x = LabelX(left, row.depth);
        const double y = top - (i - scrollIndex) * h - h / 2.0;
        const size_t cells = CellsInWidth(LabelRoomPx(left, right, row.depth), cell);
        std::string_view text = node.label;
        // Compared in characters and not bytes, so accented letters do not shorten a label that
        // fits.
        if (Utf8CharCount(node.label) > cells) {
            shortened.push_back(ElideKeepingFirstWord(node.label, endsOf(i), cells));
            text = shortened.back();
        }
        runs.push_back({text, ToFloat(x), ToFloat(y), color});
    }
    // All labels go out in one call, made while the shortened strings are still alive.
    font.DrawTextRuns(runs, size);
}

void GLTreeView::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

// ---- mouse -------------------------------------------------------------

void GLTreeView::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x2 > x1) || !(y1 > y2)) {
        return;
    }
    // The bar's position is taken over first, so that the row under the pointer is found with the
    // current scrollIndex.
    FollowScrollBar();
    SyncScrollBar();
    if (HitTest(pass.x, pass.y)) {
        hovered = true;
        hoveredRow = GetRowAt(pass.x, pass.y);
        // A left press is consumed anywhere on the tree, even where no row lies.
        if (pass.Down(MouseButtonLeft)) {
            pass.Consume();
        }
    } else {
        hoveredRow = -1;
    }
}

void GLTreeView::EventMouseOut() {
    hovered = false;
    hoveredRow = -1;
}

void GLTreeView::EventMouseClick(int button, double x, double y) {
    if (button == MouseButtonWheelUp || button == MouseButtonWheelDown) {
        // A wheelStep below 2 moves one row; ClampScroll stops the move at either end.
        const int step = wheelStep < 2 ? 1 : wheelStep;
        scrollIndex += button == MouseButtonWheelDown ? step : -step;
        ClampScroll();
        SyncScrollBar();
        return;
    }
    if (button != MouseButtonLeft) {
        return;
    }
    const int row = GetRowAt(x, y);
    if (row < 0) {
        // A press on the tree below its rows still makes it the focus, so
        // that the keys that follow are the tree's and its window's.
        if (BaseHitTest(x, y)) {
            GLChildWindow::EventMouseClick(button, x, y);
        }
        return;
    }
    Node* node = GetVisibleRows()[static_cast<size_t>(row)].node;
    GLChildWindow::EventMouseClick(button, x, y);
    // Worked out before the selection, since SelectNode may scroll and put another row under the
    // pointer.
    const bool onExpander = IsOnExpander(row, x, y);
    if (node->selectable) {
        // A press on the expander of the selected node is not a second selection: it goes to
        // SelectNode, which does nothing for the same node.
        if (node == selected && !onExpander) {
            NotifyListeners("GLTreeView::onSelectedAgain", onSelectedAgain, node);
        } else {
            SelectNode(node, true);
        }
        // A listener may have rebuilt the tree.
        if (selected != node || !Contains(node)) {
            return;
        }
    }
    const uint64_t now = Clock::Ticks();
    if (onExpander) {
        // The expander toggles on each press. Elsewhere it takes a second press on the same node
        // within doubleClickMs, which toggles a parent and activates a leaf.
        ToggleExpanded(node, true);
    } else if (node == lastClickNode && now - lastClickTime <= doubleClickMs) {
        if (node->IsParent()) {
            ToggleExpanded(node, true);
        } else {
            NotifyActivated(node);
        }
    }
    // Kept after an expander press or a finished double click too, so the next quick press on this
    // node pairs with this one.
    lastClickNode = node;
    lastClickTime = now;
}

// ---- keys --------------------------------------------------------------

int GLTreeView::SelectableRowNear(int row, int step) const {
    const std::vector<VisibleRow>& rows = GetVisibleRows();
    const int count = static_cast<int>(rows.size());
    // Looks from `row` onwards in the step's direction, then back the other way. If the last of 5
    // rows is not selectable, Down from row 3 tries row 4, runs out, turns round and answers 3.
    // The step must not be 0, or the inner loop would not advance.
    for (const int direction : {step, -step}) {
        for (int r = row; r >= 0 && r < count; r += direction) {
            if (rows[static_cast<size_t>(r)].node->selectable) {
                return r;
            }
        }
    }
    return -1;
}

bool GLTreeView::MoveSelectionTo(int row, int step) {
    const int target = SelectableRowNear(row, step);
    if (target >= 0) {
        SelectNode(GetVisibleRows()[static_cast<size_t>(target)].node, true);
    }
    // The key counts as handled even when no row can be selected.
    return true;
}

bool GLTreeView::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (!active || !visible || !HasFocus() || ctrl || alt) {
        return false;
    }
    const int count = GetVisibleRowCount();
    if (count == 0) {
        return false;
    }
    // No selection, or one hidden in a collapsed branch, gives -1; k then makes the first row the
    // one the keys act on.
    const int i = GetRowOfNode(selected);
    const int k = std::max(i, 0);
    Node* node = GetVisibleRows()[static_cast<size_t>(k)].node;
    const bool parentNode = node->IsParent();
    // A page is one row less than the view, so one row stays in sight: 7 for a view of 8. It is at
    // least 1, so the page keys still move in a view of one row.
    const int page = std::max(GetVisibleRowCapacity(), 2) - 1;
    switch (key) {
        case kKeyReturn:
        case kKeySpace:
        case kKeyKeypadEnter:
            if (parentNode) {
                ToggleExpanded(node, true);
            } else {
                NotifyActivated(node);
            }
            return true;
        case kKeyMinus:
        case kKeyKeypadMinus:
            if (parentNode && node->expanded) {
                SetExpanded(node, false, true);
            }
            // On a parent already collapsed the key is still taken; on a leaf it is left for
            // others.
            return parentNode;
        case kKeyEquals:
            // The equals key counts as plus only with shift; alone it is not handled.
            if (!shift) {
                return false;
            }
            [[fallthrough]];
        case kKeyPlus:
        case kKeyKeypadPlus:
            if (parentNode && !node->expanded) {
                SetExpanded(node, true, true);
            }
            return parentNode;
        case kKeyRight:
            if (!parentNode) {
                return false;
            }
            // The first press opens the node, the next goes to its first child. An open node
            // without children leaves the key unhandled.
            if (!node->expanded) {
                SetExpanded(node, true, true);
                return true;
            }
            if (node->children.empty()) {
                return false;
            }
            return MoveSelectionTo(GetRowOfNode(GetFirstChild(node)), 1);
        case kKeyLeft:
            if (parentNode && node->expanded) {
                SetExpanded(node, false, true);
                return true;
            }
            // With nothing to close, Left goes up to the parent; at a root, or below a parent that
            // is not selectable, the key is not handled.
            if (node->parent == nullptr || !node->parent->selectable) {
                return false;
            }
            SelectNode(node->parent, true);
            return true;
        case kKeyUp:
            // The max keeps the first row, or no selection at all, at row 0: -1 and 0 both give 0,
            // and 3 gives 2.
            return MoveSelectionTo(std::max(i, 1) - 1, -1);
        case kKeyDown:
            return MoveSelectionTo(std::min(k + 1, count - 1), 1);
        case kKeyHome:
            return MoveSelectionTo(0, 1);
        case kKeyEnd:
            return MoveSelectionTo(count - 1, -1);
        case kKeyPageUp:
            return MoveSelectionTo(std::max(0, k - page), -1);
        case kKeyPageDown:
            return MoveSelectionTo(std::min(k + page, count - 1), 1);
        default:
            return false;
    }
}

// ---- saved state -------------------------------------------------------

const char* GLTreeView::GetStateType() const {
    return "treeview";
}

unsigned GLTreeView::GetStateFlags() const {
    return StateFlagExtra;
}

int GLTreeView::GetStateVersion() const {
    return 2;
}

bool GLTreeView::CanMigrateState(int from) const {
    return from == 1 || from == 2;
}

// Version 1 held each path as a single string, version 2 as an array of elements: "Tools" becomes
// ["Tools"]. The string is not split, so a migrated path names a root.
bool GLTreeView::MigrateState(nlohmann::json& state, int from) {
    if (from != 1) {
        return GLChildWindow::MigrateState(state, from);
    }
    if (!state.is_object()) {
        return false;
    }
    if (state.contains("selected_path") && state["selected_path"].is_string()) {
        state["selected_path"] = nlohmann::json::array({state["selected_path"]});
    }
    if (state.contains("expanded_paths") && state["expanded_paths"].is_array()) {
        for (nlohmann::json& element : state["expanded_paths"]) {
            // Elements that are already arrays are left as they are.
            if (element.is_string()) {
                element = nlohmann::json::array({element});
            }
        }
    }
    state["state_version"] = 2;
    return true;
}

void GLTreeView::SaveExtraState(nlohmann::json& out) {
    out["scroll_index"] = scrollIndex;
    // Without a selection this saves an empty array, which finds no node on loading and so clears
    // the selection again.
    out["selected_path"] = JsonOfPath(GetNodePath(selected));
    nlohmann::json expanded = nlohmann::json::array();
    for (const Path& path : CollectExpandedPaths()) {
        expanded.push_back(JsonOfPath(path));
    }
    out["expanded_paths"] = std::move(expanded);
}

void GLTreeView::ApplyExtraState(const nlohmann::json& in) {
    Node* before = selected;
    if (const nlohmann::json* scroll = JsonMember(in, "scroll_index")) {
        if (const std::optional<int> value = JsonInt32(*scroll)) {
            // Stored unchecked here, because its range depends on the rows that are expanded
            // further down; ClampScroll corrects it at the end.
            scrollIndex = *value;
        }
    }
    const nlohmann::json* expanded = JsonMember(in, "expanded_paths");
    // Without a usable list the nodes keep their present expansion.
    if (expanded != nullptr && expanded->is_array()) {
        std::vector<Path> paths;
        for (const nlohmann::json& element : *expanded) {
            if (element.is_array()) {
                Path path = PathOfJson(element);
                if (!path.empty()) {
                    paths.push_back(std::move(path));
                }
            }
        }
        // All parents are closed first so that the saved list alone decides. `expanded` is written
        // directly, not through SetExpanded, so onExpanded is not called and the selection does
        // not climb.
        ForEachNode([](Node* node) {
            if (node->IsParent()) {
                node->expanded = false;
            }
        });
        for (const Path& path : paths) {
            // A saved path whose node no longer exists is passed over.
            if (Node* node = FindNodeByPath(path)) {
                node->expanded = true;
            }
        }
        InvalidateRows();
    }
    const nlohmann::json* selectedPath = JsonMember(in, "selected_path");
    // Unlike the expansion, a missing or unusable entry here clears the selection.
    selected = selectedPath != nullptr && selectedPath->is_array()
                   ? FindNodeByPath(PathOfJson(*selectedPath))
                   : nullptr;
    if (selected != nullptr && !selected->selectable) {
        selected = nullptr;
    }
    ClampScroll();
    // The selection wins over the saved scroll position: if that leaves its row out of view, the
    // tree scrolls on to it.
    ScrollToNode(selected);
    SyncScrollBar();
    // Called last, when rows and scroll are settled, and only for a new selection; clearing it or
    // finding the same node again stays silent.
    if (selected != nullptr && selected != before) {
        NotifyListeners("GLTreeView::onSelected", onSelected, selected);
    }
}
