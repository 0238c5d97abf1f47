/*
 * Runs the player's timed states from tables of key frames that carry a picture cell, a length in
 * ticks, a velocity and an acceleration. SetState picks the row of a state and loads its key frame
 * 0. After that the state's Tick method advances the frames with StepKeyframe, then the motion
 * with Move. When the row is finished, it settles the offset, changes the cell or onDie where the
 * state calls for it, and enters the next state.
 */
#include "puzzle/PlayerActor.h"

#include "audio/SoundPlayer.h"
#include "puzzle/Board.h"
#include "puzzle/Die.h"

namespace {

constexpr plat::Vector3 ZeroVector = {0.f, 0.f, 0.f};

constexpr plat::Vector3 Yz(float y, float z) { return {0.f, y, z}; }

PlayerKeyframe gIdle[1] = {{0, 0, nullptr, ZeroVector, ZeroVector}};

// Ten ticks in all: key frame 0 is loaded by SetState and again by the first NextKeyframe, so it
// lasts 2 + 2 ticks, and frames 1 to 3 add 6. Ten moves of 1/10 make one cell, so new tick counts
// need a new velocity.
PlayerKeyframe gWalk[4] = {
    {0, 2, nullptr, ZeroVector, Yz(0.f, 1.f / 10.f)},
    {1, 2, nullptr, ZeroVector, Yz(0.f, 1.f / 10.f)},
    {2, 2, nullptr, ZeroVector, Yz(0.f, 1.f / 10.f)},
    {3, 2, nullptr, ZeroVector, Yz(0.f, 1.f / 10.f)},
};

PlayerKeyframe gClimb[6] = {
    {1, 3, nullptr, ZeroVector, Yz(0.f, 1.f / 21.f)},
    {6, 6, nullptr, ZeroVector, ZeroVector},
    {7, 6, nullptr, Yz(-1.f / 80.f, 0.f), Yz(1.f / 8.f, 1.f / 42.f)},  // the jump
    {4, 12, nullptr, ZeroVector, Yz(1.f / 1000.f, 0.f)},                   // the landing on the die top
    {5, 3, nullptr, ZeroVector, Yz(1.f / 8.f, 0.f)},
    {6, 6, nullptr, Yz(-1.f / 80.f, 0.f), Yz(1.f / 16.f, 1.f / 16.f)},
};

PlayerKeyframe gStepDown[4] = {
    {1, 3, nullptr, ZeroVector, Yz(0.f, 1.f / 12.f)},
    {6, 6, nullptr, ZeroVector, ZeroVector},
    {7, 12, nullptr, Yz(-1.f / 48.f, 0.f), Yz(1.f / 48.f, 1.f / 24.f)},  // the jump
    {6, 12, nullptr, ZeroVector, ZeroVector},                                     // the landing
};

PlayerKeyframe gRide[4] = {
    {0, 3, nullptr, ZeroVector, Yz(1.f / 30.f, 1.f / 15.f)},
    {1, 3, nullptr, ZeroVector, Yz(1.f / 30.f, 1.f / 15.f)},
    {2, 3, nullptr, ZeroVector, Yz(-1.f / 30.f, 1.f / 15.f)},
    {3, 3, nullptr, ZeroVector, Yz(-1.f / 30.f, 1.f / 15.f)},
};

PlayerKeyframe gDrop[2] = {
    {7, 12, nullptr, Yz(-1.f / 104.f, 0.f), ZeroVector},
    {6, 6, nullptr, ZeroVector, ZeroVector},  // the landing
};

PlayerKeyframe gFall[1] = {{0, 100, nullptr, Yz(-1.f / 505.f, 0.f), Yz(-1.f / 100.f, 0.f)}};

PlayerKeyframe gGone[1] = {{0, 50, nullptr, ZeroVector, ZeroVector}};

PlayerKeyframe gRespawn[1] = {{0, 50, nullptr, Yz(-1.f / 408.f, 0.f), Yz(-1.f / 51.f, 0.f)}};

#define PLAYER_SECTORS {0, 8, 16, 24, 32, 40, 48, 56}

}  // namespace

// The order must match the row numbers from ActorStateRow. In the last three rows the count of 0
// makes the first NextKeyframe report the end, so key frame 0 runs through its ticks once: 100 for
// the fall, 50 for each of the other two.
PlayerAnimationRow PlayerAnimation[9] = {
    {PLAYER_SECTORS, 1, gIdle},
    {PLAYER_SECTORS, 4, gWalk},
    {PLAYER_SECTORS, 6, gClimb},
    {PLAYER_SECTORS, 4, gStepDown},
    {PLAYER_SECTORS, 4, gRide},
    {PLAYER_SECTORS, 2, gDrop},
    {PLAYER_SECTORS, 0, gFall},
    {PLAYER_SECTORS, 0, gGone},
    {PLAYER_SECTORS, 0, gRespawn},
};

#undef PLAYER_SECTORS

PlayerActor::PlayerActor() = default;

PlayerActor::~PlayerActor() = default;

int PlayerActor::Load(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* gfx, TextureBank* textures,
                      Directory* files) {
    return LoadWithCells(bank, player, gfx, textures, files, 64);
}

void PlayerActor::Init(Board* playBoard, int walk, int climb, int stepDown, int ride, int drop, int fall, int gone,
                       int respawn) {
    BoardActor::Init(playBoard, walk, climb, stepDown, ride, drop, fall, gone, respawn);
}

void PlayerActor::Update() { TickState(); }

void PlayerActor::SetState(ActorState s, int /*unused*/) {
    animRow = ActorStateRow(s);
    frameTick = 0;
    keyframeIndex = 0;
    frameCount = PlayerAnimation[animRow].keyframeCount;
    ApplyKeyframe(static_cast<Direction>(facing), 0);
}

void PlayerActor::ApplyKeyframe(Direction d, int index) {
    const PlayerAnimationRow& r = PlayerAnimation[animRow >= 0 && animRow < 9 ? animRow : 0];
    const int last = r.keyframeCount > 0 ? r.keyframeCount - 1 : 0;
    const PlayerKeyframe& kf = r.keyframes[index < 0 ? 0 : index > last ? last : index];
    frameTicks = kf.ticks;
    frame = kf.cell;
    const plat::Vector3& v = kf.velocity;
    const plat::Vector3& a = kf.acceleration;
    // z in the table is the way forward and y stays the height. A velocity of (0, 0, 1/10) becomes
    // 1/10 in x for right, -1/10 in z for down and -1/10 in x for left.
    switch (d) {
        case DirUp:
            velocity = v;
            acceleration = a;
            break;
        case DirRight:
            velocity = {v.z, v.y, v.x};
            acceleration = {a.z, a.y, a.x};
            break;
        case DirDown:
            velocity = {v.x, v.y, -v.z};
            acceleration = {a.x, a.y, -a.z};
            break;
        case DirLeft:
            velocity = {-v.z, v.y, v.x};
            acceleration = {-a.z, a.y, a.x};
            break;
        default:
            break;
    }
}

// keyframeIndex names the frame still to be applied, so the end is reported only after the last
// frame has had its ticks. Nothing is reset then: a caller that stayed in the state would get 1
// again on the next tick.
int PlayerActor::NextKeyframe() {
    if (keyframeIndex >= frameCount) return 1;
    frameTick = 0;
    ApplyKeyframe(static_cast<Direction>(facing), keyframeIndex);
    SoundBuffer* sound = PlayerAnimation[animRow].keyframes[keyframeIndex].sound;
    if (sound && soundPlayer) soundPlayer->Play(sound, false, 0);
    ++keyframeIndex;
    return 0;
}

void PlayerActor::StartClimb(Direction /*d*/) {
    climbCounter = 0;
    onDie = 0;
    EnterState(ActorState::Climb);
}

void PlayerActor::HandleInputOnDie(Direction d, int action) {
    Die* under = HandleFootingAndCarriedDie(d, action);
    if (!under) return;
    // A nonzero action uses up the input: the direction is ignored even when the die is not idle
    // and so is not taken.
    if (action) {
        if (under->state == DieState::Idle) {
            SetCarriedDie(under);
            under->held = 1;
        }
        return;
    }
    if (!IsPadDirection(d)) return;
    // Stored before any state is entered, because SetState turns the key frame's motion to facing.
    // A blocked step still turns the player.
    facing = static_cast<uint8_t>(d);
    int c = 0, r = 0;
    // A die top may step onto the newest row.
    if (CanStep(d, board->rows - 1) && Neighbour(d, &c, &r) && IsWalkable(c, r)) {
        Die* ahead = DieAt(c, r);
        if (ahead && DieStateHas(ahead->state, DieIdleOrVanishing)) {
            EnterState(ActorState::Walk);
        } else if (ahead) {
            EnterState(ActorState::Idle);
        } else {
            EnterState(ActorState::StepDown);
            stepDownCounter = 0;
        }
        return;
    }
    EnterState(ActorState::Idle);
}

void PlayerActor::SetDropFrame1Sound(SoundBuffer* sound) { gDrop[1].sound = sound; }
void PlayerActor::SetStepDownFrame2Sound(SoundBuffer* sound) { gStepDown[2].sound = sound; }
void PlayerActor::SetStepDownFrame3Sound(SoundBuffer* sound) { gStepDown[3].sound = sound; }
void PlayerActor::SetClimbFrame2Sound(SoundBuffer* sound) { gClimb[2].sound = sound; }
void PlayerActor::SetClimbFrame3Sound(SoundBuffer* sound) { gClimb[3].sound = sound; }
void PlayerActor::SetFallFrame0Sound(SoundBuffer* sound) { gFall[0].sound = sound; }

// Returns 1 on the tick that finishes the row. Testing first ends it one tick later: Ride, with
// frame 0 loaded twice, has 5 x 3 = 15 ticks and finishes on the 16th, while counting first would
// finish on the 15th.
int PlayerActor::StepKeyframe(bool testFirst) {
    int done = 0;
    if (testFirst) {
        if (frameTick >= frameTicks) done = NextKeyframe();
        ++frameTick;
    } else {
        ++frameTick;
        if (frameTick >= frameTicks) done = NextKeyframe();
    }
    return done;
}

void PlayerActor::Move(bool accelerate) {
    // Drift comes before the acceleration, so a change of velocity first shows in the next tick.
    Drift();
    if (!accelerate) return;
    velocity.x += acceleration.x;
    velocity.y += acceleration.y;
    velocity.z += acceleration.z;
}

void PlayerActor::TickWalk() {
    const int done = StepKeyframe(false);
    Move(false);
    if (!done) return;
    // The offset is cleared in the tick that changes the cell; left standing, it would count the
    // same step twice.
    offset = velocity = ZeroVector;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void PlayerActor::TickClimb() {
    const int done = StepKeyframe(false);
    Move(true);
    if (!done) return;
    offset = velocity = acceleration = ZeroVector;
    onDie = 1;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void PlayerActor::TickStepDown() {
    const int done = StepKeyframe(false);
    Move(true);
    if (!done) return;
    offset = velocity = acceleration = ZeroVector;
    onDie = 0;
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void PlayerActor::TickRide() {
    const int done = StepKeyframe(true);
    Move(true);
    if (!done) return;
    offset = velocity = acceleration = ZeroVector;
    // The die has rolled into that cell.
    StepCell(static_cast<Direction>(facing));
    EnterState(ActorState::Idle);
}

void PlayerActor::TickDrop() {
    const int done = StepKeyframe(false);
    Move(true);
    if (!done) return;
    offset = velocity = acceleration = ZeroVector;
    onDie = 0;
    EnterState(ActorState::Idle);
}

void PlayerActor::TickFall() {
    const int done = StepKeyframe(false);
    Move(true);
    // The die is out of reach; its held flag stays as it was.
    carriedDie = nullptr;
    if (!done) return;
    offset = ZeroVector;
    onDie = 0;
    EnterState(ActorState::Gone);
}

void PlayerActor::TickGone() {
    const int done = StepKeyframe(false);
    Move(true);
    if (!done) return;
    // The respawn starts 4 above its cell, in the middle of the columns and of the live rows: 9
    // columns give column 4, and a firstLiveRow of 3 with 12 rows gives row 7.
    offset = {0.f, 4.f, 0.f};
    onDie = 0;
    EnterState(ActorState::Respawn);
    column = board ? board->columns / 2 : 4;
    row = board ? (board->firstLiveRow + board->rows) / 2 : 6;
}

void PlayerActor::TickRespawn() {
    int done = StepKeyframe(false);
    Move(true);
    // A die in the cell ends the fall early, at a height of 1, and the player stands on it.
    // Without one the fall runs its 50 ticks and onDie keeps the 0 set by TickGone. The cell is
    // looked up every tick, so a die that arrives during the fall counts too.
    if (DieAt(column, row) && offset.y <= 1.0f) {
        onDie = 1;
        done = 1;
    }
    if (!done) return;
    offset = ZeroVector;
    EnterState(ActorState::Idle);
}

int PlayerActor::FacingCell(int r, int sector) { return PlayerAnimation[r >= 0 && r < 9 ? r : 0].firstCells[sector]; }
