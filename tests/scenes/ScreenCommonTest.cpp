/*
 * Tests the steps of Game that several screens share: filling the texture and sound banks from the
 * pack, locking and clearing them, setting the volume, reading the pad and starting a page turn.
 * The fixture lends the game its banks and pack, and the bank tests follow the order a screen
 * needs: load, lock, look up, clear. The pad and page-turn tests use a bare Game with nothing
 * attached.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/SceneFixture.h"
#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "graphics/TextureBank.h"
#include "input/InputState.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"
#include "scenes/Game.h"

namespace {

// A game with only the banks and the pack that the screens' shared steps use.
class ScreenCommonTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so this stops
        // before the banks are used.
        if (HasFatalFailure()) return;
        pack = std::make_unique<ZipArchive>(ArchivePassword().c_str());
        ASSERT_TRUE(pack->AddArchive("data/mvk.dat"));
        game.textureBank = bank.get();
        game.soundBank = sounds.get();
        game.archive = pack.get();
    }
    void TearDown() override {
        game.ClearSceneBanks();
        SceneTest::TearDown();
    }
    std::unique_ptr<ZipArchive> pack;
    // Declared after the pack, so it is destroyed before the archive it points to.
    Game game;
};

TEST_F(ScreenCommonTest, AssetsTakeTheNextIndicesAndALockedOrMissingOneGivesMinusOne) {
    EXPECT_EQ(game.LoadSceneTexture("data/img/black.png"), 0);
    EXPECT_EQ(game.LoadSceneSheet("data/img/lv_name.png", 64, 64, 4), 1);
    EXPECT_EQ(game.LoadSceneTexture("data/img/no_such.png"), -1);
    // Sounds are numbered apart from textures, so this is 0 although two textures are already in.
    EXPECT_EQ(game.LoadSceneSound("data/se/m00c0.wav"), 0);
    EXPECT_EQ(game.LoadSceneSound("data/se/no_such.wav"), -1);
    // Nothing can be looked up before the bank is locked.
    EXPECT_EQ(bank->GetTexture(1, 3), nullptr);

    game.LockSceneBanks();
    EXPECT_NE(bank->GetTexture(1, 3), nullptr);
    // The sheet was loaded with 4 cells, so 3 is the last valid cell.
    EXPECT_EQ(bank->GetTexture(1, 4), nullptr);
    EXPECT_EQ(sounds->locked, 1);
    EXPECT_EQ(game.LoadSceneTexture("data/img/black.png"), -1);

    // A leave step may run twice; the next screen starts again at index 0.
    game.ClearSceneBanks();
    game.ClearSceneBanks();
    EXPECT_EQ(bank->count, 0);
    EXPECT_EQ(sounds->Count(), 0);
    EXPECT_EQ(sounds->locked, 0);
    EXPECT_EQ(game.LoadSceneTexture("data/img/black.png"), 0);
    EXPECT_EQ(game.LoadSceneSound("data/se/m00c0.wav"), 0);
}

TEST_F(ScreenCommonTest, VolumeReachesEveryBankSoundAndTheCursorSound) {
    ASSERT_EQ(game.LoadSceneSound("data/se/m00c0.wav"), 0);
    ASSERT_EQ(game.LoadSceneSound("data/se/m00c0.wav"), 1);
    SoundBuffer* cursor = nullptr;
    ASSERT_TRUE(sounds->CreateSoundFromSource(&cursor, pack.get(), "data/se/m00c0.wav", SoundBuffer::EffectFlags));
    std::unique_ptr<SoundBuffer> owned(cursor);
    game.cursorSound = cursor;

    game.ApplyVolume(40);
    // Volume 40 gives an attenuation of 60, which is 100 minus 40.
    EXPECT_EQ(sounds->At(0)->GetAttenuationDb(), 60);
    EXPECT_EQ(sounds->At(1)->GetAttenuationDb(), 60);
    EXPECT_EQ(cursor->GetAttenuationDb(), 60);
    // The sound is freed when this test body ends, before TearDown uses the game again.
    game.cursorSound = nullptr;
}

TEST(ScreenPad, WithoutInputNothingIsHeldOrChanged) {
    Game game;
    const InputState& pad = game.Pad();
    EXPECT_EQ(pad.x, 0);
    EXPECT_EQ(pad.y, 0);
    for (uint8_t b : pad.button) EXPECT_EQ(b, 0);
    EXPECT_FALSE(game.PadChanged());
}

TEST(ScreenPageTurn, LeavesFromTheScreenOnShowTowardsTheTargetsLoadId) {
    Game game;
    game.SetScene(RecordsRun);
    // Starts off zero so that the reset is visible.
    game.pageTurnCounter = 7;
    game.StartPageTurn(MenuLoad);
    EXPECT_EQ(game.Scene(), PageTurn);
    EXPECT_EQ(game.previousScene, RecordsRun);
    EXPECT_EQ(game.targetScene, MenuLoad);
    EXPECT_EQ(game.pageTurnCounter, 0);
}

}  // namespace
