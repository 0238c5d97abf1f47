#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "graphics/Renderer.h"
#include "platform/drawing/GraphicsDevice.h"
#include "puzzle/Board.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "scenes/Book.h"
#include "shell/App.h"
#include "scenes/Game.h"

// The real game in-process on the offscreen device, driven with the default
// keys from the splash through its screens, as a player would. Every frame
// benchmark reports the CPU time of every thread (the software rasteriser's
// included) per frame, and x_empty, its ratio to empty frames drawn in turn
// with it; BM_EmptyFrame gives the empty frame alone.

namespace {

void Hold(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 1; }
void Let(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 0; }

double ResidentMb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.;
    char line[256];
    double kb = 0.;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n);
    std::fclose(f);
    return kb / 1024.;
}

class LiveGame {
public:
    static LiveGame& Get() {
        static LiveGame game;
        return game;
    }
    bool Ready() const { return ready_; }

    // The tick's wall time in milliseconds. While the book moves into play
    // the ticks come 20 ms apart, as the loop runs them: what the game does
    // in the background meanwhile gets the time it has in play.
    double Tick() {
        SDL_PumpEvents();
        if (Scene() == BookMove) std::this_thread::sleep_until(lastTick_ + std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        TickGame();
        const auto end = std::chrono::steady_clock::now();
        lastTick_ = start;
        return std::chrono::duration<double, std::milli>(end - start).count();
    }
    void Frame() {
        DrawFrame();
        WaitForFrame();
    }
    void WaitForFrame() {
        uint32_t pixel = 0;
        appGame->device->ReadBackBuffer(400, 300, 1, 1, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    SceneId Scene() const { return appGame->Scene(); }

    // Presses decide for one tick, then lets it go.
    void Decide() {
        Hold(SDL_SCANCODE_Z);
        Tick();
        Let(SDL_SCANCODE_Z);
        Tick();
    }

    // Ticks (with a frame now and then, as the loop draws them) until the
    // screen is reached, acting on every screen on the way; false when stuck.
    bool DriveTo(SceneId target, const std::function<void(double)>& onTick = {}) {
        for (int guard = 0; guard < 20000; ++guard) {
            const SceneId s = Scene();
            if (s == target) return true;
            switch (s) {
                case InfoRun:
                case TitleRun:
                case ResultRun:
                    Decide();
                    break;
                case MenuRun:
                case LevelSelectRun:
                case TypeSelectRun:
                    // A menu waits for its book before it takes a decide.
                    if (IdleBook()) {
                        Decide();
                        break;
                    }
                    [[fallthrough]];
                default: {
                    const double ms = Tick();
                    if (onTick) onTick(ms);
                    // The loop's pacing gives every frame the time to finish.
                    if (guard % 3 == 0) Frame();
                    break;
                }
                case PlayRun:
                    EndTheGame();
                    Tick();
                    break;
            }
        }
        return false;
    }
    void TogglePause() {
        Hold(SDL_SCANCODE_X);
        Tick();
        Let(SDL_SCANCODE_X);
        Tick();
    }
    static bool Paused() { return appGame->stage && appGame->stage->paused != 0; }
    // Runs until a menu's fade-in is over and its book stands still.
    void Settle() {
        for (int i = 0; i < 80; ++i) Tick();
    }
    // Walks and grabs for a while, so that the field shows a game in progress.
    void Play(int ticks) {
        static constexpr SDL_Scancode keys[] = {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_Z, SDL_SCANCODE_RIGHT};
        for (int i = 0; i < ticks; ++i) {
            const SDL_Scancode k = keys[(i / 25) % 4];
            Hold(k);
            Tick();
            Let(k);
        }
    }

private:
    LiveGame() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The records file lies below the current folder; this run has its own.
        home_ = std::filesystem::temp_directory_path() / ("velkaris-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(home_ / "data");
        std::filesystem::current_path(home_);
        if (!InitApp(nullptr)) return;
        appMainWindow = appWindow->hWnd;
        ready_ = appGame->input != nullptr;
    }
    ~LiveGame() {
        ShutdownApp();
        std::filesystem::remove_all(home_);
    }
    static bool IdleBook() { return appGame->book && appGame->book->animation == 0; }
    static void EndTheGame() {
        // Only the last row left and the row below it sinking: the game ends.
        Board* board = appGame->stage ? appGame->stage->board : nullptr;
        if (!board || board->firstLiveRow == 11) return;
        board->firstLiveRow = 11;
        for (int c = 0; c < BoardColumns; ++c) board->cells[c + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
    }

    std::filesystem::path home_;
    bool ready_ = false;
    std::chrono::steady_clock::time_point lastTick_;
};

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Clears and presents empty 800 × 600 frames on the game's own device, the
// least a frame can cost; the CPU time they took, in seconds.
double EmptyFrames(LiveGame& game, int count) {
    Renderer* r = appGame->renderer;
    auto draw3D = r->draw3D;
    r->draw3D = nullptr;
    r->ClearSprites();
    const double start = ProcessSeconds();
    for (int i = 0; i < count; ++i) {
        Renderer::RenderFrame(r);
        game.WaitForFrame();
    }
    const double spent = ProcessSeconds() - start;
    r->draw3D = draw3D;
    return spent;
}

// The screen's frames, and after every block of them a block of empty frames
// left out of the time: a shared machine's speed drifts within a run, and
// this way the drift moves both alike. x_empty is the ratio of the two.
void FrameLoop(benchmark::State& state, LiveGame& game) {
    constexpr int Block = 30;
    double screen = 0., empty = 0.;
    int emptyFrames = 0, inBlock = 0;
    for (auto _ : state) {
        if (inBlock == Block) {
            state.PauseTiming();
            empty += EmptyFrames(game, Block);
            emptyFrames += Block;
            // What the screen keeps from frame to frame is made again first.
            game.Frame();
            inBlock = 0;
            state.ResumeTiming();
        }
        const double start = ProcessSeconds();
        game.Frame();
        screen += ProcessSeconds() - start;
        ++inBlock;
    }
    state.counters["fps_cpu"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (emptyFrames > 0) {
        const double emptyMs = empty * 1000. / emptyFrames;
        state.counters["empty_ms"] = emptyMs;
        state.counters["x_empty"] = screen * 1000. / static_cast<double>(state.iterations()) / emptyMs;
    }
}

// Empty frames alone.
void BM_EmptyFrame(benchmark::State& state) {
    LiveGame& game = LiveGame::Get();
    if (!game.Ready()) return state.SkipWithError("the game could not start");
    for (auto _ : state) EmptyFrames(game, 1);
}

// Frames of the screen, reached and set up on the first call only (Google
// Benchmark calls each function more than once): a menu once its book
// stands still, a game once it has been played for a while.
template <SceneId Screen>
void BM_ScreenFrame(benchmark::State& state) {
    LiveGame& game = LiveGame::Get();
    if (!game.Ready() || !game.DriveTo(Screen)) return state.SkipWithError("the screen was not reached");
    static bool setUp = false;
    if (!setUp) Screen == PlayRun ? game.Play(150) : game.Settle();
    setUp = true;
    if (game.Scene() != Screen) return state.SkipWithError("the screen was left while it was set up");
    FrameLoop(state, game);
}

// The game paused: one full-window picture over the frozen field. The pause
// is let go after, so that the game can end for the benchmarks that follow.
void BM_PauseFrame(benchmark::State& state) {
    LiveGame& game = LiveGame::Get();
    if (!game.Ready() || !game.DriveTo(PlayRun)) return state.SkipWithError("the game was not reached");
    game.TogglePause();
    if (!game.Paused()) return state.SkipWithError("the game did not pause");
    FrameLoop(state, game);
    game.TogglePause();
}

// One game from the die-type select's decide to its end and back to the
// main menu; the longest tick on the way in (the one that loads the game) in ms.
double OneGame(LiveGame& game) {
    double longest = 0.;
    if (!game.DriveTo(TypeSelectRun)) return -1.;
    game.Settle();
    game.Decide();
    if (!game.DriveTo(PlayRun, [&](double ms) { longest = ms > longest ? ms : longest; })) return -1.;
    game.Play(100);
    if (!game.DriveTo(MenuRun)) return -1.;
    return longest;
}

// The longest tick of the way into a game (book move, load, zoom-in, fade),
// which is the tick that loads it; manual time.
void BM_LoadTick(benchmark::State& state) {
    LiveGame& game = LiveGame::Get();
    if (!game.Ready()) return state.SkipWithError("the game could not start");
    for (auto _ : state) {
        const double ms = OneGame(game);
        if (ms < 0.) return state.SkipWithError("a game could not be played through");
        state.SetIterationTime(ms / 1000.);
    }
}

// Twenty games in a row; resident memory after each must stay flat.
void BM_TwentyGames(benchmark::State& state) {
    LiveGame& game = LiveGame::Get();
    if (!game.Ready()) return state.SkipWithError("the game could not start");
    for (auto _ : state) {
        double longest = 0.;
        for (int i = 1; i <= 20; ++i) {
            const double ms = OneGame(game);
            if (ms < 0.) return state.SkipWithError("a game could not be played through");
            longest = ms > longest ? ms : longest;
            char name[16];
            std::snprintf(name, sizeof name, "rss_%02d_MB", i);
            state.counters[name] = ResidentMb("VmRSS:");
        }
        state.counters["load_tick_max_ms"] = longest;
        state.counters["peak_rss_MB"] = ResidentMb("VmHWM:");
    }
}

// Menus and the game: CPU time of every thread of the process per frame.
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
// The title after its fade: one full-window blended picture over the clear.
BENCHMARK(BM_ScreenFrame<TitleRun>)->Name("BM_TitleFrame")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ScreenFrame<MenuRun>)->Name("BM_MenuFrame")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ScreenFrame<TypeSelectRun>)->Name("BM_TypeSelectFrame")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_ScreenFrame<PlayRun>)->Name("BM_GameFrame")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_PauseFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_EmptyFrame)->Name("BM_EmptyFrame/again")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LoadTick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_TwentyGames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
