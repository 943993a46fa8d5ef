#include "framework/input/KeyChord.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/GLChildWindow.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Heard = std::vector<std::string>;

// A widget that writes the focus changes it hears as "<name> gained" and
// "<name> lost".
class FocusTracer : public GLChildWindow {
public:
    FocusTracer(std::string widgetName, Heard* heard)
        : name(std::move(widgetName)), heard_(heard) {}
    void EventFocusGained() override { heard_->push_back(name + " gained"); }
    void EventFocusLost() override {
        heard_->push_back(name + " lost");
        if (whenLost) {
            whenLost();
        }
    }

    std::string name;
    std::function<void()> whenLost;

private:
    Heard* heard_;
};

class FocusRoadTest : public HeadlessCoreTest {
protected:
    Heard Take() {
        Heard taken;
        taken.swap(heard);
        return taken;
    }
    void Tab(bool shift) {
        RouteKeyDown(&Shell(), MakeKeyChord(9, 43, shift ? 1 : 0, false), nullptr);
    }

    TestClock clock;
    Heard heard;
};

} // namespace

TEST_F(FocusRoadTest, AClickTellsTheWidgetThatLostTheFocusThenTheOneThatGotIt) {
    GLWindow* left = AddWindow(1, -0.9, 0.5, -0.1, -0.5);
    GLWindow* right = AddWindow(2, 0.1, 0.5, 0.9, -0.5);
    auto* a = left->CreateChild<FocusTracer>(0, "a", &heard);
    a->sy2 = 0.5;
    auto* b = right->CreateChild<FocusTracer>(0, "b", &heard);
    b->sy2 = 0.5;
    const auto click = [&](double x, double y) {
        clock.AdvanceSeconds(1.0); // never a double click
        Click(x, y);
    };

    click(-0.5, 0.4);
    EXPECT_EQ(Take(), (Heard{"a gained"}));
    click(0.5, 0.4);
    EXPECT_EQ(Take(), (Heard{"a lost", "b gained"}));
    // The holder's own second click tells nobody.
    click(0.5, 0.4);
    EXPECT_EQ(Take(), Heard{});
    // The window's empty part: the window takes the focus from its widget.
    click(0.5, -0.4);
    EXPECT_EQ(Take(), (Heard{"b lost"}));
    EXPECT_EQ(Shell().FindFocusedWindow(), right);

    // A widget that keeps the focus where it was on a click.
    b->focusOnClick = false;
    click(-0.5, 0.4);
    EXPECT_EQ(Take(), (Heard{"a gained"}));
    click(0.5, 0.4);
    EXPECT_EQ(Take(), Heard{});
    EXPECT_TRUE(a->HasFocus());
    EXPECT_EQ(Shell().WindowList().front(), 2u);

    Shell().ClearWindowFocus();
    EXPECT_EQ(Take(), (Heard{"a lost"}));
    EXPECT_FALSE(a->HasFocus() || b->HasFocus() || left->HasFocus() || right->HasFocus());
}

TEST_F(FocusRoadTest, TabAndShiftTabTellTheHolderThenTheNextInTheTabOrder) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    std::vector<FocusTracer*> fields;
    for (int i = 0; i < 3; ++i) {
        auto owned =
            std::make_unique<FocusTracer>(std::string(1, static_cast<char>('a' + i)), &heard);
        fields.push_back(owned.get());
        panel->AddChild(i, std::move(owned), true);
    }
    panel->SetTabOrder({fields[0], fields[1], fields[2]});

    fields[0]->TakeFocus(false);
    EXPECT_EQ(Take(), (Heard{"a gained"}));
    Tab(false);
    EXPECT_EQ(Take(), (Heard{"a lost", "b gained"}));
    Tab(false);
    Tab(false); // wraps
    EXPECT_EQ(Take(), (Heard{"b lost", "c gained", "c lost", "a gained"}));
    Tab(true);
    EXPECT_EQ(Take(), (Heard{"a lost", "c gained"}));
    // A hidden field is passed over, and told nothing.
    fields[0]->visible = false;
    Tab(false);
    EXPECT_EQ(Take(), (Heard{"c lost", "b gained"}));
    EXPECT_TRUE(fields[1]->HasFocus());
    EXPECT_FALSE(fields[0]->HasFocus() || fields[2]->HasFocus());
}

TEST_F(FocusRoadTest, AMoveMadeByAListenerOfTheLossStands) {
    GLWindow* window = AddWindow(1);
    auto* a = window->CreateChild<FocusTracer>(0, "a", &heard);
    auto* b = window->CreateChild<FocusTracer>(1, "b", &heard);
    auto* c = window->CreateChild<FocusTracer>(2, "c", &heard);
    a->TakeFocus(false);
    Take();
    // What a's owner may do when a is left: send the focus to c.
    a->whenLost = [&] { c->TakeFocus(false); };
    b->TakeFocus(false);
    EXPECT_EQ(Take(), (Heard{"a lost", "c gained"}));
    EXPECT_TRUE(c->HasFocus());
    EXPECT_FALSE(a->HasFocus() || b->HasFocus() || window->HasFocus());
}

// Every road of the stacking order keeps a window that stays at the bottom
// behind the others.
TEST_F(FocusRoadTest, NoRoadRaisesAWindowThatStaysAtTheBottom) {
    GLWindow* bottom = AddWindow(9, -1.0, 1.0, 1.0, -1.0);
    bottom->staysAtBottom = true;
    AddWindow(2, 0.0, 0.5, 0.8, -0.5);
    AddWindow(3, 0.5, 0.9, 0.9, 0.6);
    struct Case {
        const char* road;
        std::function<void()> go;
    };
    const Case cases[] = {
        {"ActivateWindow", [&] { Shell().ActivateWindow(9, true, true, false); }},
        {"RaiseWindow", [&] { Shell().RaiseWindow(9); }},
        {"MoveFocus raising", [&] { Shell().MoveFocus(bottom, nullptr, true); }},
        {"a widget taking the focus",
         [&] { bottom->CreateChild<GLChildWindow>(0)->TakeFocus(true); }},
        {"CycleWindowFocus",
         [&] {
             Shell().MoveFocus(Shell().GetWindow(3), nullptr, false);
             Shell().CycleWindowFocus(false);
         }},
        {"ArrangeWindows",
         [&] {
             Shell().ArrangeWindows({9, 3, 2, 9});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        Shell().ArrangeWindows({2, 3, 9});
        c.go();
        EXPECT_EQ(Shell().WindowList().back(), 9u);
        EXPECT_EQ(Shell().WindowList().size(), 3u);
    }
    // The cycle did land on it.
    EXPECT_EQ(Shell().FindFocusedWindow(), bottom);
}
