// The main window drawn as the program draws it on its 1600 x 1000 screen,
// read back from the framebuffer (the test font): what the grower reads of
// the status line, the grid, the tree and the lists is compared with the
// font's own drawing of the text that must show there.
#include "app/RhizodeskText.h"
#include "render/TextFit.h"
#include "tests/app/MainWindowDrawFixture.h"

#include <string>
#include <vector>

namespace {

bool Bright(const RGBA& p) {
    return p.r > 150 && p.g > 150 && p.b > 150;
}

} // namespace

// The counts segment takes the room the bar has free: a grow log's path of
// the default kind reads whole at the bar's size (18 px in its 30 px), and
// one too long even smaller keeps its data folder beside its end.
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
         "/Kelvara-data/rhizodesk/plants.sqlite", SmallestReadableSize(18)},
    };
    double l = 0.0, t = 0.0, r = 0.0, b = 0.0;
    for (const Case& c : cases) {
        window->SetStatusText(PlantCountsText(window->plants, c.path));
        const auto px = DrawFrame();
        ASSERT_TRUE(window->GetStatusBarRect(l, t, r, b));
        const Ink line =
            InkOf(px, 0, static_cast<int>(Py(t)), kFrameW, static_cast<int>(Py(b)), Bright);
        EXPECT_TRUE(
            ShowsText(MatchText(px, c.end, c.size, line.right, true, (t + b) / 2.0, Bright)))
            << c.path;
    }
}
