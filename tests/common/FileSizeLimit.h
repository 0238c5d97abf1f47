#pragma once
#include <sys/resource.h>

#include <csignal>

// While alive, no file of this process may grow past the given size: a write
// beyond it fails with EFBIG, as on a full disk. SIGXFSZ, which the kernel
// also raises, is ignored meanwhile so that the write fails instead of the
// process ending.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit old_ {};
    void (*oldHandler_)(int) = SIG_DFL;
};
