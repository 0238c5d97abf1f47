/*
 * Drives the player over a small board tick by tick and checks state, position, animation cell,
 * sounds and the die it carries. Tests of a whole move start it with input and count updates until
 * the state changes, while tests of decisions call HandleInput once and look at the result before
 * anything moves. Some tests build a new board for each case and detach the actor from it before
 * that board is destroyed. Expected lengths are in ticks and follow from the stage durations the
 * actor was given.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ActorTestBoard.h"

namespace {

using Sounds = std::vector<const SoundBuffer*>;

}  // namespace

// The first entry is taken after the tick that starts the walk, so the list holds ticks 1 to 9.
// The tenth tick ends the walk and puts the frame back to 0.
TEST_F(ActorTest, AWalkShowsItsFourCellsTwiceAndLastsTenTicks) {
    Tick(DirUp);
    std::vector<int> cells{actor.frame};
    for (int t = 2; t <= 9; ++t) {
        actor.Update();
        cells.push_back(actor.frame);
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(actor.state, ActorState::Walk);
    // Nine ticks of 0.1 each. The row stays 6 until the walk ends; then it becomes 7 and the
    // offset returns to 0 in the same tick, so the step is not counted twice.
    EXPECT_NEAR(actor.offset.z, 0.9f, 1e-6f);
    EXPECT_EQ(actor.row, 6);
    actor.Update();
    EXPECT_EQ(actor.state, ActorState::Idle);
    EXPECT_EQ(actor.row, 7);
    EXPECT_EQ(actor.frame, 0);
    EXPECT_FLOAT_EQ(actor.offset.z, 0.f);
}

// Up is +z and Right is +x. Each walk covers 0.1 a tick, so five ticks give 0.5 along the axis of
// its direction.
TEST_F(ActorTest, KeyFrameMotionIsTurnedToTheFacing) {
    struct Case {
        Direction dir;
        float x, z;  // offset after five ticks of a walk
    } cases[] = {{DirUp, 0.f, 0.5f}, {DirRight, 0.5f, 0.f}, {DirDown, 0.f, -0.5f}, {DirLeft, -0.5f, 0.f}};
    for (const Case& c : cases) {
        // The previous case stopped halfway through its walk, so the actor is set up again before
        // it takes new input.
        InitLikeTheStage(actor, &grid.board);
        Tick(c.dir);
        for (int t = 2; t <= 5; ++t) actor.Update();
        EXPECT_NEAR(actor.offset.x, c.x, 1e-6f) << c.dir;
        EXPECT_NEAR(actor.offset.z, c.z, 1e-6f) << c.dir;
        EXPECT_FLOAT_EQ(actor.offset.y, 0.f);
    }
    // Another direction keeps the motion as it was.
    actor.velocity = {1.f, 2.f, 3.f};
    // Up and Left together match none of the four single directions: the velocity is not replaced,
    // yet the key frame's duration of 2 ticks is still taken over.
    actor.animRow = 1;
    actor.ApplyKeyframe(static_cast<Direction>(DirUp | DirLeft), 0);
    EXPECT_FLOAT_EQ(actor.velocity.x, 1.f);
    EXPECT_FLOAT_EQ(actor.velocity.z, 3.f);
    EXPECT_EQ(actor.frameTicks, 2);
}

// Each move from its first tick to its end: its length, the ticks of its
// sounds, and where the actor ends up.
TEST_F(ActorTest, EachMoveLastsAsItsKeyFramesAddUpAndPlaysItsSoundsOnTime) {
    struct Case {
        const char* name;
        bool onDie;
        bool dieUnder, dieAhead;  // ahead = the cell above (Up)
        int action;
        int length;
        // SetUp puts these sounds on key frames, so the ticks show when a key frame begins: in a
        // climb frame 2 starts at tick 12 and frame 3 at tick 18, in a step down at 12 and 24, and
        // in a drop frame 1 at 24.
        std::map<int, const SoundBuffer*> sounds;  // tick -> sound
        ActorState during;
        int endRow, endOnDie;
    } cases[] = {
        {"walk", false, false, false, 0, 10, {}, ActorState::Walk, 7, 0},
        {"climb", false, false, true, 1, 39, {{12, &sounds.jump}, {18, &sounds.climbLand}}, ActorState::Climb, 7, 1},
        {"walk die to die", true, true, true, 0, 10, {}, ActorState::Walk, 7, 1},
        {"step down", true, true, false, 0, 36, {{12, &sounds.jump}, {24, &sounds.land}}, ActorState::StepDown, 7, 0},
        {"drop", true, false, false, 0, 30, {{24, &sounds.land}}, ActorState::Drop, 6, 0},
    };
    for (const Case& c : cases) {
        // A new board for each case, so no die of an earlier move is left in the way.
        ActorTestBoard g;
        InitLikeTheStage(actor, &g.board);
        Place(4, 6, c.onDie, DirUp);
        if (c.dieUnder) g.PutDie(4, 6);
        if (c.dieAhead) g.PutDie(4, 7);
        // Throws away what was started before this case, as Heard returns everything since its
        // last call.
        sounds.Heard();
        std::map<int, const SoundBuffer*> heard;
        int t = 0;
        // Input is given once and the loop then only updates, so the move has to finish by itself.
        // The climb has no direction in its input; it goes for the cell that Place made the actor
        // face.
        actor.HandleInput(c.action ? DirNone : DirUp, c.action, 0, 0);
        EXPECT_EQ(actor.state, c.during) << c.name;
        do {
            // The update comes before the count, so t is the number of ticks run, starting at 1,
            // and the sounds are filed under the tick that started them.
            actor.Update();
            ++t;
            for (const SoundBuffer* s : sounds.Heard()) heard[t] = s;
        } while (actor.state != ActorState::Idle && t < 200);
        EXPECT_EQ(t, c.length) << c.name;
        EXPECT_EQ(heard, c.sounds) << c.name;
        EXPECT_EQ(actor.row, c.endRow) << c.name;
        EXPECT_EQ(actor.column, 4) << c.name;
        EXPECT_EQ(actor.onDie, c.endOnDie) << c.name;
        // A vertical speed or acceleration left over from a climb or drop would carry on into the
        // next state, so all three have to be back at zero.
        EXPECT_FLOAT_EQ(actor.offset.y, 0.f) << c.name;
        EXPECT_FLOAT_EQ(actor.velocity.y, 0.f) << c.name;
        EXPECT_FLOAT_EQ(actor.acceleration.y, 0.f) << c.name;
        // The board g ends with this iteration but the actor lives on, so it must not keep the
        // pointer.
        actor.board = nullptr;
    }
}

// One input on top of a die at (4, 6), with no update after it, so only the decision is tested.
// The table shows the order of precedence: sunken floor comes before everything, then a missing
// die, then a carried die that is vanishing, then the action, and the direction last. A refused
// roll leaves the facing alone, while a refused step without a carried die still turns the actor.
TEST_F(ActorTest, InputOnADieTop) {
    // What is on the cell above the actor, (4, 7).
    enum Ahead { Empty, DieIdle, DieVanishing, DieRolling, DieAppearing, DieSinking, DieShowsOne, FloorSunk };
    // What is on the actor's own cell, (4, 6). UnderSunk still has an idle die there, so a fall in
    // that case shows that the floor is looked at before the die.
    enum Under { UnderIdle, UnderVanishing, UnderNone, UnderSunk };
    struct Case {
        const char* name;
        bool carried;
        DieState carriedState;
        Under under;
        Ahead ahead;
        Direction dir;
        int action;
        ActorState state;
        Direction facing;
        bool carriedAfter;
        // Compared only when the case starts with a carried die; a die grabbed during the case is
        // checked separately.
        int heldAfter;
        Sounds sounds;
        int crushing;
    } cases[] = {
        {"sunken floor falls", true, DieState::Idle, UnderSunk, Empty, DirUp, 1, ActorState::Fall, DirDown, true, 1, {}, 0},
        {"no die underfoot drops", false, DieState::Idle, UnderNone, Empty, DirUp, 1, ActorState::Drop, DirDown, false, 0, {}, 0},
        {"vanishing carried die goes silently", true, DieState::Vanishing, UnderVanishing, Empty, DirUp, 0,
         ActorState::Idle, DirDown, false, 0, {}, 0},
        {"vanishing carried die goes silently on the action", true, DieState::Vanishing, UnderVanishing, Empty, DirNone,
         1, ActorState::Idle, DirDown, false, 0, {}, 0},
        {"the action lets go", true, DieState::Idle, UnderIdle, Empty, DirUp, 1, ActorState::Idle, DirDown, false, 0,
         {&sounds.release}, 0},
        {"a roll onto an empty cell", true, DieState::Idle, UnderIdle, Empty, DirUp, 0, ActorState::Ride, DirUp, true, 1,
         {}, 0},
        {"a roll onto a one crushes", true, DieState::Idle, UnderIdle, DieShowsOne, DirUp, 0, ActorState::Ride, DirUp,
         true, 1, {}, 1},
        {"a roll onto another die is refused", true, DieState::Idle, UnderIdle, DieIdle, DirUp, 0, ActorState::Idle,
         DirDown, true, 1, {}, 0},
        {"a roll onto sunken floor is refused", true, DieState::Idle, UnderIdle, FloorSunk, DirUp, 0, ActorState::Idle,
         DirDown, true, 1, {}, 0},
        {"carrying, no input", true, DieState::Idle, UnderIdle, Empty, DirNone, 0, ActorState::Idle, DirDown, true, 1, {},
         0},
        {"the action grabs", false, DieState::Idle, UnderIdle, Empty, DirUp, 1, ActorState::Idle, DirDown, true, 1,
         {&sounds.grab}, 0},
        {"a vanishing die is not grabbed", false, DieState::Idle, UnderVanishing, Empty, DirNone, 1, ActorState::Idle,
         DirDown, false, 0, {}, 0},
        {"walk onto an idle die", false, DieState::Idle, UnderIdle, DieIdle, DirUp, 0, ActorState::Walk, DirUp, false, 0,
         {}, 0},
        {"walk onto a vanishing die", false, DieState::Idle, UnderIdle, DieVanishing, DirUp, 0, ActorState::Walk, DirUp,
         false, 0, {}, 0},
        {"a rolling die only turns", false, DieState::Idle, UnderIdle, DieRolling, DirUp, 0, ActorState::Idle, DirUp,
         false, 0, {}, 0},
        {"an appearing die only turns", false, DieState::Idle, UnderIdle, DieAppearing, DirUp, 0, ActorState::Idle,
         DirUp, false, 0, {}, 0},
        {"a sinking die only turns", false, DieState::Idle, UnderIdle, DieSinking, DirUp, 0, ActorState::Idle, DirUp,
         false, 0, {}, 0},
        {"step down onto empty floor", false, DieState::Idle, UnderIdle, Empty, DirUp, 0, ActorState::StepDown, DirUp,
         false, 0, {}, 0},
        {"sunken floor ahead only turns", false, DieState::Idle, UnderIdle, FloorSunk, DirUp, 0, ActorState::Idle, DirUp,
         false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        ActorTestBoard g;
        InitLikeTheStage(actor, &g.board);
        // The actor starts facing Down, so a turn to Up is visible in every case that expects one.
        Place(4, 6, true);
        Die* under = nullptr;
        if (c.under != UnderNone) under = g.PutDie(4, 6, c.under == UnderVanishing ? DieState::Vanishing : DieState::Idle);
        // The cell underfoot is Sinking and the one ahead is Gone in the table's sunken cases, so
        // both states are covered as floor that does not carry.
        if (c.under == UnderSunk) g.SetFloor(4, 6, FloorCellState::Sinking);
        if (under) under->SetFace(1, 0);  // a roll up brings a 1 on top
        switch (c.ahead) {
            case DieIdle: g.PutDie(4, 7); break;
            case DieVanishing: g.PutDie(4, 7, DieState::Vanishing); break;
            case DieRolling: g.PutDie(4, 7, DieState::RollRight); break;
            case DieAppearing: g.PutDie(4, 7, DieState::Appearing); break;
            case DieSinking: g.PutDie(4, 7, DieState::Sinking); break;
            // Sheet cell 0 shows a 1. Rolled up, the die underfoot also brings a 1 on top, which
            // makes this roll a crush.
            case DieShowsOne: g.PutDie(4, 7, DieState::Idle, 0); break;
            case FloorSunk: g.SetFloor(4, 7, FloorCellState::Gone); break;
            case Empty: break;
        }
        Die* carried = c.carried ? (under ? under : g.PutDie(0, 0)) : nullptr;
        if (carried) {
            carried->state = c.carriedState;
            // Carrying is recorded twice, in the die's flag and in the actor's pointer, so both
            // are set as a grab would leave them.
            carried->held = 1;
            actor.carriedDie = carried;
        }
        actor.crushing = 1;  // cleared by every roll asked for
        sounds.Heard();
        actor.HandleInput(c.dir, c.action, 0, 0);
        EXPECT_EQ(actor.state, c.state) << c.name;
        EXPECT_EQ(actor.facing, c.facing) << c.name;
        EXPECT_EQ(actor.carriedDie != nullptr, c.carriedAfter) << c.name;
        if (carried) {
            EXPECT_EQ(carried->held, c.heldAfter) << c.name;
        }
        if (!c.carried && under && c.carriedAfter) {
            EXPECT_EQ(under->held, 1) << c.name;
        }
        EXPECT_EQ(sounds.Heard(), c.sounds) << c.name;
        // A refused roll counts as asked for too: the flag drops to 0 there. The action, a fall, a
        // vanishing die or missing direction never get as far as the roll and leave the 1 in
        // place.
        const bool askedToRoll = c.carried && c.carriedState == DieState::Idle && c.dir != DirNone && !c.action &&
                                 c.under == UnderIdle;
        EXPECT_EQ(actor.crushing, askedToRoll ? c.crushing : 1) << c.name;
        if (c.state == ActorState::Ride) {
            EXPECT_EQ(carried->state, DieState::RollUp) << c.name;
            EXPECT_EQ(carried->rollDuration, 12) << c.name;
        }
        // Both pointers lead into g, whose board deletes its dice at the end of this iteration.
        actor.carriedDie = nullptr;
        actor.board = nullptr;
    }
}

// Row 11 can be entered from row 10 but not left upwards, and columns 0 and 7 are the sides.
// Downwards the limit is firstLiveRow: with 2 there, a step from row 3 to row 2 is allowed and one
// from row 2 to row 1 is not.
TEST_F(ActorTest, ADieTopMayStepOntoTheNewestRowButNotBeyondTheLivePart) {
    struct Case {
        int column, row, firstLiveRow;
        Direction dir;
        ActorState state;
    } cases[] = {
        {4, 10, 1, DirUp, ActorState::StepDown}, {4, 11, 1, DirUp, ActorState::Idle},
        {7, 6, 1, DirRight, ActorState::Idle},   {0, 6, 1, DirLeft, ActorState::Idle},
        {4, 2, 2, DirDown, ActorState::Idle},    {4, 3, 2, DirDown, ActorState::StepDown},
    };
    for (const Case& c : cases) {
        ActorTestBoard g;
        g.board.firstLiveRow = c.firstLiveRow;
        InitLikeTheStage(actor, &g.board);
        Place(c.column, c.row, true);
        g.PutDie(c.column, c.row);
        actor.HandleInput(c.dir, 0, 0, 0);
        EXPECT_EQ(actor.state, c.state) << c.column << "," << c.row << " " << c.dir;
        // The actor turns even when the step is refused.
        EXPECT_EQ(actor.facing, c.dir);
        actor.board = nullptr;
    }
}

TEST_F(ActorTest, RidingTheRolledDieEndsOnItsNewCellAfterSixteenTicks) {
    Die* die = grid.PutDie(3, 5);
    Place(3, 5, true);
    Tick(DirNone, 1);
    ASSERT_EQ(actor.carriedDie, die);
    Tick(DirRight);
    EXPECT_EQ(actor.state, ActorState::Ride);
    // The tick that started the ride counts as the first.
    int t = 1;
    // The board moves the die and the actor moves itself, so both are updated once a tick, the
    // actor first.
    grid.board.Update();
    while (actor.state == ActorState::Ride && t < 100) {
        // Left and the action would otherwise ask for another roll or let the die go in the middle
        // of the ride.
        Tick(DirLeft, 1);  // ignored while riding
        grid.board.Update();
        ++t;
    }
    // The ride lasts longer than the rollDuration of 12 that the die is given, so the die is idle
    // by the time the rider is.
    EXPECT_EQ(t, 16);
    EXPECT_EQ(actor.column, 4);
    EXPECT_EQ(actor.row, 5);
    EXPECT_EQ(actor.onDie, 1);
    // The same die object changes slots; it is neither copied nor replaced, so the actor's pointer
    // stays valid and the carry goes on.
    EXPECT_EQ(grid.DieAt(4, 5), die);
    EXPECT_EQ(grid.DieAt(3, 5), nullptr);
    EXPECT_EQ(actor.carriedDie, die);
    EXPECT_EQ(die->held, 1);
    EXPECT_EQ(die->state, DieState::Idle);
    EXPECT_FLOAT_EQ(actor.offset.x, 0.f);
    EXPECT_FLOAT_EQ(actor.offset.y, 0.f);
}

TEST_F(ActorTest, ACrushingRollTellsTheBoardToCrushAndTheNextRollClearsIt) {
    grid.board.soundPlayer = &sounds.player;
    Die* die = grid.PutDie(3, 5);
    die->SetFace(4, 0);  // rolling left brings a 1 on top
    die->SetFace(5, 1);  // rolling right a 2
    grid.PutDie(2, 5, DieState::Idle, 0);  // shows 1
    grid.board.penaltyCount = 2;
    grid.board.penaltyInterval = 1000;  // no shrink meanwhile
    Place(3, 5, true);
    // The carry is set up by hand, without the action, so the test begins with the roll itself.
    actor.carriedDie = die;
    die->held = 1;
    Tick(DirLeft);
    ASSERT_EQ(actor.state, ActorState::Ride);
    // The flag is already set while the ride is under way.
    EXPECT_EQ(actor.IsCrushing(), 1);
    // With the tick above this makes 17 actor updates, one more than a ride takes.
    for (int t = 0; t < 16; ++t) {
        grid.board.Update();
        actor.Update();
    }
    EXPECT_EQ(actor.state, ActorState::Idle);
    EXPECT_EQ(grid.DieAt(2, 5), die);  // the crushed die is gone
    // The one crush takes one off the penalty count of 2.
    EXPECT_EQ(grid.board.penaltyCount, 1);
    EXPECT_EQ(actor.column, 2);

    // The next accepted roll asks afresh: onto an empty cell it is no crush.
    Tick(DirRight);
    // The die rolls back to the cell it came from, which it left empty, and its face 5 puts a 2 on
    // top.
    ASSERT_EQ(actor.state, ActorState::Ride);
    EXPECT_EQ(actor.IsCrushing(), 0);
}

// Follows the actor through Fall (100 ticks), Gone (50) and Respawn (50). Up and the action are
// pressed on each tick of the first two loops and must neither shorten nor change them.
TEST_F(ActorTest, AFallIsSilentGoneFiftyTicksThenARespawnAboveTheRespawnCell) {
    Die* die = grid.PutDie(4, 5);
    Tick(DirNone, 1);  // climbing, facing Down
    Tick(DirNone, 1);  // grabbed
    ASSERT_EQ(actor.carriedDie, die);
    grid.SetFloor(4, 6, FloorCellState::Sinking);
    sounds.Heard();
    Tick();
    ASSERT_EQ(actor.state, ActorState::Fall);
    EXPECT_EQ(actor.carriedDie, nullptr);  // dropped on the first tick of the fall
    EXPECT_EQ(die->held, 1);               // a fall does not clear the flag
    // Starts at 1 because the fall began in the tick above.
    int t = 1;
    while (actor.state == ActorState::Fall && t < 500) {
        Tick(DirUp, 1);
        ++t;
    }
    EXPECT_EQ(t, 100);
    // SetUp gives the fall's key frame 0 a sound, yet nothing is started from the first tick of
    // the fall to its last.
    EXPECT_TRUE(sounds.Heard().empty());
    EXPECT_EQ(actor.state, ActorState::Gone);

    // Changed only once the fall is over, so the expected row shows that the respawn cell is
    // worked out from the board as it is at the end of Gone.
    grid.board.firstLiveRow = 3;
    t = 0;
    while (actor.state == ActorState::Gone && t < 500) {
        Tick(DirUp, 1);
        ++t;
    }
    // Counted from 0 here, since the last tick of the fall already put the actor in Gone.
    EXPECT_EQ(t, 50);
    ASSERT_EQ(actor.state, ActorState::Respawn);
    EXPECT_EQ(actor.column, 4);
    EXPECT_EQ(actor.row, 7);  // (3 + 12) / 2
    // The respawn starts 4 above its cell and brings this offset down to 0.
    EXPECT_FLOAT_EQ(actor.offset.y, 4.f);
    EXPECT_EQ(RunToIdle(), 50);
    EXPECT_EQ(actor.onDie, 0);
    EXPECT_FLOAT_EQ(actor.offset.y, 0.f);
}

// The die lies on the actor's starting cell, (4, 6). Its top is reached before the floor would be,
// so the respawn takes 43 ticks instead of 50.
TEST_F(ActorTest, ARespawnOntoADieEndsEarlyOnItsTop) {
    grid.PutDie(4, 6);
    actor.offset = {0.f, 4.f, 0.f};
    actor.SetState(ActorState::Respawn, 0);
    actor.state = ActorState::Respawn;
    EXPECT_EQ(RunToIdle(), 43);
    EXPECT_EQ(actor.onDie, 1);
    // Standing on a die is recorded in onDie, not as a height left over in the offset.
    EXPECT_FLOAT_EQ(actor.offset.y, 0.f);
}

// The rows of the table by move: 2 is the climb, 3 the step down, 5 the drop and 6 the fall. The
// jump sound is shared by two rows, and row 4 gets none, so a setter that wrote to a wrong row
// would show up here.
TEST_F(ActorTest, SoundSettersFillTheirKeyFrames) {
    EXPECT_EQ(PlayerAnimation[5].keyframes[1].sound, &sounds.land);
    EXPECT_EQ(PlayerAnimation[3].keyframes[2].sound, &sounds.jump);
    EXPECT_EQ(PlayerAnimation[3].keyframes[3].sound, &sounds.land);
    EXPECT_EQ(PlayerAnimation[2].keyframes[2].sound, &sounds.jump);
    EXPECT_EQ(PlayerAnimation[2].keyframes[3].sound, &sounds.climbLand);
    EXPECT_EQ(PlayerAnimation[6].keyframes[0].sound, &sounds.sink);
    EXPECT_EQ(PlayerAnimation[4].keyframes[0].sound, nullptr);
}
