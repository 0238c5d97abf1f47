/*
 * Exercises start-up, the message pump, ticks and drawing in two ways. The fixture tests call
 * InitApp in this process, put synthetic events on SDL's queue and read the shared globals
 * appWindow, appGame and appReady afterwards; a pushed event has no effect until PumpMessages
 * runs, directly or inside RunMainLoop. The GameBinary and GameCopy tests start the built program
 * through RunGame instead and judge it by its exit code and standard error. GameSound calls
 * InitApp itself, because its audio settings must be in place first.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/SoundPlayer.h"
#include "graphics/Renderer.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/system/Window.h"
#include "shell/App.h"
#include "scenes/Game.h"
#include "GameProcess.h"

namespace {

// The real start-up, window and game, driven by synthetic window events.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but googletest still runs TearDown, so
        // ShutdownApp also follows a failed InitApp.
        ASSERT_TRUE(InitApp(nullptr)) << SDL_GetError();
        appMainWindow = appWindow->hWnd;
    }
    void TearDown() override { ShutdownApp(); }

    // SDL_PushEvent gives 1 when queued, 0 when an event filter drops the event and a negative
    // value on error, so a filtered event fails too. SDL copies the event, which lets the by-value
    // parameter go out of scope. The assertion only leaves this helper; the calling test runs on.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Sets the key symbol but no scancode, and keeps the pressed state in line with the type.
    // Pushing an event does not change what SDL_GetKeyboardState reports.
    void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(appWindow->Native()->Sdl());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        Push(e);
    }
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(appWindow->Native()->Sdl());
        e.window.event = event;
        Push(e);
    }
    // The buttons argument is an SDL button mask, not a button number: 0 is a plain move,
    // SDL_BUTTON_RMASK a move with the right button held.
    void PushMotion(int x, int y, Uint32 buttons) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(appWindow->Native()->Sdl());
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = buttons;
        Push(e);
    }
};

TEST_F(AppFixture, StartsActiveWithTheCreationEventsDiscarded) {
    EXPECT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 1);
    EXPECT_EQ(appReady, 1);
    // Four letters of "Test" and eight uppercase hexadecimal digits make 12; the search for other
    // characters starts at index 4, just past the prefix.
    EXPECT_EQ(appWindow->className.size(), 12u);
    EXPECT_EQ(appWindow->className.rfind("Test", 0), 0u);
    EXPECT_EQ(appWindow->className.find_first_not_of("0123456789ABCDEF", 4), std::string::npos);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(appWindow->Native()->Sdl(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_STREQ(SDL_GetWindowTitle(appWindow->Native()->Sdl()), "Velkaris");
    EXPECT_FALSE(SDL_GetWindowFlags(appWindow->Native()->Sdl()) & SDL_WINDOW_RESIZABLE);
}

TEST_F(AppFixture, EscapeDownEndsTheLoopInTheSamePump) {
    PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    EXPECT_FALSE(appWindow->PumpMessages());
    EXPECT_EQ(appWindow->hWnd, nullptr);
    // The result stays false once the window is gone, so pumping again cannot restart a loop that
    // has ended.
    EXPECT_FALSE(appWindow->PumpMessages());
}

TEST_F(AppFixture, EscapeUpAndOtherKeysDoNothing) {
    PushKey(SDL_KEYUP, SDLK_ESCAPE);
    PushKey(SDL_KEYDOWN, SDLK_z);
    PushKey(SDL_KEYUP, SDLK_z);
    EXPECT_TRUE(appWindow->PumpMessages());
    EXPECT_NE(appWindow->hWnd, nullptr);
}

TEST_F(AppFixture, CloseBoxAndQuitRequestDestroyTheWindow) {
    // This close event is addressed to one window, while the SDL_QUIT of the next test concerns
    // the whole application; both must end the same way.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(appWindow->PumpMessages());
    EXPECT_EQ(appWindow->hWnd, nullptr);
}

TEST_F(AppFixture, QuitRequestDestroysTheWindow) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    EXPECT_FALSE(appWindow->PumpMessages());
    EXPECT_EQ(appWindow->hWnd, nullptr);
}

TEST_F(AppFixture, InactiveWindowPausesTicks) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 0);
    // Three ticks are one more than the two that reach InfoRun below, so an unchanged phase means
    // that paused ticks do nothing, not that they are slow.
    for (int i = 0; i < 3; ++i) TickGame();
    EXPECT_EQ(appGame->phase, GamePhase::Boot);
    EXPECT_EQ(appGame->Scene(), InfoLoad);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 1);
    TickGame();  // Boot
    TickGame();  // InfoLoad -> InfoRun
    EXPECT_EQ(appGame->phase, GamePhase::Running);
    EXPECT_EQ(appGame->Scene(), InfoRun);

    // Minimizing must clear the flag by itself: no focus loss is pushed with it.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 0);
}

TEST_F(AppFixture, WindowEventsReachTheGameOnlyOnceReady) {
    appReady = 0;  // as during start-up, when the window exists before the game
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushMotion(100, 100, SDL_BUTTON_RMASK);
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 1);
    EXPECT_EQ(appGame->lastMouseX, 0);
    appReady = 1;
    // Pushed again because the pump above already took the first focus loss off the queue without
    // passing it on.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->active, 0);
}

TEST_F(AppFixture, RightDragMovesTheCameraInClientCoordinates) {
    PushMotion(100, 100, 0);
    PushMotion(100, 90, SDL_BUTTON_RMASK);
    PushMotion(900, 10, SDL_BUTTON_RMASK);  // outside the client area: dropped
    ASSERT_TRUE(appWindow->PumpMessages());
    EXPECT_EQ(appGame->cameraPitch, 35);
    // Still the second motion's position: the third, at x = 900, lies beyond the 800 pixel width
    // and must not be remembered either.
    EXPECT_EQ(appGame->lastMouseX, 100);
    EXPECT_EQ(appGame->lastMouseY, 90);
}

TEST_F(AppFixture, UpdateFalseDestroysTheWindowAndNoTickFollows) {
    TickGame();  // Boot
    appGame->SetScene(Quit);
    TickGame();
    // The window goes within TickGame itself, before any pump; the false from the next pump is
    // what stops RunMainLoop.
    EXPECT_EQ(appWindow->hWnd, nullptr);
    EXPECT_FALSE(appWindow->PumpMessages());
}

TEST_F(AppFixture, MainLoopRunsUntilEscape) {
    // A fast clock: 10 ms a pass, so a tick every other pass.
    uint32_t clock = 1;
    int ticks = 0, frames = 0;
    // The pump hook stays the application's own, so the Escape pushed below takes the real path.
    LoopHooks h = AppLoopHooks();
    h.now = [&] { return clock; };
    h.sleep = [&](uint32_t) { clock += 10; };
    h.tick = [&] {
        TickGame();
        // The next pump sees the key and ends the loop before another tick, which is why the count
        // stops at exactly 300.
        if (++ticks == 300) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    };
    h.frame = [&] {
        DrawFrame();
        ++frames;
    };
    RunMainLoop(h);
    EXPECT_EQ(ticks, 300);
    // 300 ticks at 20 ms are 6000 ms, or 600 passes; a frame every fourth pass gives about 150,
    // and 140 leaves some margin.
    EXPECT_GE(frames, 140);  // a frame every fourth pass of 10 ms
    EXPECT_EQ(appWindow->hWnd, nullptr);
    // Boot, the splash's load, 151 run ticks and its leave, then the title.
    EXPECT_EQ(appGame->Scene(), TitleRun);
}

TEST_F(AppFixture, FramesAppearOnlyOnceTheFirstTickRanAndAreClearedInTheClearColour) {
    // A start value that is not black, so a read that leaves the pixel untouched cannot pass for
    // the black frame.
    uint32_t pixel = 0x12345678;
    appGame->renderer->clearColour = 0xFF204060;
    DrawFrame();  // before the first tick: nothing presented, nothing cleared
    ASSERT_GE(appGame->device->ReadBackBuffer(400, 300, 1, 1, &pixel), 0);
    EXPECT_EQ(pixel & 0xFFFFFF, 0u) << "the window's first black frame";

    TickGame();  // Boot
    // A run step presents; with nothing loaded no picture covers the clear colour.
    appGame->SetScene(InfoRun);
    DrawFrame();
    ASSERT_GE(appGame->device->ReadBackBuffer(400, 300, 1, 1, &pixel), 0);
    // The mask drops the top byte, so 0xFF204060 is compared as 0x204060.
    EXPECT_EQ(pixel & 0xFFFFFF, 0x204060u);
}

TEST(GameBinary, QuitRequestEndsWithZero) {
    // SIGINT comes after 1500 ms. A program killed by the signal would give -2, so 0 shows that it
    // was handled as a quit.
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen"}, 1500), 0);
}

TEST(GameBinary, NoWindowEndsWithEFail) {
    std::string errors;
    // With 0 for the delay no SIGINT is ever sent: the program has to end by itself, or this call
    // does not return.
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=nosuchdriver"}, 0, VELKARIS_GAME_BINARY, &errors), 5);
    EXPECT_NE(errors.find("Velkaris could not start: no video output"), std::string::npos) << errors;
}

// Over ssh, say: without a display SDL would fall back to its offscreen driver
// and the game would run on unseen.
TEST(GameBinary, NoDisplayEndsWithEFailAndSaysSo) {
    std::string errors;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}, 10000, VELKARIS_GAME_BINARY,
                      &errors),
              5);
    // Well under the 10 s after which SIGINT would be sent, so the program gave up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(errors,
              "Velkaris: no display to open a window on; "
              "set DISPLAY, or SDL_VIDEODRIVER=offscreen for a headless run\n");
}

// A copy of the binary in a folder of its own, with or without the pack beside it.
class GameCopy : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep parallel runs and the tests of this fixture out
        // of each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("velkaris-copy-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "data");
        std::filesystem::copy_file(VELKARIS_GAME_BINARY, dir / "velkaris");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Binary() const { return (dir / "velkaris").string(); }
    std::filesystem::path dir;
};

TEST_F(GameCopy, MissingArchiveEndsWithEFail) {
    std::string errors;
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen"}, 0, Binary(), &errors), 5);
    EXPECT_NE(errors.find("data/mvk.dat is missing"), std::string::npos) << errors;
}

TEST_F(GameCopy, DamagedArchiveEndsWithEFail) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "data" / "mvk.dat") << "PK not really an archive";
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen"}, 0, Binary()), 5);
}

TEST_F(GameCopy, WrongPasswordEndsWithEFail) {
    std::filesystem::copy_file(std::string(VELKARIS_BINARY_DIR) + "/data/mvk.dat", dir / "data" / "mvk.dat");
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen", "VELKARIS_ARCHIVE_PASSWORD=not-the-key"}, 0, Binary()), 5);
    // The control run: it shows that the copied pack is intact and only the password made the
    // first run fail.
    EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen"}, 1500, Binary()), 0) << "the same copy starts with the right key";
}

// The cursor sound reaches the audio output: captured through SDL's disk driver.
TEST(GameSound, CursorSoundPlaysForReal) {
    std::string capture = std::filesystem::temp_directory_path() / ("velkaris-cursor-" + std::to_string(getpid()) + ".raw");
    // Both variables must be set before InitApp, as SDL reads them when it opens the audio output.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    ASSERT_TRUE(InitApp(nullptr));
    ASSERT_NE(appGame->cursorSound, nullptr);
    appGame->PlaySoundOnce(appGame->cursorSound);
    // Playback runs in real time on SDL's audio thread, so the sound needs this wait to reach the
    // file.
    SDL_Delay(400);
    ShutdownApp();
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(capture.c_str());
    // 4410 frames of 4 bytes, 17640 bytes in all, taking 44100 Hz as the rate.
    ASSERT_GT(bytes.size(), 44100u / 10 * 4) << "at least 100 ms of 16-bit stereo";
    int loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Joins two bytes, low one first. The casts to uint8_t prevent sign extension: 0x18 and
        // 0xFC give 0xFC18, which is -1000 and just not loud.
        int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        loud += v > 1000 || v < -1000;
    }
    EXPECT_GT(loud, 100) << "the blip is audible in the output";
}

}  // namespace
