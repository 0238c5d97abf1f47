/*
 * Checks the die's rules tick by tick without drawing anything: a die is put into a state, a Start
 * call begins a roll, a vanish or a sink, and repeated Update calls advance it until an event
 * reports the end. Most tests write the die's public fields directly to skip the appearing stage.
 * The expected numbers fix the timing, the refusals, the matrices used for drawing, and the
 * colours and materials. Pointers to counters, sounds and the player are lent to a die by the
 * tests, which keep them alive for as long as it is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "platform/sound/SoundDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "puzzle/Die.h"

namespace {

// A new die is appearing and refuses to roll, so the tests start from here. The kind is stored as
// well as used for the orientation, because the length of a vanish depends on both the kind and
// the top value.
void MakeIdle(Die& d, int orientation = 0, DieKind kind = Faces1To6) {
    d.SetOrientation(orientation, kind);
    d.kind = kind;
    d.state = DieState::Idle;
}

// An orientation of the kind whose top shows the value.
int OrientationWithTop(DieKind kind, int value) {
    // A cube has 24 orientations, six choices of top with four turns each, so the search covers
    // them all. Slot 0 is the top. The result is -1 when the kind has no such value.
    for (int o = 0; o < 24; ++o) {
        Die d;
        d.SetOrientation(o, kind);
        if (FaceIndexToValue(d.faces[0]) == value) return o;
    }
    return -1;
}

// Starts a vanish on a fresh idle die, so the result depends on the kind, the top value and the
// chain and on no earlier vanish.
int VanishDuration(DieKind kind, int value, int chain) {
    Die d;
    MakeIdle(d, OrientationWithTop(kind, value), kind);
    d.StartVanish(chain);
    return d.vanishDuration;
}

// Transforms a point, so the matrix's translation counts, unlike for the bare directions turned by
// hand in the landed rolls test.
plat::Vector3 Apply(const plat::Matrix& m, plat::Vector3 v) {
    plat::Vector3 out;
    plat::Vec3TransformCoord(&out, &v, &m);
    return out;
}

plat::Matrix Translation(float x, float y, float z) {
    plat::Matrix m;
    plat::MatrixTranslation(&m, x, y, z);
    return m;
}

}  // namespace

TEST(Die, StartsAppearingWithTheListedValues) {
    int length = 300, counter = 0;
    // The die is given the addresses of the length and the counter, so a test can move the counter
    // on afterwards and the die sees it.
    Die d(nullptr, nullptr, &length, &counter);
    EXPECT_EQ(d.state, DieState::Appearing);
    EXPECT_EQ(d.vanishDuration, 130);
    EXPECT_EQ(d.rollDuration, 12);
    EXPECT_EQ(d.sinkDuration, 250);
    EXPECT_FLOAT_EQ(d.sinkVelocity, -0.01f);
    EXPECT_EQ(d.difficulty, Normal);
    plat::Matrix id;
    plat::MatrixIdentity(&id);
    // The comparison is byte by byte, so the start matrix must be the exact identity, not merely
    // close to it.
    EXPECT_EQ(0, std::memcmp(&d.world, &id, sizeof id));
}

// The listed angles grow by 90 / duration rounded up: 90 / 12 = 7.5 gives steps of 8, and 90 / 20
// = 4.5 gives steps of 5. The angle stops at 90, so 12 ticks end with 88, 90 and 20 ticks hold 90
// for the last three. The landing comes one update later, on update duration + 1, so a die is seen
// at the full 90 degrees first.
TEST(Die, RollAnglesPerTickAndLanding) {
    struct Case {
        DieState roll;
        int duration;
        std::vector<int> angles;  // after updates 1, 2, ...; the next update lands
        DieEvent landed;
        bool aboutX;
        int sign;
    } cases[] = {
        {DieState::RollUp, 12, {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 90}, DieEvent::RolledUp, true, 1},
        {DieState::RollDown, 12, {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 90}, DieEvent::RolledDown, true, -1},
        {DieState::RollLeft, 12, {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 90}, DieEvent::RolledLeft, false, 1},
        {DieState::RollRight, 12, {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 90}, DieEvent::RolledRight, false, -1},
        {DieState::RollUp, 20,
         {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 90, 90},
         DieEvent::RolledUp, true, 1},
        {DieState::RollRight, 1, {90}, DieEvent::RolledRight, false, -1},
    };
    for (const Case& c : cases) {
        Die d;
    MakeIdle(d);
        d.SetRollDuration(c.duration);
        ASSERT_EQ(d.StartRoll(c.roll), 1);
        for (size_t i = 0; i < c.angles.size(); ++i) {
            ASSERT_EQ(d.Update(), DieEvent::None) << "update " << i + 1;
            EXPECT_EQ(c.aboutX ? d.angleX : d.angleZ, c.sign * c.angles[i]) << "update " << i + 1;
            // A roll tilts about one axis, so the other angle must stay 0 throughout.
            EXPECT_EQ(c.aboutX ? d.angleZ : d.angleX, 0);
            EXPECT_EQ(d.rollTick, static_cast<int>(i + 1));
        }
        EXPECT_EQ(d.Update(), c.landed);
        EXPECT_EQ(d.state, DieState::Idle);
        EXPECT_EQ(d.angleX, 0);
        EXPECT_EQ(d.angleZ, 0);
        EXPECT_EQ(d.rollTick, 0);
    }
}

// Each case leaves the die in another state that is not idle, and the test compares the fields
// before and after the refused call. The roll cases advance a few ticks first, so that a wrongful
// reset to 0 would show: two ticks up give angleX 16, five to the right give angleZ -40.
TEST(Die, StartRollRefusesADieThatIsNotIdleAndChangesNothing) {
    struct Case {
        const char* name;
        void (*make)(Die&);
    } cases[] = {
        {"rolling",
         [](Die& d) {
             MakeIdle(d);
             ASSERT_EQ(d.StartRoll(DieState::RollUp), 1);
             d.Update();
             d.Update();
         }},
        {"appearing", [](Die& d) { d.SetOrientation(0, Faces1To6); }},
        {"vanishing",
         [](Die& d) {
             MakeIdle(d);
             d.StartVanish(1);
         }},
        {"sinking in mid-roll",
         [](Die& d) {
             MakeIdle(d);
             d.StartRoll(DieState::RollRight);
             for (int i = 0; i < 5; ++i) d.Update();
             // Sinking may start in the middle of a roll and leaves the tilt in place.
             d.StartSink();
         }},
    };
    for (const Case& c : cases) {
        Die d;
        c.make(d);
        const DieState state = d.state;
        const int angleX = d.angleX, angleZ = d.angleZ, rollTick = d.rollTick;
        EXPECT_EQ(d.StartRoll(DieState::RollLeft), 0) << c.name;
        EXPECT_EQ(d.state, state) << c.name;
        EXPECT_EQ(d.angleX, angleX) << c.name;
        EXPECT_EQ(d.angleZ, angleZ) << c.name;
        EXPECT_EQ(d.rollTick, rollTick) << c.name;
    }
}

// A duration is 130 + 40 * value plus a bonus that grows with the chain up to a cap. For value 3
// on a 1 to 6 die and chain 3 it is 130 + 120 + 80 = 330; chains 10 and 12 both give 516, as the
// chain counts up to 10. Value 1 has no bonus, so it takes 170 at any chain listed.
TEST(Die, VanishDurationsByKindValueAndChain) {
    struct Case {
        DieKind kind;
        int value, chain, duration;
    } cases[] = {
        {Faces1To6, 1, 1, 170},  {Faces1To6, 1, 5, 170},      {Faces1To6, 1, 40, 170},
        {Faces1To4, 1, 3, 170},  {Faces1And5To9, 1, 9, 170},  {Faces1To6, 2, 1, 223},
        {Faces1To6, 2, 2, 236},  {Faces1To6, 3, 3, 330},      {Faces1To6, 3, 10, 516},
        {Faces1To6, 3, 12, 516}, {Faces1To6, 4, 1, 330},      {Faces1To6, 6, 1, 433},
        {Faces1To6, 6, 7, 813},  {Faces1To6, 6, 9, 813},      {Faces1To4, 4, 1, 330},
        {Faces1To4, 2, 2, 236},  {Faces1And5To9, 5, 1, 370},  {Faces1And5To9, 9, 1, 558},
        {Faces1And5To9, 9, 6, 901}, {Faces1And5To9, 9, 20, 901},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VanishDuration(c.kind, c.value, c.chain), c.duration)
            << "kind " << c.kind << " value " << c.value << " chain " << c.chain;
}

TEST(Die, VanishDurationsAreTheIntegerPartOfTheExactProduct) {
    // At boundaries single precision must still land on the exact integer part
    // (x / 6 * c * 80 exact in tenths: x * c * 800 / 60).
    struct Rule {
        DieKind kind;
        int value, xHundredths, cap;
    } rules[] = {
        {Faces1To6, 2, 100, 0},  {Faces1To6, 3, 200, 10},   {Faces1To6, 4, 300, 9},     {Faces1To6, 5, 400, 8},
        {Faces1To6, 6, 475, 7},  {Faces1And5To9, 5, 300, 10}, {Faces1And5To9, 6, 356, 9}, {Faces1And5To9, 7, 412, 8},
        {Faces1And5To9, 8, 458, 7}, {Faces1And5To9, 9, 514, 6},
    };
    for (const Rule& r : rules)
        for (int chain = 1; chain <= 12; ++chain) {
            int c = r.cap && chain > r.cap ? r.cap : chain;
            // Whole numbers keep this exact. Value 3 with chain 3 gives 200 * 3 * 80 / 600 = 80
            // with no remainder, where a float that came out a hair below 80 would be cut to 79. A
            // cap of 0 means no cap, so value 2 still grows at chain 12.
            int exact = r.xHundredths * c * 80 / 600;
            EXPECT_EQ(VanishDuration(r.kind, r.value, chain), 130 + 40 * r.value + exact)
                << "value " << r.value << " chain " << chain;
        }
}

TEST(Die, VanishingCountsToItsDurationAndKeepsTicksWhenRematched) {
    Die d;
    MakeIdle(d, OrientationWithTop(Faces1To6, 2));
    d.StartVanish(1);
    ASSERT_EQ(d.vanishDuration, 223);
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(d.Update(), DieEvent::None);
    // A second match during the vanish raises the chain and stretches the duration from 223 to 236
    // but keeps the 100 ticks already counted. Vanished is therefore due on update 236 counted
    // from the first match, not from the second.
    d.StartVanish(2);
    EXPECT_EQ(d.chain, 2);
    EXPECT_EQ(d.vanishTick, 100);
    EXPECT_EQ(d.vanishDuration, 236);
    for (int i = 101; i < 236; ++i) ASSERT_EQ(d.Update(), DieEvent::None) << i;
    EXPECT_EQ(d.Update(), DieEvent::Vanished);
}

TEST(Die, AppearsWhenTheOwnersCounterReachesTheLength) {
    int length = 300, counter = 299;
    Die d(nullptr, nullptr, &length, &counter);
    // One short of the length the die goes on appearing; at exactly the length it turns idle. The
    // change brings no event, so an owner has to look at the state.
    EXPECT_EQ(d.Update(), DieEvent::None);
    EXPECT_EQ(d.state, DieState::Appearing);
    counter = 300;
    EXPECT_EQ(d.Update(), DieEvent::None);
    EXPECT_EQ(d.state, DieState::Idle);
}

// With no length or counter to wait for, the first update ends the appearing stage.
TEST(Die, WithoutAppearReferencesADieAppearsAtOnce) {
    Die d;
    EXPECT_EQ(d.Update(), DieEvent::None);
    EXPECT_EQ(d.state, DieState::Idle);
}

TEST(Die, SinkingFallsFasterAndReportsOnThe250thUpdate) {
    Die d;
    MakeIdle(d);
    d.StartSink();
    // The speed starts at -0.01 and gains -0.002 before each move: -0.012, then -0.014 and -0.016,
    // which add up to the three offsets listed.
    const float offsets[] = {-0.012f, -0.026f, -0.042f};
    for (float y : offsets) {
        ASSERT_EQ(d.Update(), DieEvent::None);
        EXPECT_NEAR(d.sinkOffset.y, y, 1e-6f);
    }
    for (int i = 4; i < 250; ++i) ASSERT_EQ(d.Update(), DieEvent::None) << i;
    EXPECT_EQ(d.Update(), DieEvent::Sunk);
    // Over 250 updates the offset is 250 * -0.01 - 0.002 * (250 * 251 / 2) = -2.5 - 62.75 =
    // -65.25, so the update that reports Sunk still moves the die. The wider tolerance allows for
    // rounding in a long float sum.
    EXPECT_NEAR(d.sinkOffset.y, -65.25f, 0.01f);
    EXPECT_EQ(d.sinkOffset.x, 0.f);
    EXPECT_EQ(d.sinkOffset.z, 0.f);
}

TEST(Die, SinkingMidRollKeepsTheAngleAndNeverReportsTheRoll) {
    Die d;
    MakeIdle(d);
    d.StartRoll(DieState::RollLeft);
    for (int i = 0; i < 5; ++i) d.Update();
    d.StartSink();
    // Five ticks of 8 degrees. The sink freezes this angle, so the die goes down tilted and no
    // landing event may come out of the interrupted roll.
    EXPECT_EQ(d.angleZ, 40);
    for (int i = 1; i < 250; ++i) {
        DieEvent e = d.Update();
        ASSERT_EQ(e, DieEvent::None);
    }
    EXPECT_EQ(d.Update(), DieEvent::Sunk);
    EXPECT_EQ(d.angleZ, 40);

    // Tilted about its centre: the cube's centre only moves by the sink offset.
    plat::Matrix parent, m;
    plat::MatrixIdentity(&parent);
    d.DrawMatrix(&parent, &m);
    plat::Vector3 c = Apply(m, {0.f, 0.f, 0.f});
    EXPECT_NEAR(c.x, 0.f, 1e-5f);
    EXPECT_NEAR(c.y, d.sinkOffset.y, 1e-4f);
    EXPECT_NEAR(c.z, 0.f, 1e-5f);
}

TEST(Die, ADieDrawnAtNinetyDegreesCoincidesWithTheLandedDieInTheNextCell) {
    struct Case {
        DieState roll;
        float dx, dz;
    } cases[] = {
        {DieState::RollUp, 0.f, 1.f},
        {DieState::RollRight, 1.f, 0.f},
        {DieState::RollDown, 0.f, -1.f},
        {DieState::RollLeft, -1.f, 0.f},
    };
    // The first two points are opposite corners, and a turn about the diagonal through them would
    // move neither. The other two lie off that line, so the four together pin down the whole
    // placement.
    const plat::Vector3 corners[] = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.25f},
                                     {-0.25f, 0.5f, -0.5f}};
    for (const Case& c : cases) {
        Die d;
    MakeIdle(d);
        d.StartRoll(c.roll);
        // Twelve updates bring the tilt to 90 degrees while the die still belongs to its old cell.
        // The next update lands it, clears the angle and turns its world matrix instead. Both must
        // draw the same picture, or the die would jump on the tick in which its owner moves it to
        // the next cell.
        for (int i = 0; i < 12; ++i) d.Update();
        plat::Matrix oldCell = Translation(2.f, 0.f, 3.f), tilted;
        d.DrawMatrix(&oldCell, &tilted);
        ASSERT_NE(d.Update(), DieEvent::None);
        plat::Matrix newCell = Translation(2.f + c.dx, 0.f, 3.f + c.dz), landed;
        d.DrawMatrix(&newCell, &landed);
        for (const plat::Vector3& p : corners) {
            plat::Vector3 a = Apply(tilted, p), b = Apply(landed, p);
            EXPECT_NEAR(a.x, b.x, 1e-4f);
            EXPECT_NEAR(a.y, b.y, 1e-4f);
            EXPECT_NEAR(a.z, b.z, 1e-4f);
        }
        // The bottom stays on the floor of the cells: no corner dips below y -0.5.
        for (const plat::Vector3& p : corners) EXPECT_GE(Apply(tilted, p).y, -0.5f - 1e-4f);
    }
}

// Ties the two records of a roll together: the faces table, which the rules read, and the world
// matrix, which turns the mesh. The rolls mix both axes because quarter turns about different axes
// do not commute, so a wrong multiplication order would show after a few of them.
TEST(Die, LandedRollsTurnTheMeshSoSlotsShowTheirFaces) {
    // After any rolls, the mesh subset drawn facing slot k carries faces[k].
    const plat::Vector3 slotNormals[6] = {{0, 1, 0}, {0, 0, -1}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
    Die d;
    MakeIdle(d, 9);
    for (DieState roll : {DieState::RollUp, DieState::RollRight, DieState::RollRight, DieState::RollDown,
                          DieState::RollLeft, DieState::RollUp}) {
        d.StartRoll(roll);
        while (d.Update() == DieEvent::None) {
        }
        for (int subset = 0; subset < 6; ++subset) {
            plat::Vector3 n = slotNormals[subset];
            // Row vector times the matrix's upper 3x3 part, which turns the direction and leaves
            // out any translation.
            plat::Vector3 turned = {
                n.x * d.world.m[0][0] + n.y * d.world.m[1][0] + n.z * d.world.m[2][0],
                n.x * d.world.m[0][1] + n.y * d.world.m[1][1] + n.z * d.world.m[2][1],
                n.x * d.world.m[0][2] + n.y * d.world.m[1][2] + n.z * d.world.m[2][2],
            };
            int slot = -1;
            for (int k = 0; k < 6; ++k) {
                const plat::Vector3& s = slotNormals[k];
                // Unit normals of different slots have a dot product of 0 or -1, so at most one
                // slot can pass 0.99, and small rounding errors do no harm.
                if (turned.x * s.x + turned.y * s.y + turned.z * s.z > 0.99f) slot = k;
            }
            // Stops before -1 could be used as an index.
            ASSERT_GE(slot, 0);
            EXPECT_EQ(d.faces[slot], d.meshFaces[subset]) << "subset " << subset;
        }
    }
}

TEST(Die, FaceColoursByDifficulty) {
    struct Case {
        Difficulty difficulty;
        // The index is a sheet cell, one less than the value shown. On Hard, cell 2 (value 3)
        // takes palette entry 1. Cells outside 0 to 8 and an unlisted difficulty fall back to
        // entry 0.
        int entries[10];  // cells 0..8 and 9
    } cases[] = {
        {Easy, {0, 1, 2, 3, 1, 2, 0, 0, 0, 0}},
        {Normal, {0, 1, 2, 3, 4, 5, 0, 0, 0, 0}},
        {Hard, {0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
        {Luna, {0, 0, 0, 0, 1, 2, 3, 4, 5, 0}},
        {static_cast<Difficulty>(4), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Die d;
        d.difficulty = c.difficulty;
        for (int cell = 0; cell < 10; ++cell)
            EXPECT_EQ(d.FaceColour(cell), c.entries[cell]) << "difficulty " << c.difficulty << " cell " << cell;
        EXPECT_EQ(d.FaceColour(-1), 0);
    }
}

TEST(Die, ColourGroupsByDifficulty) {
    struct Case {
        Difficulty difficulty;
        // These are indexed by value, not by cell. Easy and Normal give every value its own group,
        // value - 1, while Hard and Luna give the same numbers as their colours.
        int groups[9];  // values 1..9
    } cases[] = {
        {Easy, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {Normal, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {Hard, {0, 0, 1, 2, 3, 4, 5, 0, 0}},
        {Luna, {0, 0, 0, 0, 1, 2, 3, 4, 5}},
        {static_cast<Difficulty>(9), {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Die d;
        d.difficulty = c.difficulty;
        for (int v = 1; v <= 9; ++v) EXPECT_EQ(d.ColourGroup(v), c.groups[v - 1]) << c.difficulty << " value " << v;
    }
    // Easy: 2 and 5 share a colour but not a group.
    Die easy;
    easy.difficulty = Easy;
    // FaceColour takes a cell and ColourGroup a value, so 1 and 4 here are the same faces as 2 and
    // 5 below.
    EXPECT_EQ(easy.FaceColour(1), easy.FaceColour(4));
    EXPECT_NE(easy.ColourGroup(2), easy.ColourGroup(5));
}

TEST(Die, SubsetMaterialsByState) {
    int length = 300, counter = 75;
    Die d(nullptr, nullptr, &length, &counter);
    d.SetOrientation(0, Faces1To6);
    for (int i = 0; i < 6; ++i) {
        d.materials[i] = {};
        // The red channel marks the palette entry, so 0.5 read back means entry 5. Emissive is 0
        // throughout, so any glow seen later comes from the die's state.
        d.materials[i].diffuse = {0.1f * static_cast<float>(i), 0.f, 0.f, 1.f};
        d.materials[i].emissive = {0.f, 0.f, 0.f, 0.f};
    }
    plat::Material m;
    // Subset 2 carries cell 5 (value 6): Normal palette entry 5.
    d.SubsetMaterial(2, &m);
    EXPECT_FLOAT_EQ(m.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(m.diffuse.a, 0.25f);  // appearing: 75 / 300

    d.state = DieState::Idle;
    d.held = 1;
    d.SubsetMaterial(0, &m);
    EXPECT_FLOAT_EQ(m.diffuse.a, 1.f);
    EXPECT_FLOAT_EQ(m.emissive.r, 0.9f);
    EXPECT_FLOAT_EQ(m.emissive.g, 0.9f);
    EXPECT_FLOAT_EQ(m.emissive.b, 0.9f);

    // A held die that vanishes takes the vanishing look.
    d.StartVanish(1);  // value 1: 170 ticks
    for (int i = 0; i < 85; ++i) d.Update();
    d.SubsetMaterial(0, &m);
    EXPECT_FLOAT_EQ(m.diffuse.a, 1.0f);  // 1.5 - 85 / 170
    EXPECT_FLOAT_EQ(m.emissive.r, 1.0f);
    // Stops at tick 169, the last one before the vanish would end.
    for (int i = 85; i < 169; ++i) d.Update();
    d.SubsetMaterial(0, &m);
    EXPECT_NEAR(m.diffuse.a, 1.5f - 169.f / 170.f, 1e-6f);

    d.StartSink();
    d.SubsetMaterial(0, &m);
    EXPECT_FLOAT_EQ(m.diffuse.a, 1.f);
    EXPECT_FLOAT_EQ(m.emissive.r, 0.9f);  // held again once no longer vanishing
}

TEST(Die, ShortMeshPaletteIsNotReadPastAndIsRefusedForDice) {
    // A damaged box with three materials: the copy stops at three.
    Mesh box;
    // The palette is filled in by hand, so the mesh needs no device or file. Three materials
    // cannot cover the six faces, so the mesh must be refused, and so must a null one.
    box.materials = new plat::Material[3]{};
    box.materialCount = 3;
    for (int i = 0; i < 3; ++i) box.materials[i].diffuse = {1.f, 0.f, 0.f, 1.f};
    EXPECT_FALSE(Die::MeshFitsDie(&box));
    EXPECT_FALSE(Die::MeshFitsDie(nullptr));
}

TEST(Die, InitNeedsDeviceMeshAndSheet) {
    Die d;
    Mesh box;
    // Hard is passed while a new die has Normal, so an unchanged difficulty and mesh show that a
    // refused Init writes neither.
    EXPECT_EQ(d.Init(nullptr, &box, nullptr, 0, Hard, Faces1To6), 0);
    EXPECT_EQ(d.difficulty, Normal);
    EXPECT_EQ(d.mesh, nullptr);
}

TEST(Die, PlaysEachSoundWhenItsEventHappens) {
    SoundPlayer player;
    SoundBuffer roll(nullptr, nullptr, SoundBuffer::EffectFlags), vanish(nullptr, nullptr, SoundBuffer::EffectFlags),
        sink(nullptr, nullptr, SoundBuffer::EffectFlags);
    Die d(nullptr, &player, nullptr, nullptr);
    d.SetOrientation(0, Faces1To6);
    d.state = DieState::Idle;
    d.rollSound = &roll;
    d.vanishSound = &vanish;
    d.sinkSound = &sink;

    d.StartRoll(DieState::RollUp);
    // Twelve updates reach 90 degrees and the thirteenth lands, so the roll sound belongs to the
    // landing. Vanish and sink sounds play at their start instead, without an update.
    for (int i = 0; i < 12; ++i) d.Update();
    EXPECT_EQ(player.PlayingCount(), 0u);  // not before the landing
    d.Update();
    EXPECT_EQ(player.PlayingCount(), 1u);
    d.StartVanish(1);
    EXPECT_EQ(player.PlayingCount(), 2u);
    d.StartSink();
    EXPECT_EQ(player.PlayingCount(), 3u);

    // This die has the player but no sounds of its own, so its events must leave the count at 3.
    Die silent(nullptr, &player, nullptr, nullptr);
    silent.state = DieState::Idle;
    silent.StartVanish(1);
    silent.StartSink();
    EXPECT_EQ(player.PlayingCount(), 3u);
}
