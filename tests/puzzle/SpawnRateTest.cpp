/*
 * Checks how difficulty and level set the spawn percentage and the scroll interval, and when that
 * interval is worked out anew. SpawnPercent and RetimeKeepFraction follow the fixture's level,
 * whereas RetimeForLevel takes the level as an argument. Vanishing groups stretch the interval and
 * penalties divide it. The last tests show that a new level takes effect only once a leaving die
 * finds its group's counter at zero or brings it there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"

namespace {

TEST_F(BoardLogic, SpawnPercentFollowsTheLevelInSinglePrecision) {
    struct Case {
        Difficulty difficulty;
        int level, percent;
    } cases[] = {
        {Easy, 1, 15},   {Easy, 5, 17},   {Easy, 25, 25},   {Normal, 1, 20},  {Normal, 50, 38},
        {Hard, 1, 15},   {Hard, 75, 47},  {Luna, 1, 45},    {Luna, 4, 46},    {Luna, 100, 70},
    };
    for (const Case& k : cases) {
        board->difficulty = k.difficulty;
        level = k.level;
        EXPECT_EQ(board->SpawnPercent(), k.percent) << k.difficulty << " level " << k.level;
    }
    // The exact forms hold for every level.
    for (level = 1; level <= 100; ++level) {
        board->difficulty = Easy;
        // Integer division drops the fraction just as the board does: level 4 gives 15 + 8 / 5 =
        // 16.
        EXPECT_EQ(board->SpawnPercent(), 15 + 2 * level / 5) << level;
        board->difficulty = Normal;
        EXPECT_EQ(board->SpawnPercent(), 20 + 9 * level / 25) << level;
        board->difficulty = Hard;
        EXPECT_EQ(board->SpawnPercent(), 15 + 32 * level / 75) << level;
        board->difficulty = Luna;
        EXPECT_EQ(board->SpawnPercent(), 45 + level / 4) << level;
    }
    // An unknown difficulty spawns nothing, while for the interval below it gets the same 569 as
    // Normal at level 1.
    board->difficulty = static_cast<Difficulty>(7);
    EXPECT_EQ(board->SpawnPercent(), 0);
}

// Easy is listed in full because its values do not quite follow 600 - 12 x level: level 4 gives
// 551 where whole numbers would give 552. Reworking the arithmetic can shift single entries by a
// tick.
TEST_F(BoardLogic, BaseIntervalsMatchTheTables) {
    const std::vector<int> easy = {588, 576, 564, 551, 539, 528, 515, 504, 492, 479, 468, 456, 444,
                                   432, 419, 407, 396, 384, 372, 359, 348, 336, 324, 312, 300};
    board->difficulty = Easy;
    for (int l = 1; l <= 25; ++l) {
        board->RetimeForLevel(l);
        EXPECT_EQ(board->scrollInterval, easy[l - 1]) << "Easy level " << l;
    }
    struct Case {
        Difficulty difficulty;
        int level, interval;
    } cases[] = {
        {Normal, 1, 569}, {Normal, 4, 553}, {Normal, 20, 465}, {Normal, 45, 327}, {Normal, 49, 305}, {Normal, 50, 300},
        {Hard, 1, 561},   {Hard, 4, 551},   {Hard, 25, 481},   {Hard, 60, 365},   {Hard, 74, 318},   {Hard, 75, 315},
        {Luna, 1, 529},   {Luna, 5, 526},   {Luna, 20, 513},   {Luna, 40, 497},   {Luna, 90, 457},   {Luna, 100, 450},
        {static_cast<Difficulty>(9), 1, 569},
    };
    for (const Case& k : cases) {
        board->difficulty = k.difficulty;
        board->RetimeForLevel(k.level);
        EXPECT_EQ(board->scrollInterval, k.interval) << k.difficulty << " level " << k.level;
    }
}

// Levels climb past a difficulty's table (up to 100) when one group scores
// enough; Easy's formula then goes to zero and below.
TEST_F(BoardLogic, IntervalsNeverFallBelowOneTick) {
    struct Case {
        Difficulty difficulty;
        int level;
        bool groupFiveVanishing;
        int scroll, penalty;  // the penalty interval after eleven penalties
    } cases[] = {
        {Easy, 25, false, 300, 25},  {Easy, 54, false, 1, 1},      {Easy, 54, true, 1, 1},
        {Easy, 100, false, 1, 1},    {Normal, 50, false, 300, 25}, {Normal, 100, false, 25, 2},
        {Hard, 75, false, 315, 26},  {Hard, 100, false, 232, 19},  {Luna, 100, false, 450, 37},
    };
    for (const Case& k : cases) {
        board->difficulty = k.difficulty;
        // Written in every case, so that a vanishing group does not carry over into the next one.
        board->vanishingByGroup[5] = k.groupFiveVanishing ? 1 : 0;
        board->RetimeForLevel(k.level);
        EXPECT_EQ(board->scrollInterval, k.scroll) << k.difficulty << " level " << k.level;
        // RaisePenalty counts on from the previous case unless this is reset. After eleven
        // penalties the interval is a twelfth of the scroll interval, cut to a whole number: 315 /
        // 12 = 26.25 gives 26. An interval of 1 stays at 1 instead of falling to 0.
        board->penaltyCount = 0;
        for (int i = 0; i < 11; ++i) board->RaisePenalty();
        EXPECT_EQ(board->penaltyInterval, k.penalty) << k.difficulty << " level " << k.level;
    }
}

TEST_F(BoardLogic, VanishingColourGroupsLengthenTheInterval) {
    board->difficulty = Easy;
    struct Case {
        std::vector<int> groups;
        int base, interval;
    } cases[] = {
        {{0}, 300, 340}, {{5}, 300, 540}, {{5}, 588, 1058}, {{0, 1, 2, 3, 4, 5}, 300, 1140},
    };
    for (const Case& k : cases) {
        for (int& g : board->vanishingByGroup) g = 0;
        // The size of the counter does not matter, only that it is not zero.
        for (int g : k.groups) board->vanishingByGroup[g] = 2;
        // On Easy, level 25 has the base 300 and level 1 has 588.
        board->RetimeForLevel(k.base == 300 ? 25 : 1);
        EXPECT_EQ(board->scrollInterval, k.interval) << k.groups.size() << " groups, base " << k.base;
    }
}

// The counter is scaled along with the interval: 294 of 588 is half way, so it becomes 150 of 300.
// Left at 294, the scroll would be almost due at once.
TEST_F(BoardLogic, RetimeKeepsTheScrollsProgress) {
    board->difficulty = Easy;
    board->scrollInterval = 588;
    board->scrollCounter = 294;
    level = 25;
    board->RetimeKeepFraction();
    EXPECT_EQ(board->scrollInterval, 300);
    EXPECT_EQ(board->scrollCounter, 150);
}

TEST_F(BoardLogic, ALevelRiseAloneLeavesTheIntervalUntilADieLeaves) {
    board->difficulty = Easy;
    board->RetimeForLevel(1);
    board->scrollInterval = 588;
    level = 25;
    for (int t = 0; t < 5; ++t) board->Update();
    EXPECT_EQ(board->scrollInterval, 588);

    // A die that never vanished sinks away while its group's counter is 0.
    Die* d = Put(3, 5, 2);
    // Sinking does not raise the group's counter, so it is still 0 when the die leaves. That alone
    // is enough to retime the board for level 25.
    d->StartSink();
    for (int t = 0; t < 260 && Cell(3, 5); ++t) board->Update();
    ASSERT_EQ(Cell(3, 5), nullptr);
    EXPECT_EQ(board->scrollInterval, 300);
}

TEST_F(BoardLogic, ANonZeroCounterKeepsTheIntervalWhenAnotherDieLeaves) {
    board->difficulty = Normal;
    board->vanishingByGroup[1] = 2;
    // 777 is no result of the level 1 timing, so any retiming would show. Lowering 2 to 1 keeps
    // it, lowering 1 to 0 retimes to 569, and a further call leaves the counter at 0 instead of
    // going negative.
    board->scrollInterval = 777;
    Die* d = Put(3, 5, 1);  // value 2: group 1
    board->LowerColourCounter(d);
    EXPECT_EQ(board->vanishingByGroup[1], 1);
    EXPECT_EQ(board->scrollInterval, 777);
    board->LowerColourCounter(d);
    EXPECT_EQ(board->vanishingByGroup[1], 0);
    EXPECT_EQ(board->scrollInterval, 569);
    board->LowerColourCounter(d);
    EXPECT_EQ(board->vanishingByGroup[1], 0);
}

}  // namespace
