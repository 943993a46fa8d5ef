#include "ui/SystemStats.h"

#include "tests/support/HeadlessCore.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestClock.h"
#include "ui/Vextra.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A "/proc/stat" of two processors: user nice system idle iowait irq
// softirq; the summary line first, other lines after.
std::string Stat(uint64_t user0, uint64_t idle0, uint64_t user1, uint64_t idle1) {
    const auto line = [](const char* label, uint64_t user, uint64_t idle) {
        return std::string(label) + " " + std::to_string(user) + " 0 0 " + std::to_string(idle) +
               " 0 0 0\n";
    };
    return line("cpu ", user0 + user1, idle0 + idle1) + line("cpu0", user0, idle0) +
           line("cpu1", user1, idle1) + "intr 12345 0 0\nctxt 999\nbtime 1700000000\n";
}

std::string MemInfoText(uint64_t total, uint64_t available) {
    return "MemTotal:       " + std::to_string(total) + " kB\nMemFree:        10 kB\n" +
           "MemAvailable:   " + std::to_string(available) + " kB\nBuffers:        5 kB\n";
}

} // namespace

TEST(SystemStatsRules, ProcessorLinesSkipTheSummaryAndShortOrMalformedLines) {
    const std::string text = "cpu  100 0 0 50 0\n"
                             "cpu0 10 20 30 40 5 6 7 8 9 10\n"
                             "cpu1 1 2 3 4\n"
                             "cpu2 1 2 3\n"                      // three numbers: skipped
                             "cpufreq 1 2 3 4 5\n"               // fourth byte no digit
                             "cpu3 7 8 9 -10 11\n"               // a sign ends the numbers
                             "cpu4 1 2 3 4 x 100\n"              // numbers up to the word
                             "cpu5 99999999999999999999 1 1 1\n" // too big for 64 bits
                             "cpu";
    const std::vector<CpuCounters> counters = ParseCpuCounters(text);
    EXPECT_EQ(counters, (std::vector<CpuCounters>{{145, 45}, {10, 4}, {10, 4}}));
    // Sums saturate instead of wrapping.
    const std::vector<CpuCounters> huge =
        ParseCpuCounters("cpu0 18446744073709551615 1 1 18446744073709551615 1\n");
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0].total, UINT64_MAX);
    EXPECT_EQ(huge[0].idle, UINT64_MAX);
    EXPECT_TRUE(ParseCpuCounters("").empty());
}

TEST(SystemStatsRules, UsageIsSmoothedFromTheSecondRead) {
    std::vector<CpuSample> samples;
    UpdateCpuSamples(samples, {{1000, 400}, {2000, 900}});
    ASSERT_EQ(samples.size(), 2u);
    EXPECT_EQ(samples[0].usage, 0.0f);
    EXPECT_EQ(samples[1].total, 2000u);
    // Total +100, idle +25: a load of 0.75, 0.45 of it smoothed in.
    UpdateCpuSamples(samples, {{1100, 425}, {2100, 1000}});
    EXPECT_NEAR(samples[0].usage, 0.3375, 1e-6);
    EXPECT_EQ(samples[1].usage, 0.0f);
    UpdateCpuSamples(samples, {{1200, 425}, {2100, 1000}});
    EXPECT_NEAR(samples[0].usage, 0.3375 * 0.55 + 0.45, 1e-6);
    EXPECT_EQ(samples[1].usage, 0.0f); // total did not grow: kept

    // An empty read changes nothing; another processor count starts over.
    UpdateCpuSamples(samples, {});
    ASSERT_EQ(samples.size(), 2u);
    UpdateCpuSamples(samples, {{5, 1}, {5, 1}, {5, 1}});
    ASSERT_EQ(samples.size(), 3u);
    for (const CpuSample& s : samples) {
        EXPECT_EQ(s.usage, 0.0f);
    }
}

TEST(SystemStatsRules, CountersThatWentDownNeverWrapIntoAHugeLoad) {
    std::vector<CpuSample> samples;
    UpdateCpuSamples(samples, {{1000, 400}, {1000, 400}});
    UpdateCpuSamples(samples, {{1100, 475}, {1100, 475}}); // 0.25 each
    const float before = samples[0].usage;
    ASSERT_NEAR(before, 0.1125, 1e-6);

    // Processor 0's total went down (a counter reset): its usage stays and
    // the new counters are the base of the next read. Processor 1's idle
    // went down while its total grew: no idle time, a full load.
    UpdateCpuSamples(samples, {{50, 10}, {1200, 100}});
    EXPECT_EQ(samples[0].usage, before);
    EXPECT_EQ(samples[0].total, 50u);
    EXPECT_NEAR(samples[1].usage, before * 0.55 + 0.45, 1e-6);
    // The next read measures from the reset.
    UpdateCpuSamples(samples, {{150, 60}, {1300, 200}});
    EXPECT_NEAR(samples[0].usage, before * 0.55 + 0.5 * 0.45, 1e-6);
    for (const CpuSample& s : samples) {
        EXPECT_GE(s.usage, 0.0f);
        EXPECT_LE(s.usage, 1.0f);
    }
}

TEST(SystemStatsRules, MemoryShareWithAndWithoutMemAvailable) {
    double share = -1.0;
    ASSERT_TRUE(MemoryShare(ParseMemInfo(MemInfoText(1000, 250)), share));
    EXPECT_DOUBLE_EQ(share, 0.75);

    // Without MemAvailable: free + buffers + cached + reclaimable less shared.
    const std::string old = "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\n"
                            "Cached: 300 kB\nSReclaimable: 50 kB\nShmem: 100 kB\n"
                            "Garbage line\nHugePages_Total: 0\n";
    ASSERT_TRUE(MemoryShare(ParseMemInfo(old), share));
    EXPECT_DOUBLE_EQ(share, 0.6);
    // Shared memory as large as the sum is not taken off; the sum is capped
    // at the total.
    ASSERT_TRUE(MemoryShare(ParseMemInfo("MemTotal: 1000\nMemFree: 200\nShmem: 500\n"), share));
    EXPECT_DOUBLE_EQ(share, 0.8);
    ASSERT_TRUE(MemoryShare(ParseMemInfo("MemTotal: 1000\nMemFree: 5000\n"), share));
    EXPECT_DOUBLE_EQ(share, 0.0);
    // A later line of the same key wins.
    ASSERT_TRUE(
        MemoryShare(ParseMemInfo("MemTotal: 10\nMemTotal: 1000\nMemAvailable: 500\n"), share));
    EXPECT_DOUBLE_EQ(share, 0.5);

    EXPECT_FALSE(MemoryShare(ParseMemInfo("MemFree: 10 kB\n"), share));
    EXPECT_FALSE(MemoryShare(ParseMemInfo("MemTotal: 0 kB\nMemAvailable: 0 kB\n"), share));
    EXPECT_FALSE(MemoryShare(ParseMemInfo("MemTotal: -5 kB\n"), share));

    EXPECT_FLOAT_EQ(SmoothMemoryUsage(false, 0.0f, 0.75), 0.75f);
    EXPECT_FLOAT_EQ(SmoothMemoryUsage(true, 0.75f, 0.5), 0.675f);
}

TEST(SystemStatsRules, PeriodsAndTheHardwareThreadCount) {
    EXPECT_TRUE(SamplePeriodPassed(0, 5, 180));
    EXPECT_FALSE(SamplePeriodPassed(1000, 1179, 180));
    EXPECT_TRUE(SamplePeriodPassed(1000, 1180, 180));
    EXPECT_TRUE(SamplePeriodPassed(1000, 999, 180)); // a clock that went back
    const uint64_t threads = HardwareThreadCount();
    EXPECT_GE(threads, 1u);
    EXPECT_LE(threads, 256u);
}

TEST(SystemStatsRules, SourcesReadAFileOrAFixedText) {
    TempDir dir;
    const std::filesystem::path file = dir.Path() / "stat";
    std::ofstream(file) << "cpu0 1 2 3 4\n";
    std::string text;
    EXPECT_TRUE((StatSource{file.string(), std::nullopt}.Read(text)));
    EXPECT_EQ(text, "cpu0 1 2 3 4\n");
    EXPECT_TRUE((StatSource{file.string(), std::string("fixed")}.Read(text)));
    EXPECT_EQ(text, "fixed");
    EXPECT_FALSE((StatSource{(dir.Path() / "missing").string(), std::nullopt}.Read(text)));
}

// The shell's sampler on the program's clock, fed from fixture texts.
class SamplerTest : public HeadlessCoreTest {
protected:
    void SetUp() override {
        Shell().stats.cpuStatSource = {"", Stat(100, 400, 200, 800)};
        Shell().stats.memInfoSource = {"", MemInfoText(1000, 250)};
    }
    TestClock clock_;
};

TEST_F(SamplerTest, ProcessorSamplesAtMostEvery180Milliseconds) {
    Vextra& shell = Shell();
    shell.SampleCpu();
    ASSERT_EQ(shell.GetCpuCount(), 2u);
    EXPECT_EQ(shell.GetCpuUsage(0), 0.0f);
    EXPECT_EQ(shell.stats.cpuSampleTimeMs, Clock::Ticks());

    // Processor 0: total +100, idle +25. Not before 180 ms have passed.
    shell.stats.cpuStatSource.text = Stat(175, 425, 200, 900);
    clock_.AdvanceMs(179);
    shell.SampleCpu();
    EXPECT_EQ(shell.GetCpuUsage(0), 0.0f);
    clock_.AdvanceMs(1);
    shell.SampleCpu();
    EXPECT_NEAR(shell.GetCpuUsage(0), 0.3375f, 1e-6);
    EXPECT_EQ(shell.GetCpuUsage(1), 0.0f);
    EXPECT_EQ(shell.GetCpuUsage(2), 0.0f); // no such processor

    // A third processor appears: every sample starts over.
    shell.stats.cpuStatSource.text = Stat(300, 500, 300, 900) + "cpu2 1 1 1 1\n";
    clock_.AdvanceMs(180);
    shell.SampleCpu();
    ASSERT_EQ(shell.GetCpuCount(), 3u);
    EXPECT_EQ(shell.GetCpuUsage(0), 0.0f);
}

TEST_F(SamplerTest, MemorySamplesAtMostEvery300MillisecondsAndSmooths) {
    Vextra& shell = Shell();
    EXPECT_FALSE(shell.HasMemoryUsage());
    EXPECT_EQ(shell.GetMemoryUsage(), 0.0f);
    shell.SampleMemory();
    ASSERT_TRUE(shell.HasMemoryUsage());
    EXPECT_FLOAT_EQ(shell.GetMemoryUsage(), 0.75f);

    shell.stats.memInfoSource.text = MemInfoText(1000, 500);
    clock_.AdvanceMs(299);
    shell.SampleMemory();
    EXPECT_FLOAT_EQ(shell.GetMemoryUsage(), 0.75f);
    clock_.AdvanceMs(1);
    shell.SampleMemory();
    EXPECT_FLOAT_EQ(shell.GetMemoryUsage(), 0.675f);

    // A text without a total is no sample: the figure and its time stay.
    const uint64_t taken = shell.stats.memorySampleTimeMs;
    shell.stats.memInfoSource.text = "MemFree: 10 kB\n";
    clock_.AdvanceMs(300);
    shell.SampleMemory();
    EXPECT_FLOAT_EQ(shell.GetMemoryUsage(), 0.675f);
    EXPECT_EQ(shell.stats.memorySampleTimeMs, taken);
}

TEST_F(SamplerTest, WithoutTheFilesNothingIsStoredAndEveryFrameTriesAgain) {
    Vextra& shell = Shell();
    TempDir dir;
    shell.stats.cpuStatSource = {(dir.Path() / "stat").string(), std::nullopt};
    shell.stats.memInfoSource = {(dir.Path() / "meminfo").string(), std::nullopt};
    shell.SampleCpu();
    shell.SampleMemory();
    EXPECT_EQ(shell.GetCpuCount(), HardwareThreadCount());
    for (uint64_t i = 0; i < shell.GetCpuCount(); ++i) {
        EXPECT_EQ(shell.GetCpuUsage(i), 0.0f);
    }
    EXPECT_FALSE(shell.HasMemoryUsage());
    EXPECT_EQ(shell.GetMemoryUsage(), 0.0f);
    EXPECT_EQ(shell.stats.cpuSampleTimeMs, 0u);
    EXPECT_EQ(shell.stats.memorySampleTimeMs, 0u);

    // The files appear: the very next try reads them, with no wait.
    std::ofstream(dir.Path() / "stat") << Stat(1, 2, 3, 4);
    std::ofstream(dir.Path() / "meminfo") << MemInfoText(1000, 250);
    shell.SampleCpu();
    shell.SampleMemory();
    EXPECT_EQ(shell.GetCpuCount(), 2u);
    EXPECT_TRUE(shell.HasMemoryUsage());
}

TEST_F(HeadlessCoreTest, TheDefaultSourcesAreTheSystemFiles) {
    Vextra& shell = Shell();
    EXPECT_EQ(shell.stats.cpuStatSource.path, "/proc/stat");
    EXPECT_EQ(shell.stats.memInfoSource.path, "/proc/meminfo");
    if (!std::filesystem::exists("/proc/stat") || !std::filesystem::exists("/proc/meminfo")) {
        GTEST_SKIP() << "no /proc here";
    }
    shell.SampleCpu();
    shell.SampleMemory();
    EXPECT_GE(shell.stats.cpuSamples.size(), 1u);
    EXPECT_TRUE(shell.HasMemoryUsage());
    EXPECT_GT(shell.GetMemoryUsage(), 0.0f);
}
