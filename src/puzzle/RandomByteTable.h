#pragma once
#include <cstdint>
#include <memory>

// A fixed table of pseudo-random bytes drawn from the shared generator. The
// board feeds its dice from it: one byte per column of a new row, one more per
// die for its orientation.
class RandomByteTable {
public:
    // modulus is kept when below 257, else 256. A table that cannot be
    // allocated is empty (count 0).
    RandomByteTable(int modulus, int count);
    virtual ~RandomByteTable();
    RandomByteTable(const RandomByteTable&) = delete;
    RandomByteTable& operator=(const RandomByteTable&) = delete;

    // Reseeds the shared generator and refills every byte; readIndex stays.
    virtual int Generate(int seed);

    // The reading rule: step readIndex on (wrapping at count), then the byte
    // there, so a fresh table yields bytes[1] first. An empty table yields 0.
    int NextByte();

    int count;
    int modulus;
    int readIndex = 0;
    int seed = 0;
    std::unique_ptr<uint8_t[]> bytes;
};
