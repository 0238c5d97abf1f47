#include "scenes/Transitions.h"

#include "audio/SoundPlayer.h"
#include "graphics/Model.h"
#include "platform/GraphicsDevice.h"
#include "platform/MatrixMath.h"
#include "scenes/Book.h"
#include "shell/Game.h"

bool Game::RunPageTurn() { return Transitions::RunPageTurn(*this); }
void Game::DrawPageTurn() { Transitions::DrawPageTurn(*this); }
void Game::RenderPageTurn3D() { Transitions::RenderPageTurn3D(*this); }

bool Game::RunBookMove() { return Transitions::RunBookMove(*this); }
void Game::DrawBookMove() {}

// The table under the book, then the book on the menu camera.
void Game::RenderBookMove3D() {
    if (!device) return;
    if (menuBoard) {
        plat::Matrix tilt, spread, world;
        plat::MatrixRotationX(&tilt, 3.14159265f / 4.f);
        plat::MatrixScaling(&spread, 20.f, 1.f, 20.f);
        plat::MatrixMultiply(&world, &tilt, &spread);
        menuBoard->Draw(device, &world, 0);
    }
    device->Clear(0, nullptr, plat::ClearZBuffer, 0, 1.f, 0);
    const plat::Vector3 eye{menuCameraPoint[0], menuCameraPoint[1], menuCameraPoint[2]};
    const plat::Vector3 origin{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
    plat::Matrix view;
    plat::MatrixLookAtLH(&view, &eye, &origin, &up);
    device->SetTransform(plat::TransformType::View, &view);
    if (book) book->Render(renderer);
}

bool Game::RunZoomIn() { return Transitions::RunZoomIn(*this); }
void Game::DrawZoomIn() {}
// The game camera; the menu board and the book come with it while the scenes differ.
void Game::RenderZoomIn3D() { Render3D(device, PlayRun); }

bool Game::RunFade() { return Transitions::RunFade(*this); }
void Game::DrawFade() { Transitions::DrawFade(*this); }
void Game::RenderFade3D() { Render3D(device, targetScene); }
