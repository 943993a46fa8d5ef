// The main window drawn as the program draws it on its 1600 x 1000 screen,
// read back from the framebuffer (the test font): what the grower reads of
// the status line, the grid, the tree and the lists is compared with the
// font's own drawing of the text that must show there.
#include "app/PlantTree.h"
#include "app/RhizodeskText.h"
#include "framework/input/KeyChord.h"
#include "framework/input/KeyCodes.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "tests/app/MainWindowDrawFixture.h"
#include "ui/KeyRouting.h"
#include "ui/Vextra.h"
#include "widgets/GLDropdown.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTextArea.h"
#include "widgets/GLTextInput.h"
#include "widgets/GLTreeView.h"
#include "widgets/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

bool Bright(const RGBA& p) {
    return p.r > 150 && p.g > 150 && p.b > 150;
}

} // namespace

// The counts segment takes the room the bar has free: a grow log's path of
// the default kind reads whole at the bar's size (18 px in its 30 px), one
// too long even smaller keeps its data folder beside its end, and a data
// folder's name too long for the line is cut inside itself.
TEST_F(MainWindowDrawTest, TheStatusLineShowsTheGrowLogsFolder) {
    const std::string counts = "Flower 0 | Harvested 0 | ";
    const std::string folders = "/media/grower/Archive Drive/Old Laptop Backup 2019-2023/home/"
                                "grower/Documents/Growing/Indoor Seasons/Autumn and Winter Runs";
    struct Case {
        std::string path;
        std::string end; // what the line must end in, at size
        int size;
    };
    const std::vector<Case> cases = {
        {"/home/grower/Kelvara-data/rhizodesk/plants.sqlite",
         counts + "/home/grower/Kelvara-data/rhizodesk/plants.sqlite", 18},
        {folders + folders + "/Kelvara-data/rhizodesk/plants.sqlite",
         "/Kelvara-data/rhizodesk/plants.sqlite", ShrinkFloorSize(18)},
        // A data folder's name too long for the line: cut inside, not left
        // out with the room left empty.
        {"/g/" + std::string(119, 'k') + "/rhizodesk/plants.sqlite", "kkkk/rhizodesk/plants.sqlite",
         ShrinkFloorSize(18)},
    };
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    for (const Case& c : cases) {
        window->SetStatusText(PlantCountsText(CountPlants(window->plants), c.path));
        const auto px = DrawFrame();
        ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
        const Ink line =
            InkOf(px, 0, static_cast<int>(Py(t)), kFrameW, static_cast<int>(Py(b)), Bright);
        EXPECT_TRUE(
            ShowsText(MatchText(px, c.end, c.size, line.right, true, (t + b) / 2.0, Bright)))
            << c.path;
    }
}

// With a path too long for the line at its size, the counts beside it are
// drawn at the path's smaller size too, the line read as one ("Plants 0
// Veg 0" stood larger than the rest).
TEST_F(MainWindowDrawTest, TheStatusLineDrawsItsCountsAtThePathsSize) {
    const std::string folders = "/media/grower/Archive Drive/Old Laptop Backup 2019-2023/home/"
                                "grower/Documents/Growing/Indoor Seasons/Autumn and Winter Runs";
    window->SetStatusText(PlantCountsText(CountPlants(window->plants),
                                          folders + "/Kelvara-data/rhizodesk/plants.sqlite"));
    const auto px = DrawFrame();
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
    const Ink line =
        InkOf(px, 0, static_cast<int>(Py(t)), kFrameW, static_cast<int>(Py(b)), Bright);
    const auto sizeOf = [&](const std::string& text, bool fromRight) {
        for (int size = 18; size >= kReadableFloorPx; --size) {
            if (ShowsText(MatchText(px, text, size, fromRight ? line.right : line.left, fromRight,
                                    (t + b) / 2.0, Bright))) {
                return size;
            }
        }
        return 0;
    };
    const int path = sizeOf("/rhizodesk/plants.sqlite", true);
    ASSERT_GT(path, 0) << "the path's end is not drawn whole";
    ASSERT_LT(path, 18) << "the path fits at the line's size: this shows nothing";
    EXPECT_EQ(sizeOf("Plants 0", false), path);
}

// Harvest Notes, a box two rows high that shows one row at the rows'
// spacing: a note of two rows at the editors' size shows both, one below
// the other, the second whole; a longer note shows two rows, the second
// ending in "...". The size stays the editors'.
TEST_F(MainWindowDrawTest, HarvestNotesShowTheirTwoRowsAtTheEditorsSize) {
    AddSelectedPlant("Bud");
    GLTextArea& notes = *window->properties->harvestNotesArea;
    DrawFrame();
    const int size = notes.fontSize;
    notes.closeUpRows = false;
    ASSERT_EQ(notes.VisibleRows(size), 1)
        << "the box shows two rows at their spacing: this shows nothing";
    notes.closeUpRows = true;
    ASSERT_EQ(notes.VisibleRows(size), 2);
    const auto columns = static_cast<size_t>(notes.ColumnsPerRow(size));
    std::string first;
    while (first.size() + 7 <= columns) {
        first += first.empty() ? "sticky" : " sticky";
    }
    const std::string second = "dense buds";
    const auto rowShows = [&](const std::vector<uint8_t>& px, int k, const std::string& line) {
        const double h = notes.LineHeight(size);
        const double top = notes.y1 - notes.RowsInset(size);
        return ShowsText(MatchTextAt(px, line, size, notes.x1 + notes.textPadding / kFrameW,
                                     top - (k + 0.5) * h, TextInkOver(px, notes, *notes.textColor),
                                     InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    };
    notes.SetText(first + " " + second, false);
    auto px = DrawFrame();
    EXPECT_EQ(notes.EffectiveFontSize(), size);
    EXPECT_EQ(notes.TotalRows(size), 2);
    EXPECT_TRUE(rowShows(px, 0, first));
    EXPECT_TRUE(rowShows(px, 1, second));

    const std::string more = first + " " + first + " " + first;
    notes.SetText(more, false);
    px = DrawFrame();
    EXPECT_TRUE(rowShows(px, 0, first));
    EXPECT_TRUE(rowShows(px, 1, more.substr(first.size() + 1, columns - 3) + "..."));
}

// A strain's stage counts, three digits each, read whole: every count of
// "Stages" and "Later Stages" shows, drawn as the font draws the whole
// value at a readable size.
TEST_F(MainWindowDrawTest, AStrainsStageCountsReadWhole) {
    AddStrain("Northern Lights", 9);
    ASSERT_TRUE(window->SelectStrain(window->strains.front().ID));
    StrainSummary& summary = window->strainSummary;
    summary.PlantCount = 836;
    summary.SeedCount = 104;
    summary.CloneCount = 117;
    summary.VegCount = 128;
    summary.FlowerCount = 139;
    summary.DryCount = 142;
    summary.CureCount = 153;
    summary.HarvestedCount = 164;
    summary.ArchivedCount = 189;
    window->BuildProperties();
    const auto px = DrawFrame();
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Stages", "Seed 104 | Clone 117 | Veg 128 | Flower 139"},
        {"Later Stages", "Dry 142 | Cure 153 | Harvested 164 | Archived 189"}};
    for (const auto& [caption, text] : values) {
        const GLLabel* value = ValueLabel(caption);
        ASSERT_NE(value, nullptr) << caption;
        ASSERT_EQ(value->text, text);
        EXPECT_GE(ShownWholeAt(px, *value), SmallestReadableSize(22)) << text;
    }
}

// With every optional row shown (the plant's age, flower day and estimated
// harvest), each editor's box is drawn whole, its outline on all four sides,
// and its text (or placeholder) is whole inside the outline.
TEST_F(MainWindowDrawTest, EveryGridRowHoldsItsTextInsideItsWholeBox) {
    AddStrain("Northern Lights", 9);
    Plant plant;
    plant.Name = "Plant 1";
    plant.Strain = "Northern Lights";
    plant.SeedDate = "2024-01-10";
    plant.FlipDate = "2024-03-01";
    plant = AddPlant(plant);
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    const auto px = DrawFrame();
    const GLColor outline(0.6f, 0.7f, 0.9f, 1.0f);
    int boxes = 0;
    for (const PropertyGridRow& row : window->propertyGrid->rows) {
        const GLChildWindow& editor = *row.editor;
        const Box box = BoxOf(editor);
        const std::string& caption = row.label->text;
        // The two rows (or columns) of the outline's inner half that every
        // position of the edge covers whole: all outline, from corner to
        // corner, where a text that crossed it would leave its ink.
        const auto intact = [&](int l, int t, int r, int b) {
            const int outlined =
                Count(px, l, t, r, b, [&](const RGBA& p) { return IsColor(p, outline); });
            return outlined >= (r - l) * (b - t) - 2;
        };
        EXPECT_TRUE(intact(box.left + 3, box.top - 1, box.right - 3, box.top + 1))
            << caption << "'s top";
        EXPECT_TRUE(intact(box.left + 3, box.bottom - 2, box.right - 3, box.bottom))
            << caption << "'s bottom";
        EXPECT_TRUE(intact(box.left - 1, box.top + 3, box.left + 1, box.bottom - 3))
            << caption << "'s left";
        ++boxes;
        // The text within the outline, drawn whole.
        std::string shown;
        const GLColor* colour = nullptr;
        double padding = 0.0;
        if (const auto* value = dynamic_cast<const GLLabel*>(&editor)) {
            shown = value->text;
            colour = value->textColor.get();
            padding = value->padding;
        } else if (const auto* list = dynamic_cast<const GLDropdown*>(&editor)) {
            shown = *list->GetItem(list->selectedIndex);
            colour = list->textColor.get();
            padding = list->textPadding;
        } else if (const auto* field = dynamic_cast<const GLTextInput*>(&editor)) {
            shown = field->text.empty() ? field->placeholder : field->text;
            colour = field->text.empty() ? field->placeholderColor.get() : field->textColor.get();
            padding = field->textPadding;
        } else {
            continue; // a notes area: its lines start at its top
        }
        EXPECT_GE(
            ShownWholeAt(px, editor, shown, window->propertyGrid->editorTextSize, *colour, padding),
            kReadableFloorPx)
            << caption << ": " << shown << " is not whole";
    }
    EXPECT_EQ(boxes, 23);
}

namespace {

const std::string kLongName = "Plant 1 Northern Lights Auto Mother from the spring batch tent A";
const std::string kShortName = "Plant 1 Northern Lights B";

} // namespace

// Two plants whose names differ only at their ends, where the grower picks
// one: the tree's rows and the Mother Plant list's items are each drawn
// smaller, then shortened around "...", the names keeping their ends (the
// strain gives way), and the Name field of the selected plant, cut at its
// box, shows "..." there.
TEST_F(MainWindowDrawTest, NamesThatDifferAtTheirEndsStayApartWhereTheGrowerPicksThem) {
    AddStrain("Strain 100", 9);
    for (const std::string& name : {kLongName, kShortName, std::string("Plant 3")}) {
        Plant plant;
        plant.Name = name;
        plant.Strain = "Strain 100";
        AddPlant(plant);
    }
    const auto plantNamed = [&](const std::string& name) {
        for (const Plant& plant : window->plants) {
            if (plant.Name == name) {
                return plant;
            }
        }
        return Plant{};
    };
    ASSERT_TRUE(window->SelectPlant(plantNamed("Plant 3").UUID));
    // Whether a line drawn from the pen position ends in end: the size
    // (from size down to the floor) at which the frame shows end in the last
    // cells of the line, as many as reach the drawn ink's end.
    const auto endShownAt = [&](const std::vector<uint8_t>& px, const std::string& end, int size,
                                double pen, double y, int inkRight,
                                const std::function<bool(const RGBA&)>& ink) {
        TTF& font = *R().font;
        for (int s = size; s >= kReadableFloorPx; --s) {
            const double cell = font.GetCellWidth(s);
            const double cells = std::ceil((inkRight + 1 - Px(pen)) / cell);
            const double endPen =
                pen + (cells - static_cast<double>(end.size())) * cell * 2.0 / kFrameW;
            const TextMatch match = MatchTextAt(px, end, s, endPen, y, ink,
                                                InkOver({0, 0, 0, 255}, {255, 255, 255, 255}));
            if (ShowsText(match) && match.ink.right >= inkRight - 1) {
                return s;
            }
        }
        return 0;
    };

    // The tree: each plant's row ends in its name's end.
    auto px = DrawFrame();
    const GLTreeView& tree = *window->plantTree;
    const double h = tree.GetRowHeight();
    const int treeSize = tree.GetFontPx(h);
    for (const std::string& name : {kLongName, kShortName}) {
        const auto& rows = tree.GetVisibleRows();
        const auto row =
            std::find_if(rows.begin(), rows.end(),
                         [&](const GLTreeView::VisibleRow& r) { return r.node->label == name; });
        ASSERT_NE(row, rows.end()) << name;
        const auto i = static_cast<int>(row - rows.begin()) - tree.scrollIndex;
        const double top = tree.y1 - i * h;
        const Box box{BoxOf(tree).left, static_cast<int>(std::ceil(Py(top))), BoxOf(tree).right,
                      static_cast<int>(std::floor(Py(top - h)))};
        const auto ink =
            InkOver(At(px, box.right - 8, (box.top + box.bottom) / 2),
                    {static_cast<uint8_t>(std::lround(row->node->color.r * 255)),
                     static_cast<uint8_t>(std::lround(row->node->color.g * 255)),
                     static_cast<uint8_t>(std::lround(row->node->color.b * 255)), 255});
        const Ink drawn = InkOf(px, box.left, box.top, box.right - 3, box.bottom, ink);
        ASSERT_TRUE(drawn.Any()) << name;
        const double pen = tree.x1 + (tree.leftInsetPx + row->depth * tree.indentPx +
                                      tree.expanderPx + tree.textGapPx) *
                                         2.0 / kFrameW;
        EXPECT_GT(endShownAt(px, name.substr(name.size() - 6), treeSize, pen, top - h / 2.0,
                             drawn.right, ink),
                  0)
            << "the tree's row of " << name << " does not end in its end";
    }

    // The Name field, left: cut at its box, it ends in "...".
    const GLTextInput& field = *window->properties->propertyEditors.at("Name");
    window->properties->SetPropertyText("Name", kLongName);
    px = DrawFrame();
    {
        const Box box = BoxOf(field);
        const auto ink = TextInkOver(px, field, *field.textColor);
        const Ink drawn = InkOf(px, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3, ink);
        ASSERT_TRUE(drawn.Any());
        EXPECT_EQ(endShownAt(px, "...", field.EffectiveFontSize(),
                             field.x1 + field.textPadding / kFrameW, (field.y1 + field.y2) / 2.0,
                             drawn.right, ink),
                  field.EffectiveFontSize())
            << "the cut Name field does not end in ...";
    }

    // The open Mother Plant list: its first item is "None", then the two
    // plants, each whole with its strain, the list as wide as they need.
    window->properties->SetPropertyText("Name", "Plant 3");
    GLDropdown& mothers = *window->properties->motherDropdown;
    mothers.SetOpen(true, false);
    px = DrawFrame();
    for (const std::string& name : {kLongName, kShortName}) {
        const auto& items = mothers.GetItems();
        const auto item = std::find(items.begin(), items.end(), name + " - Strain 100");
        ASSERT_NE(item, items.end()) << name;
        const std::string shown =
            ShownListItem(px, mothers, static_cast<int>(item - items.begin()));
        EXPECT_EQ(shown, *item) << "the list's item of " << name << " is not whole";
    }
}

// The open Mother Plant list, at the usual split and with the right pane
// narrowed: every item shows whole, " - <strain>" included, the long one
// too (the list is wider than its box for it; it was shortened).
TEST_F(MainWindowDrawTest, TheMotherListShowsNameAndStrainWhereTheyFitWhole) {
    AddStrain("Haze", 8);
    AddStrain("Gorilla Glue Number Four", 8);
    const Plant keeper = AddSelectedPlant("Keeper", "Haze");
    for (const auto& [name, strain] : std::vector<std::pair<std::string, std::string>>{
             {"Bud A", "Haze"}, {"Bud B", "Haze"}, {"Mother 7", "Gorilla Glue Number Four"}}) {
        Plant plant;
        plant.Name = name;
        plant.Strain = strain;
        AddPlant(plant);
    }
    for (const double ratio : {window->mainSplitter->splitRatio, 0.5}) {
        window->mainSplitter->splitRatio = ratio;
        ASSERT_TRUE(window->SelectPlant(keeper.UUID));
        DrawFrame();
        GLDropdown& mothers = *window->properties->motherDropdown;
        mothers.SetOpen(true, false);
        const auto px = DrawFrame();
        const auto& items = mothers.GetItems();
        for (const std::string item : {"Bud A - Haze", "Bud B - Haze"}) {
            const auto at = std::find(items.begin(), items.end(), item);
            ASSERT_NE(at, items.end()) << item;
            EXPECT_EQ(ShownListItem(px, mothers, static_cast<int>(at - items.begin())), item)
                << "at the split " << ratio;
        }
        const auto longest =
            std::find(items.begin(), items.end(), "Mother 7 - Gorilla Glue Number Four");
        ASSERT_NE(longest, items.end());
        EXPECT_EQ(ShownListItem(px, mothers, static_cast<int>(longest - items.begin())), *longest)
            << "the long item is not whole at the split " << ratio;
        mothers.SetOpen(false, false);
    }
}

// Names sized by the Mother Plant list's box at the floor, twins among
// them and one longer than the box: the open list shows every item whole,
// " - Big Batch" included, all at one size; the closed box, too narrow for
// them, cuts each keeping its first word and what tells the twins apart.
TEST_F(MainWindowDrawTest, TheOpenMotherListShowsEveryItemWholeTheBoxCutsThemApart) {
    AddStrain("Big Batch", 8);
    const Plant keeper = AddSelectedPlant("Keeper", "Big Batch");
    const GLDropdown& list = *window->properties->motherDropdown;
    const size_t cells = ListItemCells(list, list.ItemFontSize());
    ASSERT_GE(cells, 14u);
    const std::string words = "Bulk Archived Plants Of The Spring Lot In Tent Four Five Six";
    const auto stem = [&](size_t n) { return words.substr(0, n); };
    const std::vector<std::string> names = {stem(cells - 7) + " 1", stem(cells - 7) + " 10",
                                            "Mother " + stem(cells - 7), stem(cells + 3) + " 3"};
    for (const std::string& name : names) {
        Plant plant;
        plant.Name = name;
        plant.Strain = "Big Batch";
        AddPlant(plant);
    }
    ASSERT_TRUE(window->SelectPlant(keeper.UUID));
    GLDropdown& mothers = *window->properties->motherDropdown;
    mothers.SetOpen(true, false);
    const auto px = DrawFrame();
    std::set<int> sizes;
    for (const std::string& name : names) {
        const auto& items = mothers.GetItems();
        const auto item = std::find(items.begin(), items.end(), name + " - Big Batch");
        ASSERT_NE(item, items.end()) << name;
        int size = 0;
        EXPECT_EQ(ShownListItem(px, mothers, static_cast<int>(item - items.begin()), &size), *item)
            << "the open list cuts an item";
        sizes.insert(size);
    }
    EXPECT_EQ(sizes.size(), 1u) << "the open list reads at several sizes";
    mothers.SetOpen(false, false);
    // The twins' closed boxes read apart.
    std::vector<std::string> closed;
    for (size_t i = 0; i < 2; ++i) {
        const auto& items = mothers.GetItems();
        const auto item = std::find(items.begin(), items.end(), names[i] + " - Big Batch");
        mothers.SetSelectedIndex(static_cast<int>(item - items.begin()), false);
        const auto shot = DrawFrame();
        const auto ink = TextInkOver(shot, mothers, *mothers.textColor);
        const Box box = BoxOf(mothers);
        std::vector<uint8_t> bits;
        for (int y = box.top + 3; y < box.bottom - 3; ++y) {
            for (int x = box.left + 3; x < box.right - 3; ++x) {
                bits.push_back(ink(At(shot, x, y)) ? 1 : 0);
            }
        }
        closed.emplace_back(bits.begin(), bits.end());
    }
    EXPECT_NE(closed[0], closed[1]) << "the twins' closed boxes read the same";
}

// Tab from Name walks the grid's editors in the order the grower reads
// them: each in turn shows that it has the keyboard focus, the drop-down
// lists and the date pickers too, its outline drawn in the focus colour
// while the others keep theirs.
TEST_F(MainWindowDrawTest, TheEditorWithTheKeyboardFocusIsMarked) {
    AddStrain("Strain 100", 9);
    Plant plant;
    plant.Name = "Plant 1";
    plant.Strain = "Strain 100";
    plant = AddPlant(plant);
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    DrawFrame();
    const std::vector<PropertyGridRow>& rows = window->propertyGrid->rows;
    // Left with the focus, as a click into the field leaves it.
    rows[0].editor->TakeFocus(false);
    const GLColor outline(0.6f, 0.7f, 0.9f, 1.0f);
    // Of the outline's inner half along the box's top, the share in colour.
    const auto topEdge = [&](const std::vector<uint8_t>& px, const GLChildWindow& editor,
                             const GLColor& colour) {
        const Box box = BoxOf(editor);
        const int n = Count(px, box.left + 3, box.top - 1, box.right - 3, box.top + 1,
                            [&](const RGBA& p) { return IsColor(p, colour); });
        return static_cast<double>(n) / (2.0 * (box.right - box.left - 6));
    };
    const auto captionOf = [&](const GLChildWindow* editor) {
        for (const PropertyGridRow& row : rows) {
            if (row.editor == editor) {
                return row.label->text;
            }
        }
        return std::string();
    };
    // Down the left column: Stage, Mother Plant (lists), Pot Size (a field),
    // Seed Date (a date picker), ..., Notes, where Tab is the text's own.
    const std::vector<GLChildWindow*> stops = window->propertyGrid->tabOrder;
    size_t notes = 0;
    while (notes < stops.size() && dynamic_cast<const GLTextArea*>(stops[notes]) == nullptr) {
        ++notes;
    }
    ASSERT_GE(notes, 7u);
    ASSERT_LT(notes, stops.size());
    ASSERT_EQ(stops[0], rows[0].editor);
    for (size_t next = 1; next <= notes; ++next) {
        RouteKeyDown(C().vextra.get(), MakeKeyChord(kKeyTab, 43, 0, false), nullptr);
        const auto px = DrawFrame();
        const std::string caption = captionOf(stops[next]);
        ASSERT_TRUE(stops[next]->HasFocus()) << "Tab did not reach " << caption;
        EXPECT_GT(topEdge(px, *stops[next], ThemeFocusColor()), 0.95)
            << caption << " does not show that it has the focus";
        EXPECT_GT(topEdge(px, *stops[next - 1], outline), 0.95)
            << captionOf(stops[next - 1]) << " still looks focused";
    }
}

// A field the grower typed into at its end and selected in, then left,
// shows its text from the start again, as the font draws it, with no
// selection highlight left over.
TEST_F(MainWindowDrawTest, ALeftFieldShowsItsTextFromTheStartUnselected) {
    Plant plant;
    plant.Name = kLongName;
    plant = AddPlant(plant);
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    GLTextInput& field = *window->properties->propertyEditors.at("Name");
    GLTextInput& tent = *window->properties->propertyEditors.at("Tent");
    // The selection's fill over the box's own: blue, half covering.
    const GLColor& sel = *field.selectionColor;
    std::vector<uint8_t> px = DrawFrame();
    const Box box = BoxOf(field);
    const RGBA fill =
        MostCommonColour(px, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    const auto blend = [&](float c, uint8_t under) {
        return c * 255.0f * sel.a + under * (1.0f - sel.a);
    };
    const auto selected = [&](const std::vector<uint8_t>& drawn) {
        return Count(drawn, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3,
                     [&](const RGBA& p) {
                         return std::abs(p.r - blend(sel.r, fill.r)) < 10 &&
                                std::abs(p.g - blend(sel.g, fill.g)) < 10 &&
                                std::abs(p.b - blend(sel.b, fill.b)) < 10;
                     });
    };
    const auto startShown = [&](const std::vector<uint8_t>& px) {
        const auto ink = TextInkOver(px, field, *field.textColor);
        return ShowsText(MatchTextAt(px, kLongName.substr(0, 12), field.EffectiveFontSize(),
                                     field.x1 + field.textPadding / kFrameW,
                                     (field.y1 + field.y2) / 2.0, ink,
                                     InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    };
    EXPECT_TRUE(startShown(px)) << "before the edit";

    field.TakeFocus(false);
    ASSERT_TRUE(field.EventKeyDown(kKeyEnd, false, false, false));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(field.EventKeyDown(kKeyLeft, true, false, false));
    }
    px = DrawFrame();
    ASSERT_GT(selected(px), 0) << "the selection shows while typed";
    EXPECT_FALSE(startShown(px)) << "scrolled to its end while typed";

    tent.TakeFocus(false);
    px = DrawFrame();
    EXPECT_EQ(selected(px), 0);
    EXPECT_TRUE(startShown(px));
    EXPECT_EQ(field.text, kLongName);
}

namespace {

// Types text into a focused text area as the keyboard does, a line feed
// as Return.
void TypeInto(GLTextArea& area, const std::string& text) {
    for (const char c : text) {
        if (c == '\n') {
            ASSERT_TRUE(area.EventKeyDown(kKeyReturn, false, false, false));
        } else {
            ASSERT_TRUE(area.EventChar(static_cast<unsigned char>(c)));
        }
    }
}

} // namespace

// A plant's Notes of five lines, more than the box holds, left: the box shows its text from the
// first row, broken between words, and its last row ends in "..." where more follows out of view;
// after three lines more and a Return no row is left blank. A strain's notes wrap between words
// too.
TEST_F(MainWindowDrawTest, ALeftNotesBoxShowsItsStartAndMarksWhatFollows) {
    AddStrain("Gorilla Glue", 9);
    AddSelectedPlant("Plant 1", "Gorilla Glue");
    // The rows as the area lays them out, each drawn from the pen at its
    // middle; a row's line shown when the font draws it there.
    const auto rowShows = [&](const std::vector<uint8_t>& px, const GLTextArea& area, int k,
                              const std::string& line) {
        const int s = area.EffectiveFontSize();
        const double h = area.LineHeight(s);
        const double top = area.y1 - area.RowsInset(s);
        const auto ink = TextInkOver(px, area, *area.textColor);
        return ShowsText(MatchTextAt(px, line, s, area.x1 + area.textPadding / kFrameW,
                                     top - (k + 0.5) * h, ink,
                                     InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    };
    // What each visible row must show: the text's lines wrapped between
    // words at the row's columns (as a label wraps them); the last visible
    // row, where rows follow it, the text from its start in its columns
    // ending in "...".
    const auto expectRows = [&](const std::vector<uint8_t>& px, const GLTextArea& area,
                                const std::string& text) {
        const int s = area.EffectiveFontSize();
        const int columns = area.ColumnsPerRow(s);
        const int rows = area.VisibleRows(s);
        const std::vector<std::string> wrapped = WrapLines(text, columns);
        ASSERT_GT(static_cast<int>(wrapped.size()), rows) << "the text fits the box";
        std::string rest;
        for (size_t i = static_cast<size_t>(rows) - 1; i < wrapped.size(); ++i) {
            rest += (rest.empty() ? "" : " ") + wrapped[i];
        }
        for (int k = 0; k + 1 < rows; ++k) {
            EXPECT_TRUE(rowShows(px, area, k, wrapped[static_cast<size_t>(k)]))
                << "row " << k << " is not " << wrapped[static_cast<size_t>(k)];
        }
        const std::string last = rest.substr(0, static_cast<size_t>(columns) - 3) + "...";
        EXPECT_TRUE(rowShows(px, area, rows - 1, last)) << "the last row is not " << last;
    };
    GLTextArea& notes = *window->properties->notesArea;
    GLTextInput& tent = *window->properties->propertyEditors.at("Tent");
    notes.TakeFocus(false);
    const std::string plantNotes = "Strong rooting\nMoved to veg tent\nTopped twice at the "
                                   "fourth node\nFed at half strength\nLow stress training";
    TypeInto(notes, plantNotes);
    tent.TakeFocus(false);
    auto px = DrawFrame();
    expectRows(px, notes, plantNotes);
    EXPECT_EQ(notes.text, plantNotes);

    // Three lines more and a Return: left, the box starts at the first
    // again.
    notes.TakeFocus(false);
    TypeInto(notes, "\nline three\nline four\nline five\n");
    tent.TakeFocus(false);
    px = DrawFrame();
    EXPECT_TRUE(rowShows(px, notes, 0, "Strong")) << "the box does not start at the first line";
    const int s = notes.EffectiveFontSize();
    const double h = notes.LineHeight(s);
    for (int k = 0; k < notes.VisibleRows(s); ++k) {
        const double rowTop = notes.y1 - notes.textPadding / kFrameH - k * h;
        const Ink ink = InkOf(px, BoxOf(notes).left + 4, static_cast<int>(std::ceil(Py(rowTop))),
                              BoxOf(notes).right - 4, static_cast<int>(std::floor(Py(rowTop - h))),
                              TextInkOver(px, notes, *notes.textColor));
        EXPECT_TRUE(ink.Any()) << "row " << k << " is blank";
    }

    // The strain's notes, left.
    ASSERT_TRUE(window->SelectStrain(window->strains.front().ID));
    DrawFrame();
    GLTextArea& strainNotes = *window->properties->notesArea;
    strainNotes.TakeFocus(false);
    const std::string sentence = "Indica dominant; sticky. Short flowering, heavy yield.";
    const std::string strainText = sentence + " " + sentence + " " + sentence + " " + sentence;
    TypeInto(strainNotes, strainText);
    window->properties->propertyEditors.at("Breeder")->TakeFocus(false);
    px = DrawFrame();
    expectRows(px, strainNotes, strainText);
}

// Stage filter Flower: a plant set to Veg stays listed while it is
// selected; once the tree selects another, its row is gone from the drawn
// tree at once, and the other's row shows where the grower sees it.
TEST_F(MainWindowDrawTest, APlantThatLeftTheFilterLeavesTheTreeOnceAnotherIsChosen) {
    Plant alpha;
    alpha.Name = "Alpha Tent";
    alpha.Stage = PlantStage::Flower;
    alpha = AddPlant(alpha);
    Plant bravo;
    bravo.Name = "Bravo Tent";
    bravo.Stage = PlantStage::Flower;
    bravo = AddPlant(bravo);
    GLDropdown& stages = *window->stageFilter;
    stages.SetSelectedIndex(4, true); // "Flower"
    ASSERT_EQ(*stages.GetItem(stages.selectedIndex), "Flower");
    ASSERT_TRUE(window->SelectPlant(alpha.UUID));
    GLDropdown& stage = *window->properties->stageDropdown;
    stage.SetSelectedIndex(2, true); // "Veg"
    ASSERT_EQ(*stage.GetItem(stage.selectedIndex), "Veg");
    DrawFrame();
    const GLTreeView& tree = *window->plantTree;
    const auto rowOf = [&](const std::string& label) {
        const auto& rows = tree.GetVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].node->label == label) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    ASSERT_GE(rowOf("Alpha Tent"), 0) << "the selected plant left the tree while selected";

    // The tree's own selection of Bravo, as a click makes it.
    GLTreeView::Node* node = nullptr;
    for (const GLTreeView::VisibleRow& row : tree.GetVisibleRows()) {
        node = row.node->label == "Bravo Tent" ? row.node : node;
    }
    ASSERT_NE(node, nullptr);
    window->plantTree->SelectNode(node, true);
    const auto px = DrawFrame();
    EXPECT_EQ(rowOf("Alpha Tent"), -1);
    const int bravoRow = rowOf("Bravo Tent");
    ASSERT_GE(bravoRow, 0);
    // Each shown plant row as the font draws its label: Bravo's, and none
    // of them Alpha's.
    const double h = tree.GetRowHeight();
    const int size = tree.GetFontPx(h);
    const auto channels = [](const GLColor& c) {
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        return RGBA{channel(c.r), channel(c.g), channel(c.b), 255};
    };
    const auto font = InkOver({0, 0, 0, 255}, {255, 255, 255, 255});
    const auto& rows = tree.GetVisibleRows();
    for (size_t i = static_cast<size_t>(tree.scrollIndex); i < rows.size(); ++i) {
        const double pen = tree.x1 + (tree.leftInsetPx + rows[i].depth * tree.indentPx +
                                      tree.expanderPx + tree.textGapPx) *
                                         2.0 / kFrameW;
        const double y = tree.y1 - (static_cast<double>(i) - tree.scrollIndex + 0.5) * h;
        // Over the row's own band, in the selection's colour or a Veg
        // plant's.
        const RGBA band = At(px, static_cast<int>(Px(tree.x2)) - 8, static_cast<int>(Py(y)));
        if (static_cast<int>(i) == bravoRow) {
            EXPECT_TRUE(
                ShowsText(MatchTextAt(px, "Bravo Tent", size, pen, y,
                                      InkOver(band, channels(*tree.selectedTextColor)), font)));
        }
        EXPECT_FALSE(
            ShowsText(MatchTextAt(px, "Alpha Tent", size, pen, y,
                                  InkOver(band, channels(StageNodeColor(PlantStage::Veg))), font)))
            << "row " << i << " shows Alpha Tent";
    }
}

// A plant's grid draws every caption at one size: "Seed Yield (count)",
// which needs the most of its box, and "Harvest Notes", which has room to
// spare, read at the same size; so do a column of short rows (a sown
// plant's, with its Current Age) and the taller rows beside it, where a
// caption fitted from a larger size stops shrinking a pixel early.
TEST_F(MainWindowDrawTest, EveryCaptionOfTheGridReadsAtOneSize) {
    AddStrain("Big Batch", 9);
    Plant plant;
    plant.Name = "Plant 1";
    plant.Strain = "Big Batch";
    plant.SeedDate = "2026-01-01";
    plant.Notes = "Strong rooting\nMoved to veg tent";
    plant = AddPlant(plant);
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    DrawFrame();
    const auto px = DrawFrame();
    std::vector<int> sizes;
    for (const PropertyGridRow& row : window->propertyGrid->rows) {
        const GLLabel& caption = *row.label;
        // From the grid's caption size down.
        sizes.push_back(ShownWholeAt(px, caption, caption.text, window->propertyGrid->labelTextSize,
                                     *caption.textColor, caption.padding));
        EXPECT_GE(sizes.back(), kReadableFloorPx) << caption.text << " is not drawn whole";
    }
    ASSERT_FALSE(sizes.empty());
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i], sizes.front()) << window->propertyGrid->rows[i].label->text;
    }
}

// Two plants whose names share their start and their end, too long for the
// tree: each row keeps what tells it from the other (the end it shares
// less of, through its first differing letter), where cutting both in the
// middle would make them read the same.
TEST_F(MainWindowDrawTest, TreeRowsOfNamesThatShareTheirEndsReadApart) {
    const std::string start = "Mother plant of the spring batch ";
    const std::string end = " in the north tent by the door";
    const std::vector<std::string> names = {start + "A" + end, start + "B" + end};
    for (const std::string& name : names) {
        Plant plant;
        plant.Name = name;
        AddPlant(plant);
    }
    const auto px = DrawFrame();
    const GLTreeView& tree = *window->plantTree;
    const double h = tree.GetRowHeight();
    const auto& rows = tree.GetVisibleRows();
    std::vector<std::string_view> labels;
    for (int i = tree.scrollIndex; i < static_cast<int>(rows.size()); ++i) {
        labels.push_back(rows[static_cast<size_t>(i)].node->label);
    }
    const std::vector<SharedEnds> ends = SharedWithNeighbours(labels);
    TTF& font = *R().font;
    std::vector<std::string> shown;
    for (const std::string& name : names) {
        const auto row =
            std::find_if(rows.begin(), rows.end(),
                         [&](const GLTreeView::VisibleRow& r) { return r.node->label == name; });
        ASSERT_NE(row, rows.end()) << name;
        const int i = static_cast<int>(row - rows.begin()) - tree.scrollIndex;
        const double top = tree.y1 - i * h;
        const double pen = tree.x1 + (tree.leftInsetPx + row->depth * tree.indentPx +
                                      tree.expanderPx + tree.textGapPx) *
                                         2.0 / kFrameW;
        const double roomPx = (tree.x2 - pen) * kFrameW / 2.0 - tree.borderWidth;
        const Box box = BoxOf(tree);
        const auto ink =
            InkOver(At(px, box.right - 8, static_cast<int>(Py(top - h / 2.0))),
                    {static_cast<uint8_t>(std::lround(row->node->color.r * 255)),
                     static_cast<uint8_t>(std::lround(row->node->color.g * 255)),
                     static_cast<uint8_t>(std::lround(row->node->color.b * 255)), 255});
        const Ink drawn = InkOf(px, box.left, static_cast<int>(std::ceil(Py(top))), box.right - 3,
                                static_cast<int>(std::floor(Py(top - h))), ink);
        ASSERT_TRUE(drawn.Any()) << name;
        const SharedEnds shared = ends[static_cast<size_t>(i)];
        const auto shownAt = [&](int size) {
            return ElideApart(name, shared, static_cast<size_t>(roomPx / font.GetCellWidth(size)));
        };
        shown.emplace_back();
        LineShownAt(px, shownAt, tree.GetFontPx(h), pen, top - h / 2.0, drawn.right, ink,
                    &shown.back());
        EXPECT_NE(shown.back().find("..."), std::string::npos)
            << name << " is not drawn as the tree cuts it: " << shown.back();
    }
    EXPECT_NE(shown[0], shown[1]);
}
