#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"
#include "puzzle/GameTypes.h"

namespace plat {
class GraphicsDevice;
class MatrixStack;
}
class Board;
class DigitDisplay;
class Directory;
class MeterGauge;
class PlayerActor;
class Renderer;
class SoundBank;
class SoundBuffer;
class SoundPlayer;
class TextureBank;
class TimeDisplay;
struct TextureList;

// Entry L is the score at which the level rises above L. Entry 57 is larger
// than 58 and 59, so one step can pass all three; entry 100 is never reached.
extern const int ScoreThresholds[101];

// The goal level of a difficulty: 25, 50, 75 or 100.
int GoalLevelFor(Difficulty difficulty);

// Where the field is drawn, in back-buffer pixels: all that a game's 3D step
// draws lies inside it, the held die's picture too.
constexpr plat::Viewport FieldViewport{30, 0, 530, 600, 0.f, 1.f};

// One game of the puzzle: the board, the character, the side panel and the
// game's sounds, with the score, level, longest chain and play time. The game
// screen makes it, ticks it and draws it; the result screen reads it after.
class GameStage {
public:
    GameStage();
    virtual ~GameStage();
    GameStage(const GameStage&) = delete;
    GameStage& operator=(const GameStage&) = delete;

    // Starts decoding the longest pictures and the sounds of the next game's
    // Init on workers, so that Init waits for little of it.
    static void DecodeAhead(Directory* files);
    // What a game that is over drew goes: the side panel's and the pause's
    // pictures, the board and the character. The numbers of its record stay,
    // and the panel then draws without the pictures.
    void ReleaseShown();

    // 0 when the board, the character, the gauge, the pause picture or the
    // level names cannot be loaded, the member at fault named in failedAsset;
    // what was made before stays. noPlayer is not looked at: the stage always
    // has its character.
    int Init(plat::GraphicsDevice* device, SoundBank* bank, SoundPlayer* sounds, int cameraIndex, Renderer* renderer,
             TextureBank* textures, Directory* files, int noPlayer, Difficulty difficulty, GameMode mode,
             DieKind kind);
    // One tick; action and pause are non-zero on the tick their button goes down.
    GameStageResult Update(Direction dir, int action, int pause, int yaw);
    // Queues the side panel.
    void DrawHud();
    // The field inside the 3D scene, with the game camera's transforms set;
    // the caller restores projection and viewport and pops the stack.
    void DrawField(plat::MatrixStack* stack, const plat::Vector3* eye, int yaw);

    // 0 keeps the level; then the board is re-timed for it.
    void SetLevel(int newLevel);
    void UpdateLevel();
    void AddScore(int points);
    int Score() const;

    void LoadSounds(Directory* files);
    SoundBuffer* LoadSound(const char* name, Directory* files);
    void LoadImages(Directory* files);
    TextureList* LoadImage(const char* name, Directory* files);
    void FreeSound(SoundBuffer** slot);
    // Init's end for a member it cannot do without.
    int Failed(const char* member);

    plat::GraphicsDevice* device = nullptr;
    int paused = 0;
    int cameraIndex = 0;
    int level = 1;
    int maxChain = 0;
    Board* board = nullptr;
    PlayerActor* player = nullptr;
    SoundBank* soundBank = nullptr;
    TextureBank* textureBank = nullptr;
    Renderer* renderer = nullptr;
    DigitDisplay* hiScoreDisplay = nullptr;
    DigitDisplay* scoreDisplay = nullptr;
    DigitDisplay* chainDisplay = nullptr;
    DigitDisplay* levelDisplay = nullptr;
    TimeDisplay* timeDisplay = nullptr;  // the play time in milliseconds
    MeterGauge* meter = nullptr;
    TextureList* pauseImage = nullptr;
    SoundBuffer* rollSound = nullptr;
    SoundBuffer* vanishSound = nullptr;
    SoundBuffer* dropFrame1Sound = nullptr;
    SoundBuffer* stepDownFrame2Sound = nullptr;  // climbFrame2Sound's buffer
    SoundBuffer* stepDownFrame3Sound = nullptr;  // dropFrame1Sound's buffer
    SoundBuffer* climbFrame2Sound = nullptr;
    SoundBuffer* climbFrame3Sound = nullptr;
    SoundBuffer* recoverSound = nullptr;
    SoundBuffer* sinkSound = nullptr;
    SoundBuffer* grabSound = nullptr;
    SoundBuffer* releaseSound = nullptr;
    TextureList* background = nullptr;
    TextureList* heldFrame = nullptr;
    TextureList* emptyFrame = nullptr;
    Difficulty difficulty = Normal;
    TextureList* levelNames = nullptr;
    DieKind dieKind = Faces1To6;
    int volume = 0;  // percent, set before Init
    int goalLevel = 0;
    GameMode mode = Goal;
    const char* failedAsset = nullptr;  // the member that made Init fail
};

// The board's score callback: chain × count × value points.
void OnGroupVanished(GameStage* stage, int chain, int count, int value);
