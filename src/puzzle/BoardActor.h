#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"
#include "puzzle/GameTypes.h"

namespace plat {
class GraphicsDevice;
class MatrixStack;
}
class Board;
class Directory;
class Die;
class Model;
class SoundBank;
class SoundBuffer;
class SoundPlayer;
class TextureBank;

// The movement state; one bit per state, which also picks the animation row.
enum class ActorState : int32_t {
    Idle = 0x100,
    Walk = 0x200,
    Climb = 0x400,
    StepDown = 0x800,
    Ride = 0x1000,
    Drop = 0x2000,
    Fall = 0x4000,
    Gone = 0x8000,
    Respawn = 0x10000,
};

// Input is ignored in every state but Idle and Climb.
constexpr int32_t kActorBusyMask = 0x1FA00;

// The move durations, in ticks, that the stage gives its character, in the
// order BoardActor::Init takes them. The player uses only the ride, as the
// roll of the die it rides; the others time the base class's own moves.
constexpr int StageWalkTicks = 12;
constexpr int StageClimbTicks = 25;
constexpr int StageStepDownTicks = 25;
constexpr int StageRideTicks = 12;
constexpr int StageDropTicks = 12;
constexpr int StageFallTicks = 100;
constexpr int StageGoneTicks = 100;
constexpr int StageRespawnTicks = 50;

constexpr bool ActorStateHas(ActorState s, int32_t mask) { return (static_cast<int32_t>(s) & mask) != 0; }

// Animation row of a state, 0 (Idle) to 8 (Respawn); any other value 0.
int ActorStateRow(ActorState s);

// One row of the simple frame animation: the first sprite cell of each of
// the eight view sectors, ticks per frame and frame count.
struct ActorAnimRow {
    int firstCells[8];
    int ticksPerFrame;
    int frameCount;
};

extern const ActorAnimRow ActorAnimTable[9];

// The character that lives on the board's cells: stands on a floor cell or a
// die top, walks, climbs, steps down, grabs and rides the die it stands on,
// drops, falls through sunken floor and respawns. Drawn as a camera-facing
// sprite whose picture follows its facing as seen from the camera.
//
// The board, the carried die, the sound bank, the player and the sounds are
// the caller's; the actor owns only its model.
class BoardActor {
public:
    BoardActor();
    virtual ~BoardActor();
    BoardActor(const BoardActor&) = delete;
    BoardActor& operator=(const BoardActor&) = delete;

    // 1 with nothing loaded when textures or files is null (such an actor
    // draws nothing); 0 when "data/chara/01.png" or "data/board.x" cannot be
    // read or the model cannot be made, the member named in failedAsset.
    virtual int Load(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* device, TextureBank* textures,
                     Directory* files);
    // Column 4, row 6, Idle, facing Down, on the floor; does not go through SetState.
    virtual void Init(Board* board, int walk, int climb, int stepDown, int ride, int drop, int fall, int gone,
                      int respawn);
    virtual void GetCell(int* outColumn, int* outRow);
    virtual void GetBoardOffset(int* outX, int* outZ);
    // The cell's world point, one unit up on a die top.
    virtual void GetWorldPos(plat::Vector3* out);
    // The point by which the board sorts the actor among the translucent dice.
    virtual void GetDrawPos(plat::Vector3* out);
    // The pad direction is turned by the camera yaw (whole degrees); pause is unused.
    virtual void HandleInput(Direction dir, int action, int pause, int yaw);
    virtual void Update();
    // Sets the world transform at once and draws the sprite cell on the flat mesh.
    virtual void Draw(plat::MatrixStack* stack, const plat::Vector3* eye, int yaw);
    // 1 when the roll it started last was accepted as a crushing roll.
    virtual int IsCrushing();
    // The rows have advanced by one.
    virtual void ShiftWithBoard();
    virtual void SetGrabSound(SoundBuffer* sound);
    virtual void SetReleaseSound(SoundBuffer* sound);
    // m = (inverse look-at from the eye, translated to p) × m.
    virtual void ComputeBillboard(plat::Matrix* m, float px, float py, float pz, float ex, float ey, float ez);
    virtual void SetState(ActorState s, int unused);
    virtual int CanClimb(Direction d);
    virtual void StartClimb(Direction d);
    virtual void HandleInputOnDie(Direction d, int action);
    virtual void HandleInputOnFloor(Direction d, int action);
    virtual void TickWalk();
    virtual void TickClimb();
    virtual void TickStepDown();
    virtual void TickRide();
    virtual void TickDrop();
    virtual void TickFall();
    virtual void TickGone();
    virtual void TickRespawn();
    // The first sprite cell of a view sector (0 to 7) in an animation row of
    // the class's table; a row outside the table reads row 0.
    virtual int FacingCell(int row, int sector);
    // cellBase from the view sector: the facing in eighths of a turn as the camera sees it.
    virtual void SelectFacingCell(int yaw);
    virtual Direction RotateDirByYaw(Direction d, int yaw);

    // Plays the grab sound for a die, the release sound for none; the
    // die's held flag is the caller's.
    void SetCarriedDie(Die* die);
    // With a die held: lets go silently of one that vanishes or is no longer
    // the die underfoot (its row sank under it in mid-roll), or of any with the
    // release sound on the action; true when it did.
    bool LetGoOfCarriedDie(int action, const Die* under);
    // Asks the board, then starts the held die rolling the pad's way; true when it rolls.
    bool StartCarriedRoll(Direction d);

    plat::GraphicsDevice* device = nullptr;
    Board* board = nullptr;
    int column = 0;
    int row = 0;
    plat::Vector3 offset = {0.f, 0.f, 0.f};
    plat::Vector3 velocity = {0.f, 0.f, 0.f};
    ActorState state = ActorState::Idle;
    Model* model = nullptr;
    const char* failedAsset = nullptr;  // the member that made the last Load fail
    Die* carriedDie = nullptr;
    int frameTick = 0;
    int frameTicks = 0;
    int frameCount = 0;
    int frame = 0;
    int cellBase = 0;
    int animRow = 0;
    int walkCounter = 0;
    int walkDuration = 0;
    int climbCounter = 0;
    int climbDuration = 0;
    int stepDownCounter = 0;
    int stepDownDuration = 0;
    int rideCounter = 0;
    int rideDuration = 0;
    int dropCounter = 0;
    int dropDuration = 0;
    int fallCounter = 0;
    int fallDuration = 0;
    int goneCounter = 0;
    int goneDuration = 0;
    int respawnCounter = 0;
    int respawnDuration = 0;
    uint8_t facing = DirDown;
    int onDie = 0;
    int crushing = 0;
    SoundBank* soundBank = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    SoundBuffer* grabSound = nullptr;
    SoundBuffer* releaseSound = nullptr;

protected:
    // Loads the sheet cut into cellCount cells of 32 × 32 on the tile mesh.
    int LoadWithCells(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* device, TextureBank* textures,
                      Directory* files, int cellCount);
    // The neighbour of the own cell in d; false for none of the four or outside the grid.
    bool Neighbour(Direction d, int* outColumn, int* outRow) const;
    // Cells outside the grid count as sunken floor without a die.
    bool IsWalkable(int c, int r) const;
    bool IsSunken(int c, int r) const;
    Die* DieAt(int c, int r) const;
    // A step in d inside the live part of the board; lastRow is the highest row that may be entered.
    bool CanStep(Direction d, int lastRow) const;
    void StepCell(Direction d);
    // Every change of movement state: SetState picks the animation, then the state is written.
    void EnterState(ActorState s);
    // The tick operation of the state; none while idle.
    void TickState();
    // One tick of the velocity added to the offset.
    void Drift();
    // One tick of a timed move: the counter counts it and the offset drifts;
    // true once the counter has passed the duration.
    bool AdvanceMove(int* counter, int duration);
    // velocity = one cell in d over duration ticks, on the floor's plane.
    void MoveToward(Direction d, int duration);
    // The opening of input on a die top, the same for every actor: a fall
    // through sunken floor, a drop when no die is underfoot, and with a die
    // held, letting go of it or rolling it and riding along. Returns the die
    // underfoot when nothing is held and the input is still to be handled,
    // else null.
    Die* HandleFootingAndCarriedDie(Direction d, int action);
    void PlaySound(SoundBuffer* sound);
};

bool IsPadDirection(int d);
