/*
 * Draws the player through the real renderer with the pictures from the built asset pack, reads
 * pixels back and works out which cell of the sprite sheet reached the screen. The fixture loads
 * the actor and makes a matrix stack before each test. DrawFrame stores the view and projection it
 * used, and the pixel lookup projects through those same matrices, so a cell can be looked up only
 * after a frame drawn with the same eye. Cells are matched by least colour distance, not by
 * equality, so small differences in filtering or rounding do not fail a test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "ActorTestBoard.h"
#include "common/SceneFixture.h"
#include "common/TestDevice.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "platform/drawing/Texture.h"
#include "platform/system/Window.h"
#include "puzzle/PlayerActor.h"
#include "resources/ArchivePassword.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"

namespace {

// Opaque, because pixels read back are compared with it after their alpha byte is forced to 0xFF.
// OverClear blends against the same constant, so both kinds of check follow a change here.
constexpr uint32_t kClear = 0xFF203050u;

// Adds up the absolute differences of the three low bytes and leaves alpha out, so the result runs
// from 0 to 765. 0xFF203050 against 0x00213052 gives 0 + 1 + 2 = 3.
long ChannelDistance(uint32_t a, uint32_t b) {
    long d = 0;
    for (int shift = 0; shift < 24; shift += 8) d += std::labs(static_cast<long>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF));
    return d;
}

// The texel as alpha blending puts it over the clear colour.
uint32_t OverClear(uint32_t texel) {
    const uint32_t a = texel >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = (texel >> shift) & 0xFF, d = (kClear >> shift) & 0xFF;
        // A channel of 255 with alpha 128 over the clear colour's 32 gives (255 * 128 + 32 * 127)
        // / 255 = 143, rounded down. Alpha 0 gives the clear colour back unchanged.
        out |= ((s * a + d * (255 - a)) / 255) << shift;
    }
    return out;
}

// The player drawn from the built asset pack as the board draws it: a
// camera-facing sprite, alpha blended.
class ActorDraw : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that method, so it has to be asked for
        // here before the device is used.
        if (HasFatalFailure()) return;
        pack = std::make_unique<ZipArchive>(ArchivePassword().c_str());
        ASSERT_TRUE(pack->AddArchive("data/mvk.dat")) << "the build makes data/mvk.dat beside the tests";
        ASSERT_EQ(actor.Load(nullptr, nullptr, device, bank.get(), pack.get()), 1);
        InitLikeTheStage(actor, nullptr);
        ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    }

    void TearDown() override {
        // TearDown runs even when SetUp stopped early, and the stack is then still null.
        if (stack) stack->Release();
        SafeDelete(actor.model);  // its textures go before the device
        pack.reset();
        RendererFixture::TearDown();
    }

    // Draws one frame seen from eye towards the board's centre.
    void DrawFrame(const plat::Vector3& eye, int yaw) {
        const plat::Vector3 at{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
        plat::MatrixLookAtLH(&view, &eye, &at, &up);
        const float w = static_cast<float>(device->BackBufferWidth()), h = static_cast<float>(device->BackBufferHeight());
        plat::MatrixPerspectiveFovLH(&projection, 0.785398f, w / h, 1.f, 1000.f);
        device->SetTransform(plat::TransformType::View, &view);
        device->SetTransform(plat::TransformType::Projection, &projection);
        device->SetRenderState(plat::RenderState::Lighting, 0);
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, kClear, 1.f, 0);
        device->BeginScene();
        // The clear colour shows through the sprite's clear texels only while blending is on. The
        // mode is put back so that it does not carry over into what is drawn next.
        renderer->SetBlendMode(Alpha);
        actor.Draw(stack, &eye, yaw);
        renderer->SetBlendMode(Opaque);
        device->EndScene();
    }

    // The screen pixel of a point on the sprite's quad, (u, v) from its top left.
    bool PixelAt(const plat::Matrix& billboard, float u, float v, uint32_t* out) {
        // The quad spans -0.5 to 0.5 with y pointing up, while v runs downwards: (0, 0) becomes
        // (-0.5, 0.5), the top left corner.
        const plat::Vector3 local{u - 0.5f, 0.5f - v, 0.f};
        plat::Vector3 world, clip;
        plat::Vec3TransformCoord(&world, &local, &billboard);
        plat::Matrix vp;
        plat::MatrixMultiply(&vp, &view, &projection);
        plat::Vec3TransformCoord(&clip, &world, &vp);
        const float w = static_cast<float>(device->BackBufferWidth()), h = static_cast<float>(device->BackBufferHeight());
        // Projected coordinates run from -1 to 1 with y up, pixels from 0 with y down, hence the
        // flipped sign for y. On a buffer 800 pixels wide, clip.x = 0 lands on column 400.
        const int px = static_cast<int>((clip.x + 1.f) * 0.5f * w), py = static_cast<int>((1.f - clip.y) * 0.5f * h);
        return device->ReadBackBuffer(px, py, 1, 1, out) == plat::GfxOk;
    }

    // The sheet cell whose picture the drawn sprite matches best.
    int DrawnCell(const plat::Vector3& eye) {
        plat::Vector3 p;
        actor.GetWorldPos(&p);
        plat::Matrix billboard;
        plat::MatrixIdentity(&billboard);
        // Uses the actor's own billboard for this eye, so the sampled points lie on the quad that
        // was drawn.
        actor.ComputeBillboard(&billboard, p.x, p.y, p.z, eye.x, eye.y, eye.z);
        uint32_t drawn[32][32];
        // Samples at texel centres, 0.5 / 32 for the first, so that each of the 32 by 32 samples
        // has one texel to be compared with.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                EXPECT_TRUE(PixelAt(billboard, (x + 0.5f) / 32.f, (y + 0.5f) / 32.f, &drawn[y][x]));
        const TextureList* sheet = actor.model->GetTextures();
        int best = -1;
        long bestDistance = 0;
        for (int cell = 0; cell < sheet->count; ++cell) {
            const plat::Texture* t = sheet->GetAt(cell);
            long d = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) d += ChannelDistance(drawn[y][x], OverClear(t->Texels()[y * t->Width() + x]));
            // Only a smaller distance replaces the best cell, so a tie goes to the lower index. An
            // empty sheet leaves -1.
            if (best < 0 || d < bestDistance) best = cell, bestDistance = d;
        }
        return best;
    }

    std::unique_ptr<ZipArchive> pack;
    plat::MatrixStack* stack = nullptr;
    // Written by DrawFrame and read by PixelAt.
    plat::Matrix view{}, projection{};
    PlayerActor actor;
};

}  // namespace

TEST_F(ActorDraw, TheSheetHoldsEightCellsForEachOfTheEightViews) {
    const TextureList* sheet = actor.model->GetTextures();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->count, 64);
    // DrawnCell reads 32 by 32 texels from each cell, so it depends on this size.
    for (int cell = 0; cell < 64; ++cell) {
        EXPECT_EQ(sheet->GetAt(cell)->Width(), 32u);
        EXPECT_EQ(sheet->GetAt(cell)->Height(), 32u);
    }
}

TEST_F(ActorDraw, TheSpriteShowsTheFacingAsTheCameraSeesIt) {
    const plat::Vector3 south{0.f, 4.f, -6.f}, west{-6.f, 4.f, 0.f};
    // Sectors are steps of 45 degrees relative to the camera. From the south the four facings give
    // 0, 2, 4 and 6. The western camera looks east, so a player facing up appears turned to the
    // left: sector 6.
    struct Case {
        Direction facing;
        int yaw;
        plat::Vector3 eye;
        int sector;
    } cases[] = {
        {DirUp, 0, south, 0},   {DirRight, 0, south, 2}, {DirDown, 0, south, 4},
        {DirLeft, 0, south, 6}, {DirUp, 90, west, 6},    {DirDown, 90, west, 2},
    };
    for (const Case& c : cases) {
        actor.facing = static_cast<uint8_t>(c.facing);
        DrawFrame(c.eye, c.yaw);
        EXPECT_EQ(DrawnCell(c.eye), 8 * c.sector) << "facing " << c.facing << " yaw " << c.yaw;
    }

    // A walk's later key frame draws its own pose.
    actor.facing = DirRight;
    actor.SetState(ActorState::Walk, 0);
    actor.state = ActorState::Walk;
    actor.frame = 3;
    DrawFrame(south, 0);
    // A view's cells lie together, eight to a sector, so sector 2 with frame 3 is cell 19.
    EXPECT_EQ(DrawnCell(south), 8 * 2 + 3);
}

TEST_F(ActorDraw, NothingIsDrawnWhileGone) {
    actor.state = ActorState::Gone;
    DrawFrame({0.f, 4.f, -6.f}, 0);
    const int w = static_cast<int>(device->BackBufferWidth()), h = static_cast<int>(device->BackBufferHeight());
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[static_cast<size_t>(w) * h]);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, w, h, pixels.get()), plat::GfxOk);
    int others = 0;
    // Forcing alpha to 0xFF leaves only the colour to decide whether a pixel was touched.
    for (int i = 0; i < w * h; ++i) others += (pixels[i] | 0xFF000000u) != kClear;
    EXPECT_EQ(others, 0);

    // Drawing the same view again with the actor present shows that the first frame was empty
    // because of the state, not because the camera missed the player.
    actor.state = ActorState::Idle;
    DrawFrame({0.f, 4.f, -6.f}, 0);
    ASSERT_EQ(device->ReadBackBuffer(0, 0, w, h, pixels.get()), plat::GfxOk);
    for (int i = 0; i < w * h; ++i) others += (pixels[i] | 0xFF000000u) != kClear;
    EXPECT_GT(others, 100);
}
