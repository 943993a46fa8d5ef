/*
 * Adds a drop-down month calendar to a text input that holds a YYYY-MM-DD date. A left press on
 * the field's arrow points the view at the month of the text and toggles the popup; a press inside
 * the popup either steps the month or writes the picked day through SetDateText, closes the popup
 * and calls NotifyDone. The fields viewYear and viewMonth say which month is shown, and both
 * clicking and drawing repair them first through EnsureViewMonth. Hit testing, clicks and the
 * overlay take their rectangle from GetPopupRect, in screen coordinates from -1 to 1 with y
 * growing upwards. The flag keepOpen marks a press the popup has already used and holds back
 * further pointer handling until the button is up.
 */
#include "widgets/GLDatePicker.h"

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
#include "ui/PointerPass.h"
#include "widgets/PopupSpan.h"
#include "widgets/WidgetDrawPass.h"
#include "widgets/WidgetDrawing.h"
#include "widgets/WidgetInput.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 9999;
// Header, weekday names and six weeks.
constexpr int kCalendarRows = 8;
// Row 0 is the header and row 1 the weekday names, so week 0 is drawn and clicked in row 2.
constexpr int kWeekRowOffset = 2;
// The calendar's texts shrink to fit, but not below this size.
constexpr int kSmallestCalendarFont = 8;

const GLColor kCalendarArrowColor(1.0f, 0.95f, 0.25f, 1.0f);
const GLColor kCalendarColor(0.055f, 0.075f, 0.12f, 1.0f);
const GLColor kHeaderColor(0.14f, 0.26f, 0.4f, 1.0f);
const GLColor kWeekdayNameColor(0.43f, 0.49f, 0.6f, 1.0f);
const GLColor kOwnDateColor(0.16f, 0.38f, 0.24f, 1.0f);

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal number of the digits text[from, from + count).
int DigitsValue(const std::string& text, size_t from, size_t count) {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
        v = v * 10 + (text[i] - '0');
    }
    return v;
}

// Century years count only when 400 divides them: 2000 and 2024 are leap years, 1900 is not.
bool IsLeapYear(int year) {
    return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

} // namespace

GLDatePicker::GLDatePicker() = default;

GLDatePicker::GLDatePicker(uint32_t widgetId) : GLTextInput(widgetId) {}

GLDatePicker::~GLDatePicker() = default;

// Accepts exactly ten bytes in the form YYYY-MM-DD, a real day of a year from 1900 to 9999. The
// outputs are written only on success, so a caller's values survive a failed parse. The length
// test must come first because the later tests index the text directly.
bool GLDatePicker::ParseDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    // Every other byte a digit: no blanks, signs or letters in the parts.
    for (const size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!IsDigit(text[i])) {
            return false;
        }
    }
    const int y = DigitsValue(text, 0, 4);
    const int m = DigitsValue(text, 5, 2);
    const int d = DigitsValue(text, 8, 2);
    // The month is checked before DaysInMonth is asked, since that function clamps a bad month
    // instead of rejecting it. "2023-02-29" fails here because February 2023 has 28 days.
    if (y < kFirstYear || y > kLastYear || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
        return false;
    }
    year = y;
    month = m;
    day = d;
    return true;
}

bool GLDatePicker::IsValidDate(const std::string& text) {
    int y = 0, m = 0, d = 0;
    return ParseDate(text, y, m, d);
}

// The month is clamped to 1..12 to keep the table index in range, so month 13 answers as December,
// 31.
int GLDatePicker::DaysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int m = std::clamp(month, 1, 12);
    return m == 2 && IsLeapYear(year) ? 29 : kDays[static_cast<size_t>(m - 1)];
}

std::string GLDatePicker::FormatDate(int year, int month, int day) {
    // Written whole, then cut to the ten characters of a date: a year past
    // 9999 never makes the text longer.
    char buffer[36];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return std::string(buffer).substr(0, 10);
}

// Gives 0 for Monday up to 6 for Sunday, the column order of the calendar. January and February
// count as part of the year before, so that a leap day falls after them. For 2024-01-01 the year
// becomes 2023 and the sum 2023 + 505 - 20 + 5 + 0 + 1 = 2514, which leaves 1 (Monday when Sunday
// is 0) and is shifted to 0.
int GLDatePicker::Weekday(int year, int month, int day) {
    static constexpr std::array<int, 12> kT = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int m = std::clamp(month, 1, 12);
    const int y = m < 3 ? year - 1 : year;
    const int sunday0 = (y + y / 4 - y / 100 + y / 400 + kT[static_cast<size_t>(m - 1)] + day) % 7;
    // The shift by 6 moves the week's start from Sunday to Monday; the added 7 keeps the result in
    // 0..6 even when a negative year makes the first remainder negative.
    return ((sunday0 + 6) % 7 + 7) % 7;
}

// Returns a string literal, which the caller must not free; a month out of range is clamped to
// January or December.
const char* GLDatePicker::MonthName(int month) {
    static constexpr std::array<const char*, 12> kNames = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    return kNames[static_cast<size_t>(std::clamp(month, 1, 12) - 1)];
}

// The date is in the local time zone. If the conversion fails the result is 1970-01-01, so the
// outputs are set in either case.
void GLDatePicker::Today(int& year, int& month, int& day) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        year = 1970;
        month = 1;
        day = 1;
        return;
    }
    // The C library counts years from 1900 and months from 0.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
}

// Sizes are worked out in pixels and turned into screen units, where the whole screen is 2 wide
// and 2 high. A cell of 40 px gives 7 * 40 = 280 px, which is 0.56 on a screen 1000 px wide. Cells
// count as at least 32 px wide and 28 px high, whatever the setting. The field's right edge plays
// no part.
GLDatePicker::Rect GLDatePicker::PopupRectFor(double fieldLeft, double fieldTop, double,
                                              double fieldBottom, double screenW, double screenH,
                                              int cellSizePx, int popupMinWidthPx) {
    const double widthPx =
        std::max(7.0 * std::max(cellSizePx, 32), static_cast<double>(popupMinWidthPx));
    const double heightPx = 8.0 * std::max(cellSizePx, 28);
    // The limit of 2.0 keeps the popup within the screen's size and also keeps 1.0 - w from
    // falling below -1.0, the lower bound of the clamp for the left edge.
    const double w = std::min(2.0 * widthPx / std::max(screenW, 1.0), 2.0);
    const double h = std::min(2.0 * heightPx / std::max(screenH, 1.0), 2.0);
    Rect r;
    r.left = ClampRange(fieldLeft, -1.0, 1.0 - w);
    r.right = r.left + w;
    PopupSpan(fieldTop, fieldBottom, h, r.top, r.bottom);
    return r;
}

// Returns 0 for a cell before the first or after the last day of the month. February 2024 starts
// on a Thursday, column 3, so in week 0 column 3 gives 3 - 3 + 1 = 1 and column 2 gives 0.
int GLDatePicker::DayAtCell(int year, int month, int weekRow, int column) {
    const int day = column + 7 * weekRow - Weekday(year, month, 1) + 1;
    return day >= 1 && day <= DaysInMonth(year, month) ? day : 0;
}

// The inverse of DayAtCell. For 29 February 2024 the slot is 3 + 29 - 1 = 31, which is week 4,
// column 3. The largest slot is 6 + 31 - 1 = 36, in week 5, so six week rows hold any month.
void GLDatePicker::CellOfDay(int year, int month, int day, int& weekRow, int& column) {
    const int slot = Weekday(year, month, 1) + day - 1;
    weekRow = slot / 7;
    column = slot % 7;
}

// A valid date also moves the calendar to its month, before SetText runs. Other text is stored as
// given and leaves the shown month alone.
void GLDatePicker::SetDateText(const std::string& value, bool notify) {
    int y = 0, m = 0, d = 0;
    if (ParseDate(value, y, m, d)) {
        if (y != viewYear || m != viewMonth) {
            Redraws().Request();
        }
        viewYear = y;
        viewMonth = m;
        SetText(FormatDate(y, m, d), notify);
    } else {
        SetText(value, notify);
    }
}

// Leaves the shown month as it is, unlike a press on the arrow, which goes to the month of the
// text. Setting keepOpen stops a button still held at this moment from closing the popup again.
void GLDatePicker::OpenPopup() {
    SetPopupOpen(true);
    keepOpen = true;
}

bool GLDatePicker::HasValidViewMonth() const {
    return viewYear >= kFirstYear && viewYear <= kLastYear && viewMonth >= 1 && viewMonth <= 12;
}

void GLDatePicker::SetViewToToday() {
    int y = 0, m = 0, d = 0;
    Today(y, m, d);
    viewYear = y;
    viewMonth = m;
}

// Replaces only an unusable month, so it can run before each draw or step without undoing the
// user's paging. ViewFieldMonth, in contrast, always resets the view.
void GLDatePicker::EnsureViewMonth() {
    if (!HasValidViewMonth()) {
        SetViewToToday();
    }
}

void GLDatePicker::StepMonth(int delta) {
    EnsureViewMonth();
    // Counts months from year 0 so that a step across a year's end needs no special case. From
    // January 2024 a step of -1 gives 24288 - 1 = 24287, hence year 2023 and month 24287 - 24276 +
    // 1 = 12. The 64-bit type leaves room for any delta.
    const int64_t months = int64_t{viewYear} * 12 + (viewMonth - 1) + delta;
    // Floor division, so that month 0 is December of the year before.
    const int64_t year = months >= 0 ? months / 12 : -((-months + 11) / 12);
    viewMonth = static_cast<int32_t>(months - year * 12 + 1);
    viewYear = static_cast<int32_t>(std::clamp<int64_t>(year, kFirstYear, kLastYear));
}

void GLDatePicker::ViewFieldMonth() {
    int y = 0, m = 0, d = 0;
    if (ParseDate(text, y, m, d)) {
        viewYear = y;
        viewMonth = m;
    } else {
        SetViewToToday();
    }
}

void GLDatePicker::GetPopupRect(double& left, double& top, double& right, double& bottom) const {
    const ScreenPixels screen = CurrentScreenPixels();
    const Rect r =
        PopupRectFor(x1, y1, x2, y2, screen.width, screen.height, cellSizePx, popupMinWidthPx);
    left = r.left;
    top = r.top;
    right = r.right;
    bottom = r.bottom;
}

bool GLDatePicker::OnArrowButton(double x) const {
    return x >= x2 - std::max(0.28 * (x2 - x1), 24.0 / CurrentScreenPixels().width);
}

// The open calendar counts as part of the widget although it lies outside the field's rectangle.
// MouseProcessing relies on this to tell a press on the calendar from one elsewhere.
bool GLDatePicker::HitTest(double x, double y) {
    if (BaseHitTest(x, y)) {
        return true;
    }
    if (!PopupOpen()) {
        return false;
    }
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetPopupRect(left, top, right, bottom);
    return left <= x && x <= right && bottom <= y && y <= top;
}

// Expects a point inside the popup, as EventMouseClick has checked. The row and column come from
// the same 8 by 7 division of the popup that DrawOverlay uses; change both together or clicks will
// miss the drawn cells.
void GLDatePicker::ClickCalendar(double x, double y) {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetPopupRect(left, top, right, bottom);
    keepOpen = true;
    EnsureViewMonth();
    const int row = static_cast<int>((top - y) / ((top - bottom) / kCalendarRows));
    const double g = (right - left) / 7.0;
    // The month steps within 1.2 columns of either end of the header; a press on the title between
    // them does nothing but still counts as used.
    if (row == 0) {
        if (x < left + 1.2 * g) {
            StepMonth(-1);
        } else if (x > right - 1.2 * g) {
            StepMonth(1);
        }
        return;
    }
    // Skips the weekday names and also row 8, which a point exactly on the bottom edge produces.
    if (row < kWeekRowOffset || row >= kCalendarRows) {
        return;
    }
    // A point exactly on the right edge would give column 7, so it is clamped into the last
    // column.
    const int column = std::clamp(static_cast<int>((x - left) / g), 0, 6);
    const int day = DayAtCell(viewYear, viewMonth, row - kWeekRowOffset, column);
    if (day > 0) {
        // The view already shows this month, so it stays put. The text is set and the popup closed
        // before NotifyDone, so whatever runs there finds both in their final state.
        SetDateText(FormatDate(viewYear, viewMonth, day), true);
        SetPopupOpen(false);
        // A picked day is a whole date: done with at once.
        NotifyDone();
    }
}

double GLDatePicker::ArrowWidth(double boxWidth) {
    return ArrowWidthInBox(boxWidth, kArrowShare, kArrowLeastPx);
}

// Shares its two constants with ArrowWidth, so a box sized here and the arrow drawn in it follow
// the same proportions.
double GLDatePicker::WidthPxForText(double textPx) {
    return ArrowBoxWidthPx(textPx, kArrowShare, kArrowLeastPx);
}

// Returns the size unchanged when there is no font to measure with or the field has no width yet.
int GLDatePicker::FitTextToWidth(int size) const {
    Rend* rend = CoreRenderer();
    const double screenW = CurrentScreenPixels().width;
    if (rend == nullptr || rend->font == nullptr || !(x2 > x1)) {
        return size;
    }
    const size_t shown = Utf8CharCount(prefix + GetDisplayText() + suffix);
    // Room is kept for at least the ten characters of a full date, so an empty or half-typed field
    // does not start larger and shrink while the user types. Characters are counted, not bytes.
    const size_t cells = std::max<size_t>(shown, std::string("YYYY-MM-DD").size());
    // Half the screen's pixel width turns screen units into pixels; the arrow's reserve comes off
    // before the conversion, the padding after it because it is already in pixels.
    const double roomPx = (x2 - x1 - TextEndReserve()) * screenW / 2.0 - textPadding;
    TTF& font = *rend->font;
    return FitFontSize(size, kSmallestDatePx, cells, roomPx,
                       [&font](int s) { return font.GetCellWidth(s); });
}

double GLDatePicker::TextEndReserve() const {
    // The arrow spans from 2h to h left of the right edge.
    return 2.0 * ArrowWidth(x2 - x1);
}

// Escape closes the calendar and is reported as handled, so the text input does not see that key
// press. With the calendar closed it goes to the text input like any other key.
bool GLDatePicker::EventKeyDown(int key, bool shift, bool ctrl, bool alt) {
    if (PopupOpen() && key == kKeyEscape && active && visible && !alt) {
        SetPopupOpen(false);
        return true;
    }
    return GLTextInput::EventKeyDown(key, shift, ctrl, alt);
}

// The tests run in a fixed order: arrow, calendar, then the field itself. The arrow comes first so
// that a press on it toggles the popup and does not reach the text input. A left press that lands
// on neither closes the calendar and is handled as ordinary text input.
void GLDatePicker::EventMouseClick(int button, double x, double y) {
    if (button != 0) {
        GLTextInput::EventMouseClick(button, x, y);
        return;
    }
    if (BaseHitTest(x, y) && OnArrowButton(x)) {
        ViewFieldMonth();
        SetPopupOpen(!PopupOpen());
        keepOpen = true;
        return;
    }
    if (PopupOpen()) {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        GetPopupRect(left, top, right, bottom);
        if (left <= x && x <= right && bottom <= y && y <= top) {
            ClickCalendar(x, y);
            return;
        }
    }
    SetPopupOpen(false);
    GLTextInput::EventMouseClick(button, x, y);
}

void GLDatePicker::EventMouseOut() {
    GLTextInput::EventMouseOut();
    // The pass that takes the pointer away may be the one in which the
    // button went up: the held click ends here then.
    if (!LeftButtonHeld()) {
        keepOpen = false;
    }
}

void GLDatePicker::MouseProcessing(PointerPass& pass) {
    // The press that opened the popup or hit the calendar may still be down in the following
    // passes. They are consumed and kept from the text input, including the one that first finds
    // the button up and clears the flag; normal handling resumes with the next pass.
    if (keepOpen) {
        pass.Consume();
        if (!LeftButtonHeld()) {
            keepOpen = false;
        }
        return;
    }
    // A press away from the field and the calendar closes it, whoever takes
    // the press.
    if (PopupOpen() && pass.Pressed(MouseButtonLeft) && !HitTest(pass.x, pass.y)) {
        SetPopupOpen(false);
    }
    GLTextInput::MouseProcessing(pass);
}

void GLDatePicker::Draw(double dx1, double dy1, double dx2, double dy2, double offsetX,
                        double offsetY) {
    GLTextInput::Draw(dx1, dy1, dx2, dy2, offsetX, offsetY);
    Rend* rend = CoreRenderer();
    // BeginDraw stands last so that it is called only when the arrow will be drawn; past this
    // point EndDraw must follow. The top edge has the larger y, hence dy1 > dy2.
    if (!visible || !(dx1 < dx2) || !(dy1 > dy2) || rend == nullptr || !rend->BeginDraw()) {
        return;
    }
    const ScreenPixels screen = CurrentScreenPixels();
    const double h = ArrowWidth(dx2 - dx1);
    // The arrow is 0.22 of the field's height but at least 4 px, as 8 / height in screen units is
    // half of 8 pixels.
    const double v = std::max(0.22 * (dy1 - dy2), 8.0 / screen.height);
    // Up while the calendar is open, down while it is closed.
    FillUpDownArrow(dx2 + offsetX - 1.5 * h, (dy1 + dy2) / 2.0 + offsetY, h, v, PopupOpen(),
                    kCalendarArrowColor);
    rend->EndDraw();
}

namespace {

// Where the calendar's texts go and how large they are drawn: the title
// centred between the header's arrows, the weekday names and day numbers
// centred in their cells, each smaller where the size would run past its
// room (a title under an arrow, a number out of the calendar).
struct CalendarText {
    double titleCentre = 0.0;
    double titleRoomPx = 0.0;
    int size = 0;
    int cellSize = 0;
    // The function refers to the font it was made from, so the layout must not outlive that font.
    std::function<int(int)> cellWidth;

    int TitleSize(size_t length) const {
        return FitFontSize(size, kSmallestCalendarFont, length, titleRoomPx, cellWidth);
    }
};

CalendarText LayOutCalendarText(int size, double left, double right, double g, TTF& font) {
    const double pxPerNdc = std::max(CurrentScreenPixels().width, 1.0) / 2.0;
    CalendarText layout;
    layout.size = size;
    layout.cellWidth = [&font](int s) { return font.GetCellWidth(s); };
    // The arrows' glyphs start at 0.35 of a column in from each edge; the
    // title keeps one cell of the arrows' size clear on either side.
    const double arrowPx = layout.cellWidth(size);
    // The left side gives up two cells, one for the "<" drawn rightwards from its start and one
    // clear; the right side needs only the clear one before ">". With 500 px per unit, left 0,
    // right 0.56, g 0.08 and an arrow of 10 px, the room runs from 14 + 20 = 34 to 266 - 10 = 256,
    // so it is 222 px wide and centred at 145 px, or 0.29.
    const double roomLeft = (left + 0.35 * g) * pxPerNdc + 2.0 * arrowPx;
    const double roomRight = (right - 0.35 * g) * pxPerNdc - arrowPx;
    layout.titleCentre = (roomLeft + roomRight) / 2.0 / pxPerNdc;
    layout.titleRoomPx = std::max(roomRight - roomLeft, 0.0);
    // Two digits, with a little air in the cell.
    layout.cellSize =
        FitFontSize(size, kSmallestCalendarFont, 2, g * pxPerNdc - 4.0, layout.cellWidth);
    return layout;
}

} // namespace

// Paints from back to front: background and header, grid lines, the mark on the field's own date,
// texts, then the outline. The popup's rectangle is taken from the stored field position and then
// shifted by the offsets.
void GLDatePicker::DrawOverlay(double dx1, double dy1, double dx2, double dy2, double offsetX,
                               double offsetY) {
    const WidgetDrawPass pass(*this, dx1, dy1, dx2, dy2);
    Rend* rend = CoreRenderer();
    if (!PopupOpen() || rend == nullptr) {
        return;
    }
    // The overlay pass runs with no clip open: the stencil state is left as
    // it is, and the text's clip below ends with it off again.
    EnsureViewMonth();
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    GetPopupRect(left, top, right, bottom);
    left += offsetX;
    right += offsetX;
    top += offsetY;
    bottom += offsetY;
    const double d = (top - bottom) / kCalendarRows;
    const double g = (right - left) / 7.0;
    const auto cellLeft = [&](int column) { return left + column * g; };
    const auto rowTop = [&](int row) { return top - row * d; };
    // The state returned here is handed back to EndFlat at the end, so no early return may be
    // added in between.
    const Rend::FlatState flat = rend->BeginFlat();
    rend->FillRect(ToFloat(left), ToFloat(top), ToFloat(right), ToFloat(bottom), kCalendarColor);
    rend->FillRect(ToFloat(left), ToFloat(top), ToFloat(right), ToFloat(top - d), kHeaderColor);
    if (Paintable(borderColor)) {
        // The lines under the weekday names and between the weeks, cut at
        // every column.
        std::vector<Point2f> segments;
        // Six lines of seven pieces with two end points each, 84 points.
        segments.reserve(6 * 7 * 2);
        for (int row = kWeekRowOffset; row < kCalendarRows; ++row) {
            for (int column = 0; column < 7; ++column) {
                segments.push_back({ToFloat(cellLeft(column)), ToFloat(rowTop(row))});
                segments.push_back({ToFloat(cellLeft(column + 1)), ToFloat(rowTop(row))});
            }
        }
        rend->DrawLines(segments, *borderColor, 1.0f);
    }
    if (rend->font != nullptr && textColor != nullptr) {
        // The clip lasts to the end of this block, so the outline drawn after it is not cut at the
        // popup's edge.
        const ScopedWidgetClip clip(left, top, right, bottom);
        const int n = DaysInMonth(viewYear, viewMonth);
        int ownYear = 0, ownMonth = 0, ownDay = 0;
        // The mark appears only while the calendar shows the month of a valid date in the field,
        // and it is filled before the numbers so that the day stays readable on top.
        if (ParseDate(text, ownYear, ownMonth, ownDay) && ownYear == viewYear &&
            ownMonth == viewMonth) {
            int weekRow = 0, column = 0;
            CellOfDay(viewYear, viewMonth, ownDay, weekRow, column);
            const int row = weekRow + kWeekRowOffset;
            rend->FillRect(ToFloat(cellLeft(column)), ToFloat(rowTop(row)),
                           ToFloat(cellLeft(column + 1)), ToFloat(rowTop(row + 1)), kOwnDateColor);
        }
        const ScopedTextState textState;
        // An unset font size becomes 16 and a set one is raised to at least 12; the layout may
        // still shrink the title and the cells' texts below that, but the two arrows keep this
        // size.
        const int size = fontSize < 1 ? 16 : std::max(static_cast<int>(fontSize), 12);
        const GLColor color = *textColor;
        TTF& font = *rend->font;
        const CalendarText layout = LayOutCalendarText(size, left, right, g, font);
        const auto headerY = ToFloat(top - 0.5 * d);
        font.DrawText("<", ToFloat(left + 0.35 * g), headerY, 0.0f, size, color);
        const std::string title =
            std::string(MonthName(viewMonth)) + " " + std::to_string(viewYear);
        font.DrawTextCentered(title.c_str(), ToFloat(layout.titleCentre), headerY, 0.0f,
                              layout.TitleSize(title.size()), color);
        font.DrawText(">", ToFloat(right - 0.35 * g), headerY, 0.0f, size, color);
        static constexpr std::array<const char*, 7> kWeekdayNames = {"Mo", "Tu", "We", "Th",
                                                                     "Fr", "Sa", "Su"};
        for (int column = 0; column < 7; ++column) {
            font.DrawTextCentered(kWeekdayNames[static_cast<size_t>(column)],
                                  ToFloat(left + (column + 0.5) * g), ToFloat(top - 1.5 * d), 0.0f,
                                  layout.cellSize, kWeekdayNameColor);
        }
        for (int day = 1; day <= n; ++day) {
            int weekRow = 0, column = 0;
            CellOfDay(viewYear, viewMonth, day, weekRow, column);
            const int row = weekRow + kWeekRowOffset;
            const std::string number = std::to_string(day);
            font.DrawTextCentered(number.c_str(), ToFloat(left + (column + 0.5) * g),
                                  ToFloat(top - (row + 0.5) * d), 0.0f, layout.cellSize, color);
        }
    }
    // In the focus colour while it holds the keys.
    OutlineEditor(*this, left, top, right, bottom, borderColor.get(), nullptr, 2.0);
    rend->EndFlat(flat);
}
