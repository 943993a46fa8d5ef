// The tree view, the splitter and the property grid read back from the
// framebuffer (256 x 256, the test font): a selected tree row with its
// guides and expanders, each splitter pane clipped to its own side, a grid
// caption clipped by its row, and the plant and strain captions whole at the
// main window's size (1600 x 1000).
#include "framework/core/CoreAccess.h"
#include "render/Rend.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "render/Theme.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "widgets/GLLabel.h"
#include "widgets/GLPropertyGrid.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTreeView.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The colour drawn with its alpha over an opaque background.
GLColor Over(const GLColor& top, float alpha, const GLColor& under) {
    const auto mix = [alpha](float t, float u) { return t * alpha + u * (1.0f - alpha); };
    return GLColor(mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1.0f);
}

bool Bright(const RGBA& p) {
    return p.r > 160 && p.g > 160 && p.b > 160;
}

// A tree from pixel 16 to 240 across and 16 to 208 down: six rows of 32,
//   row 0 (16..48)   Root      expanded, expander centred at (33, 32)
//   row 1 (48..80)   A         a leaf at depth 1, selected
//   row 2 (80..112)  B         collapsed at depth 1, expander at (57, 96)
class TreeDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        AddShell(); // the keyboard focus is the shell's
        ASSERT_TRUE(tree.Init());
        GLTreeView::Node* root = tree.AddRootNode("Root", "root", "");
        a = tree.AddChildNode(root, "AAAAAAAA", "a", "");
        GLTreeView::Node* b = tree.AddChildNode(root, "B", "b", "");
        tree.AddChildNode(b, "hidden", "h", "");
        tree.SetExpanded(b, false, false);
        tree.SelectNode(a, false);
    }
    void TearDown() override {
        tree.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawTree() {
        Clear();
        tree.Draw(X(16), Y(16), X(240), Y(208), 0.0, 0.0);
        return Read();
    }
    GLTreeView tree{44013};
    GLTreeView::Node* a = nullptr;
};

TEST_F(TreeDrawTest, SelectedRowGuidesAndExpanders) {
    const auto px = DrawTree();
    const GLColor bg = *tree.backgroundColor;
    const GLColor selection = *tree.selectionColor;
    const GLColor& guide = *tree.guideColor;
    const float guideAlpha = guide.a * 0.9f;
    EXPECT_TRUE(IsColor(At(px, 230, 32), bg));        // row 0
    EXPECT_TRUE(IsColor(At(px, 230, 64), selection)); // the selected row, full width
    EXPECT_TRUE(IsColor(At(px, 24, 64), selection));
    EXPECT_TRUE(IsColor(At(px, 230, 96), bg));
    EXPECT_TRUE(IsColor(At(px, 230, 150), bg)); // below the last row

    // Row 1's guides: the level-0 column over the row's height and the
    // branch across to its own column, over the selection fill.
    EXPECT_TRUE(IsColor(At(px, 33, 52), Over(guide, guideAlpha, selection)));
    EXPECT_TRUE(IsColor(At(px, 45, 64), Over(guide, guideAlpha, selection)));
    EXPECT_TRUE(IsColor(At(px, 62, 52), selection)); // right of the branch
    // The expanded root: a line from its box down to the row's bottom.
    EXPECT_TRUE(IsColor(At(px, 33, 46), Over(guide, guideAlpha, bg)));
    // Its box: the minus bar, and no upright.
    const GLColor& mark = *tree.expanderColor;
    const GLColor boxFill = Over(GLColor(bg.r * 0.7f, bg.g * 0.7f, bg.b * 0.7f, 1.0f), 0.96f, bg);
    EXPECT_TRUE(IsColor(At(px, 29, 32), mark));
    EXPECT_TRUE(IsColor(At(px, 33, 26), boxFill));
    // The collapsed B carries a plus.
    EXPECT_TRUE(IsColor(At(px, 57, 90), mark));
    EXPECT_TRUE(IsColor(At(px, 53, 96), mark));
    // The selected label in white from x 78 on, inside its row.
    EXPECT_GT(Count(px, 78, 50, 200, 78, Bright), 20);
    // The border; in the focus colour while the tree has the keys, which
    // it takes only then.
    EXPECT_TRUE(IsColor(At(px, 17, 150), *tree.borderColor));
    tree.TakeFocus(false);
    EXPECT_TRUE(IsColor(At(DrawTree(), 17, 150), ThemeFocusColor()));
    tree.ReleaseFocus();

    // Disabled, the leaf's branch fades to 0.55 of its alpha.
    a->enabled = false;
    const auto faded = DrawTree();
    EXPECT_TRUE(IsColor(At(faded, 45, 64), Over(guide, guideAlpha * 0.55f, selection)));
}

TEST_F(TreeDrawTest, ScrolledRowsAndTheHoveredRow) {
    tree.SelectNode(nullptr, false);
    tree.hoveredRow = 2;
    auto px = DrawTree();
    EXPECT_TRUE(IsColor(At(px, 230, 96), *tree.hoverColor));
    EXPECT_TRUE(IsColor(At(px, 230, 64), *tree.backgroundColor));

    // Only as many rows as fit are drawn, from the scroll index on: the
    // tree 64 pixels high shows rows 1 and 2, and its labels stay inside.
    Clear();
    tree.scrollIndex = 1;
    tree.Draw(X(16), Y(16), X(240), Y(80), 0.0, 0.0);
    px = Read();
    EXPECT_EQ(tree.scrollIndex, 1);
    EXPECT_TRUE(IsColor(At(px, 230, 64), *tree.hoverColor)); // row 2, second shown
    EXPECT_EQ(Count(px, 0, 84, 256, 256, Bright), 0);        // below the border
}

// The labels' one size follows a root's longer label however it comes: a
// root added after the rows were listed, a shown root's label written in
// place, and a shorter one once the rows are listed again. A deeper label
// (a group or a plant the grower named) never lowers it, however long: it
// is cut alone.
TEST_F(TreeDrawTest, TheLabelSizeFollowsLabelsAddedOrWrittenInPlace) {
    DrawTree();
    const auto size = [&] { return tree.LabelSize(X(16), X(240), tree.GetRowHeight()); };
    const int plain = size();
    GLTreeView::Node* late = tree.AddRootNode("A late root of a long label", "late", "");
    EXPECT_LT(size(), plain) << "the added root was not counted";
    tree.RemoveNode(late);
    EXPECT_EQ(size(), plain);

    GLTreeView::Node* b = tree.roots.front()->children.back().get();
    for (GLTreeView::Node* deeper : {a, b}) {
        deeper->label = "AAAAAAAAAAAAAAAAAAAAAAAAA";
        DrawTree();
        EXPECT_EQ(size(), plain) << (deeper == a ? "a leaf's" : "a group's")
                                 << " long label lowered the size";
    }
    GLTreeView::Node& root = *tree.roots.front();
    root.label = "RRRRRRRRRRRRRRRRRRRRRRRRR";
    DrawTree();
    EXPECT_LT(size(), plain) << "the label written in place was not counted once drawn";
    root.label = "Root";
    tree.InvalidateRows();
    DrawTree();
    EXPECT_EQ(size(), plain);
}

// A pane that paints far past its own rectangle, so that only the clip
// keeps it on its side.
class Spill : public GLChildWindow {
public:
    Spill(uint32_t widgetId, const GLColor& color) : color_(color) { id = widgetId; }
    void Draw(double dx1, double dy1, double dx2, double dy2, double, double) override {
        x1 = dx1;
        y1 = dy1;
        x2 = dx2;
        y2 = dy2;
        CoreRenderer()->FillRect(-1.0f, 1.0f, 1.0f, -1.0f, color_);
    }

private:
    GLColor color_;
};

// A splitter from pixel 32 to 224 across and 32 to 224 down.
class SplitterDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        AddShell(); // the keyboard focus is the shell's
        ASSERT_TRUE(splitter.Init());
        splitter.SetPanes(std::make_unique<Spill>(1, GLColor(1.0f, 0.0f, 0.0f, 1.0f)),
                          std::make_unique<Spill>(2, GLColor(0.0f, 0.0f, 1.0f, 1.0f)), true);
        splitter.drawBorder = false;
    }
    void TearDown() override {
        splitter.Destroy();
        RenderFixture::TearDown();
    }
    std::vector<uint8_t> DrawSplitter() {
        Clear();
        splitter.Draw(X(32), Y(32), X(224), Y(224), 0.0, 0.0);
        return Read();
    }
    GLSplitter splitter{44010};
};

TEST_F(SplitterDrawTest, EachPaneIsClippedToItsSide) {
    // Side by side: the bar 10 / 256 wide (5 pixels) at 32 + 187 x 0.5.
    auto px = DrawSplitter();
    EXPECT_TRUE(IsRgb(At(px, 40, 128), 255, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 124, 128), 255, 0, 0));
    EXPECT_TRUE(IsColor(At(px, 128, 128), *splitter.barColor));
    EXPECT_TRUE(IsRgb(At(px, 132, 128), 0, 0, 255));
    EXPECT_TRUE(IsRgb(At(px, 220, 128), 0, 0, 255));
    // Nothing outside the splitter.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{16, 128}, {240, 128}, {128, 16}, {128, 240}, {8, 8}}) {
        EXPECT_TRUE(IsRgb(At(px, x, y), 0, 0, 0)) << x << ", " << y;
    }

    // Stacked, with the bar hovered and the outline in the focus colour.
    splitter.orientation = 1;
    splitter.barHovered = true;
    splitter.drawBorder = true;
    splitter.TakeFocus(false);
    splitter.borderWidth = 2.0;
    px = DrawSplitter();
    EXPECT_TRUE(IsRgb(At(px, 128, 60), 255, 0, 0));
    EXPECT_TRUE(IsColor(At(px, 128, 128), *splitter.barHoverColor));
    EXPECT_TRUE(IsRgb(At(px, 128, 200), 0, 0, 255));
    EXPECT_TRUE(IsColor(At(px, 32, 60), ThemeFocusColor()));
    EXPECT_TRUE(IsRgb(At(px, 128, 16), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 128, 240), 0, 0, 0));

    // A hidden pane is not drawn.
    splitter.First()->visible = false;
    px = DrawSplitter();
    EXPECT_TRUE(IsRgb(At(px, 128, 60), 0, 0, 0));
    EXPECT_TRUE(IsRgb(At(px, 128, 200), 0, 0, 255));
}

// A grid from pixel 16 to 240 across and 16 to 240 down whose first row is
// short (24 of 24 + 400 pixels of height) and holds a caption far too large
// for it; the editors are hidden.
class GridDrawTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        ASSERT_TRUE(grid.Init());
        grid.labelTextSize = 60;
        grid.rowGap = 0;
        grid.AddLabelRow("WWWWWWWWWWWW", "", 24)->visible = false;
        grid.AddLabelRow("", "", 400)->visible = false;
        grid.drawBorder = false;
        grid.panelBackground->Set(GLColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        grid.Destroy();
        RenderFixture::TearDown();
    }
    GLPropertyGrid grid{44018};
};

TEST_F(GridDrawTest, ACaptionIsClippedByItsRow) {
    Clear();
    grid.Draw(X(16), Y(16), X(240), Y(240), 0.0, 0.0);
    const auto px = Read();
    // Row 0 is as tall as the ink of its caption's smallest readable size
    // needs, far less than the caption's own size; the caption, far too long
    // for the pair, widens to half of it: 0.01 .. 0.495 of the width across.
    const GLLabel& caption = *grid.rows[0].label;
    const int bottom = static_cast<int>(std::ceil((1.0 - caption.y2) / 2.0 * kHeight));
    ASSERT_LT(bottom - 16, R().font->GetCellHeight(60));
    const int right = static_cast<int>(std::ceil(16 + 224.0 * 0.495));
    EXPECT_GT(Count(px, 16, 16, right, bottom, Bright), 10);
    EXPECT_EQ(Count(px, 0, bottom + 1, 256, 256, Bright), 0);
    EXPECT_EQ(Count(px, right + 1, 0, 256, 256, Bright), 0);
    EXPECT_EQ(Count(px, 0, 0, 256, 15, Bright), 0);
}

} // namespace

namespace {

// The main window's grid as it lies in a 1600 x 1000 window: 981 x 377
// pixels from (561, 109), two pairs filled column by column, 22 px captions;
// the editors are hidden, so that only captions draw.
class GridCaptionDrawTest : public ScreenDrawFixture {
protected:
    void SetUp() override {
        ScreenDrawFixture::SetUp();
        ASSERT_TRUE(grid.Init());
        grid.columnPairs = 2;
        grid.columnMajor = true;
        grid.labelFraction = 0.35;
        grid.rowGap = 5;
        grid.labelTextSize = 22;
        grid.editorTextSize = 22;
        grid.drawBorder = false;
        grid.panelBackground->Set(GLColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    // The rows of a strain or of a plant with its harvest, editors hidden.
    void AddRows(const std::vector<std::pair<const char*, double>>& rows) {
        grid.Clear();
        for (const auto& [caption, height] : rows) {
            grid.AddLabelRow(caption, "", height)->visible = false;
        }
    }
    void TearDown() override {
        grid.Destroy();
        ScreenDrawFixture::TearDown();
    }
    // Draws the grid as the window lays it out and checks every caption.
    void ExpectWholeCaptions();
    GLPropertyGrid grid{44018};
};

// Every caption is drawn whole inside its box, at two thirds of its size or
// more where its row holds that, else down to the 11 px floor: its ink
// reaches into its last character's cell and stops short of the box's right
// edge.
TEST_F(GridCaptionDrawTest, EveryCaptionIsWholeAtAReadableSize) {
    const std::vector<std::pair<const char*, double>> plant = {{"Name", 36},
                                                               {"Strain", 36},
                                                               {"Stage", 36},
                                                               {"Sex", 36},
                                                               {"Mother Plant", 36},
                                                               {"Tent", 36},
                                                               {"Pot Size", 36},
                                                               {"Medium", 36},
                                                               {"Seed Date", 30},
                                                               {"Flip Height (cm)", 36},
                                                               {"Final Height (cm)", 36},
                                                               {"Clone Date", 30},
                                                               {"Transplant Date", 30},
                                                               {"Flip Date", 30},
                                                               {"Notes", 96},
                                                               {"Harvest Date", 30},
                                                               {"Current Age", 28},
                                                               {"Flower Day", 28},
                                                               {"Estimated Harvest", 28},
                                                               {"Dry Weight (g)", 30},
                                                               {"Quality (0-10)", 30},
                                                               {"Seed Yield (count)", 30},
                                                               {"Harvest Notes", 72}};
    const std::vector<std::pair<const char*, double>> strain = {
        {"Strain Name", 36},        {"Breeder", 36},
        {"Flowering Weeks", 36},    {"Notes", 118},
        {"Total Plants", 28},       {"Stages", 30},
        {"Later Stages", 30},       {"Completed Harvests", 28},
        {"Average Dry Weight", 28}, {"Average Quality", 28}};
    for (const auto* rows : {&plant, &strain}) {
        AddRows(*rows);
        ExpectWholeCaptions();
    }
}

// The captions' size follows a caption's text, the grid's width and its
// rows from frame to frame, as a grid built anew with them sizes them.
TEST_F(GridCaptionDrawTest, TheCaptionSizeFollowsTheCaptionsAndTheGridsSize) {
    const std::vector<std::pair<const char*, double>> rows = {
        {"Name", 36}, {"Strain", 36}, {"Stage", 36}, {"Sex", 36}};
    const auto drawnSize = [&](GLPropertyGrid& g, double right) {
        g.Draw(Nx(561), Ny(109), Nx(right), Ny(486), 0.0, 0.0);
        return g.rows[0].label->fontSize;
    };
    // A grid styled as this one, built with the captions and drawn once.
    const auto freshSize = [&](const std::string& second, double right, size_t count) {
        GLPropertyGrid fresh{44019};
        EXPECT_TRUE(fresh.Init());
        fresh.columnPairs = grid.columnPairs;
        fresh.columnMajor = grid.columnMajor;
        fresh.labelFraction = 0.35;
        fresh.rowGap = grid.rowGap;
        fresh.labelTextSize = grid.labelTextSize;
        fresh.editorTextSize = grid.editorTextSize;
        fresh.drawBorder = false;
        for (size_t i = 0; i < count; ++i) {
            fresh.AddLabelRow(i == 1 ? second : rows[i].first, "", rows[i].second)->visible = false;
        }
        const int size = drawnSize(fresh, right);
        fresh.Destroy();
        return size;
    };
    AddRows(rows);
    const int whole = drawnSize(grid, 1542);
    EXPECT_EQ(whole, freshSize("Strain", 1542, 4));
    // Frame after frame, a caption or the width changed.
    const std::vector<std::pair<const char*, double>> frames = {
        {"Final Height (cm)", 1542}, {"Final Height (cm)", 1400},  {"Final Height", 1400},
        {"Final Height", 1200},      {"Seed Yield (count)", 1200}, {"Seed Yield (count)", 1542}};
    std::vector<int> sizes;
    for (const auto& [caption, right] : frames) {
        grid.rows[1].label->text = caption;
        sizes.push_back(drawnSize(grid, right));
        EXPECT_EQ(sizes.back(), freshSize(caption, right, 4)) << caption << " at " << right;
    }
    EXPECT_LT(sizes[0], whole) << "a longer caption does not shrink the captions";
    EXPECT_LT(sizes[1], sizes[0]) << "a narrower grid does not shrink them";
    EXPECT_GT(sizes[2], sizes[1]) << "a shorter caption does not widen them";
    // A row less, then the first caption back.
    grid.RemoveRow(3);
    EXPECT_EQ(drawnSize(grid, 1542), freshSize("Seed Yield (count)", 1542, 3));
    grid.rows[1].label->text = "Strain";
    EXPECT_EQ(drawnSize(grid, 1542), freshSize("Strain", 1542, 3));
}

void GridCaptionDrawTest::ExpectWholeCaptions() {
    Clear();
    grid.Draw(Nx(561), Ny(109), Nx(1542), Ny(486), 0.0, 0.0);
    const auto px = Read();
    TTF& font = *R().font;
    // Each caption readable in its width and its cells' height, and drawn
    // smaller still where its ink would not fit the row, down to the floor
    // (a plant's first column holds more rows than its height takes at two
    // thirds of the size); all of them at the smallest of those sizes, so
    // that none reads at another size than the others.
    int size = 22;
    for (const PropertyGridRow& row : grid.rows) {
        const GLLabel& caption = *row.label;
        const double boxPx = Px(caption.x2) - Px(caption.x1);
        const double heightPx = Py(caption.y2) - Py(caption.y1);
        size = std::min(size, BoxTextSize(font,
                                          ReadableFontSize(font, 22, caption.text.size(),
                                                           boxPx - caption.padding, heightPx),
                                          heightPx));
    }
    EXPECT_GE(size, kReadableFloorPx);
    for (const PropertyGridRow& row : grid.rows) {
        const GLLabel& caption = *row.label;
        const int left = static_cast<int>(std::ceil(Px(caption.x1)));
        const int right = static_cast<int>(std::floor(Px(caption.x2)));
        const int top = static_cast<int>(std::ceil(Py(caption.y1)));
        const int bottom = static_cast<int>(std::floor(Py(caption.y2)));
        const double boxPx = Px(caption.x2) - Px(caption.x1);
        // Drawn as the font draws it whole at that size, over the grid.
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        const GLColor& colour = *caption.textColor;
        const auto ink = InkOver(MostCommonColour(px, left, top, right, bottom),
                                 {channel(colour.r), channel(colour.g), channel(colour.b), 255});
        EXPECT_TRUE(ShowsText(MatchTextAt(
            px, caption.text, size, caption.x1 + caption.padding / kFrameW,
            (caption.y1 + caption.y2) / 2.0, ink, InkOver({0, 0, 0, 255}, {255, 255, 255, 255}))))
            << caption.text << " is not drawn at " << size << " px";
        const double textLeft = Px(caption.x1) + caption.padding / 2.0;
        const double wholeEnd =
            textLeft + static_cast<double>(caption.text.size()) * font.GetCellWidth(size);
        const int inkEnd = InkOf(px, left, top, right + 2, bottom, Bright).right;
        EXPECT_LE(wholeEnd, boxPx + Px(caption.x1)) << caption.text << " does not fit";
        EXPECT_GT(inkEnd, wholeEnd - font.GetCellWidth(size)) << caption.text << " is cut";
        EXPECT_LT(inkEnd, right - 1) << caption.text << " runs into its box's edge";
    }
}

} // namespace

namespace {

// The strain's and a plant's read-only values in their boxes of the main
// window's grid (the editors of the other rows hidden, their heights kept).
class GridValueDrawTest : public GridCaptionDrawTest {
protected:
    struct Row {
        const char* caption;
        double height;
        // A read-only value; null for a row whose editor is not a label.
        const char* value;
    };
    void AddValueRows(const std::vector<Row>& rows) {
        grid.Clear();
        for (const Row& row : rows) {
            GLLabel* value = grid.AddLabelRow(row.caption, row.value ? row.value : "", row.height);
            value->visible = row.value != nullptr;
        }
    }
    // Every shown value is drawn whole, at the size the grid gives it or
    // smaller down to the floor, or, where not even the floor fits, as its
    // start and end around "..." (ElideMiddle): in both cases ending clear
    // of its box's border.
    void ExpectValuesWholeOrShortened();
};

} // namespace

// "Stages" fits its box drawn smaller; "Later Stages" is longer than its
// box holds even at the floor: it keeps its start and its end. A plant's
// derived values fit, all but the reminder to set the strain's flowering
// weeks, which keeps its start and end too.
TEST_F(GridValueDrawTest, EveryValueIsWholeOrKeepsItsStartAndEnd) {
    AddValueRows({{"Strain Name", 36, nullptr},
                  {"Breeder", 36, nullptr},
                  {"Flowering Weeks", 36, nullptr},
                  {"Notes", 118, nullptr},
                  {"Total Plants", 28, "3"},
                  {"Stages", 30, "Seed 0 | Clone 1 | Veg 1 | Flower 0"},
                  {"Later Stages", 30, "Dry 0 | Cure 0 | Harvested 1 | Archived 0"},
                  {"Completed Harvests", 28, "1"},
                  {"Average Dry Weight", 28, "10.0 g"},
                  {"Average Quality", 28, "10.0 / 10"}});
    ExpectValuesWholeOrShortened();
    AddValueRows({{"Name", 36, nullptr},
                  {"Strain", 36, nullptr},
                  {"Stage", 36, nullptr},
                  {"Sex", 36, nullptr},
                  {"Mother Plant", 36, nullptr},
                  {"Tent", 36, nullptr},
                  {"Pot Size", 36, nullptr},
                  {"Medium", 36, nullptr},
                  {"Seed Date", 30, nullptr},
                  {"Flip Height (cm)", 36, nullptr},
                  {"Final Height (cm)", 36, nullptr},
                  {"Clone Date", 30, nullptr},
                  {"Transplant Date", 30, nullptr},
                  {"Flip Date", 30, nullptr},
                  {"Notes", 96, nullptr},
                  {"Harvest Date", 30, nullptr},
                  {"Current Age", 28, "1020 days (seed)"},
                  {"Flower Day", 28, "975"},
                  {"Estimated Harvest", 28, "Set strain flowering weeks"},
                  {"Dry Weight (g)", 30, nullptr},
                  {"Quality (0-10)", 30, nullptr},
                  {"Seed Yield (count)", 30, nullptr},
                  {"Harvest Notes", 72, nullptr}});
    ExpectValuesWholeOrShortened();
}

void GridValueDrawTest::ExpectValuesWholeOrShortened() {
    Clear();
    grid.Draw(Nx(561), Ny(109), Nx(1542), Ny(486), 0.0, 0.0);
    const auto drawn = Read();
    TTF& font = *R().font;
    for (const PropertyGridRow& row : grid.rows) {
        auto* value = dynamic_cast<GLLabel*>(row.editor);
        if (value == nullptr || !value->visible) {
            continue;
        }
        // What the value must show, and at what size: itself where it fits
        // at the floor or more, else its start and end in the cells that
        // fit there, no larger than the box's height holds within its
        // outline.
        const double boxPx = Px(value->x2) - Px(value->x1);
        const double widthPx = boxPx - value->LineInsetPx();
        const double heightPx = Py(value->y2) - Py(value->y1);
        const int size = BoxTextSize(
            font, ReadableFontSize(font, value->fontSize, value->text.size(), widthPx, heightPx),
            heightPx - value->borderWidth);
        EXPECT_GE(size, kReadableFloorPx) << value->text;
        const auto cells = static_cast<size_t>(widthPx / font.GetCellWidth(size));
        const std::string shown = ElideMiddle(value->text, cells);
        const int left = static_cast<int>(std::floor(Px(value->x1)));
        const int right = static_cast<int>(std::ceil(Px(value->x2)));
        const int top = static_cast<int>(std::floor(Py(value->y1)));
        const int bottom = static_cast<int>(std::ceil(Py(value->y2)));
        const auto ink = [](const RGBA& p) { return Bright(p); };
        EXPECT_TRUE(ShowsText(MatchTextAt(drawn, shown, size, value->x1 + value->padding / kFrameW,
                                          (value->y1 + value->y2) / 2.0, ink, ink)))
            << value->text << " is not shown as " << shown << " at " << size << " px";
        const Ink drawnInk = InkOf(drawn, left, top, right, bottom, Bright);
        EXPECT_LT(drawnInk.right, right - 1 - static_cast<int>(std::ceil(value->borderWidth)))
            << value->text << " runs into its box's edge";
        // As wide as the font alone draws what it must show at that size:
        // a value that fits is neither shortened nor drawn smaller.
        EXPECT_NEAR(drawnInk.Width(), TextInk(shown, size, Bright).Width(), 1)
            << value->text << " is not " << shown << " at " << size << " px";
    }
}
