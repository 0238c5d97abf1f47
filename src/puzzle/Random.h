#pragma once
#include <cstdint>

// The program's one random generator: a linear congruential generator
// (214013, 2531011) with 15-bit results from bits 16 to 30; state 1 until seeded.
namespace Random {
void Seed(uint32_t seed);
int Next();  // 0 to 32767
}
