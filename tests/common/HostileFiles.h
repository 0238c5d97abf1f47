#pragma once
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The lines of what a refusal wrote on standard error.
inline int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The hostile sample files kept under tests/hostile/.
std::vector<unsigned char> ReadHostileFile(const char* name);
std::string ReadHostileText(const char* name);

// The largest single allocation made while one of these is alive, seen through
// the sanitizer's allocation hooks. Without the sanitizer nothing is seen and
// Available() is false.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool Available();
    size_t Bytes() const;
};

// What a refused hostile file may allocate on its way out: the small
// allocations of the libraries, never the sizes the file claims.
constexpr size_t SmallAllocationBytes = size_t(4) << 20;
