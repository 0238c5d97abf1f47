#include <cstring>

#include "audio/SoundPlayer.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "input/InputState.h"
#include "platform/system/Process.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/GameStage.h"
#include "puzzle/TimeDisplay.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/RankingBoard.h"
#include "scenes/RankingNameEntry.h"
#include "scenes/Game.h"
#include "scenes/ScreenPad.h"

// The records table, shown from the main menu, and the result screen after
// every game, which enters the game just played and takes its initials.

namespace {

// The game just played as a record; its initials are filled in by the entry.
RankingRecord RecordOf(const GameStage& stage) {
    RankingRecord r{};
    r.rank = 1;
    r.score = stage.scoreDisplay ? stage.scoreDisplay->value : 0;
    r.maxChain = stage.maxChain;
    r.difficulty = stage.difficulty;
    if (stage.timeDisplay) {
        const char* text = stage.timeDisplay->text;
        std::size_t n = 0;
        while (n < sizeof r.time - 1 && n < sizeof stage.timeDisplay->text && text[n] != '\0') ++n;
        std::memcpy(r.time, text, n);
        r.time[n] = '\0';
    }
    return r;
}

// The table and its two sheets.
void ReleaseRankingScreen(Game& g) {
    SafeDelete(g.rankingBoard);
    DeleteTextureList(g.rankingGlyphs);
    DeleteTextureList(g.levelIcons);
}

// Both screens load alike; only the result screen hands the board a record.
// An earlier attempt that failed half-way (the result screen retries every
// tick) is released first, so retries neither leak nor pile up in the bank.
// The table is read and the record entered even when an image is missing:
// a page turn runs the screen whatever its load step returned, and the game
// just played must still reach the records file.
bool LoadRankingScreen(Game& g, RankingRecord* newRecord) {
    if (g.rankingBoard || g.rankingGlyphs || g.levelIcons) {
        // Still the same visit: what the failed attempt named is not named again.
        ReleaseRankingScreen(g);
        g.EmptySceneBanks();
    }
    g.rankingBoard = new RankingBoard();
    g.resultBackground = g.LoadSceneTexture("data/img/result_bg.png");
    bool complete = g.resultBackground >= 0;
    complete = complete && g.LoadOwnSheet(&g.rankingGlyphs, "data/img/result_text.png", 32, 32, 44);
    complete = complete && g.LoadOwnSheet(&g.levelIcons, "data/img/lv_mode.png", 64, 64, 4);
    g.rankingBoard->Create(g.device, g.renderer, g.rankingGlyphs, g.levelIcons);
    g.rankingBoard->Load(newRecord, Game::RecordsFile);
    if (!complete) return false;
    g.LockSceneBanks();
    return true;
}

}  // namespace

bool Game::LoadRecords() { return LoadRankingScreen(*this, nullptr); }

bool Game::RunRecords() {
    const bool decide = PressedThisTick(Pad().button[0]);
    const bool done = rankingBoard ? rankingBoard->HandleInput(0, decide, false) : decide;
    if (!done) {
        UpdateBookAndSounds();
        return true;
    }
    pageTurnFlag = 1;
    StartPageTurn(MenuLoad);
    return false;
}

void Game::LeaveRecords() {
    ReleaseRankingScreen(*this);
    ClearSceneBanks();
}

void Game::DrawRecords() {
    if (!renderer) return;
    if (plat::Texture* bg = textureBank ? textureBank->GetTexture(resultBackground, 0) : nullptr)
        QueuePlainSprite(renderer, bg, 0.f, 0.f);
    if (rankingBoard) rankingBoard->Draw();
}

void Game::RenderRecords3D() {}

bool Game::LoadResult() {
    // Without a finished game there is nothing to enter; the table is only shown.
    RankingRecord record{};
    const bool enter = !recordsViewOnly && stage;
    if (enter) {
        record = RecordOf(*stage);
        // The finished game is not drawn again: what it drew goes, and is
        // given back, before the screen's pictures come.
        stage->ReleaseShown();
        plat::ReturnFreedMemory();
    }
    return LoadRankingScreen(*this, enter ? &record : nullptr);
}

bool Game::RunResult() {
    const InputState& pad = Pad();
    const int code = RankingNameEntry::DirectionCode(pad, PadChanged());
    const bool decide = PressedThisTick(pad.button[0]);
    const bool back = PressedThisTick(pad.button[1]);
    const bool done = rankingBoard ? rankingBoard->HandleInput(code, decide, back) : decide;
    if (!done) {
        if (soundPlayer) soundPlayer->Update();
        return true;
    }
    pageTurnFlag = 1;
    StartPageTurn(MenuLoad);
    return false;
}

void Game::LeaveResult() { LeaveRecords(); }

void Game::DrawResult() { DrawRecords(); }

void Game::RenderResult3D() {}
