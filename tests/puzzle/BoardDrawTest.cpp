#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"

namespace {

std::vector<std::string> drawn;

class RecordingDie : public Die {
public:
    explicit RecordingDie(std::string name_) : name(std::move(name_)) {}
    void Draw(const plat::Matrix* parent) override {
        drawn.push_back(name);
        // Keeps a copy of the matrix, so a test can still read it after the stack has moved on.
        world = *parent;
    }
    std::string name;
    plat::Matrix world = {};
};

class RecordingActor : public BoardActor {
public:
    void GetDrawPos(plat::Vector3* out) override { *out = at; }
    void Draw(plat::MatrixStack*, const plat::Vector3*, int) override { drawn.push_back("actor"); }
    plat::Vector3 at = {0.f, 0.f, 0.f};
};

class BoardDrawOrder : public BoardLogic {
protected:
    void SetUp() override {
        BoardLogic::SetUp();
        board->player = &character;
        drawn.clear();
        ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    }
    void TearDown() override { stack->Release(); }

    RecordingDie* Place(int c, int r, DieState state) {
        auto* d = new RecordingDie(std::to_string(c) + "," + std::to_string(r));
        d->state = state;
        // Frees a die already in the cell before its pointer is overwritten; for an empty cell the
        // delete does nothing.
        delete Cell(c, r);
        Cell(c, r) = d;
        return d;
    }

    void DrawFrom(plat::Vector3 eye) { board->Draw(nullptr, stack, &eye, 0); }

    RecordingActor character;
    plat::MatrixStack* stack = nullptr;
};

TEST_F(BoardDrawOrder, WithoutFadingDiceTheCharacterComesAfterAllDice) {
    Place(2, 3, DieState::Idle);
    Place(1, 4, DieState::Sinking);
    Place(6, 9, DieState::RollUp);
    DrawFrom({0.f, 10.f, -20.f});
    // Dice that do not fade come row by row from row 0 up, whatever their distance.
    EXPECT_EQ(drawn, (std::vector<std::string>{"2,3", "1,4", "6,9", "actor"}));
}

TEST_F(BoardDrawOrder, FadingDiceAreDrawnFarToNearAroundTheCharacter) {
    Place(4, 2, DieState::Vanishing);   // (0, 0, -3): nearer than the character
    Place(4, 9, DieState::Appearing);   // (0, 0, 4): farther
    Place(4, 5, DieState::Vanishing);   // (0, 0, 0): just as far
    Place(0, 0, DieState::Idle);
    character.at = {0.f, 0.f, 0.f};
    // Distances from the eye are 24 for (4, 9), 20 for both the character and (4, 5), and 17 for
    // (4, 2). On the tie the character goes first. The idle die comes before the whole sorted
    // group.
    DrawFrom({0.f, 0.f, -20.f});
    EXPECT_EQ(drawn, (std::vector<std::string>{"0,0", "4,9", "actor", "4,5", "4,2"}));
}

// All four dice are one unit from the point below the eye, so their distances are equal. They are
// placed in another order than the one expected, which shows that the order comes from the grid,
// row by row, and not from when a die was added.
TEST_F(BoardDrawOrder, EqualDistancesKeepTheVisitingOrder) {
    Place(4, 6, DieState::Vanishing);
    Place(5, 5, DieState::Vanishing);
    Place(3, 5, DieState::Appearing);
    Place(4, 4, DieState::Vanishing);
    character.at = {0.f, -100.f, 0.f};
    DrawFrom({0.f, 10.f, 0.f});
    EXPECT_EQ(drawn, (std::vector<std::string>{"actor", "4,4", "3,5", "5,5", "4,6"}));

    drawn.clear();
    character.at = {0.f, 10.f, 0.f};  // at the eye: nearer than everything
    DrawFrom({0.f, 10.f, 0.f});
    EXPECT_EQ(drawn, (std::vector<std::string>{"4,4", "3,5", "5,5", "4,6", "actor"}));
}

TEST_F(BoardDrawOrder, DiceGlideWithTheScrollAndTheStackIsLeftAsGiven) {
    plat::Matrix placed;
    plat::MatrixTranslation(&placed, 10.f, 20.f, 30.f);
    stack->LoadMatrix(&placed);
    board->scrollProgress = 0.25f;
    RecordingDie* idle = Place(6, 2, DieState::Idle);
    RecordingDie* fading = Place(1, 8, DieState::Appearing);
    DrawFrom({0.f, 10.f, -20.f});
    // Column 6 gives x = 2 and row 2 gives z = -3. With the stack's offset and a quarter row of
    // scroll that is 10 + 2 = 12 and 30 - 3 - 0.25 = 26.75. The fading die is drawn separately and
    // must glide by the same amount.
    EXPECT_FLOAT_EQ(idle->world.m[3][0], 12.f);
    EXPECT_FLOAT_EQ(idle->world.m[3][1], 20.f);
    EXPECT_FLOAT_EQ(idle->world.m[3][2], 26.75f);
    EXPECT_FLOAT_EQ(fading->world.m[3][0], 7.f);
    EXPECT_FLOAT_EQ(fading->world.m[3][2], 32.75f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(stack->GetTop()->m[i][j], placed.m[i][j]);
    EXPECT_NE(stack->Pop(), plat::GfxOk);  // nothing was left pushed
}

}  // namespace
