#pragma once
// Makes the disk look full to this test process while it lives: no file can
// grow past `bytes`, and writes beyond that fail as they would on a full disk.
#include <csignal>
#include <sys/resource.h>

namespace zumbly::testing {

class DiskFull {
public:
    explicit DiskFull(rlim_t bytes = 16)
    {
        std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing us
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() { ::setrlimit(RLIMIT_FSIZE, &old_); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit old_{};
};

} // namespace zumbly::testing
