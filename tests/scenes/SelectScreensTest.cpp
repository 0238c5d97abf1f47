// Level select and die-type select driven tick by tick through the scene
// machine, over the built pack, a real book and a records folder of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordsFixtures.h"
#include "ScreenGameFixture.h"
#include "common/HostileFiles.h"
#include "common/SceneFixture.h"
#include "audio/SoundBuffer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "input/InputState.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/sound/SoundFormat.h"
#include "puzzle/Die.h"
#include "scenes/Book.h"
#include "scenes/TurningPage.h"
#include "scenes/Game.h"

namespace {

// The current folder moved into a fresh one with an empty data folder, where
// the screens look for the records.
class InRecordsFolder {
public:
    // The old folder is noted before the new one becomes current, so relative names such as
    // data/res.csv then resolve inside the fresh folder.
    InRecordsFolder() : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directory(folder_.Path() + "data");
        std::filesystem::current_path(folder_.Path());
    }
    // Steps back out before the members go, so the process no longer stands in folder_ when that
    // is destroyed.
    ~InRecordsFolder() { std::filesystem::current_path(previous_); }
    void WriteTopScore(int score) { WriteAllBytes(folder_.Path() + "data/res.csv", RecordLine(1, score, 3, 0, "01:00", "ABC")); }

private:
    RecordsFolder folder_;
    std::filesystem::path previous_;
};

// One queued sprite of a 2D step: its sheet and cell in the bank, place and alpha.
struct Sprite {
    int sheet, cell;
    float x, y;
    uint32_t alpha;
};

// Cells of the rows queued by a 2D step, the picture left out.
std::vector<int> RowCells(const std::vector<Sprite>& sprites) {
    // Rows are told from the picture by their exact x of 150, the picture being queued at 450.
    // Cells keep the queue's order, so sprites at 150, 150, 150 and 450 give three cells, top row
    // first.
    std::vector<int> cells;
    for (const Sprite& s : sprites)
        if (s.x == 150.f) cells.push_back(s.cell);
    return cells;
}

struct Keys {
    int y = 0;
    bool decide = false, cancel = false;
};
constexpr Keys Up{-1000}, Down{1000}, Decide{0, true}, Cancel{0, false, true};

// Owns the book and the cursor sound and lends both to the game. The Tick overloads here hide
// ScreenGameTest::Tick, so tests pass Keys instead of raw buttons.
class SelectScreens : public ScreenGameTest {
protected:
    void SetUp() override {
        ScreenGameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
        ASSERT_TRUE(sounds->CreateSoundFromSource(&cursor, &pack, "data/se/m00c0.wav", SoundBuffer::EffectFlags));
        // Where the main menu leaves the book.
        book.position = {0.f, -3.f, 0.f};
        book.angle = 0.f;
        book.Update();
        game.book = &book;
        game.cursorSound = cursor;
    }
    void TearDown() override {
        // The screen is left and the banks are cleared while the game still points at them;
        // UnwireGame then drops the borrowed cursor sound before it is deleted. The base unwires a
        // second time, which only writes null over null.
        game.LeaveTypeSelect();
        game.ClearSceneBanks();
        UnwireGame(game);
        delete cursor;
        ScreenGameTest::TearDown();
    }

    // One tick of the scene on show, with the pad changed (keys) or not (none).
    void Tick(Keys keys) {
        // A fresh state lets nothing linger from the last tick. changed is 1 even for Keys with
        // nothing set, unlike in the overload without keys.
        pad.state = InputState{};
        pad.state.y = keys.y;
        if (keys.decide) pad.state.button[0] = ButtonHeld;
        if (keys.cancel) pad.state.button[1] = ButtonHeld;
        pad.changed = 1;
        ASSERT_TRUE(game.UpdateScene(game.Scene()));
    }
    void Tick() {
        pad.state = InputState{};
        pad.changed = 0;
        ASSERT_TRUE(game.UpdateScene(game.Scene()));
    }
    void TicksUntilBookIdle() {
        // The limit of 100 turns a page that never stops into a failed test instead of an endless
        // loop. The scene runs on meanwhile, so its fades and counters move too.
        for (int i = 0; i < 100 && book.animation != 0; ++i) Tick();
        ASSERT_EQ(book.animation, 0);
    }
    // Loads the screen through the scene machine and waits for its page to settle.
    void Enter(SceneId load) {
        // One tick does the load, and the run scene must directly follow its load scene in SceneId
        // for load + 1 to hold. The book may still be turning on return; tests that need it at
        // rest call TicksUntilBookIdle.
        game.SetScene(load);
        Tick();
        ASSERT_EQ(game.Scene(), load + 1) << SceneName(game.Scene());
    }
    // Whether the cursor sound was started since the last look.
    bool CursorPlayed() {
        // Stopping the sound makes the next answer cover only what comes later. Tests also call
        // this and ignore the result, to drop a sound left from an earlier step.
        const bool played = (cursor->GetStatus() & plat::SoundPlaying) != 0;
        cursor->Stop(0);
        return played;
    }
    // The queued sprites of the screen's 2D step.
    std::vector<Sprite> Queued(void (Game::*draw)()) {
        renderer->ClearSprites();
        (game.*draw)();
        std::vector<Sprite> out;
        for (SpriteCommand* s = renderer->spriteHead->next; s; s = s->next) {
            Sprite sp{-1, -1, s->x, s->y, s->colour >> 24};
            // A fade may only touch alpha, so the lower 24 bits must stay white: 0x7FFFFFFF gives
            // alpha 127.
            EXPECT_EQ(s->colour & 0xFFFFFFu, 0xFFFFFFu);
            // A sprite carries only its texture, so sheet and cell are found by comparing pointers
            // over the bank. Both stay -1 when nothing matches, as for a cell numbered 8 or above.
            for (int sheet = 0; sheet < bank->count; ++sheet)
                for (int cell = 0; cell < 8; ++cell)
                    if (s->texture && bank->GetTexture(sheet, cell) == s->texture) sp.sheet = sheet, sp.cell = cell;
            out.push_back(sp);
        }
        renderer->ClearSprites();
        return out;
    }

    InRecordsFolder records;
    Book book;
    SoundBuffer* cursor = nullptr;
};

}  // namespace

// The share is counter * 255 / length with the fraction dropped: 1 of 50 is 5.1 and gives 0x05, 25
// is 127.5 and gives 0x7F, 49 is 249.9 and gives 0xF9. A length of 0 counts as a finished fade.
TEST(SelectFade, AlphaIsTheTruncatedShareOf255) {
    struct Case {
        int counter, length;
        uint32_t colour;
    } cases[] = {
        {0, 50, 0x00FFFFFFu}, {1, 50, 0x05FFFFFFu}, {25, 50, 0x7FFFFFFFu},
        {49, 50, 0xF9FFFFFFu}, {50, 50, 0xFFFFFFFFu}, {3, 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(Game::FadeColour(c.counter, c.length), c.colour) << c.counter << "/" << c.length;
}

// Scores on either side of a limit pin it down: 22221 shows three levels and 22222 four, 33332
// shows two kinds and 33333 three. A hiScore of 0 means not known yet, and only then does the file
// count.
TEST_F(SelectScreens, BestScoreFromTheRecordsUnlocksLunaAndTheThirdKind) {
    struct Case {
        int fileScore;  // 0: no records file
        int knownBefore;
        int hiScore;
        size_t levels, kinds;
    } cases[] = {
        {0, 0, 0, 3, 2},
        {22221, 0, 22221, 3, 2},
        {22222, 0, 22222, 4, 2},
        {33332, 0, 33332, 4, 2},
        {33333, 0, 33333, 4, 3},
        // Known already: the file is not read again.
        {50000, 3000, 3000, 3, 2},
        {1000, 55555, 55555, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileScore);
        std::filesystem::remove("data/res.csv");
        if (c.fileScore) records.WriteTopScore(c.fileScore);
        game.hiScore = c.knownBefore;
        game.selectFade = 50;
        Enter(LevelSelectLoad);
        EXPECT_EQ(game.hiScore, c.hiScore);
        EXPECT_EQ(RowCells(Queued(&Game::DrawLevelSelect)).size(), c.levels);
        game.LeaveLevelSelect();
        Enter(TypeSelectLoad);
        EXPECT_EQ(RowCells(Queued(&Game::DrawTypeSelect)).size(), c.kinds);
        game.LeaveTypeSelect();
    }
}

// Finding no file leaves hiScore at 0, the value for unknown, so the next load looks again and
// picks up the 25000.
TEST_F(SelectScreens, MissingRecordsAreLookedForAgainAtTheNextVisit) {
    Enter(LevelSelectLoad);
    EXPECT_EQ(game.hiScore, 0);
    game.LeaveLevelSelect();
    records.WriteTopScore(25000);
    Enter(LevelSelectLoad);
    EXPECT_EQ(game.hiScore, 25000);
}

// The wrap follows the number of rows shown: Up from Easy lands on Hard with three rows and on
// Luna with four. The starting row is set after the load, which puts the cursor on Normal.
TEST_F(SelectScreens, LevelCursorWrapsOverTheRowsShown) {
    struct Case {
        int hiScore;
        Difficulty from;
        Keys key;
        Difficulty to;
    } cases[] = {
        {0, Easy, Up, Hard},         {0, Hard, Down, Easy},   {0, Normal, Down, Hard},
        {22222, Easy, Up, Luna},     {22222, Luna, Down, Easy}, {22222, Hard, Down, Luna},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hiScore << " " << c.from << " y " << c.key.y);
        game.hiScore = c.hiScore;
        Enter(LevelSelectLoad);
        EXPECT_EQ(game.difficulty, Normal);
        game.difficulty = c.from;
        CursorPlayed();
        Tick(c.key);
        EXPECT_EQ(game.difficulty, c.to);
        EXPECT_TRUE(CursorPlayed());
        EXPECT_EQ(game.Scene(), LevelSelectRun);
        game.LeaveLevelSelect();
    }
}

// The kinds run Faces1To4, Faces1To6, Faces1And5To9, the last only from 33333 up. Down from
// Faces1To6 therefore wraps at 33332 and goes on to the third kind at 33333.
TEST_F(SelectScreens, DieCursorWrapsAndTurnsThePreviewToTheNewKind) {
    struct Case {
        int hiScore;
        DieKind from;
        Keys key;
        DieKind to;
    } cases[] = {
        {0, Faces1To6, Down, Faces1To4},          {33332, Faces1To6, Down, Faces1To4},
        {33333, Faces1To6, Down, Faces1And5To9},  {33333, Faces1To4, Up, Faces1And5To9},
        {0, Faces1To4, Up, Faces1To6},            {33333, Faces1And5To9, Down, Faces1To4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hiScore << " " << c.from << " y " << c.key.y);
        game.hiScore = c.hiScore;
        Enter(TypeSelectLoad);
        EXPECT_EQ(game.dieKind, Faces1To6);
        game.dieKind = c.from;
        CursorPlayed();
        Tick(c.key);
        EXPECT_EQ(game.dieKind, c.to);
        EXPECT_TRUE(CursorPlayed());
        // A fresh Die turned the same way gives the faces to expect, which catches a cursor that
        // moves while the preview keeps the old kind.
        Die expected;
        expected.SetOrientation(1, c.to);
        ASSERT_NE(game.previewDie, nullptr);
        for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(game.previewDie->faces[slot], expected.faces[slot]) << slot;
        game.LeaveTypeSelect();
    }
}

TEST_F(SelectScreens, HeldStickMovesTheCursorOnlyOnChangedTicks) {
    Enter(LevelSelectLoad);
    // Neither Tick overload gives a pushed stick with changed at 0, so the pad is filled by hand.
    // The same y moves the cursor when changed is 1.
    pad.state.y = 1000;
    pad.changed = 0;
    ASSERT_TRUE(game.UpdateScene(game.Scene()));
    EXPECT_EQ(game.difficulty, Normal);
    EXPECT_FALSE(CursorPlayed());
}

TEST_F(SelectScreens, LevelRowsFadeInOnlyWhileTheBookIsIdle) {
    game.selectFade = 0;
    book.StartPageTurn(1);  // the main menu's page still turning
    Enter(LevelSelectLoad);
    EXPECT_TRUE(Queued(&Game::DrawLevelSelect).empty());
    TicksUntilBookIdle();
    // The tick that ends the turn does not count towards the fade, so the 25 ticks that follow
    // give exactly 25 of 50, which is alpha 127.
    EXPECT_EQ(game.selectFade, 0);
    for (int i = 0; i < 25; ++i) Tick();
    std::vector<Sprite> shown = Queued(&Game::DrawLevelSelect);
    ASSERT_EQ(shown.size(), 4u);
    // The cells fit twice the row's index, plus one for the highlighted row: 0, then 2 + 1, then
    // 4.
    EXPECT_EQ(RowCells(shown), (std::vector<int>{0, 3, 4}));  // Normal highlighted
    EXPECT_EQ(shown[1].y, 250.f);
    EXPECT_EQ(shown[3].x, 450.f);
    EXPECT_EQ(shown[3].y, 200.f);
    EXPECT_EQ(shown[3].cell, 1);
    for (const Sprite& s : shown) EXPECT_EQ(s.alpha, 127u);
    for (int i = 0; i < 40; ++i) Tick();
    EXPECT_EQ(game.selectFade, 50);
    EXPECT_EQ(Queued(&Game::DrawLevelSelect)[0].alpha, 255u);
}

// Unlike the level rows, these gain alpha while the turning page keeps them out of the queue, so
// they appear partly faded in.
TEST_F(SelectScreens, DieRowsFadeInWhileThePageTurnsAndShowOnceItStops) {
    game.selectFade = 0;
    book.StartPageTurn(1);
    Enter(TypeSelectLoad);
    // The load tick counts for typeFade but not for typeTick, so the fade stays one ahead until it
    // stops at 50.
    EXPECT_EQ(game.typeFade, 1);
    int ticks = 0;
    while (book.animation != 0 && ticks < 100) {
        EXPECT_TRUE(Queued(&Game::DrawTypeSelect).empty());
        Tick();
        ++ticks;
    }
    ASSERT_GT(ticks, 1);
    EXPECT_EQ(game.typeFade, 1 + ticks);
    EXPECT_EQ(game.typeTick, ticks);
    // The level select's fade rises behind this page once the book is idle.
    EXPECT_EQ(game.selectFade, 0);
    std::vector<Sprite> shown = Queued(&Game::DrawTypeSelect);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(RowCells(shown), (std::vector<int>{0, 3}));
    EXPECT_EQ(shown[2].cell, 1);
    EXPECT_EQ(shown[0].alpha, Game::FadeColour(1 + ticks, 50) >> 24);
    for (int i = 0; i < 60; ++i) Tick();
    EXPECT_EQ(game.typeFade, 50);
    EXPECT_EQ(game.selectFade, 50);
}

TEST_F(SelectScreens, DecidingTurnsThePageOnToTheDieTypesAndCancelBackToTheMenu) {
    game.selectFade = 50;
    Enter(LevelSelectLoad);
    TicksUntilBookIdle();
    CursorPlayed();
    // Both on one tick: the decide wins, without the cursor sound.
    Tick({0, true, true});
    // The scene changes on the deciding tick but its load waits for the next one, so the bank is
    // seen empty in between.
    EXPECT_EQ(game.Scene(), TypeSelectLoad);
    EXPECT_EQ(game.selectFade, 0);
    EXPECT_EQ(game.pageTurnFlag, 1);
    EXPECT_EQ(book.page->state, TurningForward);
    EXPECT_FALSE(CursorPlayed());
    EXPECT_EQ(bank->count, 0) << "the leave step ran in the same tick";

    Tick();  // the die-type select loads
    EXPECT_EQ(game.Scene(), TypeSelectRun);
    TicksUntilBookIdle();
    CursorPlayed();
    Tick(Cancel);
    EXPECT_EQ(game.Scene(), LevelSelectLoad);
    EXPECT_EQ(book.page->state, TurningBackward);
    EXPECT_TRUE(CursorPlayed());
    EXPECT_EQ(game.previewDie, nullptr);
    EXPECT_EQ(game.boxMesh, nullptr);
    EXPECT_EQ(game.planesSheet, nullptr);
    EXPECT_EQ(bank->count, 0);

    Tick();
    EXPECT_EQ(game.Scene(), LevelSelectRun);
    EXPECT_EQ(game.difficulty, Normal) << "each load resets the cursor";
    TicksUntilBookIdle();
    Tick(Cancel);
    EXPECT_EQ(game.Scene(), MenuLoad);
    EXPECT_EQ(book.page->state, TurningBackward);
    EXPECT_TRUE(CursorPlayed());
}

// A Goal game sets hiScore to the score of its difficulty even when that is lower: 40000 becomes
// 3000 on Easy.
TEST_F(SelectScreens, DecisionStartsTheBookMoveAndAGoalGameSetsTheBestScore) {
    struct Case {
        int menuRow;
        Difficulty difficulty;
        int hiScoreAfter;
    } cases[] = {
        {0, Easy, 3000}, {0, Normal, 10000}, {0, Hard, 22222}, {0, Luna, 55555},
        {1, Hard, 40000},  // Endless keeps what was known
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menuRow << " " << c.difficulty);
        game.menuCursor = c.menuRow;
        game.mode = c.menuRow == 0 ? Goal : Endless;
        // Being above 33333, this offers the third kind, so the Down below picks Faces1And5To9
        // rather than wrapping.
        game.hiScore = 40000;
        game.difficulty = c.difficulty;
        book.position = {0.f, -3.f, 0.f};
        book.angle = 0.f;
        Enter(TypeSelectLoad);
        TicksUntilBookIdle();
        Tick(Down);
        const DieKind chosen = game.dieKind;
        CursorPlayed();
        Tick({0, true, true});
        EXPECT_EQ(game.Scene(), BookMove);
        EXPECT_EQ(game.previousScene, TypeSelectRun);
        EXPECT_EQ(game.hiScore, c.hiScoreAfter);
        EXPECT_EQ(game.difficulty, c.difficulty);
        EXPECT_EQ(game.dieKind, chosen);
        EXPECT_EQ(game.mode, c.menuRow == 0 ? Goal : Endless);
        EXPECT_FALSE(CursorPlayed());
        // The move's first step was taken on the decision's tick.
        EXPECT_EQ(book.animation, BookMoving);
        EXPECT_EQ(book.moveTick, 1);
        EXPECT_EQ(book.moveTicks, 25);
        // The first of 25 steps moves the book by -0.12 in y and -0.04 in z, as an even split of
        // -3 and -1 gives.
        EXPECT_FLOAT_EQ(book.position.y, -3.12f);
        EXPECT_FLOAT_EQ(book.position.z, -0.04f);
        EXPECT_EQ(game.previewDie, nullptr) << "the leave step ran in the same tick";
        EXPECT_EQ(bank->count, 0);
        // Drops the steps still to go, so the next case starts with the book at rest.
        book.ResetAnimations();
    }
}

// With nothing known, three levels show at first. The Hard game sets 22222 and makes it four; in
// the second round Down goes from Normal over Hard and Luna round to Easy, whose game sets 3000
// and makes it three again.
TEST_F(SelectScreens, GoalGamesChangeWhatTheNextLevelSelectOffers) {
    // A Goal game on Hard unlocks Luna; one on Easy takes it away again.
    game.menuCursor = 0;
    game.selectFade = 50;
    for (Difficulty pick : {Hard, Easy}) {
        Enter(LevelSelectLoad);
        TicksUntilBookIdle();
        while (game.difficulty != pick) Tick(Down);
        Tick(Decide);
        Tick();
        ASSERT_EQ(game.Scene(), TypeSelectRun);
        TicksUntilBookIdle();
        Tick(Decide);
        ASSERT_EQ(game.Scene(), BookMove);
        // Level rows are queued only while the book is idle, so the move is cut short before they
        // are counted.
        book.ResetAnimations();
        game.selectFade = 50;
        Enter(LevelSelectLoad);
        EXPECT_EQ(RowCells(Queued(&Game::DrawLevelSelect)).size(), pick == Hard ? 4u : 3u);
        game.LeaveLevelSelect();
    }
    EXPECT_EQ(game.hiScore, 3000);
}

TEST_F(SelectScreens, AMissingOrSpoiledAssetFailsTheLoadAndTheNextLoadStartsClean) {
    struct Case {
        const char* name;
        bool garble;
        SceneId load;
        const char* hostile = nullptr;  // a file of tests/hostile in the member's place
    } cases[] = {
        {"data/img/menu_sel_lv.png", false, LevelSelectLoad},
        {"data/img/menu_sel_lv_d.png", false, LevelSelectLoad},
        {"data/img/menu_sel_type.png", false, TypeSelectLoad},
        {"data/img/menu_sel_type_d.png", false, TypeSelectLoad},
        {"data/planes.png", false, TypeSelectLoad},
        {"data/planes.png", true, TypeSelectLoad},
        {"data/box.x", false, TypeSelectLoad},
        {"data/box.x", true, TypeSelectLoad},
        {"data/box.x", false, TypeSelectLoad, "box-with-three-materials.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << (c.hostile ? " replaced" : c.garble ? " garbled" : " missing"));
        if (c.hostile) pack.replaced[c.name] = ReadHostileText(c.hostile);
        else (c.garble ? pack.garbled : pack.hidden).insert(c.name);
        testing::internal::CaptureStderr();
        // The load is called directly because Tick asserts success, and here the failure is what
        // is wanted.
        EXPECT_FALSE(c.load == LevelSelectLoad ? game.LoadLevelSelect() : game.LoadTypeSelect());
        // The game ends on it: the player is told which file it was.
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.name), std::string::npos);
        EXPECT_EQ(game.previewDie, nullptr);
        EXPECT_EQ(game.boxMesh, nullptr);
        // With these lists empty the pack reads as built, so the second load could fail only on
        // something the first left behind.
        pack.garbled.clear();
        pack.hidden.clear();
        pack.replaced.clear();
        // What the failed load added stays until a leave; a new load copes.
        game.ClearSceneBanks();
        EXPECT_TRUE(c.load == LevelSelectLoad ? game.LoadLevelSelect() : game.LoadTypeSelect());
        game.LeaveTypeSelect();
    }
}

// The preview die over the book, read back headless: hidden until the fade
// is complete, then turning a degree a tick about X and half one about Y.
TEST_F(SelectScreens, PreviewDieTurnsAboveTheBookOnceFadedIn) {
    const plat::Vector3 eye{0.f, 12.f, -5.f}, at{0.f, 0.f, 0.f}, upAxis{0.f, 1.f, 0.f};
    plat::Matrix view;
    plat::MatrixLookAtLH(&view, &eye, &at, &upAxis);
    device->SetTransform(plat::TransformType::View, &view);
    // Draws the 3D step over a known colour and returns one pixel, enough to see the die appear.
    // It also leaves the last world transform on the device, and the final call is made for that
    // alone.
    auto centre = [this] {
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000010u, 1.f, 0);
        EXPECT_EQ(device->BeginScene(), plat::GfxOk);
        game.RenderTypeSelect3D();
        device->EndScene();
        uint32_t c = 0;
        EXPECT_EQ(device->ReadBackBuffer(400, 300, 1, 1, &c), plat::GfxOk);
        return c;
    };
    Enter(TypeSelectLoad);
    // The load tick already made the fade 1, so 48 more give 49, the last value without a die.
    for (int i = 0; i < 48; ++i) Tick();
    ASSERT_EQ(game.typeFade, 49);
    const uint32_t bookOnly = centre();
    EXPECT_NE(bookOnly, 0xFF000010u) << "the book lies under the die";
    Tick();
    ASSERT_EQ(game.typeFade, 50);
    const uint32_t withDie = centre();
    int diff = 0;
    for (int s = 0; s < 24; s += 8)
        diff += std::abs(static_cast<int>((withDie >> s) & 0xFF) - static_cast<int>((bookOnly >> s) & 0xFF));
    EXPECT_GT(diff, 30) << std::hex << withDie << " over " << bookOnly;

    // After 90 run ticks: a quarter turn about X, then an eighth about Y.
    for (int i = game.typeTick; i < 90; ++i) Tick();
    ASSERT_EQ(game.typeTick, 90);
    centre();
    plat::Matrix world;
    device->GetTransform(plat::TransformType::World, &world);
    // A quarter turn about X takes (0, 1, 0) to (0, 0, 1), and 45 degrees about Y take that to
    // (0.7071, 0, 0.7071). Turning about Y first would end at (0, 0, 1), and a shift in the matrix
    // would show here as well.
    const plat::Vector3 top{0.f, 1.f, 0.f};
    plat::Vector3 turned;
    plat::Vec3TransformCoord(&turned, &top, &world);
    EXPECT_NEAR(turned.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(turned.y, 0.f, 1e-4f);
    EXPECT_NEAR(turned.z, 0.7071f, 1e-4f);
}
