/*
 * Checks which face cell lies in which of a die's six slots, first as set from an orientation
 * number and then after rolls. The helpers build a fresh die, orient or roll it, and return the
 * slots as an array that can be compared or kept in a set. Slots run top, -z, bottom, +z, +x, -x,
 * and a cell is the shown value minus one. The tests use fixed layouts as well as properties that
 * hold over the whole table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "puzzle/Die.h"

namespace {

using Slots = std::array<int, 6>;

Slots Faces(const Die& d) { return {d.faces[0], d.faces[1], d.faces[2], d.faces[3], d.faces[4], d.faces[5]}; }
Slots MeshFaces(const Die& d) {
    return {d.meshFaces[0], d.meshFaces[1], d.meshFaces[2], d.meshFaces[3], d.meshFaces[4], d.meshFaces[5]};
}

Slots Oriented(int orientation, DieKind kind) {
    Die d;
    d.SetOrientation(orientation, kind);
    return Faces(d);
}

Slots Rolled(Slots start, DieState roll) {
    Die d;
    std::copy(start.begin(), start.end(), d.faces);
    d.state = DieState::Idle;
    // Even a roll of duration 1 takes two updates: the first tilts the die to 90 degrees and the
    // second lands it and moves the faces. The loop ends only on an event, so the die must be idle
    // for StartRoll to accept the roll.
    d.SetRollDuration(1);
    d.StartRoll(roll);
    while (d.Update() == DieEvent::None) {
    }
    return Faces(d);
}

}  // namespace

// Indexes 0 to 8 give 1 to 9; an index outside that range, on either side, gives 0.
TEST(DieFaces, FaceIndexToValue) {
    struct Case {
        int index, value;
    } cases[] = {{0, 1}, {4, 5}, {8, 9}, {9, 0}, {-1, 0}, {255, 0}};
    for (const Case& c : cases) EXPECT_EQ(FaceIndexToValue(c.index), c.value) << c.index;
}

// An orientation is taken modulo 24 and then split into top * 4 + turn, so 255 becomes 15, which
// is top 3 and turn 3. The top number picks a group of the table and need not be the cell that
// ends up on top.
TEST(DieFaces, OrientationsGiveTheListedLayouts) {
    struct Case {
        int orientation;
        DieKind kind;
        Slots slots;
    } cases[] = {
        {0, Faces1To6, {0, 1, 5, 4, 2, 3}},
        {1, Faces1To6, {0, 2, 5, 3, 4, 1}},  // the die-type select's preview
        {7, Faces1To6, {1, 5, 4, 0, 2, 3}},
        {13, Faces1To6, {3, 1, 2, 4, 0, 5}},
        {22, Faces1To6, {5, 3, 0, 2, 4, 1}},
        {255, Faces1To6, {3, 5, 2, 0, 1, 4}},  // r 15: top 3, turn 3
        {8, Faces1To4, {2, 0, 2, 3, 1, 1}},
        {12, Faces1To4, {2, 0, 2, 3, 1, 1}},
        {5, Faces1To4, {1, 2, 1, 2, 0, 3}},
        {21, Faces1To4, {3, 2, 0, 2, 1, 1}},
        {0, Faces1And5To9, {0, 4, 8, 7, 5, 6}},
        {6, Faces1And5To9, {4, 6, 7, 5, 8, 0}},
        {23, Faces1And5To9, {8, 7, 0, 4, 5, 6}},
        {200, Faces1And5To9, {5, 0, 6, 8, 4, 7}},  // 200 mod 24 = 8: top 2, turn 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Oriented(c.orientation, c.kind), c.slots) << "orientation " << c.orientation << " kind " << c.kind;
}

TEST(DieFaces, PreviewOrientationPutsOneOnTopAndThreeTowardMinusZ) {
    Die d;
    d.SetOrientation(1, Faces1To6);
    EXPECT_EQ(FaceIndexToValue(d.faces[0]), 1);
    EXPECT_EQ(FaceIndexToValue(d.faces[2]), 6);
    EXPECT_EQ(FaceIndexToValue(d.faces[1]), 3);
    EXPECT_EQ(FaceIndexToValue(d.faces[4]), 5);
}

TEST(DieFaces, AnUnknownKindUsesTheFourFaceTable) {
    for (int o = 0; o < 24; ++o) EXPECT_EQ(Oriented(o, static_cast<DieKind>(7)), Oriented(o, Faces1To4)) << o;
}

TEST(DieFaces, OrientationsRepeatEvery24) {
    for (DieKind kind : {Faces1To4, Faces1To6, Faces1And5To9})
        for (int o = 0; o < 24; ++o) {
            EXPECT_EQ(Oriented(o, kind), Oriented(o + 24, kind));
            EXPECT_EQ(Oriented(o, kind), Oriented(o + 240, kind));
        }
}

TEST(DieFaces, SixFaceTablesHold24DistinctLayoutsWithOppositeFacesKept) {
    struct Kind {
        DieKind kind;
        int oppositeSum;  // cells on opposite slots add up to this
        std::set<int> cells;
    } kinds[] = {{Faces1To6, 5, {0, 1, 2, 3, 4, 5}}, {Faces1And5To9, 8, {0, 4, 5, 6, 7, 8}}};
    for (const Kind& k : kinds) {
        std::set<Slots> seen;
        for (int o = 0; o < 24; ++o) {
            Slots s = Oriented(o, k.kind);
            seen.insert(s);
            // Six slots holding six different cells means that no face is repeated or lost.
            EXPECT_EQ(std::set<int>(s.begin(), s.end()), k.cells);
            // The slot pairs 0 and 2, 1 and 3, and 4 and 5 are opposite. Opposite values add up to
            // 7, so their cells add up to 5.
            if (k.kind == Faces1To6) {
                EXPECT_EQ(s[0] + s[2], 5);
                EXPECT_EQ(s[1] + s[3], 5);
                EXPECT_EQ(s[4] + s[5], 5);
            }
        }
        EXPECT_EQ(seen.size(), 24u) << k.kind;
    }
}

TEST(DieFaces, FourFaceTableTopsAndRepeats) {
    const int tops[6] = {1, 2, 3, 3, 2, 4};
    for (int top = 0; top < 6; ++top) {
        EXPECT_EQ(FaceIndexToValue(Oriented(top * 4, Faces1To4)[0]), tops[top]) << top;
        std::set<Slots> turns;
        for (int turn = 0; turn < 4; ++turn) turns.insert(Oriented(top * 4 + turn, Faces1To4));
        // On these dice 1 is opposite 4, 2 opposite 2 and 3 opposite 3. With 1 or 4 on top the
        // sides read 2, 3, 2, 3, so a half turn looks the same and two layouts remain; otherwise 1
        // and 4 are on the sides and all four turns differ.
        EXPECT_EQ(turns.size(), top == 0 || top == 5 ? 2u : 4u) << top;
    }
}

TEST(DieFaces, RollsMoveFacesBetweenSlots) {
    const Slots start = {0, 1, 5, 4, 2, 3};
    // Rolling up brings the -z face on top, the bottom to -z, +z to the bottom and the old top to
    // +z, while the two x faces stay. Each line rolls the same start layout once.
    EXPECT_EQ(Rolled(start, DieState::RollUp), (Slots{1, 5, 4, 0, 2, 3}));
    EXPECT_EQ(Rolled(start, DieState::RollRight), (Slots{3, 1, 2, 4, 0, 5}));
    EXPECT_EQ(Rolled(start, DieState::RollDown), (Slots{4, 0, 1, 5, 2, 3}));
    EXPECT_EQ(Rolled(start, DieState::RollLeft), (Slots{2, 1, 3, 4, 5, 0}));
}

TEST(DieFaces, OppositeRollsAndFourRollsRestoreTheFaces) {
    const Slots start = {3, 5, 2, 0, 1, 4};
    EXPECT_EQ(Rolled(Rolled(start, DieState::RollUp), DieState::RollDown), start);
    EXPECT_EQ(Rolled(Rolled(start, DieState::RollRight), DieState::RollLeft), start);
    for (DieState roll : {DieState::RollUp, DieState::RollRight, DieState::RollDown, DieState::RollLeft}) {
        Slots s = start;
        for (int i = 0; i < 4; ++i) s = Rolled(s, roll);
        EXPECT_EQ(s, start);
    }
}

TEST(DieFaces, RollsKeepSixFaceDiceValidRotations) {
    // Any roll of any orientation lands on another entry of the same table.
    std::set<Slots> table;
    for (int o = 0; o < 24; ++o) table.insert(Oriented(o, Faces1To6));
    // The 24 layouts times four rolls give 96 checks. A roll that swapped two slots by mistake
    // would give a mirrored die, which is not in the table.
    for (const Slots& s : table)
        for (DieState roll : {DieState::RollUp, DieState::RollRight, DieState::RollDown, DieState::RollLeft})
            EXPECT_TRUE(table.count(Rolled(s, roll)));
}

TEST(DieFaces, MeshFacesFollowTheOrientationNotTheRolls) {
    Die d;
    d.SetOrientation(13, Faces1To6);
    EXPECT_EQ(MeshFaces(d), Faces(d));
    const Slots set = MeshFaces(d);
    d.state = DieState::Idle;
    d.SetRollDuration(1);
    // One roll up and two to the left don't cancel out, so the faces must differ from the start
    // while meshFaces keeps the cells set by the orientation.
    for (DieState roll : {DieState::RollUp, DieState::RollLeft, DieState::RollLeft}) {
        d.StartRoll(roll);
        while (d.Update() == DieEvent::None) {
        }
    }
    EXPECT_NE(Faces(d), set);
    EXPECT_EQ(MeshFaces(d), set);
}

TEST(DieFaces, DefaultFaces) {
    Die d;
    d.SetDefaultFaces();
    // Same as orientation 0 of Faces1To6 except that the two x faces are swapped.
    EXPECT_EQ(Faces(d), (Slots{0, 1, 5, 4, 3, 2}));
    EXPECT_EQ(MeshFaces(d), Faces(d));
}
