#pragma once
#include "puzzle/BoardActor.h"

// One key frame of the player's animation. The motion is authored for
// facing Up (+z) and turned to the facing when the key frame is applied.
struct PlayerKeyframe {
    int cell;  // within the view sector, 0 to 7
    int ticks;
    SoundBuffer* sound;  // played when NextKeyframe applies it; null = none
    plat::Vector3 acceleration;
    plat::Vector3 velocity;
};

// One row per state, Idle to Respawn. A row with count 0 still has its key
// frame 0, which SetState applies; it never advances past it.
struct PlayerAnimationRow {
    int firstCells[8];
    int keyframeCount;
    PlayerKeyframe* keyframes;
};

// Shared by every player; the sound setters write into its key frames.
extern PlayerAnimationRow PlayerAnimation[9];

// The character the player steers: the board actor driven by key frames,
// with its own input on a die top (grab, let go, roll and ride, walk on,
// step down).
class PlayerActor : public BoardActor {
public:
    PlayerActor();
    ~PlayerActor() override;

    // As the base, with 64 cells: eight per view sector.
    int Load(SoundBank* bank, SoundPlayer* player, plat::GraphicsDevice* device, TextureBank* textures,
             Directory* files) override;
    void Init(Board* board, int walk, int climb, int stepDown, int ride, int drop, int fall, int gone,
              int respawn) override;
    // The state's tick alone: the key frames move the picture, not the frame counter.
    void Update() override;
    void SetState(ActorState s, int unused) override;
    void StartClimb(Direction d) override;
    void HandleInputOnDie(Direction d, int action) override;
    void TickWalk() override;
    void TickClimb() override;
    void TickStepDown() override;
    void TickRide() override;
    void TickDrop() override;
    void TickFall() override;
    void TickGone() override;
    void TickRespawn() override;
    int FacingCell(int row, int sector) override;

    // Key frame index of row animRow, its motion turned to d; another d keeps the motion.
    virtual void ApplyKeyframe(Direction d, int index);
    // 1 when the row is finished; otherwise applies the next key frame, plays its sound, 0.
    virtual int NextKeyframe();
    virtual void SetDropFrame1Sound(SoundBuffer* sound);
    virtual void SetStepDownFrame2Sound(SoundBuffer* sound);
    virtual void SetStepDownFrame3Sound(SoundBuffer* sound);
    virtual void SetClimbFrame2Sound(SoundBuffer* sound);
    virtual void SetClimbFrame3Sound(SoundBuffer* sound);
    virtual void SetFallFrame0Sound(SoundBuffer* sound);

    plat::Vector3 acceleration = {0.f, 0.f, 0.f};
    int keyframeIndex = 0;

private:
    // The key frame step, counted before the test (Ride tests first).
    int StepKeyframe(bool testFirst);
    void Move(bool accelerate);
};
