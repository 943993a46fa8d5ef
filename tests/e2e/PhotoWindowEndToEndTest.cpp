// The photo window of the real program, driven by real X input under Xvfb:
// opened from the toolbar for a new plant, a photo attached through its file
// browser by typing the file's path or by double clicks on names as listed,
// then moved by its title strip and dropped at the screen's left edge, or
// past it and dragged back; kept in front while the tree beside it is
// clicked. The database is read in-process and the screen through the X
// server.
#include "tests/e2e/GrowLogEndToEndFixture.h"
#include "tests/e2e/GrowLogScreen.h"
#include "tests/e2e/KelvaraProgram.h"
#include "tests/support/TestImages.h"
#include "tests/support/XScreenshot.h"
#include "tests/support/XdoWindow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The shell's measures at UI zoom 1 on the 1600 x 1000 screen, in
// normalised coordinates: half of the 20 px frame on each axis, the title
// strip's height, and a status bar of h pixels.
constexpr double kInsetX = 10.0 / kWidth;
constexpr double kInsetY = 10.0 / kHeight;
constexpr double kTitle = 0.0675;
constexpr double StatusBar(double h) {
    return 2.0 * h / kHeight;
}
// The grow log's windows have status bars of this height.
constexpr double kStatusBarPx = 30.0;

struct Rect {
    double x1, y1, x2, y2;
};

int Px(double x) {
    return PixelX(x, kWidth);
}
int Py(double y) {
    return PixelY(y, kHeight);
}

// The pixels of the client rectangle of a titled, framed window with a
// status bar of statusPx pixels.
PixelRect Client(const Rect& window, double statusPx) {
    return {Px(window.x1 + kInsetX), Py(window.y1 - kTitle), Px(window.x2 - kInsetX),
            Py(window.y2 + kInsetY + StatusBar(statusPx))};
}

// The photo window where it opens, with "Add Photo" and the preview.
const Rect kPhotoWindow{-0.72, 0.7, 0.72, -0.7};
const PixelRect kAddPhoto =
    FractionRect(Client(kPhotoWindow, kStatusBarPx), 0.02, 0.02, 0.18, 0.058);
const PixelRect kPreview =
    FractionRect(Client(kPhotoWindow, kStatusBarPx), 0.51, 0.075, 0.98, 0.96);
const PixelRect kRemovePhoto =
    FractionRect(Client(kPhotoWindow, kStatusBarPx), 0.2, 0.02, 0.38, 0.058);
// The photo table: a 36 px header over rows of 38 px.
const PixelRect kPhotoTable =
    FractionRect(Client(kPhotoWindow, kStatusBarPx), 0.02, 0.075, 0.48, 0.96);

// Where the photo table's top is on screen: the row of buttons above it is
// as deep as their captions need, which can take it down from its place.
// Its header's fill begins 3 px below its top.
std::optional<int> PhotoTableTop(const XScreenshot& shot) {
    for (int y = kPhotoTable.top - 4; y < kPhotoTable.top + 60; ++y) {
        if (shot.ColourNear(kPhotoTable.left + 10, y, GrowLogScreen::kTableHeaderFill, 6)) {
            return y - 3;
        }
    }
    return std::nullopt;
}

// The attach window and its browser's location field: the browser keeps a
// 6 px margin, then the 38 px title, 10 px spacing and the 40 px location
// row, whose 132 px label and 8 px gap come before the field.
const Rect kAttachWindow{-0.66, 0.66, 0.66, -0.64};
const PixelRect kBrowser =
    FractionRect(Client(kAttachWindow, kStatusBarPx), 0.02, 0.03, 0.98, 0.97);
const int kLocationFieldY = kBrowser.top + 6 + 38 + 10 + 20;
const int kLocationFieldX = (kBrowser.left + 6 + 132 + 8 + kBrowser.right - 6) / 2;

// Below the location row: 10 px spacing, the 32 px button row (six buttons
// by weight, 8 px apart), 10 px, then the table with its 36 px header and
// 38 px rows, the name column at its left.
const int kButtonRowY = kBrowser.top + 6 + 38 + 10 + 40 + 10 + 16;
int OpenButtonX() {
    const double weights[] = {0.82, 0.92, 0.82, 1.0, 0.9, 0.9};
    double total = 0.0;
    for (const double w : weights) {
        total += w;
    }
    const double room = (kBrowser.right - 6) - (kBrowser.left + 6) - 5 * 8;
    const double left = kBrowser.left + 6 + room * (0.82 + 0.92 + 0.82 + 1.0) / total + 4 * 8;
    return static_cast<int>(left + room * 0.9 / total / 2.0);
}
int TableRowY(int row) {
    return kBrowser.top + 6 + 38 + 10 + 40 + 10 + 32 + 10 + 36 + 19 + 38 * row;
}
const int kNameColumnX = kBrowser.left + 6 + 60;

// The name column of table row y shows text.
bool TextOnRow(const XScreenshot& shot, int y) {
    for (int x = kNameColumnX - 40; x < kNameColumnX + 80; ++x) {
        if (shot.ColourNear(x, y, GrowLogScreen::kTableText, 40)) {
            return true;
        }
    }
    return false;
}

// The title strip's colour (0.75, 0.75, 0); the focused frame's yellow
// (1, 1, 0) and every other colour of these windows lie far from it.
constexpr Rgb kTitleColour{191, 191, 0};
bool IsTitle(const XScreenshot& shot, int x, int y) {
    return shot.ColourNear(x, y, kTitleColour, 12);
}

// Where the title strip of a window at r shows its left and top edges: the
// first title-coloured column along the strip's middle row and the first
// such row along a column near its left end (the frame covers part of the
// strip, so both lie a few pixels inside r). Nothing when the strip is not
// there.
struct StripEdges {
    int left;
    int top;
};
std::optional<StripEdges> TitleStripAt(const XScreenshot& shot, const Rect& r) {
    const int middle = Py(r.y1 - kInsetY - kTitle / 2.0);
    std::optional<StripEdges> edges;
    for (int x = Px(r.x1) - 12; x <= Px(r.x1) + 24 && !edges; ++x) {
        if (IsTitle(shot, x, middle)) {
            edges = StripEdges{x, -1};
        }
    }
    if (!edges) {
        return std::nullopt;
    }
    for (int y = Py(r.y1) - 12; y <= Py(r.y1) + 24 && edges->top < 0; ++y) {
        if (IsTitle(shot, edges->left + 16, y)) {
            edges->top = y;
        }
    }
    // Along the strip, short of the centred title and the buttons.
    for (int x = edges->left; x < edges->left + 60; x += 6) {
        if (!IsTitle(shot, x, middle)) {
            return std::nullopt;
        }
    }
    return edges->top >= 0 ? edges : std::nullopt;
}

// The preview shows the test photo: red 200, green rising from left to
// right (40 + 4 x over its 48 columns), scaled to the preview's width.
bool PhotoShown(const XScreenshot& shot) {
    const int y = CentreY(kPreview);
    const Rgb a = shot.At(CentreX(kPreview) - kPreview.Width() / 4, y);
    const Rgb b = shot.At(CentreX(kPreview) + kPreview.Width() / 4, y);
    return std::abs(a.r - 200) <= 16 && std::abs(b.r - 200) <= 16 && b.g > a.g + 40;
}

// The shape of the photo the preview shows: a wide picture fills the
// preview's width and leaves its top dark, a tall one its height and leaves
// its sides dark.
enum class Shape { kWide, kTall, kNeither };
Shape PreviewShape(const XScreenshot& shot) {
    const Rgb side = shot.At(kPreview.left + kPreview.Width() / 8, CentreY(kPreview));
    const Rgb top = shot.At(CentreX(kPreview), kPreview.top + kPreview.Height() / 8);
    if (std::abs(side.r - 200) <= 20 && top.r < 40) {
        return Shape::kWide;
    }
    if (std::abs(top.r - 200) <= 20 && side.r < 40) {
        return Shape::kTall;
    }
    return Shape::kNeither;
}

// The entry of window id in the layout file, or null.
const nlohmann::json* WindowEntry(const nlohmann::json& state, int id) {
    const auto windows = state.find("windows");
    if (windows == state.end() || !windows->is_array()) {
        return nullptr;
    }
    for (const nlohmann::json& entry : *windows) {
        if (entry.is_object() && entry.value("id", 0) == id) {
            return &entry;
        }
    }
    return nullptr;
}

// The rectangle of a window's entry in the layout file.
void ExpectSavedRect(const nlohmann::json& entry, const Rect& r) {
    EXPECT_NEAR(entry.value("x1", 9.0), r.x1, 1e-9);
    EXPECT_NEAR(entry.value("y1", 9.0), r.y1, 1e-9);
    EXPECT_NEAR(entry.value("x2", 9.0), r.x2, 1e-9);
    EXPECT_NEAR(entry.value("y2", 9.0), r.y2, 1e-9);
}

// The photo window over the grow log's main window.
class PhotoWindowEndToEndTest : public GrowLogEndToEndTest {
protected:
    // Waits until the screen shows the title strip of a window at r, and,
    // when given, with its edges there: a window being dragged shows its
    // strip at every step of the way. The strip's edges last seen, or
    // nothing.
    std::optional<StripEdges> WaitForTitleStrip(const Rect& r,
                                                std::optional<StripEdges> at = std::nullopt) {
        std::optional<StripEdges> edges;
        WaitForScreen([&](const XScreenshot& shot) {
            edges = TitleStripAt(shot, r);
            return edges && (!at || (std::abs(edges->left - at->left) <= 1 &&
                                     std::abs(edges->top - at->top) <= 1));
        });
        return edges;
    }
    // Waits until the browser's table shows names on its first rows rows and
    // none on the next.
    bool WaitForListing(int rows) {
        return WaitForScreen([rows](const XScreenshot& shot) {
            for (int row = 0; row < rows; ++row) {
                if (!TextOnRow(shot, TableRowY(row))) {
                    return false;
                }
            }
            return !TextOnRow(shot, TableRowY(rows));
        });
    }
    // A photo taken on 14 July 2023, the test photo of PhotoShown, in the
    // folder "pictures" of the data folder.
    fs::path WritePhoto(const std::string& name) {
        const fs::path photo = data / "pictures" / name;
        fs::create_directories(photo.parent_path());
        EXPECT_TRUE(WriteJpegWithExifDate(photo, 48, 32, "2023:07:14 10:22:01"));
        return photo;
    }
    // "New Plant" stores a plant and selects it; "Photos" opens its window.
    // Where its title strip shows, or nothing when it did not open.
    std::optional<StripEdges> OpenPhotosOfANewPlant() {
        if (!screen->ClickToolbarButton(GrowLogScreen::kNewPlant) ||
            !WaitForRows("SELECT COUNT(*) FROM Plants", {{"1"}}) ||
            !screen->ClickToolbarButton(GrowLogScreen::kPhotos)) {
            return std::nullopt;
        }
        return WaitForTitleStrip(kPhotoWindow);
    }
    // F10 ends the program, which writes the layout file: what it holds.
    nlohmann::json EndAndReadLayout(Program& program) {
        EndWithF10(program);
        return nlohmann::json::parse(ReadFileBytes(data / "state" / "window-state.json"), nullptr,
                                     false);
    }
    // "Add Photo", and the attach window in front.
    void OpenAttachWindow(const XdoWindow& window) {
        ASSERT_TRUE(window.Click(CentreX(kAddPhoto), CentreY(kAddPhoto)));
        ASSERT_TRUE(WaitForTitleStrip(kAttachWindow)) << "the attach window did not open";
    }
    // Table row row opened as from the keyboard: a click on its name
    // selects it, Return opens it. A double click would do the same, but
    // under a loaded sanitizer run one slow frame between its two presses
    // can stretch it past the double-click time; the table's own tests
    // cover the double click.
    void OpenRow(const XdoWindow& window, int row) {
        ASSERT_TRUE(window.Click(kNameColumnX, TableRowY(row)));
        ASSERT_TRUE(window.Key("Return"));
    }
    // The path typed over what the browser's location field shows, and
    // Return.
    static void EnterLocation(const XdoWindow& window, const fs::path& path) {
        ASSERT_TRUE(window.Click(kLocationFieldX, kLocationFieldY));
        ASSERT_TRUE(window.Key("ctrl+a"));
        ASSERT_TRUE(window.Type(path.string()));
        ASSERT_TRUE(window.Key("Return"));
    }
};

} // namespace

TEST_F(PhotoWindowEndToEndTest, AttachAPhotoThenMoveAndSnapTheWindow) {
    const fs::path photo = WritePhoto("first-pistils.jpg");

    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    ASSERT_EQ(screen->Width(), kWidth);
    ASSERT_EQ(screen->Height(), kHeight);
    const XdoWindow& window = screen->Window();

    const std::optional<StripEdges> opened = OpenPhotosOfANewPlant();
    ASSERT_TRUE(opened) << "the photo window did not open";
    const std::string plant = Query("SELECT UUID FROM Plants")[0][0];

    // "Add Photo" opens the attach window in front; the path typed over the
    // folder its location field shows, and Return, attach the file.
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, photo));
    EXPECT_TRUE(WaitForRows("SELECT PlantUUID, PhotoDate, FilePath, Caption FROM PlantPhotos",
                            {{plant, "2023-07-14", photo.string(), ""}}));

    // The attach window hides, and the preview shows the photo.
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return PhotoShown(shot) && !TitleStripAt(shot, kAttachWindow);
    })) << "no preview of the photo, or the attach window still shown";

    // Dragged by its title strip 160 px right and 40 px down (its edges
    // stay out of the 18 px snap zones of the work area), the window moves as
    // far. A second press on the title within the double-click time would
    // maximise the window, so the next drag starts later.
    const int grabX = Px(kPhotoWindow.x1) + 60;
    const int grabY = Py(kPhotoWindow.y1 - kInsetY - kTitle / 2.0);
    const auto firstPress = std::chrono::steady_clock::now();
    ASSERT_TRUE(window.Drag(grabX, grabY, grabX + 160, grabY + 40));
    const Rect moved{kPhotoWindow.x1 + 0.2, kPhotoWindow.y1 - 0.08, kPhotoWindow.x2 + 0.2,
                     kPhotoWindow.y2 - 0.08};
    const std::optional<StripEdges> afterMove =
        WaitForTitleStrip(moved, StripEdges{opened->left + 160, opened->top + 40});
    ASSERT_TRUE(afterMove) << "the window did not follow the pointer";
    EXPECT_NEAR(afterMove->left - opened->left, 160, 1);
    EXPECT_NEAR(afterMove->top - opened->top, 40, 1);
    std::this_thread::sleep_until(firstPress + 400ms);

    // Dropped with its left edge 4 px from the work area's (8 px inside the
    // screen, above the 69 px status panel), it fills the area's left half,
    // grown to the window's minimum width of 820 px (the half is 792 px):
    // the left edge stays on the area's, the right one goes past the middle.
    const double areaLeft = -1.0 + 16.0 / kWidth;
    const double areaTop = 1.0 - 16.0 / kHeight;
    const double areaBottom = -1.0 + 2.0 * (69 + 8) / kHeight;
    const int travel = Px(areaLeft + 8.0 / kWidth) - Px(moved.x1);
    ASSERT_TRUE(window.Drag(grabX + 160, grabY + 40, grabX + 160 + travel, grabY + 20));
    const std::optional<StripEdges> afterSnap =
        WaitForTitleStrip({areaLeft, areaTop, areaLeft + 2.0 * 820 / kWidth, areaBottom},
                          StripEdges{opened->left + Px(areaLeft) - Px(kPhotoWindow.x1),
                                     opened->top + Py(areaTop) - Py(kPhotoWindow.y1)});
    ASSERT_TRUE(afterSnap) << "the window did not snap to the left half";
    EXPECT_NEAR(afterSnap->left - opened->left, Px(areaLeft) - Px(kPhotoWindow.x1), 1);
    EXPECT_NEAR(afterSnap->top - opened->top, Py(areaTop) - Py(kPhotoWindow.y1), 1);

    // In the layout the program writes at its end, the photo window's
    // rectangle is the left half at its minimum width, and the attach window
    // stayed hidden.
    const nlohmann::json state = EndAndReadLayout(program);
    const nlohmann::json* entry = WindowEntry(state, 44120);
    ASSERT_NE(entry, nullptr) << state.dump();
    ExpectSavedRect(*entry, {areaLeft, areaTop, areaLeft + 2.0 * 820 / kWidth, areaBottom});
    EXPECT_FALSE(entry->value("maximized", true));
    EXPECT_TRUE(entry->value("visible", false));
    const nlohmann::json* attach = WindowEntry(state, 44125);
    ASSERT_NE(attach, nullptr);
    EXPECT_FALSE(attach->value("visible", true));
}

namespace {

// The columns where the table's grid lines cross the header band about
// row y, in [from, to): a line (0.4, 0.48, 0.65), blended over two pixels,
// stands bluer than the header's fill on every row of the band, where a
// letter's ink is lighter and varies.
std::vector<int> GridLinesOn(const XScreenshot& shot, int y, int from, int to) {
    const auto line = [&](int x, int row) {
        const Rgb p = shot.At(x, row);
        return p.b >= 105 && p.r <= 110 && p.g <= 130;
    };
    std::vector<int> lines;
    for (int x = from; x < to; ++x) {
        bool all = true;
        for (int row = y - 6; row <= y + 6 && all; ++row) {
            all = line(x, row);
        }
        if (all && (lines.empty() || x > lines.back() + 2)) {
            lines.push_back(x);
        }
    }
    return lines;
}

// The first and last columns of the title strip's colour along row y.
std::pair<int, int> StripSpan(const XScreenshot& shot, int y) {
    int left = -1;
    int right = -1;
    for (int x = 0; x < shot.Width(); ++x) {
        if (IsTitle(shot, x, y)) {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    return {left, right};
}

} // namespace

// The photo table's File|Status border dragged 60 px right: the status
// column stays inside the table, its title ending clear of the table's edge
// (cut with "..." rather than at the edge). Then the program's window made
// as small as the main window allows, and large again: the photo window
// fills the small screen, and takes its own size back after.
TEST_F(PhotoWindowEndToEndTest, ADraggedColumnAndASmallScreenKeepThePhotoWindowReadable) {
    const fs::path photo = WritePhoto("first-pistils.jpg");
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    const std::optional<StripEdges> opened = OpenPhotosOfANewPlant();
    ASSERT_TRUE(opened) << "the photo window did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, photo));
    ASSERT_TRUE(WaitForRows("SELECT FilePath FROM PlantPhotos", {{photo.string()}}));

    // The header's middle row and the borders on it, the last the table's
    // own edge.
    int headerY = 0;
    std::vector<int> before;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::optional<int> top = PhotoTableTop(shot);
        headerY = top ? *top + 18 : 0;
        before = top ? GridLinesOn(shot, headerY, kPhotoTable.left + 4, kPhotoTable.right - 6)
                     : std::vector<int>{};
        return before.size() == 3;
    })) << "the header's three inner borders are not shown";
    const int border = before[2];
    ASSERT_TRUE(window.Drag(border, headerY, border + 60, headerY));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<int> after =
            GridLinesOn(shot, headerY, kPhotoTable.left + 4, kPhotoTable.right - 6);
        if (after.size() != 3 || after[2] < border + 20) {
            return false;
        }
        // The status title's light ink, short of the table's edge.
        int inkRight = -1;
        for (int x = after[2] + 2; x < kPhotoTable.right + 4; ++x) {
            for (int y = headerY - 8; y <= headerY + 8; ++y) {
                if (shot.ColourNear(x, y, GrowLogScreen::kTableText, 40)) {
                    inkRight = x;
                }
            }
        }
        return inkRight > after[2] && inkRight < kPhotoTable.right - 4;
    })) << "the status column is cut at the table's edge";

    // The smallest program window: the photo window spans it.
    const int stripY = opened->top + 12;
    ASSERT_TRUE(window.Resize(720, 900));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        for (int y = 0; y < 200; y += 2) {
            const auto [left, right] = StripSpan(shot, y);
            if (shot.Width() == 720 && left >= 0 && left < 30 && right > 690) {
                return true;
            }
        }
        return false;
    })) << "the photo window does not span the small window";
    // Large again: its own width back.
    ASSERT_TRUE(window.Resize(kWidth, kHeight));
    const int ownWidth = Px(kPhotoWindow.x2) - Px(kPhotoWindow.x1);
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        for (int y = stripY - 100; y < stripY + 100; y += 2) {
            const auto [left, right] = StripSpan(shot, std::max(y, 0));
            if (shot.Width() == kWidth && left >= 0 && std::abs((right - left) - ownWidth) < 40) {
                return true;
            }
        }
        return false;
    })) << "the photo window stays full width";
    EndWithF10(program);
}

// A double click on a folder row lists the folder while the second press is
// still down; the pointer then moves over the new rows, all files, before it
// goes up. None of them is the user's pick, so Open attaches nothing; a path
// typed afterwards is the only photo.
TEST_F(PhotoWindowEndToEndTest, ADoubleClickIntoAFolderPicksNoFileForOpen) {
    const fs::path browse = data / "browse";
    fs::create_directories(browse / "files");
    for (int i = 1; i <= 5; ++i) {
        WriteFileBytes(browse / "files" / ("f0000" + std::to_string(i) + ".txt"), "x");
    }
    const fs::path photo = WritePhoto("typed.jpg");

    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));

    // The folder holding only "files": that folder is the first row.
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, browse));
    // The listing shows one row: the second row's band stays the table's
    // background while the first shows the folder's name.
    const int rowY = TableRowY(0);
    ASSERT_TRUE(WaitForListing(1)) << "the folder was not listed";

    ASSERT_TRUE(window.MoveTo(kNameColumnX, rowY));
    ASSERT_TRUE(window.Press());
    ASSERT_TRUE(window.Release());
    ASSERT_TRUE(window.Press());
    std::this_thread::sleep_for(200ms); // the button stays down a few frames
    for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(window.MoveTo(kNameColumnX, TableRowY(row)));
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(window.Release());
    ASSERT_TRUE(window.Click(OpenButtonX(), kButtonRowY));

    // The window is still there, and a typed path attaches its file alone.
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, photo));
    EXPECT_TRUE(WaitForRows("SELECT FilePath FROM PlantPhotos", {{photo.string()}}));
    EndWithF10(program);
}

// Names as the folder lists them: the folder "Grow 2024 " beside "Grow 2024",
// in it the file "pic.jpg " beside "pic.jpg". Rows opened by a click and
// Return pick the ones ending in a space; the photo links the file picked,
// and the browser opened again lists the folder that file came from.
TEST_F(PhotoWindowEndToEndTest, NamesEndingInASpaceAreAttachedAsListed) {
    const fs::path browse = data / "browse";
    const fs::path spaced = browse / "Grow 2024 ";
    fs::create_directories(spaced);
    fs::create_directories(browse / "Grow 2024");
    ASSERT_TRUE(WriteJpegWithExifDate(spaced / "pic.jpg ", 48, 32, "2023:07:14 10:22:01"));
    ASSERT_TRUE(WriteJpegWithExifDate(spaced / "pic.jpg", 48, 32, "2022:03:01 09:00:00"));
    WriteFileBytes(spaced / "notes.txt", "n");
    ASSERT_TRUE(
        WriteJpegWithExifDate(browse / "Grow 2024" / "pic.jpg", 48, 32, "2021:01:01 08:00:00"));

    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, browse));
    // "Grow 2024", then "Grow 2024 ".
    ASSERT_TRUE(WaitForListing(2)) << "the two folders were not listed";
    ASSERT_NO_FATAL_FAILURE(OpenRow(window, 1));
    // "notes.txt", "pic.jpg", "pic.jpg " (the other folder holds one file).
    ASSERT_TRUE(WaitForListing(3)) << "the folder ending in a space was not entered";
    ASSERT_NO_FATAL_FAILURE(OpenRow(window, 2));
    const std::string photos = "SELECT PhotoDate, FilePath FROM PlantPhotos ORDER BY PhotoDate";
    ASSERT_TRUE(WaitForRows(photos, {{"2023-07-14", (spaced / "pic.jpg ").string()}}));

    // Opened again, the browser lists that folder, not the one beside it.
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_TRUE(WaitForListing(3)) << "the browser did not open in the picked file's folder";
    ASSERT_NO_FATAL_FAILURE(OpenRow(window, 1));
    EXPECT_TRUE(WaitForRows(photos, {{"2022-03-01", (spaced / "pic.jpg").string()},
                                     {"2023-07-14", (spaced / "pic.jpg ").string()}}));
    EndWithF10(program);
}

// Clicks in the tree beside the photo window select plants there, while the
// photo window stays drawn in front and shows the clicked plant's photos:
// none for Plant 1, the attached one again for Plant 2; a press below the
// tree's rows gives it the keys back from the photo window.
TEST_F(PhotoWindowEndToEndTest, ThePhotoWindowStaysInFrontAndFollowsClicksInTheTree) {
    const fs::path photo = WritePhoto("second.jpg");

    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"1"}}));
    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kNewPlant));
    ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM Plants", {{"2"}}));
    const std::string second = Query("SELECT UUID FROM Plants WHERE Name = 'Plant 2'")[0][0];

    // Plant 2, the new plant, is highlighted; Plant 1 shows its Veg text.
    std::optional<PixelRect> first;
    std::optional<PixelRect> lit;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        const std::vector<PixelRect> highlights = screen->TreeHighlights(shot);
        if (highlights.size() != 1) {
            return false;
        }
        for (const PixelRect& band : screen->TreeBands(shot, GrowLogScreen::kVegText, 1)) {
            if (band.bottom <= highlights[0].top || band.top >= highlights[0].bottom) {
                first = band;
                lit = highlights[0];
                return true;
            }
        }
        return false;
    })) << "the two plants were not drawn";

    ASSERT_TRUE(screen->ClickToolbarButton(GrowLogScreen::kPhotos));
    ASSERT_TRUE(WaitForTitleStrip(kPhotoWindow)) << "the photo window did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, photo));
    ASSERT_TRUE(WaitForRows("SELECT PlantUUID FROM PlantPhotos", {{second}}));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return PhotoShown(shot) && !TitleStripAt(shot, kAttachWindow);
    })) << "no preview of the photo";

    // The tree's part left of the photo window and its frame.
    const PixelRect tree = screen->Tree();
    const PixelRect beside{tree.left + 4, tree.top, Px(kPhotoWindow.x1) - 14, tree.bottom};
    ASSERT_GT(beside.Width(), 100);
    const int x = CentreX(beside);
    const auto highlighted = [&](const XScreenshot& shot, const PixelRect& row) {
        const PixelRect part{beside.left, row.top, beside.right, row.bottom};
        return shot.CountNear(part, GrowLogScreen::kTreeSelection, 30) * 2 > part.Area();
    };
    ASSERT_TRUE(window.Click(x, CentreY(*first)));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return TitleStripAt(shot, kPhotoWindow) && highlighted(shot, *first) && !PhotoShown(shot);
    })) << "the photo window was hidden, or it did not show Plant 1";
    ASSERT_TRUE(window.Click(x, CentreY(*lit)));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return TitleStripAt(shot, kPhotoWindow) && highlighted(shot, *lit) && PhotoShown(shot);
    })) << "the photo window was hidden, or it did not show Plant 2's photo";

    // With the photo window focused by a press on its title, a press on the
    // tree below its rows gives the tree the keys: an arrow key then moves
    // the highlight to Plant 1.
    const int titleY = Py(kPhotoWindow.y1 - kInsetY - kTitle / 2.0);
    ASSERT_TRUE(window.Click(Px(kPhotoWindow.x1) + 120, titleY));
    ASSERT_TRUE(window.Click(x, tree.bottom - 12));
    ASSERT_TRUE(window.Key(first->top < lit->top ? "Up" : "Down"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return TitleStripAt(shot, kPhotoWindow) && highlighted(shot, *first) && !PhotoShown(shot);
    })) << "the key after a press below the tree's rows did not reach the tree";
    EndWithF10(program);
}

// Dragged by its title past the program window's left edge until none of it
// shows, the photo window comes back with 32 px of its title strip left of
// its buttons in the work area (8 px inside the window): a press 16 px in
// from the area's edge drags it back.
TEST_F(PhotoWindowEndToEndTest, AWindowDroppedOffTheLeftEdgeIsDraggedBackByItsTitle) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    // Room left of the program window for the pointer to go past its edge.
    ASSERT_TRUE(window.MoveOnScreen(300, 100));
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";

    // Dropped 280 px left of the program window by a press short of the
    // title buttons: its right edge would lie outside.
    const int y = Py(kPhotoWindow.y1 - kInsetY - kTitle / 2.0);
    ASSERT_TRUE(window.Drag(Px(kPhotoWindow.x2) - 150, y, -280, y));
    const double areaLeft = -1.0 + 16.0 / kWidth;
    // The title buttons take 1.85 title heights and the inset at the right.
    const double droppedX2 = areaLeft + 64.0 / kWidth + kInsetX + 1.85 * kTitle;
    const double width = kPhotoWindow.x2 - kPhotoWindow.x1;
    const int grabX = Px(areaLeft) + 16;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return IsTitle(shot, grabX, y) && !IsTitle(shot, Px(kPhotoWindow.x1) + 60, y);
    })) << "the window was not dropped at the left edge";
    // A second press on the title within the double-click time would
    // maximise the window.
    std::this_thread::sleep_for(400ms);

    ASSERT_TRUE(window.Drag(grabX, y, grabX + 1200, y));
    const Rect back{droppedX2 - width + 1.5, kPhotoWindow.y1, droppedX2 + 1.5, kPhotoWindow.y2};
    ASSERT_TRUE(WaitForTitleStrip(back)) << "the window was not dragged back by its title";

    const nlohmann::json state = EndAndReadLayout(program);
    const nlohmann::json* entry = WindowEntry(state, 44120);
    ASSERT_NE(entry, nullptr) << state.dump();
    ExpectSavedRect(*entry, back);
}

// The photo on screen is the highlighted one, and "Remove Photo" takes it:
// with the older of two photos clicked, a newer photo attached is the one
// highlighted and previewed, and Remove Photo removes that one alone.
TEST_F(PhotoWindowEndToEndTest, RemovePhotoTakesTheAddedPhotoOnScreen) {
    // Two tall pictures linked first, then a wide one taken last: the
    // preview tells them apart by their shape.
    const fs::path pictures = data / "pictures";
    fs::create_directories(pictures);
    const fs::path tall = pictures / "tall.jpg";
    const fs::path older = pictures / "older.jpg";
    const fs::path wide = pictures / "wide.jpg";
    ASSERT_TRUE(WriteJpegWithExifDate(tall, 16, 48, "2023:07:14 10:22:01"));
    ASSERT_TRUE(WriteJpegWithExifDate(older, 16, 48, "2021:01:01 08:00:00"));
    ASSERT_TRUE(WriteJpegWithExifDate(wide, 48, 16, "2024:05:05 12:00:00"));

    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    const auto attach = [&](const fs::path& file, int count) {
        ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
        ASSERT_NO_FATAL_FAILURE(EnterLocation(window, file));
        ASSERT_TRUE(WaitForRows("SELECT COUNT(*) FROM PlantPhotos", {{std::to_string(count)}}));
        ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return !TitleStripAt(shot, kAttachWindow);
        })) << "the attach window did not hide";
    };
    ASSERT_NO_FATAL_FAILURE(attach(tall, 1));
    ASSERT_NO_FATAL_FAILURE(attach(older, 2));

    // The table lists the newest first: the tall photo of 2023, then the
    // older one, which a click highlights and previews.
    std::optional<int> tableTop;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        tableTop = PhotoTableTop(shot);
        return tableTop.has_value();
    })) << "no photo table";
    const auto rowTop = [&](int row) { return *tableTop + 36 + 38 * row; };
    const auto rowLit = [&](const XScreenshot& shot, int row) {
        const PixelRect band{kPhotoTable.left, rowTop(row), kPhotoTable.right, rowTop(row) + 38};
        return shot.CountNear(band.Inset(4), GrowLogScreen::kTableSelection, 12) > 300;
    };
    ASSERT_TRUE(window.Click(kPhotoTable.left + kPhotoTable.Width() / 3, rowTop(1) + 19));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return rowLit(shot, 1) && !rowLit(shot, 0) && PreviewShape(shot) == Shape::kTall;
    })) << "the older photo is not highlighted";

    // The wide photo of 2024 comes first: highlighted, and on screen.
    ASSERT_NO_FATAL_FAILURE(attach(wide, 3));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return rowLit(shot, 0) && !rowLit(shot, 1) && !rowLit(shot, 2) &&
               PreviewShape(shot) == Shape::kWide;
    })) << "the added photo is not the highlighted one on screen";
    ASSERT_TRUE(window.Click(CentreX(kRemovePhoto), CentreY(kRemovePhoto)));
    const std::string files = "SELECT FilePath FROM PlantPhotos ORDER BY PhotoDate";
    ASSERT_TRUE(WaitForRows(files, {{older.string()}, {tall.string()}}))
        << testing::PrintToString(Query(files));
    // The newest photo left is highlighted and on screen in its place.
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return rowLit(shot, 0) && !rowLit(shot, 1) && PreviewShape(shot) == Shape::kTall;
    }));
    EndWithF10(program);
    EXPECT_EQ(Query(files), (Rows{{older.string()}, {tall.string()}}));
}

// A double click on the file shown only in part at the foot of the
// browser's list attaches that file, not the one above it: the first press
// brings its row whole into view, and the second, at the same point, stays
// on it.
TEST_F(PhotoWindowEndToEndTest, ADoubleClickOnThePartlyShownFileAttachesThatFile) {
    const fs::path browse = data / "browse";
    fs::create_directories(browse);
    for (int i = 0; i < 14; ++i) {
        const std::string name = "p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".jpg";
        ASSERT_TRUE(WriteJpegWithExifDate(browse / name, 16, 16, "2023:07:14 10:22:01"));
    }
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, browse));

    // The bands of the names' text, from the first row down; the last one's
    // row is cut by the list's edge: below its text, its fill (right of the
    // name) ends sooner than a whole row's does at the line under it.
    const int blankX = kNameColumnX + 120;
    const auto fillBelow = [&](const XScreenshot& shot, const PixelRect& band) {
        const int centre = CentreY(band);
        const Rgb fill = shot.At(blankX, centre);
        int y = centre;
        while (y < centre + 30 && shot.ColourNear(blankX, y, fill, 6)) {
            ++y;
        }
        return y - centre;
    };
    std::vector<PixelRect> bands;
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        bands = InkBands(shot,
                         {kNameColumnX - 40, TableRowY(0) - 19, kNameColumnX + 80, kBrowser.bottom},
                         GrowLogScreen::kTableText, 40, 2);
        // The rows' texts lie 38 px apart; what follows them is not the list.
        for (size_t i = 1; i < bands.size(); ++i) {
            if (std::abs(CentreY(bands[i]) - CentreY(bands[i - 1]) - 38) > 2 ||
                bands[i].Height() < 8) {
                bands.resize(i);
                break;
            }
        }
        return bands.size() >= 3 && bands.size() < 14 &&
               fillBelow(shot, bands.back()) + 3 < fillBelow(shot, bands[0]);
    })) << "no file is shown in part at the list's foot";
    const size_t partly = bands.size() - 1;
    const std::string expected =
        (browse / ("p" + std::string(partly < 10 ? "0" : "") + std::to_string(partly) + ".jpg"))
            .string();
    ASSERT_TRUE(window.MoveTo(kNameColumnX, CentreY(bands.back())));
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(window.Press());
        ASSERT_TRUE(window.Release());
    }
    const std::string files = "SELECT FilePath FROM PlantPhotos";
    EXPECT_TRUE(WaitForRows(files, {{expected}})) << testing::PrintToString(Query(files));
    EndWithF10(program);
    EXPECT_EQ(Query(files), (Rows{{expected}}));
}

// The browser opens with the keys in its list: Escape, the first key after
// Add Photo, closes it, each time it opens. It opened framed with nothing
// in it holding the keys, so Escape did nothing until a click into it.
TEST_F(PhotoWindowEndToEndTest, EscapeClosesTheBrowserAsSoonAsItOpens) {
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("opened " + std::to_string(time));
        ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
        ASSERT_TRUE(window.Key("Escape"));
        EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
            return !TitleStripAt(shot, kAttachWindow) && TitleStripAt(shot, kPhotoWindow);
        })) << "Escape did not close the browser";
    }
    EndWithF10(program);
}

// The keys the photo window and its browser take where the screen shows
// the focus: in the browser's list (a row clicked) Return opens the current
// entry as a double click does, attaching a file, and Escape closes the
// browser as Cancel does, attaching nothing; in the full-window preview
// Escape is Windowed's way back.
TEST_F(PhotoWindowEndToEndTest, ReturnAndEscapeActWhereTheFocusIs) {
    const fs::path photo = WritePhoto("first-pistils.jpg");
    Program program(data.Path());
    ASSERT_NO_FATAL_FAILURE(WaitUntilReady(program));
    const XdoWindow& window = screen->Window();
    ASSERT_TRUE(OpenPhotosOfANewPlant()) << "the photo window did not open";
    const std::string plant = Query("SELECT UUID FROM Plants")[0][0];

    // The pictures folder listed; its one file's row clicked, then Return.
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_NO_FATAL_FAILURE(EnterLocation(window, photo.parent_path()));
    ASSERT_TRUE(WaitForListing(1)) << "the folder is not listed";
    ASSERT_TRUE(window.Click(kNameColumnX, TableRowY(0)));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return shot.CountNear(
                   {kBrowser.left + 8, TableRowY(0) - 10, kBrowser.right - 30, TableRowY(0) + 10},
                   GrowLogScreen::kTableSelection, 12) > 200;
    })) << "the row is not highlighted";
    ASSERT_TRUE(window.Key("Return"));
    EXPECT_TRUE(
        WaitForRows("SELECT PlantUUID, FilePath FROM PlantPhotos", {{plant, photo.string()}}));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return PhotoShown(shot) && !TitleStripAt(shot, kAttachWindow);
    })) << "the browser did not close on the file it opened";

    // Open again, a row clicked, Escape: the browser goes, nothing attached.
    ASSERT_NO_FATAL_FAILURE(OpenAttachWindow(window));
    ASSERT_TRUE(WaitForListing(1));
    ASSERT_TRUE(window.Click(kNameColumnX, TableRowY(0)));
    ASSERT_TRUE(window.Key("Escape"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return !TitleStripAt(shot, kAttachWindow) && TitleStripAt(shot, kPhotoWindow);
    })) << "Escape did not close the browser";
    EXPECT_EQ(Query("SELECT COUNT(*) FROM PlantPhotos"), (Rows{{"1"}}));

    // "Fullscreen": the table goes; Escape brings it back.
    const PixelRect client = Client(kPhotoWindow, kStatusBarPx);
    const int buttonY = client.top + static_cast<int>(0.039 * client.Height());
    ASSERT_TRUE(window.Click(client.left + static_cast<int>(0.44 * client.Width()), buttonY));
    ASSERT_TRUE(WaitForScreen([&](const XScreenshot& shot) { return !PhotoTableTop(shot); }))
        << "the preview did not take the whole window";
    ASSERT_TRUE(window.Key("Escape"));
    EXPECT_TRUE(WaitForScreen([&](const XScreenshot& shot) {
        return PhotoTableTop(shot).has_value();
    })) << "Escape did not bring the table back";
    EndWithF10(program);
}
