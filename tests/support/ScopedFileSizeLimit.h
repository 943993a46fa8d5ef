#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers the file-size limit for the life of the object; SIGXFSZ is ignored
// so that an over-long write fails with EFBIG instead of killing the test.
// The limit holds for every thread of the process: keep the scope short.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
