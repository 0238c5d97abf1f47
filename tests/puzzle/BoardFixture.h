/*
 * Builds by hand a board that is ready to play, so that rules can be tested without files or a
 * graphics device. Make lays the tiles, changes the two edge rows, adds the effect list and starts
 * the board; the helpers then reach into its arrays by column + row * columns. Tests may call Make
 * again for a fresh board.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "puzzle/Board.h"
#include "puzzle/BoardActor.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/Effect.h"
#include "puzzle/FloorCell.h"
#include "puzzle/RandomByteTable.h"

// A started board without assets: the tiles as a load lays them (row 0
// sinking, row 11 appearing, the rest solid) and an empty effect list.
class BoardLogic : public ::testing::Test {
protected:
    void SetUp() override { Make(Normal, Faces1To6); }

    // Replaces the board, so pointers to dice or tiles taken before the call must be fetched
    // again.
    void Make(Difficulty difficulty, DieKind kind) {
        board = std::make_unique<Board>(nullptr, nullptr, &level, &maxChain, nullptr);
        for (int r = 0; r < BoardRows; ++r)
            for (int c = 0; c < BoardColumns; ++c) {
                auto* cell = new FloorCell();
                cell->Init(nullptr, nullptr);
                cell->Start(((c + r) & 1) | 0x1000, FloorCellState::Normal, 300);
                board->cells[c + r * BoardColumns] = cell;
            }
        for (int c = 0; c < BoardColumns; ++c) {
            Tile(c, 11)->SetState(FloorCellState::Appearing);
            Tile(c, 0)->SetState(FloorCellState::Sinking);
        }
        board->effects = new BoardEffectList();
        board->Start(&actor, 10, difficulty, kind);
    }

    FloorCell* Tile(int c, int r) { return board->cells[c + r * BoardColumns]; }
    // Returns a reference so that tests can fill or clear the slot, not only read it.
    Die*& Cell(int c, int r) { return board->dice[c + r * BoardColumns]; }

    // An idle die showing top (a face-sheet cell) whose other slots show 6.
    Die* Put(int c, int r, int top, DieState state = DieState::Idle) {
        // The die is given the addresses of the board's scroll interval and counter, so its
        // appearing follows the board's scroll and it must not outlive the board.
        auto* d = new Die(nullptr, nullptr, &board->scrollInterval, &board->scrollCounter);
        d->difficulty = board->difficulty;
        d->kind = board->dieKind;
        // Sheet cell 5 shows a 6, so a roll brings up a 6 unless the test sets the slot that comes
        // on top.
        for (int slot = 0; slot < 6; ++slot) d->faces[slot] = 5;
        d->faces[0] = top;
        d->state = state;
        delete Cell(c, r);
        Cell(c, r) = d;
        return d;
    }

    int DiceOnBoard() const {
        int n = 0;
        for (Die* d : board->dice) n += d != nullptr;
        return n;
    }

    int EffectCount(EffectType type) const {
        int n = 0;
        // The list's head is a node without an effect to count, so the walk starts at the one
        // after it.
        for (EffectNode* node = board->effects->head->next; node; node = node->next) n += node->effect->type == type;
        return n;
    }

    int level = 1;
    int maxChain = 0;
    // Declared before the board, so it is still alive while the board is destroyed.
    BoardActor actor;
    std::unique_ptr<Board> board;
};
