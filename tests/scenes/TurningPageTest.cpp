/*
 * Checks the page that turns in the book: its table of key frames, the index list, and the vertex
 * buffer that each update rewrites. A turn is started with StartTurn and driven by Update, which
 * writes a pose blended from two key frames and moves the state from turning to done and then to
 * idle. The tests read the buffer back and compare it exactly with poses worked out from the same
 * table. Others check the drawing state, the sound, and what still works when a file cannot be
 * found.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/SceneFixture.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/TextureList.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/VertexBuffer.h"
#include "scenes/TurningPage.h"

namespace {

// Returns a copy, so a pose can be kept and compared after further updates. A missing buffer or a
// failed lock gives an empty vector, which SameVertices reports as a mismatch.
std::vector<PageVertex> Held(TurningPage& page) {
    std::vector<PageVertex> out(TurningPage::VertexCount);
    void* bits = nullptr;
    if (!page.vertexBuffer || page.vertexBuffer->Lock(0, 0, &bits, 0) != plat::GfxOk) return {};
    std::memcpy(out.data(), bits, out.size() * sizeof(PageVertex));
    page.vertexBuffer->Unlock();
    return out;
}

// Positions from the table at a step between two key frames; colour and
// texture coordinates from the frame the buffer last held whole.
std::vector<PageVertex> Between(int from, int to, float f, int wholeFrame) {
    std::vector<PageVertex> out(TurningPage::VertexCount);
    const PageVertex* a = TurningPage::KeyFrame(from);
    const PageVertex* b = TurningPage::KeyFrame(to);
    const PageVertex* w = TurningPage::KeyFrame(wholeFrame);
    for (int i = 0; i < TurningPage::VertexCount; ++i) {
        out[i] = w[i];
        // SameVertices compares floats exactly, so the form a + (b - a) * f matters: a formula
        // that is equal on paper could round differently and fail.
        out[i].x = a[i].x + (b[i].x - a[i].x) * f;
        out[i].y = a[i].y + (b[i].y - a[i].y) * f;
        out[i].z = a[i].z + (b[i].z - a[i].z) * f;
    }
    return out;
}

// The table's frame as a vector of its own, for poses that fall exactly on a key frame. It must
// not be called with an index for which KeyFrame returns null.
std::vector<PageVertex> Frame(int k) {
    const PageVertex* f = TurningPage::KeyFrame(k);
    return {f, f + TurningPage::VertexCount};
}

::testing::AssertionResult SameVertices(const std::vector<PageVertex>& got, const std::vector<PageVertex>& want) {
    // Also guards the indexing below, since Held may return an empty vector.
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "no vertices";
    for (size_t i = 0; i < got.size(); ++i) {
        const PageVertex &g = got[i], &w = want[i];
        if (g.x != w.x || g.y != w.y || g.z != w.z || g.colour != w.colour || g.u != w.u || g.v != w.v)
            return ::testing::AssertionFailure()
                   << "vertex " << i << ": (" << g.x << ", " << g.y << ", " << g.z << ") " << std::hex << g.colour
                   << std::dec << " uv " << g.u << "," << g.v << " but wanted (" << w.x << ", " << w.y << ", " << w.z
                   << ") " << std::hex << w.colour << std::dec << " uv " << w.u << "," << w.v;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// The vertices form five rows of five, row by row, so index 19 is row 3, column 4, and indices
// divisible by 5 lie on the spine. Frames 0 to 4 are the white poses from right to left; frame 5
// is all zero, with the page shrunk to the origin, and is checked apart from them.
TEST(PageTable, FramesFollowTheColumnsWithTheSpineOnTheZAxis) {
    const PageVertex* f0 = TurningPage::KeyFrame(0);
    const PageVertex* f2 = TurningPage::KeyFrame(2);
    const PageVertex* f4 = TurningPage::KeyFrame(4);
    // Row 3, column 4 of the lying page and the top of the upright one.
    EXPECT_EQ(f0[19].x, 1.8f);
    EXPECT_EQ(f0[19].y, 0.05f);
    EXPECT_EQ(f0[19].z, -0.5f);
    EXPECT_EQ(f0[19].u, 1.f);
    EXPECT_EQ(f0[19].v, 0.75f);
    EXPECT_EQ(f2[4].x, -0.1f);
    EXPECT_EQ(f2[4].y, 1.7f);
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < TurningPage::VertexCount; ++i) {
            const PageVertex& v = TurningPage::KeyFrame(k)[i];
            EXPECT_EQ(v.colour, 0xFFFFFFFFu);
            if (i % 5 == 0) {
                EXPECT_TRUE(v.x == 0.f && v.y == 0.f) << "frame " << k << " vertex " << i;
            }
        }
    for (int i = 0; i < TurningPage::VertexCount; ++i) {
        EXPECT_EQ(f4[i].x, -f0[i].x);  // the page lying on the left mirrors the right
        EXPECT_EQ(f4[i].y, f0[i].y);
        const PageVertex& z = TurningPage::KeyFrame(5)[i];
        EXPECT_TRUE(z.x == 0.f && z.y == 0.f && z.z == 0.f && z.colour == 0 && z.u == 0.f && z.v == 0.f);
    }
    // The table ends at frame 5; an index past it gives null.
    EXPECT_EQ(TurningPage::KeyFrame(6), nullptr);
}

TEST(PageTable, TrianglesCoverEachBandInTwoRuns) {
    // Each band joins two rows of vertices with four quads. The first twelve indices give one
    // triangle of each quad and the last twelve the other: 0, 1, 5 and 5, 1, 6 make up the first
    // quad. The next band is the same list with 5 added.
    const uint16_t band0[24] = {0, 1, 5, 1, 2, 6, 2, 3, 7, 3, 4, 8, 5, 1, 6, 6, 2, 7, 7, 3, 8, 8, 4, 9};
    const uint16_t* list = TurningPage::Indices();
    for (int band = 0; band < 4; ++band)
        for (int i = 0; i < 24; ++i) EXPECT_EQ(list[band * 24 + i], band0[i] + 5 * band) << band << "," << i;
}

using TurningPageTest = SceneTest;

TEST_F(TurningPageTest, InitMakesBuffersSoundAndTextureStageFromTextureAlone) {
    TurningPage page;
    EXPECT_EQ(page.state, PageIdle);
    EXPECT_EQ(page.length, 25);
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    EXPECT_EQ(page.state, PageIdle);
    ASSERT_TRUE(page.textures);
    EXPECT_EQ(page.textures->count, 1);
    ASSERT_TRUE(page.sound);
    EXPECT_TRUE(page.sound->HasBuffer());
    EXPECT_EQ(page.vertexBuffer->Length(), 600u);
    EXPECT_EQ(page.vertexBuffer->Fvf(), 0x142u);
    ASSERT_TRUE(page.indexBuffer);
    // 192 bytes are the 96 indices of four bands, at two bytes each.
    EXPECT_EQ(std::memcmp(page.indexBuffer->Indices(), TurningPage::Indices(), 192), 0);
    // Init already fills the buffer with the lying page, before any turn has started.
    EXPECT_TRUE(SameVertices(Held(page), Frame(0)));
    uint32_t op = 0, arg = 0;
    device->GetTextureStageState(0, plat::TextureStageState::ColorOp, &op);
    device->GetTextureStageState(0, plat::TextureStageState::ColorArg1, &arg);
    EXPECT_EQ(op, plat::OpSelectArg1);
    EXPECT_EQ(arg, plat::ArgTexture);
}

// Updates done since the start of a turn, and what the buffer then holds.
struct TurnStep {
    // Counted from the start of the turn, not from the step before, so the steps of a case must be
    // in rising order.
    int updates;
    int state;
    int from, to;  // key frames; from == to: that frame whole
    // Ignored when from equals to, since the whole frame is then compared.
    float f;
    int wholeFrame;  // where colour and texture coordinates come from
};

struct TurnCase {
    const char* name;
    int forward;
    int turning;
    std::vector<TurnStep> steps;
};

// Forward runs through the key frames and shrinks at the end; backward grows
// from the origin without colour until frame four.
TEST_F(TurningPageTest, TurnsRunThroughTheKeyFramesAndRestOnTheirLastPose) {
    // Each pair of key frames spans five ticks, and update n writes the pose of tick n - 1.
    // Forward, update 15 writes tick 14: 14 / 5 is 2 with 4 left over, so frame 2 moves towards 3
    // by 0.8. Backward runs through 5, 4, 3, 2, 1, 0 the same way: update 9 writes tick 8, frame 4
    // towards 3 by 0.6. The last update writes tick 24, so a turn stops at 0.8 and does not reach
    // its final frame.
    const TurnCase turns[] = {
        {"forward", 1, TurningForward,
         {{1, TurningForward, 0, 0, 0.f, 0}, {3, TurningForward, 0, 1, 0.4f, 0}, {6, TurningForward, 1, 1, 0.f, 1},
          {11, TurningForward, 2, 2, 0.f, 2}, {15, TurningForward, 2, 3, 0.8f, 2}, {21, TurningForward, 4, 4, 0.f, 4},
          {24, TurningForward, 4, 5, 0.6f, 4}, {25, ForwardDone, 4, 5, 0.8f, 4}}},
        {"backward", 0, TurningBackward,
         {{1, TurningBackward, 5, 5, 0.f, 5}, {2, TurningBackward, 5, 4, 0.2f, 5}, {5, TurningBackward, 5, 4, 0.8f, 5},
          {6, TurningBackward, 4, 4, 0.f, 4}, {9, TurningBackward, 4, 3, 0.6f, 4}, {21, TurningBackward, 1, 1, 0.f, 1},
          {25, BackwardDone, 1, 0, 0.8f, 1}}},
    };
    for (const TurnCase& turn : turns) {
        SCOPED_TRACE(turn.name);
        TurningPage page;
        ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
        page.StartTurn(turn.forward);
        EXPECT_EQ(page.state, turn.turning);
        int done = 0;
        for (const TurnStep& s : turn.steps) {
            while (done < s.updates) page.Update(), ++done;
            SCOPED_TRACE(s.updates);
            EXPECT_EQ(page.state, s.state);
            EXPECT_TRUE(
                SameVertices(Held(page), s.from == s.to ? Frame(s.from) : Between(s.from, s.to, s.f, s.wholeFrame)));
        }
        // The done state lasts for a single update: the next one only turns it into idle and
        // leaves the buffer alone, so the last pose stays.
        const std::vector<PageVertex> end = Held(page);
        page.Update();
        EXPECT_EQ(page.state, PageIdle);
        EXPECT_TRUE(SameVertices(Held(page), end));
        page.Update();
        EXPECT_EQ(page.state, PageIdle);
    }
}

TEST_F(TurningPageTest, ForwardTurnEndsAsFrameFourScaledAboutTheSpinesMiddle) {
    TurningPage page;
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    page.StartTurn(1);
    for (int i = 0; i < TurningPage::TurnTicks; ++i) page.Update();
    const std::vector<PageVertex> end = Held(page);
    ASSERT_FALSE(end.empty());
    // The last pose is 0.8 of the way from frame 4 to the all-zero frame 5, so 0.2 of frame 4 is
    // left: -1.8 becomes -0.36 and a z of 1 becomes 0.2.
    EXPECT_NEAR(end[4].x, -1.8f * 0.2f, 1e-6f);
    EXPECT_NEAR(end[4].z, 0.2f, 1e-6f);
}

TEST_F(TurningPageTest, StartDuringATurnRestartsAndPlaysAnOverlappingSound) {
    TurningPage page;
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    page.StartTurn(1);
    EXPECT_EQ(player->PlayingCount(), 1u);
    for (int i = 0; i < 12; ++i) page.Update();
    // Twelve updates have written ticks 0 to 11, so the buffer holds tick 11, frame 2 towards 3 by
    // 0.2, while the counter already stands at 12.
    EXPECT_EQ(page.tick, 12);
    page.StartTurn(0);
    EXPECT_EQ(player->PlayingCount(), 2u);  // a duplicate of its own, the first still playing
    EXPECT_EQ(page.tick, 0);
    EXPECT_EQ(page.state, TurningBackward);
    // Until the first update the buffer keeps the pose of the interrupted turn.
    EXPECT_TRUE(SameVertices(Held(page), Between(2, 3, 0.2f, 2)));
    page.Update();
    // The first update of a backward turn writes frame 5, so the page collapses to the origin
    // before it grows again.
    EXPECT_TRUE(SameVertices(Held(page), Frame(5)));
}

TEST_F(TurningPageTest, IdlePageNeitherMovesNorDraws) {
    TurningPage page;
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    page.Update();
    EXPECT_EQ(page.state, PageIdle);
    EXPECT_EQ(page.tick, 0);
    // An idle page refuses a frame with 0 and writes nothing, even for a tick within the turn.
    EXPECT_EQ(page.SetFrame(3, 1), 0);
    EXPECT_TRUE(SameVertices(Held(page), Frame(0)));

    plat::Matrix world;
    plat::MatrixTranslation(&world, 1.f, 2.f, 3.f);
    device->SetTransform(plat::TransformType::World, &world);
    // Set to the opposite of what drawing a turning page leaves behind, so a Draw that touched
    // culling would be noticed.
    device->SetRenderState(plat::RenderState::CullMode, plat::CullCw);
    page.Draw();
    uint32_t cull = 0;
    device->GetRenderState(plat::RenderState::CullMode, &cull);
    EXPECT_EQ(cull, plat::CullCw);
    plat::Matrix after;
    device->GetTransform(plat::TransformType::World, &after);
    EXPECT_EQ(std::memcmp(&after, &world, sizeof world), 0);
}

TEST_F(TurningPageTest, DrawPlacesThePageInTheBooksFrameAndRestoresCulling) {
    TurningPage page;
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    // Draw leaves an idle page alone, so a turn has to be under way first.
    page.StartTurn(1);
    page.Update();
    plat::Matrix bookWorld;
    plat::MatrixTranslation(&bookWorld, 1.f, 2.f, 3.f);
    device->SetTransform(plat::TransformType::World, &bookWorld);
    page.Draw();
    uint32_t cull = 0;
    device->GetRenderState(plat::RenderState::CullMode, &cull);
    EXPECT_EQ(cull, plat::CullCcw);
    // Left as set: 2.5 times the table, lifted by 0.5, then the book's world.
    plat::Matrix world;
    device->GetTransform(plat::TransformType::World, &world);
    // The outer corner of the lying page's first row. Scaling by 2.5 gives (4.5, 0.125, 2.5), the
    // lift makes y 0.625, and the book's translation is added last.
    const plat::Vector3 tip{1.8f, 0.05f, 1.f};
    plat::Vector3 at;
    plat::Vec3TransformCoord(&at, &tip, &world);
    EXPECT_NEAR(at.x, 1.f + 4.5f, 1e-5f);
    EXPECT_NEAR(at.y, 2.f + 0.625f, 1e-5f);
    EXPECT_NEAR(at.z, 3.f + 2.5f, 1e-5f);
    EXPECT_EQ(device->GetTexture(0), page.textures->GetAt(0));
}

// Ticks 0 to 24 belong to the turn. From 25 on SetFrame returns 1, unlike the 0 of an idle page,
// and leaves the buffer as it was. StartTurn writes nothing either, so the buffer still holds the
// pose from Init.
TEST_F(TurningPageTest, TicksPastTheTurnWriteNothing) {
    TurningPage page;
    ASSERT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    page.StartTurn(1);
    EXPECT_EQ(page.SetFrame(25, 1), 1);
    EXPECT_EQ(page.SetFrame(30, 0), 1);
    EXPECT_TRUE(SameVertices(Held(page), Frame(0)));
}

TEST_F(TurningPageTest, WithoutItsSoundThePageFailsButStillTurnsSilently) {
    // Hiding the file must come before Init, which is where the sound is loaded.
    files.hidden = {"data/se/b00t00.wav"};
    TurningPage page;
    EXPECT_FALSE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    EXPECT_EQ(page.vertexBuffer, nullptr);  // released at once
    EXPECT_TRUE(page.indexBuffer);
    EXPECT_EQ(page.sound, nullptr);
    // The turn goes on with neither a sound nor a vertex buffer, so StartTurn, Update and Draw
    // must each cope with null pointers; the states advance as usual.
    page.StartTurn(1);
    EXPECT_EQ(player->PlayingCount(), 0u);
    EXPECT_EQ(page.state, TurningForward);
    for (int i = 0; i < 25; ++i) page.Update();
    EXPECT_EQ(page.state, ForwardDone);
    page.Draw();
}

TEST_F(TurningPageTest, WithoutItsImageThePageIsDrawnUntextured) {
    files.hidden = {"data/tex/f.png"};
    TurningPage page;
    // A missing image is not a failure, unlike a missing sound: Init returns true and textures
    // stays null.
    EXPECT_TRUE(page.Init(device, bank.get(), &files, sounds.get(), player.get()));
    EXPECT_EQ(page.textures, nullptr);
    page.StartTurn(1);
    page.Update();
    // Clears the stage first, so the check after Draw shows that it bound no texture of its own.
    device->SetTexture(0, nullptr);
    page.Draw();
    EXPECT_EQ(device->GetTexture(0), nullptr);
}
