/*
 * Places dice by hand, calls Match at the cell where the last one landed and checks what follows:
 * score reports, die states, counters of vanishing dice, scroll interval and effects. The reports
 * come through a plain callback and pile up in one file-level list, so a test that expects an
 * exact list needs it cleared first. Tests that call Make again also hook the callback and retime
 * the board again before placing dice. The last two tests let Update and Advance run as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoardFixture.h"
#include "puzzle/AttachedEffect.h"

namespace {

struct Scored {
    int chain, count, value;
    bool operator==(const Scored&) const = default;
};
std::vector<Scored> scored;

void RecordScore(GameStage*, int chain, int count, int value) { scored.push_back({chain, count, value}); }

class Matching : public BoardLogic {
protected:
    void SetUp() override {
        BoardLogic::SetUp();
        scored.clear();
        board->scoreCallback = RecordScore;
        // With nothing vanishing this gives the interval of 569 that the expected values start
        // from.
        board->RetimeForLevel(1);
    }
};

// Face-sheet cell of a value.
int CellOf(int value) { return value - 1; }

TEST_F(Matching, WorkedExampleBuildsAChain) {
    Put(2, 5, CellOf(3));
    Put(3, 5, CellOf(3));
    Put(2, 6, CellOf(3));
    Put(3, 6, CellOf(3));  // the fourth lands
    board->Match(3, 6);
    ASSERT_EQ(scored, (std::vector<Scored>{{1, 4, 3}}));
    for (int c = 2; c <= 3; ++c)
        for (int r = 5; r <= 6; ++r) {
            EXPECT_EQ(Cell(c, r)->state, DieState::Vanishing);
            EXPECT_EQ(Cell(c, r)->chain, 1);
        }
    // Value 3 counts in group 2 here; on Hard and Luna the high values map to other groups.
    EXPECT_EQ(board->vanishingByGroup[2], 4);
    EXPECT_EQ(board->scrollInterval, 796);  // 569 x 1.4: re-timed with group 2 counted
    EXPECT_EQ(maxChain, 1);
    EXPECT_EQ(EffectCount(EffectType::Attached), 4);
    EXPECT_EQ(EffectCount(EffectType::Number), 4);

    // A tick well past zero shows whether the second match restarts dice that are vanishing
    // already.
    for (int c = 2; c <= 3; ++c)
        for (int r = 5; r <= 6; ++r) Cell(c, r)->vanishTick = 30;
    Put(4, 6, CellOf(3));
    board->Match(4, 6);
    ASSERT_EQ(scored.size(), 2u);
    // The count covers the whole group, the four vanishing threes and the new one, while the chain
    // goes up by one.
    EXPECT_EQ(scored[1], (Scored{2, 5, 3}));
    EXPECT_EQ(Cell(2, 5)->vanishTick, 30);
    EXPECT_EQ(Cell(4, 6)->vanishTick, 0);
    EXPECT_EQ(Cell(2, 5)->chain, 2);
    EXPECT_EQ(board->vanishingByGroup[2], 5);
    EXPECT_EQ(maxChain, 2);
    // The second match adds an effect for each die of the group, old ones too: 4 + 5.
    EXPECT_EQ(EffectCount(EffectType::Attached), 9);
}

// A group needs as many dice as its value, so five sixes and two threes each fall one short; ones
// are left out whatever their number.
TEST_F(Matching, GroupsThatDoNotQualify) {
    struct Case {
        const char* name;
        std::vector<BoardCell> cells;
        int value;
    } cases[] = {
        {"ones never group", {{1, 3}, {2, 3}, {3, 3}, {1, 4}}, 1},
        {"five sixes", {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}, 6},
        {"two threes", {{5, 7}, {6, 7}}, 3},
    };
    for (const Case& k : cases) {
        Make(Normal, Faces1To6);
        board->scoreCallback = RecordScore;
        scored.clear();
        board->RetimeForLevel(1);
        for (const BoardCell& c : k.cells) Put(c.column, c.row, CellOf(k.value));
        const BoardCell landed = k.cells.back();
        board->Match(landed.column, landed.row);
        EXPECT_TRUE(scored.empty()) << k.name;
        for (const BoardCell& c : k.cells) EXPECT_EQ(Cell(c.column, c.row)->state, DieState::Idle) << k.name;
        EXPECT_EQ(board->scrollInterval, 569) << k.name;
        EXPECT_EQ(EffectCount(EffectType::Attached), 0) << k.name;
    }
}

TEST_F(Matching, CornerGroupOfThreeOnTheNewestRow) {
    Put(6, 11, CellOf(3));
    Put(7, 11, CellOf(3));
    Put(6, 10, CellOf(3));
    Put(5, 10, CellOf(2));
    // The landed die reaches (7, 11) through (6, 11), so the search has to go on from each three
    // it finds. The two beside it must stay out.
    board->Match(6, 10);
    ASSERT_EQ(scored, (std::vector<Scored>{{1, 3, 3}}));
    EXPECT_EQ(Cell(7, 11)->state, DieState::Vanishing);
    EXPECT_EQ(Cell(5, 10)->state, DieState::Idle);
}

TEST_F(Matching, BusyDiceNeitherJoinNorBridge) {
    // A chain of fours through an appearing and a sinking die.
    Put(1, 5, CellOf(4));
    Put(2, 5, CellOf(4));
    Put(3, 5, CellOf(4), DieState::Appearing);
    Put(4, 5, CellOf(4));
    Put(5, 5, CellOf(4));
    Put(2, 6, CellOf(4), DieState::Sinking);
    Put(2, 7, CellOf(4));
    // From (2, 5) just (1, 5) can be reached, two fours where four are needed. Passing through the
    // busy dice would add (4, 5), (5, 5) and (2, 7) and make a group.
    board->Match(2, 5);
    EXPECT_TRUE(scored.empty());

    // A vanishing die does join and bridge: (2, 5), (1, 5), (1, 4) and (1, 3) make the four.
    Put(1, 4, CellOf(4), DieState::Vanishing);
    Put(1, 3, CellOf(4));
    board->Match(2, 5);
    ASSERT_EQ(scored, (std::vector<Scored>{{1, 4, 4}}));
    EXPECT_EQ(Cell(3, 5)->state, DieState::Appearing);
    EXPECT_EQ(Cell(4, 5)->state, DieState::Idle);
    EXPECT_EQ(Cell(2, 7)->state, DieState::Idle);
    // The die that was vanishing already is not counted again.
    EXPECT_EQ(board->vanishingByGroup[3], 3);
}

TEST_F(Matching, DeadRowsStillJoin) {
    board->firstLiveRow = 4;
    Put(3, 1, CellOf(2));
    Put(3, 2, CellOf(2));
    board->Match(3, 2);
    ASSERT_EQ(scored, (std::vector<Scored>{{1, 2, 2}}));
}

// Sevens to nines on the two easy levels keep the scroll while one of their
// value still vanishes, as lower values do, without lengthening the interval.
TEST_F(Matching, HighValuesAreCountedWithoutLengtheningTheScroll) {
    for (Difficulty difficulty : {Easy, Normal}) {
        Make(difficulty, Faces1And5To9);
        board->scoreCallback = RecordScore;
        scored.clear();
        board->RetimeForLevel(1);
        const int base = board->scrollInterval;
        for (int c = 0; c < 7; ++c) Put(c, 5, CellOf(7));
        board->Match(6, 5);
        ASSERT_EQ(scored, (std::vector<Scored>{{1, 7, 7}})) << difficulty;
        EXPECT_EQ(board->vanishingByGroup[6], 7);
        EXPECT_EQ(board->scrollInterval, base);

        // 777 is a marker: a retiming would overwrite it, so its survival shows that lowering the
        // count from 7 to 1 leaves the scroll alone.
        board->scrollInterval = 777;
        board->scrollCounter = 100;
        for (int c = 0; c < 6; ++c) board->LowerColourCounter(Cell(c, 5));
        EXPECT_EQ(board->vanishingByGroup[6], 1);
        EXPECT_EQ(board->scrollInterval, 777) << difficulty;
        EXPECT_EQ(board->scrollCounter, 100);
        // The last die brings the count to 0, and that retimes the scroll. The counter keeps its
        // share of the interval: on Normal 569 x 100 / 777 is 73.2, cut to 73.
        board->LowerColourCounter(Cell(6, 5));
        EXPECT_EQ(board->vanishingByGroup[6], 0);
        EXPECT_EQ(board->scrollInterval, base) << difficulty;
        EXPECT_EQ(board->scrollCounter, static_cast<int>(static_cast<float>(base) * (100.f / 777.f)));
    }
    // Groups 6 to 8 alone leave the colour factor at nothing.
    for (int g = 6; g < BoardColourGroups; ++g) {
        // One group at a time is set, so an interval other than 569 points at that group. The
        // board is the Normal one left by the loop above.
        for (int& n : board->vanishingByGroup) n = 0;
        board->vanishingByGroup[g] = 1;
        board->RetimeForLevel(1);
        EXPECT_EQ(board->scrollInterval, 569) << "group " << g;
    }
}

// On Hard and Luna the high values belong to groups 1 to 5 and time the scroll.
TEST_F(Matching, HighValuesOnHardAndLunaLengthenTheScroll) {
    struct Case {
        Difficulty difficulty;
        int value, group, interval;
    } cases[] = {
        {Hard, 7, 5, 1009}, {Hard, 8, 0, 635}, {Luna, 7, 3, 811}, {Luna, 9, 5, 952},
    };
    for (const Case& k : cases) {
        Make(k.difficulty, Faces1And5To9);
        board->scoreCallback = RecordScore;
        board->RetimeForLevel(1);
        // Fills row 5 from column 0, eight to a row. The ninth die of value 9 wraps to (0, 6),
        // which still touches (0, 5).
        for (int c = 0; c < k.value; ++c) Put(c % 8, 5 + c / 8, CellOf(k.value));
        board->Match(0, 5);
        EXPECT_EQ(board->vanishingByGroup[k.group], k.value) << k.difficulty << " value " << k.value;
        EXPECT_EQ(board->scrollInterval, k.interval) << k.difficulty << " value " << k.value;
        for (int g = BoardTimedColourGroups; g < BoardColourGroups; ++g) EXPECT_EQ(board->vanishingByGroup[g], 0);
    }
}

TEST_F(Matching, LandingThroughUpdateMatchesAndVanishedDiceLeave) {
    // Far more than the 410 updates that can follow, so the scroll does not shift cells that are
    // checked by position.
    board->scrollInterval = 100000;
    Put(2, 5, CellOf(2));
    Die* roller = Put(3, 4, CellOf(5));
    roller->faces[1] = CellOf(2);  // comes on top rolling up
    roller->SetRollDuration(4);
    ASSERT_EQ(board->CanRoll(3, 4, DieState::RollUp), RollCheck::Free);
    roller->StartRoll(DieState::RollUp);
    for (int t = 0; t < 10 && scored.empty(); ++t) board->Update();
    ASSERT_EQ(scored, (std::vector<Scored>{{1, 2, 2}}));
    EXPECT_EQ(Cell(3, 5), roller);
    EXPECT_EQ(board->vanishingByGroup[1], 2);

    for (int t = 0; t < 400 && (Cell(3, 5) || Cell(2, 5)); ++t) board->Update();
    EXPECT_EQ(Cell(3, 5), nullptr);
    EXPECT_EQ(Cell(2, 5), nullptr);
    EXPECT_EQ(board->vanishingByGroup[1], 0);
    EXPECT_EQ(EffectCount(EffectType::Attached), 0);
}

TEST_F(Matching, GlowOfADieDroppedOffRowZeroForgetsIt) {
    // Vanishing dice on a dead row can still be on the board when row 0 drops off.
    board->firstLiveRow = 3;
    Put(3, 0, CellOf(2));
    Put(4, 0, CellOf(2));
    board->Match(4, 0);
    ASSERT_EQ(EffectCount(EffectType::Attached), 2);
    // Without a glow model the glows gave up; follow the dice as loaded ones do.
    int i = 0;
    for (EffectNode* node = board->effects->head->next; node; node = node->next) {
        // The list holds other effects too, such as the numbers, so the type is checked before the
        // cast.
        if (node->effect->type != EffectType::Attached) continue;
        auto* glow = static_cast<AttachedEffect*>(node->effect);
        glow->die = Cell(3 + (i++ == 0), 0);
        glow->startChain = glow->die->chain;
        glow->duration = glow->die->vanishDuration;
    }
    ASSERT_EQ(board->Advance(), 1);
    // Has to run after Advance: the glows then point at dice that left with row 0 and must end
    // instead of following them.
    board->effects->Update();
    EXPECT_EQ(EffectCount(EffectType::Attached), 0);
    EXPECT_EQ(board->vanishingByGroup[1], 0);
}

}  // namespace
