#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"
#include "puzzle/DieState.h"
#include "puzzle/GameTypes.h"

namespace plat {
class GraphicsDevice;
class MatrixStack;
}
class BoardActor;
class BoardEffectList;
class Die;
class Directory;
class FloorCell;
class GameStage;
class Mesh;
class Model;
class RandomByteTable;
class Renderer;
class SoundBank;
class SoundBuffer;
class SoundPlayer;
class TextureBank;
struct TextureList;

// The answer to "may this die roll that way".
enum class RollCheck : int32_t { Blocked = 0, Free = 1, Crush = 2 };

constexpr int BoardRows = 12;
constexpr int BoardColumns = 8;
constexpr int BoardCellCount = BoardRows * BoardColumns;
// Values 7 to 9 on Easy and Normal with the third die kind give groups 6 to 8;
// they are counted like the rest but leave the interval's colour factor alone.
constexpr int BoardColourGroups = 9;
constexpr int BoardTimedColourGroups = 6;

// Called after every vanishing group; the stage adds chain × count × value.
using BoardScoreCallback = void (*)(GameStage* stage, int chain, int count, int value);

// One cell of the grid, for the match.
struct BoardCell {
    int column;
    int row;
};

// The members of one group in the order of joining; a cell joins at most once.
struct BoardGroup {
    BoardCell cells[BoardCellCount];
    int size = 0;
};

// One fading die of a frame, drawn after the opaque ones from far to near.
struct DrawRecord {
    Die* die;
    plat::Matrix world;
    int column;
    int row;
    float distance;
};

// The playfield of one game: 12 rows by 8 columns, each with a floor tile and
// at most one die. Cell index = column + row × 8; row 11 is the newest row and
// an advance moves every row from r + 1 to r. Rows below firstLiveRow are dead.
// Cell (c, r) stands at x = c − 4, z = r − 5 before the scroll offset.
//
// The board owns its tiles, dice, die feed, effects and shared assets; the
// four sounds, the sound bank and player, the character and the stage are not its own.
class Board {
public:
    // stageLevel and stageMaxChain are the stage's; they must outlive the board.
    Board(SoundBank* bank, SoundPlayer* player, int* stageLevel, int* stageMaxChain, GameStage* stage);
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // Starts decoding Load's sheets on a worker, so that Load waits for little.
    static void DecodeAhead(Directory* files);
    // Loads the shared assets and makes the 96 tiles; 0 on the first asset
    // that is missing, unreadable or unfit for its use, named in failedAsset.
    int Load(plat::GraphicsDevice* device, TextureBank* bank, Directory* files);
    // An empty grid, a fresh die feed from seed, the first live row 1.
    void Start(BoardActor* player, int seed, Difficulty difficulty, DieKind dieKind);
    // One tick: 1 on the tick on which the game ends, else 0.
    int Update();
    // Asked by the character before it starts a roll of the die at the cell.
    RollCheck CanRoll(int column, int row, DieState roll);
    // The scroll interval for the level and the current colour counters;
    // never below one tick, however far the level has climbed.
    void RetimeForLevel(int level);
    // The tiles, the dice (fading ones from far to near, the character among
    // them) and the effects, inside the stack's top; the stack is left as given.
    void Draw(Renderer* renderer, plat::MatrixStack* stack, const plat::Vector3* eye, int yaw);

    // Scroll and spawn.
    // 0 when an advance was due and refused, else 1.
    int TickScroll();
    // 0, with nothing changed, when the first live row is the last row.
    int Advance();
    // Only into a cell without a die.
    void SpawnDie(int column, int row);
    int Shrink();
    // A crush: takes a pending penalty back, else gives a dead row back.
    int Recover();
    // Cell indices; a crushing roll deletes the target's die first.
    void MoveDie(int target, int source);
    int IsSunken(int column, int row);
    int SpawnPercent();
    // Re-times and rescales scrollCounter so that the scroll keeps its progress.
    void RetimeKeepFraction();
    // One more pending penalty; the interval between shrinks is never below one tick.
    void RaisePenalty();
    // For a die that leaves the board by vanishing, sinking or dropping off row 0.
    void LowerColourCounter(Die* die);

    // Matching, run at the cell where a roll landed this tick.
    void Match(int column, int row);
    // Collects the group of value around the cell, depth first; 1 when it qualifies.
    int FloodFill(int column, int row, int value, int* count, BoardGroup* members, int* visited, int* maxChain);
    void VanishGroup(const BoardGroup* members, int chain);
    void SpawnVanishGlow(int column, int row, int chain, int value, int remainingTicks);
    void SpawnChainNumber(int column, int row, int chain);

    // The die at a cell; none off the grid.
    Die* DieAt(int column, int row) const;
    FloorCell* CellAt(int column, int row) const;
    static bool InGrid(int column, int row) { return column >= 0 && column < BoardColumns && row >= 0 && row < BoardRows; }

    int scrollInterval = 300;
    int scrollCounter = 0;
    BoardScoreCallback scoreCallback = nullptr;
    GameStage* stage = nullptr;
    Die* dice[BoardCellCount] = {};
    int gameOver = 0;
    RandomByteTable* randomBytes = nullptr;
    plat::GraphicsDevice* device = nullptr;
    Directory* files = nullptr;
    const char* failedAsset = nullptr;  // the member that made the last Load fail
    TextureList* faceTextures = nullptr;
    TextureList* tileTextures = nullptr;
    Model* tileModel = nullptr;
    Mesh* dieMesh = nullptr;
    Model* glowModel = nullptr;
    TextureList* glowTextures = nullptr;
    FloorCell* cells[BoardCellCount] = {};
    plat::Matrix baseMatrix = {};
    int crushValues[9] = {};
    int vanishingByGroup[BoardColourGroups] = {};
    BoardActor* player = nullptr;
    float scrollProgress = 0.f;
    int* stageLevel = nullptr;
    int* stageMaxChain = nullptr;
    int rows = BoardRows;
    int columns = BoardColumns;
    int firstColumn = 0;
    int firstLiveRow = 1;
    BoardEffectList* effects = nullptr;
    SoundBank* soundBank = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    int penaltyCount = 0;
    int penaltyTimer = 0;
    int penaltyInterval = 0;
    SoundBuffer* rollSound = nullptr;
    SoundBuffer* vanishSound = nullptr;
    SoundBuffer* recoverSound = nullptr;
    SoundBuffer* sinkSound = nullptr;
    Difficulty difficulty = Normal;
    DieKind dieKind = Faces1To6;

private:
    // The stage's current level; 1 without a stage.
    int CurrentLevel() const;
    // Re-times with the stage's current level, as the stage does on a level of 0.
    void RetimeWithStageLevel();
    // Deletes the die of a cell index and empties it; glows that follow it end.
    void RemoveDie(int index);
    // The die feed's next byte; 0 without a feed.
    int NextByte();
    void DeleteDice();
    void DeleteTiles();
};
