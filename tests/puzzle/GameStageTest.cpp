/*
 * Runs a GameStage on the fixture's device, renderer, sounds and file source and checks it from
 * the inside. A test starts the stage, sets fields such as level or score by hand, advances it
 * with Update or draws it, then reads its members back. The panel is judged by walking the
 * renderer's linked list of sprite commands, the field by pixels read from the back buffer. The
 * stage borrows the fixture's objects, so it must be destroyed before they are.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/SceneFixture.h"
#include "graphics/Renderer.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/ImageDecoder.h"
#include "platform/drawing/Texture.h"
#include "resources/FileBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/Die.h"
#include "graphics/TextureList.h"
#include "puzzle/Board.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "puzzle/MeterGauge.h"
#include "puzzle/PlayerActor.h"
#include "puzzle/TimeDisplay.h"

namespace {

// A stage on the game's renderer and the built pack.
class GameStageTest : public SceneTest {
protected:
    // The stage was given raw pointers to objects that the base class takes down, so it goes
    // first. Queued sprites may still name its textures, hence the emptied queue.
    void TearDown() override {
        stage.reset();
        renderer->ClearSprites();
        SceneTest::TearDown();
    }

    // Can be called again within a test: the assignment destroys the previous stage before Init
    // runs on the new one. That order matters because the end of a stage clears the sounds in the
    // shared PlayerAnimation table, which would otherwise wipe what the new Init had put there.
    int Start(Difficulty difficulty = Normal, GameMode mode = Goal) {
        stage = std::make_unique<GameStage>();
        stage->volume = 90;
        return stage->Init(device, sounds.get(), player.get(), 0, renderer.get(), bank.get(), &files, 0, difficulty,
                           mode, Faces1To6);
    }

    // One update with no direction given. A running tick adds 20 ms to the stage's clock, and a
    // pause of 1 stands for one press.
    GameStageResult Tick(int pause = 0) { return stage->Update(DirNone, 0, pause, 325); }

    // The score has its home in the display's value, from which the stage works out the level, so
    // writing it here is enough.
    void SetScore(int score) {
        stage->scoreDisplay->value = score;
    }

    // The queued sprites whose texture is the cell of a list.
    int QueuedOf(const TextureList* list, int cell = 0) const {
        int n = 0;
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) n += list && s->texture == list->GetAt(cell);
        return n;
    }
    std::vector<SpriteCommand> QueuedColoured(plat::Colour colour) const {
        std::vector<SpriteCommand> out;
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next)
            if (s->colour == colour) out.push_back(*s);
        return out;
    }

    // Whether a queued glyph belongs to the display's row.
    static bool InRow(const SpriteCommand& s, const DigitDisplay* d) {
        // Glyphs are queued half a glyph below the display's y: with y 150 and height 30 their top
        // is 165, inside the half-open range 150 to 180.
        return s.y >= static_cast<float>(d->y) && s.y < static_cast<float>(d->y + d->glyphHeight);
    }

    std::unique_ptr<GameStage> stage;
};

TEST_F(GameStageTest, InitMakesTheGameWithItsSoundsSharedAsTheActorNeedsThem) {
    ASSERT_EQ(Start(Hard), 1);
    EXPECT_EQ(stage->goalLevel, 75);
    EXPECT_EQ(stage->level, 1);
    // The step down has no buffers of its own for these frames: frame 3 uses the drop's and frame
    // 2 the climb's, so each buffer is held under two names.
    EXPECT_EQ(stage->stepDownFrame3Sound, stage->dropFrame1Sound);
    EXPECT_EQ(stage->stepDownFrame2Sound, stage->climbFrame2Sound);
    for (SoundBuffer* s : {stage->rollSound, stage->vanishSound, stage->dropFrame1Sound, stage->climbFrame2Sound,
                           stage->climbFrame3Sound, stage->recoverSound, stage->sinkSound, stage->grabSound,
                           stage->releaseSound})
        EXPECT_NE(s, nullptr);
    ASSERT_NE(stage->board, nullptr);
    EXPECT_EQ(stage->board->rollSound, stage->rollSound);
    EXPECT_EQ(stage->board->sinkSound, stage->sinkSound);
    EXPECT_EQ(stage->board->scoreCallback, &OnGroupVanished);
    EXPECT_EQ(stage->board->difficulty, Hard);
    EXPECT_EQ(stage->meter->barX, 527.f);
    EXPECT_EQ(stage->scoreDisplay->x, 700);
    EXPECT_EQ(stage->chainDisplay->y, 315);
    EXPECT_EQ(stage->levelDisplay->y, 230);
    EXPECT_EQ(stage->timeDisplay->y, 400);
    EXPECT_EQ(stage->levelNames->count, 4);
}

// PlayerAnimation is a table outside the stage whose sound pointers Init fills in. A stage that
// left them behind would leave dangling pointers for the next user of the table, so its
// destruction sets them to null.
TEST_F(GameStageTest, TheSharedKeyFrameSoundsGoWithTheStage) {
    ASSERT_EQ(Start(), 1);
    // Rows by state: climb 2, step down 3, drop 5, fall 6.
    const struct {
        int row, keyframe;
    } slots[] = {{5, 1}, {3, 2}, {3, 3}, {2, 2}, {2, 3}, {6, 0}};
    for (auto slot : slots) EXPECT_NE(PlayerAnimation[slot.row].keyframes[slot.keyframe].sound, nullptr);
    stage.reset();
    for (auto slot : slots) EXPECT_EQ(PlayerAnimation[slot.row].keyframes[slot.keyframe].sound, nullptr);
}

TEST_F(GameStageTest, AMissingPartEndsInitWithZeroAndIsNamedOrIsLeftOut) {
    struct Case {
        const char* member;
        bool garbled;
        int result;
    } cases[] = {
        {"data/planes.png", false, 0},        {"data/box.x", false, 0},
        {"data/stage.png", false, 0},         {"data/board.x", false, 0},
        {"data/img/vanish.dds", false, 0},    {"data/boardw.x", false, 0},
        {"data/chara/01.png", false, 0},      {"data/img/meter.png", false, 0},
        {"data/img/meter_flame.png", false, 0}, {"data/img/game_pause.png", false, 0},
        {"data/img/lv_name.png", false, 0},
        {"data/stage.png", true, 0},          {"data/board.x", true, 0},
        {"data/chara/01.png", true, 0},       {"data/img/meter_flame.png", true, 0},
        {"data/img/bg.png", false, 1},        {"data/se/d00r0.ogg", false, 1},
        {"data/img/no_sel_cursor.png", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.garbled ? " garbled" : " missing"));
        files.hidden.clear();
        files.garbled.clear();
        (c.garbled ? files.garbled : files.hidden).insert(c.member);
        EXPECT_EQ(Start(), c.result);
        // EXPECT_STREQ takes two null pointers as equal, so for an optional part this demands that
        // no name was recorded.
        EXPECT_STREQ(stage->failedAsset, c.result ? nullptr : c.member);
        // What was made stays with the stage and goes with it; the game ticks and draws without harm.
        Tick();
        stage->DrawHud();
        // The commands point at textures of the stage, so the queue is emptied before the stage
        // goes.
        renderer->ClearSprites();
        stage.reset();
    }
    files.hidden.clear();
    files.garbled.clear();
}

// The pause argument is a toggle taken in before the clock moves: the first press leaves the clock
// at 0, the second lets that same tick add its 20 ms. With 49 more ticks it reaches exactly 1000.
TEST_F(GameStageTest, PauseFlipsOnItsTickAndStopsTheClock) {
    ASSERT_EQ(Start(), 1);
    Tick(1);
    EXPECT_EQ(stage->paused, 1);
    EXPECT_EQ(stage->timeDisplay->value, 0);
    // The next press runs the game again on that same tick.
    Tick(1);
    EXPECT_EQ(stage->paused, 0);
    EXPECT_EQ(stage->timeDisplay->value, 20);
    for (int t = 0; t < 49; ++t) Tick();
    stage->timeDisplay->FormatText();
    EXPECT_STREQ(stage->timeDisplay->text, "00:00:01");
}

// Each case puts a level and a score into a new stage and runs one tick, which may climb several
// levels at once. On Normal 14 points keep level 1 and 15 give level 2. Reaching the goal ends a
// Goal game with GoalReached, while an Endless game continues.
TEST_F(GameStageTest, LevelsRiseByTheThresholdsAndStopAtTheGoal) {
    struct Case {
        Difficulty difficulty;
        GameMode mode;
        int level;
        int score;
        int expectedLevel;
        GameStageResult result;
    } cases[] = {
        {Normal, Goal, 1, 14, 1, Continue},
        {Normal, Goal, 1, 15, 2, Continue},
        {Hard, Goal, 57, 11900, 60, Continue},  // entries 57, 58 and 59 in one step
        {Easy, Goal, 1, 3000, 25, GoalReached},
        {Easy, Endless, 1, 3000, 25, Continue},
        {Easy, Endless, 25, 99999, 25, Continue},  // no rise once the goal is reached
        {Normal, Endless, 40, 55555, 100, Continue},  // one call may pass the goal
        {Luna, Endless, 99, INT_MAX, 100, Continue},  // the table's last entry stops even the largest score
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Start(c.difficulty, c.mode), 1);
        stage->level = c.level;
        SetScore(c.score);
        EXPECT_EQ(Tick(), c.result) << c.score;
        EXPECT_EQ(stage->level, c.expectedLevel) << c.score;
        EXPECT_EQ(stage->levelDisplay->value, c.expectedLevel);
    }
}

// The first run measures on which tick the board ends by itself. The second repeats the same
// start, stops one tick short and then sets a winning score, so both endings fall on one tick.
// This relies on the same start taking the same number of ticks.
TEST_F(GameStageTest, TheGoalWinsOverGameOverOnTheSameTick) {
    // Only the last row alive and the row below it sinking: the game ends by itself.
    auto nearTheEnd = [this] {
        ASSERT_EQ(Start(Easy, Goal), 1);
        Board* b = stage->board;
        b->firstLiveRow = 11;
        // Cells are stored row after row, so c + 10 * BoardColumns walks the columns of row 10.
        for (int c = 0; c < BoardColumns; ++c) b->cells[c + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
    };
    nearTheEnd();
    int endTick = 0;
    GameStageResult r = Continue;
    while (r == Continue && endTick < 1000) {
        r = Tick();
        ++endTick;
    }
    ASSERT_EQ(r, GameOver);

    nearTheEnd();
    for (int t = 1; t < endTick; ++t) ASSERT_EQ(Tick(), Continue);
    SetScore(3000);
    EXPECT_EQ(Tick(), GoalReached);
    // Proves that the board did end on this tick, so GoalReached was chosen although the game was
    // over.
    EXPECT_EQ(stage->board->gameOver, 1);
}

TEST_F(GameStageTest, ScoresAddChainTimesCountTimesValueAndCarryTheBest) {
    ASSERT_EQ(Start(), 1);
    stage->hiScoreDisplay->value = 100;
    // 2 x 4 x 5 gives 40, then 3 x 4 x 5 adds 60 for 100. That equals the best score without
    // beating it; the next 3 points take both to 103.
    OnGroupVanished(stage.get(), 2, 4, 5);
    EXPECT_EQ(stage->Score(), 40);
    EXPECT_EQ(stage->hiScoreDisplay->value, 100);
    OnGroupVanished(stage.get(), 3, 4, 5);
    EXPECT_EQ(stage->Score(), 100);
    EXPECT_EQ(stage->hiScoreDisplay->value, 100);
    OnGroupVanished(stage.get(), 1, 3, 1);
    EXPECT_EQ(stage->hiScoreDisplay->value, 103);
    EXPECT_GT(stage->scoreDisplay->width, 0);
    // Near the limit the score stops there instead of wrapping negative.
    SetScore(INT_MAX - 5);
    // The group is worth 5 x 4 x 6 = 120 with room for 5, so a plain int addition would overflow.
    OnGroupVanished(stage.get(), 5, 4, 6);
    EXPECT_EQ(stage->Score(), INT_MAX);
    EXPECT_EQ(stage->hiScoreDisplay->value, INT_MAX);
}

TEST_F(GameStageTest, TheSidePanelShowsBestScoreLevelGaugeAndFrames) {
    ASSERT_EQ(Start(Easy), 1);
    // No best score known: it equals the score and shows red from the first frame.
    stage->DrawHud();
    EXPECT_EQ(stage->meter->maximum, 220);
    EXPECT_EQ(stage->meter->value, 220);
    EXPECT_EQ(stage->meter->warning, 0);
    EXPECT_EQ(QueuedOf(stage->emptyFrame), 1);
    EXPECT_EQ(QueuedOf(stage->heldFrame), 1);
    EXPECT_EQ(QueuedOf(stage->pauseImage), 0);
    EXPECT_EQ(QueuedOf(stage->levelNames, Easy), 1);
    bool bestInRed = false;
    // Several panel texts can be red, so the row is needed to tell which display a glyph came
    // from.
    for (const SpriteCommand& s : QueuedColoured(0xFFFF0000u)) bestInRed |= InRow(s, stage->hiScoreDisplay);
    EXPECT_TRUE(bestInRed);
    renderer->ClearSprites();

    // Two penalties pending and none of their time run out; the level at its goal in red.
    stage->board->penaltyCount = 2;
    stage->board->penaltyTimer = 0;
    stage->board->penaltyInterval = 500;
    stage->hiScoreDisplay->value = 5000;
    stage->level = 25;
    stage->paused = 1;
    // Borrowed from the board; null when its first slot is empty. It is set back to null at the
    // end because the player belongs to the fixture and outlives the stage.
    stage->player->carriedDie = stage->board->dice[0] ? stage->board->dice[0] : nullptr;
    stage->DrawHud();
    // Two pending penalties with a timer still at 0 take 40 of the 220 units as warning, which
    // leaves 180 as value.
    EXPECT_EQ(stage->meter->value, 180);
    EXPECT_EQ(stage->meter->warning, 40);
    EXPECT_EQ(QueuedOf(stage->pauseImage), 1);
    bool levelInRed = false, bestInWhite = false;
    for (const SpriteCommand& s : QueuedColoured(0xFFFF0000u)) levelInRed |= InRow(s, stage->levelDisplay);
    for (const SpriteCommand& s : QueuedColoured(0xFFFFFFFFu)) bestInWhite |= InRow(s, stage->hiScoreDisplay);
    EXPECT_TRUE(levelInRed);
    EXPECT_TRUE(bestInWhite);
    stage->player->carriedDie = nullptr;
}

// The numbers, the clock, the gauge and the badge at their widest stand on the
// opaque panel of the background: none of them hangs over the field.
TEST_F(GameStageTest, EveryPanelSpriteStandsOnThePanelNotOverTheField) {
    ASSERT_EQ(Start(Luna), 1);
    FileBuffer png;
    ASSERT_TRUE(files.LoadFile("data/img/bg.png", &png));
    plat::DecodedImage bg;
    ASSERT_TRUE(plat::DecodeImage(png.Data(), png.Size(), &bg));
    stage->hiScoreDisplay->value = 8888888;
    SetScore(8888888);
    stage->level = 88;
    stage->maxChain = 888;
    stage->timeDisplay->value = 88 * 3600000;
    stage->board->penaltyCount = 3;
    stage->DrawHud();
    int checked = 0;
    for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) {
        const plat::Texture* t = s->texture;
        if (!t || t == stage->background->GetAt(0) || t == stage->heldFrame->GetAt(0) || t == stage->emptyFrame->GetAt(0))
            continue;
        // An empty source rectangle stands for the whole texture. A partly filled gauge bar has a
        // real one, and measuring its full picture would count pixels it does not draw.
        const bool whole = s->srcRect.right <= s->srcRect.left;
        const int x0 = static_cast<int>(s->x), y0 = static_cast<int>(s->y);
        const int w = whole ? static_cast<int>(t->Width()) : s->srcRect.right - s->srcRect.left;
        const int h = whole ? static_cast<int>(t->Height()) : s->srcRect.bottom - s->srcRect.top;
        SCOPED_TRACE(testing::Message() << "sprite at (" << x0 << ", " << y0 << ") " << w << " x " << h);
        ASSERT_GE(x0, 0);
        // x has to lie within the background before the loop indexes texels with it; the rows are
        // clamped in the loop itself.
        ASSERT_LE(x0 + w, 800);
        int overField = 0;
        for (int y = std::max(y0, 0); y < std::min(y0 + h, 600); ++y)
            for (int x = x0; x < x0 + w; ++x) overField += (bg.texels[static_cast<size_t>(y) * bg.width + x] >> 24) != 0xFF;
        EXPECT_EQ(overField, 0);
        ++checked;
    }
    // Glyphs of four numbers and the clock, the gauge's two bars and frame, the badge.
    EXPECT_GE(checked, 7 + 7 + 2 + 3 + 8 + 3 + 1);
}

}  // namespace

namespace {

// The field drawn with the game camera: inside its viewport only, and the held
// die's close-up in the frame beside it.
TEST_F(GameStageTest, TheFieldFillsItsViewportAndTheHeldDieShowsInItsFrame) {
    ASSERT_EQ(Start(), 1);
    // Ticks until rows of dice have come in.
    Die* die = nullptr;
    for (int t = 0; t < 5000 && !die; ++t) {
        Tick();
        for (Die* d : stage->board->dice)
            if (d && !die) die = d;
    }
    ASSERT_NE(die, nullptr);

    constexpr uint32_t kClear = 0xFF000010u;
    auto drawField = [&] {
        // The viewport is widened to the whole buffer first, because an earlier field draw may
        // have narrowed it and the clear must reach the side column too.
        const plat::Viewport whole{0, 0, 800, 600, 0.f, 1.f};
        device->SetViewport(&whole);
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, kClear, 1.f, 0);
        ASSERT_EQ(device->BeginScene(), plat::GfxOk);
        const plat::Vector3 eye{-8.f, 8.f, -11.f}, at{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
        plat::Matrix view;
        plat::MatrixLookAtLH(&view, &eye, &at, &up);
        device->SetTransform(plat::TransformType::View, &view);
        plat::MatrixStack* stack = nullptr;
        ASSERT_EQ(plat::MatrixStack::Create(0, &stack), 0);
        stage->DrawField(stack, &eye, 325);
        stack->Release();
        device->EndScene();
    };
    auto at = [&](int x, int y) {
        uint32_t c = 0;
        EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &c), plat::GfxOk);
        // Alpha is forced to full so that the comparison with kClear rests on colour alone.
        return c | 0xFF000000u;
    };

    drawField();
    EXPECT_EQ(at(10, 300), kClear);   // left of the field
    EXPECT_EQ(at(700, 300), kClear);  // the side panel's column
    EXPECT_NE(at(295, 300), kClear);  // the board in the middle of the field
    // Kept as the reference: the same pixel must change once a die is held.
    const uint32_t frameWithout = at(280, 98);

    stage->player->carriedDie = die;
    drawField();
    EXPECT_NE(at(280, 98), frameWithout);
    EXPECT_EQ(at(700, 300), kClear);
    stage->player->carriedDie = nullptr;
}

}  // namespace
