#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Drawing time of one window since the last report.
struct WindowProfileRecord {
    double totalMs = 0.0;
    double maxMs = 0.0;
    uint32_t frames = 0;
    std::string title;
};

// Per-window drawing times between reports, by window id. Main thread only.
class RenderProfile {
public:
    void Add(uint32_t windowId, const std::string& title, double ms);
    // Once at least intervalMs have passed since the previous report (the
    // first at nowMs >= intervalMs): builds the report text (empty when the
    // windows average under the threshold) into *text, empties the profile
    // and answers true. Otherwise false and nothing changes.
    bool TakeReport(uint64_t nowMs, size_t culledCount, std::string* text);
    bool Empty() const { return records_.empty(); }

    static constexpr uint64_t kIntervalMs = 2000;
    static constexpr double kReportThresholdMs = 4.0;
    static constexpr size_t kTopEntries = 6;

    // "Window render profile avg=<total>ms culled=<n> top: #<id> '<title>'
    // avg=<avg> max=<max>..." for the slowest windows, or "" when the sum of
    // the averages is under the threshold.
    static std::string FormatReport(const std::map<uint32_t, WindowProfileRecord>& records,
                                    size_t culledCount);

private:
    std::map<uint32_t, WindowProfileRecord> records_;
    uint64_t lastReportMs_ = 0;
};
