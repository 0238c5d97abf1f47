/*
 * Drives the real program from a test by writing key states and ticking it, and turns the stage
 * into text that can be compared with a golden file. SetUp starts the app in a folder of its own,
 * StartGame walks the menus, and Play feeds a recording and returns sampled digest lines.
 * FirstDifference then explains the first line that does not match. StageDigest reads the stage
 * through appGame without checks, so it needs a game that StartGame or a like walk has opened.
 */
#include "game/GameRun.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "puzzle/Board.h"
#include "puzzle/Die.h"
#include "puzzle/GameStage.h"
#include "puzzle/PlayerActor.h"
#include "shell/App.h"
#include "scenes/Game.h"

namespace {

SDL_Scancode ScanCodeOf(char key) {
    switch (key) {
        case 'U': return SDL_SCANCODE_UP;
        case 'D': return SDL_SCANCODE_DOWN;
        case 'L': return SDL_SCANCODE_LEFT;
        case 'R': return SDL_SCANCODE_RIGHT;
        case 'Z': return SDL_SCANCODE_Z;
        case 'X': return SDL_SCANCODE_X;
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

// Both the letters a recording may use and the keys HoldOnly sets, so a letter added here needs
// its case in ScanCodeOf.
constexpr const char* RecordingKeys = "UDLRZX";

// "name=value" fields of one digest line, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        // A word without '=' becomes a name with an empty value.
        const size_t eq = word.find('=');
        fields.emplace_back(word.substr(0, eq), eq == std::string::npos ? "" : word.substr(eq + 1));
    }
    return fields;
}

std::string Field(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& name) {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    // A placeholder rather than an empty string, so that a field missing from one line differs
    // from one that is present but empty.
    return "(none)";
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

// The dice as "cell:value:state" entries; the first entry that differs.
std::string DiceDifference(const std::string& golden, const std::string& replay) {
    const std::vector<std::string> a = Split(golden, ';'), b = Split(replay, ';');
    // Runs to the end of the longer list, so an extra die on either side is reported too.
    for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
        const std::string x = i < a.size() ? a[i] : "(no more dice)";
        const std::string y = i < b.size() ? b[i] : "(no more dice)";
        if (x != y) return " (first differing die, cell:value:state: golden " + x + ", replay " + y + ")";
    }
    return "";
}

}  // namespace

bool ReadRecording(const std::filesystem::path& path, std::vector<KeyChange>* out, std::string* error) {
    out->clear();
    std::ifstream in(path);
    if (!in) {
        *error = path.string() + ": cannot be read";
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        KeyChange change{};
        // Ticks must rise strictly because Play takes the changes in order and matches each by
        // equality: one that lay behind the current tick would never be applied and would hold
        // back those after it.
        if (!(words >> change.tick >> change.keys) || change.tick < 0 ||
            (!out->empty() && change.tick <= out->back().tick) ||
            (change.keys != "-" && change.keys.find_first_not_of(RecordingKeys) != std::string::npos)) {
            *error = path.string() + ":" + std::to_string(number) + ": expected a rising tick and keys of " +
                     RecordingKeys + " or '-'";
            return false;
        }
        // The file needs a visible mark for no keys, as a blank cannot be read as a word; in
        // memory it is the empty string.
        if (change.keys == "-") change.keys.clear();
        out->push_back(change);
    }
    // An empty recording is refused because Play takes its length from the last change.
    if (out->empty()) *error = path.string() + ": no key changes";
    return !out->empty();
}

bool WriteRecording(const std::filesystem::path& path, const std::vector<KeyChange>& changes) {
    std::ofstream out(path, std::ios::trunc);
    out << "# tick keys: from the game's first tick (0), U D L R arrows, Z decide, X cancel, - none\n";
    for (const KeyChange& c : changes) out << c.tick << ' ' << (c.keys.empty() ? "-" : c.keys) << '\n';
    return static_cast<bool>(out);
}

std::string StageDigest(int tick) {
    const GameStage* stage = appGame->stage;
    const Board* board = stage->board;
    const PlayerActor* player = stage->player;
    auto hex = [](auto state) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(state));
        return std::string(text);
    };
    std::ostringstream out;
    out << "tick=" << tick << " score=" << stage->Score() << " level=" << stage->level
        << " chain=" << stage->maxChain << " penalties=" << board->penaltyCount
        << " firstLiveRow=" << board->firstLiveRow << " paused=" << stage->paused << " player=" << player->column
        << ',' << player->row << ':' << hex(player->state) << " dice=";
    const char* sep = "";
    for (int i = 0; i < BoardCellCount; ++i) {
        const Die* die = board->dice[i];
        // Empty cells are left out, so the cell index is written with each die: value 3 in state
        // 0x10 at cell 12 gives "12:3:10".
        if (!die) continue;
        out << sep << i << ':' << FaceIndexToValue(die->faces[0]) << ':' << hex(die->state);
        sep = ";";
    }
    return out.str();
}

uint64_t DigestHash(uint64_t hash, const std::string& text) {
    // Hashing the line end too keeps the lines apart: "ab" then "c" does not run together into the
    // same bytes as "a" then "bc".
    return plat::HashBytes(plat::HashBytes(hash, text.data(), text.size()), "\n", 1);
}

std::string FirstDifference(const std::vector<std::string>& golden, const std::vector<std::string>& replay) {
    for (size_t i = 0; i < golden.size() || i < replay.size(); ++i) {
        if (i < golden.size() && i < replay.size() && golden[i] == replay[i]) continue;
        if (i >= replay.size()) return "the replay ended before the golden line\n  " + golden[i];
        if (i >= golden.size()) return "the replay went on past the golden file's end\n  " + replay[i];
        const auto a = Fields(golden[i]), b = Fields(replay[i]);
        const std::string tick = Field(a, "tick");
        // The running hash is passed over here, since it would differ along with almost any other
        // field and say less about the cause.
        for (const auto& [name, value] : a) {
            const std::string other = Field(b, name);
            if (other == value || name == "run") continue;
            std::string message = "first difference at tick " + tick + ", field " + name + ": golden " + value +
                                  ", replay " + other;
            if (name == "dice") message += DiceDifference(value, other);
            return message + "\n  golden: " + golden[i] + "\n  replay: " + replay[i];
        }
        if (Field(a, "run") != Field(b, "run")) {
            // The hash covers the ticks since the line before, which was equal. With golden lines
            // at ticks 100 and 200, a mismatch in the second is reported as ticks 101 to 200.
            const std::string from =
                i == 0 ? "1" : std::to_string(std::atoi(Field(Fields(golden[i - 1]), "tick").c_str()) + 1);
            return "ticks " + from + " to " + tick + " differ (running hash); the sampled fields at tick " + tick +
                   " are equal\n  golden: " + golden[i] + "\n  replay: " + replay[i];
        }
        // Reached when all golden fields match but the lines do not, as when only the replay has
        // an end= field, which the running hash leaves out.
        return "first difference at tick " + tick + ": a field the golden line lacks\n  golden: " + golden[i] +
               "\n  replay: " + replay[i];
    }
    return "";
}

void GameRun::SetUp() {
    // The records file lies below the current folder; this run has its own.
    home = std::filesystem::temp_directory_path() / ("velkaris-game-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(home / "data");
    if (const std::string records = StartingRecords(); !records.empty())
        std::ofstream(home / "data" / "res.csv", std::ios::binary) << records;
    // Kept before the change of folder, so that TearDown can go back.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(home);
    ASSERT_TRUE(InitApp(nullptr)) << SDL_GetError();
    appMainWindow = appWindow->hWnd;
    ASSERT_TRUE(appGame->input) << "the keyboard could not be set up";
}

std::string GameRun::StartingRecords() const { return "\"1\",\"22222\",\"1\",\"2\",\"00:10:00\",\"AAA\"\r\n"; }

void GameRun::TearDown() {
    HoldOnly("");
    ShutdownApp();
    // Leaves the run's folder before deleting it.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(home);
}

void GameRun::HoldOnly(const std::string& keys) {
    // What key presses leave in the state the keyboard device reads.
    Uint8* state = const_cast<Uint8*>(SDL_GetKeyboardState(nullptr));
    // Writes all six keys each time, so a key not named is released and an empty string releases
    // them all. Other keys are not touched.
    for (const char* k = RecordingKeys; *k; ++k) state[ScanCodeOf(*k)] = keys.find(*k) != std::string::npos;
}

void GameRun::Tick() {
    SDL_PumpEvents();
    TickGame();
    // A frame now and then, as the loop draws them between ticks.
    if (++ticks % 4 == 0) {
        DrawFrame();
        if (afterFrame) afterFrame();
    }
}

bool GameRun::TickUntil(const std::function<bool()>& done, int limit) {
    // Tests before each tick, so a condition that already holds costs none, and a limit of 0 only
    // asks.
    for (int i = 0; i < limit && !done(); ++i) Tick();
    return done();
}

bool GameRun::TapUntil(char key, const std::function<bool()>& done, int presses) {
    // Each press is one tick down and up to 30 ticks up, so 10 presses take at most 310 ticks. The
    // key is up again on return, and nothing is pressed if the condition already holds.
    for (int i = 0; i < presses && !done(); ++i) {
        HoldOnly(std::string(1, key));
        Tick();
        HoldOnly("");
        TickUntil(done, 30);
    }
    return done();
}

bool GameRun::StartGame(Difficulty difficulty, DieKind kind) {
    auto on = [](SceneId id) { return [id] { return appGame->Scene() == id; }; };
    // Each step waits for the screen the next one needs, and the chain stops at the first that
    // runs out of ticks or presses.
    return TickUntil(on(TitleRun), 400) && TapUntil('Z', on(MenuRun), 10) &&
           // Row 0 of the main menu is a game towards the goal.
           TapUntil('Z', on(LevelSelectRun), 10) &&
           TapUntil('D', [difficulty] { return appGame->difficulty == difficulty; }, 4) &&
           TapUntil('Z', on(TypeSelectRun), 10) &&
           TapUntil('D', [kind] { return appGame->dieKind == kind; }, 3) &&
           TapUntil('Z', on(BookMove), 10) &&
           // The book moves aside, the camera zooms in and the fade opens the game.
           TickUntil(on(PlayRun), 600) && appGame->stage;
}

std::vector<std::string> GameRun::Play(const std::vector<KeyChange>& recording, std::vector<std::string>* everyTick) {
    std::vector<std::string> digest;
    size_t next = 0;
    // The recording must not be empty. Its last change is still played for one tick.
    const int last = recording.back().tick;
    uint64_t run = DigestHashStart;
    // Closes a line with the hash so far and starts the hash afresh, so each line answers only for
    // its own stretch of ticks.
    auto sample = [&](const std::string& line, const char* end) {
        char hash[24];
        std::snprintf(hash, sizeof hash, " run=%016llx", static_cast<unsigned long long>(run));
        digest.push_back(line + end + hash);
        run = DigestHashStart;
    };
    for (int tick = 0; tick <= last; ++tick) {
        // Keys change before the tick that reads them. Recordings count from 0 and digests from 1,
        // so a change at tick 0 first shows in the line "tick=1".
        for (; next < recording.size() && recording[next].tick == tick; ++next) HoldOnly(recording[next].keys);
        Tick();
        // Taken before the scene is checked, so the tick that ends the game is hashed as well; the
        // stage must still exist then.
        const std::string line = StageDigest(tick + 1);
        run = DigestHash(run, line);
        if (everyTick) everyTick->push_back(line);
        if (appGame->Scene() != PlayRun) {
            // The scene being headed for tells the endings apart: ResultLoad means the game was
            // lost, any other counts as the goal.
            const bool goal = appGame->targetScene != ResultLoad;
            sample(line, goal ? " end=goal" : " end=over");
            break;
        }
        if ((tick + 1) % DigestEvery == 0) sample(line, "");
    }
    HoldOnly("");
    return digest;
}
