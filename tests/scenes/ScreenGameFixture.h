#pragma once
#include <cstring>
#include <memory>
#include <map>
#include <set>
#include <string>

#include "common/SceneFixture.h"
#include "graphics/Renderer.h"
#include "input/InputState.h"
#include "input/MappedInput.h"
#include "resources/ArchivePassword.h"
#include "resources/FileBuffer.h"
#include "resources/ZipArchive.h"
#include "scenes/Game.h"

// The built pack as the game's archive; names in `hidden` read as missing,
// those in `garbled` as a few bytes that are no file of their kind.
class HidingArchive : public ZipArchive {
public:
    HidingArchive() : ZipArchive(ArchivePassword().c_str()) {}
    bool LoadFile(const char* name, FileBuffer* out) override {
        if (name && hidden.count(name)) {
            if (out) out->Reset();
            return false;
        }
        if (name && out && garbled.count(name)) {
            static const char junk[] = "not this";
            if (!out->Allocate(sizeof junk)) return false;
            std::memcpy(out->Data(), junk, sizeof junk);
            return true;
        }
        if (const auto it = name && out ? replaced.find(name) : replaced.end(); it != replaced.end()) {
            if (!out->Allocate(it->second.size())) return false;
            std::memcpy(out->Data(), it->second.data(), it->second.size());
            return true;
        }
        return ZipArchive::LoadFile(name, out);
    }
    std::set<std::string> hidden, garbled;
    std::map<std::string, std::string> replaced;  // read as the bytes given
};

// Points a test's game at the test's renderer, banks, pack and pad.
inline void WireGame(Game& game, Renderer* renderer, TextureBank* bank, SoundBank* sounds, SoundPlayer* player,
                     ZipArchive* archive, MappedInput* input) {
    game.renderer = renderer;
    game.device = renderer ? renderer->device : nullptr;
    game.textureBank = bank;
    game.soundBank = sounds;
    game.soundPlayer = player;
    game.archive = archive;
    game.input = input;
}

// Takes back everything a test lends its game, so that Release frees only
// what the game's screens made.
inline void UnwireGame(Game& game) {
    game.renderer = nullptr;
    game.device = nullptr;
    game.textureBank = nullptr;
    game.soundBank = nullptr;
    game.soundPlayer = nullptr;
    game.archive = nullptr;
    game.input = nullptr;
    game.book = nullptr;
    game.cursorSound = nullptr;
    game.looseFiles = nullptr;
    game.menuBoard = nullptr;
}

// A game wired to the test's renderer, banks, pack and pad, driven tick by
// tick through its scene machine.
class ScreenGameTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pack.AddArchive("data/mvk.dat"));
        WireGame(game, renderer.get(), bank.get(), sounds.get(), player.get(), &pack, &pad);
    }
    void TearDown() override {
        // What a screen still holds goes as Release would free it; the rest is the test's.
        UnwireGame(game);
        game.Release();
        SceneTest::TearDown();
    }

    // One tick with the pad as given; changed is set when anything is given.
    bool Tick(uint8_t button0 = 0, int x = 0, int y = 0, uint8_t button1 = 0, int changed = -1) {
        pad.state = InputState{};
        pad.state.x = x;
        pad.state.y = y;
        pad.state.button[0] = button0;
        pad.state.button[1] = button1;
        pad.changed = changed >= 0 ? changed : (button0 || button1 || x || y) ? 1 : 0;
        return game.UpdateScene(game.Scene());
    }

    static constexpr uint8_t kPressed = ButtonHeld | ButtonChanged;

    HidingArchive pack;
    MappedInput pad;
    Game game;
};
