#pragma once

#include "render/GLColor.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct PointerPass;

class GLScrollBarV;

// A hierarchy of labelled nodes shown as a scrollable list of rows: each row
// indented by its depth and joined to its parent by guide lines, a parent
// with an expander box (plus when collapsed, minus when expanded). One node
// at a time is selected. The tree owns its nodes; the owner rebuilds them
// with Clear, AddRootNode and AddChildNode whenever its data change and
// writes a node's label, colour and enabled flag directly. Expansion and
// structure change only through the tree's operations (after writing a
// node's expanded flag directly, call InvalidateRows).
//
// Listeners: onSelected (the selection changed), onSelectedAgain (the
// selected node's row was clicked again), onActivated (a leaf was
// double-clicked, or Enter, Space or keypad Enter pressed on it) and
// onExpanded (a parent was expanded or collapsed), each called only by the
// user's actions and by the operations given notify.
//
// Saves, as "treeview" version 2 (the class keys only), the scroll index, the
// selected node's path and the paths of the expanded parents, so that a tree
// rebuilt with the same paths comes back as it was; version 1 (paths of one
// element as plain strings) is migrated.
class GLTreeView : public GLChildWindow {
public:
    class Node {
    public:
        Node(std::string label, std::string key, std::string tag);

        std::string label;
        // The owner's identifier of the node.
        std::string key;
        // A second identifier, preferred as path element.
        std::string tag;
        bool expanded = true;
        // False draws text, guides and expander at 0.55 of their alpha.
        bool enabled = true;
        bool useOwnColor = false;
        GLColor color{1.0f, 1.0f, 1.0f, 1.0f};
        // Counts as a parent without children; set by the first child.
        bool expandable = false;
        // False for a node that stands for nothing the owner can act on (a
        // heading, a group): it never becomes the selection, so a click or
        // a key leaves the highlight where it is; it still expands and
        // collapses.
        bool selectable = true;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;

        // Has children or is expandable: only parents expand and collapse.
        bool IsParent() const { return expandable || !children.empty(); }

    private:
        friend class GLTreeView;
        // Its index in the tree's visible-row list when that was built last;
        // valid only while the list holds this node at that index.
        int rowIndex_ = -1;
    };

    struct VisibleRow {
        Node* node = nullptr;
        int depth = 0;
    };
    using Path = std::vector<std::string>;

    GLTreeView();
    explicit GLTreeView(uint32_t widgetId);
    ~GLTreeView() override;

    // The base Init, the eight colours, the minimum size 180 x 120 px,
    // ClampScroll; true.
    bool Init() override;
    // Clear, the base Destroy, then the colours.
    void Destroy() override;
    // Stores the rectangle, ClampScroll, FollowScrollBar, SyncScrollBar;
    // then, when visible and not empty: background, the selected or hovered
    // row's fill, guides and expanders, the labels clipped to the tree, and
    // the border. Shifted by the offsets.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    // Not hovered, no hovered row.
    void EventMouseOut() override;
    // Wheel (3 up, 4 down): wheelStep rows. Left button on a row: focus,
    // select it (onSelectedAgain when it was selected already, unless on its
    // expander; nothing for a node that is not selectable), then toggle it on
    // its expander, or on a second click on the same node within
    // doubleClickMs toggle a parent or activate a leaf.
    void EventMouseClick(int button, double x, double y) override;
    // While active, visible and focused, without Ctrl and Alt, over at least
    // one row: Enter/Space/keypad Enter toggle or activate, -/+ collapse or
    // expand, Right and Left expand, descend, collapse or go to the parent,
    // Up, Down, Home, End, PageUp and PageDown move the selection; it moves
    // past the rows that are not selectable.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    const char* GetStateType() const override;
    unsigned GetStateFlags() const override;
    int GetStateVersion() const override;
    bool CanMigrateState(int from) const override;
    // From version 1: a string "selected_path" and the string elements of
    // "expanded_paths" become paths of that one element.
    bool MigrateState(nlohmann::json& state, int from) override;
    // "scroll_index", "selected_path" (empty array for none) and
    // "expanded_paths" (an array of paths).
    void SaveExtraState(nlohmann::json& out) override;
    // An integer "scroll_index"; an array "expanded_paths" collapses every
    // parent and expands those it names; "selected_path" selects the node it
    // names (nothing when absent or unmatched). No listener is called except
    // onSelected, once, when the selection changed to a node.
    void ApplyExtraState(const nlohmann::json& in) override;
    // The hovered row under the pointer and the claim of a held left button;
    // follows and synchronises the scroll bar.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // A new root (defaults: expanded, enabled), appended after the others.
    Node* AddRootNode(const std::string& label, const std::string& key, const std::string& tag);
    // A new last child of parent, which becomes expandable; a null parent
    // adds a root. Null, adding nothing, for a parent of another tree.
    // Cheap: the visible-row list is rebuilt once when next needed.
    Node* AddChildNode(Node* parent, const std::string& label, const std::string& key,
                       const std::string& tag);
    // Deletes every node; scroll index 0, no hovered row, no selection, no
    // previous click. No listener is called.
    void Clear();
    // Puts the node, with its subtree, under parent (null: among the roots)
    // at that index of its children as they are without the node (clamped
    // to the end). The node stays the same object: a selection on it stays.
    // False, changing nothing, for a node or parent of another tree, or a
    // parent inside the node's subtree.
    bool MoveNode(Node* node, Node* parent, size_t index);
    // Deletes the node and its subtree; a selection, hover or previous
    // click in it is dropped. No listener is called. False for a node of
    // another tree.
    bool RemoveNode(Node* node);
    // Selects the node (null, or a node of another tree, clears the
    // selection; a node that is not selectable changes nothing) and scrolls
    // it into view; onSelected when notify is set and the selection changed
    // to a node.
    void SelectNode(Node* node, bool notify);
    // Expands or collapses a parent; collapsing a selectable ancestor of the
    // selection selects the collapsed node first (onSelected before
    // onExpanded).
    // Nothing for a null node, a leaf, a node of another tree, or a node
    // already in that state.
    void SetExpanded(Node* node, bool expanded, bool notify);
    void ToggleExpanded(Node* node, bool notify);
    // onActivated with the node.
    void NotifyActivated(Node* node);
    // The fewest rows of scrolling that bring a visible node into view.
    void ScrollToNode(Node* node);
    // wheelStep at least 1, the scroll index within 0..GetMaxScrollIndex,
    // the hovered row -1 unless it is a row.
    void ClampScroll();
    // The rows of a pre-order walk that descends into expanded parents only.
    // Built once after every change of the nodes, then reused.
    const std::vector<VisibleRow>& GetVisibleRows() const;
    int GetVisibleRowCount() const;
    // The node's index among the visible rows; -1 for null or a hidden node.
    int GetRowOfNode(const Node* node) const;
    // Forces the visible-row list to be rebuilt (after the owner wrote a
    // node's expanded flag or children directly).
    void InvalidateRows();
    static Node* GetFirstChild(const Node* node);

    // Row geometry: rows max(ZoomScaled(rowHeightPx, 14, 96), 14) pixels
    // nominally, dividing the widget's height evenly among as many as fit.
    int GetVisibleRowCapacity() const;
    int GetMaxScrollIndex() const;
    // The height of one row, in normalised device coordinates.
    double GetRowHeight() const;
    // The visible-row index at the point (screen coordinates), or -1.
    int GetRowAt(double x, double y) const;
    // The point lies on the expander box of a shown parent's row.
    bool IsOnExpander(int row, double x, double y) const;
    // The label's pixel size for rows rowHeight high (normalised): fontSize
    // when positive (zoomed when scaleFontWithZoom), else 68 % of the row.
    int GetFontPx(double rowHeight) const;
    // The one size of every label in a tree from left to right with rows
    // rowHeight high: the largest, from GetFontPx down to the floor, at
    // which a label as long as the longest root's listed (shown or
    // scrolled out), and of leastLabelCells, fits its room at every depth
    // listed (GroupFontSize); a deeper label never lowers it, however long.
    int LabelSize(double left, double right, double rowHeight) const;

    // The bar (not owned, may be null) follows the rows from now on.
    void SetVerticalScrollBar(GLScrollBarV* bar);
    // Writes the rows into the bar: visibility, thumb, step and, unless the
    // user operates it, the position.
    void SyncScrollBar();
    // While the user operates the bar, the scroll index follows it.
    void FollowScrollBar();

    // The path elements (tag, else key, else label) from the root down.
    Path GetNodePath(const Node* node) const;
    // The paths of every expanded parent, in pre-order (collapsed subtrees
    // included).
    std::vector<Path> CollectExpandedPaths() const;
    // The node of the path, taking the first match at each level; null when
    // nothing matches or the path is empty.
    Node* FindNodeByPath(const Path& path) const;
    void SetNodeExpandable(Node* node, bool expandable);
    void SetNodeTag(Node* node, const std::string& tag);
    static int GetNodeDepth(const Node* node);
    static std::string GetPathElement(const Node* node);
    // other is a proper ancestor of node.
    static bool IsDescendantOf(const Node* node, const Node* other);
    // The node belongs to this tree.
    bool Contains(const Node* node) const;

    int32_t scrollIndex = 0;
    int32_t hoveredRow = -1;
    // Rows per wheel notch (below 2 scrolls 1).
    int32_t wheelStep = 2;
    double borderWidth = 5.0; // pixels
    double rowHeightPx = 32.0;
    double leftInsetPx = 6.0;
    double indentPx = 24.0;
    double expanderPx = 22.0;
    double textGapPx = 10.0;
    int32_t fontSize = 0; // 0 or less: from the row height
    // The characters a label has room for at every depth listed, however
    // narrow the tree: a cut name keeps as much as that (LabelSize).
    int32_t leastLabelCells = 0;
    bool drawBorder = true;
    bool scaleFontWithZoom = true;
    std::unique_ptr<GLColor> backgroundColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> hoverColor;
    std::unique_ptr<GLColor> selectionColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> selectedTextColor;
    std::unique_ptr<GLColor> expanderColor;
    std::unique_ptr<GLColor> guideColor;
    GLScrollBarV* scrollBar = nullptr;
    Listeners<Node*> onSelected;
    Listeners<Node*> onSelectedAgain;
    Listeners<Node*> onActivated;
    Listeners<Node*, bool> onExpanded;
    std::vector<std::unique_ptr<Node>> roots;
    Node* selected = nullptr;
    // The last left click on a row, on the program clock's ticks (this hides
    // the base class's own double-click time, kept in seconds).
    uint64_t lastClickTime = 0;
    Node* lastClickNode = nullptr;
    uint64_t doubleClickMs = 350;

private:
    // Appends the node under parent (null: a root), keeping the row count.
    Node* Attach(Node* parent, std::unique_ptr<Node> node);
    // The node taken out of its parent's (or the roots') children.
    std::unique_ptr<Node> Detach(Node* node);
    // After nodes moved or went: the rows, the scroll range and the bar.
    void RowsChanged();
    // Every node is deleted without recursion, however deep the tree.
    static void DeleteSubtrees(std::vector<std::unique_ptr<Node>>& list);
    void RebuildRows() const;
    // Calls visit on every node in pre-order, parents before children.
    template <typename Visit>
    void ForEachNode(Visit&& visit) const;
    // The node is listed among the visible rows (its ancestors expanded).
    static bool IsShown(const Node* node);
    // The shown rows first..last-1: fills, guides and expanders; labels.
    void DrawRows(double left, double top, double right, double rowHeight, int first,
                  int last) const;
    // Each label in the room its row leaves it, at LabelSize, shortened
    // around "..." where it is too long even there (ElideKeepingFirstWord).
    void DrawLabels(double left, double top, double right, double rowHeight, int first,
                    int last) const;
    // Where a label of that depth starts, and the pixels it has up to the
    // border, in a tree from left to right.
    double LabelX(double left, int depth) const;
    double LabelRoomPx(double left, double right, int depth) const;
    // The row when its node is selectable, else the nearest such row from it
    // in the direction step (+1 down, -1 up), else in the other; -1 when
    // none is.
    int SelectableRowNear(int row, int step) const;
    // Selects the node of that row, or of the nearest selectable one (see
    // SelectableRowNear), with notification; true.
    bool MoveSelectionTo(int row, int step);

    // Whether a node lies below expanded ancestors only, for the nodes met
    // last: a run of siblings or a chain of children is added without
    // walking up to the root each time. Forgotten whenever the expansion may
    // have changed.
    struct ShownMemo {
        const Node* node = nullptr;
        bool shown = false;
    };
    bool ShownNow(const Node* node) const;
    void RememberShown(const Node* node, bool shown) const;
    void ForgetShown() const;
    mutable std::array<ShownMemo, 2> shownMemo_{};
    mutable size_t nextShownMemo_ = 0;

    mutable std::vector<VisibleRow> rows_;
    // One entry for each depth listed; the first holds the most characters
    // of a listed root's label. Built with the rows; a label written in
    // place counts once it is shown or the rows are built again.
    mutable std::vector<size_t> longestLabels_;
    // Reaches longestLabels_ to the row's depth; raises its first to a
    // root's label.
    void CountLabel(const VisibleRow& row) const;
    mutable bool rowsValid_ = true;
    // The number of visible rows, kept through additions without a rebuild.
    mutable int rowCount_ = 0;
    mutable bool rowCountValid_ = true;
    std::unordered_set<const Node*> nodes_;
};

// The pixel height of one nominal row: max(ZoomScaled(rowHeightPx, 14, 96), 14).
double TreeRowPixels(double rowHeightPx);
// How many rows of rowPx pixels fit in heightPx pixels (at least one, the
// height raised to one row).
int TreeRowCapacity(double heightPx, double rowPx);
