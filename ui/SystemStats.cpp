/*
 * Turns the text of the system's processor and memory counters into smoothed loads between 0 and
 * 1. SampleCpu and SampleMemory each check their period, read their source, parse it and fold the
 * figures into the members, which the getters report without reading anything. The sample time is
 * stored only after a usable read, so a failed one keeps the old values and is tried again on the
 * next call. Parsing and smoothing are free functions that get their input as arguments.
 */
#include "ui/SystemStats.h"

#include "framework/Clock.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>
#include <thread>

bool StatSource::Read(std::string& out) const {
    // A set text wins over the path, and even an empty one counts as a successful read.
    if (text) {
        out = *text;
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    // Read up to the end of the stream and not by file size, because files under /proc commonly
    // report a size of 0.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

namespace {

// A field of decimal digits only that fits 64 bits (no sign, no wrap).
bool ParseCount(const std::string& field, uint64_t& value) {
    const char* first = field.data();
    const char* last = first + field.size();
    // from_chars stops at the first byte that is no digit, so "12kB" fails on end != last although
    // value already holds 12. Use value only when the result is true.
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && !field.empty();
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    // The test subtracts from the maximum because a + b could itself wrap before being compared.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

bool IsProcessorLine(std::string_view line) {
    // "cpu0" passes, while the summary line has a space in the fourth place. The size test must
    // come first to keep line[3] in range.
    return line.size() >= 4 && line.substr(0, 3) == "cpu" && line[3] >= '0' && line[3] <= '9';
}

} // namespace

std::vector<CpuCounters> ParseCpuCounters(const std::string& text) {
    std::vector<CpuCounters> result;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!IsProcessorLine(line)) {
            continue;
        }
        std::istringstream fields(line);
        std::string field;
        fields >> field; // the label
        std::vector<uint64_t> numbers;
        uint64_t value = 0;
        // The first field that is not a count ends the list, and the numbers before it still
        // stand.
        while (fields >> field && ParseCount(field, value)) {
            numbers.push_back(value);
        }
        if (numbers.size() < 4) {
            continue;
        }
        CpuCounters counters;
        for (const uint64_t n : numbers) {
            counters.total = SaturatingAdd(counters.total, n);
        }
        // "cpu0 100 0 50 800 50" gives a total of 1000 and an idle of 850.
        counters.idle = numbers[3];
        if (numbers.size() > 4) {
            counters.idle = SaturatingAdd(counters.idle, numbers[4]);
        }
        result.push_back(counters);
    }
    return result;
}

void UpdateCpuSamples(std::vector<CpuSample>& samples, const std::vector<CpuCounters>& counters) {
    if (counters.empty()) {
        return;
    }
    // Samples and counters are paired by position, not by label, so a different count is the one
    // sign that the pairs no longer match.
    if (counters.size() != samples.size()) {
        samples.clear();
        for (const CpuCounters& c : counters) {
            samples.push_back({c.total, c.idle, 0.0f});
        }
        return;
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        CpuSample& sample = samples[i];
        const uint64_t oldTotal = sample.total;
        const uint64_t oldIdle = sample.idle;
        // Stored before the total is checked, so that after a reset the next read measures its
        // growth from the new, lower counters.
        sample.total = counters[i].total;
        sample.idle = counters[i].idle;
        // Compared before subtracting: a counter that went down (a reset, a
        // processor brought back) must not wrap into an enormous difference.
        if (sample.total <= oldTotal) {
            continue;
        }
        const double totalDelta = static_cast<double>(sample.total - oldTotal);
        const double idleDelta =
            sample.idle > oldIdle ? static_cast<double>(sample.idle - oldIdle) : 0.0;
        // A total growth of 200 with an idle growth of 50 is a load of 0.75; a usage of 0.2 then
        // becomes 0.11 + 0.3375 = 0.4475. The clamp covers idle time that grew more than the
        // total.
        const double load = std::clamp(1.0 - idleDelta / totalDelta, 0.0, 1.0);
        sample.usage = static_cast<float>(sample.usage * 0.55 + load * 0.45);
    }
}

MemInfo ParseMemInfo(const std::string& text) {
    MemInfo info;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key;
        std::string number;
        uint64_t value = 0;
        // The number is the second field; a unit after it is ignored. A key that never appears
        // stays unset, which MemoryShare tells apart from 0.
        if (!(fields >> key >> number) || !ParseCount(number, value)) {
            continue;
        }
        if (key == "MemTotal:") {
            info.total = value;
        } else if (key == "MemFree:") {
            info.free = value;
        } else if (key == "MemAvailable:") {
            info.available = value;
        } else if (key == "Buffers:") {
            info.buffers = value;
        } else if (key == "Cached:") {
            info.cached = value;
        } else if (key == "SReclaimable:") {
            info.reclaimable = value;
        } else if (key == "Shmem:") {
            info.shared = value;
        }
    }
    return info;
}

bool MemoryShare(const MemInfo& info, double& share) {
    // share is written only when the result is true, so this test also guards the division below.
    if (!info.total || *info.total == 0) {
        return false;
    }
    const uint64_t total = *info.total;
    uint64_t available = 0;
    if (info.available) {
        available = *info.available;
    } else {
        uint64_t s =
            SaturatingAdd(SaturatingAdd(info.cached.value_or(0), info.reclaimable.value_or(0)),
                          SaturatingAdd(info.buffers.value_or(0), info.free.value_or(0)));
        const uint64_t shared = info.shared.value_or(0);
        // Free 100, buffers 50, cached 300 and reclaimable 50 make 500; less 100 shared that is
        // 400, or a share of 0.6 for a total of 1000. The comparison keeps the unsigned difference
        // from wrapping.
        if (shared < s) {
            s -= shared;
        }
        available = std::min(total, s);
    }
    share = std::clamp(1.0 - static_cast<double>(available) / static_cast<double>(total), 0.0, 1.0);
    return true;
}

float SmoothMemoryUsage(bool hadSample, float old, double share) {
    // Storing the first share as it is keeps the gauge from climbing slowly from 0. Later, an old
    // value of 0.5 and a share of 0.8 give 0.59.
    return static_cast<float>(hadSample ? old * 0.7 + share * 0.3 : share);
}

bool SamplePeriodPassed(uint64_t lastMs, uint64_t nowMs, uint64_t periodMs) {
    // The test for a clock that went back must precede the subtraction, which is unsigned.
    return lastMs == 0 || nowMs < lastMs || nowMs - lastMs >= periodMs;
}

uint64_t HardwareThreadCount() {
    const unsigned threads = std::thread::hardware_concurrency();
    return std::clamp<uint64_t>(threads, 1, 256);
}

void SystemStats::SampleCpu() {
    const uint64_t now = Clock::Ticks();
    if (!SamplePeriodPassed(cpuSampleTimeMs, now, 180)) {
        return;
    }
    std::string text;
    if (!cpuStatSource.Read(text)) {
        return;
    }
    const std::vector<CpuCounters> counters = ParseCpuCounters(text);
    if (counters.empty()) {
        return;
    }
    UpdateCpuSamples(cpuSamples, counters);
    cpuSampleTimeMs = now;
}

void SystemStats::SampleMemory() {
    const uint64_t now = Clock::Ticks();
    if (!SamplePeriodPassed(memorySampleTimeMs, now, 300)) {
        return;
    }
    std::string text;
    double share = 0.0;
    if (!memInfoSource.Read(text) || !MemoryShare(ParseMemInfo(text), share)) {
        return;
    }
    // memoryValid still tells of the earlier samples here; setting it first would blend the first
    // share with the initial 0.
    memoryUsage = SmoothMemoryUsage(memoryValid, memoryUsage, share);
    memoryValid = true;
    memorySampleTimeMs = now;
}

uint64_t SystemStats::GetCpuCount() const {
    return cpuSamples.empty() ? HardwareThreadCount() : cpuSamples.size();
}

float SystemStats::GetCpuUsage(uint64_t index) const {
    return index < cpuSamples.size() ? std::clamp(cpuSamples[index].usage, 0.0f, 1.0f) : 0.0f;
}

bool SystemStats::HasMemoryUsage() const {
    return memoryValid;
}

float SystemStats::GetMemoryUsage() const {
    return memoryValid ? std::clamp(memoryUsage, 0.0f, 1.0f) : 0.0f;
}
