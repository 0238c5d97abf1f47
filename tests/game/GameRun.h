#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/HashBytes.h"
#include "puzzle/GameTypes.h"

// One change of the held keys: from tick on (0 = the game's first tick),
// the keys in `keys` are down and every other key is up. Letters: U D L R
// for the arrows, Z decide, X cancel.
struct KeyChange {
    int tick;
    std::string keys;
};

// A recorded game: "tick keys" per line ('-' for no key), '#' comments.
// False with a reason when a line cannot be read or the ticks do not rise.
bool ReadRecording(const std::filesystem::path& path, std::vector<KeyChange>* out, std::string* error);
bool WriteRecording(const std::filesystem::path& path, const std::vector<KeyChange>& changes);

// The stage after a tick, as one line of "name=value" fields.
std::string StageDigest(int tick);

// 64-bit FNV-1a of text and a line end, continued from hash: stable across
// runs and builds, so a golden file can keep it.
uint64_t DigestHash(uint64_t hash, const std::string& text);
constexpr uint64_t DigestHashStart = plat::HashStart;

// The first difference between two digests, naming the tick and the field;
// the running hash (field run) only when every other field is equal. Empty
// when they are equal.
std::string FirstDifference(const std::vector<std::string>& golden, const std::vector<std::string>& replay);

// The real program started in-process with a records file of its own, led
// through the menus with the default keys into a game towards the goal.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The records file the run starts with: by default a best score that
    // opens every difficulty; empty for none.
    virtual std::string StartingRecords() const;

    void Tick();
    bool TickUntil(const std::function<bool()>& done, int limit);
    // Taps the key (down one tick, up the next) until done, at most presses times.
    bool TapUntil(char key, const std::function<bool()>& done, int presses);
    // Holds exactly the keys named (see KeyChange).
    static void HoldOnly(const std::string& keys);
    // From the splash to the game's first tick on difficulty with dice of kind.
    bool StartGame(Difficulty difficulty, DieKind kind);
    // Plays the recording from the game's first tick until the game ends or
    // the recording's last tick has passed; a digest every DigestEvery ticks
    // and one on the tick that ends the game. Each such line ends in run=, the
    // hash of every tick's digest since the line before, so a change on any
    // tick shows; everyTick, when given, receives those digests (tick 1 first).
    std::vector<std::string> Play(const std::vector<KeyChange>& recording,
                                  std::vector<std::string>* everyTick = nullptr);

    // Called after every frame Tick draws.
    std::function<void()> afterFrame;

    static constexpr int DigestEvery = 100;
    std::filesystem::path home, previous;
    int ticks = 0;
};
