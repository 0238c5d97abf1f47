/*
 * Checks the rules of the board without drawing: the scroll that brings new rows, penalties,
 * rolling, crushing, sinking and the feed of random bytes behind new dice. Most tests place dice
 * in the fixture's grid, set board fields directly, then call Advance once or Update tick by tick
 * and look at the cells. Where the scroll would disturb the rule under test, its interval is set
 * to 100000 ticks so that it never comes due. One global, refuseSize, reaches past the board: the
 * replaced operator new below reads it on every nothrow allocation in the program.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "BoardFixture.h"
#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "platform/sound/SoundDevice.h"

// Lets a test refuse the next nothrow allocation of one size, to stand in for
// a machine out of memory. Everything else allocates as usual.
namespace {
// Size in bytes of the allocation to refuse; 0 refuses nothing.
std::size_t refuseSize = 0;
}

// Replaces the nothrow form for the whole program, which is why it stands outside the unnamed
// namespace. The match is by size alone, so the first nothrow request of that size takes the
// refusal, whatever it is for.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (refuseSize != 0 && n == refuseSize) {
        // Cleared before returning, so one setting refuses one allocation.
        refuseSize = 0;
        return nullptr;
    }
    try {
        // The ordinary form reports failure by throwing. That has to be turned into null here,
        // since an exception leaving a noexcept function ends the program.
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}

namespace {

TEST(BoardStart, MakesAnEmptyGridWithTheFeedAndTheCrushValue) {
    int level = 1, chain = 0;
    Board board(nullptr, nullptr, &level, &chain, nullptr);
    EXPECT_EQ(board.scrollInterval, 300);
    EXPECT_EQ(board.rows, 12);
    EXPECT_EQ(board.columns, 8);
    EXPECT_EQ(board.firstLiveRow, 1);
    EXPECT_EQ(board.difficulty, Normal);
    EXPECT_EQ(board.dieKind, Faces1To6);
    // The crush values are filled in by Start, so a board that has not been started has none.
    for (int v : board.crushValues) EXPECT_EQ(v, 0);

    BoardActor actor;
    board.Start(&actor, 10, Luna, Faces1And5To9);
    ASSERT_TRUE(board.randomBytes);
    EXPECT_EQ(board.randomBytes->count, 2550);
    EXPECT_EQ(board.randomBytes->readIndex, 0);
    EXPECT_EQ(board.crushValues[0], 1);
    EXPECT_EQ(board.player, &actor);
    EXPECT_EQ(board.difficulty, Luna);
    EXPECT_EQ(board.dieKind, Faces1And5To9);
    for (Die* d : board.dice) EXPECT_EQ(d, nullptr);
    // The tiles are laid flat below the dice.
    EXPECT_FLOAT_EQ(board.baseMatrix.m[1][2], 1.f);
    EXPECT_FLOAT_EQ(board.baseMatrix.m[3][2], -0.5f);
}

TEST_F(BoardLogic, FirstAdvanceOfEachDifficultyDrawsTheSameDice) {
    struct Case {
        Difficulty difficulty;
        std::vector<int> columns;
        std::vector<int> orientationBytes;
        int readIndex;
    } cases[] = {
        {Easy, {0}, {200}, 9},
        {Normal, {0}, {200}, 9},
        {Hard, {0}, {200}, 9},
        {Luna, {0, 4, 6}, {200, 196, 22}, 11},
    };
    // Each of the eight columns reads one byte, and each die made reads one more for its
    // orientation. One die gives 8 + 1 = 9 bytes, and Luna's three give 8 + 3 = 11.
    for (const Case& k : cases) {
        Make(k.difficulty, Faces1To6);
        const int before = board->randomBytes->readIndex;
        ASSERT_EQ(board->Advance(), 1);
        std::vector<int> columns;
        for (int c = 0; c < 8; ++c)
            if (Cell(c, 11)) columns.push_back(c);
        EXPECT_EQ(columns, k.columns) << k.difficulty;
        EXPECT_EQ(board->randomBytes->readIndex, k.readIndex) << k.difficulty;
        // Each die takes the byte after its column's.
        std::vector<int> bytes;
        // Follows the feed by hand. The index names the last byte read, so it moves on before each
        // read: starting from 0, column 0 takes byte 1, its die byte 2, and column 1 byte 3.
        int index = before;
        for (int c = 0; c < 8; ++c) {
            ++index;
            if (Cell(c, 11)) bytes.push_back(board->randomBytes->bytes[++index]);
        }
        EXPECT_EQ(bytes, k.orientationBytes) << k.difficulty;
        for (int c : columns) EXPECT_EQ(Cell(c, 11)->state, DieState::Appearing);
    }
}

TEST_F(BoardLogic, AdvanceComesOnTheTickThatPassesTheInterval) {
    board->scrollInterval = 40;
    for (int t = 0; t < 40; ++t) board->Update();
    // Reaching the interval is not enough. After 40 ticks the counter equals it and the rows have
    // glided a full step; the 41st tick brings the new row and starts again from 0.
    EXPECT_EQ(board->scrollCounter, 40);
    EXPECT_EQ(DiceOnBoard(), 0);
    EXPECT_FLOAT_EQ(board->scrollProgress, 1.f);
    board->Update();
    EXPECT_EQ(board->scrollCounter, 0);
    EXPECT_EQ(DiceOnBoard(), 1);
    EXPECT_FLOAT_EQ(board->scrollProgress, 0.f);

    // A longer interval does not send the rows back.
    for (int t = 0; t < 20; ++t) board->Update();
    EXPECT_FLOAT_EQ(board->scrollProgress, 0.5f);
    // The plain quotient would now be 21 / 80, about 0.26, and the rows would jump back. The
    // progress holds at 0.5 instead.
    board->scrollInterval = 80;
    board->Update();
    EXPECT_FLOAT_EQ(board->scrollProgress, 0.5f);
}

TEST_F(BoardLogic, AdvanceShiftsRowsSinksTheFirstLiveRowAndRingsTheTiles) {
    // Tiles are moved and not made anew, so the test keeps the pointers and expects the same
    // objects in row 11 afterwards.
    FloorCell* row0[8];
    for (int c = 0; c < 8; ++c) row0[c] = Tile(c, 0);
    FloorCell* row2 = Tile(3, 2);
    Put(2, 0, 2, DieState::Sinking);
    Die* onLive = Put(5, 1, 2);
    Die* vanishingOnLive = Put(6, 1, 2, DieState::Vanishing);
    Die* above = Put(4, 4, 3);
    actor.row = 6;

    // Everything moves down one row: row 0 falls off with its die, and row 1 arrives in its place
    // and starts to sink.
    ASSERT_EQ(board->Advance(), 1);
    EXPECT_EQ(Cell(2, 0), nullptr);
    EXPECT_EQ(Cell(5, 0), onLive);
    EXPECT_EQ(onLive->state, DieState::Sinking);
    EXPECT_EQ(Cell(6, 0), vanishingOnLive);
    EXPECT_EQ(Cell(4, 3), above);
    EXPECT_EQ(Tile(3, 1), row2);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(Tile(c, 11), row0[c]);
        EXPECT_EQ(Tile(c, 11)->state, FloorCellState::Appearing);
        EXPECT_EQ(Tile(c, 0)->state, FloorCellState::Sinking);
    }
    // Only the die that had not started to leave is a penalty.
    EXPECT_EQ(board->penaltyCount, 1);
    // The character's row goes down with the floor, so it stays on the same tile.
    EXPECT_EQ(actor.row, 5);
}

TEST_F(BoardLogic, ADieTheCharacterHoldsIsLetGoWhenItDropsOffTheBoard) {
    Die* held = Put(3, 0, 2, DieState::Sinking);
    held->held = 1;
    actor.carriedDie = held;
    ASSERT_EQ(board->Advance(), 1);
    EXPECT_EQ(Cell(3, 0), nullptr);
    // The die has left the board, so the character must not go on pointing at it.
    EXPECT_EQ(actor.carriedDie, nullptr);
}

TEST_F(BoardLogic, RefusedAdvanceEndsTheGameOnlyWhenRowTenHasFallen) {
    // With only the last row alive there is nothing left to advance into, so Advance is refused.
    // The counter is put at its limit so that the very next Update tries it.
    board->firstLiveRow = 11;
    board->scrollCounter = board->scrollInterval;
    // gameOver is set at once, but Update still returns 0. It returns 1 only later, once the tiles
    // of row 10 have sunk far enough.
    EXPECT_EQ(board->Update(), 0);
    EXPECT_EQ(board->gameOver, 1);
    EXPECT_EQ(board->scrollCounter, 0);

    for (int c = 0; c < 8; ++c) Tile(c, 10)->SetState(FloorCellState::Sinking);
    int endTick = -1;
    // Stops at the first 1, so endTick is the earliest tick that ends the game; -1 would mean it
    // never came.
    for (int t = 1; t <= 200 && endTick < 0; ++t)
        if (board->Update() == 1) endTick = t;
    EXPECT_EQ(endTick, 150);  // half the tile's 300-tick duration
}

TEST_F(BoardLogic, GameGoesOnWhileRowTenIsGoneAlready) {
    board->firstLiveRow = 11;
    // These tiles are past sinking, so the moment that ends the game in the test above does not
    // come.
    for (int c = 0; c < 8; ++c) Tile(c, 10)->state = FloorCellState::Gone;
    board->scrollInterval = 30;
    for (int t = 0; t < 400; ++t) ASSERT_EQ(board->Update(), 0);
    EXPECT_EQ(board->gameOver, 1);
    // The refused advance brings no new dice.
    EXPECT_EQ(DiceOnBoard(), 0);
}

TEST_F(BoardLogic, PenaltiesAreCappedAndSetTheirInterval) {
    board->scrollInterval = 300;
    for (int i = 0; i < 3; ++i) board->RaisePenalty();
    EXPECT_EQ(board->penaltyCount, 3);
    // A quarter of the scroll interval of 300.
    EXPECT_EQ(board->penaltyInterval, 75);

    board->firstLiveRow = 10;
    for (int i = 0; i < 5; ++i) board->RaisePenalty();
    // 12 - 10 + 1 = 3, so the five further calls add nothing. Before, with the first live row at
    // 1, the limit was 12 and all three calls counted.
    EXPECT_EQ(board->penaltyCount, 3);  // rows - firstLiveRow + 1
}

TEST_F(BoardLogic, PendingPenaltyShrinksTheBoardFromBelow) {
    board->scrollInterval = 100000;
    board->penaltyCount = 1;
    board->penaltyInterval = 10;
    Die* stranded = Put(3, 1, 2);
    // The penalty timer works like the scroll: ten ticks reach the interval and nothing happens,
    // and the eleventh takes the row.
    for (int t = 0; t < 10; ++t) board->Update();
    EXPECT_EQ(board->firstLiveRow, 1);
    board->Update();
    EXPECT_EQ(board->firstLiveRow, 2);
    EXPECT_EQ(board->penaltyTimer, 0);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Tile(c, 1)->state, FloorCellState::Sinking);
    EXPECT_EQ(stranded->state, DieState::Sinking);
    // The die on the row left a penalty of its own.
    EXPECT_EQ(board->penaltyCount, 1);

    // With only the last row alive the timer waits at its end.
    board->firstLiveRow = 11;
    board->penaltyTimer = board->penaltyInterval;
    board->Update();
    // The timer neither starts over nor takes the last row.
    EXPECT_EQ(board->penaltyTimer, board->penaltyInterval);
    EXPECT_EQ(board->firstLiveRow, 11);
}

// A pending penalty is given back first and the rows stay: 2 penalties with first live row 3
// become 1 and 3. Without penalties a row comes back, 3 to 2. At row 1 the board is whole, and the
// result is 0.
TEST_F(BoardLogic, RecoverGivesBackAPenaltyElseARow) {
    struct Case {
        int penalties, firstLive;
        int result, penaltiesAfter, firstLiveAfter;
    } cases[] = {
        {2, 3, 1, 1, 3},
        {0, 3, 1, 0, 2},
        {0, 1, 0, 0, 1},
    };
    for (const Case& k : cases) {
        board->penaltyCount = k.penalties;
        board->firstLiveRow = k.firstLive;
        EXPECT_EQ(board->Recover(), k.result);
        EXPECT_EQ(board->penaltyCount, k.penaltiesAfter);
        EXPECT_EQ(board->firstLiveRow, k.firstLiveAfter);
    }
}

// A short 44,100 Hz 16-bit stereo WAV with the plain 44-byte header.
std::vector<uint8_t> ShortWav() {
    // 441 frames of 4 bytes are 1764 bytes, a hundredth of a second. The samples stay zero, which
    // is silence.
    const uint32_t dataSize = 441 * 4;
    std::vector<uint8_t> w(44 + dataSize, 0);
    // Writes the lowest byte first, as WAV wants it, whatever the byte order of the machine:
    // 44100, or 0xAC44, becomes 44 AC 00 00.
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const auto put16 = [&](size_t at, uint16_t v) {
        w[at] = static_cast<uint8_t>(v);
        w[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(&w[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 + 1764 = 1800 in a file of 1808.
    put32(4, 36 + dataSize);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    // The format block has 16 bytes: plain PCM, 2 channels, 44100 frames a second, 176400 bytes a
    // second, 4 bytes a frame and 16 bits a sample.
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&w[36], "data", 4);
    put32(40, dataSize);
    return w;
}

TEST(BoardSounds, RecoverPlaysItsSoundAndNewDiceGetTheirs) {
    SoundPlayer player;
    ASSERT_EQ(player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel), 0);
    SoundBank bank(player.Device());
    const std::vector<uint8_t> wav = ShortWav();
    // Four separate buffers, so that two sounds swapped on their way to a die would show in the
    // pointer checks.
    SoundBuffer* made[4] = {};
    for (SoundBuffer*& b : made)
        ASSERT_TRUE(bank.CreateSound(&b, wav.data(), static_cast<uint32_t>(wav.size()), SoundBuffer::EffectFlags));

    int level = 1, chain = 0;
    Board board(&bank, &player, &level, &chain, nullptr);
    board.rollSound = made[0], board.vanishSound = made[1], board.recoverSound = made[2], board.sinkSound = made[3];
    BoardActor actor;
    board.Start(&actor, 10, Normal, Faces1To6);

    // Nothing to give back: only the sound.
    EXPECT_EQ(board.Recover(), 0);
    EXPECT_EQ(player.PlayingCount(), 1u);
    EXPECT_EQ(board.firstLiveRow, 1);
    EXPECT_EQ(board.penaltyCount, 0);

    board.SpawnDie(2, 11);
    Die* d = board.dice[2 + 11 * 8];
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rollSound, made[0]);
    EXPECT_EQ(d->vanishSound, made[1]);
    EXPECT_EQ(d->sinkSound, made[3]);
    EXPECT_EQ(d->soundPlayer, &player);
    EXPECT_EQ(d->soundBank, &bank);
    // The die gets the addresses of the board's scroll fields and not their values, so its
    // appearing can follow the scroll, even when the interval changes.
    EXPECT_EQ(d->appearLength, &board.scrollInterval);
    EXPECT_EQ(d->appearCounter, &board.scrollCounter);

    // The sounds are the stage's: the board, deleted after them, never frees them.
    for (SoundBuffer* b : made) delete b;
}

TEST_F(BoardLogic, CanRollLooksAtTheCellTheTargetAndTheComingTop) {
    // Slots 1, 5, 3, 4 come on top for up, right, down, left.
    Die* d = Put(3, 5, 2);
    // These are face indices, one below the value shown: up and down bring a 1 on top, right a 2
    // and left a 4.
    d->faces[1] = 0, d->faces[5] = 1, d->faces[3] = 0, d->faces[4] = 3;
    struct Case {
        int c, r;
        DieState roll;
        int targetTop;  // -1: no die on the target
        RollCheck expected;
    } cases[] = {
        {3, 5, DieState::RollUp, -1, RollCheck::Free},
        {3, 5, DieState::RollUp, 0, RollCheck::Crush},     // 1 onto 1
        {3, 5, DieState::RollRight, 1, RollCheck::Blocked},  // 2 onto 2 is no crush
        {3, 5, DieState::RollDown, 0, RollCheck::Crush},
        {3, 5, DieState::RollLeft, 0, RollCheck::Blocked},   // 4 onto 1
        {3, 5, DieState::Idle, -1, RollCheck::Blocked},
        {3, 5, DieState::Vanishing, -1, RollCheck::Blocked},
        {2, 5, DieState::RollUp, -1, RollCheck::Blocked},  // no die to roll
        {-1, 5, DieState::RollUp, -1, RollCheck::Blocked},
        {8, 5, DieState::RollUp, -1, RollCheck::Blocked},
        {3, 12, DieState::RollUp, -1, RollCheck::Blocked},
        {3, -1, DieState::RollDown, -1, RollCheck::Blocked},
    };
    for (const Case& k : cases) {
        int tc = 3, tr = 5;
        if (k.roll == DieState::RollUp) ++tr;
        if (k.roll == DieState::RollRight) ++tc;
        if (k.roll == DieState::RollDown) --tr;
        if (k.roll == DieState::RollLeft) --tc;
        // Idle and Vanishing name no direction and leave the target at (3, 5). Without this check
        // the die under test would be deleted.
        if (tc != 3 || tr != 5) {
            delete Cell(tc, tr);
            Cell(tc, tr) = nullptr;
            if (k.targetTop >= 0) Put(tc, tr, k.targetTop, DieState::Sinking);
        }
        // Asks about the cell in the case, which for the last rows is empty or off the grid and
        // must be refused without a die being looked at.
        EXPECT_EQ(board->CanRoll(k.c, k.r, k.roll), k.expected)
            << k.c << "," << k.r << " roll " << static_cast<int>(k.roll) << " onto " << k.targetTop;
    }
}

TEST_F(BoardLogic, CanRollRefusesEdgesUnwalkableTilesAndBusyDice) {
    Put(7, 11, 2);
    // (7, 11) is the far corner, so up and right both leave the grid of 8 columns and 12 rows.
    EXPECT_EQ(board->CanRoll(7, 11, DieState::RollUp), RollCheck::Blocked);
    EXPECT_EQ(board->CanRoll(7, 11, DieState::RollRight), RollCheck::Blocked);
    Put(0, 1, 2);
    EXPECT_EQ(board->CanRoll(0, 1, DieState::RollDown), RollCheck::Blocked);  // row 0 is sinking
    EXPECT_EQ(board->CanRoll(0, 1, DieState::RollLeft), RollCheck::Blocked);
    Put(4, 10, 2);
    EXPECT_EQ(board->CanRoll(4, 10, DieState::RollUp), RollCheck::Blocked);  // row 11 is fading in
    Put(4, 6, 2, DieState::Appearing);
    EXPECT_EQ(board->CanRoll(4, 6, DieState::RollDown), RollCheck::Blocked);
}

// Rolls the die at (c, r) and runs ticks until it has landed.
void RollAndLand(Board& board, Die* die, DieState roll) {
    die->SetRollDuration(4);
    ASSERT_EQ(die->StartRoll(roll), 1);
    // The roll lasts 4 ticks. The limit of 10 makes a die that never lands fail the check below
    // instead of hanging the test.
    for (int t = 0; t < 10 && die->state == roll; ++t) board.Update();
    ASSERT_NE(die->state, roll);
}

TEST_F(BoardLogic, CrushDeletesTheTargetAndTakesAPenaltyBack) {
    board->scrollInterval = 100000;
    Die* roller = Put(3, 5, 2);
    // Slot 1 comes on top when rolling up, and index 0 is the value 1, which may crush another 1.
    roller->faces[1] = 0;
    Put(3, 6, 0);
    ASSERT_EQ(board->CanRoll(3, 5, DieState::RollUp), RollCheck::Crush);
    actor.crushing = 1;
    board->penaltyCount = 2;
    // Keeps the pending penalties from taking a row while the die rolls, so the count can change
    // only through the crush.
    board->penaltyInterval = 100000;
    RollAndLand(*board, roller, DieState::RollUp);
    EXPECT_EQ(Cell(3, 6), roller);
    EXPECT_EQ(Cell(3, 5), nullptr);
    EXPECT_EQ(board->penaltyCount, 1);
    EXPECT_EQ(FaceIndexToValue(roller->faces[0]), 1);
}

TEST_F(BoardLogic, DieRolledOntoSinkingFloorSinksAndIsNotMatched) {
    board->scrollInterval = 100000;
    // These two lie on either side of the landing cell and show the same face as the roller will.
    // On firm floor the three would touch, so an untouched neighbour shows that no match was
    // tried.
    Put(2, 4, 1);
    Put(4, 4, 1);
    Die* roller = Put(3, 5, 0);
    roller->faces[3] = 1;  // comes on top rolling down
    Tile(3, 4)->SetState(FloorCellState::Sinking);
    // The tile sank after the roll began.
    roller->SetRollDuration(4);
    roller->StartRoll(DieState::RollDown);
    for (int t = 0; t < 10 && roller->state == DieState::RollDown; ++t) board->Update();
    EXPECT_EQ(Cell(3, 4), roller);
    EXPECT_EQ(roller->state, DieState::Sinking);
    EXPECT_EQ(board->penaltyCount, 1);
    EXPECT_EQ(Cell(2, 4)->state, DieState::Idle);
}

TEST_F(BoardLogic, DieRolledOffTheGridSinksWhereItIs) {
    // The character never asks for such a roll; the board still has no cell to put it in.
    struct Case {
        int c, r;
        DieState roll;
    } cases[] = {
        {3, 11, DieState::RollUp}, {7, 5, DieState::RollRight}, {3, 0, DieState::RollDown}, {0, 5, DieState::RollLeft},
    };
    for (const Case& k : cases) {
        // A new board for each edge, so the die and penalty counts start from nothing.
        Make(Normal, Faces1To6);
        board->scrollInterval = 100000;
        Die* roller = Put(k.c, k.r, 2);
        roller->SetRollDuration(4);
        ASSERT_EQ(roller->StartRoll(k.roll), 1);
        for (int t = 0; t < 10 && roller->state == k.roll; ++t) board->Update();
        // A roll with no target cell must not lose the die: it stays in the cell it left, sinks
        // there and costs one penalty like another sinking die.
        EXPECT_EQ(Cell(k.c, k.r), roller) << k.c << "," << k.r;
        EXPECT_EQ(roller->state, DieState::Sinking) << k.c << "," << k.r;
        EXPECT_EQ(DiceOnBoard(), 1);
        EXPECT_EQ(board->penaltyCount, 1);
    }
}

TEST_F(BoardLogic, DiceLandingUpOrRightAreUpdatedAgainInTheSamePass) {
    // A die that lands on sinking floor starts to sink; a second update in
    // the landing tick shows as one tick of sinking already done.
    struct Case {
        DieState roll;
        int c, r;
        int sinkTicks;
    } cases[] = {
        {DieState::RollUp, 3, 6, 1},
        {DieState::RollRight, 4, 5, 1},
        {DieState::RollDown, 3, 4, 0},
        {DieState::RollLeft, 2, 5, 0},
    };
    // The pass goes through the cells by rising index. Landing up adds 8 and landing right adds 1,
    // so the die is met again further on; down and left put it in a cell already passed.
    for (const Case& k : cases) {
        Make(Normal, Faces1To6);
        board->scrollInterval = 100000;
        Die* roller = Put(3, 5, 2);
        Tile(k.c, k.r)->SetState(FloorCellState::Sinking);
        roller->SetRollDuration(4);
        roller->StartRoll(k.roll);
        for (int t = 0; t < 10 && roller->state == k.roll; ++t) board->Update();
        ASSERT_EQ(Cell(k.c, k.r), roller);
        EXPECT_EQ(roller->state, DieState::Sinking);
        EXPECT_EQ(roller->sinkTick, k.sinkTicks) << static_cast<int>(k.roll);
    }
}

TEST_F(BoardLogic, SunkDieLeavesTheBoard) {
    board->scrollInterval = 100000;
    Die* d = Put(3, 5, 1);
    d->StartSink();
    // Stops as soon as the cell is empty. The die is not looked at after that, since it has left
    // the board.
    for (int t = 0; t < 260 && Cell(3, 5); ++t) board->Update();
    EXPECT_EQ(Cell(3, 5), nullptr);
}

TEST_F(BoardLogic, EmptyFeedFeedsZeros) {
    delete board->randomBytes;
    // A table of no bytes, put in place of the board's own. Reading from it must not divide by or
    // index with its count of 0.
    board->randomBytes = new RandomByteTable(256, 0);
    ASSERT_EQ(board->randomBytes->count, 0);
    ASSERT_EQ(board->Advance(), 1);
    EXPECT_EQ(DiceOnBoard(), 8);  // byte 0 is below every threshold

    delete board->randomBytes;
    // The same must hold with no table at all.
    board->randomBytes = nullptr;
    ASSERT_EQ(board->Advance(), 1);
    // The eight dice of the first advance have moved down a row, and eight new ones came in behind
    // them.
    EXPECT_EQ(DiceOnBoard(), 16);
}

TEST_F(BoardLogic, DieThatCannotBeAllocatedIsLeftOutAndTheFeedStaysInStep) {
    // Refuses the one die that the first advance would otherwise make in column 0.
    refuseSize = sizeof(Die);
    ASSERT_EQ(board->Advance(), 1);
    // Cleared by hand as well, so that a refusal nobody used up cannot strike a later test.
    refuseSize = 0;
    EXPECT_EQ(DiceOnBoard(), 0);
    // 8 column bytes and 1 orientation byte, the same as when the die is made. If the orientation
    // byte were skipped, every later die would come out different.
    EXPECT_EQ(board->randomBytes->readIndex, 9);
}

}  // namespace
