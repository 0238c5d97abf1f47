/*
 * Runs one game from loading to its end. Init loads pictures and sounds first, then builds the
 * board and the player, which are handed those sounds, then the gauge. Update feeds the input to
 * the player, lets player and board advance, then turns the score into a level and the level into
 * a result. The board reports points through OnGroupVanished and the longest chain through a
 * pointer. DrawHud and DrawField show that state; ReleaseShown drops the pictures, board and
 * player early while the number displays stay readable.
 */
#include "puzzle/GameStage.h"

#include <climits>
#include <new>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "graphics/GlyphTextures.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/Board.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/Die.h"
#include "puzzle/MeterGauge.h"
#include "puzzle/PlayerActor.h"
#include "puzzle/TimeDisplay.h"
#include "resources/SafeDelete.h"

// Level 1 looks at entry 1, so 15 points bring level 2. A score of 11900 at level 57 also passes
// entries 58 and 59 and stops at level 60, whose entry is 12000.
const int ScoreThresholds[101] = {
    0,     15,    30,    60,    100,   150,   200,   250,   300,   350,         //
    400,   475,   540,   640,   780,   850,   1000,  1150,  1300,  1450,        //
    1600,  1800,  2000,  2400,  3000,  3100,  3200,  3400,  3600,  3800,        //
    4000,  4200,  4400,  4600,  4900,  5200,  5500,  5800,  6100,  6400,        //
    6700,  7000,  7300,  7600,  7900,  8200,  8500,  8800,  9300,  10000,       //
    10200, 10400, 10600, 10800, 11000, 11300, 11600, 11900, 11200, 11500,       //
    12000, 12500, 13000, 13500, 14000, 14500, 15000, 15500, 16000, 16500,       //
    17000, 18000, 19000, 20000, 22222, 24000, 24500, 25000, 25500, 26000,       //
    27000, 28000, 29000, 30000, 31000, 32000, 33000, 34000, 35000, 36000,       //
    37000, 38000, 40000, 42000, 44000, 46000, 48000, 50000, 52500, 55555,       //
    INT_MAX};

namespace {

constexpr plat::Colour White = 0xFFFFFFFFu;
constexpr plat::Colour RecordRed = 0xFFFF0000u;

// Every game starts its die feed from the same seed.
constexpr int GameSeed = 10;

// The side panel: its font size, the right end of its numbers and clock, and
// each number's digits and row.
constexpr int PanelFontSize = 36;
constexpr int PanelRight = 700;
struct NumberPlace {
    int digits;
    int y;
};
constexpr NumberPlace HiScorePlace = {7, 70};
constexpr NumberPlace ScorePlace = {7, 150};
constexpr NumberPlace LevelPlace = {3, 230};
constexpr NumberPlace ChainPlace = {3, 315};
constexpr int ClockY = 400;

// The penalty gauge under the panel: the bar's left end and the frame's corner.
constexpr float GaugeBarX = 527.f, GaugeBarY = 522.f;
constexpr float GaugeFrameX = 525.f, GaugeFrameY = 520.f;

// Where the field is looked at from, by camera index.
constexpr float CameraOffsets[2][3] = {{0.f, 0.f, 0.f}, {-7.f, 0.f, 10.f}};

// A picture that failed to load or has been released is skipped, which lets the panel draw without
// it.
void QueuePicture(Renderer* renderer, const TextureList* picture, int cell, float x, float y, plat::Colour colour) {
    if (!picture) return;
    plat::Texture* t = picture->GetAt(cell);
    if (t) QueuePlainSprite(renderer, t, x, y, colour);
}

// Width and height are stored beside the value, so a value written alone would leave them
// describing the old number.
void Remeasure(DigitDisplay* d, int value) {
    d->value = value;
    d->width = d->MeasureWidth();
    d->height = d->MeasureHeight();
}

DigitDisplay* MakeNumber(Renderer* renderer, const plat::FontRequest& font, NumberPlace place) {
    DigitDisplay* d = new DigitDisplay(renderer);
    d->CreateGlyphs("0123456789", White, &font);
    d->Configure(place.digits, PanelRight, place.y, 0, AlignRight, 0, 0);
    return d;
}

void SetViewport(plat::GraphicsDevice* device, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const plat::Viewport vp{x, y, w, h, 0.f, 1.f};
    device->SetViewport(&vp);
}

}  // namespace

int GoalLevelFor(Difficulty difficulty) {
    switch (difficulty) {
        case Easy: return 25;
        case Normal: return 50;
        case Hard: return 75;
        case Luna: return 100;
    }
    return 50;
}

// A group of 4 dice of value 3 at chain 2 gives 2 × 4 × 3 = 24 points.
void OnGroupVanished(GameStage* stage, int chain, int count, int value) {
    if (stage) stage->AddScore(chain * count * value);
}

GameStage::GameStage() = default;

// This can run twice, once when the game is over and again from the destructor, so each step must
// cope with parts already released. The sound slots are cleared through the player and so before
// it is deleted. Afterwards Update returns at its check for a missing board.
void GameStage::ReleaseShown() {
    DeleteTextureList(background);
    DeleteTextureList(heldFrame);
    DeleteTextureList(emptyFrame);
    DeleteTextureList(pauseImage);
    DeleteTextureList(levelNames);
    if (player) {
        // The key-frame sound slots are shared by every character; they must
        // not go on naming the stage's sounds, which are freed later.
        for (auto setter : {&PlayerActor::SetDropFrame1Sound, &PlayerActor::SetStepDownFrame2Sound,
                            &PlayerActor::SetStepDownFrame3Sound, &PlayerActor::SetClimbFrame2Sound,
                            &PlayerActor::SetClimbFrame3Sound, &PlayerActor::SetFallFrame0Sound})
            (player->*setter)(nullptr);
    }
    SafeDelete(player);
    SafeDelete(board);
}

GameStage::~GameStage() {
    // The player and the board go before the sounds, as both were handed pointers to these
    // buffers.
    ReleaseShown();
    SafeDelete(meter);
    SafeDelete(timeDisplay);
    SafeDelete(levelDisplay);
    SafeDelete(scoreDisplay);
    SafeDelete(hiScoreDisplay);
    SafeDelete(chainDisplay);
    // The two step-down sounds are the drop's and the climb's buffers.
    stepDownFrame2Sound = nullptr;
    stepDownFrame3Sound = nullptr;
    FreeSound(&rollSound);
    FreeSound(&vanishSound);
    FreeSound(&dropFrame1Sound);
    FreeSound(&climbFrame2Sound);
    FreeSound(&climbFrame3Sound);
    FreeSound(&recoverSound);
    FreeSound(&sinkSound);
    FreeSound(&grabSound);
    FreeSound(&releaseSound);
}

// A buffer shared by two fields must be freed through one of them only; an empty slot is skipped.
void GameStage::FreeSound(SoundBuffer** slot) {
    if (!slot || !*slot) return;
    (*slot)->Release();
    SafeDelete(*slot);
}

TextureList* GameStage::LoadImage(const char* name, Directory* files) {
    TextureList* picture = nullptr;
    LoadTextureCellsFromSource(&picture, files, name, 0, 0, 0);
    return picture;
}

namespace {
// The pictures the stage loads itself, all read and decoded ahead while the book moves.
constexpr const char* BackgroundImage = "data/img/bg.png";
constexpr const char* PauseImage = "data/img/game_pause.png";
constexpr const char* HeldFrameImage = "data/img/sel_cursor.png";
constexpr const char* EmptyFrameImage = "data/img/no_sel_cursor.png";
constexpr const char* LevelNamesImage = "data/img/lv_name.png";
}  // namespace

// The game's sounds in the order of their fields below.
constexpr const char* SoundFiles[] = {"data/se/c00d0.ogg", "data/se/c00o0.ogg", "data/se/d00r0.ogg",
                                       "data/se/d00v0.ogg", "data/se/c00c2.ogg", "data/se/c00c3.ogg",
                                       "data/se/s00r0.ogg", "data/se/d00s0.ogg", "data/se/d00s1.ogg"};

void GameStage::DecodeAhead(Directory* files) {
    for (const char* name : {BackgroundImage, HeldFrameImage, EmptyFrameImage, PauseImage, LevelNamesImage})
        DecodeTextureFileAhead(files, name);
    Board::DecodeAhead(files);
    for (const char* name : SoundFiles) SoundBank::DecodeAhead(files, name);
}

void GameStage::LoadImages(Directory* files) {
    background = LoadImage(BackgroundImage, files);
    heldFrame = LoadImage(HeldFrameImage, files);
    emptyFrame = LoadImage(EmptyFrameImage, files);
}

SoundBuffer* GameStage::LoadSound(const char* name, Directory* files) {
    SoundBuffer* sound = nullptr;
    // Without a bank, or when the sound cannot be made, the slot stays null and Init carries on: a
    // missing sound is no failure.
    if (!soundBank || !soundBank->CreateSoundFromSource(&sound, files, name, SoundBuffer::EffectFlags)) return nullptr;
    // The clamp comes before the narrowing: 130 becomes 100, while an unclamped 300 would wrap to
    // 44 in eight bits.
    sound->SetVolumePercent(static_cast<uint8_t>(volume < 0 ? 0 : volume > 100 ? 100 : volume));
    return sound;
}

// The indices follow the order of SoundFiles, so the two must change together. Two fields take a
// buffer already loaded for another, which is why the destructor clears them without freeing.
void GameStage::LoadSounds(Directory* files) {
    dropFrame1Sound = LoadSound(SoundFiles[0], files);
    stepDownFrame3Sound = dropFrame1Sound;
    sinkSound = LoadSound(SoundFiles[1], files);
    rollSound = LoadSound(SoundFiles[2], files);
    vanishSound = LoadSound(SoundFiles[3], files);
    climbFrame2Sound = LoadSound(SoundFiles[4], files);
    stepDownFrame2Sound = climbFrame2Sound;
    climbFrame3Sound = LoadSound(SoundFiles[5], files);
    recoverSound = LoadSound(SoundFiles[6], files);
    grabSound = LoadSound(SoundFiles[7], files);
    releaseSound = LoadSound(SoundFiles[8], files);
}

int GameStage::Init(plat::GraphicsDevice* gfx, SoundBank* bank, SoundPlayer* sounds, int camera,
                    Renderer* target, TextureBank* textures, Directory* files, int /*noPlayer*/,
                    Difficulty chosenDifficulty, GameMode gameMode, DieKind kind) {
    device = gfx;
    soundBank = bank;
    renderer = target;
    textureBank = textures;
    difficulty = chosenDifficulty;
    dieKind = kind;
    mode = gameMode;
    goalLevel = GoalLevelFor(difficulty);
    failedAsset = nullptr;
    // Failing here leaves failedAsset null, since no asset is to blame.
    if (!renderer) return 0;

    LoadImages(files);
    LoadSounds(files);

    const plat::FontRequest font = GameFont(PanelFontSize);
    hiScoreDisplay = MakeNumber(renderer, font, HiScorePlace);
    scoreDisplay = MakeNumber(renderer, font, ScorePlace);
    chainDisplay = MakeNumber(renderer, font, ChainPlace);
    levelDisplay = MakeNumber(renderer, font, LevelPlace);
    timeDisplay = new TimeDisplay(renderer);
    timeDisplay->CreateGlyphs("0123456789:.", White, &font);
    // Zero-padded hours, minutes and seconds.
    timeDisplay->Configure(PanelRight, ClockY, 1, 1, HoursMinutesSeconds, 0);

    // Only the two rows of the offset table exist.
    cameraIndex = camera == 1 ? 1 : 0;

    // The board gets the addresses of level and maxChain and the stage itself, so it must not
    // outlive the stage.
    board = new Board(bank, sounds, &level, &maxChain, this);
    board->rollSound = rollSound;
    board->vanishSound = vanishSound;
    board->recoverSound = recoverSound;
    board->sinkSound = sinkSound;

    player = new PlayerActor();
    player->SetDropFrame1Sound(dropFrame1Sound);
    player->SetStepDownFrame2Sound(stepDownFrame2Sound);
    player->SetStepDownFrame3Sound(stepDownFrame3Sound);
    player->SetClimbFrame2Sound(climbFrame2Sound);
    player->SetClimbFrame3Sound(climbFrame3Sound);
    player->SetFallFrame0Sound(sinkSound);
    player->SetGrabSound(grabSound);
    player->SetReleaseSound(releaseSound);

    // The order from here matters: the board is loaded before the player is initialised with it,
    // and started only after that. A failure returns at once and leaves what exists to the
    // destructor.
    if (!board->Load(renderer->device, textures, files)) return Failed(board->failedAsset);
    if (!player->Load(bank, sounds, renderer->device, textures, files)) return Failed(player->failedAsset);
    player->Init(board, StageWalkTicks, StageClimbTicks, StageStepDownTicks, StageRideTicks, StageDropTicks,
                 StageFallTicks, StageGoneTicks, StageRespawnTicks);
    board->Start(player, GameSeed, difficulty, dieKind);
    board->scoreCallback = OnGroupVanished;

    meter = new MeterGauge();
    if (!meter->Load(device, renderer, textures, files, "data/img/meter_flame.png", "data/img/meter.png"))
        return Failed(meter->failedAsset);
    meter->barX = GaugeBarX;
    meter->barY = GaugeBarY;
    meter->frameX = GaugeFrameX;
    meter->frameY = GaugeFrameY;
    // These values last only until DrawHud, which sets the gauge anew when it draws it.
    meter->maximum = 100;
    meter->value = 100;
    meter->warning = 0;

    pauseImage = LoadImage(PauseImage, files);
    if (!pauseImage) return Failed(PauseImage);
    LoadTextureCellsFromSource(&levelNames, files, LevelNamesImage, 64, 64, 4);
    if (!levelNames) return Failed(LevelNamesImage);

    SetLevel(1);
    return 1;
}

int GameStage::Failed(const char* member) {
    failedAsset = member;
    return 0;
}

int GameStage::Score() const { return scoreDisplay ? scoreDisplay->value : 0; }

void GameStage::SetLevel(int newLevel) {
    if (newLevel != 0) level = newLevel;
    if (board) board->RetimeForLevel(level);
}

void GameStage::UpdateLevel() {
    // The goal is tested once and not in the loop, so a large score can carry the level past it:
    // on Easy, with goal 25, 5000 points at level 24 lead to level 35, as entry 34 is 4900 and
    // entry 35 is 5200. From the goal on, the level no longer rises here.
    if (level < goalLevel) {
        // Entry 100 stops the climb even for a score at the limit.
        while (level < 100 && Score() >= ScoreThresholds[level]) ++level;
    }
    if (levelDisplay) Remeasure(levelDisplay, level);
}

void GameStage::AddScore(int points) {
    if (!scoreDisplay) return;
    // The score only grows and never wraps.
    const long long sum = static_cast<long long>(scoreDisplay->value) + points;
    Remeasure(scoreDisplay, sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum));
    // The high score is lifted along with a score that equals or passes it, and DrawHud shows it
    // in red while the two are equal.
    if (hiScoreDisplay && hiScoreDisplay->value <= scoreDisplay->value) Remeasure(hiScoreDisplay, scoreDisplay->value);
}

GameStageResult GameStage::Update(Direction dir, int action, int pause, int yaw) {
    // The press that pauses ends its tick here, while the press that resumes runs a full tick at
    // once.
    if (pause) paused = !paused;
    if (paused) return Continue;
    // Init stopped before the game could be played.
    if (!board || !player || !scoreDisplay) return Continue;

    player->HandleInput(dir, action, pause, yaw);
    player->Update();
    // Each tick counts as 20 milliseconds, so 50 ticks make a second; paused ticks have returned
    // above and add no time.
    if (timeDisplay) timeDisplay->value += 20;
    GameStageResult result = Continue;
    if (board->Update() == 1 && board->gameOver) result = GameOver;
    // Points gained in the player's or the board's update count in this same tick, and the goal
    // test below reads the value that this call puts in the display.
    UpdateLevel();
    // Tested last, so reaching the goal wins over a game over in the same tick.
    if (mode == Goal && levelDisplay && levelDisplay->value >= goalLevel) result = GoalReached;
    return result;
}

void GameStage::DrawHud() {
    if (!renderer) return;
    QueuePicture(renderer, background, 0, 0.f, 0.f, White);
    QueuePicture(renderer, heldFrame, 0, 232.f, 50.f, White);
    if (!player || !player->carriedDie) QueuePicture(renderer, emptyFrame, 0, 232.f, 50.f, White);

    if (meter && board) {
        // Each live row is worth 20 units and each penalty takes 20 away. With 8 live rows, 2
        // penalties and a timer of 30 in an interval of 120, the fill is 160 - 40 = 120 and the
        // warning is 40 - 5 = 35, so the warning shrinks as the timer nears the interval. After a
        // game over there is no warning.
        const int live = board->rows - board->firstLiveRow;
        const int n = board->penaltyCount;
        int fill = live >= 1 ? live * 20 : 0;
        float warning = 0.f;
        if (n != 0) {
            fill -= n * 20;
            if (fill <= 0) fill = 0;
            if (!board->gameOver) {
                // An interval of 0 has no time run out yet.
                float r = board->penaltyInterval != 0
                              ? static_cast<float>(board->penaltyTimer) / static_cast<float>(board->penaltyInterval) * 20.f
                              : 0.f;
                if (r < 0.f) r = 0.f;
                warning = static_cast<float>(n * 20) - r;
            }
        }
        meter->maximum = 220;
        meter->value = fill;
        meter->warning = static_cast<int>(warning);
        meter->Draw();
    }

    if (hiScoreDisplay && scoreDisplay)
        hiScoreDisplay->Draw(hiScoreDisplay->value == scoreDisplay->value ? RecordRed : White);
    if (scoreDisplay) scoreDisplay->Draw(White);
    if (chainDisplay) {
        // The board writes maxChain through its pointer without telling the display, so the value
        // is fetched on each draw.
        Remeasure(chainDisplay, maxChain);
        chainDisplay->Draw(White);
    }
    if (levelDisplay) {
        // SetLevel changes the level without touching its display, so it is copied here too.
        Remeasure(levelDisplay, level);
        levelDisplay->Draw(level < goalLevel ? White : RecordRed);
    }
    if (timeDisplay) timeDisplay->Draw();
    if (paused) QueuePicture(renderer, pauseImage, 0, 0.f, 0.f, White);
    QueuePicture(renderer, levelNames, difficulty, 685.f, 30.f, White);
}

void GameStage::DrawField(plat::MatrixStack* stack, const plat::Vector3* eye, int yaw) {
    if (!renderer || !renderer->device || !stack || !board) return;
    // The ratio is that of FieldViewport, 530 by 600; the two must change together, or the field
    // looks stretched.
    renderer->SetProjection(530.f / 600.f);
    renderer->device->SetViewport(&FieldViewport);
    const float* offset = CameraOffsets[cameraIndex];
    stack->Translate(offset[0], offset[1], offset[2]);
    board->Draw(renderer, stack, eye, yaw);
    if (player && player->carriedDie) {
        // The held die comes after the board because its projection, viewport and scale are not
        // undone here. Its 96 by 96 square starts at 232, 50, the corner where DrawHud puts the
        // frames, so the two must move together.
        renderer->SetProjection(1.f);
        SetViewport(renderer->device, 232, 50, 96, 96);
        stack->Scale(7.5f, 7.5f, 7.5f);
        player->carriedDie->DrawOpaque(stack->GetTop());
    }
}
