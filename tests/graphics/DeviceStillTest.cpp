// The device's still: a copy of a drawn frame's colour, depth and states, and
// the digest that tells when the same draws would give the same frame.
#include <functional>

#include "GfxTestSupport.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"

using namespace plat;

namespace {

constexpr uint32_t Black = 0xFF000000u, Red = 0xFFFF0000u, Green = 0xFF00FF00u, White = 0xFFFFFFFFu;

class DeviceStillTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        UseClipSpace();
        device->SetRenderState(RenderState::Lighting, 0);
    }
    // A red quad in front (depth 0.3) and a green one behind (0.6) on black.
    void DrawTwoQuads() {
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, Black, 1.f, 0);
        DrawPixelQuad(100, 100, 300, 300, Red, 0.3f);
        DrawPixelQuad(400, 100, 600, 300, Green, 0.6f);
    }
};

TEST_F(DeviceStillTest, BringsBackTheColourDepthAndStatesItWasSavedWith) {
    DrawTwoQuads();
    device->SetRenderState(RenderState::CullMode, CullNone);
    Matrix world;
    MatrixTranslation(&world, 0.25f, 0.f, 0.f);
    device->SetTransform(TransformType::World, &world);
    const std::vector<uint32_t> saved = Pixels(0, 0, 800, 600);
    ASSERT_TRUE(device->SaveStill());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF0000FFu, 1.f, 0);
        device->SetRenderState(RenderState::CullMode, CullCw);
        Matrix other;
        MatrixIdentity(&other);
        device->SetTransform(TransformType::World, &other);
        ASSERT_TRUE(device->RestoreStill());
        EXPECT_EQ(Pixels(0, 0, 800, 600), saved);
        uint32_t cull = 0;
        device->GetRenderState(RenderState::CullMode, &cull);
        EXPECT_EQ(cull, CullNone);
        Matrix back;
        device->GetTransform(TransformType::World, &back);
        EXPECT_EQ(back.m[3][0], 0.25f);
    }
    // The depth came back too: a white quad at 0.5, moved by the restored
    // world, hides the green one and the black but not the red.
    DrawPixelQuad(0, 0, 700, 400, White, 0.5f);
    EXPECT_EQ(Pixel(200, 200), Red);
    EXPECT_EQ(Pixel(500, 200), White);
    EXPECT_EQ(Pixel(350, 350), White);
    EXPECT_EQ(Pixel(750, 200), White);  // the world moved the quad a quarter to the right
}

TEST_F(DeviceStillTest, GoesWhenAFrameIsPresentedWithoutIt) {
    DrawTwoQuads();
    ASSERT_TRUE(device->SaveStill());
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // the frame that saved it
    ASSERT_TRUE(device->RestoreStill());
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // one that used it
    ASSERT_TRUE(device->RestoreStill());
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // and one without it
    // Without a still the clear before it still happens.
    device->Clear(0, nullptr, ClearTarget | ClearZBuffer, White, 1.f, 0);
    EXPECT_FALSE(device->RestoreStill());
    EXPECT_EQ(Pixel(200, 200), White);
}

TEST_F(DeviceStillTest, TheDigestChangesWithEveryStateClearAndContentButNotOtherwise) {
    Texture* texture = MakeTexture(2, 2, {Red, Red, Red, Red});
    ASSERT_NE(texture, nullptr);
    const auto baseline = [&] {
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, Black, 1.f, 0);
        device->SetRenderState(RenderState::CullMode, CullCcw);
        device->SetTexture(0, nullptr);
        return device->DrawStateDigest();
    };
    const struct {
        const char* change;
        std::function<void()> apply;
        bool changes;
    } cases[] = {
        {"nothing", [] {}, false},
        {"the same state again", [&] { device->SetRenderState(RenderState::CullMode, CullCcw); }, false},
        {"a render state", [&] { device->SetRenderState(RenderState::CullMode, CullNone); }, true},
        {"the view", [&] {
             Matrix view;
             MatrixTranslation(&view, 0.f, 1.f, 0.f);
             device->SetTransform(TransformType::View, &view);
         }, true},
        {"the texture", [&] { device->SetTexture(0, texture); }, true},
        {"a texture's texels", [&] {
             const uint32_t green[4] = {Green, Green, Green, Green};
             texture->SetTexels(green);
         }, true},
        {"a new resource", [&] {
             VertexBuffer* vb = nullptr;
             ASSERT_EQ(device->CreateVertexBuffer(64, 0, FvfXyz, PoolManaged, &vb), GfxOk);
             vb->Release();
         }, true},
        {"a draw since the clear", [&] { DrawPixelQuad(0, 0, 10, 10, Red); }, true},
        {"another clear colour", [&] { device->Clear(0, nullptr, ClearTarget | ClearZBuffer, White, 1.f, 0); }, true},
        {"a depth clear alone", [&] { device->Clear(0, nullptr, ClearZBuffer, Black, 1.f, 0); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const uint64_t before = baseline();
        c.apply();
        EXPECT_EQ(device->DrawStateDigest() != before, c.changes);
    }
    // Put back as it was, the view gives the baseline's digest again.
    Matrix identity;
    MatrixIdentity(&identity);
    device->SetTransform(TransformType::View, &identity);
    const uint64_t first = baseline();
    EXPECT_EQ(baseline(), first);
    texture->Release();
}

}  // namespace
