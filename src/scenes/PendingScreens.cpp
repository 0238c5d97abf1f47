#include "shell/Game.h"

// Screens not built yet: loads succeed, runs stay, nothing is drawn. Each line
// goes when its screen gets its own file.
#define PENDING_SCREEN(Name)                  \
    bool Game::Load##Name() { return true; }  \
    bool Game::Run##Name() { return true; }   \
    void Game::Leave##Name() {}               \
    void Game::Draw##Name() {}                \
    void Game::Render##Name##3D() {}

#define PENDING_TRANSITION(Name)             \
    bool Game::Run##Name() { return true; }  \
    void Game::Draw##Name() {}               \
    void Game::Render##Name##3D() {}

PENDING_SCREEN(Info)
PENDING_SCREEN(Title)
PENDING_SCREEN(Menu)
PENDING_SCREEN(Options)
PENDING_SCREEN(Records)
PENDING_SCREEN(Play)
PENDING_SCREEN(Result)
PENDING_SCREEN(EndingEasy)
PENDING_SCREEN(EndingNormal)
PENDING_SCREEN(EndingHard)
PENDING_SCREEN(EndingLuna)
PENDING_TRANSITION(PageTurn)
PENDING_TRANSITION(BookMove)
PENDING_TRANSITION(ZoomIn)
PENDING_TRANSITION(Fade)
