/*
 * Drives a board and a character tick by tick through six scripted cases, each with a player and
 * with a base actor. The set-up puts two dice on the board and winds a board timer almost to its
 * end, so that the row sinks in mid-roll. The input after that must clear both the actor's
 * carriedDie and the die's held flag. Asserts between the steps prove that the scene was reached
 * before the result is judged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ActorTestBoard.h"
#include "BoardFixture.h"

namespace {

// The character holds the die it stands on, on the first live row, and rolls
// it Up; the row sinks under the rolling die (an advance or a shrink), so the
// die never lands and the character rides on without it. What it does next
// must leave that sinking die alone.
class CarriedDie : public BoardLogic {
protected:
    // The board is updated last, so the actor acts on the board as the previous tick left it, and
    // a row sinks after the actor has made its own step for that tick.
    void Tick(Direction d = DirNone, int action = 0) {
        who->HandleInput(d, action, 0, 0);
        who->Update();
        board->Update();
    }
    void TickToIdle() {
        for (int t = 0; t < 200 && who->state != ActorState::Idle; ++t) Tick();
    }
    bool OnBoard(const Die* die) const {
        // Compares addresses without reading through the pointer, so it can be asked about a die
        // that the board may already have removed.
        for (const Die* d : board->dice)
            if (d == die) return true;
        return false;
    }

    ActorSounds sounds;
    BoardActor* who = nullptr;
};

TEST_F(CarriedDie, ADieThatSankMidRollIsLetGoAndNeverRolledAgain) {
    enum Trigger { Advance, Shrink };
    enum Then { RollUp, RollRight, DropClimbRollRight };
    struct Case {
        const char* name;
        Trigger trigger;
        bool crush;  // the roll was a crush onto a 1, which stays where it was
        Then then;
    } cases[] = {
        {"crush, advance, then up", Advance, true, RollUp},
        {"crush, shrink, then up", Shrink, true, RollUp},
        {"crush, advance, then right", Advance, true, RollRight},
        {"crush, shrink, then right", Shrink, true, RollRight},
        {"no crush, advance, drop, climb, then right", Advance, false, DropClimbRollRight},
        {"no crush, shrink, drop, climb, then right", Shrink, false, DropClimbRollRight},
    };
    const std::function<std::unique_ptr<BoardActor>()> actors[] = {
        [] { return std::make_unique<PlayerActor>(); },
        [] { return std::make_unique<BoardActor>(); },
    };
    for (const auto& make : actors) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.name);
            Make(Normal, Faces1To6);
            std::unique_ptr<BoardActor> made = make();
            who = made.get();
            SCOPED_TRACE(dynamic_cast<PlayerActor*>(who) ? "player" : "base actor");
            InitLikeTheStage(*who, board.get());
            who->SetGrabSound(&sounds.grab);
            who->SetReleaseSound(&sounds.release);
            who->soundPlayer = &sounds.player;
            board->player = who;

            board->scrollInterval = 1000;
            Die* rolled = Put(3, 1, 2);
            rolled->faces[1] = 0;  // rolling up brings a 1 on top
            Die* other = Put(3, k.crush ? 2 : 3, 0);
            if (k.trigger == Advance) {
                // Two counts short of the interval, so the timer runs out while the roll is still
                // under way; at 1000 per interval the next advance is far off.
                board->scrollCounter = board->scrollInterval - 2;
            } else {
                board->penaltyCount = 1;
                board->penaltyInterval = 1000;
                board->penaltyTimer = board->penaltyInterval - 2;
            }
            who->column = 3;
            who->row = 1;
            who->onDie = 1;
            who->facing = DirUp;
            who->carriedDie = rolled;
            rolled->held = 1;

            Tick(DirUp);
            ASSERT_EQ(who->state, ActorState::Ride);
            EXPECT_EQ(who->IsCrushing(), k.crush ? 1 : 0);
            TickToIdle();
            ASSERT_EQ(rolled->state, DieState::Sinking);
            ASSERT_EQ(board->penaltyCount, 1);
            // The actor is idle but still points at the sinking die. This is the state that the
            // next input has to deal with.
            ASSERT_EQ(who->carriedDie, rolled);

            if (k.then == DropClimbRollRight) {
                // Without a crush nothing is left under the character at row 2, so a tick without
                // input starts the drop. The action then climbs the other die at row 3.
                Tick();
                ASSERT_EQ(who->state, ActorState::Drop);
                TickToIdle();
                Tick(DirNone, 1);
                ASSERT_EQ(who->state, ActorState::Climb);
                TickToIdle();
            }
            ASSERT_EQ(who->onDie, 1);
            ASSERT_EQ(board->DieAt(who->column, who->row), other);
            const int column = who->column, row = who->row;
            const int dice = DiceOnBoard();
            sounds.Heard();

            Tick(k.then == RollUp ? DirUp : DirRight);
            bool rolledAgain = false;
            // OnBoard is asked before each pass reads the die's state, and asserted once more
            // after the loop before the die is read again.
            for (int t = 0; t < 20 && OnBoard(rolled); ++t) {
                rolledAgain |= DieStateHas(rolled->state, DieRollingBit);
                Tick();
            }
            ASSERT_TRUE(OnBoard(rolled));
            EXPECT_FALSE(rolledAgain);
            EXPECT_EQ(rolled->state, DieState::Sinking);
            EXPECT_EQ(rolled->held, 0);
            EXPECT_EQ(who->carriedDie, nullptr);
            EXPECT_TRUE(sounds.Heard().empty());  // let go silently
            EXPECT_TRUE(OnBoard(other));
            EXPECT_EQ(DiceOnBoard(), dice);
            EXPECT_EQ(board->penaltyCount, 1);
            EXPECT_EQ(who->state, ActorState::Idle);
            EXPECT_EQ(who->column, column);
            EXPECT_EQ(who->row, row);
            EXPECT_EQ(who->onDie, 1);
            EXPECT_EQ(board->DieAt(column, row), other);

            // The actor dies with made at the end of this pass, so the board must not go on
            // pointing at it.
            board->player = nullptr;
        }
    }
}

}  // namespace
