// The date rules of the date picker (checked against the standard library's
// calendar), the calendar's placement, and the picker's arrow button,
// calendar clicks and month stepping, driven through the shell's mouse
// passes on the headless core (1600 x 1000, no renderer).
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLDatePicker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

TEST(DateRulesTest, EveryDayFrom1900To9999) {
    using namespace std::chrono;
    const sys_days origin{year{1900} / January / 1};
    // Days since 1900-01-01, a Monday (weekday 0).
    int count = 0;
    for (int y = 1900; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const year_month ym{year{y}, month{static_cast<unsigned>(m)}};
            const int n = GLDatePicker::DaysInMonth(y, m);
            ASSERT_EQ(n, static_cast<int>(static_cast<unsigned>((ym / last).day())))
                << y << "-" << m;
            ASSERT_EQ((sys_days{ym / 1} - origin).count(), count) << y << "-" << m;
            for (int d = 1; d <= n; ++d) {
                if (GLDatePicker::Weekday(y, m, d) != count % 7) {
                    FAIL() << "weekday of " << y << "-" << m << "-" << d;
                }
                ++count;
            }
            // The month's first and last days read back; the day after does not.
            for (const int d : {1, n}) {
                int py = 0, pm = 0, pd = 0;
                ASSERT_TRUE(GLDatePicker::ParseDate(GLDatePicker::FormatDate(y, m, d), py, pm, pd))
                    << y << "-" << m << "-" << d;
                ASSERT_EQ(py * 10000 + pm * 100 + pd, y * 10000 + m * 100 + d);
            }
            ASSERT_FALSE(GLDatePicker::IsValidDate(GLDatePicker::FormatDate(y, m, n + 1)))
                << y << "-" << m;
        }
    }
    EXPECT_EQ(count, (sys_days{year{9999} / December / 31} - origin).count() + 1);
}

TEST(DateRulesTest, LeapYears) {
    struct Case {
        int year;
        int february;
    };
    const std::vector<Case> cases = {{2024, 29}, {2023, 28}, {1900, 28}, {2000, 29},
                                     {2100, 28}, {2400, 29}, {9996, 29}, {9999, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(GLDatePicker::DaysInMonth(c.year, 2), c.february);
        EXPECT_EQ(GLDatePicker::IsValidDate(GLDatePicker::FormatDate(c.year, 2, 29)),
                  c.february == 29);
    }
    // The month is clamped into 1..12.
    EXPECT_EQ(GLDatePicker::DaysInMonth(2024, 0), 31);
    EXPECT_EQ(GLDatePicker::DaysInMonth(2024, 14), 31);
    EXPECT_EQ(GLDatePicker::DaysInMonth(2024, 4), 30);
}

TEST(DateRulesTest, OnlyWholeDatesParse) {
    const std::vector<std::string> valid = {"1900-01-01", "9999-12-31", "2024-02-29", "2000-02-29",
                                            "2024-04-30"};
    for (const std::string& text : valid) {
        EXPECT_TRUE(GLDatePicker::IsValidDate(text)) << text;
    }
    int y = 7, m = 7, d = 7;
    ASSERT_TRUE(GLDatePicker::ParseDate("2024-03-05", y, m, d));
    EXPECT_EQ(y, 2024);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(d, 5);

    const std::vector<std::string> invalid = {
        // Every part must be all digits: no letters, blanks or signs, which a
        // lenient number reader would take.
        "2024-1x-05", "2024- 1- 5", "2024-+1-+5", "2024-01-5x", " 024-01-05", "+024-01-05",
        "2024-0x-05", "2O24-01-05",
        // Nine and eleven bytes.
        "2024-01-5", "2024-1-05", "2024-01-050", "2024-01-05 ", " 2024-01-05",
        // Out of range.
        "1899-12-31", "0000-01-01", "2024-00-10", "2024-13-01", "2024-04-31", "2024-01-00",
        "2023-02-29", "1900-02-29",
        // Other shapes.
        "", "2024/01/05", "2024-01-05\n", std::string("2024-01-0\0", 10), "10000-01-01"};
    for (const std::string& text : invalid) {
        y = m = d = 7;
        EXPECT_FALSE(GLDatePicker::ParseDate(text, y, m, d)) << '"' << text << '"';
        EXPECT_EQ(y * 100 + m * 10 + d, 777) << "results untouched for " << text;
    }
}

TEST(DateRulesTest, FormatNamesAndCells) {
    EXPECT_EQ(GLDatePicker::FormatDate(2024, 3, 5), "2024-03-05");
    EXPECT_EQ(GLDatePicker::FormatDate(999, 1, 1), "0999-01-01");
    EXPECT_EQ(GLDatePicker::FormatDate(123456, 1, 1).size(), 10u); // cut, never longer
    EXPECT_STREQ(GLDatePicker::MonthName(1), "January");
    EXPECT_STREQ(GLDatePicker::MonthName(12), "December");
    EXPECT_STREQ(GLDatePicker::MonthName(0), "January");
    EXPECT_STREQ(GLDatePicker::MonthName(13), "December");
    EXPECT_EQ(GLDatePicker::Weekday(2024, 1, 1), 0);

    // 1 March 2024 is a Friday: week row 0, column 4.
    int row = -1, column = -1;
    GLDatePicker::CellOfDay(2024, 3, 1, row, column);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(GLDatePicker::DayAtCell(2024, 3, 0, 3), 0);
    EXPECT_EQ(GLDatePicker::DayAtCell(2024, 3, 0, 4), 1);
    EXPECT_EQ(GLDatePicker::DayAtCell(2024, 3, 4, 6), 31);
    EXPECT_EQ(GLDatePicker::DayAtCell(2024, 3, 5, 0), 0);
    for (int day = 1; day <= 31; ++day) {
        GLDatePicker::CellOfDay(2024, 3, day, row, column);
        EXPECT_EQ(GLDatePicker::DayAtCell(2024, 3, row, column), day);
    }
}

TEST(DateRulesTest, CalendarPlacement) {
    struct Case {
        const char* name;
        double fieldLeft, fieldTop, fieldRight, fieldBottom;
        double screenW, screenH;
        int cellPx;
        double left, top, right, bottom;
    };
    const std::vector<Case> cases = {
        {"below the field, 448 x 336 pixels", -0.5, 0.5, 0.0, 0.45, 1600, 1000, 42, -0.5, 0.45,
         0.06, -0.222},
        {"above the field near the bottom", -0.5, -0.6, 0.0, -0.65, 1600, 1000, 42, -0.5, 0.072,
         0.06, -0.6},
        {"pushed left at the right edge", 0.8, 0.5, 0.95, 0.45, 1600, 1000, 42, 0.44, 0.45, 1.0,
         -0.222},
        {"left-aligned with a wider field", -0.9, 0.5, 0.9, 0.45, 1600, 1000, 42, -0.9, 0.45, -0.34,
         -0.222},
        {"at the top edge when neither fits", -0.5, 0.9, 0.0, -0.9, 1600, 1000, 42, -0.5, 1.0, 0.06,
         0.328},
        {"small cells keep the least sizes", -0.5, 0.5, 0.0, 0.45, 1600, 1000, 10, -0.5, 0.45, 0.06,
         0.002},
        {"large cells", -0.5, 0.5, 0.0, 0.45, 1600, 1000, 80, -0.5, 0.45, 0.2, -0.83},
        {"never larger than the screen", -0.5, 0.5, 0.0, 0.45, 100, 100, 42, -1.0, 1.0, 1.0, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GLDatePicker::Rect r =
            GLDatePicker::PopupRectFor(c.fieldLeft, c.fieldTop, c.fieldRight, c.fieldBottom,
                                       c.screenW, c.screenH, c.cellPx, 448);
        EXPECT_NEAR(r.left, c.left, 1e-9);
        EXPECT_NEAR(r.top, c.top, 1e-9);
        EXPECT_NEAR(r.right, c.right, 1e-9);
        EXPECT_NEAR(r.bottom, c.bottom, 1e-9);
    }
}

// A picker from pixel 600 to 1000 across and 300 to 340 down (its arrow
// button from 888 to 1000), in a window that fills the screen; its calendar
// opens below it, 448 x 336 pixels.
class DatePickerTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        picker = window->CreateChild<GLDatePicker>(0, 21u);
        Place(300.0, 340.0);
        picker->onChanged.push_back([this](const std::string& t) { log.push_back(t); });
    }
    // The field between the pixel rows top and bottom.
    void Place(double top, double bottom) {
        PlaceInClientRect(*window, picker, X(600), Y(top), X(1000), Y(bottom));
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        window->LayoutChild(picker, l, t, r, b);
        picker->Draw(l, t, r, b, 0.0, 0.0);
    }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    // The centre of the calendar cell in row (0 header, 1 weekday names,
    // 2..7 weeks) and column.
    void CellCentre(int row, int column, double& x, double& y) const {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        picker->GetPopupRect(l, t, r, b);
        x = l + (column + 0.5) * (r - l) / 7.0;
        y = t - (row + 0.5) * (t - b) / 8.0;
    }
    void ClickCell(int row, int column) {
        double x = 0.0, y = 0.0;
        CellCentre(row, column, x, y);
        Click(x, y);
    }
    void ClickArrow() { Click(X(980), Y(320)); }

    GLWindow* window = nullptr;
    GLDatePicker* picker = nullptr;
    Log log;
};

// The field says once that the grower is done with it: when it is left,
// on Return, when a day is picked, or when its owner ends the editing of a
// typed text. Keys typed while the calendar is open are not done, nor is
// an owner's end of a field nobody typed into.
TEST_F(DatePickerTest, TheFieldSaysWhenTheGrowerIsDoneWithIt) {
    enum class Road { Leave, Return, PickDay, OwnerEnds, OwnerEndsUntyped };
    const struct {
        const char* name;
        Road road;
    } cases[] = {
        {"left", Road::Leave},
        {"Return", Road::Return},
        {"a day picked", Road::PickDay},
        {"its owner ends the editing", Road::OwnerEnds},
        {"its owner ends it, nothing typed", Road::OwnerEndsUntyped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log done;
        picker->onDone.assign(1, [&done](const std::string& t) { done.push_back(t); });
        picker->SetDateText("2024-03-05", false);
        picker->TakeFocus(false);
        ClickArrow();
        Pass();
        ASSERT_TRUE(picker->PopupOpen());
        ASSERT_TRUE(picker->HasFocus());
        if (c.road != Road::OwnerEndsUntyped) {
            picker->MoveCursorToEnd();
            EXPECT_TRUE(picker->EventKeyDown(kKeyBackspace, false, false, false));
            EXPECT_TRUE(picker->EventChar('7'));
        }
        EXPECT_TRUE(done.empty()) << "keys with the calendar open are not done";
        switch (c.road) {
            case Road::Leave:
                picker->ReleaseFocus();
                break;
            case Road::Return:
                EXPECT_TRUE(picker->EventKeyDown(kKeyReturn, false, false, false));
                break;
            case Road::PickDay:
                ClickCell(2 + (GLDatePicker::Weekday(2024, 3, 1) + 8) / 7,
                          (GLDatePicker::Weekday(2024, 3, 1) + 8) % 7);
                Pass();
                break;
            case Road::OwnerEnds:
            case Road::OwnerEndsUntyped:
                picker->EndEditing();
                break;
        }
        const std::string text = c.road == Road::PickDay            ? "2024-03-09"
                                 : c.road == Road::OwnerEndsUntyped ? ""
                                                                    : "2024-03-07";
        EXPECT_EQ(done, text.empty() ? Log{} : Log{text});
        picker->FinishTyping();
        picker->ClosePopup();
        picker->ReleaseFocus();
        Take();
    }
}

TEST_F(DatePickerTest, TheDefaultCalendarBelowTheField) {
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    picker->GetPopupRect(l, t, r, b);
    EXPECT_NEAR(r - l, 0.56, 1e-12);
    EXPECT_NEAR(t - b, 0.672, 1e-12);
    EXPECT_DOUBLE_EQ(l, X(600));
    EXPECT_DOUBLE_EQ(t, Y(340));
}

TEST_F(DatePickerTest, NearTheBottomTheCalendarOpensAboveTheField) {
    Place(900.0, 940.0);
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    picker->GetPopupRect(l, t, r, b);
    EXPECT_DOUBLE_EQ(b, Y(900)); // on the field's top edge
    EXPECT_NEAR(t, Y(900) + 0.672, 1e-12);

    // And it is hit and clicked there.
    picker->SetDateText("2024-03-05", false);
    picker->OpenPopup();
    EXPECT_TRUE(picker->HitTest(X(700), Y(700)));
    EXPECT_FALSE(picker->HitTest(X(700), Y(960)));
    ClickCell(4, 2); // week row 2, Wednesday: 13 March
    EXPECT_EQ(picker->text, "2024-03-13");
    EXPECT_FALSE(picker->PopupOpen());
}

TEST_F(DatePickerTest, EachDaysCellWritesThatDay) {
    struct Month {
        int year;
        int month;
    };
    // Months that start on a Monday, a Thursday, a Sunday; a leap February;
    // the last month there is.
    const std::vector<Month> months = {{2024, 1}, {2024, 2}, {2023, 2}, {2024, 9}, {9999, 12}};
    for (const Month& mo : months) {
        const int first = GLDatePicker::Weekday(mo.year, mo.month, 1);
        const int n = GLDatePicker::DaysInMonth(mo.year, mo.month);
        for (int day = 1; day <= n; ++day) {
            SCOPED_TRACE(GLDatePicker::FormatDate(mo.year, mo.month, day));
            picker->viewYear = mo.year;
            picker->viewMonth = mo.month;
            picker->OpenPopup();
            picker->keepOpen = false;
            ClickCell((first + day - 1) / 7 + 2, (first + day - 1) % 7);
            EXPECT_EQ(picker->text, GLDatePicker::FormatDate(mo.year, mo.month, day));
            EXPECT_EQ(Take(), Log{picker->text}); // onChanged once
            EXPECT_FALSE(picker->PopupOpen());
            EXPECT_FALSE(picker->keepOpen); // cleared once the button is up
        }
    }
}

TEST_F(DatePickerTest, HeaderArrowsStepTheMonthAndEmptyPlacesKeepItOpen) {
    picker->SetDateText("2024-01-15", false);
    picker->OpenPopup();
    ClickCell(0, 0); // "<"
    EXPECT_EQ(picker->viewYear, 2023);
    EXPECT_EQ(picker->viewMonth, 12);
    ClickCell(0, 6); // ">"
    ClickCell(0, 6);
    EXPECT_EQ(picker->viewYear, 2024);
    EXPECT_EQ(picker->viewMonth, 2);
    ClickCell(0, 3); // the title
    ClickCell(1, 2); // the weekday names
    ClickCell(2, 0); // before 1 February 2024, a Thursday
    ClickCell(6, 6); // after the 29th
    EXPECT_TRUE(picker->PopupOpen());
    EXPECT_EQ(picker->viewMonth, 2);
    EXPECT_EQ(picker->text, "2024-01-15");
    EXPECT_TRUE(Take().empty());
}

TEST_F(DatePickerTest, TheArrowButtonOpensOnTheFieldsMonthWithoutFocus) {
    picker->SetDateText("2023-07-04", false);
    picker->viewYear = 2000;
    picker->viewMonth = 1;
    ClickArrow();
    EXPECT_TRUE(picker->PopupOpen());
    EXPECT_EQ(picker->viewYear, 2023);
    EXPECT_EQ(picker->viewMonth, 7);
    EXPECT_FALSE(picker->HasFocus());
    ClickArrow();
    EXPECT_FALSE(picker->PopupOpen());

    // An empty or invalid text opens on today's month.
    int y = 0, m = 0, d = 0;
    GLDatePicker::Today(y, m, d);
    picker->SetText("soon", false);
    ClickArrow();
    EXPECT_TRUE(picker->PopupOpen());
    EXPECT_EQ(picker->viewYear, y);
    EXPECT_EQ(picker->viewMonth, m);

    // A click on the field away from the arrow closes the calendar and is the
    // text's: focus and caret.
    Click(X(604), Y(320));
    EXPECT_FALSE(picker->PopupOpen());
    EXPECT_TRUE(picker->HasFocus());
    EXPECT_EQ(picker->cursor, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(DatePickerTest, AHeldClickKeepsTheTextsMouseHandlingAway) {
    picker->SetText("2024-03-05", false);
    picker->MoveCursorToEnd();
    MoveTo(X(980), Y(320));
    Press();
    EXPECT_TRUE(picker->keepOpen);
    // Dragging over the text does not select while the click is held.
    MoveTo(X(610), Y(320));
    Shell().MouseProcessing();
    EXPECT_FALSE(picker->HasSelection());
    EXPECT_EQ(picker->cursor, 10);
    Release();
    EXPECT_FALSE(picker->keepOpen);
    EXPECT_TRUE(picker->PopupOpen());
}

TEST_F(DatePickerTest, InAPanelTheCalendarBeyondThePanelIsClicked) {
    // The same field in a panel that ends at its bottom edge: the calendar
    // lies wholly outside the panel.
    picker->visible = false;
    auto* panel = window->CreateChild<GLPanel>(1, 50u);
    PlaceInClientRect(*window, panel, X(500), Y(200), X(1100), Y(340));
    panel->contentMarginPx = 0.0;
    auto nested = std::make_unique<GLDatePicker>(51u);
    GLDatePicker* inner = nested.get();
    inner->sx1 = 100.0 / 600.0;
    inner->sx2 = 500.0 / 600.0;
    inner->sy1 = 100.0 / 140.0;
    panel->AddChild(0, std::move(nested), true);
    inner->onChanged.push_back([this](const std::string& t) { log.push_back(t); });
    inner->SetDateText("2024-03-05", false);
    ClickArrow();
    ASSERT_TRUE(inner->PopupOpen());
    std::swap(picker, inner); // CellCentre reads the picker's rectangle
    ClickCell(6, 6);          // week row 4, Sunday: 31 March
    std::swap(picker, inner);
    EXPECT_EQ(inner->text, "2024-03-31");
    EXPECT_FALSE(inner->PopupOpen());
    EXPECT_EQ(Take(), Log{"2024-03-31"});
}

TEST_F(DatePickerTest, SetDateTextAndTheViewMonth) {
    picker->SetDateText("2024-02-29", true);
    EXPECT_EQ(picker->text, "2024-02-29");
    EXPECT_EQ(picker->viewYear, 2024);
    EXPECT_EQ(picker->viewMonth, 2);
    // Text that is no date is kept as typed; the view month stays.
    picker->SetDateText("2024-3-5", true);
    EXPECT_EQ(picker->text, "2024-3-5");
    picker->SetDateText("2024-1x-05", false);
    EXPECT_EQ(picker->text, "2024-1x-05");
    EXPECT_EQ(picker->viewYear, 2024);
    EXPECT_EQ(picker->viewMonth, 2);
    EXPECT_EQ(Take(), (Log{"2024-02-29", "2024-3-5"}));

    // A saved state sets the text and leaves the view month alone.
    picker->ApplyState({{"id", 21}, {"state_version", 2}, {"text", "2030-06-01"}}, {});
    EXPECT_EQ(picker->text, "2030-06-01");
    EXPECT_EQ(picker->viewYear, 2024);
}

TEST_F(DatePickerTest, StepMonth) {
    struct Case {
        int year, month, delta;
        int expectedYear, expectedMonth;
    };
    const std::vector<Case> cases = {
        {2024, 1, -1, 2023, 12},  {2023, 12, 1, 2024, 1}, {2024, 5, 25, 2026, 6},
        {2024, 5, -29, 2021, 12}, {9999, 12, 1, 9999, 1}, {1900, 1, -1, 1900, 12},
        {2024, 5, 0, 2024, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + " by " +
                     std::to_string(c.delta));
        picker->viewYear = c.year;
        picker->viewMonth = c.month;
        picker->StepMonth(c.delta);
        EXPECT_EQ(picker->viewYear, c.expectedYear);
        EXPECT_EQ(picker->viewMonth, c.expectedMonth);
    }
    // From no month shown it starts at today's.
    int y = 0, m = 0, d = 0;
    GLDatePicker::Today(y, m, d);
    picker->viewYear = 0;
    picker->viewMonth = 0;
    picker->StepMonth(12);
    EXPECT_EQ(picker->viewYear, std::min(y + 1, 9999));
    EXPECT_EQ(picker->viewMonth, m);
    picker->viewMonth = 13;
    picker->EnsureViewMonth();
    EXPECT_EQ(picker->viewYear, y);
    EXPECT_EQ(picker->viewMonth, m);
}

} // namespace
