#include "ui/WindowsLook.h"

#include "framework/FrameDemand.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void Settle() {
    while (Redraws().NeedsDraw(0)) {
        Redraws().Drawn(0);
    }
}

} // namespace

// Whatever the application does to a window by its fields shows as a change
// of the look, once; the same look again is no change.
TEST_F(HeadlessCoreTest, TheWindowsLookChangesWithEveryFieldTheCompositorReads) {
    GLWindow* a = AddWindow(7);
    GLWindow* b = AddWindow(8, -0.9, 0.9, -0.1, 0.1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"moved", [&] { a->x1 -= 0.01; }},
        {"resized", [&] { a->y2 -= 0.01; }},
        {"closed", [&] { b->visible = !b->visible; }},
        {"opened", [&] { b->visible = !b->visible; }},
        {"iconified", [&] { a->iconified = !a->iconified; }},
        {"focused", [&] { Shell().MoveFocus(b->HasFocus() ? nullptr : b, nullptr, false); }},
        {"deactivated", [&] { a->active = !a->active; }},
        {"raised", [&] { Shell().RaiseWindow(8); }},
        {"panned", [&] { Shell().globalPanX += 0.05; }},
        {"one more window", [&] { AddWindow(9); }},
    };
    WindowsLook look;
    EXPECT_TRUE(look.Changed(Shell()));
    EXPECT_FALSE(look.Changed(Shell()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(look.Changed(Shell()));
        EXPECT_FALSE(look.Changed(Shell()));
    }
}

// The shell's relayout, once a frame, asks for a draw only when the look
// changed: a frame that sets a window's rectangle to what it was asks for none.
TEST_F(HeadlessCoreTest, RelayoutAsksForADrawWhenAWindowChanged) {
    GLWindow* window = AddWindow(7);
    ASSERT_NE(window, nullptr);
    Shell().RelayoutWindows();
    Settle();
    const double left = window->x1;
    window->x1 = left;
    Shell().RelayoutWindows();
    EXPECT_FALSE(Redraws().NeedsDraw(0));
    window->x2 -= 0.1;
    Shell().RelayoutWindows();
    EXPECT_TRUE(Redraws().NeedsDraw(0));
    Settle();
}
