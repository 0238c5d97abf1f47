#include "scenes/Transitions.h"

#include "audio/SoundPlayer.h"
#include "graphics/Model.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/system/Process.h"
#include "platform/drawing/TextureFiles.h"
#include "puzzle/GameStage.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/Game.h"

void Game::UpdateBookAndSounds() { Transitions::UpdateBookAndSound(*this); }

bool Game::RunPageTurn() { return Transitions::RunPageTurn(*this); }
void Game::DrawPageTurn() { Transitions::DrawPageTurn(*this); }
void Game::RenderPageTurn3D() { Transitions::RenderPageTurn3D(*this); }

// The music and the game's largest pictures decode on workers while the
// book moves, so that loading the game stalls no frame.
bool Game::RunBookMove() {
    if (!decodingAhead) {
        // The last game is over for good: its stage goes before the next one's pictures come.
        SafeDelete(stage);
        plat::ReturnFreedMemory();
        StartMusicDecode();
        GameStage::DecodeAhead(archive);
        decodingAhead = true;
    }
    // A picture decoded becomes its texture at once, so that its texels are not held until the load.
    plat::UploadImagesDecodedAhead(device);
    return Transitions::RunBookMove(*this);
}
void Game::DrawBookMove() {}

// The table under the book, then the book on the menu camera.
void Game::RenderBookMove3D() {
    if (!device) return;
    DrawMenuTable();
    SetMenuCameraView();
    if (book) book->Render(renderer);
}

bool Game::RunZoomIn() { return Transitions::RunZoomIn(*this); }
void Game::DrawZoomIn() {}
// The game camera; the menu board and the book come with it while the scenes differ.
void Game::RenderZoomIn3D() { Render3D(device, PlayRun); }

bool Game::RunFade() { return Transitions::RunFade(*this); }
void Game::DrawFade() { Transitions::DrawFade(*this); }
void Game::RenderFade3D() { Render3D(device, targetScene); }
