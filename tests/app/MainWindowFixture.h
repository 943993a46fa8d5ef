#pragma once

#include "app/GLRhizodesk.h"
#include "framework/input/KeyChord.h"
#include "store/PlantRecords.h"
#include "tests/app/GrowLogFixture.h"
#include "tests/store/StoreTest.h"
#include "ui/KeyRouting.h"
#include "ui/Notify.h"
#include "ui/Vextra.h"
#include "widgets/GLButton.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The main window over the whole headless screen, as the application
// pins it, with the grower's clicks, keys and typing through the shell.
class MainWindowTest : public GrowLogTest {
protected:
    MainWindowTest() { window = OpenMainWindow(1); }

    PlantPropertyGrid& Grid() { return *window->properties; }
    PlantTimeline& Timeline() { return *window->timeline; }
    sqlite3* Db() const { return window->database.Handle(); }

    std::string Details(const PlantEvent& event) const {
        return QueryText(Db(),
                         "SELECT Details FROM PlantEvents WHERE ID = " + std::to_string(event.ID));
    }
    // The tree node of that key chosen as a click chooses it.
    void ChooseInTree(const std::string& key) {
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key == key) {
                window->plantTree->SelectNode(row.node, true);
                return;
            }
        }
        ADD_FAILURE() << "no tree node " << key;
    }
    std::string TreeLabel(const std::string& key) const {
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key == key) {
                return row.node->label;
            }
        }
        return "";
    }
    static void Press(GLButton* button) {
        ASSERT_NE(button, nullptr);
        NotifyListeners("GLButton::onClick", button->onClick);
    }
    static std::string Shown(const GLDropdown* list) {
        const std::string* item = list != nullptr ? list->GetItem(list->selectedIndex) : nullptr;
        return item != nullptr ? *item : "";
    }
    static void Choose(GLDropdown* list, const std::string& text) {
        const std::vector<std::string>& items = list->GetItems();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == text) {
                list->SetSelectedIndex(static_cast<int>(i), true);
                return;
            }
        }
        ADD_FAILURE() << "no item " << text;
    }
    void Type(const std::string& key, const std::string& text) {
        ASSERT_EQ(Grid().propertyEditors.count(key), 1u) << key;
        Grid().propertyEditors.at(key)->SetText(text, true);
    }
    // The user types the whole text into the field and leaves it.
    static void Enter(GLTextInput* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->TakeFocus(false);
        field->SetText(text, true);
        field->ReleaseFocus();
    }
    std::vector<std::string> TimelineColumn(int column) const {
        std::vector<std::string> cells;
        for (int row = 0; row < window->timelineModel->RowCount(); ++row) {
            cells.push_back(window->timelineModel->CellText(row, column));
        }
        return cells;
    }
    // The next frame: the window's own pass with the pointer in a corner.
    void NextFrame() {
        MoveTo(0.99, -0.99);
        Shell().MouseProcessing();
    }
    // A real click at the centre of a toolbar button, where the last
    // frame laid it out.
    void ClickToolbar(GLButton* button) {
        ASSERT_NE(button, nullptr);
        Click((button->x1 + button->x2) / 2.0, (button->y1 + button->y2) / 2.0);
    }
    // A real click on the tree's row of that key: on its label, or on its
    // expander box.
    void ClickTreeRow(const std::string& key, bool onExpander = false) {
        NextFrame();
        const GLTreeView& tree = *window->plantTree;
        const std::vector<GLTreeView::VisibleRow>& rows = tree.GetVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].node->key != key) {
                continue;
            }
            const double y =
                tree.y1 - (static_cast<double>(i) - tree.scrollIndex + 0.5) * tree.GetRowHeight();
            const double expanderPx =
                tree.leftInsetPx + tree.indentPx * rows[i].depth + tree.expanderPx / 2.0;
            Click(onExpander ? tree.x1 + expanderPx * 2.0 / kWidth : (tree.x1 + tree.x2) / 2.0, y);
            return;
        }
        ADD_FAILURE() << "no tree row " << key;
    }
    std::string HighlightedKey() const {
        const GLTreeView::Node* node = window->plantTree->selected;
        return node != nullptr ? node->key : "";
    }
    // The value of the grid's read-only row of that caption, empty for none.
    std::string GridValue(const std::string& label) const {
        return GrowLogTest::GridValue(*window->propertyGrid, label);
    }
    void ClickCell(int row, int column) {
        NextFrame();
        double l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(window->timelineTable->GetCellRect(row, column, l, t, r, b));
        Click(l + (r - l) * 0.3, (t + b) / 2.0);
    }

    // A plant "Bud" sown on that date, chosen in the tree and shown.
    void ChooseSownPlant(const std::string& seedDate) {
        Plant plant = MakePlant("Bud");
        plant.SeedDate = seedDate;
        ASSERT_TRUE(plant.Save(store));
        window->Reload();
        ChooseInTree("plant:" + plant.UUID);
        NextFrame();
    }
    // A click into the middle of the field, which takes the focus.
    void ClickInto(const GLTextInput& field) {
        Click((field.x1 + field.x2) / 2.0, (field.y1 + field.y2) / 2.0);
        ASSERT_TRUE(field.HasFocus());
    }

    // Keys and text through the shell's key chain, as the keyboard sends them.
    void Key(int32_t code, int times = 1, int32_t modifiers = 0) {
        for (int i = 0; i < times; ++i) {
            RouteKeyDown(&Shell(), MakeKeyChord(code, 0, modifiers, false), nullptr);
        }
    }
    void Text(const std::string& text) {
        for (const char c : text) {
            RouteChar(&Shell(), static_cast<unsigned char>(c));
        }
    }

    GLRhizodesk* window = nullptr;
};
