#include "ui/Toast.h"
#include "framework/Clock.h"
#include "tests/support/HeadlessCore.h"
#include "tests/support/TestClock.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

Toast MakeToast(uint64_t start, uint64_t duration, std::string title = "T",
                std::string text = "ok") {
    Toast toast;
    toast.start = start;
    toast.duration = duration;
    toast.title = std::move(title);
    toast.text = std::move(text);
    return toast;
}

// The program's sizes: base text 20, a font of width reference 16 at 32 px.
ToastMetrics Metrics(int windowWidth) {
    return ComputeToastMetrics(20, 16, 32, windowWidth);
}

} // namespace

TEST(ToastRules, OpacityFadesInAndOutAndIsZeroOutsideTheLifetime) {
    const Toast toast = MakeToast(1000, 1300);
    struct Case {
        uint64_t now;
        double alpha;
    };
    for (const Case& c : std::vector<Case>{{1000, 0.0},
                                           {1070, 0.5},
                                           {1140, 1.0},
                                           {2040, 1.0},
                                           {2170, 0.5},
                                           {2300, 0.0},
                                           // Run out while a button held expiry off: listed,
                                           // not drawn.
                                           {9000, 0.0},
                                           // Before its start (no wrapped difference).
                                           {10, 0.0}}) {
        EXPECT_NEAR(ToastAlpha(toast, c.now), c.alpha, 1e-12) << c.now;
    }
}

TEST(ToastRules, ExpiryComparesBeforeItSubtracts) {
    const Toast toast = MakeToast(1000, 250);
    EXPECT_FALSE(IsToastExpired(toast, 1250));
    EXPECT_TRUE(IsToastExpired(toast, 1251));
    // A start in the future never counts as expired, however far ahead.
    EXPECT_FALSE(IsToastExpired(MakeToast(5000, 250), 0));
    EXPECT_FALSE(IsToastExpired(MakeToast(UINT64_MAX, 250), 1));
}

// Between now and the next change the toast's opacity stays, and at the
// change it moves (or the toast's start comes, where its fade-in begins).
TEST(ToastRules, TheNextChangeIsWhereTheLookChanges) {
    for (const Toast& toast :
         {MakeToast(1000, 1300), MakeToast(1000, 250), MakeToast(1000, 5000)}) {
        SCOPED_TRACE(toast.duration);
        for (uint64_t now = 900; now < 1000 + toast.duration + 40; now += 7) {
            const uint64_t next = NextToastChangeMs(toast, now);
            ASSERT_GT(next, now) << now;
            const double alpha = ToastAlpha(toast, now);
            for (uint64_t t = now + 1; t < std::min(next, now + 6000); ++t) {
                ASSERT_EQ(ToastAlpha(toast, t), alpha) << now << " " << t;
            }
            if (next == UINT64_MAX) {
                EXPECT_EQ(alpha, 0.0) << now;
                continue;
            }
            EXPECT_TRUE(ToastAlpha(toast, next) != alpha || next == toast.start)
                << now << " -> " << next;
        }
    }
    // A toast that holds asks for the start of its fade-out, not for every frame.
    EXPECT_EQ(NextToastChangeMs(MakeToast(1000, 5000), 2000), 5741u);
    // Run out, it asks for nothing more.
    EXPECT_EQ(NextToastChangeMs(MakeToast(1000, 250), 1250), UINT64_MAX);
}

TEST(ToastRules, ShorteningAndLines) {
    EXPECT_EQ(ShortenToLimit("abcdef", 6), "abcdef");
    EXPECT_EQ(ShortenToLimit("abcdefg", 6), "abc...");
    EXPECT_EQ(ShortenToLimit("abcdefg", 3), "abc");
    EXPECT_EQ(ShortenToLimit("abcdefg", 0), "");
    EXPECT_EQ(SplitToastLines(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitToastLines("a\n\nc"), (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(SplitToastLines("a\n"), (std::vector<std::string>{"a", ""}));
}

TEST(ToastRules, MetricsOfTheProgramsSizes) {
    const ToastMetrics m = Metrics(1920);
    EXPECT_EQ(m.titleSize, 22);
    EXPECT_EQ(m.textSize, 18);
    EXPECT_EQ(m.upperWidth, 1100.0);
    EXPECT_EQ(m.lowerWidth, 560.0);
    EXPECT_EQ(m.titleLimit, 95u); // floor(1048 / 11)
    EXPECT_EQ(m.lineLimit, 116u); // floor(1048 / 9)
    EXPECT_EQ(m.advance, 13.0);
    // A narrow window still allows 12 bytes; a font without a size 0.56.
    const ToastMetrics narrow = Metrics(40);
    EXPECT_EQ(narrow.titleLimit, 12u);
    EXPECT_EQ(narrow.lowerWidth, 4.0);
    EXPECT_NEAR(ComputeToastMetrics(20, 16, 0, 1920).advance, 18 * 0.56 + 4, 1e-12);
}

TEST(ToastRules, LayoutWidthsHeightsAndTheStackStop) {
    const ToastMetrics m = Metrics(1920);
    // A one-word toast is the lower bound wide, a long line the upper.
    std::vector<Toast> toasts = {MakeToast(0, 5000, "T", std::string(116, 'x')),
                                 MakeToast(0, 5000, "T", "ok")};
    std::vector<ToastBox> boxes = LayoutToasts(toasts, m, 1920, 1080, 1000);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].index, 1u); // newest on top
    EXPECT_EQ(boxes[0].right - boxes[0].left, 560.0);
    EXPECT_EQ(boxes[0].top, 1080.0 - 18.0);
    EXPECT_EQ(boxes[0].right, 1920.0 - 18.0);
    EXPECT_EQ(boxes[0].top - boxes[0].bottom, 22 + 28 + 26);
    EXPECT_EQ(boxes[1].right - boxes[1].left, 1100.0);
    EXPECT_EQ(boxes[1].top, boxes[0].bottom - 12.0);

    // The title is cut to exactly its limit; three lines with a blank one.
    toasts = {MakeToast(0, 5000, std::string(200, 't'), "a\n\nc")};
    boxes = LayoutToasts(toasts, m, 1920, 1080, 1000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title.size(), 95u);
    EXPECT_EQ(boxes[0].title.substr(92), "...");
    EXPECT_EQ(boxes[0].lines, (std::vector<std::string>{"a", "", "c"}));
    EXPECT_EQ(boxes[0].top - boxes[0].bottom, 22 + 28 + 3 * 26);

    // On a 200 px high window two toasts fit (the second ends at 18 px);
    // the next would begin below 18 px and is not drawn. A faded-out toast
    // between them takes no room.
    toasts = {MakeToast(0, 5000), MakeToast(0, 5000), MakeToast(0, 10), MakeToast(0, 5000)};
    boxes = LayoutToasts(toasts, m, 1920, 200, 1000);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].index, 3u);
    EXPECT_EQ(boxes[1].index, 1u);
    EXPECT_EQ(boxes[1].bottom, 18.0);
}

namespace {

void ExpectColour(const GLColor& c, float r, float g, float b) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

} // namespace

TEST(ToastRules, KindColours) {
    GLColor accent;
    GLColor body;
    ToastKindColors(1, accent, body);
    ExpectColour(accent, 0.22f, 0.8f, 0.46f);
    ToastKindColors(3, accent, body);
    ExpectColour(body, 0.18f, 0.08f, 0.08f);
    for (const int kind : {0, 4, -1}) {
        ToastKindColors(kind, accent, body);
        SCOPED_TRACE(kind);
        ExpectColour(accent, 0.28f, 0.62f, 0.96f);
    }
}

TEST_F(HeadlessCoreTest, ToastsPushedOnTheClockExpireOnlyAfterTheirDuration) {
    TestClock clock;
    Vextra& shell = Shell();
    shell.ShowToast(0, "A", "short", 100); // lives 250 ms
    shell.ShowToast(2, "B", "long", 1300);
    ASSERT_EQ(shell.toasts.size(), 2u);
    EXPECT_EQ(shell.toasts[0].start, Clock::Ticks());
    EXPECT_EQ(shell.toasts[0].duration, 250u);
    EXPECT_EQ(shell.toasts[1].id, shell.toasts[0].id + 1);
    clock.AdvanceMs(70);
    EXPECT_NEAR(ToastAlpha(shell.toasts[1], Clock::Ticks()), 0.5, 1e-12);
    clock.AdvanceMs(180); // 250 ms: not yet more than the duration
    shell.ExpireToasts();
    EXPECT_EQ(shell.toasts.size(), 2u);
    clock.AdvanceMs(1);
    shell.ExpireToasts();
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(shell.toasts[0].title, "B");

    // A toast whose start lies ahead of the clock stays and is not drawn.
    Toast ahead = MakeToast(Clock::Ticks() + 60000, 250);
    shell.toasts = {ahead};
    clock.AdvanceMs(10000);
    shell.ExpireToasts();
    ASSERT_EQ(shell.toasts.size(), 1u);
    EXPECT_EQ(ToastAlpha(shell.toasts[0], Clock::Ticks()), 0.0);
}
