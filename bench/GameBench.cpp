/*
 * Measures how fast the game logic of a stage advances, without drawing a frame. One static game
 * is built from the archive on first use and carries on across the benchmark's repeated calls, fed
 * by a fixed pattern of directions and presses. When the stage reports anything but Continue, a
 * new one replaces it with the clock stopped.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "BenchRenderer.h"
#include "audio/SoundBank.h"
#include "audio/SoundPlayer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/sound/SoundDevice.h"
#include "platform/system/Window.h"
#include "puzzle/GameStage.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"

namespace {

// A game of the real pack on the game's renderer, with sound into nowhere.
struct PackedGame : BenchRenderer {
    PackedGame() {
        if (!deviceReady) return;
        bank = std::make_unique<TextureBank>(renderer.device);
        if (player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel) != 0) return;
        sounds = std::make_unique<SoundBank>(player.Device());
        pack = std::make_unique<ZipArchive>(ArchivePassword().c_str());
        if (!pack->AddArchive("data/mvk.dat")) return;
        ready = NewGame();
    }
    // The stage holds pointers to the sounds, the bank and the pack, so it goes first. The sounds
    // go before the player whose device they were made on, and the bank before the renderer in the
    // base.
    ~PackedGame() {
        stage.reset();
        sounds.reset();
        bank.reset();
    }

    // The new stage is constructed before the old one is destroyed. Init reports success as 1.
    bool NewGame() {
        stage = std::make_unique<GameStage>();
        stage->volume = 90;
        return stage->Init(renderer.device, sounds.get(), &player, 0, &renderer, bank.get(), pack.get(), 0, Hard,
                           Endless, Faces1To6) == 1;
    }

    bool ready = false;
    std::unique_ptr<TextureBank> bank;
    SoundPlayer player;
    std::unique_ptr<SoundBank> sounds;
    std::unique_ptr<ZipArchive> pack;
    std::unique_ptr<GameStage> stage;
};

// One 20 ms tick of a running game: the character, the clock, the board's
// scroll, spawn, matching and effects. A game that ends is started again.
void BM_GameTick(benchmark::State& state) {
    static PackedGame game;
    if (!game.ready) return state.SkipWithError("the game could not be made from data/mvk.dat");
    static constexpr Direction pad[] = {DirUp, DirRight, DirNone, DirDown, DirLeft, DirNone};
    int tick = 0;
    for (auto _ : state) {
        // A direction is held for 25 ticks, half a second; tick 60 gives 60 / 25 = 2, DirNone. The
        // pattern repeats after 150 ticks.
        const Direction d = pad[(tick / 25) % 6];
        const GameStageResult r = game.stage->Update(d, tick % 40 == 0, 0, 325);
        ++tick;
        if (r != Continue) {
            state.PauseTiming();
            game.NewGame();
            state.ResumeTiming();
        }
    }
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameTick);

}  // namespace
