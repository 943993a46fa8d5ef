/*
 * Adds up each window's drawing time and, at intervals, turns the sums into one line of text
 * naming the slowest windows. Add fills the records by window id; TakeReport formats them through
 * FormatReport and then empties them, so a report covers only what was added since the last one.
 */
#include "render/RenderProfile.h"

#include <algorithm>
#include <cstdio>

namespace {

// Six significant digits in the general notation, as printf's %g.
std::string General(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
}

double Average(const WindowProfileRecord& r) {
    return r.frames == 0 ? 0.0 : r.totalMs / static_cast<double>(r.frames);
}

} // namespace

void RenderProfile::Add(uint32_t windowId, const std::string& title, double ms) {
    WindowProfileRecord& r = records_[windowId];
    r.totalMs += ms;
    r.maxMs = std::max(r.maxMs, ms);
    r.frames += 1;
    r.title = title;
}

bool RenderProfile::TakeReport(uint64_t nowMs, size_t culledCount, std::string* text) {
    // After a report at 5000, 6999 is still too early and 7000 reports.
    if (nowMs - lastReportMs_ < kIntervalMs) {
        return false;
    }
    lastReportMs_ = nowMs;
    if (text != nullptr) {
        *text = FormatReport(records_, culledCount);
    }
    // Emptied even when the text is empty or unwanted, so quiet intervals do not pile up.
    records_.clear();
    return true;
}

std::string RenderProfile::FormatReport(const std::map<uint32_t, WindowProfileRecord>& records,
                                        size_t culledCount) {
    struct Entry {
        uint32_t id;
        const WindowProfileRecord* record;
        double average;
    };
    std::vector<Entry> entries;
    double total = 0.0;
    for (const auto& [id, record] : records) {
        entries.push_back({id, &record, Average(record)});
        total += entries.back().average;
    }
    // The sum of the averages counts: windows at 3 ms and 2 ms give 5 and pass the 4 ms threshold.
    if (total < kReportThresholdMs) {
        return {};
    }
    // Equal averages stay in id order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.average > b.average; });
    std::string text = "Window render profile avg=" + General(total) +
                       "ms culled=" + std::to_string(culledCount) + " top:";
    const size_t n = std::min(kTopEntries, entries.size());
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        text += " #" + std::to_string(e.id) + " '" + e.record->title +
                "' avg=" + General(e.average) + " max=" + General(e.record->maxMs);
    }
    return text;
}
