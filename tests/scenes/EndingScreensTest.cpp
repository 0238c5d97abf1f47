// The endings driven through the scene machine: which pages each shows, its
// pictures, and where it hands over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScreenGameFixture.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GraphicsDevice.h"
#include "scenes/Book.h"

namespace {

// Each ending's pictures in load order; the bank starts at 0 for every ending.
const std::vector<std::string> kPictures[4] = {
    {"ee1", "ee2", "ee3"},
    {"en1", "ee1", "ee3"},
    {"eh1", "ee1", "en1", "eh2", "eh3"},
    {"el1", "el2", "eh1", "eh2", "eh3", "el3"},
};
const SceneId kRun[4] = {EndingEasyRun, EndingNormalRun, EndingHardRun, EndingLunaRun};

class Endings : public ScreenGameTest {
protected:
    void SetUp() override {
        ScreenGameTest::SetUp();
        if (HasFatalFailure()) return;
        game.book = &book;
    }

    // Ending number and the picture's name on show, e.g. "1 ee1".
    std::string Shown() const {
        for (int e = 0; e < 4; ++e)
            if (game.Scene() == kRun[e])
                return std::to_string(game.endingPage) + " " + kPictures[e].at(game.endingPicture);
        return "-";
    }

    Book book;
};

// A goal game of each difficulty, decide pressed on every other tick: every
// page shown, ending by ending, up to the page turn to the result.
TEST_F(Endings, EachDifficultyPassesTheEndingsBelowItAndShowsItsOwnWhole) {
    const std::vector<std::string> easy = {"0 ee1", "1 ee1", "2 ee1", "3 ee2", "4 ee3"};
    const std::vector<std::string> normal = {"0 en1", "1 ee1", "2 en1", "3 en1", "4 ee3"};
    const std::vector<std::string> hard = {"0 eh1", "1 eh1", "2 ee1", "3 en1", "4 eh1", "5 eh2", "6 eh3"};
    const std::vector<std::string> luna = {"0 el1", "1 el2", "2 el2", "3 el2", "4 el2",
                                           "5 eh1", "6 el2", "7 eh2", "8 eh3", "9 el3"};
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const struct {
        Difficulty played;
        SceneId lastRun;
        std::vector<std::string> pages;
    } cases[] = {
        {Easy, EndingEasyRun, join({easy, {"5 ee3"}})},
        {Normal, EndingNormalRun, join({easy, normal, {"5 ee3"}})},
        {Hard, EndingHardRun, join({easy, normal, hard, {"7 eh3"}})},
        {Luna, EndingLunaRun, join({easy, normal, hard, luna})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        game.difficulty = c.played;
        game.SetScene(EndingEasyLoad);
        book.animation = BookMoving | BookSparking;
        std::vector<std::string> shown;
        for (int tick = 0; tick < 200 && game.Scene() != PageTurn; ++tick) {
            const bool press = tick % 2 == 1;
            ASSERT_TRUE(Tick(press ? ButtonHeld : 0, 0, 0, 0, press ? 1 : 0));
            // A page counts once it is on show after a load or a press.
            const std::string now = Shown();
            if (now != "-" && (shown.empty() || shown.back() != now)) shown.push_back(now);
        }
        EXPECT_EQ(shown, c.pages);
        ASSERT_EQ(game.Scene(), PageTurn);
        EXPECT_EQ(game.previousScene, c.lastRun);
        EXPECT_EQ(game.targetScene, ResultLoad);
        EXPECT_EQ(game.pageTurnCounter, 0);
        // The book's other animations stop for the page turn.
        EXPECT_EQ(book.animation, BookPageTurning);
        EXPECT_EQ(bank->count, 0);
        EXPECT_EQ(bank->locked, 0);
    }
}

TEST_F(Endings, OnlyAChangedTickWithDecideHeldTurnsAPage) {
    game.difficulty = Easy;
    game.SetScene(EndingEasyLoad);
    ASSERT_TRUE(Tick());
    ASSERT_EQ(game.Scene(), EndingEasyRun);
    const struct {
        const char* what;
        uint8_t button0, button1;
        int y, changed;
        int page;
    } steps[] = {
        {"decide held, nothing changed", ButtonHeld, 0, 0, 0, 0},
        {"cancel pressed", 0, ButtonHeld | ButtonChanged, 0, 1, 0},
        {"decide pressed", ButtonHeld | ButtonChanged, 0, 0, 1, 1},
        {"decide still held, stick moved", ButtonHeld, 0, 1000, 1, 2},
        {"decide still held, stick back", ButtonHeld, 0, 0, 1, 3},
        {"decide released", ButtonChanged, 0, 0, 1, 3},
    };
    for (const auto& s : steps) {
        Tick(s.button0, 0, s.y, s.button1, s.changed);
        EXPECT_EQ(game.endingPage, s.page) << s.what;
    }
}

TEST_F(Endings, APressOnTheTickOfAChangeBetweenEndingsCountsOnce) {
    game.difficulty = Normal;
    game.SetScene(EndingEasyLoad);
    Tick();
    for (int i = 0; i < 5; ++i) Tick(ButtonHeld, 0, 0, 0, 1);
    EXPECT_EQ(game.Scene(), EndingNormalLoad);
    // The button stays down: nothing changes on the next ticks.
    Tick(ButtonHeld, 0, 0, 0, 0);
    EXPECT_EQ(game.Scene(), EndingNormalRun);
    Tick(ButtonHeld, 0, 0, 0, 0);
    EXPECT_EQ(game.endingPage, 0);
}

TEST_F(Endings, AMissingPictureOrStripEndsTheGame) {
    const struct {
        SceneId load;
        const char* missing;
    } cases[] = {
        {EndingEasyLoad, "data/img/ee3.png"},
        {EndingNormalLoad, "data/img/enormal_text.png"},
        {EndingHardLoad, "data/img/eh1.png"},
        {EndingLunaLoad, "data/img/el3.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        pack.hidden = {c.missing};
        game.SetScene(c.load);
        EXPECT_FALSE(Tick());
        EXPECT_EQ(game.Scene(), c.load);
        game.ClearSceneBanks();
    }
}

// The picture and the page's line where they belong, the rest the clear colour.
TEST_F(Endings, AFrameShowsThePictureAndThePagesLine) {
    game.difficulty = Hard;
    game.SetScene(EndingHardLoad);
    Tick();
    ASSERT_EQ(game.Scene(), EndingHardRun);
    const plat::Colour clear = 0xFF00FF00u;
    renderer->clearColour = clear;
    auto frame = [&] {
        std::vector<uint32_t> px(800 * 600);
        game.DrawScene(EndingHardRun);
        EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
        EXPECT_EQ(device->ReadBackBuffer(0, 0, 800, 600, px.data()), plat::GfxOk);
        for (auto& p : px) p &= 0xFFFFFFu;
        return px;
    };
    auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                        int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += a[y * 800 + x] != b[y * 800 + x];
        return n;
    };
    const auto page0 = frame();
    const uint32_t green = clear & 0xFFFFFFu;
    EXPECT_EQ(page0[10 * 800 + 10], green);   // left of and above the picture
    EXPECT_EQ(page0[45 * 800 + 400], green);  // just above it
    EXPECT_NE(page0[100 * 800 + 200], green);  // inside it
    Tick(ButtonHeld, 0, 0, 0, 1);  // page 1: same picture, next line
    const auto page1 = frame();
    EXPECT_EQ(differing(page0, page1, 0, 0, 800, 470), 0);
    EXPECT_GT(differing(page0, page1, 30, 480, 800, 560), 200);
    Tick(ButtonHeld, 0, 0, 0, 1);  // page 2: another picture
    const auto page2 = frame();
    EXPECT_GT(differing(page1, page2, 160, 50, 640, 470), 10000);
}

}  // namespace
