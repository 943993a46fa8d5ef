/*
 * Draws a box showing one chosen text out of a list, and opens that list over the window to choose
 * another by mouse or keyboard. The item texts live in a model that can be shared, while the
 * selection, first shown row and hovered row are indices into it, so ClampIndices runs after item
 * changes and before input or drawing uses them. Draw paints the box and DrawOverlay the open
 * list; both take their sizes from the same font and rectangle methods that hit testing uses. An
 * optional scroll bar exchanges its position with scrollIndex: FollowScrollBar must read it before
 * SyncScrollBar writes it back.
 */
#include "widgets/GLDropdown.h"

#include "framework/FrameDemand.h"
#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "framework/input/KeyCodes.h"
#include "framework/input/Mouse.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "render/ToFloat.h"
#include "ui/GLScrollBarV.h"
#include "ui/PointerPass.h"
#include "ui/StateJson.h"
#include "widgets/PopupSpan.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Stands in for an index without an item, such as -1 on an empty list. Being a std::string, it can
// be bound to the same reference as a real item in DrawItemText.
const std::string kNoItemText = "(select item)";

} // namespace

GLDropdown::GLDropdown() = default;

GLDropdown::GLDropdown(uint32_t widgetId) {
    id = widgetId;
}

GLDropdown::~GLDropdown() = default;

// Replaces colours set earlier with these defaults, so an owner's own colours have to be assigned
// after this call.
bool GLDropdown::Init() {
    GLChildWindow::Init();
    boxColor = std::make_unique<GLColor>(0.2f, 0.28f, 0.55f, 1.0f);
    boxActiveColor = std::make_unique<GLColor>(0.28f, 0.38f, 0.72f, 1.0f);
    listColor = std::make_unique<GLColor>(0.08f, 0.1f, 0.14f, 1.0f);
    borderColor = std::make_unique<GLColor>(0.8f, 0.82f, 0.88f, 1.0f);
    textColor = std::make_unique<GLColor>(0.98f, 0.98f, 0.98f, 1.0f);
    hoverItemColor = std::make_unique<GLColor>(0.18f, 0.24f, 0.45f, 1.0f);
    selectedItemColor = std::make_unique<GLColor>(0.24f, 0.38f, 0.7f, 1.0f);
    arrowColor = std::make_unique<GLColor>(1.0f, 0.95f, 0.25f, 1.0f);
    ClampIndices();
    return true;
}

// Releases the colours; the model and the indices stay as they are. Init creates the colours
// again.
void GLDropdown::Destroy() {
    GLChildWindow::Destroy();
    boxColor.reset();
    boxActiveColor.reset();
    listColor.reset();
    borderColor.reset();
    textColor.reset();
    hoverItemColor.reset();
    selectedItemColor.reset();
    arrowColor.reset();
}

int GLDropdown::GetItemCount() const {
    return model->Count();
}

const std::string* GLDropdown::GetItem(int index) const {
    return std::as_const(*model).At(index);
}

// Never below 1, even for an empty list, so the row arithmetic keeps a usable count. With
// visibleRows 6, three items give 3 and ten items give 6.
int GLDropdown::ShownRows() const {
    return std::max(std::min(static_cast<int>(visibleRows), GetItemCount()), 1);
}

// The largest first row that still fills the list: ten items with 6 shown give 4, and 0 means
// everything fits.
int GLDropdown::GetMaxScroll() const {
    return std::max(GetItemCount() - ShownRows(), 0);
}

// Brings the indices back into range without telling the listeners. An empty list gives -1 for
// selection and hover; otherwise a selection of -1 becomes 0, so a filled list has a selected item
// after this call. With 10 items, 4 shown and scrollIndex 9, the scroll becomes 6.
void GLDropdown::ClampIndices() {
    // Has to come before the scroll is clamped, because GetMaxScroll reads visibleRows through
    // ShownRows.
    visibleRows = std::max(visibleRows, 1);
    wheelStep = std::max(wheelStep, 1);
    const int count = GetItemCount();
    if (count == 0) {
        selectedIndex = -1;
        scrollIndex = 0;
        hoveredIndex = -1;
        return;
    }
    selectedIndex = std::clamp(static_cast<int>(selectedIndex), 0, count - 1);
    scrollIndex = std::clamp(static_cast<int>(scrollIndex), 0, GetMaxScroll());
    if (hoveredIndex >= count) {
        hoveredIndex = -1;
    }
}

void GLDropdown::SetModel(std::shared_ptr<GLStringListModel> newModel) {
    Redraws().Request();
    // A null model is replaced by an empty one, since the other methods dereference it unchecked.
    // The model is shared, not copied: SetItems, AddItem and Clear change it for its other holders
    // too.
    model = newModel ? std::move(newModel) : std::make_shared<GLStringListModel>();
    // The cached ends belong to the old texts. ItemEnds notices only a changed item count, so a
    // new model with the same count would otherwise keep them.
    itemEnds_.clear();
    ClampIndices();
    SyncScrollBar();
}

void GLDropdown::SetItems(const std::vector<std::string>& items) {
    SetItems(items, {});
}

void GLDropdown::SetItems(const std::vector<std::string>& items, const std::vector<size_t>& heads) {
    Redraws().Request();
    model->items = items;
    model->heads = heads;
    itemEnds_.clear();
    // A selection past the new end goes back to the first item, where ClampIndices alone would
    // choose the last: index 4 with three new items becomes 0, not 2. An index still in range is
    // kept, even if its text is now different.
    if (selectedIndex >= GetItemCount()) {
        selectedIndex = items.empty() ? -1 : 0;
    }
    ClampIndices();
    SyncScrollBar();
}

void GLDropdown::AddItem(const std::string& item) {
    model->items.push_back(item);
    itemEnds_.clear();
    if (selectedIndex < 0) {
        selectedIndex = 0;
    }
    ClampIndices();
    SyncScrollBar();
}

// Closes the list through SetPopupOpen rather than SetOpen, so onOpenChanged is not called; the
// lost selection is not reported either.
void GLDropdown::Clear() {
    model->items.clear();
    model->heads.clear();
    itemEnds_.clear();
    selectedIndex = -1;
    hoveredIndex = -1;
    scrollIndex = 0;
    SetPopupOpen(false);
    SyncScrollBar();
}

void GLDropdown::SetOpen(bool shouldOpen, bool notify) {
    if (PopupOpen() == shouldOpen) {
        return;
    }
    SetPopupOpen(shouldOpen);
    hoveredIndex = -1;
    // The state is read again, so listeners hear of the change only if it really took effect.
    if (notify && PopupOpen() == shouldOpen) {
        NotifyListeners("GLDropdown::onOpenChanged", onOpenChanged, shouldOpen);
    }
    // After the listeners, so that the bar matches whatever open state and items they leave
    // behind.
    SyncScrollBar();
}

void GLDropdown::Toggle() {
    SetOpen(!PopupOpen(), true);
}

// Clamps instead of rejecting: with five items, 5 selects item 4 and -1 selects item 0. An
// unchanged result returns early, so stepping past either end notifies nobody. The scroll position
// is left alone; callers that need the item in view adjust it themselves.
void GLDropdown::SetSelectedIndex(int index, bool notify) {
    const int count = GetItemCount();
    const int target = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    if (target == selectedIndex) {
        return;
    }
    Redraws().Request();
    selectedIndex = target;
    if (notify && target >= 0) {
        NotifyListeners("GLDropdown::onSelectionChanged", onSelectionChanged, target);
    }
}

// The bar is kept as a plain pointer and is not deleted here, so it must stay alive while set.
// Null detaches it.
void GLDropdown::SetScrollBar(GLScrollBarV* bar) {
    scrollBar = bar;
    SyncScrollBar();
}

// Pushes the list's state to the bar, which is shown only while the list is open and has more
// items than rows. Call it after a change to the items, the scroll or the open state.
void GLDropdown::SyncScrollBar() {
    if (scrollBar == nullptr) {
        return;
    }
    const int count = GetItemCount();
    const int rows = ShownRows();
    scrollBar->SyncRows(count, rows, scrollIndex);
    scrollBar->visible = PopupOpen() && rows < count;
}

// The opposite direction of SyncScrollBar: takes the position from the bar while the user operates
// it. Syncing first would overwrite the dragged position with the old scrollIndex.
void GLDropdown::FollowScrollBar() {
    if (scrollBar != nullptr && PopupOpen() && scrollBar->IsOperated()) {
        scrollIndex = scrollBar->FirstRowFor(GetItemCount(), ShownRows());
    }
}

// Gives the list one box height per row; y grows upwards, so boxTop is the larger value. A box
// from 0.5 down to 0.4 with 6 rows asks for a height of 0.6. The lower limits keep that height
// above zero for a degenerate box or row count.
void GLDropdown::ListSpanFor(double boxTop, double boxBottom, int rows, double& top,
                             double& bottom) {
    PopupSpan(boxTop, boxBottom, std::max(rows, 1) * std::max(boxTop - boxBottom, 1e-9), top,
              bottom);
}

void GLDropdown::GetListRect(double& left, double& top, double& right, double& bottom) const {
    // As wide as its longest item needs, within the screen, starting at the
    // box's left edge or moved left to stay inside the screen.
    double widthPx = 0.0;
    ListFontSize(widthPx);
    const ScreenPixels screen = CurrentScreenPixels();
    // The screen is 2.0 units wide in these coordinates, hence the factor 2 when turning pixels
    // into a width.
    const double width = 2.0 * widthPx / screen.width;
    const double margin = 2.0 * kListMarginPx / screen.width;
    left = x1;
    right = x1 + std::max(width, x2 - x1);
    // A list no wider than its box stays aligned with it, even at the screen's edge. A wider one
    // moves left by its overshoot, but no further than the left margin: with margin 0.01, a list
    // from 0.6 to 1.1 shifts by 0.11 to 0.49..0.99.
    if (right > 1.0 - margin && right - left > x2 - x1) {
        const double shift =
            std::min(right - (1.0 - margin), std::max(left - (-1.0 + margin), 0.0));
        left -= shift;
        right -= shift;
    }
    ListSpanFor(y1, y2, ShownRows(), top, bottom);
}

// Takes the pointer's position with the scroll offset still in it, and removes the offset because
// GetListRect works from the stored box. Callers must not remove it beforehand.
bool GLDropdown::InListRect(double x, double y) const {
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetListRect(left, top, right, bottom);
    x -= ox;
    y -= oy;
    return left <= x && x <= right && bottom <= y && y <= top;
}

// Counts rows down from the list's top edge. With top 0.4, row height 0.1 and y 0.15 the quotient
// is 2.5, so row 2; with scrollIndex 3 that is item 5. Returns -1 while closed, when empty or
// outside the list.
int GLDropdown::ItemAt(double x, double y) const {
    if (!PopupOpen() || GetItemCount() == 0 || !InListRect(x, y)) {
        return -1;
    }
    double ox = 0.0, oy = 0.0;
    GetScrollOffset(ox, oy);
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetListRect(left, top, right, bottom);
    const double rowHeight = std::max(y1 - y2, 1e-9);
    // The list's bottom edge belongs to its last shown row, not to the item
    // after it.
    const int row =
        std::min(static_cast<int>(std::floor((top - (y - oy)) / rowHeight)), ShownRows() - 1);
    const int index = scrollIndex + std::max(row, 0);
    return index < GetItemCount() ? index : -1;
}

bool GLDropdown::ScrollBarHit(double x, double y) const {
    return scrollBar != nullptr && scrollBar->visible && scrollBar->HitTest(x, y);
}

// The open list counts as part of the widget, although it lies outside the box.
bool GLDropdown::HitTest(double x, double y) {
    return BaseHitTest(x, y) || (PopupOpen() && GetItemCount() > 0 && InListRect(x, y));
}

void GLDropdown::ScrollBy(int rows) {
    ClampIndices();
    scrollIndex = std::clamp(static_cast<int>(scrollIndex) + rows, 0, GetMaxScroll());
    SyncScrollBar();
    ClaimMouseThisFrame();
}

// Leaves scrollBarCaptured set, so a drag on the scroll bar goes on when the pointer leaves the
// widget.
void GLDropdown::EventMouseOut() {
    hovered = false;
    boxHovered = false;
    hoveredIndex = -1;
}

void GLDropdown::EventMouseClick(int button, double x, double y) {
    if (button == MouseButtonWheelUp || button == MouseButtonWheelDown) {
        if (PopupOpen()) {
            ScrollBy(button == MouseButtonWheelUp ? -wheelStep : wheelStep);
        }
        return;
    }
    if (button != MouseButtonLeft) {
        return;
    }
    const int item = ItemAt(x, y);
    if (item >= 0) {
        GLChildWindow::EventMouseClick(button, x, y);
        // The count is read again because the base class has handled the click in between.
        const int target = std::min(item, GetItemCount() - 1);
        if (target != selectedIndex) {
            selectedIndex = target;
            NotifyListeners("GLDropdown::onSelectionChanged", onSelectionChanged, target);
        }
        // The open state is checked after the listeners have run: if one of them closed the list,
        // Toggle would open it again.
        if (closeOnSelect && PopupOpen()) {
            Toggle();
        }
    } else {
        // A press on the bar neither toggles the list nor reaches the base class. The capture
        // lasts until MouseProcessing sees the left button up.
        scrollBarCaptured = ScrollBarHit(x, y);
        if (!scrollBarCaptured) {
            GLChildWindow::EventMouseClick(button, x, y);
            if (BaseHitTest(x, y)) {
                Toggle();
            }
        }
    }
    ClaimMouseThisFrame();
}

// Runs the pointer's share of a frame: positions first, then hover, wheel, a held scroll bar and
// finally presses. An inactive, hidden or empty-sized widget does nothing.
void GLDropdown::MouseProcessing(PointerPass& pass) {
    if (!active || !visible || !(x1 < x2) || !(y1 > y2)) {
        return;
    }
    ClampIndices();
    FollowScrollBar();
    SyncScrollBar();
    const double x = pass.x;
    const double y = pass.y;
    boxHovered = BaseHitTest(x, y);
    const bool barHit = ScrollBarHit(x, y);
    hoveredIndex = PopupOpen() ? ItemAt(x, y) : -1;
    hovered = boxHovered || barHit || hoveredIndex >= 0 || scrollBarCaptured;
    for (const int wheel : {MouseButtonWheelUp, MouseButtonWheelDown}) {
        // An open list takes the wheel wherever the pointer is; a closed one only while the
        // pointer is over its box.
        if (pass.Pressed(wheel) && (boxHovered || hoveredIndex >= 0 || barHit || PopupOpen())) {
            ScrollBy(wheel == MouseButtonWheelUp ? -wheelStep : wheelStep);
        }
    }
    // While the bar is held the pass is consumed, including the one in which the button goes up,
    // so that dragging across rows selects nothing.
    if (scrollBarCaptured) {
        pass.Consume();
        if (!pass.Down(MouseButtonLeft)) {
            scrollBarCaptured = false;
        }
        return;
    }
    if (!pass.Pressed(MouseButtonLeft) || !PopupOpen()) {
        return;
    }
    if (hoveredIndex >= 0) {
        SetSelectedIndex(hoveredIndex, true);
        if (closeOnSelect) {
            SetOpen(false, true);
        }
        // A press on an item is used up here, whereas the press outside that closes the list is
        // not consumed. A press on the box is left to EventMouseClick, whose Toggle would reopen a
        // list already closed here.
        pass.Consume();
    } else if (!boxHovered && !barHit && !InListRect(x, y)) {
        // A press anywhere else closes the list.
        SetOpen(false, true);
    }
}

// Scrolls by the least amount that shows the selection, checking only the edge it moves towards.
// With 5 rows and scrollIndex 2, moving down to item 7 gives 7 - 5 + 1 = 3; moving up to item 1
// gives 1.
void GLDropdown::KeepSelectionInView(bool down) {
    if (down) {
        if (selectedIndex >= scrollIndex + ShownRows()) {
            scrollIndex = selectedIndex - ShownRows() + 1;
        }
    } else {
        scrollIndex = std::min(scrollIndex, selectedIndex);
    }
    scrollIndex = std::clamp(static_cast<int>(scrollIndex), 0, GetMaxScroll());
}

void GLDropdown::ClosePopup() {
    SetOpen(false, true);
}

// Returns true when the key was used. Ctrl and Alt combinations, an empty list and a widget not
// showing focus leave the key to the caller.
bool GLDropdown::EventKeyDown(int key, bool /*shift*/, bool ctrl, bool alt) {
    if (!active || !visible || !ShowsFocus() || ctrl || alt) {
        return false;
    }
    ClampIndices();
    const int count = GetItemCount();
    if (count == 0) {
        return false;
    }
    // One row less than a full page, so a row stays visible as a link between pages: 6 rows move
    // by 5. The step is at least 1.
    const int page = std::max(static_cast<int>(visibleRows), 2) - 1;
    switch (key) {
        case kKeyReturn:
        case kKeyKeypadEnter:
            if (!PopupOpen()) {
                SetOpen(true, true);
            } else if (closeOnSelect) {
                SetOpen(false, true);
            }
            break;
        case kKeyEscape:
            // With the list closed Escape is reported as unused, leaving it free for another
            // purpose.
            if (!PopupOpen()) {
                return false;
            }
            SetOpen(false, true);
            break;
        case kKeyHome:
            SetSelectedIndex(0, true);
            scrollIndex = 0;
            break;
        case kKeyEnd:
            SetSelectedIndex(count - 1, true);
            scrollIndex = GetMaxScroll();
            break;
        case kKeyPageUp:
        case kKeyPageDown:
            // Paging opens a closed list and moves only the scroll; the selection stays where it
            // is, possibly out of view.
            SetOpen(true, true);
            scrollIndex =
                std::clamp(scrollIndex + (key == kKeyPageUp ? -page : page), 0, GetMaxScroll());
            break;
        case kKeyDown:
        case kKeyUp:
            // On a closed list the key only opens it.
            if (!PopupOpen()) {
                SetOpen(true, true);
            } else {
                SetSelectedIndex(selectedIndex + (key == kKeyDown ? 1 : -1), true);
            }
            KeepSelectionInView(key == kKeyDown);
            break;
        default:
            return false;
    }
    SyncScrollBar();
    return true;
}

void GLDropdown::DrawOutline(double left, double top, double right, double bottom) const {
    if (!drawBorder || borderColor == nullptr) {
        return;
    }
    OutlineEditor(*this, left, top, right, bottom, borderColor.get(), nullptr, borderWidth);
}

double GLDropdown::ArrowWidth(double boxWidth) {
    return ArrowWidthInBox(boxWidth, kArrowShare, kArrowLeastPx);
}

// Uses the same share and minimum as ArrowWidth, so the computed width matches the arrow that is
// drawn; change the constants for both together.
double GLDropdown::WidthPxForText(double textPx) {
    return ArrowBoxWidthPx(textPx, kArrowShare, kArrowLeastPx);
}

// The size before any text is fitted. Without a fixed fontSize it is 0.72 of the box height: 40
// pixels give 28. With scaling, a font base of 32 makes 38.4 pixels the height of scale 1, so a
// 57.6 pixel box turns size 20 into 30; the scale stays within 0.5 to 4.
int GLDropdown::NominalFontSize() const {
    const Rend* rend = CoreRenderer();
    const double boxPx = (y1 - y2) * 0.5 * CurrentScreenPixels().height;
    int size = fontSize;
    if (fontSize <= 0) {
        size = static_cast<int>(std::floor(0.72 * boxPx));
    } else if (scaleFontWithHeight) {
        const double base = rend != nullptr ? rend->fontBaseSize : 32.0;
        const double scale = std::clamp(boxPx / std::max(1.2 * base, 1.0), 0.5, 4.0);
        size = static_cast<int>(std::lround(fontSize * scale));
    }
    return ScaledFontPx(size, 8, 220);
}

int GLDropdown::BoxFontSize() const {
    Rend* rend = CoreRenderer();
    const double boxPx = (y1 - y2) * 0.5 * CurrentScreenPixels().height;
    int size = NominalFontSize();
    if (largestFontPx > 0) {
        size = std::min(size, static_cast<int>(largestFontPx));
    }
    // An automatic size already follows from the box height, so only a fixed one goes on to be
    // fitted to it.
    if (fontSize <= 0 || rend == nullptr || rend->font == nullptr || !(boxPx > 0.0)) {
        return size;
    }
    // A fixed size too tall for the box is drawn smaller: inside the outline
    // (half of it lies within the box).
    const double insidePx = boxPx - (drawBorder ? borderWidth : 0.0);
    return BoxTextSize(*rend->font, size, insidePx);
}

void GLDropdown::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                      double offsetY) {
    WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    ClampIndices();
    // The bar is read before it is written, and both happen before Begin can end the drawing
    // early.
    FollowScrollBar();
    SyncScrollBar();
    if (!pass.Begin(offsetX, offsetY)) {
        return;
    }
    Rend* rend = pass.Renderer();
    const auto [left, top, right, bottom] = pass.Box();
    const ScreenPixels screen = CurrentScreenPixels();
    FillBox(left, top, right, bottom,
            PopupOpen() || boxHovered ? boxActiveColor.get() : boxColor.get());
    // The arrow spans from 2a to a left of the right edge.
    const double a = ArrowWidth(right - left);
    if (arrowColor != nullptr) {
        // Pointing down while closed, up while open.
        const double b = std::max(8.0 / screen.height, 0.22 * (top - bottom));
        FillUpDownArrow(right - 1.5 * a, (top + bottom) / 2.0, a, b, PopupOpen(), *arrowColor);
    }
    DrawOutline(left, top, right, bottom);
    if (rend->font != nullptr && Paintable(textColor)) {
        // The text ends as far left of the arrow as it starts right of the
        // box's edge.
        DrawItemText(selectedIndex, left, right - 2.0 * a, top, bottom, ItemFontSize(), true);
    }
}

// One entry per item, in item order, built when first needed. Only a different item count triggers
// a rebuild, so code that changes texts without changing their number must clear itemEnds_ itself.
const std::vector<SharedEnds>& GLDropdown::ItemEnds() const {
    if (itemEnds_.size() != model->items.size()) {
        std::vector<std::string_view> keys(model->items.begin(), model->items.end());
        itemEnds_ = SharedWithNeighbours(keys);
    }
    return itemEnds_;
}

// One size for the whole list, chosen by the item with the most characters, so the text does not
// change size with the selection. The font is measured by its cell width, so counting characters
// is enough. Without ownItems the length of the items is ignored.
int GLDropdown::ItemFontSize() const {
    Rend* rend = CoreRenderer();
    const int size = BoxFontSize();
    if (!ownItems || rend == nullptr || rend->font == nullptr) {
        return size;
    }
    size_t longest = 0;
    for (const std::string& item : model->items) {
        longest = std::max(longest, Utf8CharCount(item));
    }
    // The room DrawItemText gives the box's text: short of the arrow and
    // of the padding.
    const double widthPx =
        (x2 - x1 - 2.0 * ArrowWidth(x2 - x1)) * CurrentScreenPixels().width / 2.0 - textPadding;
    TTF& font = *rend->font;
    return FitFontSize(size, ShrinkFloorSize(size), longest, widthPx,
                       [&font](int s) { return font.GetCellWidth(s); });
}

// Gives the list's font size and, in widthPx, its width in pixels. The text shrinks only when the
// longest item is wider than the screen allows. With 30 characters of 12 pixels, padding 8 and a
// border of 1, need is 360 + 18 = 378; a 200 pixel box then gets a 378 pixel list if the screen
// has room.
int GLDropdown::ListFontSize(double& widthPx) const {
    Rend* rend = CoreRenderer();
    const ScreenPixels screen = CurrentScreenPixels();
    const int size = ItemFontSize();
    widthPx = (x2 - x1) * screen.width / 2.0;
    if (rend == nullptr || rend->font == nullptr) {
        return size;
    }
    size_t longest = 0;
    for (const std::string& item : model->items) {
        longest = std::max(longest, Utf8CharCount(item));
    }
    // The text's padding at both ends and the outline's inner half.
    const double extra = 2.0 * textPadding + (drawBorder ? borderWidth : 0.0) + 1.0;
    const double most = screen.width - 2.0 * kListMarginPx;
    TTF& font = *rend->font;
    const auto need = [&](int s) {
        return static_cast<double>(longest) * font.GetCellWidth(s) + extra;
    };
    const int fitted =
        LargestFittingSize(size, ShrinkFloorSize(size), [&](int s) { return need(s) <= most; });
    // Never narrower than the box. The upper bound is raised to the box width as well, because
    // std::clamp needs its bounds in order even when the box is wider than the room on the screen.
    widthPx = std::clamp(need(fitted), widthPx, std::max(most, widthPx));
    return fitted;
}

// Callers must have checked the renderer, its font and textColor, which are dereferenced here.
// With clip the text is clipped to its rectangle if it does not fit; the list passes false because
// DrawOverlay has one clip around the rows.
void GLDropdown::DrawItemText(int index, double left, double right, double top, double bottom,
                              int size, bool clip) const {
    Rend* rend = CoreRenderer();
    const ScreenPixels screen = CurrentScreenPixels();
    TTF& font = *rend->font;
    const std::string* item = GetItem(index);
    const std::string& text = item != nullptr ? *item : kNoItemText;
    const double widthPx = (right - left) * screen.width / 2.0 - textPadding;
    // At the size of its kind; where it is too long there it is cut alone,
    // keeping its first word and what tells it from the other items.
    const SharedEnds shared =
        item != nullptr ? ItemEnds()[static_cast<size_t>(index)] : SharedEnds{};
    std::string cut;
    const bool shortened =
        ElideKeepingFirstWordToWidth(text, widthPx, font.GetCellWidth(size), shared, cut);
    const std::string& shown = shortened ? cut : text;
    // Dividing by the width alone, without the factor 2, makes this half the padding in pixels.
    // The whole padding was taken from widthPx, so the other half remains at the right: padding 8
    // leaves 4 on either side.
    const auto x = ToFloat(left + textPadding / screen.width);
    const auto y = ToFloat((top + bottom) / 2.0);
    const bool fits =
        !clip || BoxFitsClip(TextLineBox(Utf8CharCount(shown), x, y, font.GetCellWidth(size),
                                         font.GetCellHeight(size), 0, screen),
                             left, top, right, bottom, screen);
    const ScopedWidgetClip scoped(left, top, right, bottom, !fits);
    const ScopedTextState textState;
    font.DrawText(shown.c_str(), x, y, 0.0f, size, *textColor);
}

// Draws the open list at its stored position plus the offset. The list's height comes from the
// stored box but the row height from dy1 and dy2, so both must describe the same height for the
// rows to fill the list.
void GLDropdown::DrawOverlay(double dx1, double dy1, double dx2, double dy2, double offsetX,
                             double offsetY) {
    const WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    Rend* rend = CoreRenderer();
    if (!PopupOpen() || GetItemCount() == 0 || !pass.Shown() || rend == nullptr) {
        return;
    }
    ClampIndices();
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetListRect(left, top, right, bottom);
    left += offsetX;
    right += offsetX;
    top += offsetY;
    bottom += offsetY;
    const double rowHeight = dy1 - dy2;
    const int rows = std::min(ShownRows(), GetItemCount() - scrollIndex);
    double widthPx = 0.0;
    const int size = ListFontSize(widthPx);
    {
        const Rend::FlatState flat = rend->BeginFlat();
        FillBox(left, top, right, bottom, listColor.get());
        for (int i = 0; i < rows; ++i) {
            const int index = scrollIndex + i;
            // The selected colour wins over the hover colour when both fall on one row.
            const GLColor* fill = index == selectedIndex  ? selectedItemColor.get()
                                  : index == hoveredIndex ? hoverItemColor.get()
                                                          : nullptr;
            FillBox(left, top - i * rowHeight, right, top - (i + 1) * rowHeight, fill);
        }
        DrawOutline(left, top, right, bottom);
        if (rend->font != nullptr && Paintable(textColor)) {
            // The overlay pass has no clip of its own: this one ends with
            // the stencil test off again.
            const ScopedWidgetClip clip(left, top, right, bottom);
            for (int i = 0; i < rows; ++i) {
                if (GetItem(scrollIndex + i) != nullptr) {
                    DrawItemText(scrollIndex + i, left, right, top - i * rowHeight,
                                 top - (i + 1) * rowHeight, size, false);
                }
            }
        }
        rend->EndFlat(flat);
    }
    // Drawn last, so that the bar lies on top of the rows.
    if (scrollBar != nullptr && scrollBar->visible) {
        scrollBar->Draw(scrollBar->x1, scrollBar->y1, scrollBar->x2, scrollBar->y2, offsetX,
                        offsetY);
    }
}

void GLDropdown::DrawRelative(double offsetX, double offsetY) {
    DrawAtRelativeRect(*this, offsetX, offsetY);
}

unsigned GLDropdown::GetStateFlags() const {
    return saveSelection ? StateFlagExtra : StateFlagNone;
}

void GLDropdown::SaveExtraState(nlohmann::json& out) {
    out["selected_index"] = selectedIndex;
    out["scroll_index"] = scrollIndex;
}

// A missing or non-integer value leaves that index unchanged. The result is clamped to the items
// present now, so the items must be set before the state is restored: a saved 7 becomes 2 with
// three items and -1 with none. Listeners are not called.
void GLDropdown::ApplyExtraState(const nlohmann::json& in) {
    const auto readIndex = [&in](const char* name, int32_t& field) {
        const nlohmann::json* saved = JsonMember(in, name);
        if (saved == nullptr) {
            return;
        }
        if (const std::optional<int> index = JsonInt32(*saved)) {
            field = *index;
        }
    };
    readIndex("selected_index", selectedIndex);
    readIndex("scroll_index", scrollIndex);
    ClampIndices();
    SyncScrollBar();
}
