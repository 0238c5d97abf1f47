/*
 * Fills a byte table from the shared generator, then hands its bytes out as a ring. Generate must
 * run before the first NextByte, because the constructor leaves the bytes unset.
 */
#include "puzzle/RandomByteTable.h"

#include <new>

#include "puzzle/Random.h"

RandomByteTable::RandomByteTable(int divisor, int length)
    : count(length), modulus(divisor < 257 ? divisor : 256) {
    if (count <= 0) {
        count = 0;
        return;
    }
    bytes.reset(new (std::nothrow) uint8_t[count]);
    if (!bytes) count = 0;
}

RandomByteTable::~RandomByteTable() = default;

int RandomByteTable::Generate(int startSeed) {
    // This restarts the sequence for other users of Random too.
    Random::Seed(static_cast<uint32_t>(startSeed));
    seed = startSeed;
    for (int i = 0; i < count; ++i) {
        int v = Random::Next();
        // A modulus of 0 would divide by zero; such a table keeps the low byte.
        bytes[i] = static_cast<uint8_t>(modulus != 0 ? v % modulus : v);
    }
    return count;
}

int RandomByteTable::NextByte() {
    if (count <= 0) return 0;
    readIndex = (readIndex + 1) % count;
    return bytes[readIndex];
}
