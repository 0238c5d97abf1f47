/*
 * Tests how initials are entered: the ring of symbols, the moves between positions, the
 * conversions between glyphs and characters, and the reading of the stick. Most tests feed
 * HandleInput a direction code plus confirm and back flags, then look at the name, the position
 * (Slot) and the selected symbol. HandleInput returns true only once the entry is finished. The
 * last test runs the whole path, from simulated pad states through DirectionCode into a board that
 * writes the records file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "RecordsFixtures.h"
#include "input/InputState.h"
#include "scenes/RankingBoard.h"
#include "scenes/RankingEntry.h"
#include "scenes/RankingNameEntry.h"

namespace {

constexpr int Up = RankingNameEntry::CodeUp, Right = RankingNameEntry::CodeRight;
constexpr int Down = RankingNameEntry::CodeDown, Left = RankingNameEntry::CodeLeft;

// One HandleInput call. A bare {Up} is a direction alone, and {Up, true} is a direction with
// confirm in the same call.
struct Step {
    int code;
    bool confirm = false;
    bool back = false;
};
constexpr Step kConfirm{0, true, false};
constexpr Step kBack{0, false, true};

// An entry that was never given a device or sheets, which is enough for input. The record's name
// ZZ is there to show that SetRecord replaces it with A.
std::unique_ptr<RankingNameEntry> NewEntry() {
    auto entry = std::make_unique<RankingNameEntry>();
    const RankingRecord r = MakeRecord(1, 100, 2, 0, "00:01", "ZZ");
    const float at[2] = {25.f, 105.f};
    entry->SetRecord(at, &r);
    return entry;
}

// Reads at most five characters, so a name that fills its field without a terminator is not read
// past that limit.
std::string Name(RankingEntry& e) { return std::string(e.GetRecord()->name, strnlen(e.GetRecord()->name, 5)); }

}  // namespace

TEST(RankingNameEntry, ANewEntryStartsAtAWithTheNameA) {
    auto entry = NewEntry();
    EXPECT_EQ(Name(*entry), "A");
    EXPECT_EQ(entry->Slot(), 0);
    EXPECT_EQ(entry->Symbol(), 0);
    EXPECT_EQ(entry->GlyphAt(0), 0);
    // Positions not reached yet hold UnsetGlyph, which differs from the blank, a symbol the player
    // can choose.
    EXPECT_EQ(entry->GlyphAt(1), RankingNameEntry::UnsetGlyph);
    EXPECT_EQ(entry->GlyphAt(2), RankingNameEntry::UnsetGlyph);
    EXPECT_EQ(entry->GetScore(), 100);
}

// The symbols form a ring of 44: up adds one, down subtracts one, and 43 is next to 0. The first
// position starts on A, later ones on the end symbol. Taking ABC: confirm keeps A, two ups go 43
// to 0 to 1 for B, three ups reach 2 for C, and after the next confirm the fourth position already
// shows the end symbol, so one more confirm finishes. Stepping back drops the character of the
// position being left.
TEST(RankingNameEntry, EntrySequences) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool done;
        const char* name;
        int slot, symbol;
    } cases[] = {
        {"confirm opens the next position on the end symbol", {kConfirm}, false, "A", 1, 43},
        {"down from the end symbol is the blank", {kConfirm, {Down}}, false, "A ", 1, 42},
        {"the blank confirmed opens the third position", {kConfirm, {Down}, kConfirm}, false, "A ", 2, 43},
        {"up from the end symbol is A", {kConfirm, {Up}}, false, "AA", 1, 0},
        {"down from A is the end symbol", {{Down}}, false, "", 0, 43},
        {"down twice from A is the blank", {{Down}, {Down}}, false, " ", 0, 42},
        {"ABC letter by letter, then confirm", {kConfirm, {Up}, {Up}, kConfirm, {Up}, {Up}, {Up}, kConfirm, kConfirm},
         true, "ABC", 3, 43},
        {"right confirms and left steps back", {{Right}, {Up}, {Left}}, false, "A", 0, 0},
        {"the end symbol confirmed at once gives an empty name", {{Down}, kConfirm}, true, "", 0, 43},
        {"back at the first position selects the end symbol", {kBack}, false, "", 0, 43},
        {"back there, then confirm, finishes empty", {kBack, kConfirm}, true, "", 0, 43},
        {"back on the second position shows the first's symbol", {{Up}, kConfirm, {Up}, {Up}, kBack}, false, "B", 0,
         1},
        {"other codes change nothing", {{3}, {16}, {-1}}, false, "A", 0, 0},
        {"a fourth initial is kept in the name", {kConfirm, {Up}, kConfirm, {Up}, kConfirm, {Up}, {Up}}, false,
         "AAAB", 3, 1},
        {"confirm at the fourth position finishes", {kConfirm, {Up}, kConfirm, {Up}, kConfirm, {Up}, kConfirm}, true,
         "AAAA", 3, 0},
        // Finishing in the same call as a step: the character written before stays.
        {"a step and a finishing confirm together", {kConfirm, {Up}, kConfirm, {Up}, kConfirm, {Up, true}}, true,
         "AAA", 3, 0},
        {"back from the fourth position", {kConfirm, {Up}, kConfirm, {Up}, kConfirm, {Up}, kBack}, false, "AAA", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh entry for each case, since position, symbol and name carry over from call to
        // call.
        auto entry = NewEntry();
        bool done = false;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // Only the last step of a case may finish the entry; finishing earlier is reported
            // with the step's index.
            EXPECT_FALSE(done) << "finished before step " << i;
            done = entry->HandleInput(c.steps[i].code, c.steps[i].confirm, c.steps[i].back);
        }
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(Name(*entry), c.name);
        EXPECT_EQ(entry->Slot(), c.slot);
        EXPECT_EQ(entry->Symbol(), c.symbol);
    }
}

TEST(RankingNameEntry, UpCyclesThroughAllSymbolsAndWritesTheirCharacters) {
    auto entry = NewEntry();
    // The 42 characters of symbols 1 to 42 in ring order, with the blank last. A is missing
    // because the entry starts on it.
    const std::string characters = "BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.+-@_: ";
    for (char expected : characters) {
        EXPECT_FALSE(entry->HandleInput(Up, false, false));
        EXPECT_EQ(entry->GetRecord()->name[0], expected);
    }
    EXPECT_FALSE(entry->HandleInput(Up, false, false));
    EXPECT_EQ(entry->Symbol(), 43);
    // The end symbol writes a terminator, so choosing it at the first position empties the name.
    // One more up wraps from 43 to 0 and brings A back.
    EXPECT_EQ(entry->GetRecord()->name[0], '\0');
    EXPECT_FALSE(entry->HandleInput(Up, false, false));
    EXPECT_EQ(entry->Symbol(), 0);
    EXPECT_EQ(Name(*entry), "A");
}

TEST(RankingEntryText, GlyphsAndCharacters) {
    // Symbols 0 to 41 convert to a character and back unchanged. The end symbol cannot: its
    // character is the terminator, which CharToGlyph turns into the blank, 42.
    for (int g = 0; g < 42; ++g) {
        const char c = RankingNameEntry::GlyphToChar(g);
        EXPECT_EQ(RankingEntry::CharToGlyph(c), g) << g;
    }
    EXPECT_EQ(RankingNameEntry::GlyphToChar(0), 'A');
    EXPECT_EQ(RankingNameEntry::GlyphToChar(26), '0');
    EXPECT_EQ(RankingNameEntry::GlyphToChar(39), '@');
    EXPECT_EQ(RankingNameEntry::GlyphToChar(42), ' ');
    EXPECT_EQ(RankingNameEntry::GlyphToChar(43), '\0');
    // Numbers outside the ring give a blank, not the terminator that would cut the name short.
    EXPECT_EQ(RankingNameEntry::GlyphToChar(44), ' ');
    EXPECT_EQ(RankingNameEntry::GlyphToChar(-1), ' ');
    // Characters without a glyph of their own, lower case included, become the blank. '\xFF' is
    // negative where char is signed, so it also covers a value below zero.
    for (char c : {'a', 'z', ' ', '\0', '"', ',', '\xFF'}) EXPECT_EQ(RankingEntry::CharToGlyph(c), 42) << int(c);

    // Padding is done in place with spaces on the left. Text already as wide as asked, or wider,
    // stays whole: eight digits at width 7 are not cut.
    const struct {
        const char* in;
        int width;
        const char* out;
    } pads[] = {{"5", 2, " 5"}, {"12345678", 7, "12345678"}, {"1234567", 7, "1234567"}, {"", 3, "   "},
                {"-12", 7, "    -12"}};
    for (const auto& p : pads) {
        // Must hold the longest input, eight characters, as well as the widest padding, plus the
        // terminator.
        char buf[16] = {};
        std::strcpy(buf, p.in);
        RankingEntry::PadLeft(buf, p.width);
        EXPECT_STREQ(buf, p.out) << p.in << " to " << p.width;
    }
}

// A stick axis counts from 500 on, so 499 gives nothing. Negative y is up. When both axes are past
// the limit x wins even if y is larger: (600, -900) is right. Without a change in the tick the
// code is 0, however far the stick is pushed.
TEST(RankingNameEntry, DirectionCodesComeFromChangedTicksOnly) {
    const struct {
        int x, y;
        bool changed;
        int code;
    } cases[] = {
        {500, 0, true, Right},  {-500, 0, true, Left}, {0, -500, true, Up},   {0, 500, true, Down},
        {499, -499, true, 0},   {0, 0, true, 0},       {600, -900, true, Right}, {-700, 800, true, Left},
        {500, 0, false, 0},     {0, -1000, false, 0},
    };
    for (const auto& c : cases) {
        InputState s;
        s.x = c.x;
        s.y = c.y;
        EXPECT_EQ(RankingNameEntry::DirectionCode(s, c.changed), c.code) << c.x << "," << c.y << " " << c.changed;
    }
}

// The result screen's reading of the pad, tick by tick, into the board.
TEST(RankingNameEntry, InitialsEnteredThroughThePadAreSaved) {
    RecordsFolder dir;
    RankingBoard board;
    RankingRecord result = MakeRecord(1, 777, 3, 2, "00:42", "");
    // The file does not exist yet, so the result of 777 becomes rank 1 of an empty table.
    board.Load(&result, dir.File().c_str());

    InputState previous;
    auto tick = [&](int x, int y, bool decide, bool cancel) {
        InputState s;
        s.x = x;
        s.y = y;
        s.button[0] = decide ? ButtonHeld : 0;
        s.button[1] = cancel ? ButtonHeld : 0;
        // Any difference from the last tick counts, a button's too. A stick still held while a
        // button changes would therefore be read again, so the ticks below that press a button
        // have the stick centred.
        bool changed = s.x != previous.x || s.y != previous.y;
        for (int b = 0; b < 2; ++b) {
            // Only the held bit is compared; the previous state may still carry its changed bit,
            // which must not count as a difference.
            if ((s.button[b] ^ previous.button[b]) & ButtonHeld) {
                s.button[b] |= ButtonChanged;
                changed = true;
            }
        }
        previous = s;
        // A press needs both bits: held alone is a button kept down, changed alone is its release.
        const auto pressed = [&](int b) { return (s.button[b] & (ButtonHeld | ButtonChanged)) == (ButtonHeld | ButtonChanged); };
        return board.HandleInput(RankingNameEntry::DirectionCode(s, changed), pressed(0), pressed(1));
    };
    // Held up for three ticks steps once: A to B.
    EXPECT_FALSE(tick(0, -1000, false, false));
    EXPECT_FALSE(tick(0, -1000, false, false));
    EXPECT_FALSE(tick(0, -1000, false, false));
    // Centring the stick is a change as well, but both axes are under 500, so no direction comes
    // of it.
    EXPECT_FALSE(tick(0, 0, false, false));
    EXPECT_FALSE(tick(1000, 0, false, false));  // right: confirm B
    EXPECT_FALSE(tick(0, 0, false, false));
    EXPECT_FALSE(tick(0, -1000, false, false));  // A
    EXPECT_FALSE(tick(0, 0, false, true));       // cancel: back to B
    // Confirming B again opens the second position afresh on the end symbol. The A chosen there
    // before is gone, which is why one down below gives the blank.
    EXPECT_FALSE(tick(0, 0, true, false));       // decide held: confirm B again
    EXPECT_FALSE(tick(0, 0, true, false));       // still held: nothing
    EXPECT_FALSE(tick(0, 0, false, false));
    EXPECT_FALSE(tick(0, 1000, false, false));   // down: the blank
    EXPECT_FALSE(tick(0, 1000, false, false));
    EXPECT_FALSE(tick(0, 0, true, false));       // confirm the blank
    EXPECT_FALSE(tick(0, 0, false, false));
    // Nothing is written while initials are still being entered; the file appears with the
    // finishing confirm.
    EXPECT_FALSE(PathExists(dir.File()));
    EXPECT_TRUE(tick(0, 0, true, false));        // the end symbol: finished
    // The confirmed blank stays in the saved name as a trailing space.
    EXPECT_EQ(ReadAllBytes(dir.File()), RecordLine(1, 777, 3, 2, "00:42", "B "));
}
