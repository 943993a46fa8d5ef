#pragma once

#include <cstdlib>
#include <cstring>

// The test script runs every benchmark once with KELVARA_BENCH_TINY=1 so
// that none of them rots; real measurements use the full sizes.
inline bool BenchTiny() {
    const char* value = std::getenv("KELVARA_BENCH_TINY");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

inline long BenchSize(long full, long tiny) {
    return BenchTiny() ? tiny : full;
}
