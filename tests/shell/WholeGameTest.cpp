#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/Window.h"
#include "puzzle/Board.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "puzzle/TimeDisplay.h"
#include "shell/App.h"
#include "scenes/Game.h"

namespace {

// The real game, started as the program starts it, played through its
// screens with the default keys: from the splash into a game, to its end,
// the result with its record, and back to the main menu.
class WholeGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The records file lies below the current folder; this run has its own.
        home = std::filesystem::temp_directory_path() / ("velkaris-whole-game-" + std::to_string(getpid()));
        std::filesystem::create_directories(home / "data");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(home);
        ASSERT_TRUE(InitApp(nullptr)) << SDL_GetError();
        appMainWindow = appWindow->hWnd;
    }
    void TearDown() override {
        Release(SDL_SCANCODE_Z);
        ShutdownApp();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(home);
    }

    // What a key press leaves in the state the keyboard device reads.
    static void Hold(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 1; }
    static void Release(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 0; }

    void Tick() {
        SDL_PumpEvents();
        TickGame();
        // A frame now and then, as the loop draws them between ticks.
        if (++ticks % 4 == 0) DrawFrame();
    }
    bool TickUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }
    // Taps the key (down one tick, up the next) until done, at most presses times.
    bool TapUntil(SDL_Scancode key, const std::function<bool()>& done, int presses) {
        for (int i = 0; i < presses && !done(); ++i) {
            Hold(key);
            Tick();
            Release(key);
            TickUntil(done, 30);
        }
        return done();
    }
    std::function<bool()> On(SceneId id) {
        return [id] { return appGame->Scene() == id; };
    }

    std::filesystem::path home, previous;
    int ticks = 0;
};

TEST_F(WholeGame, FromTheSplashThroughAGameToItsRecordAndBackToTheMenu) {
    ASSERT_TRUE(appGame->input) << "the keyboard could not be set up";
    // The splash and the title leave by themselves or on decide.
    ASSERT_TRUE(TickUntil(On(TitleRun), 400));
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_Z, On(MenuRun), 10));
    // Row 0 is a game towards the goal; easy, then the first kind of die.
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_Z, On(LevelSelectRun), 10));
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_Z, On(TypeSelectRun), 10));
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_Z, [] { return appGame->Scene() == BookMove; }, 10));
    // The book moves aside, the camera zooms in and the fade opens the game.
    ASSERT_TRUE(TickUntil(On(PlayRun), 600));
    ASSERT_NE(appGame->stage, nullptr);
    EXPECT_EQ(appGame->stage->mode, Goal);

    // The character walks and grabs; the clock runs while the game does.
    for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT}) {
        Hold(key);
        for (int i = 0; i < 25; ++i) Tick();
        Release(key);
        Tick();
    }
    ASSERT_EQ(appGame->Scene(), PlayRun);
    const int clock = appGame->stage->timeDisplay->value;
    EXPECT_GT(clock, 0);
    // X pauses on the tick it goes down, and the clock stands.
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_X, [] { return appGame->stage->paused != 0; }, 1));
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(appGame->stage->timeDisplay->value, clock);
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_X, [] { return appGame->stage->paused == 0; }, 1));

    // Only the last row left and the row below it sinking: the game ends.
    Board* board = appGame->stage->board;
    board->firstLiveRow = 11;
    for (int c = 0; c < BoardColumns; ++c) board->cells[c + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
    ASSERT_TRUE(TickUntil(On(ResultRun), 600));

    // Decide takes the initials as they stand and saves the record.
    ASSERT_TRUE(TapUntil(SDL_SCANCODE_Z, [] { return appGame->Scene() == PageTurn; }, 20));
    ASSERT_TRUE(TickUntil(On(MenuRun), 100));
    std::ifstream records(home / "data" / "res.csv", std::ios::binary);
    ASSERT_TRUE(records) << "the result was not saved";
    std::string row;
    std::getline(records, row);
    EXPECT_NE(row.find(std::to_string(appGame->stage->Score())), std::string::npos) << row;
}

}  // namespace
