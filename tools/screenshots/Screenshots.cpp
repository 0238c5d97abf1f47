// Plays the real game headless, as WholeGame's test does, and writes frames
// of its screens as PNGs.
//   velkaris_screenshots DIR           the README's pictures, half size
//   velkaris_screenshots --all DIR     every screen at full size, for checking the art
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "Canvas.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/system/Window.h"
#include "puzzle/Board.h"
#include "puzzle/Die.h"
#include "puzzle/GameStage.h"
#include "shell/App.h"
#include "scenes/Game.h"

namespace {

// Both sides are even, so the half-size pictures come out at 400 by 300 with each screen pixel in
// exactly one 2 by 2 block.
constexpr int kWidth = 800, kHeight = 600;

// Plays the game from inside the process: keys are written into SDL's key table, ticks are run by
// hand, and the scene number tells when a screen has come up. Run strings these helpers together
// and stops at the first false. dir has to be absolute and to exist before Run, because main
// changes the working directory and Shot creates no folders.
struct Shooter {
    std::filesystem::path dir;
    bool all = false;

    // SDL hands out a pointer to its own key table, so writing there makes a key look pressed to
    // code that polls it, with no key event queued. The key stays down until Release.
    static void Hold(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 1; }
    static void Release(SDL_Scancode key) { const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = 0; }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            SDL_PumpEvents();
            TickGame();
        }
    }
    // The condition is tested before each tick and once more at the end: if it already holds, no
    // tick runs, and with a limit of 10 the tenth tick still counts.
    bool TickUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Tick();
        return done();
    }
    // Presses again when a key had no effect. A press costs two ticks and then up to 30 of
    // waiting, so 10 presses give up after at most 320 ticks.
    bool TapUntil(SDL_Scancode key, const std::function<bool()>& done, int presses) {
        for (int i = 0; i < presses && !done(); ++i) {
            Tap(key);
            TickUntil(done, 30);
        }
        return done();
    }
    // One tick with the key down and one with it up, so that two taps of the same key in a row are
    // seen as two presses.
    void Tap(SDL_Scancode key) {
        Hold(key);
        Tick();
        Release(key);
        Tick();
    }
    static std::function<bool()> On(SceneId id) {
        return [id] { return appGame->Scene() == id; };
    }
    // The frame as the loop draws it; the README's pictures at half size.
    bool Shot(const char* name, bool readme) {
        // A picture that is not wanted counts as a success; otherwise Run would stop at the first
        // screen outside the README's set.
        if (!all && !readme) return true;
        DrawFrame();
        std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
        if (appGame->device->ReadBackBuffer(0, 0, kWidth, kHeight, px.data()) < 0) return false;
        // The side of the block of screen pixels averaged into one picture pixel; 1 copies the
        // frame unchanged.
        const int k = all ? 1 : 2;
        assetgen::Canvas c(kWidth / k, kHeight / k);
        for (int y = 0; y < kHeight / k; ++y)
            for (int x = 0; x < kWidth / k; ++x) {
                int sum[3] = {};
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx) {
                        // With k = 2, picture pixel (3, 1) at dx = 0, dy = 1 reads row 3, column
                        // 6: index 3 * 800 + 6 = 2406.
                        const uint32_t p = px[static_cast<size_t>(y * k + dy) * kWidth + x * k + dx];
                        // The shifts are 16, 8 and 0, so 0x00FF8040 adds 255, 128 and 64 to red,
                        // green and blue. The top byte is ignored and the picture is written
                        // opaque.
                        for (int ch = 0; ch < 3; ++ch) sum[ch] += (p >> (16 - 8 * ch)) & 0xFF;
                    }
                const int n = k * k;
                c.Set(x, y, {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                             static_cast<uint8_t>(sum[2] / n), 255});
            }
        std::string png;
        if (!c.EncodePng(&png)) return false;
        std::ofstream out(dir / (std::string(name) + ".png"), std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        return static_cast<bool>(out);
    }

    // Dice spread over the board, and among them three touching dice of one
    // number that vanish as a rolled die would make them vanish, one of them
    // carried over from an earlier group so that the chain shows.
    void MakeChain() {
        Board* board = appGame->stage->board;
        // Rows are counted from the first live row. None of the spread cells below touches columns
        // 4 to 6 of this row; the nearest in the row is column 8, which leaves column 7 between.
        const int r = board->firstLiveRow + 4;
        static const int kSpread[][2] = {{1, 2}, {2, 5}, {6, 1}, {7, 6}, {9, 3}, {10, 7}, {3, 8}, {8, 4}, {0, 6}, {5, 6}};
        for (const auto& at : kSpread) board->SpawnDie(at[0], board->firstLiveRow + at[1]);
        for (int c = 4; c < 7; ++c) board->SpawnDie(c, r);
        // New dice rise with the board's scroll; these stand at once.
        for (Die* d : board->dice)
            if (d && d->state == DieState::Appearing) d->state = DieState::Idle;
        Die* group[3] = {board->DieAt(4, r), board->DieAt(5, r), board->DieAt(6, r)};
        // All three are checked before any is changed, so a missing die never leaves a half-made
        // group.
        for (Die* d : group)
            if (!d) {
                std::fprintf(stderr, "screenshots: no room for the chain's dice\n");
                return;
            }
        // The faces and the earlier chain count have to be in place before Match looks at the
        // group.
        for (Die* d : group) d->faces[0] = 2;
        group[0]->chain = 2;
        board->Match(4, r);
    }

    bool Run() {
        if (!TickUntil(On(InfoRun), 10)) return false;
        Tick(30);
        if (!Shot("info", false)) return false;
        if (!TickUntil(On(TitleRun), 400)) return false;
        Tick(60);
        if (!Shot("title", false)) return false;
        if (!TapUntil(SDL_SCANCODE_Z, [] { return appGame->Scene() == MenuRun; }, 10)) return false;
        // Three pictures come from this one scene: as soon as it is seen, 8 ticks later and 40
        // after that. The ticks run whether or not a picture is written, so both modes play the
        // same course.
        if (!Shot("menu-turn-start", false)) return false;
        Tick(8);
        if (!Shot("menu-turn", false)) return false;
        Tick(40);
        if (!Shot("menu", true)) return false;

        // Options, with the question open; then back.
        for (int i = 0; i < 3; ++i) Tap(SDL_SCANCODE_DOWN);
        if (!TapUntil(SDL_SCANCODE_Z, On(OptionsRun), 10)) return false;
        Tick(80);
        if (!Shot("options", false)) return false;
        Tap(SDL_SCANCODE_DOWN);
        Tap(SDL_SCANCODE_Z);
        if (!Shot("options-question", false)) return false;
        Tap(SDL_SCANCODE_X);
        Tap(SDL_SCANCODE_UP);
        if (!TapUntil(SDL_SCANCODE_X, On(MenuRun), 10)) return false;
        Tick(60);

        // The records, from the menu's third row.
        Tap(SDL_SCANCODE_DOWN);
        // Two steps reach the third row only from the first, so this counts on the menu coming
        // back with its cursor at the top.
        Tap(SDL_SCANCODE_DOWN);
        if (!TapUntil(SDL_SCANCODE_Z, On(RecordsRun), 10)) return false;
        Tick(5);
        if (!Shot("records", true)) return false;
        if (!TapUntil(SDL_SCANCODE_Z, On(MenuRun), 10)) return false;
        Tick(60);

        // A game towards the goal: easy, the first kind of die.
        if (!TapUntil(SDL_SCANCODE_Z, On(LevelSelectRun), 10)) return false;
        Tick(80);
        if (!Shot("level-select", false)) return false;
        Tap(SDL_SCANCODE_UP);
        if (!TapUntil(SDL_SCANCODE_Z, On(TypeSelectRun), 10)) return false;
        Tick(80);
        if (!Shot("type-select", false)) return false;
        if (!TapUntil(SDL_SCANCODE_Z, [] { return appGame->Scene() == BookMove; }, 10)) return false;
        Tick(40);
        if (!Shot("book-move", false)) return false;
        if (!TickUntil(On(PlayRun), 600)) return false;
        // Dice appear while the character walks up and grabs one.
        for (SDL_Scancode key : {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_Z}) {
            // Held for 25 ticks rather than tapped, then one tick with the key up, so that the
            // three keys never overlap.
            Hold(key);
            Tick(25);
            Release(key);
            Tick();
        }
        Tick(400);
        if (!Shot("play", false)) return false;
        MakeChain();
        Tick(20);
        if (!Shot("play-chain", true)) return false;
        Tap(SDL_SCANCODE_X);
        if (!Shot("pause", false)) return false;
        Tap(SDL_SCANCODE_X);

        // The goal reached: the easy ending, then the result with its initials.
        appGame->stage->AddScore(3000);
        if (!TickUntil([] { return appGame->Scene() == EndingEasyRun; }, 200)) return false;
        Tick(100);
        if (!Shot("ending", false)) return false;
        // Like TapUntil, but with up to 60 ticks of waiting after each press. If 40 presses are
        // not enough, the next line waits on without touching a key.
        for (int i = 0; i < 40 && appGame->Scene() != ResultRun; ++i) {
            Tap(SDL_SCANCODE_Z);
            TickUntil(On(ResultRun), 60);
        }
        if (!TickUntil(On(ResultRun), 2000)) return false;
        Tick(5);
        Tap(SDL_SCANCODE_UP);
        if (!Shot("result", false)) return false;
        return true;
    }
};

}  // namespace

namespace {

constexpr const char* Usage = "usage: velkaris_screenshots [--all] DIR";

// The folder to write into, or null after saying why not. A word that starts
// with '-' is an option or a mistake, never a folder.
const char* ReadArguments(int argc, char** argv, bool* all, int* exitCode) {
    const char* dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            // Help is the only null return that sets the exit code; after a mistake the caller's
            // own value stands.
            std::printf("%s\n  writes the README's pictures into DIR; --all: every screen at full size\n", Usage);
            *exitCode = 0;
            return nullptr;
        }
        if (std::strcmp(arg, "--all") == 0) {
            *all = true;
        } else if (arg[0] == '-') {
            std::fprintf(stderr, "velkaris_screenshots: unknown option %s (a folder may not start with '-'); %s\n", arg,
                         Usage);
            return nullptr;
        } else if (dir) {
            std::fprintf(stderr, "velkaris_screenshots: one folder only, not also %s; %s\n", arg, Usage);
            return nullptr;
        } else {
            dir = arg;
        }
    }
    // An empty word counts as no folder. The pointer returned points into argv, so it stays valid
    // throughout main.
    if (!dir || !*dir) std::fprintf(stderr, "velkaris_screenshots: no folder given; %s\n", Usage);
    return dir && *dir ? dir : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Shooter s;
    // 2 stands for a mistake on the command line, 1 for a run that failed.
    int exitCode = 2;
    const char* dir = ReadArguments(argc, argv, &s.all, &exitCode);
    if (!dir) return exitCode;
    std::error_code error;
    // Resolved while the starting directory is still current. A relative DIR would otherwise end
    // up in the temporary home, which is deleted at the end.
    s.dir = std::filesystem::absolute(dir, error);
    if (!error) std::filesystem::create_directories(s.dir, error);
    if (error) {
        std::fprintf(stderr, "velkaris_screenshots: cannot make the folder %s: %s\n", dir, error.message().c_str());
        return 1;
    }
    // The final 0 keeps a driver already set in the environment. Both have to be set before
    // InitApp.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // A records file of our own below a folder of our own.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("velkaris-screenshots-" + std::to_string(getpid()));
    // The process id in the name keeps runs at the same time apart.
    std::filesystem::create_directories(home / "data");
    {
        // The stream closes at the end of this block, so the rows are on disk before the game
        // starts. Binary mode keeps the line ends exactly as written.
        std::ofstream res(home / "data" / "res.csv", std::ios::binary);
        const char* rows[] = {"\"1\",\"12840\",\"5\",\"2\",\"00:21:07\",\"ANA\"", "\"2\",\"9315\",\"4\",\"1\",\"00:17:42\",\"BEN\"",
                              "\"3\",\"3007\",\"3\",\"0\",\"00:06:55\",\"CAT\"", "\"4\",\"1260\",\"2\",\"3\",\"00:03:18\",\"DAN\""};
        for (const char* r : rows) res << r << "\r\n";
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(home);
    bool ok = InitApp(nullptr);
    if (ok) {
        appMainWindow = appWindow->hWnd;
        ok = s.Run();
        // Run also returns false when a picture cannot be read back or written; the scene number
        // shows how far it got.
        if (!ok) std::fprintf(stderr, "screenshots: the game did not reach the next screen (scene %d)\n",
                              static_cast<int>(appGame->Scene()));
    } else {
        std::fprintf(stderr, "screenshots: the game could not start: %s\n", SDL_GetError());
    }
    // Runs after a failed start too, and only once SDL's error text has been printed. The order
    // from here matters: the game shuts down while its home still exists, then the directory is
    // left, then it is deleted.
    ShutdownApp();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(home);
    return ok ? 0 : 1;
}
