#include <cstdint>
#include <cstdio>
#include <memory>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDecodeJob.h"
#include "audio/SoundPlayer.h"
#include "graphics/KeptLayer.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "puzzle/DigitDisplay.h"
#include "puzzle/GameStage.h"
#include "puzzle/TimeDisplay.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/Game.h"
#include "scenes/ScreenPad.h"

// The game screen: the puzzle on the field, its side panel, its music and the
// camera the mouse turns.

namespace {

constexpr float DegreesToRadians = 0.017453289f;
constexpr int MusicFadeTicks = 25;
constexpr plat::Colour PlayClearColour = 0xFF000010;

plat::Light PlayLight() {
    plat::Light light{};
    light.type = plat::LightDirectional;
    light.diffuse = {1.f, 1.f, 1.f, 1.f};
    light.specular = {0.6f, 0.6f, 0.6f, 0.6f};
    light.ambient = {0.f, 0.f, 0.f, 0.f};
    const plat::Vector3 down{0.f, -0.4f, 0.f};
    plat::Vec3Normalize(&light.direction, &down);
    return light;
}

void ClearDepth(plat::GraphicsDevice* device) { device->Clear(0, nullptr, plat::ClearZBuffer, 0, 1.f, 0); }

// The loose music's bytes, ogg first; the name of the file read, or null when there is none.
const char* ReadMusic(Directory* files, FileBuffer* data) {
    for (const char* name : {"./data/bgm.ogg", "./data/bgm.wav"})
        if (files->LoadFile(name, data)) return name;
    return nullptr;
}

}  // namespace

bool Game::LoadPlay() {
    if (renderer) {
        const plat::Light light = PlayLight();
        renderer->SetLight(&light);
    }
    SafeDelete(stage);
    // The last game's music faded out long before another game can start.
    SafeDelete(bgmMusic);
    stage = new GameStage();
    stage->volume = volume;
    if (!stage->Init(device, soundBank, soundPlayer, 0, renderer, textureBank, archive, 0, difficulty, mode,
                     dieKind)) {
        // A game that cannot be built ends the program as any failed load does;
        // the half-built stage is never drawn or ticked.
        ReportMissingAsset(stage->failedAsset);
        SafeDelete(stage);
        SetScene(Quit);
        return false;
    }
    if (DigitDisplay* best = stage->hiScoreDisplay) {
        best->value = hiScore;
        best->width = best->MeasureWidth();
        best->height = best->MeasureHeight();
    }
    recordsViewOnly = 0;
    if (renderer) renderer->clearColour = PlayClearColour;
    viewDirection[0] = 0.f;
    viewDirection[1] = 0.f;
    viewDirection[2] = -1.f;
    bgmIndex = AddMusic();
    decodingAhead = false;
    bgmPlayId = 0;
    LockSceneBanks();
    return true;
}

bool Game::RunPlay() {
    const InputState& pad = Pad();
    const Direction direction = PadDirection(pad, AxisPriority::Horizontal);
    const int action = PressedThisTick(pad.button[0]);
    const int pause = PressedThisTick(pad.button[1]);
    const GameStageResult result = stage ? stage->Update(direction, action, pause, cameraYaw) : Continue;

    bool going = true;
    if (result == GameOver || result == GoalReached) {
        if (book) book->animation = 0;
        StartPageTurn(result == GoalReached && mode == Goal ? EndingEasyLoad : ResultLoad);
        going = false;
    }

    // Started on the first tick, and tried again on the next while no duplicate could be played.
    if (bgmIndex != -1 && bgmPlayId == 0 && soundBank && soundPlayer) {
        bgmMusic = soundBank->Duplicate(bgmIndex);
        bgmPlayId = soundPlayer->Play(bgmMusic, true, MusicFadeTicks);
        if (bgmPlayId == 0) SafeDelete(bgmMusic);
    }
    if (soundPlayer) soundPlayer->Update();
    return going;
}

void Game::StartMusicDecode() {
    // The last game's music faded out long ago; its samples go before the next ones are decoded.
    SafeDelete(bgmMusic);
    if (musicDecode || !looseFiles) return;
    FileBuffer data;
    musicName = ReadMusic(looseFiles, &data);
    if (musicName && soundPlayer)
        musicDecode = new SoundDecodeJob(std::move(data), soundPlayer->Device(), SoundBuffer::EffectFlags, true);
}

int Game::AddMusic() {
    // A game loaded without the book's move decodes its music here and now.
    StartMusicDecode();
    if (!musicDecode || !soundBank) return -1;
    std::unique_ptr<SoundBuffer> music = musicDecode->TakeBuffer();
    SafeDelete(musicDecode);
    const int index = music ? soundBank->InsertBuffer(soundBank->Count(), std::move(music)) : -1;
    if (index < 0) std::fprintf(stderr, "Velkaris: %s cannot be played; the game goes on without music\n", musicName);
    return index;
}

void Game::LeavePlay() {
    // The music fades out during the page turn; its duplicate goes with the next game.
    if (bgmPlayId != 0 && soundPlayer) soundPlayer->StopFade(bgmPlayId, MusicFadeTicks);
    ClearSceneBanks();
}

void Game::DrawPlay() {
    if (stage) stage->DrawHud();
}

uint64_t Game::FrameLayerKey(SceneId id) const {
    switch (id) {
        // Their 3D steps draw nothing.
        case InfoRun:
        case TitleRun:
        case RecordsRun:
        case ResultRun:
        case EndingEasyRun:
        case EndingNormalRun:
        case EndingHardRun:
        case EndingLunaRun: return LayerKey().Mix(id).Value();
        case PlayRun: {
            // Paused, the field stands still: it moves only with the clock
            // and the camera.
            if (!stage || !stage->paused || previousScene != targetScene) return 0;
            LayerKey key;
            key.Mix(id).Mix(stage).Mix(stage->board).Mix(stage->timeDisplay ? stage->timeDisplay->value : 0);
            key.Mix(cameraYaw).Mix(cameraPitch).Mix(cameraDistance).Mix(viewDirection).Mix(lookAt);
            return key.Value();
        }
        default: return 0;
    }
}

uint64_t Game::FrameBaseKey(SceneId id, plat::Rect* reach) const {
    // On the way in and out of a game the table and the book fill the window.
    if (id != PlayRun || !stage || !reach || previousScene != targetScene) return 0;
    const plat::Viewport& v = FieldViewport;
    const int32_t x = static_cast<int32_t>(v.x), y = static_cast<int32_t>(v.y);
    // A pixel more all round, for clipped edges that round outwards.
    *reach = plat::RectGrown({x, y, x + static_cast<int32_t>(v.width), y + static_cast<int32_t>(v.height)}, 1);
    // The panel, the first sprite, comes from the stage's pictures.
    return LayerKey().Mix(id).Mix(stage).Value();
}

void Game::RenderPlay3D() {
    if (!device || !renderer) return;
    // On the way in and out of a game the table and the book are still in view.
    const bool withMenu = previousScene != targetScene;
    if (withMenu) DrawMenuTable();

    plat::Viewport saved{};
    device->GetViewport(&saved);
    plat::MatrixStack* stack = nullptr;
    plat::MatrixStack::Create(0, &stack);
    device->SetRenderState(plat::RenderState::SpecularEnable, 0);
    renderer->SetBlendMode(Alpha);

    plat::Matrix offset;
    plat::MatrixTranslation(&offset, cameraDistance * viewDirection[0], cameraDistance * viewDirection[1],
                            cameraDistance * viewDirection[2]);
    ClearDepth(device);

    // Pitch first, then yaw; the round trip through a quaternion keeps the rotation orthonormal.
    plat::Matrix pitch, yaw, turn;
    plat::MatrixRotationX(&pitch, static_cast<float>(cameraPitch) * DegreesToRadians);
    plat::MatrixRotationY(&yaw, static_cast<float>(cameraYaw) * DegreesToRadians);
    plat::MatrixMultiply(&turn, &pitch, &yaw);
    plat::Quaternion q;
    plat::QuaternionRotationMatrix(&q, &turn);
    plat::MatrixRotationQuaternion(&turn, &q);

    plat::Matrix placed;
    plat::MatrixMultiply(&placed, &offset, &turn);
    const plat::Vector3 eye{placed.m[3][0], placed.m[3][1], placed.m[3][2]};
    const plat::Vector3 at{lookAt[0], lookAt[1], lookAt[2]};
    const plat::Vector3 up{0.f, 1.f, 0.f};
    plat::Matrix view;
    plat::MatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(plat::TransformType::View, &view);

    if (stack) {
        stack->Push();
        device->SetTransform(plat::TransformType::World, stack->GetTop());
        if (stage) stage->DrawField(stack, &eye, cameraYaw);
        stack->Pop();
    }

    renderer->SetProjection(4.f / 3.f);
    device->SetViewport(&saved);
    if (stack) stack->Release();

    // The menu camera stays on the device for the next frame.
    SetMenuCameraView();
    if (withMenu && book) book->Render(renderer);
}
