// The photo window drawn on the 1600 x 1000 screen (at its own and at its
// minimum size) and on the smallest screen the main window allows, read back
// from the framebuffer (the test font): its title, its buttons' captions and
// its table's texts stay readable and end inside their boxes.
#include "app/PhotoWindow.h"

#include "framework/platform/CoreSDL.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "store/PlantDatabase.h"
#include "store/PlantRecords.h"
#include "store/PlantStore.h"
#include "tests/app/PhotoButtonKeys.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestImages.h"
#include "ui/GLWindow.h"
#include "widgets/GLButton.h"
#include "widgets/GLTable.h"
#include "widgets/GLTableModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The photo window of the plant "Alpha", which has one photo, on a screen of
// W x H pixels (the test font loaded).
template <int W, int H>
class PhotoWindowFrame : public RenderFixture {
protected:
    static constexpr int kFrameW = W;
    static constexpr int kFrameH = H;

    PhotoWindowFrame() : RenderFixture(W, H) {}
    void SetUp() override {
        RenderFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        LoadFont();
        AddShell();
        ASSERT_TRUE(database.Open((files / "plants.sqlite").string()));
        plant.Name = "Alpha";
        ASSERT_TRUE(plant.Save(store));
        AddPhoto("2026-12-16_flowering_week3_top_view.jpg", "2026-12-16", "Top");
        photos.SetStore(&store);
        photos.ShowPlant(&plant);
    }
    void TearDown() override {
        database.Close();
        RenderFixture::TearDown();
    }
    // A photo of the plant, its file written in the test's folder.
    void AddPhoto(const std::string& name, const std::string& date, const std::string& caption) {
        WriteFileBytes(files / name, "x");
        PlantPhoto photo;
        photo.PlantUUID = plant.UUID;
        photo.PhotoDate = date;
        photo.Caption = caption;
        photo.FilePath = (files / name).string();
        ASSERT_TRUE(photo.Save(store));
    }
    // The window opened at its own size, as the program opens it, fitted
    // and drawn as in a frame of the program.
    std::vector<uint8_t> DrawOpened() {
        photos.Open();
        photos.FitToWindow();
        Clear();
        photos.Window()->Draw(0.0, 0.0);
        return Read();
    }
    // The photo table's five column edges, in normalised coordinates.
    std::vector<double> ColumnEdges() const {
        std::vector<double> edges;
        double content = 0.0;
        photos.Table()->GetColumnEdges(edges, content);
        EXPECT_EQ(edges.size(), 5u);
        edges.resize(5, 0.0);
        return edges;
    }
    // The table's light text.
    static bool Light(const RGBA& p) { return p.r > 160 && p.g > 160 && p.b > 160; }
    // What the drawn frame shows in the photo table's cell (row -1: the
    // header) as the font draws it from the cell's pen: the cell's text
    // whole or as the column's room cuts it at a size of 11 px or more
    // (ElideApart with what it shares with the column's other rows), its
    // ink ending inside the table; empty when it shows neither.
    std::string ShownCell(const std::vector<uint8_t>& px, int row, size_t column) {
        GLTable& table = *photos.Table();
        const std::vector<double> edges = ColumnEdges();
        const GLTableModel& model = *table.GetModel();
        const double top =
            row < 0 ? table.y1 : table.y1 - table.GetHeaderHeight() - row * table.GetRowHeight();
        const double bottom =
            row < 0 ? table.y1 - table.GetHeaderHeight() : top - table.GetRowHeight();
        // Over the cell's fill, in the header's or the cells' colour, clear
        // of the table's border and of the lines between the cells.
        const int border = static_cast<int>(std::ceil(table.borderWidth));
        const double right = std::min(edges[column + 1], table.x2);
        const int cellTop = static_cast<int>(std::ceil(Py(top))) + 1 + (row < 0 ? border : 0);
        const int cellBottom = static_cast<int>(std::floor(Py(bottom))) - 1;
        const int cellLeft =
            static_cast<int>(std::ceil(Px(edges[column]))) + (column == 0 ? border : 1);
        const int cellRight =
            static_cast<int>(std::floor(Px(right))) - (right >= table.x2 - 1e-9 ? border : 1);
        const RGBA fill = MostCommonColour(px, cellLeft, cellTop, cellRight, cellBottom);
        const GLColor& colour = row < 0 ? *table.headerTextColor : *table.textColor;
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        const auto ink =
            InkOver(fill, {channel(colour.r), channel(colour.g), channel(colour.b), 255});
        const Ink drawn = InkOf(px, cellLeft, cellTop, cellRight, cellBottom, ink);
        if (!drawn.Any()) {
            return {};
        }
        std::vector<std::string_view> texts;
        for (const auto& cells : model.rows) {
            texts.push_back(cells[column]);
        }
        const std::vector<SharedEnds> ends = SharedWithNeighbours(texts);
        const std::string& text =
            row < 0 ? model.headers[column] : model.rows[static_cast<size_t>(row)][column];
        // FitCellText's room: the cell, short of the table's right edge,
        // less the inset.
        const double roomPx = (right - edges[column]) * W / 2.0 - table.cellInsetPx;
        TTF& font = *R().font;
        const auto shownAt = [&](int size) {
            const auto cells = static_cast<size_t>(roomPx / font.GetCellWidth(size));
            const SharedEnds shared = row < 0 ? SharedEnds{} : ends[static_cast<size_t>(row)];
            // A caption and a path are cut alone, keeping a first word.
            const bool alone = row >= 0 && (column == 1 || column == 2);
            return alone ? ElideKeepingFirstWord(text, shared, cells)
                         : ElideApart(text, shared, cells);
        };
        std::string shown;
        LineShownAt(px, shownAt, table.fontSize, edges[column] + table.cellInsetPx / W,
                    (top + bottom) / 2.0, drawn.right, ink, &shown);
        return shown;
    }
    // Screen pixels (x from the left, y from the top) of normalised
    // coordinates.
    static double Px(double x) { return (x + 1.0) / 2.0 * W; }
    static double Py(double y) { return (1.0 - y) / 2.0 * H; }

    TempDir files;
    PlantDatabase database;
    PlantStore store{database};
    Plant plant;
    PhotoWindow photos{nullptr, nullptr};
};

class PhotoWindowDrawTest : public PhotoWindowFrame<1600, 1000> {
protected:
    // The text's ink drawn at 11 px, the smallest readable size: the text
    // drawn whole at that size or larger is at least as wide and as tall.
    Ink InkAtEleven(const std::string& text) {
        return TextInk(text, 11, [](const RGBA& p) { return p.r > 160; });
    }
    // The window opened and brought to its minimum size, 820 x 540 pixels,
    // then fitted and drawn as in a frame of the program.
    std::vector<uint8_t> DrawAtMinimumSize() {
        photos.Open();
        GLWindow* window = photos.Window();
        EXPECT_NE(window, nullptr);
        window->x1 = -0.5;
        window->y1 = 0.5;
        window->x2 = window->x1 + 2.0 * window->minWidthPx / kFrameW;
        window->y2 = window->y1 - 2.0 * window->minHeightPx / kFrameH;
        photos.FitToWindow();
        Clear();
        window->Draw(0.0, 0.0);
        return Read();
    }
};

} // namespace

// At the minimum size each button's caption stands at least as tall as at
// 11 px (it was about 6 px high), inside its button.
TEST_F(PhotoWindowDrawTest, AtItsMinimumSizeTheButtonsCaptionsAreReadable) {
    const auto px = DrawAtMinimumSize();
    for (const int key : {kAdd, kRemove, kFullscreen}) {
        const GLButton* button = photos.Button(key);
        ASSERT_NE(button, nullptr);
        // Inside the 3 px border; the caption is black on the orange face.
        const int left = static_cast<int>(std::ceil(Px(button->x1))) + 4;
        const int right = static_cast<int>(std::floor(Px(button->x2))) - 4;
        const int top = static_cast<int>(std::ceil(Py(button->y1))) + 4;
        const int bottom = static_cast<int>(std::floor(Py(button->y2))) - 4;
        const Ink ink =
            InkOf(px, left, top, right, bottom, [](const RGBA& p) { return p.r < 100; });
        ASSERT_TRUE(ink.Any()) << button->caption;
        EXPECT_GE(ink.Height(), InkAtEleven(button->caption).Height()) << button->caption;
        EXPECT_GT(ink.left, left) << button->caption << " runs into its border";
        EXPECT_LT(ink.right, right - 1) << button->caption << " runs into its border";
    }
}

// At the minimum size the table's headers, date and status are whole, at
// least as large as at 11 px, and every text ends inside its column, the
// file name too (its middle given up for "..."): none is cut at its edge.
TEST_F(PhotoWindowDrawTest, AtItsMinimumSizeTheTablesTextsAreReadableAndEndInTheirColumns) {
    const auto px = DrawAtMinimumSize();
    GLTable* table = photos.Table();
    ASSERT_NE(table, nullptr);
    const std::vector<double> edges = ColumnEdges();
    const auto light = Light;
    const double header = table->GetHeaderHeight();
    const double row = table->GetRowHeight();
    struct Band {
        double top, bottom;
        std::vector<std::string> texts;
    };
    const Band bands[] = {
        {table->y1, table->y1 - header, {"Date", "Caption", "File", "Status"}},
        {table->y1 - header, table->y1 - header - row, {"2026-12-16", "Top", "", "Available"}}};
    // Clear of the table's border and of the lines between its cells.
    const int border = static_cast<int>(std::ceil(table->borderWidth));
    for (const Band& band : bands) {
        const int top = static_cast<int>(std::ceil(Py(band.top))) + 1 + border;
        const int bottom = static_cast<int>(std::floor(Py(band.bottom))) - 1;
        for (size_t c = 0; c < 4; ++c) {
            const int left = static_cast<int>(std::ceil(Px(edges[c]))) + (c == 0 ? border : 1);
            const int right = static_cast<int>(std::floor(Px(edges[c + 1])));
            const Ink ink = InkOf(px, left, top, right - (c == 3 ? border : 1), bottom, light);
            ASSERT_TRUE(ink.Any()) << "column " << c;
            // The text keeps half the inset from the cell's right edge, and
            // its last letter's ink stops short of where its cell ends.
            EXPECT_LT(ink.right, right - table->cellInsetPx / 2.0)
                << "column " << c << " is cut at its edge";
            if (!band.texts[c].empty()) {
                const Ink eleven = InkAtEleven(band.texts[c]);
                EXPECT_GE(ink.Height(), eleven.Height()) << band.texts[c];
                EXPECT_GE(ink.right - ink.left, eleven.right - eleven.left)
                    << band.texts[c] << " is not whole";
            }
        }
    }
}

// A column keeps one size: beside a file name shortened at a smaller size,
// a short one ("fake.jpg") is drawn at that size too, not larger.
TEST_F(PhotoWindowDrawTest, TheFileColumnKeepsOneSize) {
    AddPhoto("my photo of the plant in flowering week three, top view (3).jpg", "2026-12-17", "");
    AddPhoto("fake.jpg", "2026-12-15", "");
    const auto px = DrawOpened();
    GLTable* table = photos.Table();
    ASSERT_NE(table, nullptr);
    const std::vector<double> edges = ColumnEdges();
    const auto light = Light;
    // Newest first: the long name's row first, fake.jpg's third. Each text
    // starts half the cell inset into its cell.
    const double pen = edges[2] + table->cellInsetPx / kFrameW;
    const auto middle = [&](int row) {
        return table->y1 - table->GetHeaderHeight() - (row + 0.5) * table->GetRowHeight();
    };
    // The size the long name is drawn at: where its start shows.
    int longSize = 0;
    for (int s = table->fontSize; s >= kReadableFloorPx && longSize == 0; --s) {
        longSize = ShowsText(MatchTextAt(px, "my ph", s, pen, middle(0), light, light)) ? s : 0;
    }
    ASSERT_GT(longSize, 0) << "the long name's start is not shown";
    ASSERT_LT(longSize, table->fontSize) << "the long name is not drawn smaller";
    EXPECT_TRUE(ShowsText(MatchTextAt(px, "fake.jpg", longSize, pen, middle(2), light, light)))
        << "fake.jpg is not drawn at the long name's " << longSize << " px";
}

// Two photos whose names share their start and their end ("gg1-" and
// ".jpg"), one captioned "Week 1 of flower", at the window's minimum: the
// caption reads whole, each name whole or cut so that the two still read
// apart, and the status line shows the current photo's whole name.
TEST_F(PhotoWindowDrawTest, NamesThatShareTheirEndsReadApartAtTheMinimumSize) {
    std::vector<PlantPhoto> listed;
    ASSERT_TRUE(store.ListPhotos(plant.UUID, listed));
    for (PlantPhoto& photo : listed) {
        ASSERT_TRUE(photo.Delete(store));
    }
    AddPhoto("gg1-veg.jpg", "2026-12-17", "");
    AddPhoto("gg1-week1.jpg", "2026-12-18", "Week 1 of flower");
    // Pictures the preview can show: the status line names no broken file.
    ASSERT_TRUE(WriteSmoothJpeg(files / "gg1-veg.jpg", 32, 24));
    ASSERT_TRUE(WriteSmoothJpeg(files / "gg1-week1.jpg", 32, 24));
    photos.Refresh();
    const auto px = DrawAtMinimumSize();
    // Newest first: week1, then veg.
    const std::string week1 = ShownCell(px, 0, 2);
    const std::string veg = ShownCell(px, 1, 2);
    EXPECT_FALSE(week1.empty()) << "gg1-week1.jpg is not drawn whole or cut";
    EXPECT_FALSE(veg.empty()) << "gg1-veg.jpg is not drawn whole or cut";
    EXPECT_NE(week1, veg);
    EXPECT_EQ(ShownCell(px, 0, 1), "Week 1 of flower");
    for (int row = -1; row < 2; ++row) {
        EXPECT_FALSE(ShownCell(px, row, 3).empty()) << "row " << row << "'s status";
    }
    // The current photo is the newest: its whole name ends the status line.
    GLWindow& window = *photos.Window();
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    ASSERT_TRUE(window.GetStatusBarRect(l, t, r, b));
    const auto bright = [](const RGBA& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
    const Ink line = InkOf(px, static_cast<int>(Px(l)), static_cast<int>(Py(t)),
                           static_cast<int>(Px(r)), static_cast<int>(Py(b)), bright);
    ASSERT_TRUE(line.Any());
    // The line is centred in the bar's part the window's frame leaves
    // uncovered.
    const double middle = (t + b + window.GetFrameInsetY()) / 2.0;
    bool shown = false;
    for (int size = 30; size >= kReadableFloorPx && !shown; --size) {
        shown = ShowsText(MatchText(px, "gg1-week1.jpg", size, line.right, true, middle, bright));
    }
    EXPECT_TRUE(shown) << "the status line does not end in the current photo's name";
}

// The File|Status border dragged 60 px right: the file names take the room
// from the status column, which stays inside the table with room for
// "...": "Status" and "Available" are drawn whole at a smaller size or
// around "...", not cut at the table's edge.
TEST_F(PhotoWindowDrawTest, ADraggedBorderLeavesTheNextColumnInsideTheTable) {
    DrawOpened();
    GLTable& table = *photos.Table();
    const std::vector<double> before = ColumnEdges();
    table.dragBorder = 3;
    table.draggingBorder = true;
    table.dragStartFractions = table.columnFractions;
    table.DragColumnBorder(before[3] + 60.0 * 2.0 / kFrameW);
    Clear();
    photos.Window()->Draw(0.0, 0.0);
    const auto px = Read();
    const std::vector<double> edges = ColumnEdges();
    EXPECT_GT(edges[3], before[3] + 30.0 * 2.0 / kFrameW) << "the file column did not grow";
    EXPECT_LE(edges[4], table.x2 + 1e-9) << "the status column runs past the table";
    for (int row = -1; row < 1; ++row) {
        const std::string shown = ShownCell(px, row, 3);
        EXPECT_FALSE(shown.empty()) << "row " << row << "'s status is cut at the table's edge";
    }
}

// On a smaller screen the window grows to fit what it needs (at most the
// screen); once the screen is large again it takes its own size back: the
// one it opened at, or the one the grower gave it.
TEST_F(PhotoWindowDrawTest, AfterASmallScreenTheWindowTakesItsOwnSizeAgain) {
    DrawOpened();
    GLWindow& window = *photos.Window();
    const auto widthPx = [&] { return (window.x2 - window.x1) * C().coreSDL->currentWidth / 2.0; };
    const auto screen = [&](int w, int h) {
        C().coreSDL->currentWidth = w;
        C().coreSDL->currentHeight = h;
        photos.FitToWindow();
    };
    const double opened = widthPx();
    ASSERT_LT(opened, kFrameW - 100.0);
    screen(720, 900);
    EXPECT_NEAR(widthPx(), 720.0, 1.0) << "not as wide as the small screen";
    screen(1600, 1000);
    EXPECT_NEAR(widthPx(), opened, 1.0) << "the window stays full width";
    // A size of the grower's own.
    window.x1 = -0.6;
    window.x2 = window.x1 + 2.0 * 1000.0 / kFrameW;
    photos.FitToWindow();
    screen(720, 900);
    screen(1600, 1000);
    EXPECT_NEAR(widthPx(), 1000.0, 1.0);
}

namespace {

// The photo window on the program's smallest screen, 720 x 900 (the main
// window's minimum), of a plant with a long name and two photos.
class SmallScreenPhotoWindowDrawTest : public PhotoWindowFrame<720, 900> {
protected:
    static constexpr int kW = kFrameW;
    static constexpr int kH = kFrameH;
    void SetUp() override {
        PhotoWindowFrame::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        plant.Name = "Plant 1 Northern Lights Auto Mother from the spring batch tent A";
        ASSERT_TRUE(plant.Save(store));
        AddPhoto("fake.jpg", "2026-12-16", "Top of the canopy");
        photos.ShowPlant(&plant);
    }
};

} // namespace

// On the smallest screen the window is as large as its minimum where the
// screen holds it; its title is at least 11 px tall and shortened to end in
// its band, its buttons' captions are whole, and every text of its table
// that does not fit its column at 11 px ends in "..." inside it.
TEST_F(SmallScreenPhotoWindowDrawTest, ItsTextsKeepTheFloorAndEndInTheirBoxes) {
    const auto px = DrawOpened();
    GLWindow* window = photos.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(Px(window->x2) - Px(window->x1), std::min(window->minWidthPx, 1.0 * kW) - 1.0);
    EXPECT_GE(Py(window->y2) - Py(window->y1), std::min(window->minHeightPx, 1.0 * kH) - 1.0);
    const auto inkAtEleven = [&](const std::string& text,
                                 const std::function<bool(const RGBA&)>& ink) {
        return TextInk(text, 11, ink);
    };

    // The title: dark on the band, between the window's left edge and its
    // title buttons.
    const auto dark = [](const RGBA& p) { return p.r < 100 && p.g < 100; };
    double bl = 0.0, bt = 0.0, br = 0.0, bb = 0.0;
    ASSERT_TRUE(window->GetTitleButtonRect(3, bl, bt, br, bb));
    const int bandTop = static_cast<int>(std::ceil(Py(bt)));
    const int bandBottom = static_cast<int>(std::floor(Py(bb)));
    const Ink title =
        InkOf(px, 0, bandTop, kW, bandBottom, [&](const RGBA& p) { return dark(p) && p.b < 100; });
    ASSERT_TRUE(title.Any());
    EXPECT_GT(title.left, static_cast<int>(Px(window->x1)) + 2) << "the title runs off the window";
    EXPECT_LT(title.right, static_cast<int>(Px(bl))) << "the title runs under its buttons";
    const auto white = Light;
    EXPECT_GE(title.Height(), inkAtEleven(window->title, white).Height())
        << "the title is below 11 px";

    // The title buttons' glyphs apart, the band showing between each two,
    // and the X inside its own button.
    double rects[3][4] = {};
    const int indices[3] = {0, 2, 3};
    const auto glyph = [](const RGBA& p) { return p.b > 60; }; // the band has no blue
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(window->GetTitleButtonRect(indices[i], rects[i][0], rects[i][1], rects[i][2],
                                               rects[i][3]));
    }
    const int glyphTop = static_cast<int>(std::ceil(Py(rects[0][1])));
    const int glyphBottom = static_cast<int>(std::floor(Py(rects[0][3])));
    for (int i = 1; i < 3; ++i) {
        // A column of band only between the glyph on the left and the one
        // on its right.
        const int from = static_cast<int>(Px((rects[i][0] + rects[i][2]) / 2.0));
        const int to = static_cast<int>(Px((rects[i - 1][0] + rects[i - 1][2]) / 2.0));
        bool apart = false;
        for (int x = from; x < to && !apart; ++x) {
            apart = Count(px, x, glyphTop, x + 1, glyphBottom, glyph) == 0;
        }
        EXPECT_TRUE(apart) << "title buttons " << indices[i] << " and " << indices[i - 1]
                           << " run together";
    }
    const Ink close = InkOf(px, static_cast<int>(Px(rects[1][2])) + 1, glyphTop,
                            static_cast<int>(Px(window->x2)), glyphBottom, glyph);
    ASSERT_TRUE(close.Any()) << "no close glyph";
    EXPECT_GE(close.left, static_cast<int>(Px(rects[0][0])) - 1) << "the X leaves its button";
    EXPECT_LE(close.right, static_cast<int>(std::ceil(Px(rects[0][2]))) + 1)
        << "the X is cut at the frame";

    // The buttons' captions, whole.
    for (const int key : {kAdd, kRemove, kFullscreen}) {
        const GLButton* button = photos.Button(key);
        ASSERT_NE(button, nullptr);
        const int left = static_cast<int>(std::ceil(Px(button->x1))) + 4;
        const int right = static_cast<int>(std::floor(Px(button->x2))) - 4;
        const Ink ink = InkOf(px, left, static_cast<int>(std::ceil(Py(button->y1))) + 4, right,
                              static_cast<int>(std::floor(Py(button->y2))) - 4, dark);
        ASSERT_TRUE(ink.Any()) << button->caption;
        EXPECT_GE(ink.Width(), inkAtEleven(button->caption, white).Width()) << button->caption;
        EXPECT_GT(ink.left, left) << button->caption << " runs into its border";
        EXPECT_LT(ink.right, right - 1) << button->caption << " runs into its border";
    }

    // The table: each text as the font draws it from its pen, at one size
    // of 11 px or more, whole or (too long for its column even at 11 px)
    // its start and end around "...": none cut at its column's edge.
    GLTable* table = photos.Table();
    ASSERT_NE(table, nullptr);
    const std::vector<double> edges = ColumnEdges();
    TTF& font = *R().font;
    for (int row = -1; row < 2; ++row) {
        for (size_t c = 0; c < 4; ++c) {
            const std::string& text = row < 0
                                          ? table->GetModel()->headers[c]
                                          : table->GetModel()->rows[static_cast<size_t>(row)][c];
            const std::string shown = ShownCell(px, row, c);
            EXPECT_FALSE(shown.empty()) << text << " is not drawn whole or around \"...\"";
            const double roomPx = (edges[c + 1] - edges[c]) * kW / 2.0 - table->cellInsetPx;
            if (static_cast<double>(text.size()) * font.GetCellWidth(kReadableFloorPx) > roomPx) {
                EXPECT_NE(shown.find("..."), std::string::npos) << text;
            }
        }
    }
}

// On the smallest screen, names that differ in one character inside a long
// shared start and end (camera names, weeks): each shows the character that
// tells it apart within a readable piece of the name, seven characters or
// more in a row, the preview giving up room for them (it showed "...2_1...").
TEST_F(SmallScreenPhotoWindowDrawTest, NamesKeepWhatTellsThemApartAndAPieceAroundIt) {
    AddPhoto("gg1-week1.jpg", "2026-12-17", "");
    AddPhoto("gg1-week2.jpg", "2026-12-18", "");
    AddPhoto("IMG_20261201_101500.jpg", "2026-12-19", "");
    AddPhoto("IMG_20261202_101500.jpg", "2026-12-20", "");
    photos.Refresh();
    const auto px = DrawOpened();
    const GLTableModel& model = *photos.Table()->GetModel();
    const std::vector<std::pair<std::string, size_t>> telling = {{"IMG_20261201_101500.jpg", 11},
                                                                 {"IMG_20261202_101500.jpg", 11},
                                                                 {"gg1-week1.jpg", 8},
                                                                 {"gg1-week2.jpg", 8}};
    for (const auto& [name, at] : telling) {
        const auto row = std::find_if(model.rows.begin(), model.rows.end(),
                                      [&](const auto& cells) { return cells[2] == name; });
        ASSERT_NE(row, model.rows.end()) << name;
        const std::string shown = ShownCell(px, static_cast<int>(row - model.rows.begin()), 2);
        // The longest run of the name shown around "..." that holds the
        // telling character.
        size_t longest = 0;
        size_t from = 0;
        while (from <= shown.size()) {
            const size_t cut = std::min(shown.find("...", from), shown.size());
            const std::string piece = shown.substr(from, cut - from);
            const size_t in = piece.empty() ? std::string::npos : name.find(piece);
            if (in != std::string::npos && in <= at && at < in + piece.size()) {
                longest = std::max(longest, piece.size());
            }
            from = cut + 3;
        }
        EXPECT_GE(longest, 7u) << name << " shows " << (shown.empty() ? "nothing readable" : shown);
    }
}
