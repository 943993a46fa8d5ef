/*
 * Drives a frame demand through simulated frames and compares the indices of the frames it lets
 * through with the expected ones. Time is passed in as a number, so no real clock or sleep is
 * involved. The helper plays the frame loop: requests come in, the demand is asked whether to
 * draw, and a drawn frame is reported back before its drawing may ask again.
 */
#include "framework/FrameDemand.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// The frames a demand draws over a run of frames at 13 ms, starting at 1000,
// when request runs before the frame of its index (each frame's drawing asks
// again through drawing).
std::vector<int> DrawnFrames(FrameDemand& demand, int frames,
                             const std::function<void(int, uint64_t)>& before,
                             const std::function<void(uint64_t)>& drawing = {}) {
    std::vector<int> drawn;
    for (int i = 0; i < frames; ++i) {
        const uint64_t now = 1000 + static_cast<uint64_t>(i) * 13;
        before(i, now);
        if (demand.NeedsDraw(now)) {
            // Reported before the drawing callback runs, so that a request made by the drawing is
            // left standing for a later frame instead of being used up by this one.
            demand.Drawn(now);
            drawn.push_back(i);
            if (drawing) {
                drawing(now);
            }
        }
    }
    return drawn;
}

} // namespace

TEST(FrameDemand, TheFirstFrameDrawsAndThenNothingUntilAsked) {
    FrameDemand demand;
    EXPECT_EQ(DrawnFrames(demand, 20, [](int, uint64_t) {}), std::vector<int>{0});
    // Long idle time alone does not bring a draw.
    EXPECT_FALSE(demand.NeedsDraw(1'000'000));
}

TEST(FrameDemand, RequestsAtOnceDrawTheFramesAskedFor) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> requests; // frame index, frames asked for
        std::vector<int> drawn;
    };
    // Requests overlap rather than add up: two frames asked for at frame 5 and two at frame 6
    // cover 5, 6 and 7, three draws and not four.
    const Case cases[] = {
        {"one request", {{5, 1}}, {0, 5}},
        {"two in one frame are one draw", {{5, 1}, {5, 1}}, {0, 5}},
        {"an event's two frames", {{5, 2}}, {0, 5, 6}},
        {"zero still draws one", {{5, 0}}, {0, 5}},
        {"a longer request is not cut by a shorter one", {{5, 3}, {5, 1}}, {0, 5, 6, 7}},
        {"requests in following frames", {{5, 2}, {6, 2}}, {0, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameDemand demand;
        const auto drawn = DrawnFrames(demand, 12, [&](int i, uint64_t) {
            for (const auto& [frame, count] : c.requests) {
                if (frame == i) {
                    demand.Request(count);
                }
            }
        });
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(demand.PendingFrames(), 0);
    }
}

TEST(FrameDemand, ATimedRequestDrawsTheFirstFrameAtOrAfterItsTime) {
    FrameDemand demand;
    demand.Drawn(0);
    // Frames run at 1000, 1013, 1026, ...: 1030 falls to the frame at 1039.
    demand.RequestAt(1030);
    // The draw reported at time 0 has used up the first frame's free draw, otherwise this would be
    // true. Asking does not use up the request either: the run below still draws at frame 3, which
    // is 1000 + 3 * 13 = 1039.
    EXPECT_FALSE(demand.NeedsDraw(1029));
    EXPECT_TRUE(demand.NeedsDraw(1030));
    const auto drawn = DrawnFrames(demand, 10, [](int, uint64_t) {});
    EXPECT_EQ(drawn, std::vector<int>{3});
    EXPECT_EQ(demand.NextDueMs(), FrameDemand::kNever);
}

TEST(FrameDemand, TheEarliestTimeWinsAndWhatDrawsAsksAgain) {
    FrameDemand demand;
    demand.RequestAt(1200);
    demand.RequestAt(1100);
    demand.RequestAt(1300);
    EXPECT_EQ(demand.NextDueMs(), 1100u);
    // A caret of 100 ms that asks at each draw for its next turn.
    uint64_t blinkStart = 1000;
    const auto drawn = DrawnFrames(
        demand, 40, [](int, uint64_t) {},
        [&](uint64_t now) {
            // The start moves on only once a full turn has passed. Frame 8 at 1104 is the first
            // past 1100, and the next turn then counts from 1104, so it falls due at 1204 and is
            // drawn by frame 16 at 1208.
            if (now - blinkStart >= 100) {
                blinkStart = now;
            }
            demand.RequestAt(blinkStart + 100);
        });
    // The first frame, then one frame per turn: 1000, 1104, 1208, 1312, 1416, ...
    EXPECT_EQ(drawn, (std::vector<int>{0, 8, 16, 24, 32}));
}

TEST(FrameDemand, ARequestMadeWhileDrawingIsForTheNextFrame) {
    FrameDemand demand;
    int left = 3;
    const auto drawn = DrawnFrames(
        demand, 10, [](int, uint64_t) {},
        [&](uint64_t) {
            // Frames 0, 1 and 2 each ask for one more; frame 3 finds the count used up and the run
            // goes quiet.
            if (left-- > 0) {
                demand.Request();
            }
        });
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
}

TEST(FrameDemand, ATimeAlreadyPastDrawsTheNextFrame) {
    FrameDemand demand;
    demand.Drawn(5000);
    demand.RequestAt(10);
    // The time 10 lies before the last draw at 5000, yet the request is kept and served by one
    // draw.
    EXPECT_TRUE(demand.NeedsDraw(5013));
    demand.Drawn(5013);
    EXPECT_FALSE(demand.NeedsDraw(5026));
}
