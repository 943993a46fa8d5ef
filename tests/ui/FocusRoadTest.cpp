#include "framework/Graveyard.h"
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
#include <utility>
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
    bool TakesKeys() const override { return takesKeys; }

    std::string name;
    std::function<void()> whenLost;
    bool takesKeys = true;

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
    // The window's empty part: the window has the focus already, through
    // its widget, which keeps it.
    click(0.5, -0.4);
    EXPECT_EQ(Take(), Heard{});
    EXPECT_TRUE(b->HasFocus());
    EXPECT_EQ(Shell().FindFocusedWindow(), right);
    // From the other window's empty part, the window itself takes it.
    click(-0.5, -0.4);
    EXPECT_EQ(Take(), (Heard{"b lost"}));
    EXPECT_TRUE(left->HoldsFocusItself());

    // A widget that takes no keys keeps the focus where it was on a click.
    b->takesKeys = false;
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
    EXPECT_FALSE(a->HasFocus() || b->HasFocus() || window->HoldsFocusItself());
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

namespace {

// A widget that takes the keys it is offered, writing "<name> key <code>",
// and whose open popup the test switches on and off.
class KeyTaker : public FocusTracer {
public:
    using FocusTracer::FocusTracer;
    bool EventKeyDown(int key, bool, bool, bool) override {
        taken.push_back(name + " key " + std::to_string(key));
        return usesKeys;
    }
    bool EventChar(unsigned char c) override {
        taken.push_back(name + " char " + std::to_string(c));
        return true;
    }
    // Its popup opens, as the shell's one open popup.
    void Open() { SetPopupOpen(true); }
    void ClosePopup() override {
        closes += PopupOpen() ? 1 : 0;
        FocusTracer::ClosePopup();
    }

    bool usesKeys = true;
    // Its open popup was closed.
    int closes = 0;
    static std::vector<std::string> taken;
};
std::vector<std::string> KeyTaker::taken;

// A new widget under key in the panel, initialised; answers it.
template <typename T, typename... Args>
T* AddTo(GLPanel& panel, int key, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    panel.AddChild(key, std::move(owned), true);
    return raw;
}

} // namespace

// The shell keeps who holds the focus as one path (window, panels, widget):
// a field nested in panels makes its window the focused one, and only it,
// of all the windows' widgets, hears the keys and the typing.
TEST_F(FocusRoadTest, TheFocusPathRunsThroughThePanelsAndAloneHearsTheKeys) {
    KeyTaker::taken.clear();
    GLWindow* window = AddWindow(1, -0.9, 0.9, -0.1, -0.9);
    GLWindow* other = AddWindow(2, 0.1, 0.9, 0.9, -0.9);
    auto* outer = window->CreateChild<GLPanel>(0, 10u);
    auto inner = std::make_unique<GLPanel>(11u);
    GLPanel* innerPanel = inner.get();
    outer->AddChild(0, std::move(inner), true);
    auto owned = std::make_unique<KeyTaker>("field", &heard);
    KeyTaker* field = owned.get();
    innerPanel->AddChild(0, std::move(owned), true);
    auto* sibling = window->CreateChild<KeyTaker>(1, "sibling", &heard);
    auto* stranger = other->CreateChild<KeyTaker>(0, "stranger", &heard);
    (void)sibling;
    (void)stranger;

    field->TakeFocus(false);
    EXPECT_EQ(Shell().FindFocusedWindow(), window);
    EXPECT_EQ(Shell().Focus().widgets, (std::vector<GLChildWindow*>{outer, innerPanel, field}));
    EXPECT_EQ(Shell().KeyHolder(), field);
    EXPECT_TRUE(field->ShowsFocus());
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    RouteChar(&Shell(), 'z');
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"field key 107", "field char 122"}));

    // The window holding the focus itself: no widget hears a key.
    KeyTaker::taken.clear();
    Shell().MoveFocus(other, nullptr, false);
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    RouteChar(&Shell(), 'z');
    EXPECT_TRUE(KeyTaker::taken.empty());
    EXPECT_FALSE(field->ShowsFocus());
}

// While a popup (an open list or calendar) is open, the keys go to it first;
// one it does not use reaches no widget behind it unless the popup lies on
// the focus path itself; and the popup alone shows the focus.
TEST_F(FocusRoadTest, AnOpenPopupTakesTheKeysBeforeTheHolderBehindIt) {
    KeyTaker::taken.clear();
    GLWindow* window = AddWindow(1);
    auto* holder = window->CreateChild<KeyTaker>(0, "holder", &heard);
    auto* list = window->CreateChild<KeyTaker>(1, "list", &heard);
    holder->TakeFocus(false);
    list->Open();
    list->usesKeys = false;
    EXPECT_EQ(Shell().OpenPopup(), list);
    EXPECT_EQ(Shell().KeyHolder(), list);
    EXPECT_TRUE(list->ShowsFocus());
    EXPECT_FALSE(holder->ShowsFocus()) << "one thing looks focused";
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    RouteChar(&Shell(), 'z');
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"list key 107"}));

    // The popup of the holder itself: an unused key goes on along the path.
    KeyTaker::taken.clear();
    list->TakeFocus(false);
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"list key 107"}));
    RouteChar(&Shell(), 'z');
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"list key 107", "list char 122"}));

    // Closed, or hidden: the holder has the keys again.
    KeyTaker::taken.clear();
    holder->TakeFocus(false);
    list->visible = false;
    EXPECT_EQ(Shell().OpenPopup(), nullptr);
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"holder key 107"}));
    EXPECT_TRUE(holder->ShowsFocus());
}

// A widget removed while it holds the focus (from its panel, with all its
// panel's children, or with its window) is told it lost it, and its window
// holds the focus from then on.
TEST_F(FocusRoadTest, AWidgetRemovedWhileItHoldsTheFocusIsToldItLostIt) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    const auto add = [&](int key, const char* name) {
        auto owned = std::make_unique<FocusTracer>(name, &heard);
        FocusTracer* raw = owned.get();
        panel->AddChild(key, std::move(owned), true);
        return raw;
    };
    add(0, "a")->TakeFocus(false);
    Take();
    panel->RemoveChild(0);
    EXPECT_EQ(Take(), (Heard{"a lost"}));
    EXPECT_TRUE(window->HasFocus());
    EXPECT_EQ(Shell().FindFocusedWindow(), window);
    EXPECT_EQ(Shell().Focus().Holder(), nullptr);

    add(1, "b")->TakeFocus(false);
    add(2, "c");
    Take();
    panel->RemoveAllChildren();
    EXPECT_EQ(Take(), (Heard{"b lost"}));

    // A widget not holding the focus goes quietly.
    add(3, "d");
    panel->RemoveChild(3);
    EXPECT_EQ(Take(), Heard{});

    // With its window replaced under the same id.
    add(4, "e")->TakeFocus(false);
    Take();
    Shell().CreateWindow<GLWindow>(1, 1u);
    EXPECT_EQ(Take(), (Heard{"e lost"}));
    EXPECT_EQ(Shell().FindFocusedWindow(), nullptr);
    Graveyard::Flush();
}

// A listener of the loss that gives the focus back to the field it leaves
// keeps it there: Tab in a panel does not undo that move.
TEST_F(FocusRoadTest, ALossListenerThatGivesTheFocusBackKeepsIt) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    auto owned = std::make_unique<FocusTracer>("a", &heard);
    FocusTracer* a = owned.get();
    panel->AddChild(0, std::move(owned), true);
    auto* b = AddTo<FocusTracer>(*panel, 1, "b", &heard);
    panel->SetTabOrder({a, b});
    a->TakeFocus(false);
    bool giveBack = true;
    a->whenLost = [&] {
        if (std::exchange(giveBack, false)) {
            a->TakeFocus(false);
        }
    };
    Take();
    Tab(false);
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(b->HasFocus());
    EXPECT_EQ(Shell().Focus().Holder(), a);
}

// A hidden widget that held the focus, or one that lets it go (Escape),
// hands it back through the road: to the widget its panel lays it over (an
// editor over a table's cell), else to its window; it is told it lost it.
TEST_F(FocusRoadTest, HidingOrReleasingTheHolderHandsTheFocusBack) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    auto* host = AddTo<FocusTracer>(*panel, 0, "host", &heard);
    auto* overlay = AddTo<FocusTracer>(*panel, 1, "overlay", &heard);
    auto* plain = AddTo<FocusTracer>(*panel, 2, "plain", &heard);
    panel->SetOverlayHost(1, 0);
    overlay->TakeFocus(false);
    Take();
    overlay->SetVisible(false);
    EXPECT_EQ(Take(), (Heard{"overlay lost", "host gained"}));
    EXPECT_TRUE(host->HasFocus());
    // Let go (Escape in a field), the overlay hands the focus back alike.
    overlay->SetVisible(true);
    overlay->TakeFocus(false);
    Take();
    overlay->ReleaseFocus();
    EXPECT_EQ(Take(), (Heard{"overlay lost", "host gained"}));
    overlay->SetVisible(false);

    plain->TakeFocus(false);
    Take();
    plain->SetVisible(false);
    EXPECT_EQ(Take(), (Heard{"plain lost"}));
    EXPECT_TRUE(window->HasFocus());
    // Hiding what does not hold the focus moves nothing.
    host->TakeFocus(false);
    Take();
    plain->SetVisible(true);
    overlay->SetVisible(true);
    overlay->SetVisible(false);
    EXPECT_EQ(Take(), Heard{});
    EXPECT_TRUE(host->HasFocus());
}

// A window that hides while it holds the focus (a browser done with, a
// close) passes the keys to the front-most window still shown, and the
// pointer's hover leaves its widgets.
TEST_F(FocusRoadTest, AHiddenWindowPassesTheFocusToTheWindowInFront) {
    GLWindow* back = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
    GLWindow* front = AddWindow(2, -0.5, 0.5, 0.5, -0.5);
    auto* field = front->CreateChild<FocusTracer>(0, "field", &heard);
    Shell().ArrangeWindows({2, 1});
    field->TakeFocus(false);
    field->hovered = true;
    Take();
    Shell().HideWindow(*front);
    EXPECT_FALSE(front->visible);
    EXPECT_FALSE(field->hovered);
    EXPECT_EQ(Take(), (Heard{"field lost"}));
    EXPECT_EQ(Shell().FindFocusedWindow(), back);
    EXPECT_TRUE(back->HasFocus());
}

namespace {

// A panel that writes the focus changes it hears, as FocusTracer does.
class TracingPanel : public GLPanel {
public:
    TracingPanel(std::string panelName, Heard* heard)
        : GLPanel(10u), name(std::move(panelName)), heard_(heard) {}
    void EventFocusGained() override { heard_->push_back(name + " gained"); }
    void EventFocusLost() override { heard_->push_back(name + " lost"); }

    std::string name;

private:
    Heard* heard_;
};

} // namespace

// The path before and after a move are compared: exactly the widgets that
// left it hear so, holder first, then those that joined it, outermost
// first; a panel that the focus stays in hears nothing.
TEST_F(FocusRoadTest, AMoveTellsTheWidgetsThatLeftThePathAndThoseThatJoinedIt) {
    GLWindow* window = AddWindow(1);
    auto* p1 = window->CreateChild<TracingPanel>(0, "p1", &heard);
    auto* p2 = window->CreateChild<TracingPanel>(1, "p2", &heard);
    auto* a = AddTo<FocusTracer>(*p1, 0, "a", &heard);
    auto* a2 = AddTo<FocusTracer>(*p1, 1, "a2", &heard);
    auto* b = AddTo<FocusTracer>(*p2, 0, "b", &heard);

    a->TakeFocus(false);
    EXPECT_EQ(Take(), (Heard{"p1 gained", "a gained"}));
    a2->TakeFocus(false);
    EXPECT_EQ(Take(), (Heard{"a lost", "a2 gained"}));
    b->TakeFocus(false);
    EXPECT_EQ(Take(), (Heard{"a2 lost", "p1 lost", "p2 gained", "b gained"}));
    Shell().MoveFocus(window, nullptr, false);
    EXPECT_EQ(Take(), (Heard{"b lost", "p2 lost"}));
    EXPECT_TRUE(window->HoldsFocusItself());
}

// A press on the window that reaches no widget of it, on a resize edge or
// on its own part, leaves the focus with the field being typed into, and
// the next key goes there; from another window the window itself takes it.
TEST_F(FocusRoadTest, APressOnTheWindowsEdgeKeepsTheFieldsFocusAndItsNextKey) {
    KeyTaker::taken.clear();
    GLWindow* window = AddWindow(1, -0.9, 0.9, -0.1, -0.9);
    GLWindow* other = AddWindow(2, 0.1, 0.9, 0.9, -0.9);
    auto* field = window->CreateChild<KeyTaker>(0, "field", &heard);
    field->sy2 = 0.5; // the lower half is the window's own
    field->TakeFocus(false);
    Take();
    struct Case {
        const char* where;
        double x, y;
    };
    const Case cases[] = {
        {"the right edge", window->x2 - 2.0 * kPxX, 0.0},
        {"the bottom edge", -0.5, window->y2 + 2.0 * kPxY},
        {"the bottom-left corner", window->x1 + 2.0 * kPxX, window->y2 + 2.0 * kPxY},
        {"the window's own part", -0.5, -0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        clock.AdvanceSeconds(1.0);
        Click(c.x, c.y);
        EXPECT_TRUE(field->HasFocus());
        EXPECT_EQ(Take(), Heard{});
        EXPECT_EQ(Shell().FindFocusedWindow(), window);
        RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
        EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"field key 107"}));
        KeyTaker::taken.clear();
    }
    Shell().MoveFocus(other, nullptr, false);
    EXPECT_EQ(Take(), (Heard{"field lost"}));
    clock.AdvanceSeconds(1.0);
    Click(window->x2 - 2.0 * kPxX, 0.0);
    EXPECT_TRUE(window->HoldsFocusItself());
    EXPECT_EQ(Shell().WindowList().front(), 1u);
}

// A panel removed while the focus lies in it goes off the path with all it
// holds: they hear they lost it, and the window holds the focus.
TEST_F(FocusRoadTest, APanelOnThePathRemovedIsTakenOffIt) {
    GLWindow* window = AddWindow(1);
    auto* outer = window->CreateChild<TracingPanel>(0, "outer", &heard);
    auto* inner = AddTo<TracingPanel>(*outer, 0, "inner", &heard);
    auto* field = AddTo<FocusTracer>(*inner, 0, "field", &heard);
    field->TakeFocus(false);
    Take();
    outer->RemoveChild(0);
    EXPECT_EQ(Take(), (Heard{"field lost", "inner lost", "outer lost"}));
    EXPECT_FALSE(Shell().Focus().Contains(inner) || Shell().Focus().Contains(field));
    EXPECT_TRUE(window->HoldsFocusItself());
    Graveyard::Flush();

    // Deleted at once with its window's children: nothing is told, and the
    // path names none of them.
    auto* again = AddTo<TracingPanel>(*outer, 1, "again", &heard);
    AddTo<FocusTracer>(*again, 0, "deep", &heard)->TakeFocus(false);
    Take();
    window->children.clear();
    EXPECT_EQ(Take(), Heard{});
    EXPECT_TRUE(Shell().Focus().widgets.empty());
    EXPECT_EQ(Shell().KeyHolder(), nullptr);
}

// A popup closes when the focus leaves its widget and when its widget (or
// a panel it lies in) is hidden: neither stays open to take keys later.
TEST_F(FocusRoadTest, APopupClosesWhenTheFocusLeavesItOrItIsHidden) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    auto* list = AddTo<KeyTaker>(*panel, 0, "list", &heard);
    auto* field = AddTo<KeyTaker>(*panel, 1, "field", &heard);
    list->TakeFocus(false);
    list->Open();
    field->TakeFocus(false);
    EXPECT_FALSE(list->PopupOpen());

    list->Open(); // open without the focus (an arrow's click)
    panel->SetVisible(false);
    EXPECT_FALSE(list->PopupOpen());
    panel->SetVisible(true);
    list->Open();
    Shell().HideWindow(*window);
    EXPECT_FALSE(list->PopupOpen());
}

// The widget being left stores what was typed, and the reload that follows
// hides or removes the widget the focus goes to (an editor over a table's
// cell): the move cannot end on it. The focus goes where hiding it hands
// the focus back, the host it lies over or else the window, and the widget
// hears nothing.
TEST_F(FocusRoadTest, ATargetALossListenerHidOrRemovedHandsTheFocusBack) {
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    auto* host = AddTo<FocusTracer>(*panel, 0, "host", &heard);
    auto* field = window->CreateChild<FocusTracer>(1, "field", &heard);
    FocusTracer* editor = nullptr;
    struct Case {
        const char* what;
        std::function<void()> whenLost;
        Heard told;
        GLChildWindow* holder;
    };
    const Case cases[] = {
        {"hidden", [&] { editor->SetVisible(false); }, {"field lost", "host gained"}, host},
        {"switched off", [&] { editor->visible = false; }, {"field lost", "host gained"}, host},
        {"made inactive", [&] { editor->active = false; }, {"field lost", "host gained"}, host},
        {"removed", [&] { panel->RemoveChild(1); }, {"field lost"}, nullptr},
        {"hidden with its host",
         [&] {
             host->visible = false;
             editor->SetVisible(false);
         },
         {"field lost"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->visible = true;
        editor = AddTo<FocusTracer>(*panel, 1, "editor", &heard);
        panel->SetOverlayHost(1, 0);
        field->TakeFocus(false);
        field->whenLost = c.whenLost;
        Take();
        editor->TakeFocus(false);
        field->whenLost = nullptr;
        EXPECT_EQ(Take(), c.told);
        EXPECT_EQ(Shell().Focus().Holder(), c.holder);
        EXPECT_TRUE(FocusRoad::Rests(Shell().Focus()));
        EXPECT_EQ(Shell().FindFocusedWindow(), window);
        Graveyard::Flush();
    }
}

// Only a widget that takes keys holds the focus: a press on one that takes
// none (a panel's background, a label, a scroll bar) leaves it where it
// is, and a move sent to one settles on the window itself, where the first
// Tab enters the Tab order.
TEST_F(FocusRoadTest, OnlyAWidgetThatTakesKeysHoldsTheFocus) {
    KeyTaker::taken.clear();
    GLWindow* window = AddWindow(1);
    auto* panel = window->CreateChild<TracingPanel>(0, "panel", &heard);
    panel->sy2 = 0.5;
    auto* field = AddTo<KeyTaker>(*panel, 0, "field", &heard);
    field->sx2 = field->sy2 = 0.5;
    auto* still = AddTo<KeyTaker>(*panel, 1, "still", &heard);
    still->sx1 = 0.5;
    still->sy2 = 0.5;
    still->takesKeys = false;
    panel->SetTabOrder({field});
    field->TakeFocus(false);
    Take();
    Pass();
    // The widget that takes no keys, and the panel's own background below
    // the children.
    const double backgroundY = (still->y2 + panel->y2) / 2.0;
    for (const double y : {(still->y1 + still->y2) / 2.0, backgroundY}) {
        clock.AdvanceSeconds(1.0);
        Click((still->x1 + still->x2) / 2.0, y);
        EXPECT_EQ(Take(), Heard{});
        EXPECT_TRUE(field->HasFocus());
    }
    RouteKeyDown(&Shell(), MakeKeyChord('k', 14, 0, false), nullptr);
    EXPECT_EQ(KeyTaker::taken, (std::vector<std::string>{"field key 107"}));

    struct Case {
        const char* to;
        GLChildWindow* target;
    };
    const Case cases[] = {{"the panel", panel}, {"the widget taking none", still}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        field->TakeFocus(false);
        Take();
        c.target->TakeFocus(false);
        EXPECT_EQ(Take(), (Heard{"field lost", "panel lost"}));
        EXPECT_TRUE(window->HoldsFocusItself());
        RouteKeyDown(&Shell(), MakeKeyChord(9, 43, 0, false), nullptr);
        EXPECT_TRUE(field->HasFocus()) << "the first Tab enters the Tab order";
    }
}

// The shell keeps the one open popup: opening another closes the first as
// its own close would, a popup whose widget is not shown takes no keys,
// and one whose widget is removed goes with it.
TEST_F(FocusRoadTest, OnePopupIsOpenAtATime) {
    GLWindow* window = AddWindow(1);
    auto* a = window->CreateChild<KeyTaker>(0, "a", &heard);
    auto* panel = window->CreateChild<GLPanel>(1, 10u);
    auto* b = AddTo<KeyTaker>(*panel, 0, "b", &heard);
    a->Open();
    EXPECT_EQ(Shell().OpenPopup(), a);
    b->Open();
    EXPECT_EQ(a->closes, 1);
    EXPECT_FALSE(a->PopupOpen());
    EXPECT_TRUE(b->PopupOpen());
    EXPECT_EQ(Shell().OpenPopup(), b);
    EXPECT_EQ(Shell().KeyHolder(), b);

    panel->visible = false;
    EXPECT_EQ(Shell().OpenPopup(), nullptr);
    EXPECT_EQ(Shell().KeyHolder(), nullptr);
    panel->visible = true;
    EXPECT_EQ(Shell().OpenPopup(), b);

    panel->RemoveChild(0);
    EXPECT_EQ(Shell().PopupHolder(), nullptr);
    EXPECT_EQ(Shell().OpenPopup(), nullptr);
    Graveyard::Flush();
    a->Open();
    window->children.clear();
    EXPECT_EQ(Shell().PopupHolder(), nullptr);
}
