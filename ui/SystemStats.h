#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The pure rules of the shell's statistics sampler: reading the processor
// counters of "/proc/stat" and the memory figures of "/proc/meminfo", and
// turning two reads into smoothed loads; SystemStats applies them on their
// own periods.

// One processor as last sampled.
struct CpuSample {
    uint64_t total = 0; // sum of all counters of its line
    uint64_t idle = 0;  // its idle counter, plus the wait counter when present
    float usage = 0.0f; // smoothed load, 0..1
};

// The counters of one processor line.
struct CpuCounters {
    uint64_t total = 0;
    uint64_t idle = 0;
    bool operator==(const CpuCounters&) const = default;
};

// Where the sampler reads a system file: the file at path, or, when text is
// set, that text instead (fixtures in tests).
struct StatSource {
    std::string path;
    std::optional<std::string> text;
    // The whole content; false when the file cannot be opened.
    bool Read(std::string& out) const;
};

// The lines of processors 0, 1, ... in file order: a line counts when it
// begins with "cpu" and its fourth byte is a digit (the summary line is
// skipped) and it carries at least four numbers. total = the sum of its
// numbers (saturating at the largest 64-bit value), idle = the fourth plus
// the fifth when there is one.
std::vector<CpuCounters> ParseCpuCounters(const std::string& text);

// Folds a new read into the samples. With as many processors as before,
// each one whose total grew gets the load 1 - idle growth / total growth
// (clamped to 0..1) smoothed in as old x 0.55 + load x 0.45; the counters
// are compared before they are subtracted, so an idle counter that went down
// counts as no idle time and a total that went down (or stayed) keeps the
// usage, never wrapping to a huge difference. A changed processor count
// starts every sample over at usage 0. Nothing happens for an empty read.
void UpdateCpuSamples(std::vector<CpuSample>& samples, const std::vector<CpuCounters>& counters);

// The keys of "/proc/meminfo" the memory gauge uses, in kB.
struct MemInfo {
    std::optional<uint64_t> total;
    std::optional<uint64_t> free;
    std::optional<uint64_t> available;
    std::optional<uint64_t> buffers;
    std::optional<uint64_t> cached;
    std::optional<uint64_t> reclaimable;
    std::optional<uint64_t> shared;
};
// Lines of a key and a number; others are skipped, a later key overwrites.
MemInfo ParseMemInfo(const std::string& text);
// The share of memory in use, 0..1; false without a total or with a total
// of 0. Without "MemAvailable:" the available memory is free + buffers +
// cached + reclaimable, less shared memory when that is smaller, at most the
// total.
bool MemoryShare(const MemInfo& info, double& share);
// The first sample stores the share, every later one old x 0.7 + share x 0.3.
float SmoothMemoryUsage(bool hadSample, float old, double share);

// Whether a period of periodMs has passed since lastMs (0 = never sampled,
// which always passes; so does a clock that went back).
bool SamplePeriodPassed(uint64_t lastMs, uint64_t nowMs, uint64_t periodMs);

// The operating system's hardware thread count, 1 when it reports none, at
// most 256.
uint64_t HardwareThreadCount();

// The shell's statistics sampler: a smoothed load for every processor and
// one for memory, for the gauges of the global status bar.
class SystemStats {
public:
    // Each sample returns at once while its period (180 ms, 300 ms) has not
    // passed or its file cannot be read.
    void SampleCpu();
    void SampleMemory();
    // The processors sampled, else the hardware thread count (1..256).
    uint64_t GetCpuCount() const;
    // 0..1; 0 for an index without a sample.
    float GetCpuUsage(uint64_t index) const;
    bool HasMemoryUsage() const;
    float GetMemoryUsage() const;

    // One sample per processor line of the last good read, and the smoothed
    // memory share; times are Clock::Ticks (0 never).
    std::vector<CpuSample> cpuSamples;
    uint64_t cpuSampleTimeMs = 0;
    float memoryUsage = 0.0f;
    uint64_t memorySampleTimeMs = 0;
    bool memoryValid = false;
    StatSource cpuStatSource{"/proc/stat", std::nullopt};
    StatSource memInfoSource{"/proc/meminfo", std::nullopt};
};
