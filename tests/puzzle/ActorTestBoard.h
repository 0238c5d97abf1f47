#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "puzzle/Board.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"
#include "puzzle/PlayerActor.h"

// The move durations the stage gives its character.
inline void InitLikeTheStage(BoardActor& actor, Board* board) {
    actor.Init(board, StageWalkTicks, StageClimbTicks, StageStepDownTicks, StageRideTicks, StageDropTicks,
               StageFallTicks, StageGoneTicks, StageRespawnTicks);
}

// A board with solid floor on every cell and no dice; the board deletes the
// tiles and dice placed on it.
struct ActorTestBoard {
    ActorTestBoard() {
        for (FloorCell*& cell : board.cells) cell = new FloorCell();
        board.crushValues[0] = 1;  // as a started board has it
    }

    // An idle die (unless told otherwise) whose top shows the sheet cell top.
    Die* PutDie(int c, int r, DieState s = DieState::Idle, int top = 2) {
        Die*& slot = board.dice[c + r * BoardColumns];
        delete slot;
        slot = new Die();
        slot->SetOrientation(0, Faces1To6);
        slot->SetFace(0, top);
        slot->state = s;
        return slot;
    }
    void RemoveDie(int c, int r) {
        delete board.dice[c + r * BoardColumns];
        board.dice[c + r * BoardColumns] = nullptr;
    }
    void SetFloor(int c, int r, FloorCellState s) { board.cells[c + r * BoardColumns]->state = s; }
    Die* DieAt(int c, int r) { return board.dice[c + r * BoardColumns]; }

    Board board{nullptr, nullptr, nullptr, nullptr, nullptr};
};

// The character's sounds, as buffers without samples, and which of them were started.
struct ActorSounds {
    SoundBuffer grab{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundBuffer release{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundBuffer jump{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundBuffer climbLand{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundBuffer land{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundBuffer sink{nullptr, nullptr, SoundBuffer::EffectFlags};
    SoundPlayer player;

    // The buffers started since the last call, in the order listed here.
    std::vector<const SoundBuffer*> Heard() {
        std::vector<const SoundBuffer*> out;
        for (SoundBuffer* b : {&grab, &release, &jump, &climbLand, &land, &sink})
            if (player.StopBuffer(b, 0)) out.push_back(b);
        player.Update();  // none of them plays, so each is forgotten
        return out;
    }
};

// A player on the test board with the stage's durations and sounds; the key
// frame sounds are shared by every player, so they are cleared afterwards.
class ActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        actor.SetGrabSound(&sounds.grab);
        actor.SetReleaseSound(&sounds.release);
        actor.SetClimbFrame2Sound(&sounds.jump);
        actor.SetStepDownFrame2Sound(&sounds.jump);
        actor.SetClimbFrame3Sound(&sounds.climbLand);
        actor.SetStepDownFrame3Sound(&sounds.land);
        actor.SetDropFrame1Sound(&sounds.land);
        actor.SetFallFrame0Sound(&sounds.sink);
        InitLikeTheStage(actor, &grid.board);
        actor.soundPlayer = &sounds.player;
        grid.board.player = &actor;
    }
    void TearDown() override {
        actor.SetClimbFrame2Sound(nullptr);
        actor.SetStepDownFrame2Sound(nullptr);
        actor.SetClimbFrame3Sound(nullptr);
        actor.SetStepDownFrame3Sound(nullptr);
        actor.SetDropFrame1Sound(nullptr);
        actor.SetFallFrame0Sound(nullptr);
    }

    void Place(int c, int r, bool onDie, Direction facing = DirDown) {
        actor.column = c;
        actor.row = r;
        actor.onDie = onDie ? 1 : 0;
        actor.facing = static_cast<uint8_t>(facing);
    }
    // One tick as the stage runs it.
    void Tick(Direction d = DirNone, int action = 0, int yaw = 0) {
        actor.HandleInput(d, action, 0, yaw);
        actor.Update();
    }
    // Ticks without input until the actor is idle again; the number of ticks.
    int RunToIdle(int limit = 400) {
        int n = 0;
        while (actor.state != ActorState::Idle && n < limit) {
            actor.Update();
            ++n;
        }
        return n;
    }

    ActorTestBoard grid;
    ActorSounds sounds;
    PlayerActor actor;
};
