/*
 * Drives PlayerActor and its base BoardActor over small boards and checks state, cell, facing,
 * sounds and animation. A tick is HandleInput, which chooses the move, followed by Update, which
 * carries it on; tests that need only the choice call HandleInput alone. Rows grow towards Up and
 * columns towards Right, and a freshly initialised actor stands at column 4, row 6, facing Down.
 * The ActorTest cases share a fixture's player and board, though several put that player on a
 * local board instead; the load and base class tests build their own actors.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ActorTestBoard.h"
#include "graphics/Model.h"
#include "platform/drawing/MatrixStack.h"
#include "resources/Directory.h"

namespace {

// Used only in failure messages. Combined directions such as Up with Right fall through to
// "other".
const char* DirName(int d) {
    switch (d) {
        case DirNone: return "none";
        case DirUp: return "Up";
        case DirRight: return "Right";
        case DirDown: return "Down";
        case DirLeft: return "Left";
        default: return "other";
    }
}

}  // namespace

TEST_F(ActorTest, InitPutsTheActorIdleOnTheFloorFacingDown) {
    // Spoils the fields first, so that the checks below show Init resetting them and not just
    // default values.
    actor.column = 1;
    actor.state = ActorState::Fall;
    actor.carriedDie = grid.PutDie(0, 0);
    actor.crushing = 1;
    // Eight different durations, in the order walk, climb, step down, ride, drop, fall, gone,
    // respawn: a swapped pair would show, as ride must be 4 and respawn 8.
    actor.Init(&grid.board, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(actor.column, 4);
    EXPECT_EQ(actor.row, 6);
    EXPECT_EQ(actor.state, ActorState::Idle);
    EXPECT_EQ(actor.facing, DirDown);
    EXPECT_EQ(actor.onDie, 0);
    EXPECT_EQ(actor.carriedDie, nullptr);
    EXPECT_EQ(actor.crushing, 0);
    EXPECT_EQ(actor.frameCount, 4);
    // Facing Down at yaw 0 is sector 4, and with four cells per sector that starts at 16.
    EXPECT_EQ(actor.cellBase, 16);
    EXPECT_EQ(actor.rideDuration, 4);
    EXPECT_EQ(actor.respawnDuration, 8);
    EXPECT_EQ(actor.board, &grid.board);
}

TEST_F(ActorTest, PadDirectionTurnsWithTheCameraYawInQuarterTurns) {
    // The quarter turns change at 45, 136, 226 and 315. From 45 to 135 the pad turns one step
    // clockwise, so Up becomes Right; from 136 to 225 two steps, from 226 to 314 three. A negative
    // yaw wraps, -30 acting like 330, and no direction or a combined one comes back unchanged.
    struct Case {
        int yaw;
        Direction in, out;
    } cases[] = {
        {0, DirUp, DirUp},       {44, DirUp, DirUp},      {45, DirUp, DirRight},   {135, DirUp, DirRight},
        {136, DirUp, DirDown},   {225, DirUp, DirDown},   {226, DirUp, DirLeft},   {314, DirUp, DirLeft},
        {315, DirUp, DirUp},     {359, DirUp, DirUp},     {-30, DirUp, DirUp},     {90, DirRight, DirDown},
        {90, DirDown, DirLeft},  {90, DirLeft, DirUp},    {180, DirRight, DirLeft}, {180, DirLeft, DirRight},
        {270, DirRight, DirUp},  {270, DirDown, DirRight}, {270, DirLeft, DirDown}, {90, DirNone, DirNone},
        {90, static_cast<Direction>(DirUp | DirRight), static_cast<Direction>(DirUp | DirRight)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actor.RotateDirByYaw(c.in, c.yaw), c.out) << "yaw " << c.yaw << " pad " << DirName(c.in);

    // The turned direction is the one walked: at yaw 90 the pad's Up walks towards column + 1.
    Tick(DirUp, 0, 90);
    EXPECT_EQ(actor.state, ActorState::Walk);
    EXPECT_EQ(actor.facing, DirRight);
    // The new cell is checked only after the walk has ended.
    RunToIdle();
    EXPECT_EQ(actor.column, 5);
    EXPECT_EQ(actor.row, 6);
}

TEST_F(ActorTest, FloorInputWalksOnlyWithinTheLivePartOntoEmptySolidFloor) {
    enum Blocker { NoBlocker, DieIdle, DieRolling, FloorSinking, FloorAppearing, FloorGone };
    // The edges in the table: columns run from 0 to 7, so Right from 7 is refused; Up from row 9
    // is allowed but from row 10 is not; Down may reach firstLiveRow but not pass it, so with 3
    // the step from 4 to 3 walks and the step from 3 to 2 does not. A refused direction still
    // turns the actor.
    struct Case {
        int column, row, firstLiveRow;
        Direction dir;
        Blocker neighbour;
        ActorState state;  // after the input
        Direction facing;
    } cases[] = {
        {4, 6, 1, DirUp, NoBlocker, ActorState::Walk, DirUp},
        {4, 6, 1, DirRight, NoBlocker, ActorState::Walk, DirRight},
        {4, 6, 1, DirDown, NoBlocker, ActorState::Walk, DirDown},
        {4, 6, 1, DirLeft, NoBlocker, ActorState::Walk, DirLeft},
        {4, 9, 1, DirUp, NoBlocker, ActorState::Walk, DirUp},
        {4, 10, 1, DirUp, NoBlocker, ActorState::Idle, DirUp},  // the newest row is not entered from the floor
        {6, 6, 1, DirRight, NoBlocker, ActorState::Walk, DirRight},
        {7, 6, 1, DirRight, NoBlocker, ActorState::Idle, DirRight},
        {0, 6, 1, DirLeft, NoBlocker, ActorState::Idle, DirLeft},
        {1, 6, 1, DirLeft, NoBlocker, ActorState::Walk, DirLeft},
        {4, 1, 1, DirDown, NoBlocker, ActorState::Idle, DirDown},
        {4, 2, 1, DirDown, NoBlocker, ActorState::Walk, DirDown},
        {4, 3, 3, DirDown, NoBlocker, ActorState::Idle, DirDown},
        {4, 4, 3, DirDown, NoBlocker, ActorState::Walk, DirDown},
        {4, 6, 1, DirUp, DieIdle, ActorState::Idle, DirUp},
        {4, 6, 1, DirUp, DieRolling, ActorState::Idle, DirUp},
        {4, 6, 1, DirUp, FloorSinking, ActorState::Idle, DirUp},
        {4, 6, 1, DirUp, FloorAppearing, ActorState::Idle, DirUp},
        {4, 6, 1, DirUp, FloorGone, ActorState::Idle, DirUp},
        {4, 6, 1, DirNone, NoBlocker, ActorState::Idle, DirDown},
    };
    for (const Case& c : cases) {
        // A new board for each case, so no die or changed tile carries over to the next.
        ActorTestBoard g;
        g.board.firstLiveRow = c.firstLiveRow;
        InitLikeTheStage(actor, &g.board);
        Place(c.column, c.row, false);
        // Each comparison counts as 0 or 1, so this gives the neighbour cell: from 4,6 Left leads
        // to 3,6 and Up to 4,7. With DirNone it is the actor's own cell.
        const int nc = c.column + (c.dir == DirRight) - (c.dir == DirLeft);
        const int nr = c.row + (c.dir == DirUp) - (c.dir == DirDown);
        if (c.neighbour == DieIdle) g.PutDie(nc, nr);
        if (c.neighbour == DieRolling) g.PutDie(nc, nr, DieState::RollLeft);
        if (c.neighbour == FloorSinking) g.SetFloor(nc, nr, FloorCellState::Sinking);
        if (c.neighbour == FloorAppearing) g.SetFloor(nc, nr, FloorCellState::Appearing);
        if (c.neighbour == FloorGone) g.SetFloor(nc, nr, FloorCellState::Gone);
        // Only the decision is wanted here; the walk itself runs in RunToIdle below.
        actor.HandleInput(c.dir, 0, 0, 0);
        const std::string where = "at " + std::to_string(c.column) + "," + std::to_string(c.row) + " " + DirName(c.dir);
        EXPECT_EQ(actor.state, c.state) << where;
        EXPECT_EQ(actor.facing, c.facing) << where;
        if (c.state == ActorState::Walk) {
            RunToIdle();
            EXPECT_EQ(actor.column, nc) << where;
            EXPECT_EQ(actor.row, nr) << where;
        }
        // The fixture's actor outlives this iteration's board, so its pointer is cleared before
        // the board is destroyed.
        actor.board = nullptr;
    }
}

TEST_F(ActorTest, SinkingFloorUnderfootMakesAnyInputAFall) {
    for (FloorCellState s : {FloorCellState::Sinking, FloorCellState::Gone}) {
        ActorTestBoard g;
        InitLikeTheStage(actor, &g.board);
        g.SetFloor(4, 6, s);
        g.PutDie(4, 5);  // would be climbed
        // Even with no direction and no action the fall starts.
        actor.HandleInput(DirNone, 0, 0, 0);
        EXPECT_EQ(actor.state, ActorState::Fall);
        EXPECT_EQ(actor.facing, DirDown);

        // Init takes the actor out of the fall and back to 4,6, while the board keeps its sinking
        // tile and its die. The second input therefore meets the same floor, now with a direction
        // and the action.
        InitLikeTheStage(actor, &g.board);
        actor.HandleInput(DirUp, 1, 0, 0);
        EXPECT_EQ(actor.state, ActorState::Fall);
        EXPECT_EQ(actor.facing, DirDown);  // the direction is not looked at
        actor.board = nullptr;
    }
}

TEST_F(ActorTest, ClimbTestNeedsAnIdleOrVanishingDieOnSolidFloorBeside) {
    // Each row differs from the climbable first one in what its name says. Both the die's state
    // and the tile under it must allow the climb, and the actor must stand on the floor and give
    // exactly one direction.
    struct Case {
        const char* name;
        bool onDie;
        Direction dir;
        bool putDie;
        DieState dieState;
        FloorCellState floor;
        int column;  // of the actor, on row 6
        int expected;
    } cases[] = {
        {"idle die", false, DirUp, true, DieState::Idle, FloorCellState::Normal, 4, 1},
        {"vanishing die", false, DirUp, true, DieState::Vanishing, FloorCellState::Normal, 4, 1},
        {"rolling die", false, DirUp, true, DieState::RollDown, FloorCellState::Normal, 4, 0},
        {"appearing die", false, DirUp, true, DieState::Appearing, FloorCellState::Normal, 4, 0},
        {"sinking die", false, DirUp, true, DieState::Sinking, FloorCellState::Normal, 4, 0},
        {"no die", false, DirUp, false, DieState::Idle, FloorCellState::Normal, 4, 0},
        {"die on sinking floor", false, DirUp, true, DieState::Idle, FloorCellState::Sinking, 4, 0},
        {"die on appearing floor", false, DirUp, true, DieState::Idle, FloorCellState::Appearing, 4, 0},
        {"standing on a die", true, DirUp, true, DieState::Idle, FloorCellState::Normal, 4, 0},
        {"no direction", false, DirNone, true, DieState::Idle, FloorCellState::Normal, 4, 0},
        {"two directions", false, static_cast<Direction>(DirUp | DirLeft), true, DieState::Idle,
         FloorCellState::Normal, 4, 0},
        {"off the grid", false, DirRight, false, DieState::Idle, FloorCellState::Normal, 7, 0},
    };
    for (const Case& c : cases) {
        ActorTestBoard g;
        InitLikeTheStage(actor, &g.board);
        Place(c.column, 6, c.onDie);
        // The die always goes to row 7, the cell Up from the actor. The off-grid row asks for
        // Right from column 7 instead and needs no die.
        if (c.putDie) g.PutDie(c.column, 7, c.dieState);
        g.SetFloor(c.column, 7, c.floor);
        EXPECT_EQ(actor.CanClimb(c.dir), c.expected) << c.name;
        actor.board = nullptr;
    }
}

TEST_F(ActorTest, ADirectionTowardsADieTurnsAndTheActionOnTheSameTickClimbsIt) {
    // The die lies Up while the actor still faces Down, so the climb can start only if the turn is
    // made before the action is looked at.
    grid.PutDie(4, 7);
    actor.HandleInput(DirUp, 1, 0, 0);
    EXPECT_EQ(actor.state, ActorState::Climb);
    EXPECT_EQ(actor.facing, DirUp);
    EXPECT_EQ(actor.carriedDie, nullptr);  // starting the climb grabs nothing

    // A die that cannot be climbed: the actor only turns.
    ActorTestBoard g;
    // Init also returns the actor from the climb to Idle, facing Down, so the same input starts
    // from the same state.
    InitLikeTheStage(actor, &g.board);
    g.PutDie(4, 7, DieState::Appearing);
    actor.HandleInput(DirUp, 1, 0, 0);
    EXPECT_EQ(actor.state, ActorState::Idle);
    EXPECT_EQ(actor.facing, DirUp);
    // The local board is destroyed before the fixture's actor, so the pointer must not stay
    // behind.
    actor.board = nullptr;
}

TEST_F(ActorTest, WhileClimbingTheActionGrabsAndLetsGoOfTheClimbedDie) {
    // The board owns the die; the pointer is kept only to look at its state and its held flag.
    Die* die = grid.PutDie(4, 5);
    Tick(DirNone, 1);  // facing Down: climb the die at row 5
    ASSERT_EQ(actor.state, ActorState::Climb);
    // Empties the list of started sounds, so the next check sees only what the grab starts.
    sounds.Heard();

    Tick(DirLeft);  // directions are ignored while climbing
    EXPECT_EQ(actor.facing, DirDown);
    EXPECT_EQ(actor.state, ActorState::Climb);

    // During a climb the action is a toggle: the first press sets carriedDie and the die's held
    // flag, the next one clears both.
    Tick(DirNone, 1);
    EXPECT_EQ(actor.carriedDie, die);
    EXPECT_EQ(die->held, 1);
    EXPECT_EQ(sounds.Heard(), std::vector<const SoundBuffer*>{&sounds.grab});

    Tick(DirNone, 1);
    EXPECT_EQ(actor.carriedDie, nullptr);
    EXPECT_EQ(die->held, 0);
    EXPECT_EQ(sounds.Heard(), std::vector<const SoundBuffer*>{&sounds.release});

    // Grabbed again, then it starts vanishing: the action lets go without a sound.
    Tick(DirNone, 1);
    // Drops the sound of the second grab, otherwise the check for silence below would find it.
    sounds.Heard();
    // Set by hand in the middle of the climb, with the die still carried.
    die->state = DieState::Vanishing;
    Tick(DirNone, 1);
    EXPECT_EQ(actor.carriedDie, nullptr);
    EXPECT_EQ(die->held, 0);
    EXPECT_TRUE(sounds.Heard().empty());

    // A vanishing die is not grabbed.
    Tick(DirNone, 1);
    EXPECT_EQ(actor.carriedDie, nullptr);
    EXPECT_EQ(die->held, 0);

    EXPECT_EQ(actor.state, ActorState::Climb);
    // Grabbing and letting go have not disturbed the climb: it ends on top of the die, one row
    // down from the start.
    RunToIdle();
    EXPECT_EQ(actor.onDie, 1);
    EXPECT_EQ(actor.row, 5);
}

TEST_F(ActorTest, SinkingFloorDuringAClimbStopsItWithAFall) {
    grid.PutDie(4, 5);
    Tick(DirNone, 1);
    ASSERT_EQ(actor.state, ActorState::Climb);
    // The tile is the one the climb started from, not the one under the die. The actor still
    // belongs to that cell, so the next tick turns the climb into a fall.
    grid.SetFloor(4, 6, FloorCellState::Sinking);
    Tick();
    EXPECT_EQ(actor.state, ActorState::Fall);
}

TEST_F(ActorTest, SectorSeenFromTheCameraPicksTheFirstCell) {
    // At yaw 0 the directions Up, Right, Down and Left are sectors 0, 2, 4 and 6. Each 45 degrees
    // of yaw takes one off, modulo 8, with the changes at 22, 67, 112 and so on. For example, Left
    // at 292 is seven steps back from 6, which wraps to 7, and Up at 336 is seven steps back from
    // 0, which gives 1.
    struct Case {
        int yaw;
        Direction facing;
        int sector;
    } cases[] = {
        {0, DirUp, 0},    {0, DirRight, 2}, {0, DirDown, 4},  {0, DirLeft, 6},  {90, DirUp, 6},
        {247, DirUp, 2},  {21, DirUp, 0},   {22, DirUp, 7},   {66, DirUp, 7},   {67, DirUp, 6},
        {180, DirUp, 4},  {336, DirUp, 1},  {337, DirUp, 0},  {-10, DirUp, 0},  {292, DirLeft, 7},
        {157, DirRight, 6}, {112, DirDown, 1},
    };
    for (const Case& c : cases) {
        actor.facing = static_cast<uint8_t>(c.facing);
        // In this row the player has eight cells per sector, so sector 7 starts at cell 56.
        actor.animRow = 1;
        actor.SelectFacingCell(c.yaw);
        EXPECT_EQ(actor.cellBase, 8 * c.sector) << "yaw " << c.yaw << " facing " << DirName(c.facing);
    }
    // The base table: four cells per sector, and the climb's sector 1 starts at 32.
    BoardActor base;
    base.facing = DirRight;
    base.animRow = 2;
    // Right is sector 2, and 45 degrees take it to sector 1.
    base.SelectFacingCell(45);
    EXPECT_EQ(base.cellBase, 32);
    base.facing = DirUp;
    base.animRow = 0;
    // Up at yaw 90 is sector 6, which at four cells each starts at 24.
    base.SelectFacingCell(90);
    EXPECT_EQ(base.cellBase, 24);
    // A facing that is none of the four keeps the picture.
    base.facing = 0;
    base.SelectFacingCell(0);
    EXPECT_EQ(base.cellBase, 24);
}

TEST_F(ActorTest, PositionsFollowTheCellTheDieTopAndTheOffset) {
    Place(2, 7, true);
    // Three different offsets, so that mixed-up axes would show.
    actor.offset = {0.25f, 0.5f, -0.75f};
    plat::Vector3 world, draw;
    actor.GetWorldPos(&world);
    actor.GetDrawPos(&draw);
    // The world position leaves the offset out: x is column 2 less 4, z is row 7 less 5, and y is
    // 1 because the actor stands on a die.
    EXPECT_FLOAT_EQ(world.x, -2.f);
    EXPECT_FLOAT_EQ(world.y, 1.f);
    EXPECT_FLOAT_EQ(world.z, 2.f);
    // The draw position adds the offset: -2 + 0.25 across, 1 + 0.5 up, and 2 - 0.75 - 1 in depth.
    EXPECT_FLOAT_EQ(draw.x, -1.75f);
    EXPECT_FLOAT_EQ(draw.y, 1.5f);
    EXPECT_FLOAT_EQ(draw.z, 0.25f);  // one unit towards -z
    int c = 0, r = 0, x = 0, z = 0;
    actor.GetCell(&c, &r);
    // The same -2 and 2 as the world position, but as whole numbers.
    actor.GetBoardOffset(&x, &z);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(x, -2);
    EXPECT_EQ(z, 2);
    // The board moves down by one row and the actor's row goes with it.
    actor.ShiftWithBoard();
    EXPECT_EQ(actor.row, 6);
}

TEST_F(ActorTest, TheBoardsAdvanceMovesTheActorOntoTheSinkingRowAndItFalls) {
    grid.board.Start(&actor, 10, Normal, Faces1To6);
    // Row 1 is the one that an advance turns into row 0.
    Place(3, 1, false);
    ASSERT_EQ(grid.board.Advance(), 1);
    EXPECT_EQ(actor.row, 0);
    // The direction does not save the actor: the floor underfoot is tested before it.
    Tick(DirUp);
    EXPECT_EQ(actor.state, ActorState::Fall);
}

TEST(BoardActorLoad, WithoutTexturesOrFilesNothingIsLoadedAndNothingDrawn) {
    PlayerActor actor;
    Directory files;
    // Without a texture bank Load reports success but leaves model and device empty, so the calls
    // below have to cope with an actor that has no model.
    EXPECT_EQ(actor.Load(nullptr, nullptr, nullptr, nullptr, &files), 1);
    EXPECT_EQ(actor.model, nullptr);
    EXPECT_EQ(actor.device, nullptr);
    // An actor can be initialised without a board.
    InitLikeTheStage(actor, nullptr);
    plat::MatrixStack* stack = nullptr;
    // Create returns 0 on success. The stack is reference counted, so it needs the Release at the
    // end.
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), 0);
    const plat::Vector3 eye{0.f, 5.f, -5.f};
    actor.Draw(stack, &eye, 0);  // no model: nothing to draw, no crash
    stack->Release();
}

TEST(BoardActorLoad, MissingSheetOrMeshFails) {
    char folder[] = "/tmp/actorloadXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    // Copied only after mkdtemp has put the real name into folder.
    const std::string root = folder;
    // The folder exists but holds no sheet, so the first Load fails on the missing picture.
    std::filesystem::create_directories(root + "/data/chara");
    Directory files;
    ASSERT_TRUE(files.SetRoot(root));
    // Any bank pointer will do: the failures come before it is used.
    TextureBank* bank = reinterpret_cast<TextureBank*>(&files);
    PlayerActor actor;
    EXPECT_EQ(actor.Load(nullptr, nullptr, nullptr, bank, &files), 0);
    EXPECT_EQ(actor.model, nullptr);

    // The sheet file now exists, which takes Load past the first failure and on to the missing
    // mesh.
    FILE* f = std::fopen((root + "/data/chara/01.png").c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not a png", f);
    std::fclose(f);
    EXPECT_EQ(actor.Load(nullptr, nullptr, nullptr, bank, &files), 0);  // no data/board.x
    EXPECT_EQ(actor.model, nullptr);
    std::filesystem::remove_all(root);
}

// The base class's own, simpler moves: fixed durations, each lasting one tick
// more than its duration, and a looping frame animation.
TEST(BoardActorOwnMoves, LastOneTickMoreThanTheirDurations) {
    // The moves start on row 6 facing Up. A length is the duration plus one, so a walk of 12 ticks
    // takes 13 updates and a fall of 100 takes 101. The drop ends on its own row; the others, the
    // fall included, end on row 7.
    struct Case {
        const char* name;
        bool onDie, dieUnder, dieAhead;
        int action;
        FloorCellState floor;
        ActorState state;
        int length;  // ticks until Idle, or until Gone for the fall
        int endRow, endOnDie;
    } cases[] = {
        {"walk", false, false, false, 0, FloorCellState::Normal, ActorState::Walk, 13, 7, 0},
        {"climb", false, false, true, 1, FloorCellState::Normal, ActorState::Climb, 26, 7, 1},
        {"walk onto a die", true, true, true, 0, FloorCellState::Normal, ActorState::Walk, 13, 7, 1},
        {"step down", true, true, false, 0, FloorCellState::Normal, ActorState::StepDown, 26, 7, 0},
        {"drop", true, false, false, 0, FloorCellState::Normal, ActorState::Drop, 13, 6, 0},
        {"fall", false, false, false, 0, FloorCellState::Sinking, ActorState::Fall, 101, 7, 0},
    };
    for (const Case& c : cases) {
        ActorTestBoard g;
        // Declared after the board and so destroyed before it; the pointer needs no clearing here.
        BoardActor actor;
        InitLikeTheStage(actor, &g.board);
        actor.onDie = c.onDie;
        actor.facing = DirUp;
        // Being on a die with none underneath is what makes the drop.
        if (c.dieUnder) g.PutDie(4, 6);
        if (c.dieAhead) g.PutDie(4, 7, DieState::RollLeft);  // any die will do for the base class
        // A climb from the floor needs an idle die, so this replaces the rolling one; PutDie
        // deletes the die that was in the slot.
        if (c.dieAhead && !c.onDie) g.PutDie(4, 7);
        g.SetFloor(4, 6, c.floor);
        Die* carried = nullptr;
        if (c.state == ActorState::Fall) {
            // Placed far from the actor, so that it only matters as the carried die.
            carried = g.PutDie(0, 3);
            carried->held = 1;
            actor.carriedDie = carried;
        }
        // The climb is started by the action alone, as the actor already faces the die.
        actor.HandleInput(c.action ? DirNone : DirUp, c.action, 0, 0);
        ASSERT_EQ(actor.state, c.state) << c.name;
        if (c.state == ActorState::Fall) {
            // The fall has its speed as soon as it starts, before the first Update.
            EXPECT_FLOAT_EQ(actor.velocity.y, -0.09f);
        }
        int t = 0;
        // The limit turns a move that never ends into a failed length check instead of an endless
        // loop. It lies well above the longest move, 101.
        while (actor.state == c.state && t < 500) {
            actor.Update();
            ++t;
        }
        EXPECT_EQ(t, c.length) << c.name;
        EXPECT_EQ(actor.row, c.endRow) << c.name;
        EXPECT_EQ(actor.onDie, c.endOnDie) << c.name;
        // No part of the step is left over as an offset once the actor is in its new cell.
        EXPECT_FLOAT_EQ(actor.offset.z, 0.f) << c.name;
        if (carried) {
            EXPECT_EQ(actor.carriedDie, nullptr) << c.name;
            EXPECT_EQ(carried->held, 1) << "a fall does not clear the flag";
        }
    }
}

TEST(BoardActorOwnMoves, GoneComesBackAboveTheStartCellAndFramesLoop) {
    ActorTestBoard g;
    BoardActor actor;
    const int shortGone = 2;
    // The stage's durations except for the gone time, cut to 2 so that the respawn comes after
    // three updates.
    actor.Init(&g.board, StageWalkTicks, StageClimbTicks, StageStepDownTicks, StageRideTicks, StageDropTicks,
               StageFallTicks, shortGone, StageRespawnTicks);
    actor.SetState(ActorState::Gone, 0);
    actor.state = ActorState::Gone;
    // Away from the start cell, so the return to 4,6 is seen to come from the respawn.
    actor.column = 0;
    actor.row = 1;
    for (int t = 0; t < 3; ++t) actor.Update();
    EXPECT_EQ(actor.state, ActorState::Respawn);
    EXPECT_EQ(actor.column, 4);
    EXPECT_EQ(actor.row, 6);
    // The actor comes back three units up, from where the respawn brings it down.
    EXPECT_FLOAT_EQ(actor.offset.y, 3.f);

    // The walk row: four frames of five ticks, round and round.
    actor.SetState(ActorState::Walk, 0);
    actor.state = ActorState::Idle;  // only the animation runs
    actor.frame = 0;
    std::vector<int> frames;
    // Frames are read after every fifth update, at t = 4, 9, 14, 19 and 24. The frame has moved on
    // once by each of these, and the fourth step wraps from 3 to 0.
    for (int t = 0; t < 25; ++t) {
        actor.Update();
        if (t % 5 == 4) frames.push_back(actor.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1}));

    // On a die top the base class grabs whatever lies under it.
    Die* vanishing = g.PutDie(2, 2, DieState::Vanishing);
    actor.column = 2;
    actor.row = 2;
    actor.onDie = 1;
    // The action without a direction grabs the die in the actor's own cell. The player refuses a
    // vanishing die while climbing; the base class does not look at the state.
    actor.HandleInput(DirNone, 1, 0, 0);
    EXPECT_EQ(actor.carriedDie, vanishing);
    EXPECT_EQ(vanishing->held, 1);
}
