#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameRun.h"
#include "platform/drawing/FrameSavings.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/system/HashBytes.h"
#include "puzzle/Board.h"
#include "puzzle/FloorCell.h"
#include "puzzle/GameStage.h"
#include "puzzle/Random.h"
#include "scenes/Game.h"
#include "scenes/SceneId.h"
#include "shell/App.h"

namespace {

// The floor drawn in one go moves tile corners on the CPU: a channel may
// differ by this many levels, and this many pixels of a frame (edge pixels
// of a tile that flip between floor and background) by more.
constexpr int FloorLevels = 2;
constexpr int FloorFlippedPixels = 8;

std::filesystem::path Recording(const char* name) {
    return std::filesystem::path(VELKARIS_TEST_SOURCE_DIR) / "game" / "replays" / name;
}

struct Frame {
    SceneId scene;
    uint64_t hash;
};

// One whole session through every screen, played the same way each time:
// the game reseeds its random bytes, so the same keys give the same frames.
class FrameSavings : public GameRun {
protected:
    void SetUp() override {}
    void TearDown() override {}

    // The session with the savings the environment names; the frame after
    // every drawn frame goes to onFrame.
    void PlaySession(const char* savings, const std::function<void()>& onFrame) {
        // The generator's state as a new process has it: the book draws its
        // sparks' count before the program seeds it.
        Random::Seed(1);
        setenv("VELKARIS_FRAME_SAVINGS", savings, 1);
        GameRun::SetUp();
        unsetenv("VELKARIS_FRAME_SAVINGS");
        if (HasFatalFailure()) return;
        afterFrame = onFrame;
        ticks = 0;
        Session();
        afterFrame = nullptr;
        GameRun::TearDown();
    }

    static std::vector<uint32_t> BackBuffer() {
        std::vector<uint32_t> pixels(800 * 600);
        EXPECT_EQ(appGame->device->ReadBackBuffer(0, 0, 800, 600, pixels.data()), plat::GfxOk);
        return pixels;
    }
    static Frame Shown() {
        const std::vector<uint32_t> pixels = BackBuffer();

        return {appGame->Scene(), plat::HashBytes(plat::HashStart, pixels.data(), pixels.size() * 4)};
    }

private:
    static std::function<bool()> On(SceneId id) {
        return [id] { return appGame->Scene() == id; };
    }
    void Taps(const char* keys) {
        for (const char* k = keys; *k; ++k) {
            HoldOnly(std::string(1, *k));
            Tick();
            HoldOnly("");
            for (int i = 0; i < 3; ++i) Tick();
        }
    }
    void Wait(int count) {
        for (int i = 0; i < count; ++i) Tick();
    }
    // From the main menu's first row into a goal game of the difficulty and die.
    void IntoGame(Difficulty difficulty, DieKind kind) {
        ASSERT_TRUE(TapUntil('Z', On(LevelSelectRun), 10));
        Wait(30);
        Taps("DU");
        ASSERT_TRUE(TapUntil(
            'U', [difficulty] { return appGame->difficulty == difficulty; }, 4));
        ASSERT_TRUE(TapUntil('Z', On(TypeSelectRun), 10));
        Wait(30);
        Taps("DDU");
        ASSERT_TRUE(TapUntil(
            'D', [kind] { return appGame->dieKind == kind; }, 4));
        ASSERT_TRUE(TapUntil('Z', On(BookMove), 10));
        ASSERT_TRUE(TickUntil(On(PlayRun), 600));
    }
    void Session() {
        ASSERT_TRUE(TickUntil(On(TitleRun), 400));
        Wait(60);
        // The cursor moves while the page turns into the menu.
        HoldOnly("Z");
        Tick();
        HoldOnly("");
        Taps("DDU");
        ASSERT_TRUE(TickUntil(On(MenuRun), 200));
        Wait(40);

        // Options: the volume down and up, the question asked and put away.
        Taps("DDD");
        ASSERT_TRUE(TapUntil('Z', On(OptionsRun), 10));
        Wait(40);
        Taps("LLRDZDUX");
        Wait(10);
        ASSERT_TRUE(TapUntil('X', On(MenuRun), 10));
        Wait(30);

        // The records, and back.
        Taps("DD");
        ASSERT_TRUE(TapUntil('Z', On(RecordsRun), 10));
        Wait(40);
        ASSERT_TRUE(TapUntil('Z', On(MenuRun), 10));
        Wait(30);

        // A game of walks, climbs, rolls, a chain and a pause, then its end.
        IntoGame(Easy, Faces1To4);
        std::vector<KeyChange> recording;
        std::string error;
        ASSERT_TRUE(ReadRecording(Recording("easy.keys"), &recording, &error)) << error;
        recording.erase(
            std::remove_if(recording.begin(), recording.end(), [](const KeyChange& c) { return c.tick > 1950; }),
            recording.end());
        Play(recording);
        ASSERT_EQ(appGame->Scene(), PlayRun);
        // The camera turned and tilted by the right button, so that the
        // board reaches under the panel's edge.
        constexpr int RightButton = 0x0002, ShiftKey = 0x0004;
        appGame->OnMouseMove(0, 400, 300);
        for (int step = 1; step <= 12; ++step) {
            appGame->OnMouseMove(RightButton | ShiftKey, 400 + 5 * step, 300 - step);
            Tick();
        }
        for (int step = 1; step <= 8; ++step) {
            appGame->OnMouseMove(RightButton, 460, 288 + 3 * step);
            Tick();
        }
        Wait(20);
        Board* board = appGame->stage->board;
        board->firstLiveRow = 11;
        for (int c = 0; c < BoardColumns; ++c) board->cells[c + 10 * BoardColumns]->SetState(FloorCellState::Sinking);
        ASSERT_TRUE(TickUntil(On(ResultRun), 600));
        Wait(30);
        // Initials entered, then the record kept.
        Taps("URRDL");
        ASSERT_TRUE(TapUntil('Z', On(MenuRun), 20));
        Wait(30);

        // A goal game reached at once, through the easy ending into its own.
        IntoGame(Normal, Faces1To6);
        Wait(20);
        appGame->stage->level = appGame->stage->goalLevel;
        ASSERT_TRUE(TickUntil(On(EndingEasyRun), 300));
        ASSERT_TRUE(TapUntil('Z', On(ResultRun), 30));
        Wait(20);
        ASSERT_TRUE(TapUntil('Z', On(MenuRun), 20));
        Wait(20);
    }
};

TEST_F(FrameSavings, EveryFrameOfASessionIsTheFrameWithoutThem) {
    // Every saving but the floor's: the same bytes.
    std::vector<Frame> with, without;
    PlaySession("no-floor", [&] { with.push_back(Shown()); });
    ASSERT_FALSE(HasFatalFailure());

    // Without any, the floor's frames drawn once more with it are compared on their own.
    int floorFrames = 0, worstLevels = 0, mostFlipped = 0;
    PlaySession("off", [&] {
        without.push_back(Shown());
        const SceneId scene = appGame->Scene();
        if (scene != PlayRun && scene != ZoomIn && scene != Fade) return;
        const std::vector<uint32_t> plain = BackBuffer();
        appGame->device->savings.floor = true;
        DrawFrame();
        const std::vector<uint32_t> batched = BackBuffer();
        appGame->device->savings.floor = false;
        int flipped = 0, levels = 0;
        for (size_t i = 0; i < plain.size(); ++i) {
            int most = 0;
            for (int shift : {0, 8, 16}) {
                const int a = static_cast<int>((plain[i] >> shift) & 0xFF),
                          b = static_cast<int>((batched[i] >> shift) & 0xFF);
                most = std::max(most, std::abs(a - b));
            }
            if (most > FloorLevels) ++flipped;
            else levels = std::max(levels, most);
        }
        ++floorFrames;
        worstLevels = std::max(worstLevels, levels);
        mostFlipped = std::max(mostFlipped, flipped);
        // Drawn again as the frame was, for the frames after.
        DrawFrame();
    });
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(with.size(), without.size());
    ASSERT_GT(with.size(), 500u);
    for (size_t i = 0; i < with.size(); ++i) {
        ASSERT_EQ(with[i].scene, without[i].scene) << "frame " << i;
        ASSERT_EQ(with[i].hash, without[i].hash)
            << "frame " << i << " (" << SceneName(with[i].scene) << ") differs with the savings on";
    }
    EXPECT_GT(floorFrames, 100);
    EXPECT_LE(worstLevels, FloorLevels);
    EXPECT_LE(mostFlipped, FloorFlippedPixels) << "pixels that differ by more than " << FloorLevels << " levels";
    std::printf("%zu frames equal; floor batching over %d frames: at most %d levels, %d flipped pixels\n", with.size(),
                floorFrames, worstLevels, mostFlipped);
}

// The switch reads its list: everything off at once, or one saving alone.
TEST(FrameSavingsSwitch, TurnsOffWhatItNames) {
    const plat::FrameSavings on{}, off = plat::FrameSavings::AllOff();
    plat::FrameSavings noFloor{};
    noFloor.floor = false;
    plat::FrameSavings noStillNoParts{};
    noStillNoParts.layer = noStillNoParts.parts = false;
    const struct {
        const char* text;
        plat::FrameSavings expected;
    } cases[] = {
        {nullptr, on},
        {"", on},
        {"on", on},
        {"off", off},
        {"no-floor", noFloor},
        {"no-layer,no-parts", noStillNoParts},
        {"no-floor,bogus", noFloor},
        {"nofloor", on},
    };
    auto bytes = [](const plat::FrameSavings& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(unset)");
        EXPECT_EQ(bytes(plat::ParseFrameSavings(c.text)), bytes(c.expected));
    }
}

}  // namespace
