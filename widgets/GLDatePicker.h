#pragma once

#include "widgets/GLTextInput.h"

#include <cstdint>
#include <string>

struct PointerPass;

// A text field for dates written "YYYY-MM-DD", with an arrow button at its
// right end that opens a month calendar below the field (above it where the
// window's bottom edge leaves no room), drawn in the window's overlay pass
// over every other widget. The user may still type a date; choosing a day
// writes it into the field, calls onChanged once and then onDone (a picked
// day is whole; a typed one is done when left). Text that is no valid
// date stays as typed. The owner may open the calendar itself (OpenPopup),
// ask whether it is open (PopupOpen, the shell's one open popup) and close
// it (ClosePopup). The saved state is the text field's.
//
// The date rules are pure static functions, for every caller that checks or
// writes such dates without a widget.
class GLDatePicker : public GLTextInput {
public:
    GLDatePicker();
    explicit GLDatePicker(uint32_t widgetId);
    ~GLDatePicker() override;

    // The text field, then the arrow (pointing up while the calendar is
    // open).
    void Draw(double x1, double y1, double x2, double y2, double offsetX, double offsetY) override;
    // The calendar while it is open: header with the month, the year and the
    // month arrows, weekday names, the days, the field's own date filled.
    void DrawOverlay(double x1, double y1, double x2, double y2, double offsetX,
                     double offsetY) override;
    // Left button: the arrow button opens or closes the calendar (the field
    // keeps its focus state and caret); in the open calendar the header
    // arrows step the month and a day is chosen; anywhere else the calendar
    // closes and the text field takes the click.
    void EventMouseClick(int button, double x, double y) override;
    // The text field's, and a click the picker took ends with it once the
    // left button is up.
    void EventMouseOut() override;
    // The field, or the open calendar.
    bool HitTest(double x, double y) override;
    // The arrow's part of the box: the text ends short of it, cut with
    // "..." where it does not fit.
    double TextEndReserve() const override;
    // The least width in pixels of a picker whose text, short of the
    // arrow, has textPx (its padding included).
    static double WidthPxForText(double textPx);
    // A date is never cut: where its ten characters ("YYYY-MM-DD", or the
    // text when longer) do not fit the room short of the arrow at size, it
    // is drawn smaller, down to the floor and below it to kSmallestDatePx
    // if it must.
    int FitTextToWidth(int size) const override;
    // Escape closes the open calendar; every other key is the field's.
    bool EventKeyDown(int key, bool shift, bool ctrl, bool alt) override;
    // While a click the picker took is held, the pointer stays claimed and
    // the text's own mouse handling waits for the button to go up.
    using GLTextInput::MouseProcessing;
    void MouseProcessing(PointerPass& pass) override;

    // True only for exactly ten bytes "YYYY-MM-DD": digits at positions 0-3,
    // 5-6 and 8-9, '-' at 4 and 7, a year 1900..9999, a month 1..12 and a
    // day within that month; then year, month and day are written.
    static bool ParseDate(const std::string& text, int& year, int& month, int& day);
    static bool IsValidDate(const std::string& text);
    // 28 to 31 (29 for February of a leap year); the month clamped to 1..12.
    static int DaysInMonth(int year, int month);
    // "%04d-%02d-%02d", at most ten characters.
    static std::string FormatDate(int year, int month, int day);
    // Monday 0 .. Sunday 6, of the Gregorian calendar.
    static int Weekday(int year, int month, int day);
    // "January" .. "December"; the month clamped to 1..12.
    static const char* MonthName(int month);
    // Today's local date (the system's wall clock and time zone).
    static void Today(int& year, int& month, int& day);

    // Where a calendar of those pixel sizes opens for a field rectangle
    // (left, top, right, bottom in normalised coordinates) on a screen of
    // screenW x screenH pixels: left-aligned with the field and kept on the
    // screen, below the field, or above it when it would pass the bottom
    // edge, or at the top edge when that passes the top.
    struct Rect {
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    };
    static Rect PopupRectFor(double fieldLeft, double fieldTop, double fieldRight,
                             double fieldBottom, double screenW, double screenH, int cellSizePx,
                             int popupMinWidthPx);
    // The calendar's grid: week rows 0..5 under the header and weekday rows,
    // columns Monday..Sunday. The day a cell shows (0 for none) and the cell
    // of a day.
    static int DayAtCell(int year, int month, int weekRow, int column);
    static void CellOfDay(int year, int month, int day, int& weekRow, int& column);

    // A valid date is written in its canonical form and shows its month;
    // any other text is stored as it is. SetText(text, notify) either way.
    void SetDateText(const std::string& value, bool notify);
    // Opens the calendar; the click in progress does not reach the text.
    void OpenPopup();
    // Moves the month shown by delta months across years (from today's
    // month when none is shown); the year kept within 1900..9999.
    void StepMonth(int delta);
    void SetViewToToday();
    // Today's month when the month shown is not valid.
    void EnsureViewMonth();
    // viewYear 1900..9999 and viewMonth 1..12.
    bool HasValidViewMonth() const;
    // The calendar's rectangle for the stored field rectangle on the screen.
    void GetPopupRect(double& left, double& top, double& right, double& bottom) const;
    // x lies on the arrow button at the field's right end.
    bool OnArrowButton(double x) const;

    // The month shown (0 until first set).
    int32_t viewYear = 0;
    int32_t viewMonth = 0;
    int32_t popupMinWidthPx = 448;
    int32_t cellSizePx = 42;
    // A click the picker handled itself is still held.
    bool keepOpen = false;

private:
    // The arrow's width in a box that wide (normalised device coordinates):
    // a share of it, at least kArrowLeastPx pixels.
    static double ArrowWidth(double boxWidth);
    static constexpr double kArrowShare = 0.07;
    static constexpr double kArrowLeastPx = 7.0;
    // The view month of the field's date, else today's.
    void ViewFieldMonth();
    void ClickCalendar(double x, double y);
};
