// The device's kept frame: a plain copy of the back buffer's colour, and of
// its depth when asked, brought back over a later frame.
#include "GfxTestSupport.h"
#include "platform/drawing/GraphicsDevice.h"

using namespace plat;

namespace {

constexpr uint32_t Black = 0xFF000000u, Red = 0xFFFF0000u, Green = 0xFF00FF00u, White = 0xFFFFFFFFu;

class DeviceFrameCopyTest : public DeviceTest {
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

TEST_F(DeviceFrameCopyTest, BringsBackTheColourAndTheDepthWhenAsked) {
    for (const bool withDepth : {true, false}) {
        SCOPED_TRACE(withDepth ? "with depth" : "colour alone");
        DrawTwoQuads();
        const std::vector<uint32_t> saved = Pixels(0, 0, 800, 600);
        ASSERT_TRUE(device->SaveFrame(withDepth));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF0000FFu, 1.f, 0);
            ASSERT_TRUE(device->RestoreFrame());
            EXPECT_EQ(Pixels(0, 0, 800, 600), saved);
        }
        // A white quad at 0.5 hides the green one and the black but not the
        // red, when the depth came back; without it, the clear's depth stands.
        DrawPixelQuad(0, 0, 700, 400, White, 0.5f);
        EXPECT_EQ(Pixel(200, 200), withDepth ? Red : White);
        EXPECT_EQ(Pixel(500, 200), White);
        EXPECT_EQ(Pixel(350, 350), White);
        ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);
    }
}

TEST_F(DeviceFrameCopyTest, GoesWhenAFrameIsPresentedWithoutIt) {
    DrawTwoQuads();
    ASSERT_TRUE(device->SaveFrame(true));
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // the frame that saved it
    ASSERT_TRUE(device->RestoreFrame());
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // one that used it
    ASSERT_TRUE(device->RestoreFrame());
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);
    ASSERT_EQ(device->Present(nullptr, nullptr), GfxOk);  // and one without it
    // Without a copy the clear before it still happens.
    device->Clear(0, nullptr, ClearTarget | ClearZBuffer, White, 1.f, 0);
    EXPECT_FALSE(device->RestoreFrame());
    EXPECT_EQ(Pixel(200, 200), White);
}

TEST_F(DeviceFrameCopyTest, IsNeitherKeptNorBroughtBackWithTheSavingOff) {
    DrawTwoQuads();
    ASSERT_TRUE(device->SaveFrame(false));
    device->savings.layer = false;
    EXPECT_FALSE(device->SaveFrame(false));
    device->Clear(0, nullptr, ClearTarget | ClearZBuffer, White, 1.f, 0);
    EXPECT_FALSE(device->RestoreFrame());
    EXPECT_EQ(Pixel(200, 200), White);
    device->savings.layer = true;
}

}  // namespace
