// The drop-down list's clamping, keys, mouse, wheel, scroll bar coupling and
// saved state, driven through its handlers and the shell's mouse passes on
// the headless core (1600 x 1000, no renderer).
#include "framework/input/KeyCodes.h"
#include "tests/support/HeadlessCore.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLPanel.h"
#include "ui/GLScrollBarV.h"
#include "ui/GLWindow.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::vector<std::string> Items(int count) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        items.push_back("Item " + std::to_string(i));
    }
    return items;
}

// A box from pixel 600 to 1000 across and 300 to 340 down, so that each row
// of the open list is 40 pixels tall and row i spans 340 + 40 i to 380 + 40 i;
// in a window that fills the screen.
class DropdownTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        window = AddWindow(1, -1.0, 1.0, 1.0, -1.0);
        dd = window->CreateChild<GLDropdown>(0, 12u);
        PlaceInClientRect(*window, dd, X(600), Y(300), X(1000), Y(340));
        Frame();
        dd->TakeFocus(false);
        dd->onSelectionChanged.push_back(
            [this](int i) { log.push_back("selected:" + std::to_string(i)); });
        dd->onOpenChanged.push_back(
            [this](bool open) { log.push_back(open ? "open:true" : "open:false"); });
    }
    // One drawn frame: the rectangle from the fractions.
    void Frame() {
        double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
        window->LayoutChild(dd, l, t, r, b);
        dd->Draw(l, t, r, b, 0.0, 0.0);
    }
    bool Key(int key) { return dd->EventKeyDown(key, false, false, false); }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }
    static double BoxX() { return X(800); }
    static double BoxY() { return Y(320); }
    // The middle of the open list's row i.
    static double RowY(int i) { return Y(360 + 40 * i); }
    // The pointer moves there in a pass of its own, as a real pointer gets
    // there before it presses.
    void MoveOver(double x, double y) {
        MoveTo(x, y);
        Shell().MouseProcessing();
    }
    void Wheel(int button) {
        Press(button);
        Release(button);
    }

    GLWindow* window = nullptr;
    GLDropdown* dd = nullptr;
    Log log;
};

TEST_F(DropdownTest, SelectionStaysValidThroughItemChanges) {
    EXPECT_EQ(dd->selectedIndex, -1);
    dd->SetItems(Items(10));
    EXPECT_EQ(dd->selectedIndex, 0);
    dd->SetSelectedIndex(7, false);
    dd->SetItems(Items(3)); // shorter: back to the first item
    EXPECT_EQ(dd->selectedIndex, 0);
    dd->SetSelectedIndex(2, false);
    dd->SetItems({"a", "b", "c"}); // as long: the selection stays
    EXPECT_EQ(dd->selectedIndex, 2);
    dd->SetItems(Items(8));
    EXPECT_EQ(dd->selectedIndex, 2);
    EXPECT_EQ(*dd->GetItem(2), "Item 2");
    EXPECT_EQ(dd->GetItem(-1), nullptr);
    EXPECT_EQ(dd->GetItem(8), nullptr);

    // The owner's model is the widget's: it sees the new items.
    const std::shared_ptr<GLStringListModel> shared = dd->GetModel();
    dd->SetItems(Items(20));
    EXPECT_EQ(shared->items.size(), 20u);
    dd->scrollIndex = 14;
    dd->SetItems(Items(10));
    EXPECT_EQ(dd->scrollIndex, 4); // the last first row that fills 6 rows

    dd->SetSelectedIndex(2, false);
    dd->SetOpen(true, false);
    dd->Clear();
    EXPECT_EQ(dd->selectedIndex, -1);
    EXPECT_EQ(dd->scrollIndex, 0);
    EXPECT_FALSE(dd->PopupOpen());
    dd->AddItem("only");
    EXPECT_EQ(dd->selectedIndex, 0);
    dd->SetItems({});
    EXPECT_EQ(dd->selectedIndex, -1);
    EXPECT_TRUE(Take().empty()); // none of these calls a listener

    dd->SetItems(Items(3));
    dd->SetSelectedIndex(2, false);
    dd->SetSelectedIndex(-1, true); // clamped to the first item
    dd->SetSelectedIndex(99, true);
    dd->SetSelectedIndex(2, true); // unchanged: no call
    EXPECT_EQ(Take(), (Log{"selected:0", "selected:2"}));

    // Settings below their least count as it.
    dd->visibleRows = 0;
    dd->wheelStep = -3;
    dd->ClampIndices();
    EXPECT_EQ(dd->visibleRows, 1);
    EXPECT_EQ(dd->wheelStep, 1);

    dd->SetModel(nullptr);
    ASSERT_NE(dd->GetModel(), nullptr);
    EXPECT_EQ(dd->GetItemCount(), 0);
    EXPECT_EQ(dd->selectedIndex, -1);
    EXPECT_EQ(shared->items.size(), 3u); // the old model is the owner's again
}

TEST_F(DropdownTest, SavedSelectionAndScroll) {
    dd->SetItems(Items(20));
    dd->SetSelectedIndex(9, false);
    dd->scrollIndex = 4;
    nlohmann::json saved;
    dd->SaveState(saved, {});
    EXPECT_EQ(saved["selected_index"], 9);
    EXPECT_EQ(saved["scroll_index"], 4);
    EXPECT_TRUE(saved["selected_index"].is_number_integer());

    struct Case {
        const char* name;
        nlohmann::json state;
        int selected;
        int scroll;
    };
    const std::vector<Case> cases = {
        {"both taken", {{"selected_index", 3}, {"scroll_index", 2}}, 3, 2},
        {"clamped", {{"selected_index", 99}, {"scroll_index", 99}}, 19, 14},
        {"-1 selects the first item", {{"selected_index", -1}}, 0, 4},
        {"a floating-point number is ignored", {{"selected_index", 2.0}}, 9, 4},
        {"a string is ignored", {{"selected_index", "3"}, {"scroll_index", true}}, 9, 4},
        {"unsigned", {{"selected_index", nlohmann::json(5u)}}, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dd->SetSelectedIndex(9, false);
        dd->scrollIndex = 4;
        nlohmann::json state = c.state;
        state["id"] = 12;
        state["state_version"] = 1;
        dd->ApplyState(state, {});
        EXPECT_EQ(dd->selectedIndex, c.selected);
        EXPECT_EQ(dd->scrollIndex, c.scroll);
    }
    EXPECT_TRUE(Take().empty());

    // Without saveSelection there is no state at all, and none is applied.
    dd->saveSelection = false;
    dd->SetSelectedIndex(9, false);
    dd->SaveState(saved, {});
    EXPECT_TRUE(saved.is_null());
    dd->ApplyState({{"selected_index", 3}, {"scroll_index", 2}}, {});
    EXPECT_EQ(dd->selectedIndex, 9);
}

TEST_F(DropdownTest, KeysWithTwentyItemsAndSixRows) {
    dd->SetItems(Items(20));
    struct Step {
        int key;
        bool handled;
        int selected;
        int scroll;
        bool open;
        Log log;
    };
    const std::vector<Step> steps = {
        {kKeyEscape, false, 0, 0, false, {}},        // travels on while closed
        {kKeyDown, true, 0, 0, true, {"open:true"}}, // only opens
        {kKeyDown, true, 1, 0, true, {"selected:1"}},
        {kKeyPageDown, true, 1, 5, true, {}},
        {kKeyPageDown, true, 1, 10, true, {}},
        {kKeyPageUp, true, 1, 5, true, {}},
        {kKeyPageUp, true, 1, 0, true, {}},
        {kKeyEnd, true, 19, 14, true, {"selected:19"}},
        {kKeyDown, true, 19, 14, true, {}}, // at the end
        {kKeyHome, true, 0, 0, true, {"selected:0"}},
        {kKeyUp, true, 0, 0, true, {}},
        {kKeyReturn, true, 0, 0, false, {"open:false"}},
        {kKeyPageDown, true, 0, 5, true, {"open:true"}}, // opens, then pages
        {kKeyEscape, true, 0, 5, false, {"open:false"}},
        {kKeyKeypadEnter, true, 0, 5, true, {"open:true"}},
        {kKeyUp, true, 0, 0, true, {}}, // the selection is brought into view
        {'a', false, 0, 0, true, {}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(Key(s.key), s.handled);
        EXPECT_EQ(dd->selectedIndex, s.selected);
        EXPECT_EQ(dd->scrollIndex, s.scroll);
        EXPECT_EQ(dd->PopupOpen(), s.open);
        EXPECT_EQ(Take(), s.log);
    }

    // Down past the shown rows scrolls them along; Up past the first shown
    // row too.
    for (int i = 0; i < 8; ++i) {
        Key(kKeyDown);
    }
    EXPECT_EQ(dd->selectedIndex, 8);
    EXPECT_EQ(dd->scrollIndex, 3);
    dd->scrollIndex = 8;
    Key(kKeyUp);
    EXPECT_EQ(dd->selectedIndex, 7);
    EXPECT_EQ(dd->scrollIndex, 7);

    // Without closeOnSelect, Return leaves the list open.
    dd->closeOnSelect = false;
    Take();
    EXPECT_TRUE(Key(kKeyReturn));
    EXPECT_TRUE(dd->PopupOpen());
    EXPECT_TRUE(Take().empty());

    // Keys need focus and no Ctrl or Alt.
    EXPECT_FALSE(dd->EventKeyDown(kKeyDown, false, true, false));
    EXPECT_FALSE(dd->EventKeyDown(kKeyDown, false, false, true));
    dd->ReleaseFocus();
    EXPECT_FALSE(Key(kKeyDown));
    EXPECT_EQ(dd->selectedIndex, 7);
}

TEST_F(DropdownTest, ClickingAnItemReportsOnceEach) {
    dd->SetItems(Items(10));
    Click(BoxX(), BoxY());
    EXPECT_TRUE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:true"}));

    // The list lies below the box, outside its rectangle: the click reaches
    // the widget through its hit test, and is reported once, not again by
    // the pass's own processing.
    Click(BoxX(), RowY(3));
    EXPECT_EQ(dd->selectedIndex, 3);
    EXPECT_FALSE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"selected:3", "open:false"}));
    EXPECT_TRUE(dd->HasFocus());

    // The item already selected: only the list closes.
    Click(BoxX(), BoxY());
    Click(BoxX(), RowY(3));
    EXPECT_EQ(Take(), (Log{"open:true", "open:false"}));

    // A press on the box closes the open list once; so does a press
    // anywhere else.
    Click(BoxX(), BoxY());
    Click(BoxX(), BoxY());
    EXPECT_EQ(Take(), (Log{"open:true", "open:false"}));
    Click(BoxX(), BoxY());
    MoveOver(X(100), Y(900));
    Click(X(100), Y(900));
    EXPECT_FALSE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:true", "open:false"}));

    // Without closeOnSelect a pick leaves the list open.
    dd->closeOnSelect = false;
    Click(BoxX(), BoxY());
    Click(BoxX(), RowY(5));
    EXPECT_TRUE(dd->PopupOpen());
    EXPECT_EQ(dd->selectedIndex, 5);
    EXPECT_EQ(Take(), (Log{"open:true", "selected:5"}));
}

TEST_F(DropdownTest, WheelOverTheOpenListAndTheClosedBox) {
    dd->SetItems(Items(20));
    dd->SetSelectedIndex(4, false);
    // Over the closed box a notch moves the hidden list, not the selection.
    MoveTo(BoxX(), BoxY());
    Wheel(MouseButtonWheelDown);
    EXPECT_EQ(dd->scrollIndex, 1);
    EXPECT_EQ(dd->selectedIndex, 4);
    EXPECT_FALSE(dd->PopupOpen());

    // Over the open list the window hands the notch to the widget both as a
    // click and to its processing of the pass: two rows a notch.
    Click(BoxX(), BoxY());
    MoveTo(BoxX(), RowY(2));
    Wheel(MouseButtonWheelDown);
    EXPECT_EQ(dd->scrollIndex, 3);
    dd->wheelStep = 3;
    Wheel(MouseButtonWheelDown);
    EXPECT_EQ(dd->scrollIndex, 9);
    Wheel(MouseButtonWheelUp);
    EXPECT_EQ(dd->scrollIndex, 3);
    Wheel(MouseButtonWheelDown);
    Wheel(MouseButtonWheelDown);
    Wheel(MouseButtonWheelDown);
    EXPECT_EQ(dd->scrollIndex, 14); // clamped
    EXPECT_EQ(dd->selectedIndex, 4);
    EXPECT_TRUE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:true"}));

    // While open, a notch elsewhere still moves the list (the processing
    // alone: one step).
    dd->wheelStep = 1;
    MoveOver(X(100), Y(900));
    Wheel(MouseButtonWheelUp);
    EXPECT_EQ(dd->scrollIndex, 13);
}

TEST_F(DropdownTest, ListGeometryAndHitTest) {
    dd->SetItems(Items(3));
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    dd->GetListRect(l, t, r, b);
    EXPECT_DOUBLE_EQ(l, X(600));
    EXPECT_DOUBLE_EQ(r, X(1000));
    EXPECT_DOUBLE_EQ(t, Y(340));
    EXPECT_NEAR(b, Y(460), 1e-12); // three rows, not six
    EXPECT_FALSE(dd->HitTest(BoxX(), RowY(1)));
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(1)), -1);
    dd->SetOpen(true, false);
    EXPECT_TRUE(dd->HitTest(BoxX(), RowY(1)));
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(1)), 1);
    EXPECT_EQ(dd->ItemAt(BoxX(), b), 2); // the bottom edge is the last row's
    EXPECT_FALSE(dd->HitTest(BoxX(), Y(470)));
    EXPECT_FALSE(dd->HitTest(X(1010), RowY(1)));

    dd->SetItems(Items(20));
    dd->scrollIndex = 5;
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(0)), 5);
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(5)), 10);
    EXPECT_EQ(dd->ItemAt(BoxX(), Y(580)), 10); // the bottom edge of row 5
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(6)), -1);
}

TEST(DropdownListSpanTest, BelowTheBoxAboveItOrDownFromTheTopEdge) {
    struct Case {
        const char* what;
        double boxTop, boxBottom;
        int rows;
        double top, bottom;
    };
    const Case cases[] = {
        {"room below", 0.25, 0.0, 3, 0.0, -0.75},
        {"ends on the bottom edge", -0.25, -0.5, 2, -0.5, -1.0},
        {"past the bottom edge: above", -0.75, -0.875, 4, -0.25, -0.75},
        {"the last row of the screen", -0.875, -1.0, 10, 0.375, -0.875},
        {"passes both edges: from the top", 0.0, -0.5, 4, 1.0, -1.0},
        {"no rows count as one", 0.5, 0.25, 0, 0.25, 0.0},
    };
    for (const Case& c : cases) {
        double top = 9.0, bottom = 9.0;
        GLDropdown::ListSpanFor(c.boxTop, c.boxBottom, c.rows, top, bottom);
        EXPECT_DOUBLE_EQ(top, c.top) << c.what;
        EXPECT_DOUBLE_EQ(bottom, c.bottom) << c.what;
    }
}

// On the screen's last row of boxes (pixels 940 to 980 down) ten rows do not
// fit below: the list opens above the box, and a click reaches every item.
TEST_F(DropdownTest, AListThatDoesNotFitBelowOpensAboveAndEveryItemIsReachable) {
    PlaceInClientRect(*window, dd, X(600), Y(940), X(1000), Y(980));
    Frame();
    dd->visibleRows = 10;
    dd->SetItems(Items(10));
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    dd->GetListRect(l, t, r, b);
    EXPECT_NEAR(t, Y(540), 1e-12);
    EXPECT_NEAR(b, Y(940), 1e-12);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Click(BoxX(), Y(960));
        ASSERT_TRUE(dd->PopupOpen());
        const double rowY = Y(560 + 40 * i); // row 0 at the top
        EXPECT_TRUE(dd->HitTest(BoxX(), rowY));
        EXPECT_EQ(dd->ItemAt(BoxX(), rowY), i);
        Click(BoxX(), rowY);
        EXPECT_EQ(dd->selectedIndex, i);
        EXPECT_FALSE(dd->PopupOpen());
    }
    // The row touching the box is the last item's, the box still the box's.
    Click(BoxX(), Y(960));
    EXPECT_EQ(dd->ItemAt(BoxX(), Y(939)), 9);
    EXPECT_EQ(dd->ItemAt(BoxX(), Y(960)), -1);
    EXPECT_EQ(dd->ItemAt(BoxX(), Y(530)), -1);
}

TEST_F(DropdownTest, AnEmptyListOpensButShowsAndTakesNothing) {
    Click(BoxX(), BoxY());
    EXPECT_TRUE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:true"}));
    EXPECT_FALSE(dd->HitTest(BoxX(), RowY(0)));
    EXPECT_EQ(dd->ItemAt(BoxX(), RowY(0)), -1);
    EXPECT_FALSE(Key(kKeyDown));
    EXPECT_FALSE(Key(kKeyEscape));
    Click(BoxX(), BoxY());
    EXPECT_FALSE(dd->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:false"}));
}

TEST_F(DropdownTest, ScrollBarFollowsTheOpenList) {
    GLScrollBarV bar(13);
    ASSERT_TRUE(bar.Init());
    dd->SetItems(Items(20));
    dd->SetScrollBar(&bar);
    EXPECT_FALSE(bar.visible); // closed
    dd->SetOpen(true, false);
    EXPECT_TRUE(bar.visible);
    EXPECT_DOUBLE_EQ(bar.thumbFraction, 0.3);
    EXPECT_DOUBLE_EQ(bar.step, 0.27);
    EXPECT_DOUBLE_EQ(bar.position, 1.0); // the top
    Key(kKeyEnd);
    EXPECT_DOUBLE_EQ(bar.position, 0.0);

    // While the user drags it, the list follows the bar.
    bar.dragging = true;
    bar.position = 0.5;
    Frame();
    EXPECT_EQ(dd->scrollIndex, 7);
    EXPECT_DOUBLE_EQ(bar.position, 0.5);
    bar.dragging = false;

    // A list that fits hides the bar.
    dd->SetItems(Items(4));
    EXPECT_FALSE(bar.visible);
    dd->SetScrollBar(nullptr);
    bar.Destroy();
}

TEST_F(DropdownTest, AnOpenListInAPanelTakesClicksBeyondThePanelAndOverLaterSiblings) {
    // A panel from pixel 500 to 1100 across and 200 to 400 down holds a box
    // at the same place as the window's, 600 to 1000 and 300 to 340, and a
    // later button under the first rows of the list; rows 2 and beyond lie
    // below the panel.
    auto* panel = window->CreateChild<GLPanel>(1, 40u);
    PlaceInClientRect(*window, panel, X(500), Y(200), X(1100), Y(400));
    panel->contentMarginPx = 0.0;
    dd->visible = false;
    auto nested = std::make_unique<GLDropdown>(41u);
    GLDropdown* inner = nested.get();
    inner->sx1 = 100.0 / 600.0;
    inner->sx2 = 500.0 / 600.0;
    inner->sy1 = 100.0 / 200.0;
    inner->sy2 = 140.0 / 200.0;
    panel->AddChild(0, std::move(nested), true);
    auto below = std::make_unique<GLButton>(42u);
    GLButton* button = below.get();
    below->sy1 = 140.0 / 200.0;
    panel->AddChild(1, std::move(below), true);
    button->onClick.push_back([this] { log.push_back("button"); });
    inner->onSelectionChanged.push_back(
        [this](int i) { log.push_back("selected:" + std::to_string(i)); });
    inner->onOpenChanged.push_back(
        [this](bool open) { log.push_back(open ? "open:true" : "open:false"); });
    inner->SetItems(Items(10));

    Click(BoxX(), BoxY());
    EXPECT_TRUE(inner->PopupOpen());
    Click(BoxX(), RowY(0)); // over the button
    EXPECT_EQ(inner->selectedIndex, 0);
    EXPECT_FALSE(inner->PopupOpen());
    EXPECT_EQ(Take(), (Log{"open:true", "open:false"}));
    Click(BoxX(), BoxY());
    Click(BoxX(), RowY(4)); // below the panel
    EXPECT_EQ(inner->selectedIndex, 4);
    EXPECT_EQ(Take(), (Log{"open:true", "selected:4", "open:false"}));
    // Closed, the same place is the button's again.
    Click(BoxX(), RowY(0));
    EXPECT_EQ(Take(), (Log{"button"}));
}

// Two panels side by side: at the left (pixels 100..500 across, 100..600
// down) a text field over a tree; at the right (600..1500, 100..900) a button
// along the top, a drop-down box (650..1000, 300..340) and a date field
// (1050..1450, 300..340). The left panel comes first in the window, and the
// button first in its panel, so both take a press before the open list or
// calendar sees it.
class PopupAcrossPanelsTest : public DropdownTest {
protected:
    void SetUp() override {
        DropdownTest::SetUp();
        dd->visible = false;
        GLPanel* left = window->CreateChild<GLPanel>(1, 60u);
        PlaceInClientRect(*window, left, X(100), Y(100), X(500), Y(600));
        left->contentMarginPx = 0.0;
        field = Add<GLTextInput>(left, 0, 61u, 0.0, 0.0, 1.0, 0.5);
        tree = Add<GLTreeView>(left, 1, 62u, 0.0, 0.5, 1.0, 1.0);
        GLPanel* right = window->CreateChild<GLPanel>(2, 70u);
        PlaceInClientRect(*window, right, X(600), Y(100), X(1500), Y(900));
        right->contentMarginPx = 0.0;
        button = Add<GLButton>(right, 0, 71u, 0.0, 0.0, 1.0, 0.125);
        button->onClick.push_back([this] { ++clicks; });
        list = Add<GLDropdown>(right, 1, 72u, 50.0 / 900, 0.25, 400.0 / 900, 0.3);
        list->SetItems(Items(4));
        picker = Add<GLDatePicker>(right, 2, 73u, 450.0 / 900, 0.25, 850.0 / 900, 0.3);
        MoveOver(X(1550), Y(950)); // lays the panels out
    }
    template <typename W>
    static W* Add(GLPanel* panel, int key, uint32_t id, double sx1, double sy1, double sx2,
                  double sy2) {
        auto widget = std::make_unique<W>(id);
        W* raw = widget.get();
        raw->sx1 = sx1;
        raw->sy1 = sy1;
        raw->sx2 = sx2;
        raw->sy2 = sy2;
        panel->AddChild(key, std::move(widget), true);
        return raw;
    }

    GLTextInput* field = nullptr;
    GLTreeView* tree = nullptr;
    GLButton* button = nullptr;
    GLDropdown* list = nullptr;
    GLDatePicker* picker = nullptr;
    int clicks = 0;
};

TEST_F(PopupAcrossPanelsTest, APressOnAWidgetOfAnyPanelClosesTheOpenListOrCalendar) {
    struct Target {
        const char* what;
        double x, y;
    };
    const Target targets[] = {
        {"the other panel's field", X(300), Y(200)},
        {"the other panel's tree", X(300), Y(450)},
        {"the button of the same panel", X(1000), Y(150)},
        {"the bare window", X(1550), Y(950)},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.what);
        list->SetOpen(true, false);
        MoveOver(target.x, target.y);
        Click(target.x, target.y);
        EXPECT_FALSE(list->PopupOpen());

        picker->OpenPopup();
        picker->keepOpen = false;
        MoveOver(target.x, target.y);
        Click(target.x, target.y);
        EXPECT_FALSE(picker->PopupOpen());
    }
    // The presses still reached the widgets under them.
    EXPECT_EQ(clicks, 2);

    // A press on the list, the box or the calendar is theirs.
    list->SetOpen(true, false);
    Click(X(800), Y(360)); // the first row
    EXPECT_EQ(list->selectedIndex, 0);
    EXPECT_FALSE(list->PopupOpen());
    Click(X(800), Y(320));
    EXPECT_TRUE(list->PopupOpen());
    Click(X(800), Y(320));
    EXPECT_FALSE(list->PopupOpen());
    picker->OpenPopup();
    picker->keepOpen = false;
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    picker->GetPopupRect(l, t, r, b);
    Click((l + r) / 2.0, t - 1.5 * (t - b) / 8.0); // the weekday names
    EXPECT_TRUE(picker->PopupOpen());
}

} // namespace
