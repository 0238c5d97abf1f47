/*
 * Reads sample files from a folder set at build time and records the largest allocation seen while
 * watching is on. The record is shared by the whole process, so two LargestAllocation objects must
 * not overlap.
 */
#include "HostileFiles.h"

#include <atomic>
#include <fstream>
#include <iterator>

#ifndef VELKARIS_HOSTILE_DIR
#define VELKARIS_HOSTILE_DIR "tests/hostile"
#endif

// Being weak, the symbol has a null address when no sanitizer provides it, and Installed() tests
// for that before calling.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};

void OnMalloc(const volatile void*, size_t n) {
    if (!watching.load(std::memory_order_relaxed)) return;
    size_t seen = largest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once n is stored or another thread has
    // recorded something at least as large.
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}

void OnFree(const volatile void*) {}

bool Installed() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}

}  // namespace

std::vector<unsigned char> ReadHostileFile(const char* name) {
    // A file that cannot be opened gives an empty result, so callers check for that.
    std::ifstream in(std::string(VELKARIS_HOSTILE_DIR) + "/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadHostileText(const char* name) {
    const std::vector<unsigned char> bytes = ReadHostileFile(name);
    return std::string(bytes.begin(), bytes.end());
}

LargestAllocation::LargestAllocation() {
    Installed();
    // Reset before watching starts, or an allocation could be recorded and then wiped.
    largest = 0;
    watching = true;
}

LargestAllocation::~LargestAllocation() { watching = false; }

bool LargestAllocation::Available() { return Installed(); }

size_t LargestAllocation::Bytes() const { return largest.load(); }
