#pragma once

#include "render/GLColor.h"
#include "render/TextFit.h"
#include "ui/GLChildWindow.h"
#include "ui/Notify.h"
#include "widgets/GLStringListModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PointerPass;

class GLScrollBarV;

// A one-line box that shows the selected item of a list of strings and
// opens below itself a list of up to visibleRows items to choose from. The
// box is drawn in the window's clipped pass, the open list in its overlay
// pass (DrawOverlay), over every sibling and past the window's clip; the hit
// test covers the open list, so clicks on it reach the widget.
//
// The items live in a shared GLStringListModel. With at least one item the
// selection is always a valid index (-1 only while the list is empty), which
// ClampIndices keeps after every change of the items, the state or the
// indices. The selection moves by picking, by keys (Return, Escape, Home,
// End, Page Up/Down, Up, Down) and through SetSelectedIndex; only these call
// onSelectionChanged, and only when it really changed. Opening and closing
// call onOpenChanged; whether the list is open is the shell's one open
// popup (PopupOpen), so that opening it closes any other. Saves
// "selected_index" and "scroll_index" unless saveSelection is off.
class GLDropdown : public GLChildWindow {
public:
    GLDropdown();
    explicit GLDropdown(uint32_t widgetId);
    ~GLDropdown() override;

    // The base Init, the eight colours, ClampIndices; true.
    bool Init() override;
    void Destroy() override;
    // The box: fill, arrow, border and the selected item's text (or
    // "(select item)"), shifted by the offsets.
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // The open list below the box and an attached, visible scroll bar.
    void DrawOverlay(double x1, double y1, double x2, double y2, double offsetX,
                     double offsetY) override;
    void DrawRelative(double offsetX, double offsetY) override;
    void EventMouseOut() override;
    // Left button on an item: picks it (closing the list with
    // closeOnSelect); on the box: opens or closes the list. The wheel
    // scrolls the open list.
    void EventMouseClick(int button, double x, double y) override;
    // While active and visible, without Ctrl and Alt, with items, when the
    // keys reach the list first (ShowsFocus: it holds the focus, or its
    // open list does).
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // The list closes, onOpenChanged hearing it (the focus leaving the box,
    // the box hidden, another popup opening).
    void ClosePopup() override;
    // 16 with saveSelection, else 0 (no state at all).
    unsigned GetStateFlags() const override;
    void SaveExtraState(nlohmann::json& out) override;
    // Takes the two indices when they are integers, then clamps; no
    // listener called.
    void ApplyExtraState(const nlohmann::json& in) override;
    // The box, or the open list of a non-empty model.
    bool HitTest(double x, double y) override;
    // Hover, the wheel, the scroll bar, and a left press that picks the
    // hovered item or, outside box, list and bar, closes the list.
    using GLChildWindow::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // Shares the model (a new empty one for null); clamps, no listener.
    void SetModel(std::shared_ptr<GLStringListModel> newModel);
    const std::shared_ptr<GLStringListModel>& GetModel() const { return model; }
    // The model's items; after changing them, call ClampIndices. Handing
    // them out to be changed drops what ItemEnds worked out.
    std::vector<std::string>& GetItems() {
        itemEnds_.clear();
        return model->items;
    }
    const std::vector<std::string>& GetItems() const { return model->items; }
    // Null for an index that is negative or past the end.
    const std::string* GetItem(int index) const;
    int GetItemCount() const;
    // Copies the strings into the same model object; a selection at or past
    // the new end becomes 0 (-1 for an empty list). No listener. The items
    // have no heads.
    void SetItems(const std::vector<std::string>& items);
    // The same with each item's head (GLStringListModel::heads).
    void SetItems(const std::vector<std::string>& items, const std::vector<size_t>& heads);
    // Appends one item; a negative selection becomes 0. No listener.
    void AddItem(const std::string& item);
    // No items, selection -1, scroll 0; an open list closes without a
    // listener called.
    void Clear();
    // Opens or closes the list; onOpenChanged when notify is set and it
    // changed.
    void SetOpen(bool shouldOpen, bool notify);
    // Selects the index clamped into the items (-1 with none); nothing when
    // that is the selection already, else onSelectionChanged when notify is
    // set. Does not scroll the list.
    void SetSelectedIndex(int index, bool notify);
    // Attaches a vertical bar for the open list (not owned; null detaches).
    void SetScrollBar(GLScrollBarV* bar);

    // visibleRows and wheelStep at least 1; with no items selection -1,
    // scroll 0 and no hovered row; with items the selection within them,
    // the scroll within 0..GetMaxScroll and a hovered row past the end none.
    void ClampIndices();
    // Rows of the open list: visibleRows, at most the items, at least 1.
    int ShownRows() const;
    // The last first row that still fills the list: items - ShownRows, at
    // least 0.
    int GetMaxScroll() const;
    // Where a list of rows as tall as the box (top, bottom in normalised
    // coordinates) opens: below the box, above it when that would pass the
    // screen's bottom edge, or down from the top edge when that passes too.
    static void ListSpanFor(double boxTop, double boxBottom, int rows, double& top, double& bottom);
    // The open list's rectangle, of the stored box rectangle (without any
    // offset): as wide as its longest item needs at the list's size, at
    // least the box's width and within the screen (moved left where it
    // would pass the right edge), ShownRows rows as tall as the box, placed
    // by ListSpanFor.
    void GetListRect(double& left, double& top, double& right, double& bottom) const;
    // The item under a point of the open, non-empty list (less the scroll
    // offset), else -1.
    int ItemAt(double x, double y) const;
    // Writes the list's rows into the attached bar (shown only while the list
    // is open and longer than its rows); reads its position back while the
    // user operates it.
    void SyncScrollBar();
    void FollowScrollBar();
    // The text size of box and list, in pixels: 72 % of the box's height
    // for fontSize 0 or less, else fontSize (following the height with
    // scaleFontWithHeight).
    int NominalFontSize() const;
    // The same, a fixed size drawn smaller where the line's ink would reach
    // past the box's outline (BoxTextSize), no larger than largestFontPx:
    // the largest an item is drawn.
    int BoxFontSize() const;
    // The size of the box's item: BoxFontSize; with ownItems, the largest
    // from there down to the floor at which every item is whole in the box.
    int ItemFontSize() const;
    // The least width in pixels of a box whose item, short of the arrow,
    // has textPx (its padding included).
    static double WidthPxForText(double textPx);

    int32_t selectedIndex = -1;
    int32_t hoveredIndex = -1;
    // The first item shown in the open list.
    int32_t scrollIndex = 0;
    int32_t visibleRows = 6;
    int32_t wheelStep = 1;
    // Picking an item, or Enter on the open list, closes it.
    bool closeOnSelect = true;
    // Take part in saved widget state.
    bool saveSelection = true;
    std::unique_ptr<GLColor> boxColor;
    // The box while open or under the pointer.
    std::unique_ptr<GLColor> boxActiveColor;
    std::unique_ptr<GLColor> listColor;
    std::unique_ptr<GLColor> borderColor;
    std::unique_ptr<GLColor> textColor;
    std::unique_ptr<GLColor> hoverItemColor;
    std::unique_ptr<GLColor> selectedItemColor;
    std::unique_ptr<GLColor> arrowColor;
    bool drawBorder = true;
    double borderWidth = 5.0; // pixels
    // The text starts textPadding / screen width right of the left edge (3
    // pixels at 6).
    double textPadding = 6.0;
    // 0 or less: from the box height.
    int32_t fontSize = 0;
    // A fixed fontSize follows the box height.
    bool scaleFontWithHeight = true;
    // Items are drawn no larger than this (pixels), so that a list reads no
    // larger than the texts beside it; 0 or less: no limit.
    int32_t largestFontPx = 0;
    // The items are the owner's own texts (a filter's choices), not the
    // grower's: they are drawn at the largest size at which every one of
    // them is whole in the box, rather than cut there.
    bool ownItems = false;
    GLScrollBarV* scrollBar = nullptr;
    Listeners<int> onSelectionChanged;
    Listeners<bool> onOpenChanged;
    std::shared_ptr<GLStringListModel> model = std::make_shared<GLStringListModel>();
    bool boxHovered = false;
    // A left press landed on the scroll bar and the button is still down.
    bool scrollBarCaptured = false;

private:
    // Opens or closes (hover cleared, onOpenChanged, the bar in step).
    void Toggle();
    // Moves the first shown row by rows, clamped, and claims the wheel.
    void ScrollBy(int rows);
    // The first shown row follows the selection after Up or Down.
    void KeepSelectionInView(bool down);
    bool ScrollBarHit(double x, double y) const;
    // With drawBorder: the outline of the box or of the open list, in the
    // focus colour while the keys reach the list first (OutlineEditor).
    void DrawOutline(double left, double top, double right, double bottom) const;
    // The text of the item at index ("(select item)" for none) in the room
    // from left to right (the box short of its arrow, or a row of the
    // list), textPadding in from its left end, at size: where it is too
    // long there, cut around "..." keeping its first word and what tells it
    // from the other items (ElideKeepingFirstWord with ItemEnds); clipped to
    // the room only where it is still too tall, when clip is set.
    void DrawItemText(int index, double left, double right, double top, double bottom, int size,
                      bool clip) const;
    // The one size of the open list's items: the box's (ItemFontSize), else
    // the largest down to the floor at which the longest item is whole in
    // a list as wide as the screen allows; widthPx the list's width then,
    // at least the box's.
    int ListFontSize(double& widthPx) const;
    // What the open list keeps from the screen's edges, in pixels.
    static constexpr double kListMarginPx = 4.0;
    // What each item shares at its ends with the others. Worked out again
    // after the items change (SetItems, AddItem, Clear, SetModel, GetItems)
    // or where their count is not the one it was worked out for.
    const std::vector<SharedEnds>& ItemEnds() const;
    bool InListRect(double x, double y) const;
    // The arrow's width in a box that wide (normalised device coordinates):
    // a share of it, at least kArrowLeastPx pixels.
    static double ArrowWidth(double boxWidth);
    static constexpr double kArrowShare = 0.05;
    static constexpr double kArrowLeastPx = 5.0;

    mutable std::vector<SharedEnds> itemEnds_;
};
