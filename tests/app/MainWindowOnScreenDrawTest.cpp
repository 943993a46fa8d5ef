// The main window on the program's 1600 x 1000 screen and on the smallest
// screen it allows, 720 x 900, drawn as the program draws it and read back
// from the framebuffer (the test font): its captions keep the 11 px floor
// and end in "..." where they are cut (on the program's own screen none is),
// the timeline's heading stays clear of the date picker, and the dates read
// whole.
#include "app/GLRhizodesk.h"
#include "app/KelvaraApp.h"
#include "render/TTF.h"
#include "render/TextFit.h"
#include "store/PlantRecords.h"
#include "store/PlantStore.h"
#include "tests/app/MainWindowDrawFixture.h"
#include "tests/support/ScreenDrawFixture.h"
#include "ui/GLPanel.h"
#include "widgets/GLButton.h"
#include "widgets/GLDatePicker.h"
#include "widgets/GLLabel.h"
#include "widgets/GLSplitter.h"
#include "widgets/GLTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class Screen>
class MainWindowOnScreenDrawTest : public Screen {
protected:
    using Screen::Clear;
    using Screen::InkOf;
    using Screen::InkOver;
    using Screen::kFrameW;
    using Screen::MatchTextAt;
    using Screen::Px;
    using Screen::Py;
    using Screen::R;
    using Screen::Read;
    using Screen::ShowsText;
    using typename Screen::Ink;
    using typename Screen::TextMatch;

    void SetUp() override {
        Screen::SetUp();
        if (this->HasFatalFailure()) {
            return;
        }
        app = StartKelvaraApp(this->C(), R(), this->AddShell());
        ASSERT_NE(app, nullptr);
        window = app->MainWindow();
    }
    void TearDown() override {
        window = nullptr;
        Screen::TearDown();
        app.reset();
    }
    // A frame as the program runs it, read back.
    std::vector<uint8_t> DrawFrame() {
        app->Update(0.0);
        window->MouseProcessing();
        Clear();
        window->Draw(0.0, 0.0);
        return Read();
    }
    // Ink in a colour over the fill most of the box has.
    std::function<bool(const RGBA&)> InkIn(const std::vector<uint8_t>& px, int left, int top,
                                           int right, int bottom, const GLColor& colour) {
        const auto channel = [](float v) { return static_cast<uint8_t>(std::lround(v * 255.0f)); };
        return InkOver(this->MostCommonColour(px, left, top, right, bottom),
                       {channel(colour.r), channel(colour.g), channel(colour.b), 255});
    }
    // What a button's face shows of its caption as the font draws it: the
    // caption whole or around "..." in the cells of its face's share, at
    // a size from size down to 11 px, inside the face; empty when none.
    std::string ShownCaption(const std::vector<uint8_t>& px, const GLButton& button, int size) {
        const int left = static_cast<int>(std::ceil(Px(button.x1))) + 4;
        const int right = static_cast<int>(std::floor(Px(button.x2))) - 4;
        const int top = static_cast<int>(std::ceil(Py(button.y1))) + 4;
        const int bottom = static_cast<int>(std::floor(Py(button.y2))) - 4;
        const auto ink = InkIn(px, left, top, right, bottom, *button.textColor);
        const Ink drawn = InkOf(px, left, top, right, bottom, ink);
        if (!drawn.Any()) {
            return {};
        }
        const double facePx = Px(button.x2) - Px(button.x1) - button.textPadding;
        TTF& font = *R().font;
        for (int s = size; s >= kReadableFloorPx; --s) {
            const auto cells = static_cast<size_t>(0.92 * facePx / font.GetCellWidth(s));
            const std::string line = ElideMiddle(button.caption, cells);
            // Centred on the face, as the button draws it.
            const double pen = (button.x1 + button.x2) / 2.0 -
                               static_cast<double>(line.size()) * font.GetCellWidth(s) / kFrameW;
            const TextMatch match = MatchTextAt(px, line, s, pen, (button.y1 + button.y2) / 2.0,
                                                ink, InkOver({0, 0, 0, 255}, {255, 255, 255, 255}));
            if (ShowsText(match) && match.ink.right >= drawn.right - 1) {
                return line;
            }
        }
        return {};
    }

    // The picker's date, whole at its size.
    bool PickerShowsDate(const std::vector<uint8_t>& px) {
        const GLDatePicker& picker = *window->eventDatePicker;
        const int top = static_cast<int>(std::ceil(Py(picker.y1))) + 3;
        const int bottom = static_cast<int>(std::floor(Py(picker.y2))) - 3;
        const auto ink = InkIn(px, static_cast<int>(Px(picker.x1)) + 3, top,
                               static_cast<int>(Px(picker.x2)) - 3, bottom, *picker.textColor);
        return ShowsText(MatchTextAt(
            px, picker.text, picker.EffectiveFontSize(), picker.x1 + picker.textPadding / kFrameW,
            (picker.y1 + picker.y2) / 2.0, ink, InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    }

    std::unique_ptr<KelvaraApp> app;
    GLRhizodesk* window = nullptr;
};

using Screens = ::testing::Types<ScreenDrawFixture, SmallScreenDrawFixture>;
TYPED_TEST_SUITE(MainWindowOnScreenDrawTest, Screens);

} // namespace

// Every toolbar and timeline button shows its caption at 11 px or more,
// whole or around "..." inside its face ("Delete Event" read "elete Even",
// "New Strain" about 10 px), and whole on the program's own screen, where
// "Delete Event" read "Dele...vent" though a smaller size held it whole;
// the heading "PLANT TIMELINE" ends left of the date picker; the picker's
// date and the timeline's dates read whole.
TYPED_TEST(MainWindowOnScreenDrawTest, CaptionsKeepTheFloorAndTheDatesReadWhole) {
    using Screen = TypeParam;
    const auto Px = [](double x) { return Screen::Px(x); };
    const auto Py = [](double y) { return Screen::Py(y); };
    constexpr int kFrameW = Screen::kFrameW;
    GLRhizodesk* window = this->window;
    Plant plant;
    plant.Name = "Plant 1";
    ASSERT_TRUE(plant.Save(*window->plantStore));
    window->Reload();
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    PlantEvent event;
    event.PlantUUID = plant.UUID;
    event.EventDate = "2024-03-05";
    event.EventType = PlantEventType::Transplant;
    event.Details = "Into the 11 l pot";
    ASSERT_TRUE(event.Save(*window->plantStore));
    ASSERT_TRUE(window->SelectPlant(plant.UUID));
    this->DrawFrame();
    const auto px = this->DrawFrame();

    for (const GLButton* button :
         {window->newPlantButton, window->newCloneButton, window->newStrainButton,
          window->deleteButton, window->duplicateButton, window->refreshButton,
          window->photosButton, window->addEventButton, window->deleteEventButton}) {
        ASSERT_NE(button, nullptr);
        const std::string shown = this->ShownCaption(px, *button, 22);
        EXPECT_FALSE(shown.empty()) << button->caption << " is not drawn whole or around ...";
        if (kFrameW >= 1600) {
            EXPECT_EQ(shown, button->caption);
        } else if (shown != button->caption) {
            EXPECT_NE(shown.find("..."), std::string::npos) << button->caption;
        }
    }

    // The heading's ink ends clear of the picker's box (not cut at its
    // edge), and it shows a cut as "...".
    const GLLabel& heading = *window->timelineHeading;
    const int top = static_cast<int>(std::ceil(Py(heading.y1)));
    const int bottom = static_cast<int>(std::floor(Py(heading.y2)));
    const GLDatePicker& picker = *window->eventDatePicker;
    const int pickerLeft = static_cast<int>(Px(picker.x1)) - 2; // less its outline
    const auto headingInk =
        this->InkIn(px, static_cast<int>(Px(heading.x1)), top, static_cast<int>(Px(heading.x2)),
                    bottom, *heading.textColor);
    const auto ink =
        this->InkOf(px, static_cast<int>(Px(heading.x1)), top, pickerLeft, bottom, headingInk);
    ASSERT_TRUE(ink.Any());
    EXPECT_LT(ink.right, pickerLeft - 2) << "the heading runs under the picker";
    bool headingShown = false;
    for (int s = 2 * heading.fontSize; s >= kReadableFloorPx && !headingShown; --s) {
        const double roomPx = Px(heading.x2) - Px(heading.x1) - heading.padding;
        const std::string line = ElideMiddle(
            heading.text, static_cast<size_t>(roomPx / this->R().font->GetCellWidth(s)));
        headingShown =
            line.size() >= 4 && this->ShowsText(this->MatchTextAt(
                                    px, line, s, heading.x1 + heading.padding / kFrameW,
                                    (heading.y1 + heading.y2) / 2.0, headingInk,
                                    Screen::InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    }
    EXPECT_TRUE(headingShown) << "the heading is neither whole nor around ...";

    EXPECT_TRUE(this->PickerShowsDate(px)) << picker.text << " is not whole in the picker";

    // The table's first row: its date whole at a readable size.
    const GLTable& table = *window->timelineTable;
    std::vector<double> edges;
    double content = 0.0;
    table.GetColumnEdges(edges, content);
    const double rowTop = table.y1 - table.GetHeaderHeight();
    const double middle = rowTop - table.GetRowHeight() / 2.0;
    const auto cellInk = this->InkIn(
        px, static_cast<int>(Px(edges[0])) + 3, static_cast<int>(std::ceil(Py(rowTop))) + 2,
        static_cast<int>(Px(edges[1])) - 3,
        static_cast<int>(std::floor(Py(rowTop - table.GetRowHeight()))) - 1, *table.textColor);
    bool dateShown = false;
    for (int s = table.fontSize; s >= kReadableFloorPx && !dateShown; --s) {
        dateShown = this->ShowsText(
            this->MatchTextAt(px, "2024-03-05", s, edges[0] + table.cellInsetPx / kFrameW, middle,
                              cellInk, Screen::InkOver({0, 0, 0, 255}, {255, 255, 255, 255})));
    }
    EXPECT_TRUE(dateShown) << "the timeline's date is not whole";
}

// The picker's date shrinks with a low timeline pane and grows back as the
// pane is made taller (the right splitter dragged up), its width the same:
// the picker follows, its date whole at the size it is drawn at, where it
// kept the width it had for the smaller date and cut it.
TYPED_TEST(MainWindowOnScreenDrawTest, ThePickerFollowsItsDateWhenThePaneGrowsTaller) {
    GLRhizodesk* window = this->window;
    GLSplitter& splitter = *window->rightSplitter;
    const GLDatePicker& picker = *window->eventDatePicker;
    splitter.SetSplitRatio(splitter.maxRatio, true);
    this->DrawFrame();
    this->DrawFrame();
    const int lowSize = picker.EffectiveFontSize();
    splitter.SetSplitRatio(splitter.minRatio, true);
    this->DrawFrame();
    const auto px = this->DrawFrame();

    const int size = picker.EffectiveFontSize();
    if (TypeParam::kFrameH <= 900) {
        // Where the date's size does not change, this shows nothing.
        EXPECT_GT(size, lowSize);
    }
    const double widthPx = TypeParam::Px(picker.x2) - TypeParam::Px(picker.x1);
    EXPECT_GE(widthPx,
              static_cast<double>(picker.text.size()) * this->R().font->GetCellWidth(size) +
                  picker.textPadding);
    EXPECT_TRUE(this->PickerShowsDate(px)) << picker.text << " is not whole in the picker";
}
