#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/GameRun.h"
#include "puzzle/Board.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "puzzle/TimeDisplay.h"
#include "scenes/Game.h"
#include "shell/App.h"

namespace {

// The real game, started as the program starts it, played through its
// screens with the default keys: from the splash into a game, to its end,
// the result with its record, and back to the main menu.
class WholeGame : public GameRun {
protected:
    std::string StartingRecords() const override { return ""; }
    static std::function<bool()> On(SceneId id) {
        return [id] { return appGame->Scene() == id; };
    }
};

TEST_F(WholeGame, FromTheSplashThroughAGameToItsRecordAndBackToTheMenu) {
    // Row 0 is a game towards the goal; the difficulty and die the screens start on.
    ASSERT_TRUE(StartGame(Normal, Faces1To6));
    EXPECT_EQ(appGame->stage->mode, Goal);

    // The character walks and grabs; the clock runs while the game does.
    for (const char* key : {"U", "L", "Z", "R"}) {
        HoldOnly(key);
        for (int i = 0; i < 25; ++i) Tick();
        HoldOnly("");
        Tick();
    }
    ASSERT_EQ(appGame->Scene(), PlayRun);
    const int clock = appGame->stage->timeDisplay->value;
    EXPECT_GT(clock, 0);
    // X pauses on the tick it goes down, and the clock stands.
    ASSERT_TRUE(TapUntil('X', [] { return appGame->stage->paused != 0; }, 1));
    for (int i = 0; i < 10; ++i) Tick();
    EXPECT_EQ(appGame->stage->timeDisplay->value, clock);
    ASSERT_TRUE(TapUntil('X', [] { return appGame->stage->paused == 0; }, 1));

    // Only the last row left and the row below it sinking: the game ends.
    Board* board = appGame->stage->board;
    board->firstLiveRow = 11;
    for (int c = 0; c < BoardColumns; ++c) board->cells[c + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
    ASSERT_TRUE(TickUntil(On(ResultRun), 600));

    // Decide takes the initials as they stand and saves the record.
    ASSERT_TRUE(TapUntil('Z', On(PageTurn), 20));
    ASSERT_TRUE(TickUntil(On(MenuRun), 100));
    std::ifstream records(home / "data" / "res.csv", std::ios::binary);
    ASSERT_TRUE(records) << "the result was not saved";
    std::string row;
    std::getline(records, row);
    EXPECT_NE(row.find(std::to_string(appGame->stage->Score())), std::string::npos) << row;
}

}  // namespace
