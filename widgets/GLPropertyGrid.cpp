#include "widgets/GLPropertyGrid.h"

#include "framework/Utf8Text.h"
#include "framework/core/CoreAccess.h"
#include "render/GLColor.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLSpinBox.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLToggleButton.h"
#include "widgets/WidgetDrawing.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace {

constexpr double kMinRowHeightPx = 24.0;
// The outline the grid gives its editors.
constexpr double kEditorBorderPx = 4.0;
// A caption starts this far (of the grid's width) right of its pair's left
// edge and ends this far left of its share's end.
constexpr double kCaptionLeftInset = 0.01;
constexpr double kCaptionRightInset = 0.005;
// An editor keeps this far (of the grid's width) from its caption and from
// its pair's right edge.
constexpr double kEditorInset = 0.01;

// Red, green and blue of the colour; its alpha stays as the widget's Init
// set it.
void SetRgb(const std::unique_ptr<GLColor>& color, float r, float g, float b) {
    if (color) {
        color->r = r;
        color->g = g;
        color->b = b;
    }
}

// The look the grid gives its text fields and areas.
template <typename Field>
void StyleTextEditor(Field& field, int size) {
    field.fontSize = size;
    field.borderWidth = kEditorBorderPx;
    field.textPadding = 10.0;
    SetRgb(field.backgroundColor, 0.1f, 0.13f, 0.2f);
    SetRgb(field.borderColor, 0.6f, 0.7f, 0.9f);
    SetRgb(field.textColor, 0.97f, 0.98f, 1.0f);
    SetRgb(field.placeholderColor, 0.68f, 0.74f, 0.84f);
}

// One entry of a stack of rows laid out top to bottom: a row (or a line of
// rows side by side) or the gap after it, with its height and minimum in
// pixels.
struct StackItem {
    std::vector<size_t> rows; // none for a gap
    double height = 0.0;
    double minimum = 0.0;
    double floor = 0.0;
};

double Total(const std::vector<StackItem>& stack, double StackItem::*field) {
    double total = 0.0;
    for (const StackItem& item : stack) {
        total += item.*field;
    }
    return total;
}

// The items' pixel heights in room: in proportion to their heights, none
// below its minimum while the minimums fit, else none below its floor while
// those fit, else in proportion to the floors.
std::vector<double> FillStack(const std::vector<StackItem>& stack, double room) {
    std::vector<double> out(stack.size(), 0.0);
    room = std::max(room, 0.0);
    double StackItem::*least = &StackItem::minimum;
    if (Total(stack, least) > room) {
        least = &StackItem::floor;
    }
    const double need = Total(stack, least);
    if (need > room) {
        for (size_t i = 0; i < stack.size(); ++i) {
            out[i] = stack[i].*least * room / need;
        }
        return out;
    }
    std::vector<bool> atMinimum(stack.size(), false);
    double scale = 0.0;
    for (bool changed = true; changed;) {
        double fixed = 0.0;
        double free = 0.0;
        for (size_t i = 0; i < stack.size(); ++i) {
            if (atMinimum[i]) {
                fixed += stack[i].*least;
            } else {
                free += stack[i].height;
            }
        }
        scale = free > 0.0 ? (room - fixed) / free : 0.0;
        changed = false;
        for (size_t i = 0; i < stack.size(); ++i) {
            if (!atMinimum[i] && stack[i].height * scale < stack[i].*least) {
                atMinimum[i] = true;
                changed = true;
            }
        }
    }
    for (size_t i = 0; i < stack.size(); ++i) {
        out[i] = atMinimum[i] ? stack[i].*least : stack[i].height * scale;
    }
    return out;
}

// A row's caption and editor across the grid: in its column pair (all of
// the grid for a wide row), the caption up to share of the pair.
void PlaceAcross(PropertyGridPlacement& p, int column, int columns, double share, bool wide) {
    const double pairWidth = 1.0 / columns;
    const double v = static_cast<double>(column) / columns;
    p.labelX1 = v + kCaptionLeftInset;
    p.labelX2 = share * pairWidth + v - kCaptionRightInset;
    p.editorX1 = share * pairWidth + v + kEditorInset;
    p.editorX2 = (wide ? 1.0 : pairWidth + v) - kEditorInset;
    p.column = column;
}

// Appends an entry (the gap before it first, when the stack has entries;
// a gap's least height is itself where the rows have minimums).
void Push(std::vector<StackItem>& stack, StackItem item, double gap, bool minimums) {
    if (!stack.empty()) {
        const double least = minimums ? gap : 0.0;
        stack.push_back({{}, gap, least, least});
    }
    stack.push_back(std::move(item));
}

} // namespace

std::vector<PropertyGridPlacement> PlacePropertyRows(const std::vector<PropertyRowSize>& rows,
                                                     int columnPairs, bool columnMajor,
                                                     double labelFraction, double gap,
                                                     double heightPx) {
    const int columns = columnPairs >= 2 ? 2 : 1;
    gap = std::max(gap, 0.0);
    const bool minimums = heightPx > 0.0;
    const size_t n = rows.size();
    std::vector<PropertyGridPlacement> out(n);
    const auto item = [&](size_t i) {
        const PropertyRowSize& row = rows[i];
        const double least = minimums ? std::max(row.minimum, 0.0) : 0.0;
        const double floor = minimums ? std::clamp(row.floor, 0.0, least) : 0.0;
        return StackItem{{i}, std::max(row.height, kMinRowHeightPx), least, floor};
    };
    const auto placeX = [&](PropertyGridPlacement& p, int column, bool wide) {
        PlaceAcross(p, column, columns, labelFraction, wide);
    };

    // The stacks of the upper part (one column's rows, or the lines), and
    // the wide rows' stack below them.
    std::vector<std::vector<StackItem>> upper(columns == 2 && columnMajor ? 2 : 1);
    std::vector<StackItem> lower;
    size_t placed = 0;
    for (size_t i = 0; i < n; ++i) {
        if (columns == 2 && rows[i].wide) {
            placeX(out[i], 0, true);
            Push(lower, item(i), gap, minimums);
            continue;
        }
        const size_t k = placed++;
        const int column = static_cast<int>(k % static_cast<size_t>(columns));
        placeX(out[i], column, false);
        if (upper.size() == 2) {
            Push(upper[static_cast<size_t>(column)], item(i), gap, minimums);
        } else if (column == 0) {
            Push(upper[0], item(i), gap, minimums);
        } else {
            const StackItem next = item(i);
            StackItem& line = upper[0].back();
            line.rows.push_back(i);
            line.height = std::max(line.height, next.height);
            line.minimum = std::max(line.minimum, next.minimum);
            line.floor = std::max(line.floor, next.floor);
        }
    }

    // The two parts share the height in proportion to the taller upper
    // stack and the lower one, the upper keeping what its floors need and
    // the few wide rows below what their minimums need.
    double upperHeight = 0.0;
    double upperNeed = 0.0;
    for (const std::vector<StackItem>& stack : upper) {
        upperHeight = std::max(upperHeight, Total(stack, &StackItem::height));
        upperNeed = std::max(upperNeed, Total(stack, &StackItem::floor));
    }
    const double lowerHeight = Total(lower, &StackItem::height);
    const double lowerNeed = Total(lower, &StackItem::minimum);
    const double between = placed > 0 && !lower.empty() ? gap : 0.0;
    const double total = minimums ? heightPx : std::max(upperHeight + between + lowerHeight, 1.0);
    const double room = std::max(total - between, 0.0);
    double upperRoom = room;
    if (!lower.empty()) {
        upperRoom = placed == 0 ? 0.0 : room * upperHeight / (upperHeight + lowerHeight);
        if (placed > 0 && upperNeed + lowerNeed <= room) {
            upperRoom = std::clamp(upperRoom, upperNeed, room - lowerNeed);
        } else if (placed > 0) {
            upperRoom = room * upperNeed / (upperNeed + lowerNeed);
        }
    }
    const auto fill = [&](const std::vector<StackItem>& stack, double top, double stackRoom) {
        const std::vector<double> heights = FillStack(stack, stackRoom);
        double y = top;
        for (size_t j = 0; j < stack.size(); ++j) {
            for (const size_t i : stack[j].rows) {
                out[i].y1 = y / total;
                out[i].y2 = (y + heights[j]) / total;
            }
            y += heights[j];
        }
    };
    for (const std::vector<StackItem>& stack : upper) {
        fill(stack, 0.0, upperRoom);
    }
    fill(lower, upperRoom + between, room - upperRoom);
    return out;
}

std::vector<PropertyGridPlacement> PlacePropertyRows(const std::vector<double>& heights,
                                                     int columnPairs, bool columnMajor,
                                                     double labelFraction, double gap) {
    std::vector<PropertyRowSize> rows;
    rows.reserve(heights.size());
    for (const double height : heights) {
        rows.push_back({height, 0.0, 0.0, false});
    }
    return PlacePropertyRows(rows, columnPairs, columnMajor, labelFraction, gap, 0.0);
}

double CaptionFraction(double labelFraction, int columnPairs, size_t cells, double cellWidthPx,
                       double paddingPx, double gridWidthPx, double maxFraction) {
    if (!(gridWidthPx > 0.0) || cells == 0) {
        return labelFraction;
    }
    const double pairWidth = columnPairs >= 2 ? 0.5 : 1.0;
    const double textPx = static_cast<double>(cells) * std::max(cellWidthPx, 0.0) + paddingPx;
    const double needed =
        (textPx / gridWidthPx + kCaptionLeftInset + kCaptionRightInset) / pairWidth;
    return std::max(labelFraction, std::min(needed, maxFraction));
}

double EditorFraction(int columnPairs, double editorPx, double gridWidthPx) {
    const double pairWidth = columnPairs >= 2 ? 0.5 : 1.0;
    if (!(gridWidthPx > 0.0)) {
        return 1.0;
    }
    return 1.0 - (editorPx / gridWidthPx + 2.0 * kEditorInset) / pairWidth;
}

RowShare FitRowShare(double common, int editorPx, const RowNeeds& row) {
    const double want = std::max(common, row.caption);
    if (!row.date) {
        // Only a caption too long for the common share moves the edge.
        return {std::max({common, std::min(row.caption, row.valueLeast), 0.0}), editorPx};
    }
    // The value whole beside the whole caption, smaller where it must.
    const int smallest = std::min(editorPx, row.smallestPx);
    for (int px = editorPx; px >= smallest; --px) {
        const double room = row.valueShare(px);
        if (room >= row.caption) {
            return {std::max(std::min(want, room), 0.0), px};
        }
    }
    // The caption is cut at any size of the date: no smaller a date for
    // nothing, unless the caption would keep less than its least.
    int px = std::min(editorPx, kReadableFloorPx);
    while (px > smallest && row.valueShare(px) < row.captionLeast) {
        --px;
    }
    return {std::max(row.valueShare(px), 0.0), px};
}

GLPropertyGrid::GLPropertyGrid() = default;

GLPropertyGrid::GLPropertyGrid(uint32_t widgetId) : GLPanel(widgetId) {}

GLPropertyGrid::~GLPropertyGrid() = default;

bool GLPropertyGrid::Init() {
    GLPanel::Init();
    drawBackground = true;
    drawBorder = true;
    clipChildren = false;
    contentMarginPx = 0.0;
    layoutSpacingPx = 0.0;
    borderWidthPx = 4.0;
    panelBackground->Set(GLColor(0.05f, 0.08f, 0.14f, 0.97f));
    borderColor->Set(GLColor(0.68f, 0.76f, 0.92f, 1.0f));
    return true;
}

void GLPropertyGrid::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                          double offsetY) {
    // Laid out in this pass's rectangle: the captions' share follows its width.
    x1 = dx1;
    y1 = dy1;
    x2 = dx2;
    y2 = dy2;
    Layout();
    GLPanel::Draw(dx1, dy1, dx2, dy2, offsetX, offsetY);
}

void GLPropertyGrid::DrawRelative(double offsetX, double offsetY) {
    Layout();
    GLPanel::DrawRelative(offsetX, offsetY);
}

GLChildWindow* GLPropertyGrid::AddRow(const std::string& labelText,
                                      std::unique_ptr<GLChildWindow> editor, double heightPx) {
    return InsertRow(rows.size(), labelText, std::move(editor), heightPx);
}

GLChildWindow* GLPropertyGrid::InsertRow(size_t index, const std::string& labelText,
                                         std::unique_ptr<GLChildWindow> editor, double heightPx) {
    if (!editor) {
        return nullptr;
    }
    auto caption = std::make_unique<GLLabel>(TakeWidgetId());
    GLLabel* label = caption.get();
    GLChildWindow* raw = editor.get();
    AddChild(nextChildKey++, std::move(caption), true);
    AddChild(nextChildKey++, std::move(editor), true);
    // After Init, which creates the colours that styling changes.
    StyleRowLabel(label);
    label->text = labelText;
    StyleEditor(raw);
    // A notes area is a form field like the others: Tab moves on from it;
    // its rows close up where the box is a little short of one more.
    if (auto* area = dynamic_cast<GLTextArea*>(raw)) {
        area->tabInserts = false;
        area->closeUpRows = true;
    }
    const auto at = static_cast<std::ptrdiff_t>(std::min(index, rows.size()));
    rows.insert(rows.begin() + at, {label, raw, std::max(heightPx, kMinRowHeightPx), false, {}});
    Layout();
    if (!refocusCaption_.empty() && labelText == refocusCaption_ && raw->TakesKeys()) {
        refocusCaption_.clear();
        raw->TakeFocus(false);
    }
    return raw;
}

void GLPropertyGrid::RemoveRow(size_t index) {
    if (index >= rows.size()) {
        return;
    }
    const PropertyGridRow row = rows[index];
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    for (const int key : ChildKeys()) {
        const GLChildWindow* child = GetChild(key);
        if (child != nullptr && (child == row.label || child == row.editor)) {
            RemoveChild(key);
        }
    }
    Layout();
}

GLLabel* GLPropertyGrid::AddLabelRow(const std::string& labelText, const std::string& valueText,
                                     double heightPx) {
    return InsertLabelRow(rows.size(), labelText, valueText, heightPx);
}

GLLabel* GLPropertyGrid::InsertLabelRow(size_t index, const std::string& labelText,
                                        const std::string& valueText, double heightPx) {
    auto* value = dynamic_cast<GLLabel*>(
        InsertRow(index, labelText, std::make_unique<GLLabel>(TakeWidgetId()), heightPx));
    // After the label's Init, which sets its default text.
    if (value != nullptr) {
        value->text = valueText;
    }
    return value;
}

GLLabel* GLPropertyGrid::AddWideLabelRow(const std::string& labelText, const std::string& valueText,
                                         double heightPx) {
    GLLabel* value = AddLabelRow(labelText, valueText, heightPx);
    if (value != nullptr) {
        rows.back().wide = true;
        Layout();
    }
    return value;
}

GLTextInput* GLPropertyGrid::AddTextInputRow(const std::string& labelText, const std::string& text,
                                             double heightPx) {
    auto input = std::make_unique<GLTextInput>(TakeWidgetId());
    input->SetText(text, false);
    return dynamic_cast<GLTextInput*>(AddRow(labelText, std::move(input), heightPx));
}

GLSpinBox* GLPropertyGrid::AddSpinBoxRow(const std::string& labelText, double value, double minimum,
                                         double maximum, double step, int decimals,
                                         double heightPx) {
    auto spin = std::make_unique<GLSpinBox>(TakeWidgetId());
    spin->SetRange(minimum, maximum);
    spin->step = step;
    spin->decimals = decimals;
    spin->SetValue(value, false);
    return dynamic_cast<GLSpinBox*>(AddRow(labelText, std::move(spin), heightPx));
}

GLToggleButton* GLPropertyGrid::AddToggleRow(const std::string& labelText, bool checked,
                                             const std::string& onText, const std::string& offText,
                                             double heightPx) {
    auto toggle = std::make_unique<GLToggleButton>(TakeWidgetId());
    toggle->onText = onText;
    toggle->offText = offText;
    toggle->SetChecked(checked, false);
    return dynamic_cast<GLToggleButton*>(AddRow(labelText, std::move(toggle), heightPx));
}

void GLPropertyGrid::Clear() {
    refocusCaption_.clear();
    for (const PropertyGridRow& row : rows) {
        if (row.label != nullptr && row.editor != nullptr && row.editor->HasFocus()) {
            refocusCaption_ = row.label->text;
        }
    }
    rows.clear();
    RemoveAllChildren();
    nextChildKey = 0;
}

std::vector<size_t> PropertyReadingOrder(const std::vector<PropertyGridPlacement>& places,
                                         const std::vector<PropertyRowSize>& rows,
                                         bool columnMajor) {
    std::vector<size_t> order(places.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // A wide row (across both pairs) reads after every column; a row of the
    // right pair starts right of the middle.
    const auto column = [&](size_t i) {
        const bool wide = i < rows.size() && rows[i].wide;
        return wide ? 2 : places[i].column;
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const PropertyGridPlacement& p = places[a];
        const PropertyGridPlacement& q = places[b];
        if (columnMajor && column(a) != column(b)) {
            return column(a) < column(b);
        }
        if (p.y1 != q.y1) {
            return p.y1 < q.y1;
        }
        return p.labelX1 < q.labelX1;
    });
    return order;
}

namespace {

// The fewest characters a field one types into is given room for, and a
// cut value keeps: a character and "...".
constexpr size_t kLeastValueCells = 4;

// What a row's editor shows that its row is fitted to: a date picker's
// date (ten characters at least), a read-only value, a choice's item;
// empty for a text field, whose text scrolls in its box, a notes box,
// which wraps, and the others.
std::string ValueOf(const GLChildWindow* editor) {
    if (const auto* picker = dynamic_cast<const GLDatePicker*>(editor)) {
        return picker->text.size() > 10 ? picker->text : std::string("YYYY-MM-DD");
    }
    if (dynamic_cast<const GLTextInput*>(editor) != nullptr) {
        return {};
    }
    if (const auto* value = dynamic_cast<const GLLabel*>(editor)) {
        return value->text;
    }
    if (const auto* list = dynamic_cast<const GLDropdown*>(editor)) {
        const std::string* item = list->GetItem(list->selectedIndex);
        return item != nullptr ? *item : std::string();
    }
    return {};
}

// A date, which is never cut: a picker's, or a read-only value that is one.
bool IsDate(const GLChildWindow* editor) {
    if (dynamic_cast<const GLDatePicker*>(editor) != nullptr) {
        return true;
    }
    const auto* value = dynamic_cast<const GLLabel*>(editor);
    return value != nullptr && GLDatePicker::IsValidDate(value->text);
}

// The pixels an editor needs across for a value of cells at a size's cell
// width, a pixel to spare: a picker its padding and arrow, a choice its
// padding and arrow, a read-only value what its line does not take, a text
// field or a notes box its padding, anything else its outline.
double EditorPxFor(const GLChildWindow* editor, size_t cells, int cellPx) {
    const double textPx = static_cast<double>(cells) * cellPx;
    if (const auto* picker = dynamic_cast<const GLDatePicker*>(editor)) {
        return GLDatePicker::WidthPxForText(textPx + picker->textPadding) + 1.0;
    }
    if (const auto* input = dynamic_cast<const GLTextInput*>(editor)) {
        return textPx + input->textPadding + 1.0;
    }
    if (const auto* area = dynamic_cast<const GLTextArea*>(editor)) {
        return textPx + area->textPadding + 1.0;
    }
    if (const auto* list = dynamic_cast<const GLDropdown*>(editor)) {
        return GLDropdown::WidthPxForText(textPx + list->textPadding) + 1.0;
    }
    if (const auto* value = dynamic_cast<const GLLabel*>(editor)) {
        return textPx + value->LineInsetPx() + 1.0;
    }
    return textPx + 2.0 * kEditorBorderPx + 1.0;
}

// The column pair whose sizes a placed row takes: 0 for the left or only
// one, and for a wide row.
size_t ColumnOf(const PropertyGridPlacement& place) {
    return place.column == 1 ? 1 : 0;
}

// The grid's content width in pixels.
double ContentWidthPx(const GLPanel& grid) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    grid.GetContentRect(left, top, right, bottom);
    return (right - left) * CurrentScreenPixels().width / 2.0;
}

} // namespace

void GLPropertyGrid::Layout() {
    labelFraction = ClampRange(labelFraction, 0.18, 0.55);
    std::vector<const PropertyGridRow*> placed;
    for (PropertyGridRow& row : rows) {
        if (row.label != nullptr && row.editor != nullptr) {
            // A picker being typed into keeps the date its box was fitted to.
            if (!(dynamic_cast<const GLDatePicker*>(row.editor) != nullptr &&
                  row.editor->HasFocus())) {
                row.shownValue = ValueOf(row.editor);
            }
            placed.push_back(&row);
        }
    }
    // The rows lie within the grid's outline, the editors' outlines (half
    // of each outside its box) and a pixel to spare, so that the first and
    // last rows' boxes are drawn whole.
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetContentRect(left, top, right, bottom);
    const double contentPx = (top - bottom) * CurrentScreenPixels().height / 2.0;
    const double insetPx = (drawBorder ? borderWidthPx / 2.0 : 0.0) + kEditorBorderPx / 2.0 + 1.0;
    const double rowsPx = contentPx - 2.0 * insetPx;
    const double inset = rowsPx > 0.0 ? insetPx / contentPx : 0.0;
    std::vector<PropertyRowSize> sizes;
    sizes.reserve(placed.size());
    for (const PropertyGridRow* row : placed) {
        sizes.push_back(RowSize(*row));
    }
    // The single-line rows get the room their pair's one size needs first:
    // a value never sets it, and the notes are a kind of their own.
    SingleLineSize(placed, sizes, rowsPx);
    std::vector<PropertyGridPlacement> places = PlacePropertyRows(
        sizes, columnPairs, columnMajor, labelFraction, rowGap, rowsPx > 0.0 ? rowsPx : 0.0);
    const TextFit fit = FitTexts(placed, places, contentPx, inset);
    const int columns = columnPairs >= 2 ? 2 : 1;
    for (size_t i = 0; i < placed.size(); ++i) {
        PropertyGridPlacement& p = places[i];
        const double share = i < fit.rows.size() ? fit.rows[i].share : labelFraction;
        PlaceAcross(p, p.column, columns, share, placed[i]->wide && columns == 2);
        GLLabel* label = placed[i]->label;
        GLChildWindow* editor = placed[i]->editor;
        label->fontSize = fit.captionFontSize;
        label->sx1 = p.labelX1;
        label->sx2 = p.labelX2;
        editor->sx1 = p.editorX1;
        editor->sx2 = p.editorX2;
        label->sy1 = editor->sy1 = inset + p.y1 * (1.0 - 2.0 * inset);
        label->sy2 = editor->sy2 = inset + p.y2 * (1.0 - 2.0 * inset);
    }
    if (fit.editorPx[0] > 0) {
        SizeEditors(placed, places, fit);
    }
    // A read-only row (a label for its editor) takes no keys: no Tab stop.
    std::vector<GLChildWindow*> order;
    for (const size_t i : PropertyReadingOrder(places, sizes, columnMajor)) {
        if (placed[i]->editor->TakesKeys()) {
            order.push_back(placed[i]->editor);
        }
    }
    SetTabOrder(order);
}

GLPropertyGrid::TextFit GLPropertyGrid::FitTexts(const std::vector<const PropertyGridRow*>& placed,
                                                 const std::vector<PropertyGridPlacement>& places,
                                                 double contentPx, double inset) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr || !(x2 > x1)) {
        return {labelTextSize, {}, {}, std::vector<RowShare>(placed.size(), {labelFraction, 0})};
    }
    TTF& font = *rend->font;
    const int size = ScaledFontPx(labelTextSize, 8, 256);
    FitInputs inputs{&font,
                     font.GetCellWidth(size),
                     font.GetCellHeight(size),
                     CurrentScreenPixels().width,
                     CurrentScreenPixels().height,
                     ContentWidthPx(*this),
                     contentPx,
                     inset,
                     labelTextSize,
                     editorTextSize,
                     labelFraction,
                     GetBaseUiScale() * GetUiZoom()};
    if (hasFit_ && inputs == fitInputs_ && places == fitPlaces_ && SameLooks(placed)) {
        return fitted_;
    }
    const double rowsPx = (1.0 - 2.0 * inset) * contentPx;
    const double common = CommonCaptionShare(placed, font);
    const std::array<EditorSizes, 2> editors = EditorSize(placed, places, rowsPx, font);
    const std::array<int, 2> single = {editors[0].single, editors[1].single};
    const int captionPx = CaptionPx(placed, places, common, single, rowsPx, font);
    TextFit fit;
    fit.captionFontSize = FontSizeFor(captionPx, labelTextSize);
    fit.editorPx = EditorPxBeside(placed, places, common, single, captionPx, font);
    for (size_t c = 0; c < fit.notesPx.size(); ++c) {
        fit.notesPx[c] = std::min(editors[c].notes, fit.editorPx[c]);
    }
    fit.rows = RowShares(placed, places, common, captionPx, fit.editorPx, font);
    fitInputs_ = inputs;
    fitPlaces_ = places;
    fitRows_.clear();
    for (const PropertyGridRow* row : placed) {
        const GLLabel& label = *row->label;
        fitRows_.push_back({label.text, label.wordWrap, label.padding, label.maxLines, label.vAlign,
                            label.drawBorder, label.borderWidth, row->shownValue});
    }
    fitted_ = fit;
    hasFit_ = true;
    return fit;
}

bool GLPropertyGrid::SameLooks(const std::vector<const PropertyGridRow*>& placed) const {
    if (placed.size() != fitRows_.size()) {
        return false;
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        const GLLabel& label = *placed[i]->label;
        const RowLook& look = fitRows_[i];
        if (look.caption != label.text || look.wordWrap != label.wordWrap ||
            look.padding != label.padding || look.maxLines != label.maxLines ||
            look.vAlign != label.vAlign || look.drawBorder != label.drawBorder ||
            look.borderWidth != label.borderWidth || look.value != placed[i]->shownValue) {
            return false;
        }
    }
    return true;
}

double GLPropertyGrid::CommonCaptionShare(const std::vector<const PropertyGridRow*>& placed,
                                          TTF& font) const {
    size_t cells = 0;
    double inset = 0.0;
    for (const PropertyGridRow* row : placed) {
        cells = std::max(cells, Utf8CharCount(row->label->text));
        inset = std::max(inset, row->label->LineInsetPx());
    }
    // A pixel to spare, so that rounding never cuts the last cell.
    return CaptionFraction(labelFraction, columnPairs, cells,
                           font.GetCellWidth(ScaledFontPx(labelTextSize, 8, 256)), inset + 1.0,
                           ContentWidthPx(*this));
}

std::array<GLPropertyGrid::EditorSizes, 2>
GLPropertyGrid::EditorSize(const std::vector<const PropertyGridRow*>& placed,
                           const std::vector<PropertyGridPlacement>& places, double rowsPx,
                           TTF& font) const {
    const int size = ScaledFontPx(editorTextSize, 8, 220);
    const int floor = ShrinkFloorSize(size);
    std::array<std::vector<int>, 2> single;
    std::array<std::vector<int>, 2> notes;
    for (size_t i = 0; i < placed.size(); ++i) {
        const double boxPx = (places[i].y2 - places[i].y1) * rowsPx;
        const auto c = ColumnOf(places[i]);
        if (const auto* area = dynamic_cast<const GLTextArea*>(placed[i]->editor)) {
            // Two rows where the box holds two at the floor, else one.
            const int rows = std::clamp(area->RowsInHeight(floor, boxPx), 1, 2);
            notes[c].push_back(LargestFittingSize(
                size, floor, [&](int s) { return area->RowsInHeight(s, boxPx) >= rows; }));
        } else {
            single[c].push_back(BoxTextSize(font, size, boxPx - kEditorBorderPx));
        }
    }
    std::array<EditorSizes, 2> out;
    for (size_t c = 0; c < out.size(); ++c) {
        const int line = GroupFontSize(size, single[c]);
        out[c] = {line, std::min(line, GroupFontSize(size, notes[c]))};
    }
    return out;
}

int GLPropertyGrid::CaptionPx(const std::vector<const PropertyGridRow*>& placed,
                              const std::vector<PropertyGridPlacement>& places, double common,
                              const std::array<int, 2>& editorPx, double rowsPx, TTF& font) const {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetContentRect(left, top, right, bottom);
    // A pixel to spare, as the rows' shares keep it.
    const double spare = 2.0 / CurrentScreenPixels().width;
    const int size = ScaledFontPx(labelTextSize, 8, 256);
    const int columns = columnPairs >= 2 ? 2 : 1;
    std::vector<int> fitted;
    for (size_t i = 0; i < placed.size(); ++i) {
        // The caption's widest box: the common share, wider only for a
        // caption too long for it even at the floor, as far as its editor
        // keeps its least; a date whole beside the caption at the floor
        // takes what it needs of it.
        const PropertyGridRow& row = *placed[i];
        const int pairPx = editorPx[ColumnOf(places[i])];
        const RowNeeds needs = NeedsOf(row, ShrinkFloorSize(size), pairPx, font);
        double share = needs.caption <= common ? common : std::max(common, needs.valueLeast);
        if (needs.date) {
            const double value = needs.valueShare(pairPx);
            const double widest = needs.caption <= common ? common : 1.0;
            share =
                value >= needs.caption ? std::min(value, widest) : std::max(common, needs.caption);
        }
        if (row.wide && columns == 2) {
            share = common;
        }
        PropertyGridPlacement p = places[i];
        PlaceAcross(p, p.column, columns, share, false);
        int s = size;
        row.label->FitLines(font, (p.labelX2 - p.labelX1) * (right - left) - spare,
                            (p.y2 - p.y1) * rowsPx, s);
        fitted.push_back(s);
    }
    return GroupFontSize(size, fitted);
}

RowNeeds GLPropertyGrid::NeedsOf(const PropertyGridRow& row, int captionPx, int editorPx,
                                 TTF& font) const {
    const double gridPx = ContentWidthPx(*this);
    const int pairs = columnPairs >= 2 ? 2 : 1;
    const GLChildWindow* editor = row.editor;
    // What is typed into keeps room for a few characters; a value shown
    // needs its own.
    const bool typed = dynamic_cast<const GLTextInput*>(editor) != nullptr ||
                       dynamic_cast<const GLTextArea*>(editor) != nullptr;
    const size_t cells =
        std::max(Utf8CharCount(row.shownValue), typed ? kLeastValueCells : size_t{1});
    const auto valueShare = [editor, pairs, gridPx, &font](size_t n, int px) {
        return EditorFraction(pairs, EditorPxFor(editor, n, font.GetCellWidth(px)), gridPx);
    };
    // A pixel to spare, so that rounding never cuts the caption's last cell.
    const size_t captionCells = Utf8CharCount(row.label->text);
    const double inset = row.label->LineInsetPx() + 1.0;
    const int cellPx = font.GetCellWidth(captionPx);
    RowNeeds needs;
    needs.caption = CaptionFraction(0.0, pairs, captionCells, cellPx, inset, gridPx, 1.0);
    needs.captionLeast = CaptionFraction(0.0, pairs, std::min(captionCells, kLeastValueCells),
                                         cellPx, inset, gridPx, 1.0);
    needs.valueShare = [valueShare, cells](int px) { return valueShare(cells, px); };
    needs.date = IsDate(editor);
    needs.smallestPx = needs.date ? kSmallestDatePx : typed ? editorPx : kReadableFloorPx;
    needs.valueLeast =
        valueShare(std::min(cells, kLeastValueCells), std::min(editorPx, needs.smallestPx));
    return needs;
}

std::array<int, 2> GLPropertyGrid::EditorPxBeside(const std::vector<const PropertyGridRow*>& placed,
                                                  const std::vector<PropertyGridPlacement>& places,
                                                  double common, const std::array<int, 2>& single,
                                                  int captionPx, TTF& font) const {
    std::array<int, 2> out = single;
    for (size_t c = 0; c < out.size(); ++c) {
        if (captionPx <= kReadableFloorPx) {
            out[c] = std::min(single[c], captionPx);
            continue;
        }
        const int column = static_cast<int>(c);
        while (out[c] > captionPx &&
               CutsAPlaceholder(placed, places, column, common, captionPx, out[c], font)) {
            --out[c];
        }
    }
    return out;
}

bool GLPropertyGrid::CutsAPlaceholder(const std::vector<const PropertyGridRow*>& placed,
                                      const std::vector<PropertyGridPlacement>& places, int column,
                                      double common, int captionPx, int editorPx, TTF& font) const {
    const int pairs = columnPairs >= 2 ? 2 : 1;
    const double gridPx = ContentWidthPx(*this);
    for (size_t i = 0; i < placed.size(); ++i) {
        const PropertyGridRow* row = placed[i];
        const auto* field = dynamic_cast<const GLTextInput*>(row->editor);
        if (row->wide || places[i].column != column || field == nullptr || IsDate(field) ||
            field->placeholder.empty()) {
            continue;
        }
        const double share =
            FitRowShare(common, editorPx, NeedsOf(*row, captionPx, editorPx, font)).share;
        const double room = EditorFraction(
            pairs,
            EditorPxFor(field, Utf8CharCount(field->placeholder), font.GetCellWidth(editorPx)),
            gridPx);
        if (room < share - 1e-9) {
            return true;
        }
    }
    return false;
}

std::vector<RowShare> GLPropertyGrid::RowShares(const std::vector<const PropertyGridRow*>& placed,
                                                const std::vector<PropertyGridPlacement>& places,
                                                double common, int captionPx,
                                                const std::array<int, 2>& editorPx,
                                                TTF& font) const {
    const int pairs = columnPairs >= 2 ? 2 : 1;
    std::vector<RowShare> shares;
    shares.reserve(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const PropertyGridRow& row = *placed[i];
        const int px = editorPx[ColumnOf(places[i])];
        // A wide row's editor spans both pairs: its caption keeps the share.
        if (row.wide && pairs == 2) {
            shares.push_back({common, px});
            continue;
        }
        shares.push_back(FitRowShare(common, px, NeedsOf(row, captionPx, px, font)));
    }
    return shares;
}

int GLPropertyGrid::FontSizeFor(int px, int largest) {
    int fontSize = std::max(largest, 1);
    while (fontSize > 1 && ScaledFontPx(fontSize, 8, 256) > px) {
        --fontSize;
    }
    return fontSize;
}

void GLPropertyGrid::SizeEditors(const std::vector<const PropertyGridRow*>& placed,
                                 const std::vector<PropertyGridPlacement>& places,
                                 const TextFit& fit) const {
    // The drawn size of each class: the text fields and notes take pixels,
    // the labels, lists and toggles a fontSize the zoom scales. A picker
    // draws its date smaller by itself where its box is narrow.
    for (size_t i = 0; i < placed.size(); ++i) {
        GLChildWindow* editor = placed[i]->editor;
        const auto c = ColumnOf(places[i]);
        const int editorPx = fit.editorPx[c];
        const int scaled = FontSizeFor(editorPx, editorTextSize);
        if (auto* input = dynamic_cast<GLTextInput*>(editor)) {
            input->fontSize = editorPx;
        } else if (auto* area = dynamic_cast<GLTextArea*>(editor)) {
            area->fontSize = fit.notesPx[c] > 0 ? fit.notesPx[c] : editorPx;
        } else if (auto* value = dynamic_cast<GLLabel*>(editor)) {
            const int px = i < fit.rows.size() ? fit.rows[i].valuePx : editorPx;
            value->fontSize = px < editorPx ? FontSizeFor(px, editorTextSize) : scaled;
        } else if (auto* list = dynamic_cast<GLDropdown*>(editor)) {
            list->fontSize = scaled;
        } else if (auto* toggle = dynamic_cast<GLToggleButton*>(editor)) {
            toggle->fontSize = scaled;
        }
    }
}

double GLPropertyGrid::RowNeedPx(const PropertyGridRow& row, int captionSize, int editorSize,
                                 TTF& font) {
    // The line's ink, and for an editor its box's outline (half inside,
    // each side) with a pixel spare each side (BoxTextSize) or, for a text
    // area, its padding around one line.
    double editor = 2.0 * font.GetInkReach(editorSize) + kEditorBorderPx + 2.0;
    if (const auto* area = dynamic_cast<const GLTextArea*>(row.editor)) {
        editor = font.GetCellHeight(editorSize) + 2.0 * area->textPadding + kEditorBorderPx;
    }
    return std::max(2.0 * font.GetInkReach(captionSize) + 2.0, editor);
}

PropertyRowSize GLPropertyGrid::RowSize(const PropertyGridRow& row) const {
    PropertyRowSize size;
    size.height = row.height;
    size.wide = row.wide;
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr) {
        return size;
    }
    TTF& font = *rend->font;
    const int caption = ScaledFontPx(labelTextSize, 8, 256);
    const int editor = ScaledFontPx(editorTextSize, 8, 256);
    size.minimum =
        RowNeedPx(row, SmallestReadableSize(caption), SmallestReadableSize(editor), font);
    size.floor = RowNeedPx(row, std::min(caption, kReadableFloorPx),
                           std::min(editor, kReadableFloorPx), font);
    return size;
}

void GLPropertyGrid::SingleLineSize(const std::vector<const PropertyGridRow*>& placed,
                                    std::vector<PropertyRowSize>& sizes, double rowsPx) {
    Rend* rend = CoreRenderer();
    if (rend == nullptr || rend->font == nullptr || !(rowsPx > 0.0)) {
        return;
    }
    TTF& font = *rend->font;
    const int size = ScaledFontPx(editorTextSize, 8, 220);
    const auto single = [&](size_t i) {
        return dynamic_cast<const GLTextArea*>(placed[i]->editor) == nullptr;
    };
    // Each row's pair, which its height does not change.
    const std::vector<PropertyGridPlacement> pairs =
        PlacePropertyRows(sizes, columnPairs, columnMajor, labelFraction, rowGap, 0.0);
    using Sizes = std::array<int, 2>;
    // A single-line row keeps what its line needs at its pair's size, a
    // notes box what its one row needs at the floor.
    const auto raised = [&](const Sizes& s) {
        std::vector<PropertyRowSize> out = sizes;
        for (size_t i = 0; i < out.size(); ++i) {
            const int px = s[ColumnOf(pairs[i])];
            out[i].minimum = single(i) ? RowNeedPx(*placed[i], px, px, font) : out[i].floor;
            out[i].floor = std::min(out[i].floor, out[i].minimum);
        }
        return out;
    };
    // Whether every single-line row keeps what its size needs, the notes
    // taking what is left (at least what they need at the floor).
    const auto fits = [&](const Sizes& s) {
        const std::vector<PropertyRowSize> at = raised(s);
        const std::vector<PropertyGridPlacement> places =
            PlacePropertyRows(at, columnPairs, columnMajor, labelFraction, rowGap, rowsPx);
        for (size_t i = 0; i < at.size(); ++i) {
            if (single(i) && (places[i].y2 - places[i].y1) * rowsPx < at[i].minimum - 1e-6) {
                return false;
            }
        }
        return true;
    };
    // The size both pairs keep, then each pair as large as its own rows and
    // room allow, the other at that size. Where the pairs share room (the
    // rows of a line, the wide rows below), the larger gives way until both
    // keep theirs.
    const int common = LargestFittingSize(size, ShrinkFloorSize(size), [&](int s) {
        return fits({s, s});
    });
    Sizes fitted = {common, common};
    for (size_t c = 0; c < (columnPairs >= 2 ? fitted.size() : 1); ++c) {
        fitted[c] = LargestFittingSize(size, common, [&](int s) {
            Sizes at = {common, common};
            at[c] = s;
            return fits(at);
        });
    }
    while ((fitted[0] > common || fitted[1] > common) && !fits(fitted)) {
        --fitted[fitted[1] >= fitted[0] ? 1 : 0];
    }
    sizes = raised(fitted);
}

void GLPropertyGrid::StyleRowLabel(GLLabel* label) const {
    if (label == nullptr) {
        return;
    }
    label->drawBackground = false;
    label->drawBorder = false;
    label->hAlign = 0;
    label->fontSize = labelTextSize;
    label->scaleFontWithHeight = false;
    SetRgb(label->textColor, 0.95f, 0.97f, 1.0f);
}

void GLPropertyGrid::StyleEditor(GLChildWindow* editor) const {
    if (auto* label = dynamic_cast<GLLabel*>(editor)) {
        label->drawBackground = true;
        label->drawBorder = true;
        label->borderWidth = kEditorBorderPx;
        label->fontSize = editorTextSize;
        label->scaleFontWithHeight = false;
        label->hAlign = 0;
        SetRgb(label->fillColor, 0.1f, 0.13f, 0.2f);
        SetRgb(label->borderColor, 0.6f, 0.7f, 0.9f);
        SetRgb(label->textColor, 0.97f, 0.98f, 1.0f);
    } else if (auto* spin = dynamic_cast<GLSpinBox*>(editor)) {
        spin->borderWidth = kEditorBorderPx;
        SetRgb(spin->boxColor, 0.1f, 0.13f, 0.2f);
        SetRgb(spin->borderColor, 0.6f, 0.7f, 0.9f);
        SetRgb(spin->buttonColor, 0.24f, 0.34f, 0.54f);
        SetRgb(spin->buttonHoverColor, 0.34f, 0.48f, 0.74f);
        SetRgb(spin->textColor, 0.97f, 0.98f, 1.0f);
        SetRgb(spin->glyphColor, 1.0f, 0.9f, 0.28f);
    } else if (auto* input = dynamic_cast<GLTextInput*>(editor)) {
        // A date picker is a text input.
        StyleTextEditor(*input, editorTextSize);
    } else if (auto* area = dynamic_cast<GLTextArea*>(editor)) {
        StyleTextEditor(*area, editorTextSize);
    } else if (auto* list = dynamic_cast<GLDropdown*>(editor)) {
        list->borderWidth = kEditorBorderPx;
        list->fontSize = editorTextSize;
        list->scaleFontWithHeight = false;
        SetRgb(list->boxColor, 0.1f, 0.13f, 0.2f);
        SetRgb(list->boxActiveColor, 0.18f, 0.28f, 0.34f);
        SetRgb(list->listColor, 0.07f, 0.1f, 0.15f);
        SetRgb(list->borderColor, 0.6f, 0.7f, 0.9f);
        SetRgb(list->textColor, 0.97f, 0.98f, 1.0f);
        SetRgb(list->hoverItemColor, 0.18f, 0.32f, 0.28f);
        SetRgb(list->selectedItemColor, 0.14f, 0.42f, 0.24f);
    } else if (auto* toggle = dynamic_cast<GLToggleButton*>(editor)) {
        toggle->borderWidth = kEditorBorderPx;
        toggle->fontSize = editorTextSize;
        toggle->scaleFontWithHeight = false;
        SetRgb(toggle->textColor, 0.97f, 0.98f, 1.0f);
        SetRgb(toggle->onColor, 0.18f, 0.56f, 0.3f);
        SetRgb(toggle->offColor, 0.22f, 0.26f, 0.36f);
        SetRgb(toggle->onHoverColor, 0.28f, 0.7f, 0.42f);
        SetRgb(toggle->offHoverColor, 0.34f, 0.42f, 0.58f);
    }
}
