/*
 * Runs the playfield of one game: it loads the assets, scrolls and shrinks the grid, moves the
 * dice and decides which rolls are allowed. Load comes first, since new dice take its mesh and
 * textures, then Start, then one Update per tick. Update handles penalties and the scroll before
 * it walks the cells, so the walk sees rows that have already shifted, and it matches last. Dice
 * are deleted through RemoveDie, which makes glows and the character let go of them. The scroll
 * interval, the penalties and the first live row tie these steps together.
 */
#include "puzzle/Board.h"

#include <cstdio>
#include <new>

#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/MatrixMath.h"
#include "puzzle/AttachedEffect.h"
#include "puzzle/BoardActor.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"
#include "puzzle/RandomByteTable.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"

namespace {

constexpr float HalfPi = 1.57079637f;

// The false it returns becomes the 0 with which Load reports failure; failedAsset then stays null,
// as no asset is to blame.
bool Refuse(const char* what, const char* why) {
    std::fprintf(stderr, "board: %s %s\n", what, why);
    return false;
}

// The neighbour a roll state or a finished roll's direction index (0 up,
// 1 right, 2 down, 3 left) leads to.
void StepToward(int direction, int* column, int* row) {
    switch (direction) {
    case 0: ++*row; break;
    case 1: ++*column; break;
    case 2: --*row; break;
    default: --*column; break;
    }
}

bool IsRollState(DieState s) {
    return s == DieState::RollUp || s == DieState::RollRight || s == DieState::RollDown || s == DieState::RollLeft;
}

}  // namespace

Board::Board(SoundBank* bank, SoundPlayer* sounds, int* level, int* maxChain, GameStage* owner)
    : stage(owner), stageLevel(level), stageMaxChain(maxChain), soundBank(bank), soundPlayer(sounds) {}

Board::~Board() {
    // The stage deletes the character first; the board must not reach it now.
    player = nullptr;
    // The effects go while the dice they may follow still exist.
    SafeDelete(effects);
    SafeDelete(glowModel);
    DeleteTextureList(glowTextures);
    SafeDelete(randomBytes);
    DeleteDice();
    DeleteTextureList(faceTextures);
    DeleteTextureList(tileTextures);
    SafeDelete(dieMesh);
    SafeDelete(tileModel);
    DeleteTiles();
}

void Board::DeleteDice() {
    for (int i = 0; i < BoardCellCount; ++i) RemoveDie(i);
}

void Board::DeleteTiles() {
    for (FloorCell*& cell : cells) SafeDelete(cell);
}

void Board::RemoveDie(int index) {
    Die* die = dice[index];
    if (!die) return;
    // A glow still following the die must not read it once it is gone.
    if (effects) {
        for (EffectNode* node = effects->head->next; node; node = node->next) {
            if (node->effect->type != EffectType::Attached) continue;
            auto* glow = static_cast<AttachedEffect*>(node->effect);
            if (glow->die == die) {
                // The glow is only marked as over. Its node stays in the list, so the walk can go
                // on through node->next.
                glow->die = nullptr;
                glow->tick = glow->duration;
            }
        }
    }
    // Nor may the character go on holding it.
    if (player && player->carriedDie == die) player->carriedDie = nullptr;
    delete die;
    dice[index] = nullptr;
}

int Board::NextByte() { return randomBytes ? randomBytes->NextByte() : 0; }

namespace {
// The board's sheets, the glow's the largest to read and decode.
constexpr const char* FaceSheet = "data/planes.png";
constexpr const char* TileSheet = "data/stage.png";
constexpr const char* GlowSheet = "data/img/vanish.dds";
}  // namespace

void Board::DecodeAhead(Directory* files) {
    for (const char* name : {FaceSheet, TileSheet, GlowSheet}) DecodeTextureFileAhead(files, name);
}

// Each asset is released before its replacement is loaded, so Load can be called again. After a
// failure the assets loaded so far stay with the board until the next Load or the destructor.
int Board::Load(plat::GraphicsDevice* gfx, TextureBank* bank, Directory* source) {
    device = gfx;
    files = source;
    failedAsset = nullptr;
    if (!files) return Refuse("assets", "have no file source");

    // The member that cannot be read or used is left for the caller to name.
    auto fail = [this](const char* name) {
        failedAsset = name;
        return 0;
    };
    FileBuffer data;
    auto read = [&](const char* name) { return files->LoadFile(name, &data); };

    DeleteTextureList(faceTextures);
    if (!LoadTextureCellsFromSource(&faceTextures, files, FaceSheet, 32, 32, 9)) return fail(FaceSheet);

    SafeDelete(dieMesh);
    if (!read("data/box.x")) return fail("data/box.x");
    dieMesh = new (std::nothrow) Mesh();
    // A mesh that parses but does not suit a die is refused here too, before any die can be given
    // it.
    if (!dieMesh || !dieMesh->LoadFromMemory(data.Data(), static_cast<long>(data.Size()), device) ||
        !Die::MeshFitsDie(dieMesh)) {
        SafeDelete(dieMesh);
        return fail("data/box.x");
    }
    // The one buffer serves each file in turn, so it is emptied once the mesh has been built from
    // it.
    data.Reset();

    DeleteTextureList(tileTextures);
    if (!LoadTextureCellsFromSource(&tileTextures, files, TileSheet, 32, 32, 2)) return fail(TileSheet);

    SafeDelete(tileModel);
    if (!read("data/board.x")) return fail("data/board.x");
    tileModel = new (std::nothrow) Model();
    if (!tileModel || !tileModel->LoadFromMemory(device, bank, data.Data(), static_cast<long>(data.Size()), nullptr,
                                                 0, 0, 0, 0)) {
        SafeDelete(tileModel);
        return fail("data/board.x");
    }
    data.Reset();

    DeleteTiles();
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardColumns; ++c) {
            FloorCell* cell = new (std::nothrow) FloorCell();
            if (!cell) return Refuse("floor tiles", "cannot be allocated");
            cells[c + r * BoardColumns] = cell;
            cell->Init(tileTextures, tileModel);
            // The low bit makes a chequerboard: column 0 of row 0 gets 0x1000, column 1 gets
            // 0x1001, and row 1 starts with 0x1001.
            cell->Start(((c + r) & 1) | 0x1000, FloorCellState::Normal, scrollInterval);
        }
    }
    // The two end rows start in the states an advance would leave them in: the newest row
    // appearing, the dead row 0 sinking.
    for (int c = 0; c < BoardColumns; ++c) {
        cells[c + 11 * BoardColumns]->SetState(FloorCellState::Appearing);
        cells[c]->SetState(FloorCellState::Sinking);
    }

    SafeDelete(effects);  // the dice go first: glows may still follow them
    DeleteDice();
    effects = new (std::nothrow) BoardEffectList();
    if (!effects) return Refuse("effects", "cannot be allocated");

    SafeDelete(glowModel);
    DeleteTextureList(glowTextures);
    if (!LoadTextureCellsFromSource(&glowTextures, files, GlowSheet, 128, 128, 16)) return fail(GlowSheet);
    if (!read("data/boardw.x")) return fail("data/boardw.x");
    glowModel = new (std::nothrow) Model();
    if (!glowModel || !glowModel->SetMeshFromMemory(glowTextures, device, data.Data(), static_cast<long>(data.Size())) ||
        !glowModel->GetMaterial(0)) {
        SafeDelete(glowModel);
        return fail("data/boardw.x");
    }

    gameOver = 0;
    return 1;
}

void Board::Start(BoardActor* actor, int seed, Difficulty startDifficulty, DieKind startKind) {
    plat::Matrix t, rx;
    plat::MatrixTranslation(&t, 0.f, -0.5f, 0.f);
    plat::MatrixRotationX(&rx, HalfPi);
    plat::MatrixMultiply(&baseMatrix, &t, &rx);

    SafeDelete(randomBytes);
    // Without memory the table is missing or empty; it then feeds zeros.
    randomBytes = new (std::nothrow) RandomByteTable(256, 2550);
    if (randomBytes) randomBytes->Generate(seed);

    DeleteDice();
    // A top value of 1 can be crushed from the start; the other slots are left as they are.
    crushValues[0] = 1;
    player = actor;
    difficulty = startDifficulty;
    dieKind = startKind;
}

Die* Board::DieAt(int column, int row) const { return InGrid(column, row) ? dice[column + row * BoardColumns] : nullptr; }

FloorCell* Board::CellAt(int column, int row) const {
    return InGrid(column, row) ? cells[column + row * BoardColumns] : nullptr;
}

// The count stops at the cap, 12 with 12 rows and a first live row of 1. More pending penalties
// shorten the wait: at a scroll interval of 300, one gives 150 ticks, two give 100 and three give
// 75.
void Board::RaisePenalty() {
    const int cap = rows - firstLiveRow + 1;
    penaltyCount = penaltyCount + 1 < cap ? penaltyCount + 1 : cap;
    penaltyInterval = scrollInterval / (penaltyCount + 1);
    if (penaltyInterval < 1) penaltyInterval = 1;
}

// The group follows from the value on the die's top face. A counter that goes from 3 to 2 changes
// nothing more, while one that reaches 0 re-times the scroll. The counter is held at 0 and cannot
// go negative.
void Board::LowerColourCounter(Die* die) {
    const int g = die->ColourGroup(FaceIndexToValue(die->faces[0]));
    if (g >= 0 && g < BoardColourGroups) {
        vanishingByGroup[g] = vanishingByGroup[g] - 1 > 0 ? vanishingByGroup[g] - 1 : 0;
        if (vanishingByGroup[g] != 0) return;
    }
    RetimeKeepFraction();
}

int Board::Update() {
    int result = 0;

    if (penaltyCount > 0) {
        ++penaltyTimer;
        // The test is for greater, so an interval of 150 shrinks the board on the 151st tick.
        if (penaltyTimer > penaltyInterval) {
            if (rows > firstLiveRow + 1) {
                Shrink();
                penaltyTimer = 0;
            } else {
                // With no row left to give up, the timer is parked at the limit instead of
                // counting on, and the shrink falls due again on the next tick.
                penaltyTimer = penaltyInterval;
            }
        }
    }

    if (TickScroll() == 0) gameOver = 1;

    if (effects) effects->Update();

    // Matching waits until the walk is over, so that it sees every die in its final cell. One
    // landing is kept per tick, the last in walking order.
    int landing = -1;
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardColumns; ++c) {
            const int index = c + r * BoardColumns;
            // With 12 rows this is row 10, the last one that Shrink can take. Once it sinks the
            // first live row is 11 and the game is over.
            if (cells[index] && cells[index]->Update() == FloorCellState::Sinking && r == rows - 2 &&
                rows <= firstLiveRow + 1) {
                gameOver = 1;
                result = 1;
            }
            Die* die = dice[index];
            if (!die) continue;
            const DieEvent event = die->Update();
            switch (event) {
            case DieEvent::RolledUp:
            case DieEvent::RolledRight:
            case DieEvent::RolledDown:
            case DieEvent::RolledLeft: {
                int tc = c, tr = r;
                // The four rolled events follow one another in the order up, right, down, left, so
                // the difference from the first is the direction index.
                StepToward(static_cast<int>(event) - static_cast<int>(DieEvent::RolledUp), &tc, &tr);
                if (!InGrid(tc, tr)) {
                    // Rolled off the grid: it has no cell to land in, so it sinks where it is.
                    RaisePenalty();
                    die->StartSink();
                    break;
                }
                const int target = tc + tr * BoardColumns;
                MoveDie(target, index);
                // The floor is tested again on landing, because the row may have died since
                // CanRoll allowed the roll.
                if (IsSunken(tc, tr)) {
                    RaisePenalty();
                    die->StartSink();
                } else {
                    landing = target;
                }
                break;
            }
            case DieEvent::Vanished:
            case DieEvent::Sunk:
                // The counter needs the die's top face, so it must be lowered before the die is
                // deleted.
                LowerColourCounter(die);
                RemoveDie(index);
                break;
            default:
                break;
            }
        }
    }

    if (landing >= 0) Match(landing % BoardColumns, landing / BoardColumns);
    return result;
}

// At an interval of 300 the counter passes 150 with a progress of 0.5, reaches 1.0 at 300, and the
// next tick advances the rows and starts again at 0.
int Board::TickScroll() {
    int result = 1;
    ++scrollCounter;
    if (scrollCounter > scrollInterval) {
        result = Advance();
        scrollCounter = 0;
    }
    // An interval of 0 or less would divide by zero; the rows are then as far as they go.
    const float f =
        scrollInterval > 0 ? static_cast<float>(scrollCounter) / static_cast<float>(scrollInterval) : 1.f;
    // Progress only grows between advances, so a change of the interval cannot make the rows slide
    // back. Advance alone sets it to 0 before the next row comes in.
    if (f > scrollProgress) scrollProgress = f;
    return result;
}

// Drops row 0, moves the other rows down by one and fills row 11 anew. The tiles of row 0 are
// reused for row 11, so no tile is created or deleted.
int Board::Advance() {
    if (rows <= firstLiveRow + 1) return 0;
    scrollProgress = 0.f;

    FloorCell* bottom[BoardColumns];
    for (int c = 0; c < BoardColumns; ++c) {
        if (Die* die = dice[c]) {
            LowerColourCounter(die);
            RemoveDie(c);
        }
        bottom[c] = cells[c];
        // This row is about to move into the dead zone, so its dice start to sink. Whether a die
        // was leaving anyway must be read before StartSink changes its state; only a die that was
        // not leaving costs a penalty.
        if (Die* die = dice[c + firstLiveRow * BoardColumns]) {
            const bool leaving = DieStateHas(die->state, DieVanishingOrSinking);
            die->StartSink();
            if (!leaving) RaisePenalty();
        }
    }

    // Going upwards, each row is copied before it is overwritten. Afterwards rows 10 and 11 hold
    // the same pointers until the loop below replaces those of row 11, so no die may be deleted in
    // between.
    for (int r = 0; r <= rows - 2; ++r) {
        for (int c = 0; c < columns; ++c) {
            dice[c + r * BoardColumns] = dice[c + (r + 1) * BoardColumns];
            cells[c + r * BoardColumns] = cells[c + (r + 1) * BoardColumns];
        }
    }

    const int p = SpawnPercent();
    // Scales a percentage to the range 0 to 254 of the byte below: 50 gives 127.5, which 128 of
    // the 255 values meet. At 0 percent a remainder of 0 still spawns a die.
    const float threshold = static_cast<float>(p) * 2.55f;
    for (int c = 0; c < BoardColumns; ++c) {
        const int newest = c + 11 * BoardColumns;
        cells[newest] = bottom[c];
        if (firstColumn <= c && c < columns && cells[newest]) cells[newest]->SetState(FloorCellState::Appearing);
        if (FloorCell* dead = cells[c + (firstLiveRow - 1) * BoardColumns]) dead->SetState(FloorCellState::Sinking);
        // Cleared, not deleted: the die now belongs to row 10, and SpawnDie refuses an occupied
        // cell.
        dice[newest] = nullptr;
        // Each column takes a byte even when no die follows; a spawn then takes a second one for
        // the orientation.
        const int b = NextByte();
        if (static_cast<float>(b % 255) <= threshold) SpawnDie(c, 11);
    }

    // The character and the effects move after the grid, by the same one row, so they stay with
    // their cells.
    if (player) player->ShiftWithBoard();
    if (effects) effects->ShiftWithBoard();
    return 1;
}

void Board::SpawnDie(int column, int row) {
    if (!InGrid(column, row) || dice[column + row * BoardColumns]) return;
    // The die gets the addresses of the board's scroll fields, so it must not outlive the board.
    Die* die = new (std::nothrow) Die(soundBank, soundPlayer, &scrollInterval, &scrollCounter);
    // The orientation byte is taken even without a die, so the feed stays in step.
    const int orientation = NextByte();
    if (!die) {
        std::fprintf(stderr, "board: a new die cannot be allocated\n");
        return;
    }
    die->rollSound = rollSound;
    die->vanishSound = vanishSound;
    die->sinkSound = sinkSound;
    die->Init(device, dieMesh, faceTextures, orientation, difficulty, dieKind);
    dice[column + row * BoardColumns] = die;
}

// Turns the first live row into a dead one and uses up one penalty. Dice caught on it add their
// own first: with one penalty pending and two idle dice on the row, the count rises to 3 and ends
// at 2.
int Board::Shrink() {
    if (rows <= firstLiveRow + 1) return 0;
    const int old = firstLiveRow;
    // Raised before the penalties below, since their cap is worked out from the new first live
    // row.
    ++firstLiveRow;
    for (int c = 0; c < BoardColumns; ++c) {
        const int index = c + old * BoardColumns;
        if (cells[index]) cells[index]->SetState(FloorCellState::Sinking);
        if (Die* die = dice[index]) {
            const bool leaving = DieStateHas(die->state, DieVanishingOrSinking);
            die->StartSink();
            if (!leaving) RaisePenalty();
        }
    }
    --penaltyCount;
    return 1;
}

// The sound plays even when there is nothing to take back. A pending penalty goes first; a row
// returns only when none is pending, and row 0 never does, as the first live row stops at 1.
int Board::Recover() {
    if (soundPlayer) soundPlayer->Play(recoverSound, false, 0);
    if (penaltyCount > 0) {
        --penaltyCount;
        return 1;
    }
    if (firstLiveRow >= 2) {
        --firstLiveRow;
        return 1;
    }
    return 0;
}

void Board::MoveDie(int target, int source) {
    // Equal indices must be turned away: the code below would delete the very die it is meant to
    // move.
    if (target < 0 || target >= BoardCellCount || source < 0 || source >= BoardCellCount || target == source) return;
    // Whether this is a crush is asked of the character, not worked out from the dice. The lower
    // die goes before its slot is overwritten, and the crush then earns a Recover.
    if (player && player->IsCrushing()) {
        RemoveDie(target);
        Recover();
    } else if (dice[target]) {
        // Only a crush may land on a die; never lose track of the one that was there.
        RemoveDie(target);
    }
    dice[target] = dice[source];
    dice[source] = nullptr;
}

int Board::IsSunken(int column, int row) {
    const FloorCell* cell = CellAt(column, row);
    // Off the grid, or without a tile, there is no floor to stand on.
    return !cell || FloorStateHas(cell->state, FloorSunken) ? 1 : 0;
}

// Checks in turn the die, the target floor and the die on the target. Nothing is changed, so the
// caller may ask about any direction before it commits to one.
RollCheck Board::CanRoll(int column, int row, DieState roll) {
    // The cell must lie inside the rows and columns in play and also inside the fixed arrays.
    if (column < 0 || column >= columns || row < 0 || row >= rows || !InGrid(column, row)) return RollCheck::Blocked;
    const Die* die = dice[column + row * BoardColumns];
    if (!die || die->state != DieState::Idle || !IsRollState(roll)) return RollCheck::Blocked;

    int tc = column, tr = row;
    // The low two bits of a roll state are its direction index, 0 for up to 3 for left; this
    // depends on how DieState is numbered.
    StepToward(static_cast<int>(roll) & 3, &tc, &tr);
    if (tc < 0 || tc >= columns || tr < 0 || tr >= rows || !InGrid(tc, tr)) return RollCheck::Blocked;
    const FloorCell* cell = cells[tc + tr * BoardColumns];
    if (!cell || !FloorStateHas(cell->state, FloorWalkable)) return RollCheck::Blocked;

    // The face slot that ends on top after a roll up, right, down or left. Rolling right brings up
    // faces[5], for example.
    static constexpr int ComingTopSlot[4] = {1, 5, 3, 4};
    const int v = FaceIndexToValue(die->faces[ComingTopSlot[static_cast<int>(roll) & 3]]);
    const Die* other = dice[tc + tr * BoardColumns];
    if (!other) return RollCheck::Free;
    // A crush needs equal top values and a value that may be crushed. With 1 as the only crush
    // value, a 1 coming down on a 1 crushes it, while a 3 on a 3 or a 1 on a 4 is blocked.
    if (FaceIndexToValue(other->faces[0]) != v) return RollCheck::Blocked;
    for (int crush : crushValues) {
        if (crush == v) return RollCheck::Crush;
    }
    return RollCheck::Blocked;
}
