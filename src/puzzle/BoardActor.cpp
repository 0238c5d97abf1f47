/*
 * Moves one character over the board's grid and draws it as a sprite. Input is turned by the
 * camera yaw and handled differently on a die and on the floor; either handler may start a timed
 * move by setting a velocity and entering a state. Update then runs that state's tick, which
 * gathers an offset from the current cell until the time is up, clears it and settles the new cell
 * or height. Drawing adds cell, die height and offset, and takes its picture from the facing and
 * the animation row. Init must supply the board and durations before input or ticks; without a
 * loaded model nothing is drawn.
 */
#include "puzzle/BoardActor.h"

#include <new>

#include "audio/SoundPlayer.h"
#include "graphics/Model.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/Board.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"

// Rows follow ActorStateRow's numbering. First cells lie four apart because a view sector owns up
// to four consecutive frames: sector 2 of Walk shows cells 8 to 11. Zero ticks per frame, as in
// Idle, stops the frame from advancing.
const ActorAnimRow ActorAnimTable[9] = {
    {{0, 4, 8, 12, 16, 20, 24, 28}, 0, 0},   // Idle
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 4},   // Walk
    {{0, 32, 8, 12, 16, 20, 24, 28}, 20, 3}, // Climb
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 4},   // StepDown
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 4},   // Ride
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 4},   // Drop
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 1},   // Fall
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 1},   // Gone
    {{0, 4, 8, 12, 16, 20, 24, 28}, 5, 1},   // Respawn
};

int ActorStateRow(ActorState s) {
    switch (s) {
        case ActorState::Idle: return 0;
        case ActorState::Walk: return 1;
        case ActorState::Climb: return 2;
        case ActorState::StepDown: return 3;
        case ActorState::Ride: return 4;
        case ActorState::Drop: return 5;
        case ActorState::Fall: return 6;
        case ActorState::Gone: return 7;
        case ActorState::Respawn: return 8;
    }
    return 0;
}

bool IsPadDirection(int d) { return d == DirUp || d == DirRight || d == DirDown || d == DirLeft; }

namespace {

// Up 0, Right 1, Down 2, Left 3 (clockwise seen from above); -1 otherwise.
int DirIndex(int d) {
    switch (d) {
        case DirUp: return 0;
        case DirRight: return 1;
        case DirDown: return 2;
        case DirLeft: return 3;
        default: return -1;
    }
}

// The inverse of DirIndex: entry i must be the direction that DirIndex maps to i, or
// RotateDirByYaw would turn the pad the wrong way.
constexpr Direction DirByIndex[4] = {DirUp, DirRight, DirDown, DirLeft};

// The unit step of a pad direction on the board: Up +z, Right +x.
void DirStep(int d, int* dc, int* dr) {
    *dc = d == DirRight ? 1 : d == DirLeft ? -1 : 0;
    *dr = d == DirUp ? 1 : d == DirDown ? -1 : 0;
}

// Anything that is not Up, Right or Down rolls left, so a caller has to rule out non-directions
// first, as StartCarriedRoll does.
DieState RollFor(Direction d) {
    switch (d) {
        case DirUp: return DieState::RollUp;
        case DirRight: return DieState::RollRight;
        case DirDown: return DieState::RollDown;
        default: return DieState::RollLeft;
    }
}

}  // namespace

BoardActor::BoardActor() = default;

BoardActor::~BoardActor() { SafeDelete(model); }

int BoardActor::Load(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* gfx, TextureBank* textures,
                     Directory* files) {
    // The highest first cell in ActorAnimTable is 32 and frame can stand at 3, so the highest cell
    // drawn from it is 35, the last of 36.
    return LoadWithCells(bank, player, gfx, textures, files, 36);
}

int BoardActor::LoadWithCells(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* gfx,
                              TextureBank* textures, Directory* files, int cellCount) {
    // This comes before any member is written, so whatever the actor held earlier stays as it was.
    if (!textures || !files) return 1;
    device = gfx;
    failedAsset = nullptr;
    auto fail = [this](const char* name) {
        failedAsset = name;
        return 0;
    };
    // Both files are read before the old model is deleted, so a failed read leaves the previous
    // model in place.
    FileBuffer image;
    if (!files->LoadFile("data/chara/01.png", &image)) return fail("data/chara/01.png");
    FileBuffer meshData;
    if (!files->LoadFile("data/board.x", &meshData)) return fail("data/board.x");
    SafeDelete(model);
    model = new (std::nothrow) Model();
    // The board has made the same tile mesh already: what fails here is the sheet.
    if (!model ||
        !model->LoadFromMemory(device, textures, meshData.Data(), static_cast<long>(meshData.Size()), image.Data(),
                               static_cast<long>(image.Size()), 32, 32, cellCount))
        return fail("data/chara/01.png");
    // The sound members are set only after the model has loaded; a failed load keeps the earlier
    // ones.
    soundBank = bank;
    soundPlayer = player;
    return 1;
}

// Walk, climb, step-down, ride and drop durations become divisors when their moves run, so they
// must be greater than zero.
void BoardActor::Init(Board* playBoard, int walk, int climb, int stepDown, int ride, int drop, int fall, int gone,
                      int respawn) {
    walkDuration = walk;
    climbDuration = climb;
    stepDownDuration = stepDown;
    rideDuration = ride;
    dropDuration = drop;
    fallDuration = fall;
    goneDuration = gone;
    respawnDuration = respawn;
    board = playBoard;
    column = 4;
    row = 6;
    offset = {0.f, 0.f, 0.f};
    velocity = {0.f, 0.f, 0.f};
    state = ActorState::Idle;
    facing = DirDown;
    onDie = 0;
    carriedDie = nullptr;
    crushing = 0;
    walkCounter = climbCounter = stepDownCounter = rideCounter = 0;
    dropCounter = fallCounter = goneCounter = respawnCounter = 0;
    frameTick = 0;
    frameTicks = 0;
    frameCount = 4;
    frame = 0;
    // This is the cell SelectFacingCell would pick at yaw 0: Down has index 2, which gives sector
    // 4, and sector 4 of row 0 starts at cell 16.
    cellBase = 16;
    animRow = 0;
}

void BoardActor::GetCell(int* outColumn, int* outRow) {
    *outColumn = column;
    *outRow = row;
}

// Counted from column 4, row 5, so the starting cell (4, 6) gives (0, 1).
void BoardActor::GetBoardOffset(int* outX, int* outZ) {
    *outX = column - 4;
    *outZ = row - 5;
}

void BoardActor::GetWorldPos(plat::Vector3* out) {
    out->x = static_cast<float>(column - 4);
    out->y = onDie ? 1.f : 0.f;
    out->z = static_cast<float>(row - 5);
}

void BoardActor::GetDrawPos(plat::Vector3* out) {
    out->x = static_cast<float>(column - 4) + offset.x;
    out->y = (onDie ? 1.f : 0.f) + offset.y;
    out->z = static_cast<float>(row - 6) + offset.z;
}

void BoardActor::HandleInput(Direction dir, int action, int /*pause*/, int yaw) {
    // Climb gets through because the action button can grab or release a die while the actor is
    // still climbing. onDie is 0 throughout a climb, so that input reaches the floor handler.
    if (ActorStateHas(state, kActorBusyMask)) return;
    Direction d = RotateDirByYaw(dir, yaw);
    if (onDie)
        HandleInputOnDie(d, action);
    else
        HandleInputOnFloor(d, action);
}

void BoardActor::Update() {
    if (frameTicks > 0) {
        ++frameTick;
        if (frameTick >= frameTicks) {
            frameTick = 0;
            // Walk, with 5 ticks per frame and 4 frames, repeats every 20 ticks. The count is
            // tested first because a modulo by zero is undefined.
            frame = frameCount > 0 ? (frame + 1) % frameCount : 0;
        }
    }
    TickState();
}

// The ticks are virtual, so a derived class can replace one state's motion alone. A tick that ends
// its move enters the next state, whose own first tick comes with the next call.
void BoardActor::TickState() {
    switch (state) {
        case ActorState::Walk: TickWalk(); break;
        case ActorState::Climb: TickClimb(); break;
        case ActorState::StepDown: TickStepDown(); break;
        case ActorState::Ride: TickRide(); break;
        case ActorState::Drop: TickDrop(); break;
        case ActorState::Fall: TickFall(); break;
        case ActorState::Gone: TickGone(); break;
        case ActorState::Respawn: TickRespawn(); break;
        case ActorState::Idle: break;
    }
}

void BoardActor::Draw(plat::MatrixStack* stack, const plat::Vector3* eye, int yaw) {
    if (state == ActorState::Gone || !model || !stack || !eye) return;
    // This must precede the model's draw, which uses cellBase. With base 16 and frame 2, cell 18
    // is drawn.
    SelectFacingCell(yaw);
    plat::Vector3 p;
    GetWorldPos(&p);
    p.x += offset.x;
    p.y += offset.y;
    p.z += offset.z;
    // A copy is taken, so the billboard transform never reaches the caller's stack.
    plat::Matrix m = *stack->GetTop();
    ComputeBillboard(&m, p.x, p.y, p.z, eye->x, eye->y, eye->z);
    if (device) device->SetTransform(plat::TransformType::World, &m);
    model->Draw(device, nullptr, cellBase + frame);
}

int BoardActor::IsCrushing() { return crushing; }

// Only the row index changes. The offset, velocity and counter of a move under way carry on, so
// the move ends one cell from the shifted row.
void BoardActor::ShiftWithBoard() { --row; }

void BoardActor::SetGrabSound(SoundBuffer* sound) { grabSound = sound; }

void BoardActor::SetReleaseSound(SoundBuffer* sound) { releaseSound = sound; }

void BoardActor::ComputeBillboard(plat::Matrix* m, float px, float py, float pz, float ex, float ey, float ez) {
    const plat::Vector3 eye{ex, ey, ez};
    // The difference itself serves as the target point.
    const plat::Vector3 target{px - ex, py - ey, pz - ez};
    const plat::Vector3 up{0.f, 1.f, 0.f};
    plat::Matrix look;
    plat::MatrixLookAtLH(&look, &eye, &target, &up);
    plat::Matrix inverse;
    // A look-at matrix that cannot be inverted falls back to no rotation; the sprite still gets
    // its position from the three writes below.
    if (!plat::MatrixInverse(&inverse, nullptr, &look)) plat::MatrixIdentity(&inverse);
    // The inverted view matrix carries the camera's orientation with the eye as its translation.
    // Replacing that row keeps the orientation but puts the sprite at its own point.
    inverse.m[3][0] = px;
    inverse.m[3][1] = py;
    inverse.m[3][2] = pz;
    plat::MatrixMultiply(m, &inverse, m);
}

// Only the animation changes here; state still holds the old value when EnterState calls this.
// frame is not reset, so Idle keeps showing the picture on which a walk stopped.
void BoardActor::SetState(ActorState s, int /*unused*/) {
    animRow = ActorStateRow(s);
    frameTick = 0;
    frameTicks = ActorAnimTable[animRow].ticksPerFrame;
    frameCount = ActorAnimTable[animRow].frameCount;
}

// Succeeds only from the floor, towards a walkable neighbour cell whose die is idle or vanishing.
// A die in any other state, such as a rolling one, cannot be climbed.
int BoardActor::CanClimb(Direction d) {
    if (onDie || !IsPadDirection(d)) return 0;
    int c = 0, r = 0;
    if (!Neighbour(d, &c, &r) || !IsWalkable(c, r)) return 0;
    Die* die = DieAt(c, r);
    return die && DieStateHas(die->state, DieIdleOrVanishing) ? 1 : 0;
}

void BoardActor::StartClimb(Direction /*d*/) {
    climbCounter = 0;
    onDie = 0;
    // Only the rise is animated: 25 ticks give 0.04 per tick. The sideways step onto the die's
    // cell is made at once when TickClimb finishes.
    velocity.y = 1.f / static_cast<float>(climbDuration);
    EnterState(ActorState::Climb);
}

// carriedDie must not be null. The silent case is tested first, so pressing the action while the
// die vanishes plays no release sound.
bool BoardActor::LetGoOfCarriedDie(int action, const Die* under) {
    if (carriedDie->state == DieState::Vanishing || carriedDie != under) {
        carriedDie->held = 0;
        carriedDie = nullptr;
        return true;
    }
    if (!action) return false;
    carriedDie->held = 0;
    SetCarriedDie(nullptr);
    return true;
}

bool BoardActor::StartCarriedRoll(Direction d) {
    if (!IsPadDirection(d)) return false;
    const DieState roll = RollFor(d);
    // Every roll asked for decides afresh whether it crushes.
    crushing = 0;
    const RollCheck r = board->CanRoll(column, row, roll);
    if (r == RollCheck::Crush)
        crushing = 1;
    else if (r != RollCheck::Free)
        return false;
    // The die is given the rider's own duration before it starts, so that both take their time
    // from the same number.
    carriedDie->SetRollDuration(rideDuration);
    return carriedDie->StartRoll(roll);
}

// The motion set here is the base class's own; the player's SetState replaces
// it with its key frame's.
Die* BoardActor::HandleFootingAndCarriedDie(Direction d, int action) {
    if (IsSunken(column, row)) {
        velocity.y = -0.09f;
        fallCounter = 0;
        EnterState(ActorState::Fall);
        return nullptr;
    }
    Die* under = DieAt(column, row);
    if (!under) {
        EnterState(ActorState::Drop);
        return nullptr;
    }
    if (!carriedDie) return under;
    // Letting go uses up the input, so no roll starts in the same call. A refused roll also ends
    // here: while a die is held, the pad never makes the actor walk off it.
    if (LetGoOfCarriedDie(action, under) || !StartCarriedRoll(d)) return nullptr;
    MoveToward(d, rideDuration);
    // Facing changes only once the roll has started, and TickRide later steps the cell by it, so
    // it must match the die's direction.
    facing = static_cast<uint8_t>(d);
    EnterState(ActorState::Ride);
    rideCounter = 0;
    return nullptr;
}

void BoardActor::HandleInputOnDie(Direction d, int action) {
    Die* under = HandleFootingAndCarriedDie(d, action);
    if (!under) return;
    // The action wins over the pad: pressing both grabs the die and does not move the actor.
    if (action) {
        SetCarriedDie(under);
        under->held = 1;
        return;
    }
    if (!IsPadDirection(d)) return;
    facing = static_cast<uint8_t>(d);
    int c = 0, r = 0;
    // From a die top the last row, rows - 1, may be entered, one further than from the floor.
    if (CanStep(d, board->rows - 1) && Neighbour(d, &c, &r) && IsWalkable(c, r)) {
        if (DieAt(c, r)) {
            MoveToward(d, walkDuration);
            EnterState(ActorState::Walk);
        } else {
            // The glide stays at die height, since MoveToward sets no vertical speed; the height
            // goes when TickStepDown clears onDie.
            MoveToward(d, stepDownDuration);
            EnterState(ActorState::StepDown);
            stepDownCounter = 0;
        }
        return;
    }
    EnterState(ActorState::Idle);
}

void BoardActor::HandleInputOnFloor(Direction d, int action) {
    if (IsSunken(column, row)) {
        velocity = {0.f, -0.09f, 0.f};
        EnterState(ActorState::Fall);
        fallCounter = 0;
        return;
    }
    // Facing is locked during a climb because TickClimb steps to whichever cell it names.
    if (IsPadDirection(d) && state != ActorState::Climb) {
        facing = static_cast<uint8_t>(d);
        int c = 0, r = 0;
        // From the floor the newest row is never entered.
        if (CanStep(d, board->rows - 2) && Neighbour(d, &c, &r) && IsWalkable(c, r) && !DieAt(c, r)) {
            MoveToward(d, walkDuration);
            EnterState(ActorState::Walk);
        } else {
            EnterState(ActorState::Idle);
        }
    }
    // The action is handled after the pad, so one call can turn the actor towards a die and start
    // climbing it: the blocked step leaves it Idle and facing the die.
    if (!action) return;
    if (state == ActorState::Idle || state == ActorState::Walk) {
        const Direction f = static_cast<Direction>(facing);
        if (CanClimb(f) == 1) StartClimb(f);
    } else if (state == ActorState::Climb) {
        if (carriedDie) {
            carriedDie->held = 0;
            if (carriedDie->state == DieState::Vanishing)
                carriedDie = nullptr;
            else
                SetCarriedDie(nullptr);
        } else {
            int c = 0, r = 0;
            Die* die = Neighbour(static_cast<Direction>(facing), &c, &r) ? DieAt(c, r) : nullptr;
            if (die && die->state != DieState::Vanishing) {
                SetCarriedDie(die);
                die->held = 1;
            }
        }
    }
}

void BoardActor::Drift() {
    offset.x += velocity.x;
    offset.y += velocity.y;
    offset.z += velocity.z;
}

// The test is "greater than", so a duration of 12 ends on the 13th tick. The offset reaches a full
// cell on tick 12; the extra drift of tick 13 is cleared by the calling tick before anything is
// drawn.
bool BoardActor::AdvanceMove(int* counter, int duration) {
    ++*counter;
    Drift();
    return *counter > duration;
}

void BoardActor::TickWalk() {
    if (!AdvanceMove(&walkCounter, walkDuration)) return;
    // Clearing the offset and stepping the cell belong in the same tick: a full cell of offset
    // turns into one column or row, so the sprite does not jump.
    offset = velocity = {0.f, 0.f, 0.f};
    walkCounter = 0;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void BoardActor::TickClimb() {
    if (!AdvanceMove(&climbCounter, climbDuration)) return;
    offset = velocity = {0.f, 0.f, 0.f};
    climbCounter = 0;
    // The climbed offset of one unit is replaced by the one unit that onDie adds, so the height
    // stays continuous.
    onDie = 1;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void BoardActor::TickStepDown() {
    if (!AdvanceMove(&stepDownCounter, stepDownDuration)) return;
    offset = velocity = {0.f, 0.f, 0.f};
    stepDownCounter = 0;
    onDie = 0;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void BoardActor::TickRide() {
    const bool done = AdvanceMove(&rideCounter, rideDuration);
    // Up over the first half of the roll, down over the second.
    const float lift = 1.f / static_cast<float>(rideDuration);
    // With a duration of 12 the half is 6: ticks 1 to 5 lift the rider to 5/12 of a unit, and from
    // tick 6 it comes down by 1/12 a tick.
    if (rideCounter < rideDuration / 2)
        offset.y += lift;
    else
        offset.y -= lift;
    if (!done) return;
    offset = velocity = {0.f, 0.f, 0.f};
    rideCounter = 0;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void BoardActor::TickDrop() {
    ++dropCounter;
    // The height is computed from the counter instead of the velocity. With a duration of 12 the
    // offset is -1 on tick 12, which is floor level while onDie still adds 1; the next tick clears
    // both.
    offset.y = -static_cast<float>(dropCounter) / static_cast<float>(dropDuration);
    if (dropCounter <= dropDuration) return;
    offset = velocity = {0.f, 0.f, 0.f};
    // Nothing resets this counter when a drop begins, so it has to be left at zero here for the
    // next one.
    dropCounter = 0;
    onDie = 0;
    EnterState(ActorState::Idle);
}

void BoardActor::TickFall() {
    if (!AdvanceMove(&fallCounter, fallDuration)) return;
    offset = velocity = {0.f, 0.f, 0.f};
    fallCounter = 0;
    onDie = 0;
    // The die is out of reach; its held flag stays as it was.
    carriedDie = nullptr;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Gone);
}

void BoardActor::TickGone() {
    if (!AdvanceMove(&goneCounter, goneDuration)) return;
    velocity = {0.f, 0.f, 0.f};
    goneCounter = 0;
    // With the velocity at zero, the actor hangs three units above its starting cell while
    // TickRespawn counts, then stands on the floor in a single tick.
    offset = {0.f, 3.f, 0.f};
    column = 4;
    row = 6;
    onDie = 0;
    EnterState(ActorState::Respawn);
}

void BoardActor::TickRespawn() {
    if (!AdvanceMove(&respawnCounter, respawnDuration)) return;
    offset = velocity = {0.f, 0.f, 0.f};
    respawnCounter = 0;
    onDie = 0;
    EnterState(ActorState::Idle);
}

// Only the row is checked; the sector must already be 0 to 7.
int BoardActor::FacingCell(int r, int sector) { return ActorAnimTable[r >= 0 && r < 9 ? r : 0].firstCells[sector]; }

void BoardActor::SelectFacingCell(int yaw) {
    // Sector 0 covers 337 to 359 and 0 to 21 degrees. A yaw outside 0 to 359 also lands there, so
    // callers should pass a normalised angle.
    int sy = 0;
    if (yaw >= 22 && yaw <= 66) sy = 1;
    else if (yaw >= 67 && yaw <= 111) sy = 2;
    else if (yaw >= 112 && yaw <= 156) sy = 3;
    else if (yaw >= 157 && yaw <= 201) sy = 4;
    else if (yaw >= 202 && yaw <= 246) sy = 5;
    else if (yaw >= 247 && yaw <= 291) sy = 6;
    else if (yaw >= 292 && yaw <= 336) sy = 7;
    const int f = DirIndex(facing);
    if (f < 0) return;
    // Facing counts quarter turns, so it is doubled into eighths. Up seen at yaw 90 gives 0 - 2 =
    // -2; since % keeps the sign, 8 is added to reach sector 6, cell 24 in the Idle row.
    const int v = ((2 * f - sy) % 8 + 8) % 8;
    cellBase = FacingCell(animRow, v);
}

Direction BoardActor::RotateDirByYaw(Direction d, int yaw) {
    const int f = DirIndex(d);
    if (f < 0) return d;
    // Below 45 and from 315 degrees up nothing is turned. At yaw 180, Left has index 3, and (3 +
    // 2) % 4 = 1 makes it Right.
    int quarters = 0;
    if (yaw >= 45 && yaw <= 135) quarters = 1;
    else if (yaw >= 136 && yaw <= 225) quarters = 2;
    else if (yaw >= 226 && yaw <= 314) quarters = 3;
    return DirByIndex[(f + quarters) % 4];
}

void BoardActor::SetCarriedDie(Die* die) {
    carriedDie = die;
    PlaySound(die ? grabSound : releaseSound);
}

// For a pad direction the outputs are written even when the cell lies outside the grid, so they
// are usable only when this returns true.
bool BoardActor::Neighbour(Direction d, int* outColumn, int* outRow) const {
    if (!IsPadDirection(d)) return false;
    int dc = 0, dr = 0;
    DirStep(d, &dc, &dr);
    *outColumn = column + dc;
    *outRow = row + dr;
    return Board::InGrid(*outColumn, *outRow);
}

bool BoardActor::IsWalkable(int c, int r) const {
    FloorCell* cell = board && Board::InGrid(c, r) ? board->cells[c + r * BoardColumns] : nullptr;
    return cell && FloorStateHas(cell->state, FloorWalkable);
}

bool BoardActor::IsSunken(int c, int r) const {
    FloorCell* cell = board && Board::InGrid(c, r) ? board->cells[c + r * BoardColumns] : nullptr;
    // An empty slot inside the grid counts as a hole, just like a cell beyond the edge.
    return !cell || FloorStateHas(cell->state, FloorSunken);
}

Die* BoardActor::DieAt(int c, int r) const {
    return board && Board::InGrid(c, r) ? board->dice[c + r * BoardColumns] : nullptr;
}

bool BoardActor::CanStep(Direction d, int lastRow) const {
    if (!board) return false;
    switch (d) {
        // With 10 rows the floor handler passes 8: an actor in row 7 may step up to row 8, but one
        // in row 8 may not go further.
        case DirUp: return row < lastRow;
        case DirRight: return column < board->columns - 1;
        case DirDown: return row > board->firstLiveRow;
        case DirLeft: return column > board->firstColumn;
        default: return false;
    }
}

void BoardActor::StepCell(Direction d) {
    int dc = 0, dr = 0;
    DirStep(d, &dc, &dr);
    column += dc;
    row += dr;
}

void BoardActor::EnterState(ActorState s) {
    SetState(s, 0);
    state = s;
}

void BoardActor::MoveToward(Direction d, int duration) {
    int dc = 0, dr = 0;
    DirStep(d, &dc, &dr);
    // Over 12 ticks a step Up moves z by 1/12 per tick. The whole velocity is replaced, so no
    // earlier vertical speed survives.
    const float speed = 1.f / static_cast<float>(duration);
    velocity = {static_cast<float>(dc) * speed, 0.f, static_cast<float>(dr) * speed};
}

void BoardActor::PlaySound(SoundBuffer* sound) {
    if (sound && soundPlayer) soundPlayer->Play(sound, false, 0);
}
