#include "shell/Game.h"

// Screens not built yet: loads succeed, runs stay, nothing is drawn. Each line
// goes when its screen gets its own file.
#define PENDING_SCREEN(Name)                  \
    bool Game::Load##Name() { return true; }  \
    bool Game::Run##Name() { return true; }   \
    void Game::Leave##Name() {}               \
    void Game::Draw##Name() {}                \
    void Game::Render##Name##3D() {}

PENDING_SCREEN(LevelSelect)
PENDING_SCREEN(TypeSelect)
