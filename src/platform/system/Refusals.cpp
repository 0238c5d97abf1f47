/*
 * Prints a refusal line unless its hash is already in a list of those told. The list and the mutex
 * guarding it are function-local statics, built at first use and shared by both functions.
 */
#include "platform/system/Refusals.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/system/HashBytes.h"

namespace plat {

namespace {

// A visit refuses a few members at most; past this every refusal is told.
constexpr size_t MaxRememberedRefusals = 64;

std::mutex& RefusalLock() {
    static std::mutex lock;
    return lock;
}

std::vector<uint64_t>& Told() {
    static std::vector<uint64_t> told;
    return told;
}

}  // namespace

void ReportRefusal(const void* data, size_t size, const char* line) {
    if (!line) return;
    // Hashing the size first makes the boundary between data and line part of the key.
    uint64_t key = HashBytes(HashStart, &size, sizeof size);
    if (data) key = HashBytes(key, data, size);
    key = HashBytes(key, line, std::strlen(line));
    {
        std::lock_guard<std::mutex> hold(RefusalLock());
        std::vector<uint64_t>& told = Told();
        for (uint64_t k : told)
            if (k == key) return;
        if (told.size() < MaxRememberedRefusals) told.push_back(key);
    }
    // Printed after the lock is released, so slow output does not block other threads.
    std::fprintf(stderr, "%s\n", line);
}

void ForgetRefusals() {
    std::lock_guard<std::mutex> hold(RefusalLock());
    Told().clear();
}

}  // namespace plat
