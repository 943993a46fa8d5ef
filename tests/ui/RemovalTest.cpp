// Widgets and windows removed or replaced from inside their own handlers:
// they are detached at once and deleted only at the next Graveyard flush, so
// the handler that is still running touches a live object (AddressSanitizer
// reports any use after free here).
#include "framework/Graveyard.h"
#include "framework/input/KeyChord.h"
#include "framework/input/Keyboard.h"
#include "tests/support/HeadlessCore.h"
#include "ui/GLPanel.h"
#include "ui/GLWindow.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kKeyA = 'a';

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// A widget that tells its listeners of clicks and keys, then goes on using
// its own members, as a real widget's handler does after notifying.
class ActiveWidget : public GLChildWindow {
public:
    explicit ActiveWidget(uint32_t widgetId, std::string n = "widget") : name(std::move(n)) {
        id = widgetId;
    }
    ~ActiveWidget() override { Events().push_back(name + " deleted"); }
    void Destroy() override {
        Events().push_back(name + " destroyed");
        GLChildWindow::Destroy();
    }
    void EventMouseClick(int button, double x, double y) override {
        GLChildWindow::EventMouseClick(button, x, y);
        NotifyListeners("ActiveWidget::onClick", onClick, this);
        Events().push_back(name + " clicked " + std::to_string(++count));
    }
    bool EventKeyDown(int key, bool, bool, bool) override {
        if (key != kKeyA) {
            return false;
        }
        NotifyListeners("ActiveWidget::onKey", onKey, this);
        Events().push_back(name + " key " + std::to_string(++count));
        return true;
    }
    bool EventChar(unsigned char) override {
        NotifyListeners("ActiveWidget::onKey", onKey, this);
        Events().push_back(name + " char " + std::to_string(++count));
        return true;
    }

    std::string name;
    int count = 0;
    Listeners<ActiveWidget*> onClick;
    Listeners<ActiveWidget*> onKey;
};

class RemovalTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        Events().clear();
        core->keyboard = std::make_unique<Keyboard>();
        window = AddWindow(1, -0.9, 0.9, 0.9, -0.9);
        Shell().MoveFocus(window, nullptr, false);
    }
    void TearDown() override { Graveyard::Flush(); }
    void PressKey(int key) { core->keyboard->DispatchKeyDown(MakeKeyChord(key, 0, 0, false)); }

    GLWindow* window = nullptr;
};

} // namespace

TEST_F(RemovalTest, AListenerRemovingItsWidgetFromAPanel) {
    auto* panel = window->CreateChild<GLPanel>(0, 10u);
    auto first = std::make_unique<ActiveWidget>(11, "first");
    auto second = std::make_unique<ActiveWidget>(12, "second");
    first->onKey.push_back([panel](ActiveWidget*) { panel->RemoveChild(0); });
    panel->AddChild(0, std::move(first), true);
    panel->AddChild(1, std::move(second), true);
    // The keys go to the widget that holds the focus.
    panel->GetChild(0)->TakeFocus(false);

    PressKey(kKeyA);
    // Detached at once (the panel no longer has it), finished its handler,
    // deleted at the end of the key dispatch.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"first destroyed", "first key 1", "first deleted"}));
    EXPECT_EQ(panel->GetChild(0), nullptr);
    EXPECT_EQ(panel->zOrder, (std::vector<int>{1}));
    EXPECT_EQ(Graveyard::Size(), 0u);

    // Removing every child from a typed byte's handler.
    Events().clear();
    static_cast<ActiveWidget*>(panel->GetChild(1))->onKey.push_back([panel](ActiveWidget*) {
        panel->RemoveAllChildren();
    });
    panel->GetChild(1)->TakeFocus(false);
    core->keyboard->DispatchChar('x');
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"second destroyed", "second char 1", "second deleted"}));
    EXPECT_TRUE(panel->children.empty());
}

TEST_F(RemovalTest, AKeyHandlerReplacingItsWindow) {
    auto* widget = window->CreateChild<ActiveWidget>(0, 21u, "old");
    window->CreateChild<ActiveWidget>(1, 22u, "sibling");
    Vextra& shell = Shell();
    widget->onKey.push_back([&shell](ActiveWidget*) {
        GLWindow* fresh = shell.CreateWindow<GLWindow>(1, 1);
        fresh->CreateChild<ActiveWidget>(0, 23u, "new");
    });
    widget->TakeFocus(false);
    PressKey(kKeyA);
    // The old window's children were destroyed with it; the new window's
    // child under the same key got no key, nor did the old sibling.
    EXPECT_EQ(Events(), (std::vector<std::string>{"old destroyed", "sibling destroyed", "old key 1",
                                                  "old deleted", "sibling deleted"}));
    ASSERT_NE(Shell().GetWindow(1), nullptr);
    EXPECT_NE(Shell().GetWindow(1), window);
    EXPECT_EQ(Graveyard::Size(), 0u);
}

TEST_F(RemovalTest, AClickCreatingAChildOverItself) {
    auto* widget = window->CreateChild<ActiveWidget>(3, 31u, "old");
    widget->onClick.push_back(
        [this](ActiveWidget*) { window->CreateChild<ActiveWidget>(3, 32u, "new"); });
    Click(0.0, 0.0);
    // The replaced widget finished its click and got no release; the new one
    // got nothing in that pass; both passes' flushes deleted the old one.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"old destroyed", "old clicked 1", "old deleted"}));
    auto* current = static_cast<ActiveWidget*>(window->GetChild(3));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->name, "new");
    EXPECT_EQ(current->parent, window);
    Click(0.0, 0.0);
    EXPECT_EQ(Events().back(), "new clicked 1");
}

TEST_F(RemovalTest, DestroyingTheWindowsFlushesTheGraveyard) {
    window->CreateChild<ActiveWidget>(0, 41u, "a");
    window->CreateChild<ActiveWidget>(0, 42u, "b"); // "a" buried
    EXPECT_EQ(Graveyard::Size(), 1u);
    Shell().DestroyWindows();
    EXPECT_EQ(Graveyard::Size(), 0u);
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"a destroyed", "b destroyed", "a deleted", "b deleted"}));
}

TEST(PanelOrder, EveryKeyIsOnceInTheZOrder) {
    GLPanel panel(1);
    ASSERT_TRUE(panel.Init());
    panel.BringToFront(5); // no child yet
    panel.AddChild(5, std::make_unique<GLChildWindow>(), true);
    EXPECT_EQ(panel.zOrder, (std::vector<int>{5}));
    panel.AddChild(2, std::make_unique<GLChildWindow>(), true);
    panel.AddChild(5, std::make_unique<GLChildWindow>(), true); // replaced, on top
    EXPECT_EQ(panel.zOrder, (std::vector<int>{2, 5}));
    panel.SendToBack(7);
    panel.AddChild(7, std::make_unique<GLChildWindow>(), true);
    EXPECT_EQ(panel.zOrder, (std::vector<int>{2, 5, 7}));
    panel.Destroy();
    Graveyard::Flush();
}
