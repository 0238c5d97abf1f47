/*
 * Keeps one 32-bit state that callers share, so their draws interleave.
 */
#include "puzzle/Random.h"

namespace Random {
namespace {
uint32_t state = 1;
}

void Seed(uint32_t seed) { state = seed; }

int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}
}  // namespace Random
