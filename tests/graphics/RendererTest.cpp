/*
 * Renders through a real device and checks the result by reading back device states and pixels. A
 * fixture creates the window, device and renderer for each test. Test bodies then queue sprites
 * and meshes, install a scene callback and run a frame. The expected colours come either from
 * literals worked out by hand or from a small software blend that mirrors the device's arithmetic.
 * Pixel positions assume an 800 by 600 back buffer, so clip coordinate (0, 0) falls at pixel (400,
 * 300). Several case tables carry state from one row to the next, so their order matters.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "ModelFixtures.h"
#include "graphics/GlyphTextures.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"
#include "platform/system/Window.h"

using namespace plat;

namespace {

// As a sprite's multiplying colour this leaves texels unchanged, so a test that passes it can
// compare pixels directly with the texture.
constexpr Colour White = 0xFFFFFFFFu;

// Source over destination with SRCALPHA / INVSRCALPHA, channel by channel.
Colour AlphaOver(Colour src, Colour dst) {
    // Adding 127 before dividing by 255 rounds to the nearest value. With source 0x80FF4020 over
    // 0xFF4080C0, red is (255 * 128 + 64 * 127 + 127) / 255 = 160, or 0xA0, and the whole result
    // is 0xFFA06070. The result's alpha is fixed at 255, whatever the inputs carry.
    const int a = static_cast<int>(src >> 24);
    Colour out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        int c = (static_cast<int>((src >> s) & 0xFF) * a + static_cast<int>((dst >> s) & 0xFF) * (255 - a) + 127) / 255;
        out |= static_cast<Colour>(c) << s;
    }
    return out;
}


}  // namespace

// The renderer makes the device itself; the fixture keeps a reference of its
// own so that the DeviceTest helpers can use it.
class RendererTest : public DeviceTest {
protected:
    // A failed ASSERT here returns at once and leaves the later members unset, yet GoogleTest
    // still calls TearDown, which therefore has to cope with a renderer that was never made. The
    // device pointer can be read only after CreateDevice has succeeded.
    void SetUp() override {
        ASSERT_TRUE(Window());
        system = GraphicsSystem::Create();
        ASSERT_TRUE(system);
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->CreateDevice(system, Window()));
        ASSERT_TRUE(renderer->SetupStates());
        device = renderer->device;
        ASSERT_TRUE(device);
        device->AddRef();
        deviceRow = renderer->deviceTypeIndex;
        current = this;
    }
    // The static pointer goes first, so a late callback cannot reach a fixture that is being taken
    // apart. The textures and the renderer follow while the fixture's own device reference is
    // still held, and the base class cleans up last.
    void TearDown() override {
        current = nullptr;
        for (Texture* t : textures_) t->Release();
        renderer.reset();
        DeviceTest::TearDown();
    }

    // The fixture owns the returned texture and releases it in TearDown, so a test must not
    // release it. Callers pass either one colour or exactly w * h values in row order.
    Texture* Tex(uint32_t w, uint32_t h, std::vector<uint32_t> argb) {
        if (argb.size() == 1) argb.assign(w * h, argb[0]);
        Texture* t = MakeTexture(w, h, argb);
        textures_.push_back(t);
        return t;
    }
    // Each queue is a linked list whose head is a permanent record that holds no item. Empty
    // therefore means two things at once: nothing follows the head, and the tail points back at
    // the head. A tail left on a removed record would make the next append write to the wrong
    // place, so both are checked.
    bool QueuesEmpty() const {
        for (int q = 0; q < Renderer::MeshQueueCount; ++q)
            if (renderer->meshHead[q]->next || renderer->meshTail[q] != renderer->meshHead[q]) return false;
        return !renderer->spriteHead->next && renderer->spriteTail == renderer->spriteHead;
    }
    // The frame's 3D callback: counts its calls and runs `scene`.
    static void Scene(GraphicsDevice* d) {
        // Being static, the callback has no fixture of its own and finds it through the pointer
        // that SetUp sets. The count rises even when no scene function is installed, so a test can
        // tell whether the frame called back at all.
        ++current->scenes;
        if (current->scene) current->scene(d);
    }

    static inline RendererTest* current = nullptr;
    std::unique_ptr<Renderer> renderer;
    // The tests store lambdas here that capture their locals by reference, so no frame may call
    // this after the test body has returned.
    std::function<void(GraphicsDevice*)> scene;
    int scenes = 0;

private:
    // Holds one reference for each texture made by Tex, given up in TearDown.
    std::vector<Texture*> textures_;
};

TEST_F(RendererTest, MakesTheDeviceOnAFallbackRowWithTheGameDefaults) {
    // The adapter's current mode is the reference: the renderer has to record that format and use
    // it for the back buffer too, whatever the desktop happens to be set to.
    DisplayMode mode{};
    ASSERT_EQ(system->GetAdapterDisplayMode(0, &mode), GfxOk);
    EXPECT_EQ(renderer->displayFormat, mode.format);
    EXPECT_GE(renderer->deviceTypeIndex, 0);
    EXPECT_LE(renderer->deviceTypeIndex, 2);
    EXPECT_NE(renderer->sprite, nullptr);
    const PresentParams& p = renderer->present;
    EXPECT_EQ(p.backBufferWidth, 0u);
    EXPECT_EQ(p.backBufferHeight, 0u);
    EXPECT_EQ(p.backBufferFormat, mode.format);
    EXPECT_EQ(p.backBufferCount, 1u);
    EXPECT_EQ(p.swapEffect, SwapDiscard);
    EXPECT_EQ(p.deviceWindow, nullptr);
    EXPECT_EQ(p.windowed, 1);
    EXPECT_EQ(p.enableAutoDepthStencil, 1);
    EXPECT_EQ(p.autoDepthStencilFormat, FormatD16);
    EXPECT_EQ(p.presentationInterval, static_cast<uint32_t>(PresentIntervalDefault));
    // The parameters keep zero for width and height, while the device reports a real size. The
    // pixel coordinates in the other tests depend on these two values.
    EXPECT_EQ(device->BackBufferWidth(), 800u);
    EXPECT_EQ(device->BackBufferHeight(), 600u);

    // Blending is on with the factors ONE and ZERO, which is Opaque, and no mip filter.
    const struct {
        RenderState state;
        uint32_t value;
    } states[] = {{RenderState::DitherEnable, 1}, {RenderState::ZEnable, ZbTrue},
                  {RenderState::AlphaBlendEnable, 1}, {RenderState::SrcBlend, BlendOne},
                  {RenderState::DestBlend, BlendZero}, {RenderState::Lighting, 1},
                  {RenderState::CullMode, CullCcw}};
    for (const auto& s : states) {
        // The starting value matches none of the expected ones, so a getter that leaves it
        // untouched makes the comparison fail instead of passing by accident.
        uint32_t v = 0xDEAD;
        device->GetRenderState(s.state, &v);
        EXPECT_EQ(v, s.value) << static_cast<int>(s.state);
    }
    const struct {
        SamplerState state;
        uint32_t value;
    } samplers[] = {{SamplerState::MagFilter, FilterLinear}, {SamplerState::MinFilter, FilterLinear},
                    {SamplerState::MipFilter, FilterNone}};
    for (const auto& s : samplers) {
        uint32_t v = 0xDEAD;
        device->GetSamplerState(0, s.state, &v);
        EXPECT_EQ(v, s.value) << static_cast<int>(s.state);
    }
    const struct {
        uint32_t stage;
        TextureStageState state;
        uint32_t value;
    } stages[] = {{0, TextureStageState::ColorArg1, ArgTexture}, {0, TextureStageState::ColorOp, OpModulate},
                  {0, TextureStageState::ColorArg2, ArgDiffuse}, {0, TextureStageState::AlphaArg1, ArgTexture},
                  {0, TextureStageState::AlphaOp, OpModulate},   {0, TextureStageState::AlphaArg2, ArgDiffuse},
                  {1, TextureStageState::ColorOp, OpModulate},   {1, TextureStageState::ColorArg1, ArgCurrent},
                  {1, TextureStageState::ColorArg2, ArgTexture}};
    for (const auto& s : stages) {
        uint32_t v = 0xDEAD;
        device->GetTextureStageState(s.stage, s.state, &v);
        EXPECT_EQ(v, s.value) << s.stage << "/" << static_cast<int>(s.state);
    }

    Light light{};
    ASSERT_EQ(device->GetLight(0, &light), GfxOk);
    EXPECT_EQ(light.type, static_cast<uint32_t>(LightDirectional));
    // The direction is (-1, 1, 2) brought to unit length: the length is the square root of 6,
    // about 2.449, which gives 0.408248 and 0.816497.
    EXPECT_NEAR(light.direction.x, -0.408248f, 1e-6f);
    EXPECT_NEAR(light.direction.y, 0.408248f, 1e-6f);
    EXPECT_NEAR(light.direction.z, 0.816497f, 1e-6f);
    EXPECT_FLOAT_EQ(light.diffuse.g, 1.f);
    EXPECT_FLOAT_EQ(light.specular.a, 0.75f);
    EXPECT_FLOAT_EQ(light.ambient.r, 0.f);

    // Vertical view of a quarter turn: s = 1 / tan(pi / 8).
    const float s = 2.41421356f;
    // The horizontal scale is the vertical one divided by the aspect ratio, and 600 / 800 is the
    // 0.75 below. The depth terms fit a near plane at 1 and a far plane at 1000: depth 1 maps to
    // (1000 - 1000) / 999 = 0, and depth 1000 maps to (1000000 - 1000) / 999 / 1000 = 1.
    Matrix proj;
    device->GetTransform(TransformType::Projection, &proj);
    EXPECT_NEAR(proj.m[0][0], s * 0.75f, 1e-5f);
    EXPECT_NEAR(proj.m[1][1], s, 1e-5f);
    EXPECT_NEAR(proj.m[2][2], 1000.f / 999.f, 1e-5f);
    EXPECT_FLOAT_EQ(proj.m[2][3], 1.f);
    EXPECT_NEAR(proj.m[3][2], -1000.f / 999.f, 1e-5f);
    EXPECT_FLOAT_EQ(proj.m[3][3], 0.f);
    // The argument is the width to height ratio, so 2 brings the horizontal scale from about 1.811
    // down to about 1.207.
    renderer->SetProjection(2.f);
    device->GetTransform(TransformType::Projection, &proj);
    EXPECT_NEAR(proj.m[0][0], s / 2.f, 1e-5f);

    // No light: lighting off, light 0's description kept.
    renderer->SetLight(nullptr);
    // Starts at 1 so that the expected 0 has to come from the device.
    uint32_t lighting = 1;
    device->GetRenderState(RenderState::Lighting, &lighting);
    EXPECT_EQ(lighting, 0u);
    Light kept{};
    device->GetLight(0, &kept);
    EXPECT_FLOAT_EQ(kept.direction.z, light.direction.z);

    EXPECT_EQ(renderer->blendMode, Opaque);
    EXPECT_EQ(renderer->clearColour, 0u);
    EXPECT_EQ(renderer->draw3D, nullptr);
}

// The light's direction is the way it travels: a face is lit by the cosine
// between its normal and the reverse of that direction, and not at all when
// it faces away. The default light travels up and away from the viewer, so
// an upward floor stays dark under it; the play screen's light falls straight down.
TEST_F(RendererTest, TheDefaultLightTravelsAlongItsDirection) {
    UseClipSpace();
    // With culling off, the winding of the triangle plays no part and the normal alone decides how
    // bright it is.
    device->SetRenderState(RenderState::CullMode, CullNone);
    device->SetTexture(0, nullptr);
    // White diffuse under a white light makes the pixel a grey equal to the cosine itself, with no
    // material colour to divide out.
    Material white{};
    white.diffuse = {1.f, 1.f, 1.f, 1.f};
    white.ambient = white.diffuse;
    device->SetMaterial(&white);
    const uint32_t fvf = FvfXyz | FvfNormal;
    VertexBuffer* vb = nullptr;
    // A vertex is six floats, three for position and three for the normal, which makes 24 bytes.
    // The same 24 is the stride given to SetStreamSource.
    ASSERT_EQ(device->CreateVertexBuffer(3 * 24, 0, fvf, PoolManaged, &vb), GfxOk);
    // The remaining members stay zero from the braces, so this light adds no ambient or specular
    // part, and a face turned away from it comes out black.
    Light play{};
    play.type = LightDirectional;
    play.diffuse = {1.f, 1.f, 1.f, 1.f};
    play.direction = {0.f, -1.f, 0.f};
    // The rows for the default light must come first: once a row has set the play light, nothing
    // in the loop puts the default one back. For an upward floor under the default light the
    // cosine is 1 * -0.408248, which is negative and counts as 0.
    const struct {
        const char* what;
        bool playLight;
        Vector3 normal;
        float lit;
    } cases[] = {
        {"facing the viewer", false, {0.f, 0.f, -1.f}, 0.816497f},
        {"facing against the light's travel", false, {0.408248f, -0.408248f, -0.816497f}, 1.f},
        {"an upward floor", false, {0.f, 1.f, 0.f}, 0.f},
        {"facing away from the viewer", false, {0.f, 0.f, 1.f}, 0.f},
        {"an upward floor under the play light", true, {0.f, 1.f, 0.f}, 1.f},
        {"facing the viewer under the play light", true, {0.f, 0.f, -1.f}, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.playLight) renderer->SetLight(&play);
        const Vector3& n = c.normal;
        // One oversized triangle covers the whole view. Its long edge runs from (3, 1) to (-1, -3)
        // and passes exactly through the far corner (1, -1), so the centre pixel is well inside.
        const float v[3][6] = {{-1.f, 1.f, 0.5f, n.x, n.y, n.z},
                               {3.f, 1.f, 0.5f, n.x, n.y, n.z},
                               {-1.f, -3.f, 0.5f, n.x, n.y, n.z}};
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), GfxOk);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
        device->SetStreamSource(0, vb, 0, 24);
        device->SetFVF(fvf);
        ASSERT_EQ(device->DrawPrimitive(PrimTriangleList, 0, 1), GfxOk);
        // For the first row, 0.816497 * 255 is 208.2, which rounds to 208, so the pixel should be
        // near 0xFFD0D0D0.
        const uint32_t g = static_cast<uint32_t>(std::lround(c.lit * 255.f));
        EXPECT_TRUE(NearColour(Pixel(400, 300), 0xFF000000u | g << 16 | g << 8 | g));
    }
    // The buffer is taken off the stream before its reference is given up, so the device is not
    // left with it bound.
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// Uses no fixture because a fixture would already have made a device. A renderer without one must
// still accept calls: set-up succeeds, the blend mode is remembered, a mesh can be queued, and a
// frame returns true and drains the queue.
TEST(RendererWithoutDeviceTest, CreationFailsWithoutTheObjectOrAnyWorkingRowAndTheRendererStaysHarmless) {
    Renderer noObject;
    EXPECT_FALSE(noObject.CreateDevice(nullptr, nullptr));
    EXPECT_EQ(noObject.device, nullptr);

    // Every row of the fallback table refuses a missing focus window.
    ASSERT_TRUE(InitVideo());
    // This test owns the system object itself and releases it at the end. The inner block makes
    // sure that the renderer which was given it is destroyed first.
    GraphicsSystem* system = GraphicsSystem::Create();
    ASSERT_TRUE(system);
    {
        Renderer r;
        EXPECT_FALSE(r.CreateDevice(system, nullptr));
        EXPECT_EQ(r.device, nullptr);
        EXPECT_EQ(r.sprite, nullptr);
        EXPECT_TRUE(r.SetupStates());
        r.SetBlendMode(Alpha);
        EXPECT_EQ(r.blendMode, Alpha);
        Mesh mesh;
        EXPECT_TRUE(r.QueueMesh(&mesh, nullptr, nullptr, nullptr, Add));
        EXPECT_TRUE(Renderer::RenderFrame(&r));
        // The record is dropped although nothing could be drawn, so queues do not grow from frame
        // to frame while there is no device.
        EXPECT_EQ(r.meshHead[Add]->next, nullptr);
        EXPECT_TRUE(Renderer::RenderFrame(nullptr));
    }
    system->Release();
}

TEST_F(RendererTest, BlendPresetsOverAKnownBackground) {
    // With lighting off and no texture bound, the colour passed to DrawPixelQuad is what enters
    // the blend, so the expected values follow from the factors alone.
    UseClipSpace();
    renderer->SetLight(nullptr);
    device->SetTexture(0, nullptr);
    const Colour background = 0xFF4080C0u, src = 0x80FF4020u;  // source alpha 128
    // AddNoDepth scales the source by 128 / 255 first: red 128 + 64 = 0xC0, green 32 + 128 = 0xA0,
    // blue 16 + 192 = 0xD0. Add does not scale, and red, 255 + 64, is held at 0xFF. Invert takes s
    // * (1 - s) + d * (1 - d), so green is about 48 + 64 = 0x70. The first row has to stay first,
    // because only there is Opaque still the mode left by set-up, with blending on.
    const struct {
        const char* what;
        std::vector<int> modes;  // asked for in turn before the source quad
        float z;                 // the background lies at 0.5
        Colour expected;
    } cases[] = {
        {"Opaque right after set-up: blending on with ONE, ZERO", {Opaque}, 0.3f, 0xFFFF4020u},
        {"AddNoDepth: source times alpha plus destination, even behind", {AddNoDepth}, 0.9f, 0xFFC0A0D0u},
        {"Alpha: source over destination", {Alpha}, 0.3f, 0xFFA06070u},
        {"Alpha is depth tested", {Alpha}, 0.9f, background},
        {"Add: source plus destination", {Add}, 0.3f, 0xFFFFC0E0u},
        {"Invert: inverse source colour and inverse destination colour", {Invert}, 0.3f, 0xFF30704Bu},
        {"Opaque after Alpha replaces the destination", {Alpha, Opaque}, 0.3f, 0xFFFF4020u},
        {"Opaque is depth tested", {Add, Opaque}, 0.9f, background},
        {"Keep after Alpha keeps drawing Alpha", {Alpha, Keep}, 0.3f, 0xFFA06070u},
        {"-1 after Add keeps drawing Add", {Add, -1}, 0.3f, 0xFFFFC0E0u},
        {"7 after AddNoDepth keeps drawing AddNoDepth", {AddNoDepth, 7}, 0.9f, 0xFFC0A0D0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
        // Puts the previous row's mode out of force before the background is laid down, otherwise
        // the background itself would be blended. The clear above resets depth to 1, so the
        // background at 0.5 passes the depth test.
        renderer->SetBlendMode(Opaque);
        DrawPixelQuad(0, 0, 800, 600, background, 0.5f);
        for (int m : c.modes) renderer->SetBlendMode(m);
        DrawPixelQuad(200, 200, 400, 400, src, c.z);
        // The first point is inside the source quad, and the second lies outside it, which shows
        // that the background was drawn as given. A quad at depth 0.9 is behind 0.5, so a depth
        // tested mode leaves the background at both points.
        EXPECT_TRUE(NearColour(Pixel(300, 300), c.expected));
        EXPECT_TRUE(NearColour(Pixel(100, 100), background));
    }
}

TEST_F(RendererTest, TheCacheSendsNothingForTheModeInForceAndKeepTouchesNothing) {
    // Between steps the four states may be overwritten with marks that no
    // preset uses; a mark still there afterwards means nothing was sent.
    constexpr uint32_t MZ = ZbFalse, MB = 0, MS = BlendDestAlpha, MD = BlendInvDestAlpha;
    // Each row starts from the mode cached by the row before it, so rows cannot be moved or
    // removed on their own. For example, Opaque is sent after -1 because -1 itself was cached as
    // the mode, even though it sent nothing.
    const struct {
        const char* what;
        bool mark;
        int mode;
        uint32_t z, blend, srcBlend, destBlend;
        int cached;
        int everyState;
    } steps[] = {
        {"Opaque right after set-up sends nothing", true, Opaque, MZ, MB, MS, MD, Opaque, 0},
        {"Alpha sends all four", true, Alpha, ZbTrue, 1, BlendSrcAlpha, BlendInvSrcAlpha, Alpha, 0},
        {"Alpha a second time sends nothing", true, Alpha, MZ, MB, MS, MD, Alpha, 0},
        {"Keep is cached and sends nothing", true, Keep, MZ, MB, MS, MD, Keep, 0},
        {"Alpha after Keep sends all four", true, Alpha, ZbTrue, 1, BlendSrcAlpha, BlendInvSrcAlpha, Alpha, 0},
        {"Add", true, Add, ZbTrue, 1, BlendOne, BlendOne, Add, 0},
        {"Opaque leaves the factors alone", false, Opaque, ZbTrue, 0, BlendOne, BlendOne, Opaque, 0},
        {"-1 is cached and sends nothing", true, -1, MZ, MB, MS, MD, -1, 0},
        {"Opaque after -1 is sent", true, Opaque, ZbTrue, 0, MS, MD, Opaque, 0},
        {"7 is cached and sends nothing", true, 7, MZ, MB, MS, MD, 7, 0},
        {"AddNoDepth", true, AddNoDepth, ZbFalse, 1, BlendSrcAlpha, BlendOne, AddNoDepth, 0},
        {"Invert", true, Invert, ZbTrue, 1, BlendInvSrcColor, BlendInvDestColor, Invert, 0},
        {"the developer switch sends the mode in force", true, Invert, ZbTrue, 1, BlendInvSrcColor,
         BlendInvDestColor, Invert, 1},
        {"the developer switch sends nothing for Keep", true, Keep, MZ, MB, MS, MD, Keep, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // The marks already have blending at 0, which is also what Opaque sends. The one unmarked
        // row starts instead from what Add left, so blending going from 1 to 0 while both factors
        // stay at ONE shows exactly what Opaque changes.
        if (s.mark) {
            device->SetRenderState(RenderState::ZEnable, MZ);
            device->SetRenderState(RenderState::AlphaBlendEnable, MB);
            device->SetRenderState(RenderState::SrcBlend, MS);
            device->SetRenderState(RenderState::DestBlend, MD);
        }
        // Set before the call, because the switch decides whether a mode that is already cached is
        // sent again. In the row where Invert follows Invert, the marks would survive without it.
        renderer->sendEveryState = s.everyState;
        renderer->SetBlendMode(s.mode);
        uint32_t z = 0, blend = 0, srcBlend = 0, destBlend = 0;
        device->GetRenderState(RenderState::ZEnable, &z);
        device->GetRenderState(RenderState::AlphaBlendEnable, &blend);
        device->GetRenderState(RenderState::SrcBlend, &srcBlend);
        device->GetRenderState(RenderState::DestBlend, &destBlend);
        EXPECT_EQ(z, s.z);
        EXPECT_EQ(blend, s.blend);
        EXPECT_EQ(srcBlend, s.srcBlend);
        EXPECT_EQ(destBlend, s.destBlend);
        // The cache takes whatever number was asked for, including Keep, -1 and 7, which match no
        // preset.
        EXPECT_EQ(renderer->blendMode, s.cached);
    }
}

TEST_F(RendererTest, AFrameDrawsTheSceneThenTheSpritesInQueueOrderAndEmptiesTheQueues) {
    // Declared before the model that is loaded with it, so it is destroyed after that model.
    TextureBank bank(device);
    // The 3D quad's image: four quadrants.
    const Colour tl = 0xFFC04040u, tr = 0xFF40C040u, bl = 0xFF4040C0u, br = 0xFFC0C040u;
    std::vector<uint32_t> image(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image[y * 64 + x] = y < 32 ? (x < 32 ? tl : tr) : (x < 32 ? bl : br);
    const std::vector<uint8_t> png = EncodePng(64, 64, image);
    const std::string x = QuadMeshX();
    Model board;
    ASSERT_TRUE(board.LoadFromMemory(device, &bank, x.data(), static_cast<long>(x.size()), png.data(),
                                     static_cast<long>(png.size()), 0, 0, 0));
    Texture* grey = Tex(1, 1, {0xFF202020u});
    Texture* halfRed = Tex(1, 1, {0x80FF0000u});
    // The scene lambda captures this by reference, so changing it later in the test switches what
    // the second frame draws.
    int frame = 1;
    scene = [&](GraphicsDevice* d) {
        EXPECT_EQ(d, device);
        UseClipSpace();
        const Light light = HeadOnLight();
        renderer->SetLight(&light);
        // As after the book's set-up: colour from the texture alone.
        d->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        Matrix half, small, at, m;
        MatrixScaling(&half, 0.5f, 0.5f, 1.f);  // pixels 200..600 by 150..450
        MatrixScaling(&small, 0.1f, 0.1f, 1.f);
        MatrixTranslation(&at, 0.25f, -0.25f, -0.1f);  // pixels 460..540 by 345..405, nearer
        // Scale comes first and the move second. The other way round, the move would be scaled as
        // well: 0.25 would shrink to 0.025 and the small quad would be centred at pixel 410 across
        // instead of 500.
        MatrixMultiply(&m, &small, &at);
        renderer->SetBlendMode(Opaque);
        board.Draw(d, &half, 0);
        if (frame == 1) {
            renderer->SetBlendMode(Add);
            board.DrawWithTexture(d, &m, grey);
            // Leaves Opaque as the cached mode when the sprite pass begins. The second frame
            // relies on that: its own request for Opaque then sends nothing, so the states it
            // draws with are the ones the sprite pass put back.
            renderer->SetBlendMode(Opaque);
        } else {
            // The sprite pass of the last frame must have put depth testing
            // and opaque drawing back: Opaque is the cached mode, so nothing is sent.
            board.DrawWithTexture(d, &m, halfRed);
            MatrixTranslation(&at, -0.25f, 0.25f, 0.1f);  // behind the quad's upper left
            MatrixMultiply(&m, &small, &at);
            board.DrawWithTexture(d, &m, grey);
        }
    };
    renderer->draw3D = &Scene;
    renderer->clearColour = 0xFF000010u;
    const Colour clear = renderer->clearColour;

    Texture* green = Tex(8, 8, {0xFF20C020u});
    Texture* white = Tex(8, 8, {White});
    // Each quadrant has its own colour, so one pixel tells which part of the texture landed there
    // and whether a source rectangle was applied.
    std::vector<uint32_t> q(16 * 16);
    const Colour qtl = 0xFF800000u, qtr = 0xFF008000u, qbl = 0xFF000080u, qbr = 0xFF808080u;
    for (int y = 0; y < 16; ++y)
        for (int c = 0; c < 16; ++c) q[y * 16 + c] = y < 8 ? (c < 8 ? qtl : qtr) : (c < 8 ? qbl : qbr);
    Texture* quads = Tex(16, 16, q);
    // The second rectangle has equal left and right edges, so its width is zero although its
    // height is 4.
    const Rect topRight{8, 0, 16, 8}, empty{5, 5, 5, 9};
    Matrix identity;
    MatrixIdentity(&identity);

    // A sprite without a texture is refused by both calls, and the queue must be left exactly as
    // it was, with no half-made record at its end.
    EXPECT_FALSE(renderer->QueueSprite(nullptr, nullptr, 1, 1, 0, 0, 0, 10, 10, White, 0));
    EXPECT_FALSE(renderer->QueueSpriteMatrix(nullptr, nullptr, &identity, White, 0));
    EXPECT_TRUE(QueuesEmpty());
    // Centre point (4, 4) on (100, 100).
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 4, 4, 0, 100, 100, White, 0));
    // Multiplying colour with alpha, over the 3D quad.
    ASSERT_TRUE(renderer->QueueSprite(white, nullptr, 1, 1, 0, 0, 0, 250, 200, 0x80FF0000u, 0));
    // Source rectangle; an empty one draws the whole texture.
    ASSERT_TRUE(renderer->QueueSprite(quads, &topRight, 1, 1, 0, 0, 0, 40, 300, White, 0));
    ASSERT_TRUE(renderer->QueueSprite(quads, &empty, 1, 1, 0, 0, 0, 80, 300, White, 0));
    // Scale and rotation are stored, never applied.
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 2.f, 2.f, 0, 0, 1.f, 140, 300, White, 0));
    // The record has to carry the values as given even though the pixels checked later show the
    // sprite at its plain size of 8 by 8, ending at 147 across and 307 down.
    EXPECT_FLOAT_EQ(renderer->spriteTail->scaleX, 2.f);
    EXPECT_FLOAT_EQ(renderer->spriteTail->rotation, 1.f);
    // The later of two at one place is on top.
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 0, 0, 0, 180, 300, White, 0));
    ASSERT_TRUE(renderer->QueueSprite(quads, nullptr, 1, 1, 0, 0, 0, 180, 300, White, 0));
    // Another layer and a record with a matrix are never drawn.
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 0, 0, 0, 40, 400, White, 1));
    // With an identity matrix this sprite would appear in the top left corner, which is why pixel
    // (2, 2) is checked for the clear colour.
    ASSERT_TRUE(renderer->QueueSpriteMatrix(green, nullptr, &identity, White, 0));
    // Opaque over the 3D quad.
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 0, 0, 0, 450, 200, White, 0));
    // A row of digits spaced by the first one's width, as the head-up display does.
    FontRequest font = GameFont(24);
    TextureList* digits = nullptr;
    ASSERT_TRUE(CreateGlyphTextures(&digits, "0123456789", White, &font));
    ASSERT_EQ(digits->count, 10);
    // Digit i starts at pixel 300 + i * step, and the readback further down uses the same spacing
    // to find it again.
    const int step = static_cast<int>(digits->GetAt(0)->Width()), rowX = 300, rowY = 520;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(renderer->QueueSprite(digits->GetAt(i), nullptr, 1, 1, 0, 0, 0,
                                          static_cast<float>(rowX + i * step), rowY, White, 0));

    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_EQ(scenes, 1);
    EXPECT_TRUE(QueuesEmpty());

    // Points sit on the first and last covered texel and just outside. The centred sprite starts
    // at 100 - 4 = 96 and is 8 wide, so 103 is its last pixel and 104 is clear. Add over the lower
    // right quadrant gives 0xC0C040 + 0x202020 = 0xE0E060. Half red over the upper left one gives
    // 0xFFE02020.
    const struct {
        const char* what;
        int x, y;
        Colour expected;
    } points[] = {
        {"clear colour", 10, 590, clear},
        {"3D quad, upper left", 300, 225, tl},
        {"3D quad, upper right", 560, 225, tr},
        {"3D quad, lower left", 300, 375, bl},
        {"3D quad, lower right", 420, 430, br},
        {"outside the 3D quad", 190, 200, clear},
        {"Add over the quad", 500, 375, 0xFFE0E060u},
        {"centred sprite, top-left texel", 96, 96, 0xFF20C020u},
        {"centred sprite, bottom-right texel", 103, 103, 0xFF20C020u},
        {"left of the centred sprite", 95, 100, clear},
        {"right of the centred sprite", 104, 100, clear},
        {"above the centred sprite", 100, 95, clear},
        {"red at half alpha over the quad", 252, 202, AlphaOver(0x80FF0000u, tl)},
        {"source rectangle", 40, 300, qtr},
        {"source rectangle, last texel", 47, 307, qtr},
        {"source rectangle's size", 48, 300, clear},
        {"empty rectangle: whole texture", 80, 300, qtl},
        {"empty rectangle: whole texture, last texel", 95, 315, qbr},
        {"scaled and rotated: last texel at one to one", 147, 307, 0xFF20C020u},
        {"scaled and rotated: not wider", 148, 300, clear},
        {"scaled and rotated: not taller", 140, 308, clear},
        {"later sprite on top", 182, 302, qtl},
        {"layer 1 not drawn", 42, 402, clear},
        {"matrix record not drawn", 2, 2, clear},
        {"opaque sprite over the quad", 452, 202, 0xFF20C020u},
    };
    for (const auto& p : points) EXPECT_TRUE(NearColour(Pixel(p.x, p.y), p.expected)) << p.what;

    // Each digit's texels over the clear colour: position, colour and alpha.
    const int height = static_cast<int>(digits->GetAt(0)->Height());
    // Reads the whole strip in one call. Digit i's column c on line y is then at y * 10 * step + i
    // * step + c.
    const std::vector<uint32_t> row = Pixels(rowX, rowY, 10 * step, height);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Texture* t = digits->GetAt(i);
        const int w = static_cast<int>(t->Width());
        // The first count guards against a blank digit, whose transparent texels would match the
        // clear colour everywhere and pass. The second lets just the first bad texel of a digit
        // report its details, while the total is still checked after the loop.
        int inked = 0, wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < std::min(w, step); ++c) {
                // Columns are limited to the step because anything wider runs into the next
                // digit's place, where a later sprite is drawn on top.
                const Colour texel = t->Texels()[y * w + c];
                if (texel >> 24 == 0xFF) ++inked;
                const Colour got = row[y * 10 * step + i * step + c];
                const ::testing::AssertionResult near = NearColour(got, AlphaOver(texel, clear));
                if (!near && wrong++ == 0) ADD_FAILURE() << "texel " << c << "," << y << ": " << near.message();
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(wrong, 0);
    }
    // The list is kept until here because the comparison above reads its texels.
    DeleteTextureList(digits);

    // A frame with empty queues: clear and the scene only, with the states
    // the sprite pass found put back.
    frame = 2;
    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_EQ(scenes, 2);
    EXPECT_TRUE(NearColour(Pixel(100, 100), clear)) << "no sprite is left over";
    EXPECT_TRUE(NearColour(Pixel(452, 202), tr));
    // Blending left on by the sprite pass would mix the red with the quadrant beneath it. Pure red
    // shows that it was put back.
    EXPECT_TRUE(NearColour(Pixel(500, 375), 0xFFFF0000u)) << "half alpha drawn opaque";
    EXPECT_TRUE(NearColour(Pixel(300, 225), tl)) << "a quad behind stays hidden";
}

TEST_F(RendererTest, AFrameWhoseBeginFailsStillPresentsAndTheNextFrameRunsAsUsual) {
    // Nothing queued and no callback: the frame is the clear, in 0 until set.
    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_TRUE(NearColour(Pixel(400, 300), 0xFF000000u));

    renderer->draw3D = &Scene;
    renderer->clearColour = 0xFF102030u;
    Texture* green = Tex(8, 8, {0xFF20C020u});
    // A mesh is queued along with the sprite so that the failing frame has to empty both kinds of
    // queue.
    Mesh mesh;
    const std::string x = QuadMeshX();
    ASSERT_TRUE(mesh.LoadFromMemory(x.data(), static_cast<long>(x.size()), device));
    // A scene left open makes the frame's begin fail, and its present too,
    // so the frame resets the device.
    ASSERT_EQ(device->BeginScene(), GfxOk);
    // These records are discarded by the failing frame, not held over, so the sprite has to be
    // queued again before the next one.
    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 0, 0, 0, 100, 100, White, 0));
    ASSERT_TRUE(renderer->QueueMesh(&mesh, nullptr, nullptr, nullptr, Opaque));
    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_EQ(scenes, 0);
    EXPECT_TRUE(QueuesEmpty());
    EXPECT_TRUE(NearColour(Pixel(102, 102), 0xFF102030u)) << "nothing drawn, only cleared";
    EXPECT_TRUE(NearColour(Pixel(700, 500), 0xFF102030u));
    // Closes the scene that the test itself opened. Without this the next frame would fail to
    // begin in the same way.
    ASSERT_EQ(device->EndScene(), GfxOk);

    ASSERT_TRUE(renderer->QueueSprite(green, nullptr, 1, 1, 0, 0, 0, 100, 100, White, 0));
    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_EQ(scenes, 1);
    EXPECT_TRUE(QueuesEmpty());
    EXPECT_TRUE(NearColour(Pixel(102, 102), 0xFF20C020u));
    EXPECT_TRUE(NearColour(Pixel(300, 300), 0xFF102030u));
    EXPECT_EQ(device->EndScene(), GfxInvalidCall) << "the frame ended its own scene";
}

TEST_F(RendererTest, MeshQueuesDrawByBlendModeAfterTheSceneAndRefuseAQueueOutsideThem) {
    TextureBank bank(device);
    const std::string x = QuadMeshX();
    Model quad;
    ASSERT_TRUE(quad.LoadFromMemory(device, &bank, x.data(), static_cast<long>(x.size()), nullptr, 0, 0, 0, 0));
    Mesh* mesh = quad.mesh;
    // SetBlendMode accepts -1 and 7, but here the number picks one of a fixed set of lists, so a
    // value outside them has to be refused before it is used as an index. The two extreme integers
    // catch range checks that overflow.
    for (int queue : {-1, 5, 7, INT_MIN, INT_MAX})
        EXPECT_FALSE(renderer->QueueMesh(mesh, nullptr, nullptr, nullptr, queue)) << queue;
    EXPECT_FALSE(renderer->QueueMesh(nullptr, nullptr, nullptr, nullptr, Alpha));
    EXPECT_FALSE(quad.QueueDraw(renderer.get(), nullptr, 0, 5));
    EXPECT_TRUE(QueuesEmpty());

    const Colour background = 0xFF4080C0u;
    Texture* backgroundTexture = Tex(1, 1, {background});
    scene = [&](GraphicsDevice* d) {
        UseClipSpace();
        const Light light = HeadOnLight();
        renderer->SetLight(&light);
        d->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        renderer->SetBlendMode(Opaque);
        // Drawn with no world matrix, like the Alpha quad queued below, so both lie at the same
        // depth. The queued one shows only because equal depth passes the test.
        quad.DrawWithTexture(d, nullptr, backgroundTexture);
    };
    renderer->draw3D = &Scene;

    // Emptied before the frame: never drawn.
    ASSERT_TRUE(renderer->QueueMesh(mesh, nullptr, nullptr, nullptr, Invert));
    EXPECT_TRUE(renderer->ClearMeshes());
    EXPECT_TRUE(QueuesEmpty());

    // Queued first, drawn second: queue Add comes after queue Alpha. Its
    // world puts the quad at pixels 500..700 by 75..225, the red triangle
    // upper left; without a texture the mesh's own materials show.
    Matrix small, at, world;
    MatrixScaling(&small, 0.25f, 0.25f, 1.f);
    MatrixTranslation(&at, 0.5f, 0.5f, -0.2f);
    MatrixMultiply(&world, &small, &at);
    ASSERT_TRUE(quad.QueueDraw(renderer.get(), &world, 0, Add));
    // No world: the identity. The record keeps its own copy of the material.
    Material green{};
    green.diffuse = {0.f, 1.f, 0.f, 0.5f};
    ASSERT_TRUE(quad.QueueDrawWithMaterial(renderer.get(), nullptr, &green, 0, Alpha));
    // Changed on purpose after queueing. If the record pointed at this variable, the quad would
    // come out as pure green at full alpha instead of the half blend expected below.
    green.diffuse.a = 1.f;

    EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
    EXPECT_EQ(scenes, 1);
    EXPECT_TRUE(QueuesEmpty());
    // Works out to 0xFF20C060: red 64 * 127 / 255 is about 32, green is about 128 + 64 = 192, and
    // blue is about 96.
    const Colour greenOver = AlphaOver(0x8000FF00u, background);
    EXPECT_TRUE(NearColour(Pixel(UpperLeftX, UpperLeftY), greenOver));
    EXPECT_TRUE(NearColour(Pixel(LowerRightX, LowerRightY), greenOver));
    // Adding pure red fills the red channel and leaves green and blue alone, which gives
    // 0xFFFFC060. Had Add been drawn before Alpha, the green blend would have covered the red and
    // halved it.
    EXPECT_TRUE(NearColour(Pixel(550, 100), 0xFF000000u | 0xFF0000u | (greenOver & 0xFFFFu))) << "red added";
    EXPECT_EQ(renderer->blendMode, Add) << "the last queue's mode stays";
}

// A whole frame kept for its owner's key and the queues, and a first sprite
// kept under the frame for its owner's key, are drawn again as soon as any of
// them changes: each change gives the frame drawn without the layer. What the
// scene draws on the kept sprite past the owner's reach stays under it.
TEST_F(RendererTest, KeptLayersAreDrawnAgainWhenAnythingTheyHoldChanges) {
    // Large enough to have pieces opaque throughout.
    Texture* red = Tex(32, 16, {0xFFC04040u});
    Texture* green = Tex(32, 16, {0xFF40C040u});
    // Holds everything that a frame's picture depends on in this test, so a case can change one
    // member and leave the rest equal. The reach matters only to the Base kind.
    struct Shot {
        Texture* texture;
        Rect source;
        float x, y;
        Colour colour, clear;
        uint64_t owner;  // the owner's key, and the grey of its quad
        Rect reach, quad;
    };
    enum class Kind { WholeFrame, Base };
    renderer->draw3D = Scene;
    Shot shot{};
    // Reads the shared shot at the time of the call, so the frame helper has to store the new one
    // before it renders. The owner's key doubles as a grey, 3 giving 0x303030 and 5 giving
    // 0x505050, so a stale layer shows in the pixels.
    scene = [&](GraphicsDevice*) {
        UseClipSpace();
        device->SetRenderState(RenderState::Lighting, 0);
        const Rect& q = shot.quad;
        DrawPixelQuad(q.left, q.top, q.right, q.bottom, 0xFF000000u | static_cast<Colour>(shot.owner * 0x101010u));
    };
    // Renders one frame from the shot and returns its top left 64 by 64 pixels, which contain the
    // sprite and the quad for every shot used here. The owner's key goes to the frame or to the
    // base depending on the kind, and the sprite is queued anew since each frame empties the
    // queue.
    const auto frame = [&](Kind kind, const Shot& s) {
        shot = s;
        renderer->clearColour = s.clear;
        renderer->QueueSprite(s.texture, &s.source, 1.f, 1.f, 0.f, 0.f, 0.f, s.x, s.y, s.colour, 0);
        if (kind == Kind::WholeFrame) renderer->frameKey = s.owner;
        else renderer->baseKey = s.owner, renderer->baseReach = s.reach;
        EXPECT_TRUE(Renderer::RenderFrame(renderer.get()));
        return Pixels(0, 0, 64, 64);
    };
    // Renders the same shot with the matching saving turned off, which gives the reference
    // picture. The saving is on again when this returns, so the next frame can use layers.
    const auto plainFrame = [&](Kind kind, const Shot& s) {
        bool& saving = kind == Kind::WholeFrame ? device->savings.layer : device->savings.base;
        saving = false;
        const std::vector<uint32_t> plain = frame(kind, s);
        saving = true;
        return plain;
    };
    // The sprite covers 10 to 41 across and 10 to 25 down. The reach starts at 30 down, so neither
    // it nor the quad inside it touches the sprite.
    const Shot base{red, {0, 0, 32, 16}, 10.f, 10.f, 0xFFFFFFFFu, 0xFF102030u, 3, {30, 30, 64, 64}, {40, 40, 60, 60}};
    // Raised on each use so that the second kind writes a new value. The red texture keeps the
    // texel from the first pass, and writing the same one again would leave the picture unchanged.
    uint32_t blue = 0xFF0000F0u;
    const struct {
        const char* name;
        std::function<void(Shot&)> change;
        bool baseOnly = false;  // the whole frame's owner key covers its scene
    } cases[] = {
        {"the texture", [&](Shot& s) { s.texture = green; }},
        {"its texels",
         [&](Shot&) {
             LockedRect lr;
             ASSERT_EQ(red->LockRect(0, &lr, nullptr, 0), GfxOk);
             static_cast<uint32_t*>(lr.bits)[5 * 32 + 5] = ++blue;
             red->UnlockRect(0);
         }},
        {"the source rectangle", [&](Shot& s) { s.source = {0, 0, 16, 16}; }},
        {"the place across", [&](Shot& s) { s.x += 3.f; }},
        {"the place down", [&](Shot& s) { s.y += 3.f; }},
        {"the colour", [&](Shot& s) { s.colour = 0xFF808080u; }},
        {"the clear", [&](Shot& s) { s.clear = 0xFF302010u; }},
        {"the owner's key", [&](Shot& s) { s.owner = 5; }},
        {"a quad on the sprite, within a wider reach",
         [&](Shot& s) { s.reach = {0, 0, 64, 64}, s.quad = {12, 12, 16, 16}; }, true},
    };
    for (const Kind kind : {Kind::WholeFrame, Kind::Base}) {
        SCOPED_TRACE(kind == Kind::WholeFrame ? "the whole frame" : "the base");
        for (const auto& c : cases) {
            if (c.baseOnly && kind != Kind::Base) continue;
            SCOPED_TRACE(c.name);
            // Taken afresh for each case, because the texel case alters the red texture for good.
            const std::vector<uint32_t> before = frame(kind, base);
            // Repeating an unchanged shot gives the renderer a chance to keep a layer and draw
            // from it, and each repeat must match the first frame exactly.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(kind, base), before) << "frame " << i;
            Shot changed = base;
            c.change(changed);
            // Has to come before the reference frame, so that this is the first frame to meet the
            // change with the earlier layer still in place.
            const std::vector<uint32_t> kept = frame(kind, changed);
            const std::vector<uint32_t> plain = plainFrame(kind, changed);
            // Makes sure the change is visible at all. If it were not, the comparison below would
            // hold even for a layer that was never redrawn.
            EXPECT_NE(plain, before);
            EXPECT_EQ(kept, plain);
        }
    }
    // The owner's word on the reach holds: a quad on the sprite past it is covered.
    Shot past = base;
    // This quad lies on the sprite but outside the reach, which starts at (30, 30). The pictures
    // must differ here, because the renderer goes by the stated reach and does not look for
    // drawing beyond it.
    past.quad = {12, 12, 16, 16};
    for (int i = 0; i < 3; ++i) frame(Kind::Base, past);
    EXPECT_NE(frame(Kind::Base, past), plainFrame(Kind::Base, past));
    // The scene function refers to locals of this test, so it is detached before they go away.
    renderer->draw3D = nullptr;
}
