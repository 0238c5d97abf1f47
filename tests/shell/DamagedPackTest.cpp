// The game started on a pack that lacks one member the game stage needs:
// played from the splash into a game, it ends in order, naming the member.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "GameProcess.h"
#include "shell/App.h"
#include "scenes/Game.h"
#include "scenes/SceneId.h"

namespace fs = std::filesystem;

namespace {

// Set in the child: this test program, linked beside the damaged pack, plays the game.
constexpr const char* kChildVariable = "VELKARIS_DAMAGED_PACK_CHILD";
constexpr int kTickLimit = 1500;  // a full pack is in the game after about 250
constexpr int kShownOrStuck = 9;

// The whole program on a fast clock, decide tapped on every other tick: from
// the splash through the menus into a game. Its exit code, or kShownOrStuck
// when the game showed or the program did not end by itself; the scene it
// ended on goes to standard error.
int PlayIntoAGame() {
    uint32_t clock = 1;
    int ticks = 0;
    bool shown = false, stuck = false;
    SceneId last = InfoLoad;
    LoopHooks h = AppLoopHooks();
    h.now = [&] { return clock; };
    h.sleep = [&](uint32_t) { clock += 10; };
    h.tick = [&] {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[SDL_SCANCODE_Z] = ++ticks % 2;
        TickGame();
        last = appGame->Scene();
        shown |= last == ZoomIn || last == Fade || last == PlayRun || appGame->stage != nullptr;
        if (ticks == kTickLimit && appWindow) {
            stuck = true;
            appWindow->Destroy();
        }
    };
    const int code = AppMain(h);
    std::fprintf(stderr, "child: ended on %s\n", SceneName(last));
    if (shown || stuck) std::fprintf(stderr, "child: %s\n", shown ? "the game was shown" : "it did not end");
    return shown || stuck ? kShownOrStuck : code;
}

// The built pack without one member; libzip copies the others as they are.
bool CopyPackWithout(const fs::path& from, const fs::path& to, const char* member) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    int error = 0;
    zip_t* za = zip_open(to.c_str(), 0, &error);
    if (!za) return false;
    const zip_int64_t index = zip_name_locate(za, member, ZIP_FL_NOCASE);
    if (index < 0 || zip_delete(za, static_cast<zip_uint64_t>(index)) != 0 || zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct MissingMember {
    const char* member;
    SceneId endsOn;  // the scene of the tick that ends the program
};

void PrintTo(const MissingMember& m, std::ostream* os) { *os << m.member; }

class DamagedPack : public ::testing::TestWithParam<MissingMember> {};

TEST_P(DamagedPack, EndsInOrderNamingTheMemberOnce) {
    if (std::getenv(kChildVariable)) std::exit(PlayIntoAGame());

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / ("velkaris-pack-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    // The program's folder is where its pack lies: a link to this test program beside the damaged copy.
    const fs::path self = fs::read_symlink("/proc/self/exe"), child = dir / self.filename();
    std::error_code linked;
    fs::create_hard_link(self, child, linked);
    if (linked) fs::copy_file(self, child);
    ASSERT_TRUE(CopyPackWithout(fs::path(VELKARIS_BINARY_DIR) / "data" / "mvk.dat", dir / "data" / "mvk.dat",
                                GetParam().member));

    std::string errors;
    const int code = RunGame({std::string(kChildVariable) + "=1"}, 0, child.string(), &errors,
                             {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()});
    fs::remove_all(dir);
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(Count(errors, std::string("Velkaris: ") + GetParam().member + " is missing or damaged in data/mvk.dat\n"),
              1u)
        << errors;
    EXPECT_EQ(Count(errors, "Velkaris: "), 1u) << errors;
    EXPECT_NE(errors.find(std::string("child: ended on ") + SceneName(GetParam().endsOn) + "\n"), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

// Die faces and cube are the die-type select's too, which ends the program
// when it cannot load them; the rest fail only when the game is built.
INSTANTIATE_TEST_SUITE_P(StageMembers, DamagedPack,
                         ::testing::Values(MissingMember{"data/stage.png", Quit},
                                           MissingMember{"data/img/vanish.dds", Quit},
                                           MissingMember{"data/boardw.x", Quit},
                                           MissingMember{"data/chara/01.png", Quit},
                                           MissingMember{"data/img/meter.png", Quit},
                                           MissingMember{"data/img/meter_flame.png", Quit},
                                           MissingMember{"data/img/game_pause.png", Quit},
                                           MissingMember{"data/img/lv_name.png", Quit},
                                           MissingMember{"data/board.x", Quit},
                                           MissingMember{"data/box.x", TypeSelectLoad},
                                           MissingMember{"data/planes.png", TypeSelectLoad}));

}  // namespace
