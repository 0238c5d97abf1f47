#include <cstdint>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "graphics/TextureBank.h"
#include "input/InputState.h"
#include "input/MappedInput.h"
#include "resources/FileBuffer.h"
#include "resources/LockableList.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "shell/Game.h"

// What every screen shares: its banks, its pad and the start of a page turn.

void Game::ApplyVolume(int percent) {
    const uint8_t p = static_cast<uint8_t>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
    if (soundBank) {
        for (int i = 0; i < soundBank->Count(); ++i)
            if (SoundBuffer* s = soundBank->At(i)) s->SetVolumePercent(p);
    }
    if (book) book->SetVolume(percent);
    if (cursorSound) cursorSound->SetVolumePercent(p);
}

int Game::LoadSceneSheet(const char* name, int cellW, int cellH, int count) {
    if (!textureBank || textureBank->locked) return -1;
    FileBuffer data;
    if (!archive || !archive->LoadFile(name, &data) || data.Size() > UINT32_MAX) return -1;
    return textureBank->AddSheet(data.Data(), static_cast<uint32_t>(data.Size()), textureBank->count, cellW, cellH,
                                 count, 0);
}

int Game::LoadSceneTexture(const char* name) { return LoadSceneSheet(name, 0, 0, 0); }

int Game::LoadSceneSound(const char* name) {
    if (!soundBank) return -1;
    FileBuffer data;
    if (!archive || !archive->LoadFile(name, &data) || data.Size() > UINT32_MAX) return -1;
    return soundBank->AddFromMemory(soundBank->Count(), data.Data(), static_cast<uint32_t>(data.Size()),
                                    SoundBuffer::EffectFlags);
}

void Game::LockSceneBanks() {
    if (soundBank) soundBank->locked = 1;
    if (textureBank) {
        textureBank->locked = 1;
        if (textureBank->sheets) textureBank->sheets->Lock();
    }
}

void Game::ClearSceneBanks() {
    if (soundBank) soundBank->Clear();
    if (textureBank) textureBank->Release(0);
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

uint32_t Game::FadeColour(int counter, int length) {
    if (length <= 0 || counter >= length) return 0xFFFFFFFFu;
    if (counter <= 0) return 0x00FFFFFFu;
    const auto alpha = static_cast<uint32_t>(static_cast<double>(counter) / static_cast<double>(length) * 255.0);
    return (alpha << 24) | 0xFFFFFFu;
}
