// The game started on a pack that lacks one member the game stage needs, or
// holds it damaged: played from the splash into a game, it ends in order,
// naming the member once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GameProcess.h"
#include "common/HostileFiles.h"
#include "shell/App.h"
#include "scenes/Game.h"
#include "scenes/SceneId.h"

namespace fs = std::filesystem;

namespace {

// Set in the child: this test program, linked beside the damaged pack, plays the game.
constexpr const char* kChildVariable = "VELKARIS_DAMAGED_PACK_CHILD";
constexpr int kTickLimit = 1500;  // a full pack is in the game after about 250
constexpr int kShownOrStuck = 9;
constexpr const char* kVisitEnds = "child: a visit ends\n";

// The whole program on a fast clock, decide tapped on every other tick: from
// the splash through the menus into a game. Its exit code, or kShownOrStuck
// when the game showed or the program did not end by itself; the scene it
// ended on goes to standard error, and so does a mark where a screen's leave
// step ends one visit to a screen. With closeInGame a game is expected, and
// its window is closed a while into it.
int PlayIntoAGame(bool closeInGame) {
    uint32_t clock = 1;
    int ticks = 0, inGame = 0;
    bool shown = false, stuck = false;
    SceneId last = InfoLoad;
    LoopHooks h = AppLoopHooks();
    h.now = [&] { return clock; };
    h.sleep = [&](uint32_t) { clock += 10; };
    h.tick = [&] {
        const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[SDL_SCANCODE_Z] = ++ticks % 2;
        const SceneId now = appGame->Scene();
        if (now < PageTurn && now % 3 == 2) std::fprintf(stderr, "%s", kVisitEnds);
        TickGame();
        last = appGame->Scene();
        shown |= last == ZoomIn || last == Fade || last == PlayRun || appGame->stage != nullptr;
        if (closeInGame && last == PlayRun && ++inGame == 100 && appWindow) appWindow->Destroy();
        if (ticks == kTickLimit && appWindow) {
            stuck = true;
            appWindow->Destroy();
        }
    };
    const int code = AppMain(h);
    std::fprintf(stderr, "child: ended on %s\n", SceneName(last));
    if (closeInGame) return stuck ? kShownOrStuck : code;
    if (shown || stuck) std::fprintf(stderr, "child: %s\n", shown ? "the game was shown" : "it did not end");
    return shown || stuck ? kShownOrStuck : code;
}

// The built pack with one member taken away (no replacement) or replaced;
// libzip copies the others as they are.
bool CopyPackWith(const fs::path& from, const fs::path& to, const char* member, const std::string* replacement) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    int error = 0;
    zip_t* za = zip_open(to.c_str(), 0, &error);
    if (!za) return false;
    const zip_int64_t index = zip_name_locate(za, member, ZIP_FL_NOCASE);
    bool changed = false;
    if (index >= 0 && !replacement) {
        changed = zip_delete(za, static_cast<zip_uint64_t>(index)) == 0;
    } else if (index >= 0) {
        zip_source_t* source = zip_source_buffer(za, replacement->data(), replacement->size(), 0);
        changed = source && zip_file_replace(za, static_cast<zip_uint64_t>(index), source, 0) == 0;
        if (source && !changed) zip_source_free(source);
        // Stored plain: the game reads a member with or without the password.
        changed = changed && zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_NONE, nullptr) == 0;
    }
    if (!changed || zip_close(za) != 0) {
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

// The first line said twice within one visit to a screen; empty when none was.
std::string RepeatedInAVisit(const std::string& errors) {
    std::set<std::string> said;
    size_t start = 0;
    for (size_t end = errors.find('\n'); end != std::string::npos; start = end + 1, end = errors.find('\n', start)) {
        const std::string line = errors.substr(start, end - start + 1);
        if (line == kVisitEnds) said.clear();
        else if (!said.insert(line).second) return line;
    }
    return {};
}

struct SpoiltMember {
    const char* member;
    SceneId endsOn;                 // the scene of the tick that ends the program
    bool junk = false;              // a few bytes no loader takes ...
    const char* hostile = nullptr;  // ... or a file of tests/hostile in its place; neither: it is missing
};

void PrintTo(const SpoiltMember& m, std::ostream* os) {
    *os << m.member;
    if (m.hostile) *os << " as " << m.hostile;
    else *os << (m.junk ? " as junk" : " missing");
}

class DamagedPack : public ::testing::TestWithParam<SpoiltMember> {};

TEST_P(DamagedPack, EndsInOrderNamingTheMemberOnce) {
    if (std::getenv(kChildVariable)) std::exit(PlayIntoAGame(false));

    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::temp_directory_path() / ("velkaris-pack-" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    // The program's folder is where its pack lies: a link to this test program beside the damaged copy.
    const fs::path self = fs::read_symlink("/proc/self/exe"), child = dir / self.filename();
    std::error_code linked;
    fs::create_hard_link(self, child, linked);
    if (linked) fs::copy_file(self, child);
    std::string damaged;
    if (GetParam().hostile) {
        damaged = ReadHostileText(GetParam().hostile);
        ASSERT_FALSE(damaged.empty()) << GetParam().hostile;
    } else if (GetParam().junk) {
        damaged = "junk";
    }
    ASSERT_TRUE(CopyPackWith(fs::path(VELKARIS_BINARY_DIR) / "data" / "mvk.dat", dir / "data" / "mvk.dat",
                             GetParam().member, GetParam().junk || GetParam().hostile ? &damaged : nullptr));

    std::string errors;
    const int code = RunGame({std::string(kChildVariable) + "=1"}, 0, child.string(), &errors,
                             {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()});
    fs::remove_all(dir);
    EXPECT_EQ(code, 0) << errors;
    EXPECT_EQ(Count(errors, std::string("Velkaris: ") + GetParam().member + " is missing or damaged in data/mvk.dat\n"),
              1u)
        << errors;
    EXPECT_EQ(Count(errors, "Velkaris: "), 1u) << errors;
    EXPECT_EQ(Count(errors, GetParam().member), 1u) << errors;
    // Several owners may load one member: what refuses it is said once a visit.
    EXPECT_EQ(RepeatedInAVisit(errors), "") << errors;
    EXPECT_NE(errors.find(std::string("child: ended on ") + SceneName(GetParam().endsOn) + "\n"), std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

// Die faces and cube are the die-type select's too, which ends the program
// when it cannot load them; the rest fail only when the game is built.
INSTANTIATE_TEST_SUITE_P(StageMembers, DamagedPack,
                         ::testing::Values(SpoiltMember{"data/stage.png", Quit},
                                           SpoiltMember{"data/img/vanish.dds", Quit},
                                           SpoiltMember{"data/boardw.x", Quit},
                                           SpoiltMember{"data/chara/01.png", Quit},
                                           SpoiltMember{"data/img/meter.png", Quit},
                                           SpoiltMember{"data/img/meter_flame.png", Quit},
                                           SpoiltMember{"data/img/game_pause.png", Quit},
                                           SpoiltMember{"data/img/lv_name.png", Quit},
                                           SpoiltMember{"data/board.x", Quit},
                                           SpoiltMember{"data/box.x", TypeSelectLoad},
                                           SpoiltMember{"data/planes.png", TypeSelectLoad}));
// The same members damaged. Three owners load data/board.x, and
// data/img/vanish.dds is decoded ahead of its load.
INSTANTIATE_TEST_SUITE_P(DamagedMembers, DamagedPack,
                         ::testing::Values(SpoiltMember{"data/stage.png", Quit, true},
                                           SpoiltMember{"data/img/vanish.dds", Quit, true},
                                           SpoiltMember{"data/boardw.x", Quit, true},
                                           SpoiltMember{"data/chara/01.png", Quit, true},
                                           SpoiltMember{"data/img/meter.png", Quit, true},
                                           SpoiltMember{"data/img/lv_name.png", Quit, true},
                                           SpoiltMember{"data/board.x", Quit, true},
                                           SpoiltMember{"data/board.x", Quit, false, "x-declares-2p28-vertices.x"},
                                           SpoiltMember{"data/board.x", Quit, false, "x-aborts-importer.x"},
                                           SpoiltMember{"data/img/vanish.dds", Quit, false, "dds-declares-16384x16384.dds"},
                                           SpoiltMember{"data/img/vanish.dds", Quit, false, "dds-declares-1024x1024-with-64-bytes.dds"},
                                           SpoiltMember{"data/box.x", TypeSelectLoad, true},
                                           SpoiltMember{"data/box.x", TypeSelectLoad, false, "box-with-three-materials.x"},
                                           SpoiltMember{"data/planes.png", TypeSelectLoad, true}));

// The sanitizer build carries its own suppressions for what the libraries
// keep for good (fontconfig's set-up for the game's glyphs, the GL driver's),
// so that a game played and closed ends with 0 without LSAN_OPTIONS.
TEST(WholePack, AGameClosedEndsCleanWithoutOutsideSuppressions) {
    if (std::getenv(kChildVariable)) std::exit(PlayIntoAGame(true));
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string errors;
    const int code =
        RunGame({std::string(kChildVariable) + "=1", "LSAN_OPTIONS"}, 0, fs::read_symlink("/proc/self/exe").string(),
                &errors, {std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()});
    EXPECT_EQ(code, 0) << errors;
    EXPECT_NE(errors.find("child: ended on PlayRun\n"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
}

}  // namespace
