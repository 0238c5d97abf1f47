// The records and result screens driven through the scene machine, with the
// records file in a folder of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordsFixtures.h"
#include "ScreenGameFixture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GraphicsDevice.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/GameStage.h"
#include "puzzle/TimeDisplay.h"
#include "scenes/Book.h"
#include "scenes/RankingBoard.h"
#include "scenes/RankingEntry.h"
#include "scenes/RankingNameEntry.h"

namespace {

// The screens keep their records in ./data/res.csv: each test runs in a fresh folder.
class RecordsScreens : public ScreenGameTest {
protected:
    void SetUp() override {
        ScreenGameTest::SetUp();
        if (HasFatalFailure()) return;
        home = std::filesystem::current_path();
        std::filesystem::create_directory(folder.Path() + "data");
        std::filesystem::current_path(folder.Path());
        game.book = &book;
    }
    void TearDown() override {
        if (!home.empty()) std::filesystem::current_path(home);
        ScreenGameTest::TearDown();
    }

    std::string RecordsFile() const { return folder.Path() + "data/res.csv"; }

    // The last game's stage, as the game screen leaves it.
    void FinishGame(int score, int chain, Difficulty difficulty, const char* timeText) {
        game.stage = new GameStage();
        game.stage->scoreDisplay = new DigitDisplay(renderer.get());
        game.stage->scoreDisplay->value = score;
        game.stage->maxChain = chain;
        game.stage->difficulty = difficulty;
        game.stage->timeDisplay = new TimeDisplay(renderer.get());
        std::snprintf(game.stage->timeDisplay->text, sizeof game.stage->timeDisplay->text, "%s", timeText);
    }

    // Reached through a page turn: the scene machine's midpoint calls the load id.
    void Enter(SceneId load) {
        game.SetScene(PageTurn);
        game.UpdateScene(load);
    }

    RecordsFolder folder;
    std::filesystem::path home;
    Book book;  // never drawn; only its animation bits are watched
};

TEST_F(RecordsScreens, RecordsScreenShowsTheFileAndTurnsBackToTheMenuOnDecide) {
    const std::string table = RecordLine(1, 900, 3, 2, "00:05:00", "ABC") + RecordLine(2, 400, 1, 0, "00:09:12", "Z");
    WriteAllBytes(RecordsFile(), table);
    Enter(RecordsLoad);
    ASSERT_NE(game.rankingBoard, nullptr);
    EXPECT_TRUE(game.rankingBoard->ViewOnly());
    EXPECT_EQ(game.rankingBoard->GetTopScore(), 900);
    EXPECT_EQ(game.resultBackground, 0);
    EXPECT_EQ(bank->locked, 1);
    EXPECT_EQ(sounds->locked, 1);

    game.SetScene(RecordsRun);
    // Held without a new press, the stick and the cancel button do nothing.
    Tick(ButtonHeld, 0, -1000, kPressed);
    EXPECT_EQ(game.Scene(), RecordsRun);
    Tick(kPressed);
    EXPECT_EQ(game.Scene(), PageTurn);
    EXPECT_EQ(game.previousScene, RecordsRun);
    EXPECT_EQ(game.targetScene, MenuLoad);
    EXPECT_EQ(game.pageTurnFlag, 1);
    EXPECT_TRUE(book.animation & BookPageTurning);

    // The page turn's midpoint leaves; a second leave is harmless.
    game.UpdateScene(RecordsLeave);
    game.UpdateScene(RecordsLeave);
    EXPECT_EQ(game.rankingBoard, nullptr);
    EXPECT_EQ(game.rankingGlyphs, nullptr);
    EXPECT_EQ(game.levelIcons, nullptr);
    EXPECT_EQ(bank->count, 0);
    EXPECT_EQ(bank->locked, 0);
    EXPECT_EQ(ReadAllBytes(RecordsFile()), table);
}

TEST_F(RecordsScreens, ResultEntersTheLastGameAndSavesItsInitials) {
    WriteAllBytes(RecordsFile(), RecordLine(1, 900, 3, 2, "00:05:00", "ABC") + RecordLine(2, 400, 1, 0, "00:09:12", "Z"));
    FinishGame(500, 7, Hard, "01:02:03.456");  // the clock's text is cut to nine characters
    Enter(ResultLoad);
    EXPECT_EQ(game.Scene(), ResultRun);
    ASSERT_NE(game.rankingBoard, nullptr);
    ASSERT_NE(game.rankingBoard->NameEntry(), nullptr);
    EXPECT_EQ(game.rankingBoard->NameEntry()->GetRank(), 2);

    // The stick counts only on ticks on which something changed.
    Tick(0, 0, -1000, 0, 0);
    EXPECT_EQ(game.rankingBoard->NameEntry()->Symbol(), 0);
    Tick(0, 0, -1000);  // up: A to B
    Tick(kPressed);     // next initial
    Tick(0, 0, -1000);  // up: the end symbol to A
    Tick(0, 1000);      // right confirms as decide does
    EXPECT_EQ(game.Scene(), ResultRun);
    Tick(0, 0, 0, kPressed);  // cancel goes back to the second initial, A
    Tick(0, 0, -1000);        // up: B
    Tick(0, 0, -1000);        // up: C
    Tick(0, 0, 1000);         // down: B
    Tick(kPressed);
    EXPECT_EQ(game.Scene(), ResultRun);
    Tick(kPressed);  // the end symbol finishes the entry
    EXPECT_EQ(game.Scene(), PageTurn);
    EXPECT_EQ(game.previousScene, ResultRun);
    EXPECT_EQ(game.targetScene, MenuLoad);
    EXPECT_EQ(game.pageTurnFlag, 1);

    EXPECT_EQ(ReadAllBytes(RecordsFile()), RecordLine(1, 900, 3, 2, "00:05:00", "ABC") +
                                               RecordLine(2, 500, 7, 2, "01:02:03.", "BB") +
                                               RecordLine(3, 400, 1, 0, "00:09:12", "Z"));
    game.UpdateScene(ResultLeave);
    EXPECT_EQ(game.rankingBoard, nullptr);
    EXPECT_EQ(bank->count, 0);
    EXPECT_NE(game.stage, nullptr);  // the stage outlives the result screen
}

TEST_F(RecordsScreens, ResultWithNothingToEnterEndsOnDecideAndLeavesTheFileAlone) {
    std::string full;
    for (int i = 0; i < 10; ++i) full += RecordLine(i + 1, 1000 - i * 10, 1, 1, "00:01:00", "AAA");
    const struct {
        const char* what;
        bool viewOnly;
        bool played;
        int score;
    } cases[] = {
        {"a score below the tenth row", false, true, 5},
        {"records only shown", true, true, 5000},
        {"no game played", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAllBytes(RecordsFile(), full);
        delete game.stage;
        game.stage = nullptr;
        if (c.played) FinishGame(c.score, 2, Easy, "00:00:10");
        game.recordsViewOnly = c.viewOnly ? 1 : 0;
        Enter(ResultLoad);
        ASSERT_EQ(game.Scene(), ResultRun);
        Tick(0, 0, -1000);
        EXPECT_EQ(game.Scene(), ResultRun);
        Tick(kPressed);
        EXPECT_EQ(game.Scene(), PageTurn);
        game.UpdateScene(ResultLeave);
        EXPECT_EQ(ReadAllBytes(RecordsFile()), full);
    }
}

TEST_F(RecordsScreens, AFailedResultLoadIsRetriedWithoutPilingUpAndKeepsTheRecord) {
    FinishGame(321, 4, Normal, "00:03:21");
    // The last visit misses the first one's sheet again.
    const char* sheets[] = {"data/img/result_text.png", "data/img/lv_mode.png", "data/img/result_text.png"};
    for (const char* missing : sheets) {
        SCOPED_TRACE(missing);
        pack.hidden = {missing};
        game.SetScene(ResultLoad);
        for (int i = 0; i < 3; ++i) {
            testing::internal::CaptureStderr();
            Tick();
            // Named on the first attempt of each visit, not on every retry.
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(said.find(missing) != std::string::npos, i == 0) << "attempt " << i << ": " << said;
            EXPECT_EQ(game.Scene(), ResultLoad);
            // Only this attempt's background is in the bank.
            EXPECT_EQ(bank->count, 1);
        }
        pack.hidden.clear();
        Tick();
        ASSERT_EQ(game.Scene(), ResultRun);
        EXPECT_EQ(game.resultBackground, 0);
        ASSERT_NE(game.rankingGlyphs, nullptr);
        ASSERT_NE(game.levelIcons, nullptr);
        ASSERT_NE(game.rankingBoard->NameEntry(), nullptr);
        EXPECT_EQ(game.rankingBoard->NameEntry()->GetRecord()->score, 321);
        game.UpdateScene(ResultLeave);
    }
}

// A page turn runs the result screen even when its load failed: the game
// just played is still entered and saved, only nothing can be seen.
TEST_F(RecordsScreens, AResultScreenWithAMissingImageStillSavesTheGame) {
    FinishGame(77, 1, Luna, "00:00:42");
    pack.hidden = {"data/img/result_text.png"};
    Enter(ResultLoad);
    EXPECT_EQ(game.Scene(), PageTurn);
    game.SetScene(ResultRun);  // the end of the page turn
    game.DrawResult();
    EXPECT_EQ(renderer->spriteHead->next, nullptr);
    Tick(kPressed);
    Tick(kPressed);
    EXPECT_EQ(game.Scene(), PageTurn);
    EXPECT_EQ(ReadAllBytes(RecordsFile()), RecordLine(1, 77, 1, 3, "00:00:42", "A"));
    game.UpdateScene(ResultLeave);
    EXPECT_EQ(bank->count, 0);
}

TEST_F(RecordsScreens, AFailedRecordsLoadStillLetsTheScreenBeLeft) {
    pack.hidden = {"data/img/result_bg.png"};
    Enter(RecordsLoad);
    game.SetScene(RecordsRun);
    game.DrawRecords();
    EXPECT_EQ(renderer->spriteHead->next, nullptr);
    Tick(kPressed);
    EXPECT_EQ(game.Scene(), PageTurn);
    game.UpdateScene(RecordsLeave);
    EXPECT_EQ(game.rankingBoard, nullptr);
}

// The background covers the screen; the first row's glyphs lie over it.
TEST_F(RecordsScreens, AFrameShowsTheTableOverTheBackground) {
    WriteAllBytes(RecordsFile(), RecordLine(1, 900, 3, 2, "00:05:00", "ABC"));
    Enter(RecordsLoad);
    game.SetScene(RecordsRun);
    const plat::Colour clear = 0xFF00FF00u;  // no such green in the background
    renderer->clearColour = clear;
    constexpr int kW = 800, kTop = 105, kH = 36;
    auto frame = [&](std::vector<uint32_t>* firstRow, uint32_t* corner) {
        game.DrawScene(RecordsRun);
        ASSERT_TRUE(Renderer::RenderFrame(renderer.get()));
        firstRow->assign(kW * kH, 0);
        ASSERT_EQ(device->ReadBackBuffer(0, kTop, kW, kH, firstRow->data()), plat::GfxOk);
        ASSERT_EQ(device->ReadBackBuffer(2, 2, 1, 1, corner), plat::GfxOk);
    };
    std::vector<uint32_t> withRow, without;
    uint32_t corner = 0, cornerAfter = 0;
    frame(&withRow, &corner);
    EXPECT_NE(corner & 0xFFFFFFu, clear & 0xFFFFFFu);
    // The same screen over an empty table.
    game.rankingBoard->Load(nullptr, "./data/none.csv");
    frame(&without, &cornerAfter);
    EXPECT_EQ(cornerAfter, corner);
    int changed = 0;
    for (int i = 0; i < kW * kH; ++i) {
        EXPECT_NE(without[i] & 0xFFFFFFu, clear & 0xFFFFFFu) << "the background has a hole at " << i % kW;
        if ((withRow[i] & 0xFFFFFFu) != (without[i] & 0xFFFFFFu)) ++changed;
        if (HasFailure()) break;
    }
    EXPECT_GT(changed, 500) << "the row's glyphs are not drawn over the background";
}

}  // namespace
