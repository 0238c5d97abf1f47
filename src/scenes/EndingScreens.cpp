#include "audio/SoundPlayer.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "scenes/Book.h"
#include "scenes/Game.h"
#include "scenes/ScreenPad.h"

// The endings after a goal game: one per difficulty, each a run of pages (a
// picture over a line of text) advanced by the decide button. A goal game
// passes through every ending below its own, each stopping one page short,
// then shows its own ending whole and turns over to the result screen.

namespace {

constexpr int MaxPictures = 6;
constexpr int MaxPages = 10;
constexpr int StripW = 1024, StripH = 80;

struct Ending {
    Difficulty own;
    SceneId run;
    SceneId nextLoad;  // the next ending when passing through; unused for the last
    bool alwaysLast;   // the luna ending always turns over to the result
    int firstSlot;     // its first picture's place in Game::endingPictures
    const char* pictures[MaxPictures];
    const char* text;
    int lastPage;                // also the strip's cell count less one
    int pagePicture[MaxPages];  // slot shown from that page on; -1 keeps the picture
};

// Slots of the pictures shared between endings: each ending loads its own copy.
const Ending Endings[4] = {
    {Easy, EndingEasyRun, EndingNormalLoad, false, 0,
     {"data/img/ee1.png", "data/img/ee2.png", "data/img/ee3.png"},
     "data/img/eeasy_text.png", 5,
     {0, -1, -1, 1, 2, -1}},
    {Normal, EndingNormalRun, EndingHardLoad, false, 3,
     {"data/img/en1.png", "data/img/ee1.png", "data/img/ee3.png"},
     "data/img/enormal_text.png", 5,
     {3, 4, 3, -1, 5, -1}},
    {Hard, EndingHardRun, EndingLunaLoad, false, 6,
     {"data/img/eh1.png", "data/img/ee1.png", "data/img/en1.png", "data/img/eh2.png", "data/img/eh3.png"},
     "data/img/ehard_text.png", 7,
     {6, -1, 7, 8, 6, 9, 10, -1}},
    {Luna, EndingLunaRun, EndingLunaLoad, true, 11,
     {"data/img/el1.png", "data/img/el2.png", "data/img/eh1.png", "data/img/eh2.png", "data/img/eh3.png",
      "data/img/el3.png"},
     "data/img/eluna_text.png", 9,
     {11, 12, -1, -1, -1, 13, 12, 14, 15, 16}},
};

bool LoadEnding(Game& g, const Ending& e) {
    for (int i = 0; i < MaxPictures && e.pictures[i]; ++i) {
        const int index = g.LoadSceneTexture(e.pictures[i]);
        g.endingPictures[e.firstSlot + i] = index;
        if (index < 0) return false;
    }
    g.endingText = g.LoadSceneSheet(e.text, StripW, StripH, e.lastPage + 1);
    if (g.endingText < 0) return false;
    g.endingPicture = g.endingPictures[e.firstSlot];
    g.endingPage = 0;
    g.LockSceneBanks();
    return true;
}

bool RunEnding(Game& g, const Ending& e) {
    bool over = false;
    if (ReadMenuKeys(g).decide) {
        ++g.endingPage;
        if (g.endingPage > e.lastPage) over = true;
        else if (g.endingPage == e.lastPage && !e.alwaysLast && g.difficulty != e.own) over = true;
        else if (const int slot = e.pagePicture[g.endingPage]; slot >= 0) g.endingPicture = g.endingPictures[slot];
    }
    if (g.soundPlayer) g.soundPlayer->Update();
    return !over;
}

void LeaveEnding(Game& g, const Ending& e) {
    if (e.alwaysLast || g.difficulty == e.own) {
        if (g.book) g.book->animation = 0;
        g.StartPageTurn(ResultLoad);
    } else {
        g.SetScene(e.nextLoad);
    }
    g.ClearSceneBanks();
}

void DrawEnding(Game& g) {
    if (!g.renderer || !g.textureBank) return;
    if (plat::Texture* picture = g.textureBank->GetTexture(g.endingPicture, 0))
        QueuePlainSprite(g.renderer, picture, 160.f, 50.f);
    if (plat::Texture* line = g.textureBank->GetTexture(g.endingText, g.endingPage))
        QueuePlainSprite(g.renderer, line, 30.f, 480.f);
}

}  // namespace

#define ENDING_SCREEN(Name, Which)                                    \
    bool Game::LoadEnding##Name() { return LoadEnding(*this, Which); } \
    bool Game::RunEnding##Name() { return RunEnding(*this, Which); }   \
    void Game::LeaveEnding##Name() { LeaveEnding(*this, Which); }      \
    void Game::DrawEnding##Name() { DrawEnding(*this); }               \
    void Game::RenderEnding##Name##3D() {}

ENDING_SCREEN(Easy, Endings[Easy])
ENDING_SCREEN(Normal, Endings[Normal])
ENDING_SCREEN(Hard, Endings[Hard])
ENDING_SCREEN(Luna, Endings[Luna])
