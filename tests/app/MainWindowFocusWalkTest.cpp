// A seeded random walk over the real main window, in-process and headless:
// presses at random points, Tab, Shift+Tab, Escape, Return, Down and
// letters, the photo window shown and hidden, Refresh, another plant chosen
// and a harvest typed. After every step the focus rests where the keys can
// go (a shown widget that takes keys, or the window), exactly the widget
// the keys reach first draws the focus mark (none while the window holds
// the focus itself), and a Tab in the main window lands on one of its Tab
// stops, tried every few steps. Writes also go off and on. A
// failure names the seed and the steps; KELVARA_FOCUS_WALK_SEED and
// KELVARA_FOCUS_WALK_STEPS walk one seed again, or longer.
#include "app/GLRhizodesk.h"

#include "framework/input/KeyCodes.h"
#include "store/PlantEnums.h"
#include "tests/app/MainWindowFixture.h"
#include "ui/FocusRoad.h"
#include "ui/GLPanel.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Steps of each seed's walk by default: the size scripts/test.sh runs.
constexpr int kDefaultSteps = 700;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

class MainWindowFocusWalkTest : public MainWindowTest,
                                public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        const Strain kush = MakeStrain("Kush");
        for (const char* name : {"Plant 1", "Plant 2", "Plant 3"}) {
            Plant plant = MakePlant(name);
            plant.Strain = kush.Name;
            ASSERT_TRUE(plant.Save(store));
            plants.push_back(plant);
        }
        AddEvent(plants[0], "2024-01-01", PlantEventType::Note, "a");
        AddEvent(plants[0], "2024-01-02", PlantEventType::Water, "");
        window->Reload();
        ClickTreeRow("plant:" + plants[0].UUID);
        NextFrame();
    }

    // The widgets of the shown windows, shown all the way down.
    std::vector<const GLChildWindow*> ShownWidgets() {
        std::vector<const GLChildWindow*> shown;
        std::function<void(GLChildWindow*)> walk = [&](GLChildWindow* widget) {
            if (widget->visible && widget->active) {
                shown.push_back(widget);
                widget->ForEachChild(walk);
            }
        };
        for (const auto& [id, each] : HeadlessCore::Shell().windows) {
            if (each->visible && each->active && !each->iconified) {
                for (const auto& [key, child] : each->children) {
                    walk(child.get());
                }
            }
        }
        return shown;
    }
    // Those that draw the focus mark.
    std::vector<const GLChildWindow*> Marked() {
        std::vector<const GLChildWindow*> marked;
        for (const GLChildWindow* widget : ShownWidgets()) {
            if (widget->ShowsFocus()) {
                marked.push_back(widget);
            }
        }
        return marked;
    }
    // The widget lies in the Tab order of a panel of the main window.
    bool IsMainTabStop(const GLChildWindow* widget) const {
        bool found = false;
        std::function<void(GLChildWindow*)> walk = [&](GLChildWindow* child) {
            if (const auto* panel = dynamic_cast<const GLPanel*>(child)) {
                for (const GLChildWindow* stop : panel->tabOrder) {
                    found = found || stop == widget;
                }
            }
            child->ForEachChild(walk);
        };
        for (const auto& [key, child] : window->children) {
            walk(child.get());
        }
        return found;
    }
    // What is wrong with the focus after a step, empty when nothing is.
    std::string Fault(bool afterTab) {
        Vextra& shell = HeadlessCore::Shell();
        const FocusPath& path = shell.Focus();
        // Judged from the widget tree as it is, not by the road's own rule.
        const std::vector<const GLChildWindow*> shown = ShownWidgets();
        if (const GLChildWindow* holder = path.Holder();
            holder != nullptr && (std::find(shown.begin(), shown.end(), holder) == shown.end() ||
                                  !holder->TakesKeys())) {
            return "the focus rests on a widget that is gone, not shown or takes no keys";
        }
        if (shell.FindFocusedWindow() == nullptr) {
            return "no shown window holds the focus";
        }
        const GLChildWindow* holder = shell.KeyHolder();
        if (holder == nullptr && !path.widgets.empty()) {
            return "a widget holds the focus, but the keys reach nobody";
        }
        const std::vector<const GLChildWindow*> marked = Marked();
        if (marked.size() != (holder != nullptr ? 1u : 0u) ||
            (holder != nullptr && marked.front() != holder)) {
            return std::to_string(marked.size()) + " widgets draw the focus mark";
        }
        if (afterTab && path.window == window && !IsMainTabStop(path.Holder())) {
            return "Tab led to no Tab stop";
        }
        return "";
    }

    // One step of the walk, chosen by the generator; its name goes into
    // steps. True when it was Tab or Shift+Tab.
    bool Step(std::mt19937& random, std::vector<std::string>& steps) {
        const int kind = Pick(random, 100);
        if (kind < 3) {
            // A save that met a damaged page, or the Refresh that mends it.
            const bool off = window->gate.WritesAllowed();
            steps.push_back(off ? "writes off" : "writes on");
            if (off) {
                window->gate.Refuse("database disk image is malformed");
            } else {
                window->gate.Allow();
            }
        } else if (kind < 36) {
            Press(random, steps);
        } else if (kind < 48) {
            const bool shift = kind >= 44;
            steps.push_back(shift ? "Shift+Tab" : "Tab");
            Key(kKeyTab, 1, shift ? kShiftMask : 0);
            NextFrame();
            return true;
        } else if (kind < 54) {
            steps.push_back("Escape");
            Key(kKeyEscape);
        } else if (kind < 59) {
            steps.push_back("Return");
            Key(kKeyReturn);
        } else if (kind < 65) {
            steps.push_back("Down");
            Key(kKeyDown);
        } else if (kind < 76) {
            const bool digit = Pick(random, 2) == 0;
            const std::string typed(
                1, static_cast<char>(digit ? '0' + Pick(random, 10) : 'a' + Pick(random, 26)));
            steps.push_back("type " + typed);
            Text(typed);
        } else if (kind < 80) {
            steps.push_back("photo window shown");
            window->OpenPhotos();
        } else if (kind < 84) {
            steps.push_back("photo window hidden");
            if (GLWindow* photos = HeadlessCore::Shell().GetWindow(44120)) {
                HeadlessCore::Shell().HideWindow(*photos);
            }
        } else if (kind < 87) {
            steps.push_back("Refresh");
            ClickToolbar(window->refreshButton);
        } else if (kind < 93) {
            const std::string key = "plant:" + plants[static_cast<size_t>(Pick(random, 3))].UUID;
            steps.push_back("choose " + key);
            ChooseRow(key);
        } else {
            steps.push_back("harvest typed");
            TypeHarvest(std::to_string(1 + Pick(random, 40)));
        }
        NextFrame();
        return false;
    }
    static int Pick(std::mt19937& random, int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    }
    // A press anywhere, on a widget shown, on a timeline cell (where the
    // inline editors open), or back where one of the last presses went, as
    // a grower goes back to a field.
    void Press(std::mt19937& random, std::vector<std::string>& steps) {
        const auto unit = [&] { return std::uniform_real_distribution<double>(-1.0, 1.0)(random); };
        // A point of a rectangle, its edges kept clear.
        const auto within = [&](double l, double t, double r, double b, double& x, double& y) {
            x = l + (r - l) * (0.5 + 0.45 * unit());
            y = b + (t - b) * (0.5 + 0.45 * unit());
        };
        double x = unit();
        double y = unit();
        double l = 0, t = 0, r = 0, b = 0;
        // The shown widgets that are laid out.
        std::vector<const GLChildWindow*> shown;
        for (const GLChildWindow* widget : ShownWidgets()) {
            if (widget->x1 < widget->x2 && widget->y1 > widget->y2) {
                shown.push_back(widget);
            }
        }
        switch (Pick(random, 4)) {
            case 1:
                if (!shown.empty()) {
                    const GLChildWindow* widget =
                        shown[static_cast<size_t>(Pick(random, static_cast<int>(shown.size())))];
                    within(widget->x1, widget->y1, widget->x2, widget->y2, x, y);
                }
                break;
            case 2:
                if (window->timelineTable->GetCellRect(Pick(random, 3), Pick(random, 3), l, t, r,
                                                       b)) {
                    within(l, t, r, b, x, y);
                }
                break;
            case 3:
                if (!pressed.empty()) {
                    std::tie(x, y) = pressed[static_cast<size_t>(
                        Pick(random, static_cast<int>(pressed.size())))];
                }
                break;
            default:
                break;
        }
        pressed.emplace_back(x, y);
        if (pressed.size() > 4) {
            pressed.erase(pressed.begin());
        }
        steps.push_back("press " + std::to_string(x) + " " + std::to_string(y));
        Click(x, y);
    }
    // A click on the tree's row of that key when it is shown.
    void ChooseRow(const std::string& key) {
        for (const GLTreeView::VisibleRow& row : window->plantTree->GetVisibleRows()) {
            if (row.node->key == key) {
                ClickTreeRow(key);
                return;
            }
        }
    }
    // Dry Weight clicked, when the grid shows it, and typed into; it is
    // stored when the grower leaves it, at a later step.
    void TypeHarvest(const std::string& grams) {
        GLTextInput* dry = window->properties ? window->properties->dryWeightInput : nullptr;
        if (dry == nullptr || !dry->visible || !(dry->x1 < dry->x2)) {
            return;
        }
        Click((dry->x1 + dry->x2) / 2.0, (dry->y1 + dry->y2) / 2.0);
        Text(grams);
    }

    std::vector<Plant> plants;
    // The last few points pressed.
    std::vector<std::pair<double, double>> pressed;
};

} // namespace

TEST_P(MainWindowFocusWalkTest, TheFocusAlwaysRestsWhereTheKeysCanGo) {
    const uint32_t seed = static_cast<uint32_t>(EnvInt("KELVARA_FOCUS_WALK_SEED", 0)) != 0
                              ? static_cast<uint32_t>(EnvInt("KELVARA_FOCUS_WALK_SEED", 0))
                              : GetParam();
    const int count = EnvInt("KELVARA_FOCUS_WALK_STEPS", kDefaultSteps);
    std::mt19937 random(seed);
    std::vector<std::string> steps;
    for (int i = 0; i < count; ++i) {
        bool tab = Step(random, steps);
        // Every few steps Tab is tried from where the focus rests.
        if (!tab && i % 5 == 4) {
            steps.push_back("Tab (to see where it leads)");
            Key(kKeyTab);
            NextFrame();
            tab = true;
        }
        const std::string fault = Fault(tab);
        if (!fault.empty()) {
            std::ostringstream told;
            told << "seed " << seed << ", after step " << steps.size() << ": " << fault
                 << "\nthe steps:";
            for (size_t n = 0; n < steps.size(); ++n) {
                told << "\n  " << n + 1 << ". " << steps[n];
            }
            FAIL() << told.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MainWindowFocusWalkTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));
