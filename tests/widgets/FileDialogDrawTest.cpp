// The file browser drawn in its window, read back from a 640 x 480 frame.
#include "render/GLColor.h"
#include "render/Rend.h"
#include "tests/support/RenderFixture.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "ui/GLWindow.h"
#include "widgets/GLFileDialogPanel.h"
#include "widgets/GLTable.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace {

constexpr int kFrameW = 640;
constexpr int kFrameH = 480;

class FileDialogDrawTest : public RenderFixture {
protected:
    FileDialogDrawTest() : RenderFixture(kFrameW, kFrameH) {}
    void SetUp() override {
        RenderFixture::SetUp();
        LoadFont();
        const std::filesystem::path home = temp_ / "home";
        std::filesystem::create_directory(home);
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) {
            WriteFileBytes(home / name, "x");
        }
        home_.emplace("HOME", home.string());
    }
    static double Nx(double px) { return -1.0 + 2.0 * px / kFrameW; }
    static double Ny(double py) { return 1.0 - 2.0 * py / kFrameH; }
    static int Px(double x) { return static_cast<int>(std::lround((x + 1.0) / 2.0 * kFrameW)); }
    static int Py(double y) { return static_cast<int>(std::lround((1.0 - y) / 2.0 * kFrameH)); }
    // Pixels of the band [top, bottom) within the table's columns that show
    // the colour.
    int ColourIn(const std::vector<uint8_t>& px, int left, int top, int right, int bottom,
                 const GLColor& colour) const {
        return Count(px, left, top, right, bottom,
                     [&colour](const RGBA& p) { return IsColor(p, colour); });
    }

    std::optional<ScopedEnv> home_;
};

} // namespace

TEST_F(FileDialogDrawTest, TheTableIsDrawnInsideItsWindow) {
    GLWindow* window = AddPlainWindow(AddShell(), 1, Nx(40), Ny(20), Nx(600), Ny(460));
    auto* browser = window->CreateChild<GLFileDialogPanel>(0, 77u);
    ASSERT_EQ(browser->entries.size(), 4u);
    Clear();
    window->Draw(0.0, 0.0);
    const auto px = Read();
    EXPECT_EQ(R().ClipDepth(), 0u);

    const GLTable& table = *browser->fileTable;
    const int left = Px(table.x1);
    const int right = Px(table.x2);
    const int top = Py(table.y1);
    const int bottom = Py(table.y2);
    // Laid out inside the window, below the title, location and button rows.
    EXPECT_GE(left, 40);
    EXPECT_LE(right, 600);
    EXPECT_GT(top, 20 + 38 + 40 + 32);
    EXPECT_LT(bottom, 460 - 38 - 38);
    EXPECT_GT(bottom - top, 100);

    // Header band 36 pixels, rows 38: mostly their own colours (text takes
    // the rest), the second row in the alternate colour.
    const int l = left + 8;
    const int r = right - 8;
    const int area = (r - l) * 20;
    EXPECT_GT(ColourIn(px, l, top + 8, r, top + 28, *table.headerColor), area / 2);
    EXPECT_GT(ColourIn(px, l, top + 36 + 9, r, top + 36 + 29, *table.backgroundColor), area / 2);
    EXPECT_GT(ColourIn(px, l, top + 74 + 9, r, top + 74 + 29, *table.alternateRowColor), area / 2);
    // Text in the first row's name cell.
    EXPECT_GT(Count(px, l, top + 36 + 4, l + 60, top + 36 + 34,
                    [](const RGBA& p) { return p.r > 180 && p.g > 180 && p.b > 180; }),
              10);
    // Nothing beyond the window.
    EXPECT_EQ(Count(px, 0, 0, kFrameW, 18, [](const RGBA& p) { return p.r || p.g || p.b; }), 0);
    EXPECT_EQ(Count(px, 602, 0, kFrameW, kFrameH, [](const RGBA& p) { return p.r || p.g || p.b; }),
              0);
}
