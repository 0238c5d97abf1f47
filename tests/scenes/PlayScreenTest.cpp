// The game screen driven tick by tick over the built pack: the pad, the end
// of a game, the loose music and one frame of the game camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScreenGameFixture.h"
#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDecodeJob.h"
#include "audio/SoundPlayer.h"
#include "common/SceneFixture.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/sound/SoundDevice.h"
#include "puzzle/Board.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "puzzle/PlayerActor.h"
#include "puzzle/TimeDisplay.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"
#include "scenes/Book.h"
#include "scenes/Game.h"
#include "scenes/ScreenPad.h"

namespace {

namespace fs = std::filesystem;

// A stick position with the direction expected under each priority. The two answers differ only
// where both axes are past the threshold, as at (500, 500): right when the horizontal axis comes
// first, down when the vertical one does.
struct PadCase {
    int x, y;
    Direction horizontalFirst, verticalFirst;
};

// The game screen lets the horizontal axis win, the menus the vertical one.
TEST(PlayPad, DirectionTakesTheAxisGivenFirst) {
    // The threshold is 500, itself included: -500 gives left while -499 gives nothing, and
    // negative y is up. Priority beats size: (600, -700) is right under the horizontal rule
    // although y is further out.
    const PadCase cases[] = {
        {600, -700, DirRight, DirUp},     {-500, 0, DirLeft, DirLeft},     {-499, 500, DirDown, DirDown},
        {499, -500, DirUp, DirUp},        {500, 500, DirRight, DirDown},   {-1000, -1000, DirLeft, DirUp},
        {499, 499, DirNone, DirNone},     {0, -499, DirNone, DirNone},
    };
    for (const PadCase& c : cases) {
        InputState pad;
        pad.x = c.x;
        pad.y = c.y;
        EXPECT_EQ(PadDirection(pad, AxisPriority::Horizontal), c.horizontalFirst) << c.x << ", " << c.y;
        EXPECT_EQ(PadDirection(pad, AxisPriority::Vertical), c.verticalFirst) << c.x << ", " << c.y;
    }
}

TEST(PlayPad, OnlyAButtonThatWentDownOnThisTickCounts) {
    // Both 0x80 and 0x40 must be set. 0x80 alone, as Hold sets it below, is a button that merely
    // stayed down.
    EXPECT_TRUE(PressedThisTick(0xC0));
    for (uint8_t held : {0x80, 0x40, 0x00}) EXPECT_FALSE(PressedThisTick(held)) << int(held);
}

// A stage that tells when it is deleted.
struct WatchedStage : GameStage {
    // The flag belongs to the test and has to outlive the stage, since the destructor writes
    // through it.
    explicit WatchedStage(bool* flag) : gone(flag) {}
    ~WatchedStage() override { *gone = true; }
    bool* gone;
};

enum class Music { None, Wav, Ogg, BadOggAndWav };

// Gives a test its own folder as the game's loose-file root, so music written by one test is not
// picked up by another. Tests call Start, set the pad with Press or Hold, then step the game
// through UpdateScene.
class PlayScreenTest : public ScreenGameTest {
protected:
    void SetUp() override {
        ScreenGameTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it is asked for
        // here before the game is touched.
        if (HasFatalFailure()) return;
        folder = fs::path(::testing::TempDir()) /
                 ("play-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by a run that ended without TearDown would still hold its music. A
        // parameterised test's name contains a slash, so the path can be nested;
        // create_directories makes the levels between.
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        ASSERT_TRUE(loose.SetRoot(folder.string()));
        game.looseFiles = &loose;
    }
    void TearDown() override {
        // LeavePlay comes first, while the stage and the music still exist. It keeps the stage and
        // the playing duplicate, and a book move can leave a decode that no load took, so those
        // three are freed here by hand.
        game.LeavePlay();
        SafeDelete(game.stage);
        SafeDelete(game.bgmMusic);
        SafeDelete(game.musicDecode);
        UnwireGame(game);
        renderer->ClearSprites();
        fs::remove_all(folder);
        ScreenGameTest::TearDown();
    }

    // The ASSERT ends only this helper, so the caller runs on after a failure. The stream closes
    // on return, which finishes the file before the load opens it.
    void CopyFromPack(const char* member, const char* as) {
        FileBuffer data;
        ASSERT_TRUE(pack.LoadFile(member, &data)) << member;
        std::ofstream out(folder / as, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data.Data()), static_cast<std::streamsize>(data.Size()));
    }
    void PutMusic(Music music) {
        switch (music) {
            case Music::None: break;
            case Music::Wav: CopyFromPack("data/se/m00c0.wav", "data/bgm.wav"); break;
            case Music::Ogg: CopyFromPack("data/se/d00r0.ogg", "data/bgm.ogg"); break;
            case Music::BadOggAndWav:
                // The unnamed stream closes at the end of this statement. The wav beside it is
                // playable, so falling back to it would show: the load would then give a music
                // index instead of -1.
                std::ofstream(folder / "data/bgm.ogg", std::ios::binary) << "junk";
                CopyFromPack("data/se/m00c0.wav", "data/bgm.wav");
                break;
        }
    }

    // The game screen as the book move leaves it: loaded, then on its run id.
    void Start(Difficulty difficulty = Easy, GameMode mode = Goal, Music music = Music::None) {
        // The music has to be on disk before LoadPlay looks for it. Music::None writes nothing but
        // removes nothing either, so a file put there earlier is still found.
        PutMusic(music);
        game.difficulty = difficulty;
        game.mode = mode;
        game.LoadPlay();
        game.SetScene(PlayRun);
        // Both neighbours name the run itself, so the screen counts as neither arriving nor
        // leaving. Another target brings the table into the picture, and a menu as the previous
        // scene takes the frame's key away.
        game.previousScene = game.targetScene = PlayRun;
    }

    void Press(int button) {
        pad.state = InputState{};
        pad.state.button[button] = 0xC0;
        pad.changed = 1;
    }
    // Used after a Press: the button is still down but 0x40 is gone, so the tick no longer sees a
    // new press.
    void Hold(int button) {
        pad.state = InputState{};
        pad.state.button[button] = 0x80;
        pad.changed = 0;
    }

    fs::path folder;
    Directory loose;
};

TEST_F(PlayScreenTest, LoadSetsTheLightTheClearColourAndANewStage) {
    bool oldGone = false;
    // The game owns its stage: the load deletes the old one, which sets the flag, and makes
    // another. recordsViewOnly and viewDirection are given values the load must replace, so a
    // field it left alone would fail.
    game.stage = new WatchedStage(&oldGone);
    game.hiScore = 22222;
    game.recordsViewOnly = 1;
    game.volume = 40;
    game.viewDirection[0] = 1.f;
    game.viewDirection[2] = 0.f;
    Start(Hard, Endless);

    EXPECT_TRUE(oldGone);
    ASSERT_NE(game.stage, nullptr);
    EXPECT_EQ(game.stage->difficulty, Hard);
    EXPECT_EQ(game.stage->mode, Endless);
    EXPECT_EQ(game.stage->volume, 40);
    ASSERT_NE(game.stage->board, nullptr);
    DigitDisplay* best = game.stage->hiScoreDisplay;
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->value, 22222);
    // The width is a stored value, so it has to be measured again after 22222 goes in.
    EXPECT_EQ(best->width, best->MeasureWidth());
    EXPECT_GT(best->width, 0);
    EXPECT_EQ(game.recordsViewOnly, 0);
    EXPECT_EQ(renderer->clearColour, 0xFF000010u);
    EXPECT_FLOAT_EQ(game.viewDirection[0], 0.f);
    EXPECT_FLOAT_EQ(game.viewDirection[2], -1.f);
    EXPECT_EQ(bank->locked, 1);
    EXPECT_EQ(sounds->locked, 1);

    plat::Light light{};
    ASSERT_EQ(device->GetLight(0, &light), plat::GfxOk);
    EXPECT_EQ(light.type, plat::LightDirectional);
    EXPECT_FLOAT_EQ(light.direction.x, 0.f);
    EXPECT_FLOAT_EQ(light.direction.y, -1.f);
    EXPECT_FLOAT_EQ(light.direction.z, 0.f);
    EXPECT_FLOAT_EQ(light.diffuse.g, 1.f);
    EXPECT_FLOAT_EQ(light.specular.r, 0.6f);
    EXPECT_FLOAT_EQ(light.ambient.b, 0.f);
    uint32_t lighting = 0;
    device->GetRenderState(plat::RenderState::Lighting, &lighting);
    EXPECT_EQ(lighting, 1u);
}

TEST_F(PlayScreenTest, PauseTogglesOnlyOnTheTickItsButtonGoesDown) {
    Start();
    Press(1);
    game.UpdateScene(PlayRun);
    EXPECT_EQ(game.stage->paused, 1);
    // Three more ticks now see a button that is down but not newly down. If the plain down state
    // toggled the pause, these three would end with the game running.
    Hold(1);
    for (int t = 0; t < 3; ++t) game.UpdateScene(PlayRun);
    EXPECT_EQ(game.stage->paused, 1);
    Press(1);
    game.UpdateScene(PlayRun);
    EXPECT_EQ(game.stage->paused, 0);
    EXPECT_EQ(game.Scene(), PlayRun);
}

// The stage gets loadedMode through the load, the game gets screenMode afterwards. Keeping them
// apart shows which one picks the next screen: the first two rows of the table differ only there,
// and lead to the ending and to the result.
struct EndCase {
    const char* name;
    GameMode loadedMode;  // the stage's
    GameMode screenMode;  // the game's, read when the game ends
    bool gameOver;        // else the goal is reached
    SceneId target;
};

class PlayEnd : public PlayScreenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PlayEnd, TurnsThePageTowardsTheNextScreen) {
    const EndCase& c = GetParam();
    Book book;
    // Two flags the page turn has to clear, not add to: the animation is later compared with
    // BookPageTurning alone.
    book.animation = BookSparking | BookMoving;
    game.book = &book;
    Start(Easy, c.loadedMode);
    int ticks = 0;
    if (c.gameOver) {
        // Only the last row alive and the row below it sinking: the game ends by itself.
        Board* b = game.stage->board;
        b->firstLiveRow = 11;
        // Cells lie row by row, so this index walks along row 10, the one just before
        // firstLiveRow.
        for (int col = 0; col < BoardColumns; ++col) b->cells[col + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
    } else {
        game.stage->scoreDisplay->value = 3000;
    }
    // The bound keeps a game that does not end from hanging the test; the ASSERT on the scene then
    // reports it.
    while (game.Scene() == PlayRun && ticks < 1000) {
        // Written before the update because the game's mode is read on the tick that ends the
        // game.
        game.mode = c.screenMode;
        game.UpdateScene(PlayRun);
        ++ticks;
    }
    ASSERT_EQ(game.Scene(), PageTurn);
    EXPECT_EQ(game.previousScene, PlayRun);
    EXPECT_EQ(game.targetScene, c.target);
    EXPECT_EQ(game.pageTurnCounter, 0);
    EXPECT_EQ(book.animation, BookPageTurning);
    // The stage stays for the result screen.
    EXPECT_NE(game.stage, nullptr);
    if (!c.gameOver) {
        EXPECT_EQ(ticks, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlayEnd, ::testing::Values(
    EndCase{"GoalInGoalModeLeadsToTheEasyEnding", Goal, Goal, false, EndingEasyLoad},
    EndCase{"GoalOutsideGoalModeLeadsToTheResult", Goal, Endless, false, ResultLoad},
    EndCase{"GameOverLeadsToTheResult", Goal, Goal, true, ResultLoad}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

struct MusicCase {
    const char* name;
    Music music;
    bool plays;
};

class PlayMusic : public PlayScreenTest, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(PlayMusic, LoadsTheLooseFileFirstOggThenWav) {
    const MusicCase& c = GetParam();
    // A stale id, as from an earlier game. The load has to clear it, since 0 marks music that has
    // not started yet.
    game.bgmPlayId = 7;
    Start(Easy, Goal, c.music);
    EXPECT_EQ(game.bgmPlayId, 0);
    if (!c.plays) {
        EXPECT_EQ(game.bgmIndex, -1);
        return;
    }
    ASSERT_GE(game.bgmIndex, 0);
    ASSERT_NE(sounds->At(game.bgmIndex), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, PlayMusic, ::testing::Values(
    MusicCase{"NoFile", Music::None, false},
    MusicCase{"WavWhenThereIsNoOgg", Music::Wav, true},
    MusicCase{"Ogg", Music::Ogg, true},
    // A file that is there but cannot be decoded is not passed over for the other.
    MusicCase{"UndecodableOgg", Music::BadOggAndWav, false}),
    [](const ::testing::TestParamInfo<MusicCase>& p) { return std::string(p.param.name); });

// The book's move into play starts the music's decode; the game's load takes
// it, and the next move starts another.
TEST_F(PlayScreenTest, MusicDecodesWhileTheBookMovesAndTheLoadTakesIt) {
    // The file must be there before the move, which starts its decode. Start below is called
    // without music and leaves the ogg where it is.
    PutMusic(Music::Ogg);
    game.RunBookMove();
    ASSERT_NE(game.musicDecode, nullptr);
    SoundDecodeJob* decoding = game.musicDecode;
    game.RunBookMove();
    EXPECT_EQ(game.musicDecode, decoding) << "one decode per move";
    Start(Easy, Goal);
    EXPECT_EQ(game.musicDecode, nullptr);
    ASSERT_GE(game.bgmIndex, 0);
    EXPECT_NE(sounds->At(game.bgmIndex), nullptr);
    game.LeavePlay();
    game.RunBookMove();
    EXPECT_NE(game.musicDecode, nullptr);
}

TEST_F(PlayScreenTest, MusicStartsOnTheFirstTickEvenWhenTheGameEndsOnIt) {
    Start(Easy, Goal, Music::Wav);
    // The goal is reached before the first tick. The music has to start within that tick all the
    // same, or the page would turn with the id still 0.
    game.stage->scoreDisplay->value = 3000;
    game.UpdateScene(PlayRun);
    ASSERT_EQ(game.Scene(), PageTurn);
    ASSERT_NE(game.bgmPlayId, 0);
    EXPECT_TRUE(player->IsListed(game.bgmPlayId));
    ASSERT_NE(game.bgmMusic, nullptr);
    // The player gets a duplicate, so the bank can drop its own sound on leaving while the music
    // still fades.
    EXPECT_NE(game.bgmMusic, sounds->At(game.bgmIndex));
    EXPECT_TRUE(game.bgmMusic->GetStatus() & plat::SoundLooping);
    // The same tick's player update took the fade-in one step up from silence.
    EXPECT_LT(game.bgmMusic->GetAttenuationDb(), 100);
}

TEST_F(PlayScreenTest, MusicIsTriedAgainWhileNoDuplicateCanBeMade) {
    Start(Easy, Goal, Music::Wav);
    const int index = game.bgmIndex;
    game.bgmIndex = index + 5;  // no such sound: no duplicate
    // The failed try leaves the id at 0, so the next tick tries again. The last update shows that
    // music already started is not started twice.
    game.UpdateScene(PlayRun);
    EXPECT_EQ(game.bgmPlayId, 0);
    EXPECT_EQ(game.bgmMusic, nullptr);
    EXPECT_EQ(player->PlayingCount(), 0u);
    game.bgmIndex = index;
    game.UpdateScene(PlayRun);
    EXPECT_NE(game.bgmPlayId, 0);
    const int id = game.bgmPlayId;
    game.UpdateScene(PlayRun);
    EXPECT_EQ(game.bgmPlayId, id);
}

TEST_F(PlayScreenTest, MusicFadesOutAfterTheLeaveAndTheNextGameFreesItsDuplicate) {
    Start(Easy, Goal, Music::Wav);
    game.UpdateScene(PlayRun);
    const int id = game.bgmPlayId;
    ASSERT_NE(id, 0);
    game.LeavePlay();
    // The bank is emptied at once while the duplicate plays on, so the fade must not depend on the
    // bank's entry.
    EXPECT_EQ(sounds->Count(), 0);
    EXPECT_NE(game.stage, nullptr);
    // Still playing while it fades, then forgotten by the player.
    for (int t = 0; t < 10; ++t) player->Update();
    EXPECT_TRUE(player->IsListed(id));
    EXPECT_TRUE(game.bgmMusic->GetStatus() & plat::SoundPlaying);
    for (int t = 0; t < 30; ++t) player->Update();
    EXPECT_FALSE(player->IsListed(id));

    // The next game, without music: the old duplicate is freed (the sanitizers see a leak or a double free).
    fs::remove(folder / "data/bgm.wav");
    // The wav had to be removed by hand, as Start without music does not delete it. The load frees
    // the old duplicate even though it finds nothing new to play.
    Start(Easy, Goal);
    EXPECT_EQ(game.bgmMusic, nullptr);
    EXPECT_EQ(game.bgmIndex, -1);
}

TEST_F(PlayScreenTest, WithoutMusicNothingIsPlayedOrStopped) {
    SoundBuffer* other = nullptr;
    ASSERT_TRUE(sounds->CreateSoundFromSource(&other, &pack, "data/se/m00c0.wav", SoundBuffer::EffectFlags));
    std::unique_ptr<SoundBuffer> owned(other);
    Start();
    const int otherId = player->Play(other, true, 0);
    ASSERT_NE(otherId, 0);
    for (int t = 0; t < 3; ++t) game.UpdateScene(PlayRun);
    EXPECT_EQ(game.bgmPlayId, 0);
    EXPECT_EQ(game.bgmMusic, nullptr);
    game.LeavePlay();
    // With no music id, the leave must not fade some other sound in its place; by now such a fade
    // would show in the attenuation.
    for (int t = 0; t < 30; ++t) player->Update();
    EXPECT_TRUE(player->IsListed(otherId));
    EXPECT_EQ(other->GetAttenuationDb(), 0);
    owned.reset();
}

// One frame of the game camera, headless.
class PlayFrame : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(book.Init(device, bank.get(), &files, sounds.get(), player.get()));
        book.Update();
        board = std::make_unique<Model>(&pack);
        board->Load(device, "data/board.x", bank.get(), "data/img/menu_bg.png");
        game.menuCameraPoint[1] = 12.f;
        game.menuCameraPoint[2] = -5.f;
        Start();
        game.cameraDistance = 20.f;
    }
    void TearDown() override {
        // The pointers are cleared before the board is freed and before the base TearDown calls
        // LeavePlay, so the game is not left with a dangling one.
        game.book = nullptr;
        game.menuBoard = nullptr;
        board.reset();
        PlayScreenTest::TearDown();
    }
    // Rows come one after the other, so pixel (x, y) is at y * 800 + x. ASSERT cannot be used in a
    // function that returns a value, hence the EXPECT.
    std::vector<uint32_t> Frame() {
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, renderer->clearColour, 1.f, 0);
        device->BeginScene();
        game.RenderPlay3D();
        device->EndScene();
        std::vector<uint32_t> pixels(800 * 600);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, 800, 600, pixels.data()), plat::GfxOk);
        return pixels;
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = x0; x < x1; ++x) n += a[y * 800 + x] != b[y * 800 + x];
        return n;
    }
    static int Cleared(const std::vector<uint32_t>& a, int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = x0; x < x1; ++x) n += (a[y * 800 + x] & 0xFFFFFF) == 0x000010;
        return n;
    }
    Book book;
    std::unique_ptr<Model> board;
};

TEST_F(PlayFrame, ShowsTheFieldThroughTheGameCameraAndTheTableOnlyOnTheWayInOrOut) {
    // Both are wired although play must not show the table, so its absence is the game's own
    // choice.
    game.book = &book;
    game.menuBoard = board.get();

    const std::vector<uint32_t> inPlay = Frame();
    // The field fills the middle of its 530-pixel viewport; the side panel's 3D area stays clear.
    EXPECT_NE(inPlay[300 * 800 + 295] & 0xFFFFFF, 0x000010u);
    EXPECT_EQ(Cleared(inPlay, 600, 800), 200 * 600);
    // Left behind: the menu camera, the full-screen viewport and projection.
    plat::Viewport vp{};
    device->GetViewport(&vp);
    EXPECT_EQ(vp.width, 800u);
    EXPECT_EQ(vp.x, 0u);
    plat::Matrix view, menuView;
    device->GetTransform(plat::TransformType::View, &view);
    const plat::Vector3 eye{0.f, 12.f, -5.f}, at{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
    plat::MatrixLookAtLH(&menuView, &eye, &at, &up);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(view.m[i][j], menuView.m[i][j]);

    // The camera turned: another picture of the same field.
    game.cameraYaw = 0;
    // Columns 30 to 560 are the field's viewport; more than 1000 of its 318000 pixels have to
    // change.
    EXPECT_GT(Differing(Frame(), inPlay, 30, 560), 1000);
    game.cameraYaw = 325;

    // On the way out of the game the table fills the screen around the field, and the book lies on it.
    game.targetScene = ResultLoad;
    // Taken without the book first, so the last comparison can differ only through the book.
    game.book = nullptr;
    const std::vector<uint32_t> tableOnly = Frame();
    EXPECT_LT(Cleared(tableOnly, 600, 800), 200 * 600 / 2);
    game.book = &book;
    EXPECT_GT(Differing(Frame(), tableOnly, 0, 800), 0);
}

}  // namespace

namespace {

// The paused game's frame is kept by a key of what its field shows: every
// one of them changes it, and a game that runs or shows the menu has none.
TEST_F(PlayScreenTest, ThePausedFrameKeyFollowsEverythingTheFieldShows) {
    Start();
    game.stage->paused = 1;
    const uint64_t paused = game.FrameLayerKey(PlayRun);
    ASSERT_NE(paused, 0u);
    // change is called with 1 and then with -1, so a row undoes itself before the next one; the
    // last two read only the sign. Where keeps is false the key must become 0, which stands for no
    // key.
    const struct {
        const char* name;
        std::function<void(float)> change;
        bool keeps;  // a key remains
    } cases[] = {
        {"the clock", [&](float by) { game.stage->timeDisplay->value += static_cast<int>(20 * by); }, true},
        {"the yaw", [&](float by) { game.cameraYaw += static_cast<int>(by); }, true},
        {"the pitch", [&](float by) { game.cameraPitch += static_cast<int>(by); }, true},
        {"the distance", [&](float by) { game.cameraDistance += by; }, true},
        {"the view direction", [&](float by) { game.viewDirection[1] += by; }, true},
        {"the point looked at", [&](float by) { game.lookAt[2] += by; }, true},
        {"the pause let go", [&](float by) { game.stage->paused = by > 0.f ? 0 : 1; }, false},
        {"the menu in view", [&](float by) { game.previousScene = by > 0.f ? MenuRun : PlayRun; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(1.f);
        const uint64_t changed = game.FrameLayerKey(PlayRun);
        EXPECT_NE(changed, paused);
        EXPECT_EQ(changed != 0, c.keeps);
        c.change(-1.f);
        // Undoing the change must bring the very same key back: it follows from the state, not
        // from how often something changed.
        EXPECT_EQ(game.FrameLayerKey(PlayRun), paused);
    }
    // The field alone is drawn over the panel, also while paused; another
    // game has other pictures; on the way out the table and the book fill the window.
    plat::Rect reach{};
    // Returns the key and fills in reach. The viewport's columns, 30 to 560, have to lie inside
    // it, the whole window must not.
    const uint64_t base = game.FrameBaseKey(PlayRun, &reach);
    EXPECT_NE(base, 0u);
    EXPECT_TRUE(plat::RectInside({30, 0, 560, 600}, reach));
    EXPECT_FALSE(plat::RectInside({0, 0, 800, 600}, reach));
    // The real stage is put back before the local one goes out of scope, since TearDown deletes
    // whatever game.stage points to.
    GameStage* const stage = game.stage;
    GameStage other;
    game.stage = &other;
    EXPECT_NE(game.FrameBaseKey(PlayRun, &reach), base);
    game.stage = stage;
    game.previousScene = MenuRun;
    EXPECT_EQ(game.FrameBaseKey(PlayRun, &reach), 0u);
    game.previousScene = PlayRun;
    EXPECT_EQ(game.FrameBaseKey(ResultRun, &reach), 0u);
    // The screens whose 3D step draws nothing say so; the others cannot.
    EXPECT_NE(game.FrameLayerKey(TitleRun), 0u);
    // Two screens without 3D drawing need different keys, or a frame kept for one could pass for
    // the other's.
    EXPECT_NE(game.FrameLayerKey(TitleRun), game.FrameLayerKey(RecordsRun));
    EXPECT_EQ(game.FrameLayerKey(MenuRun), 0u);
}

}  // namespace
