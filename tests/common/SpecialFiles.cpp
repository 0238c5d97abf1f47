/*
 * Puts a FIFO, folder or device link at a path and bounds how long a test may wait on it. The
 * guard formats its message into one buffer that the signal handler prints, so message, handler
 * and alarm are process-wide and serve one guard at a time.
 */
#include "common/SpecialFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

char hangMessage[256];

void OnHang(int) {
    (void)!write(STDERR_FILENO, hangMessage, std::strlen(hangMessage));
    _exit(1);
}

}  // namespace

bool MakeSpecialFile(const std::string& path, SpecialFile kind) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    switch (kind) {
        case SpecialFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
        case SpecialFile::Folder: return mkdir(path.c_str(), 0700) == 0;
        case SpecialFile::LinkToZero: return symlink("/dev/zero", path.c_str()) == 0;
        case SpecialFile::LinkToNull: return symlink("/dev/null", path.c_str()) == 0;
    }
    return false;
}

HangGuard::HangGuard(const char* what, unsigned seconds) {
    std::snprintf(hangMessage, sizeof hangMessage, "\nhung for %u s: %s\n", seconds, what);
    std::signal(SIGALRM, OnHang);
    alarm(seconds);
}

HangGuard::~HangGuard() {
    // Cancelled before the default action returns, since that action ends the process.
    alarm(0);
    std::signal(SIGALRM, SIG_DFL);
}
