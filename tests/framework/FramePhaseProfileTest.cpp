#include "framework/FramePhaseProfile.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kMs = 1000000;

} // namespace

// A phase run in pieces is one time per frame; mean and worst are over the
// frames, each phase on its own.
TEST(FramePhaseProfile, PiecesSumPerFrameThenMeanAndWorstOverFrames) {
    FramePhaseProfile profile;
    profile.Add(FramePhase::ShellPasses, 2 * kMs);
    profile.Add(FramePhase::ShellPasses, 3 * kMs);
    profile.Add(FramePhase::Windows, 10 * kMs);
    profile.EndFrame();
    profile.Add(FramePhase::ShellPasses, 1 * kMs);
    profile.Add(FramePhase::Windows, 14 * kMs);
    profile.Add(FramePhase::Sleep, -4 * kMs); // a clock that stepped back is no time
    profile.EndFrame();
    EXPECT_EQ(profile.Frames(), 2u);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::ShellPasses), 3.0);
    EXPECT_DOUBLE_EQ(profile.WorstMs(FramePhase::ShellPasses), 5.0);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Windows), 12.0);
    EXPECT_DOUBLE_EQ(profile.WorstMs(FramePhase::Windows), 14.0);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Sleep), 0.0);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Swap), 0.0);
}

TEST(FramePhaseProfile, TheLineNamesEveryPhaseInLoopOrderWithMeanAndWorst) {
    FramePhaseProfile profile;
    profile.Restart(1000);
    for (int frame = 0; frame < 150; ++frame) {
        profile.Add(FramePhase::KeyReset, 10000);
        profile.Add(FramePhase::EventPump, frame == 7 ? 2 * kMs : 250000);
        profile.Add(FramePhase::Windows, 11 * kMs);
        profile.Add(FramePhase::Sleep, 1500000);
        profile.EndFrame();
    }
    std::string text;
    ASSERT_TRUE(profile.TakeReport(3000, &text));
    EXPECT_EQ(text, "Frame phase profile frames=150 drawn=150 fps=75.0 mean/max ms: keys=0.01/0.01 "
                    "pump=0.26/2.00 shell=0.00/0.00 update=0.00/0.00 layout=0.00/0.00 "
                    "windows=11.00/11.00 overlay=0.00/0.00 swap=0.00/0.00 sleep=1.50/1.50");
}

// Reports come at most every two seconds, each of the frames since the last.
TEST(FramePhaseProfile, ReportsEveryTwoSecondsAndStartsAfresh) {
    FramePhaseProfile profile;
    std::string text = "untouched";
    EXPECT_TRUE(profile.TakeReport(2000, &text));
    EXPECT_EQ(text, ""); // no frame ended: nothing to say
    profile.Add(FramePhase::Update, 8 * kMs);
    profile.EndFrame();
    text = "untouched";
    EXPECT_FALSE(profile.TakeReport(3999, &text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(profile.Frames(), 1u);
    ASSERT_TRUE(profile.TakeReport(4000, &text));
    EXPECT_NE(text.find("frames=1 drawn=1 fps=0.5 "), std::string::npos) << text;
    EXPECT_NE(text.find(" update=8.00/8.00 "), std::string::npos) << text;
    EXPECT_EQ(profile.Frames(), 0u);
    EXPECT_DOUBLE_EQ(profile.WorstMs(FramePhase::Update), 0.0);
    profile.Add(FramePhase::Update, 1 * kMs);
    profile.EndFrame();
    ASSERT_TRUE(profile.TakeReport(6000, &text));
    EXPECT_NE(text.find(" update=1.00/1.00 "), std::string::npos) << text;
}

// A frame that drew nothing counts for the loop's phases, not for the
// drawing's, and not for the frames per second.
TEST(FramePhaseProfile, FramesThatDrawNothingLeaveTheDrawingsMeanAndTheRate) {
    FramePhaseProfile profile;
    profile.Restart(0);
    for (int frame = 0; frame < 8; ++frame) {
        const bool drawn = frame % 4 == 0;
        profile.Add(FramePhase::Update, 1 * kMs);
        if (drawn) {
            profile.Add(FramePhase::Windows, 10 * kMs);
            profile.Add(FramePhase::Swap, 4 * kMs);
        }
        profile.EndFrame(drawn);
    }
    EXPECT_EQ(profile.Frames(), 8u);
    EXPECT_EQ(profile.DrawnFrames(), 2u);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Update), 1.0);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Windows), 10.0);
    EXPECT_DOUBLE_EQ(profile.MeanMs(FramePhase::Swap), 4.0);
    std::string text;
    ASSERT_TRUE(profile.TakeReport(2000, &text));
    EXPECT_NE(text.find("frames=8 drawn=2 fps=1.0 "), std::string::npos) << text;
}
