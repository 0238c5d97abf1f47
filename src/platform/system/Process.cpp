/*
 * Finds where the running program lives by reading a link in /proc, and adjusts glibc's allocator
 * and the dynamic loader for the whole process. The functions keep no state of their own;
 * ExecutableFolder alone builds on another, ExecutablePath.
 */
#include "platform/system/Process.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <vector>

namespace plat {

std::string ExecutablePath() {
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return {};
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete and is read again with twice the room.
        if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

std::string ExecutableFolder() {
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

void ReturnLargeBlocksToSystem() {
    // glibc's default; setting it turns the raising off.
    constexpr int LargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
}

void ReturnFreedMemory() { malloc_trim(0); }

void KeepGlLibrariesLoaded() {
    static const char* const libs[] = {
        "libGL.so.1", "libEGL.so.1", "libGLX.so.0", "libGLdispatch.so.0",
        "libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
        // Mesa's software driver, which the vendor libraries load by path.
        "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so",
        "/usr/lib64/dri/swrast_dri.so",
    };
    for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

}  // namespace plat
