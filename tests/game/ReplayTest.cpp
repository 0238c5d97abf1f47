#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameRun.h"

namespace {

// A short recorded game per difficulty: walks, grabs, rolls, vanishes a group
// and a chain, pauses, and plays on to its end. The stage's digest at fixed
// ticks, and the running hash of every tick between, must match the golden
// file; VELKARIS_UPDATE_GOLDENS=1 rewrites the golden files instead
// (scripts/update-goldens), for a rule changed on purpose. A failing replay
// leaves every tick's digest in the build folder; VELKARIS_REPLAY_TICKS=folder
// writes them there on every run, to diff against a build of other rules.
struct ReplayCase {
    const char* name;
    Difficulty difficulty;
    DieKind kind;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

const ReplayCase Replays[] = {
    {"easy", Easy, Faces1To4},
    {"normal", Normal, Faces1To4},
    {"hard", Hard, Faces1To4},
    {"luna", Luna, Faces1To4},
};

std::filesystem::path ReplayFolder() { return std::filesystem::path(VELKARIS_TEST_SOURCE_DIR) / "game" / "replays"; }

std::filesystem::path WriteTicks(const std::filesystem::path& folder, const char* name,
                                 const std::vector<std::string>& everyTick) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / (std::string("replay-") + name + ".ticks");
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : everyTick) out << line << '\n';
    return path;
}

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

class Replay : public GameRun, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(Replay, MatchesItsGoldenDigest) {
    const ReplayCase& c = GetParam();
    std::vector<KeyChange> recording;
    std::string error;
    ASSERT_TRUE(ReadRecording(ReplayFolder() / (std::string(c.name) + ".keys"), &recording, &error)) << error;
    ASSERT_TRUE(StartGame(c.difficulty, c.kind)) << "the menus did not lead into a " << c.name << " game";
    std::vector<std::string> everyTick;
    const std::vector<std::string> digest = Play(recording, &everyTick);
    if (const char* folder = std::getenv("VELKARIS_REPLAY_TICKS"); folder && *folder)
        WriteTicks(previous / folder, c.name, everyTick);
    // Every recording plays its game to the end: the last line is the tick that ended it.
    ASSERT_FALSE(digest.empty());
    ASSERT_NE(digest.back().find(" end="), std::string::npos)
        << c.name << ": the recording ran out at tick " << recording.back().tick
        << " before its game ended; last digest:\n  " << digest.back();

    const std::filesystem::path golden = ReplayFolder() / (std::string(c.name) + ".golden");
    const char* update = std::getenv("VELKARIS_UPDATE_GOLDENS");
    if (update && *update && std::string(update) != "0") {
        std::ofstream out(golden, std::ios::trunc);
        for (const std::string& line : digest) out << line << '\n';
        ASSERT_TRUE(out) << golden << " cannot be written";
        std::printf("wrote %s (%zu lines)\n", golden.c_str(), digest.size());
        return;
    }
    const std::vector<std::string> expected = ReadLines(golden);
    ASSERT_FALSE(expected.empty()) << golden << " is missing; run scripts/update-goldens";
    const std::string difference = FirstDifference(expected, digest);
    if (difference.empty()) return;
    // Line n is tick n: diff it against the same file from the earlier rules.
    const std::filesystem::path dump = WriteTicks(VELKARIS_BINARY_DIR, c.name, everyTick);
    ADD_FAILURE() << c.name << " replay: " << difference << "\nevery tick's digest of this run: " << dump.string()
                  << " (line n is tick n; VELKARIS_REPLAY_TICKS=folder writes the same from another build)"
                  << "\n(a rule changed on purpose? run scripts/update-goldens)";
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, Replay, ::testing::ValuesIn(Replays),
                         [](const ::testing::TestParamInfo<ReplayCase>& param) { return std::string(param.param.name); });

// The comparison names the first tick and field that differ; the running hash
// only when the sampled fields are equal, naming the ticks it covers.
TEST(ReplayDigest, NamesTheFirstTickAndFieldThatDiffer) {
    const std::vector<std::string> golden = {"tick=100 score=0 dice=3:2:10 run=00aa",
                                             "tick=200 score=12 dice=3:2:10;9:4:1000 run=00bb"};
    struct {
        std::vector<std::string> replay;
        const char* expected;  // the start of the message; empty: equal
    } cases[] = {
        {golden, ""},
        {{golden[0], "tick=200 score=6 dice=3:2:10;9:4:1000 run=00bb"},
         "first difference at tick 200, field score: golden 12, replay 6"},
        {{golden[0], "tick=200 score=12 dice=3:2:10;9:3:1000 run=00bb"},
         "first difference at tick 200, field dice: golden 3:2:10;9:4:1000, replay 3:2:10;9:3:1000 (first differing "
         "die, cell:value:state: golden 9:4:1000, replay 9:3:1000)"},
        {{golden[0], "tick=200 score=12 dice=3:2:10 run=00cc"}, "first difference at tick 200, field dice"},
        {{golden[0], "tick=200 score=6 dice=3:2:10;9:4:1000 run=00cc"}, "first difference at tick 200, field score"},
        {{golden[0], "tick=200 score=12 dice=3:2:10;9:4:1000 run=00cc"},
         "ticks 101 to 200 differ (running hash); the sampled fields at tick 200 are equal"},
        {{"tick=100 score=0 dice=3:2:10 run=00cc", golden[1]},
         "ticks 1 to 100 differ (running hash); the sampled fields at tick 100 are equal"},
        {{golden[0]}, "the replay ended before the golden line"},
        {{golden[0], golden[1], "tick=250 score=12 dice= end=over run=00dd"},
         "the replay went on past the golden file's end"},
    };
    for (const auto& c : cases) {
        const std::string message = FirstDifference(golden, c.replay);
        EXPECT_EQ(message.substr(0, std::string(c.expected).size()), c.expected) << message;
        if (!*c.expected) {
            EXPECT_EQ(message, "");
        }
    }
}

// A recording that cannot be read is refused with its line named.
TEST(ReplayRecording, RefusesLinesThatAreNotRisingTicksAndKeys) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "velkaris-recording.keys";
    struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"# a comment\n0 U\n5 -\n9 ZR\n", true},
        {"0 U\n0 D\n", false},
        {"3 Q\n", false},
        {"-1 U\n", false},
        {"U 3\n", false},
        {"# nothing\n", false},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::trunc) << c.text;
        std::vector<KeyChange> out;
        std::string error;
        EXPECT_EQ(ReadRecording(path, &out, &error), c.ok) << c.text << error;
        if (!c.ok) {
            EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        }
    }
    std::filesystem::remove(path);
}

}  // namespace
