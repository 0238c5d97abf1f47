/*
 * Pins the shared pseudo-random generator and the byte tables filled from it to exact values.
 * Generate seeds the generator, fills the table and returns its size; NextByte then walks the
 * table in a circle with an index of its own. The generator's state is global, so a test that
 * expects particular numbers seeds it first or runs in a new process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "puzzle/Random.h"
#include "puzzle/RandomByteTable.h"

TEST(Random, UnseededStateIsOneAndReseedingRepeats) {
    // State 1: the generator's well-known opening values.
    Random::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int v : expected) EXPECT_EQ(Random::Next(), v);
    Random::Seed(1);
    EXPECT_EQ(Random::Next(), 41);
}

TEST(Random, AFreshProcessStartsFromStateOne) {
    // Only a fresh process shows the state before any seeding (the book's
    // spark count is drawn then); the threadsafe style re-runs this binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if its first three draws are those of state 1. It runs this test
    // from the top, so a draw placed above this statement would spoil the result.
    EXPECT_EXIT(
        {
            const bool fromOne = Random::Next() == 41 && Random::Next() == 18467 && Random::Next() == 6334;
            std::exit(fromOne ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Random, ValuesStayInFifteenBits) {
    // Starts from the largest 32-bit seed, with all bits set.
    Random::Seed(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        int v = Random::Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
}

TEST(RandomByteTable, BoardTableSeededWithTenBeginsAsListed) {
    RandomByteTable t(256, 2550);
    ASSERT_EQ(t.count, 2550);
    EXPECT_EQ(t.Generate(10), 2550);
    EXPECT_EQ(t.seed, 10);
    EXPECT_EQ(t.readIndex, 0);
    const int first[] = {71, 3, 200, 126, 129, 120, 66, 196, 206, 107, 22, 125};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(t.bytes[i], first[i]) << "byte " << i;
}

// Bytes hold 0 to 255, so 256 is the largest modulus of use; 257 and 300 are both cut to it, while
// 100 stays.
TEST(RandomByteTable, ModulusAbove256IsStoredAs256) {
    struct Case {
        int given, stored;
    } cases[] = {{300, 256}, {256, 256}, {257, 256}, {100, 100}};
    for (const Case& c : cases) {
        RandomByteTable t(c.given, 16);
        EXPECT_EQ(t.modulus, c.stored) << c.given;
    }
}

TEST(RandomByteTable, SmallModulusKeepsBytesBelowIt) {
    RandomByteTable t(7, 500);
    t.Generate(3);
    for (int i = 0; i < 500; ++i) ASSERT_LT(t.bytes[i], 7);
}

TEST(RandomByteTable, GeneratingTwiceGivesTheSameBytesAndKeepsTheReadIndex) {
    RandomByteTable t(256, 2550);
    t.Generate(10);
    t.NextByte();
    t.NextByte();
    std::vector<uint8_t> before(t.bytes.get(), t.bytes.get() + t.count);
    t.Generate(10);
    // Generating again rewrites the bytes but does not rewind the reader, which stays at 2 after
    // two reads.
    EXPECT_EQ(t.readIndex, 2);
    EXPECT_EQ(std::vector<uint8_t>(t.bytes.get(), t.bytes.get() + t.count), before);
}

// The index moves before the read, so the first call returns bytes[1], which is 3, and bytes[0]
// comes last.
TEST(RandomByteTable, ReadsStartAtTheSecondByteAndWrapAfter2550) {
    RandomByteTable t(256, 2550);
    t.Generate(10);
    EXPECT_EQ(t.NextByte(), 3);
    EXPECT_EQ(t.NextByte(), 200);
    EXPECT_EQ(t.NextByte(), 126);
    // Three reads plus these 2546 make 2549 and leave the index on the last byte; the next read
    // wraps.
    for (int i = 3; i < 2549; ++i) t.NextByte();
    EXPECT_EQ(t.NextByte(), 71);  // the 2550th read: bytes[0]
    EXPECT_EQ(t.readIndex, 0);
    EXPECT_EQ(t.NextByte(), 3);
}

// Filling a table disturbs whoever draws from Random next: equal seeds and sizes leave the
// generator in the same state, whatever was drawn in between.
TEST(RandomByteTable, GenerateReseedsTheSharedGenerator) {
    RandomByteTable t(256, 2550);
    t.Generate(10);
    int after = Random::Next();
    RandomByteTable u(256, 2550);
    u.Generate(10);
    EXPECT_EQ(Random::Next(), after);
}

TEST(RandomByteTable, AnEmptyTableReadsZeroWithoutDividing) {
    // What a failed allocation leaves: count 0, no bytes.
    RandomByteTable t(256, 0);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.Generate(10), 0);
    EXPECT_EQ(t.NextByte(), 0);
    EXPECT_EQ(t.readIndex, 0);
    // A negative size is stored as 0 and then behaves like the empty table.
    RandomByteTable negative(256, -5);
    EXPECT_EQ(negative.count, 0);
    EXPECT_EQ(negative.NextByte(), 0);
}

TEST(RandomByteTable, ZeroModulusDoesNotDivideByZero) {
    RandomByteTable t(0, 8);
    Random::Seed(10);
    EXPECT_EQ(t.Generate(10), 8);
    // The same first byte as with modulus 256: the draw is stored without a remainder being taken.
    EXPECT_EQ(t.bytes[0], 71);
}
