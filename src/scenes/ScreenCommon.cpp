#include <cstdint>
#include <cstdio>
#include <string>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/KeptLayer.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "input/InputState.h"
#include "input/MappedInput.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/system/Process.h"
#include "platform/system/Refusals.h"
#include "resources/FileBuffer.h"
#include "resources/LockableList.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/Game.h"

// What every screen shares: its banks, its pad and the start of a page turn.

void Game::ApplyVolume(int percent) {
    const uint8_t p = static_cast<uint8_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    if (soundBank) {
        for (int i = 0; i < soundBank->Count(); ++i)
            if (SoundBuffer* s = soundBank->At(i)) s->SetVolumePercent(p);
    }
    if (book) book->SetVolume(p);
    if (cursorSound) cursorSound->SetVolumePercent(p);
}

void Game::ReportMissingAsset(const char* name) {
    const std::string member = name ? name : "an asset";
    // A retried load step would otherwise say it again on every tick.
    for (const std::string& said : reportedAssets)
        if (said == member) return;
    reportedAssets.push_back(member);
    std::fprintf(stderr, "Velkaris: %s is missing or damaged in data/mvk.dat\n", member.c_str());
}

int Game::Reported(int index, const char* name) {
    if (index < 0) ReportMissingAsset(name);
    return index;
}

bool Game::LoadOwnSheet(TextureList** sheet, const char* name, int cellW, int cellH, int count) {
    if (LoadTextureCellsFromSource(sheet, archive, name, cellW, cellH, count)) return true;
    ReportMissingAsset(name);
    return false;
}

int Game::LoadSceneSheet(const char* name, int cellW, int cellH, int count) {
    if (!textureBank || textureBank->locked) return -1;
    FileBuffer data;
    if (!archive || !archive->LoadFile(name, &data) || data.Size() > UINT32_MAX) return Reported(-1, name);
    return Reported(textureBank->AddSheet(data.Data(), static_cast<uint32_t>(data.Size()), textureBank->count, cellW,
                                          cellH, count, 0),
                    name);
}

int Game::LoadSceneTexture(const char* name) { return LoadSceneSheet(name, 0, 0, 0); }

int Game::LoadSceneSound(const char* name) {
    if (!soundBank) return -1;
    FileBuffer data;
    if (!archive || !archive->LoadFile(name, &data) || data.Size() > UINT32_MAX) return Reported(-1, name);
    return Reported(soundBank->AddFromMemory(soundBank->Count(), data.Data(), static_cast<uint32_t>(data.Size()),
                                             SoundBuffer::EffectFlags),
                    name);
}

void Game::LockSceneBanks() {
    if (soundBank) soundBank->locked = 1;
    if (textureBank) {
        textureBank->locked = 1;
        if (textureBank->sheets) textureBank->sheets->Lock();
    }
}

void Game::EmptySceneBanks() {
    if (soundBank) soundBank->Clear();
    if (textureBank) textureBank->Release(0);
}

void Game::ClearSceneBanks() {
    EmptySceneBanks();
    reportedAssets.clear();
    plat::ForgetRefusals();
    // What the screen held goes back to the system, not only to the heap.
    plat::ReturnFreedMemory();
}

const InputState& Game::Pad() const {
    static const InputState nothing{};
    return input ? input->state : nothing;
}

bool Game::PadChanged() const { return input && input->changed != 0; }

void Game::StartPageTurn(SceneId target) {
    if (book) book->StartPageTurn(1);
    pageTurnCounter = 0;
    previousScene = scene;
    targetScene = target;
    SetScene(PageTurn);
}

void Game::TurnBookTo(SceneId loadId, bool forward) {
    SetScene(loadId);
    if (book) book->StartPageTurn(forward ? 1 : 0);
}

uint32_t Game::FadeColour(int counter, int length) {
    if (length <= 0 || counter >= length) return 0xFFFFFFFFu;
    if (counter <= 0) return 0x00FFFFFFu;
    const auto alpha = static_cast<uint32_t>(static_cast<double>(counter) / static_cast<double>(length) * 255.0);
    return (alpha << 24) | 0xFFFFFFu;
}

namespace {

void DrawTable(plat::GraphicsDevice* device, Model* table) {
    if (!table) return;
    plat::Matrix tilt, scale, world;
    plat::MatrixRotationX(&tilt, 3.14159265f / 4.f);
    plat::MatrixScaling(&scale, 20.f, 1.f, 20.f);
    plat::MatrixMultiply(&world, &tilt, &scale);
    table->Draw(device, &world, 0);
}

}  // namespace

void Game::DrawMenuTable() {
    if (!device) return;
    DrawTable(device, menuBoard);
    device->Clear(0, nullptr, plat::ClearZBuffer, 0, 1.f, 0);
}

namespace {

// What the table and the book show: the book's place, angle and animation,
// the table and the camera over them.
uint64_t MenuLayerKey(const Book& book, const Model* table, const float* cameraPoint) {
    LayerKey key;
    key.Mix(&book).Mix(book.bookMesh).Mix(table).Mix(book.position).Mix(book.angle).Mix(book.animation);
    key.Mix(cameraPoint[0]).Mix(cameraPoint[1]).Mix(cameraPoint[2]);
    return key.Value();
}

}  // namespace

void Game::DrawMenuTableAndBook() {
    if (!device) return;
    // The table and the book are the frame's kept layer while they stand:
    // their pixels and depth, copied back in place of drawing them again.
    const bool keep = book && book->active && book->bookMesh && menuBoard && renderer;
    const uint64_t key = keep ? MenuLayerKey(*book, menuBoard, menuCameraPoint) : 0;
    if (keep && renderer->keptLayer.Restore(device, key)) {
        book->RenderAnimations(renderer);
        return;
    }
    // The picture of the table, a depth clear and then the book, drawn
    // front to back: the book on a cleared depth buffer, then the table with
    // its depth pinned to the far plane, so that it passes only where the
    // book left the buffer clear and its hidden pixels are rejected before
    // they are shaded; the page and the sparks blend over both as before.
    device->Clear(0, nullptr, plat::ClearZBuffer, 0, 1.f, 0);
    if (book) book->RenderMesh();
    plat::Viewport saved;
    device->GetViewport(&saved);
    plat::Viewport farPlane = saved;
    farPlane.minZ = farPlane.maxZ = 1.f;
    uint32_t depthTest = plat::ZbTrue;
    device->GetRenderState(plat::RenderState::ZEnable, &depthTest);
    device->SetRenderState(plat::RenderState::ZEnable, plat::ZbTrue);
    device->SetViewport(&farPlane);
    DrawTable(device, menuBoard);
    device->SetViewport(&saved);
    device->SetRenderState(plat::RenderState::ZEnable, depthTest);
    if (keep) renderer->keptLayer.Drawn(device, key, true);
    if (book) book->RenderAnimations(renderer);
}

void Game::SetMenuCameraView() {
    if (!device) return;
    const plat::Vector3 eye{menuCameraPoint[0], menuCameraPoint[1], menuCameraPoint[2]};
    const plat::Vector3 origin{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
    plat::Matrix view;
    plat::MatrixLookAtLH(&view, &eye, &origin, &up);
    device->SetTransform(plat::TransformType::View, &view);
}
