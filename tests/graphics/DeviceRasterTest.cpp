/*
 * Draws small known scenes through the device, reads pixels back and compares them with colours
 * worked out by hand or by a formula beside the check. The tests share the DeviceTest fixture,
 * which holds the device and the drawing and reading helpers. They typically set transforms and
 * render states first, then clear, draw and read back, since a draw uses whatever state is
 * current. Calls that must fail are checked by a negative result code, successful ones by GfxOk.
 * The later tests also lock and fill buffers by hand, so each vertex stride there must match its
 * format flags.
 */
#include <cmath>
#include <cstring>

#include "GfxTestSupport.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/SpriteBatch.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/TextureFiles.h"
#include "platform/drawing/VertexBuffer.h"

using namespace plat;

namespace {

// Opaque black, alpha included: exact comparisons with a read pixel cover all 32 bits, so an
// untouched pixel has to read back with alpha 0xFF.
constexpr uint32_t Black = 0xFF000000u;

}  // namespace

// Checks the state a new device starts in, and that scenes cannot be nested or closed twice.
TEST_F(DeviceTest, OpensOnARowOfTheFallbackTableWithTheWholeWindow) {
    EXPECT_GE(deviceRow, 0);
    EXPECT_EQ(device->BackBufferWidth(), 800u);
    EXPECT_EQ(device->BackBufferHeight(), 600u);
    Viewport vp;
    ASSERT_EQ(device->GetViewport(&vp), GfxOk);
    EXPECT_EQ(vp.width, 800u);
    EXPECT_EQ(vp.height, 600u);
    EXPECT_EQ(device->BeginScene(), GfxOk);
    // The scene from the line above is still open, so a second begin must fail without closing it:
    // the EndScene that follows still succeeds, and only the one after that has nothing to end.
    EXPECT_LT(device->BeginScene(), 0);
    EXPECT_EQ(device->EndScene(), GfxOk);
    EXPECT_LT(device->EndScene(), 0);
    EXPECT_EQ(device->Present(nullptr, nullptr), GfxOk);
}

TEST_F(DeviceTest, CullingFollowsOnScreenWinding) {
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    // Left triangle clockwise on screen (y up in clip space), right one counter-clockwise.
    const std::vector<ColourVertex> tris = {
        {-0.9f, 0.5f, 0.5f, 0xFFFF0000u, 0, 0}, {-0.1f, 0.5f, 0.5f, 0xFFFF0000u, 0, 0},
        {-0.5f, -0.5f, 0.5f, 0xFFFF0000u, 0, 0}, {0.1f, 0.5f, 0.5f, 0xFF00FF00u, 0, 0},
        {0.5f, -0.5f, 0.5f, 0xFF00FF00u, 0, 0}, {0.9f, 0.5f, 0.5f, 0xFF00FF00u, 0, 0}};
    // A cull mode names the winding that is dropped, not the one that is kept: CullCcw leaves the
    // clockwise triangle.
    const struct {
        uint32_t cull;
        bool clockwiseDrawn, counterDrawn;
    } cases[] = {{CullCcw, true, false}, {CullCw, false, true}, {CullNone, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cull);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, Black, 1.f, 0);
        device->SetRenderState(RenderState::CullMode, c.cull);
        // Both triangles go into one call, so the cull mode alone decides which of them appears.
        DrawColourTriangles(tris);
        EXPECT_EQ(Pixel(200, 250) == 0xFFFF0000u, c.clockwiseDrawn);
        EXPECT_EQ(Pixel(600, 250) == 0xFF00FF00u, c.counterDrawn);
    }
}

// Sets a viewport off centre and clears: the clear must stay inside it, and its y must be measured
// from the top of the window. Measured from the bottom, the same 96 rows would be 454 to 549 and
// the square at 50 would stay black.
TEST_F(DeviceTest, ViewportAndClearRowsCountFromTheTop) {
    Viewport vp{232, 50, 96, 96, 0.f, 1.f};
    ASSERT_EQ(device->SetViewport(&vp), GfxOk);
    device->Clear(0, nullptr, ClearTarget, 0xFFFF0000u, 1.f, 0);
    std::vector<uint32_t> px = Pixels(0, 0, 800, 600);
    // Scans the viewport with a margin of at least ten pixels on each side, so that a clear one
    // row or column too large or too small fails at the exact pixel. ASSERT stops at the first one
    // instead of reporting thousands.
    for (int y = 40; y < 160; ++y)
        for (int x = 222; x < 340; ++x) {
            bool inside = x >= 232 && x < 328 && y >= 50 && y < 146;
            ASSERT_EQ(px[y * 800 + x], inside ? 0xFFFF0000u : Black) << x << "," << y;
        }
    // 700 + 200 = 900 passes the 800 pixel width. The refused call must leave the earlier viewport
    // in force, which the x of 232 below shows.
    Viewport bad{700, 0, 200, 100, 0.f, 1.f};
    EXPECT_LT(device->SetViewport(&bad), 0);
    Viewport kept;
    device->GetViewport(&kept);
    EXPECT_EQ(kept.x, 232u);
}

TEST_F(DeviceTest, ProjectionDepthIsZeroToOneAsInTheOriginal) {
    Matrix id, proj;
    MatrixIdentity(&id);
    device->SetTransform(TransformType::World, &id);
    device->SetTransform(TransformType::View, &id);
    device->SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(&proj, 3.14159265f / 4, 4.f / 3.f, 1.f, 1000.f));
    device->SetRenderState(RenderState::Lighting, 0);
    // Culling is off so that a missing triangle can only mean clipping or the depth test.
    device->SetRenderState(RenderState::CullMode, CullNone);
    auto quadAt = [&](float z, uint32_t colour) {
        // The half size grows with z, which cancels the perspective division: the triangle covers
        // the same pixels at every distance, about 72 to each side of the centre, and one test
        // pixel serves all the cases.
        float s = z * 0.1f;
        DrawColourTriangles({{-s, -s, z, colour, 0, 0}, {s, -s, z, colour, 0, 0}, {s, s, z, colour, 0, 0}});
    };
    // A depth buffer cleared to 0.5 hides exactly what lies beyond view z = 2n·f/(f + n) ≈ 1.998.
    const struct {
        float z;
        float clearDepth;
        bool visible;
    } cases[] = {{0.95f, 1.f, false}, {1.05f, 1.f, true}, {990.f, 1.f, true}, {1005.f, 1.f, false},
                 {1.9f, 0.5f, true},  {2.1f, 0.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        // The clear depth is part of the case. At 1 only the near and far planes can hide the
        // triangle (0.95 lies before the near one, 1005 beyond the far one); at 0.5 the depth test
        // can too.
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, Black, c.clearDepth, 0);
        quadAt(c.z, 0xFFFFFFFFu);
        EXPECT_EQ(Pixel(405, 295) == 0xFFFFFFFFu, c.visible);
    }
}

// The second clear passes red but asks for depth only, so the blue of the first must remain.
TEST_F(DeviceTest, DepthOnlyClearKeepsColour) {
    device->Clear(0, nullptr, ClearTarget, 0xFF0000FFu, 1.f, 0);
    device->Clear(0, nullptr, ClearZBuffer, 0xFFFF0000u, 1.f, 0);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
}

// Sprites must copy texels to pixels without filtering or a half-pixel shift, so the first one is
// compared exactly.
TEST_F(DeviceTest, SpriteTexelsLandOneToOneOnPixels) {
    std::vector<uint32_t> checker(16);
    for (int i = 0; i < 16; ++i) checker[i] = ((i / 4 + i % 4) % 2) ? 0xFFFFFFFFu : 0xFF0000FFu;
    // One red corner breaks the symmetry of the checker, so a flipped or turned sprite cannot
    // pass.
    checker[0] = 0xFFFF0000u;
    Texture* t = MakeTexture(4, 4, checker);
    SpriteBatch* sprite = nullptr;
    ASSERT_EQ(SpriteBatch::Create(device, &sprite), GfxOk);
    // The centre is the texel placed at the position, so the sprite's top-left corner is (10 - 2,
    // 20 - 2) = (8, 18).
    Vector3 centre{2, 2, 0}, pos{10, 20, 0};
    ASSERT_EQ(sprite->Begin(SpriteAlphaBlend), GfxOk);
    EXPECT_EQ(sprite->Draw(t, nullptr, &centre, &pos, 0xFFFFFFFFu), GfxOk);
    // Left, top, right, bottom, with the last two excluded: columns 1 and 2 of rows 0 and 1. Its
    // first row is white then blue, its second begins with blue, which the half-alpha checks below
    // rely on.
    Rect src{1, 0, 3, 2};
    Vector3 pos2{100, 100, 0};
    EXPECT_EQ(sprite->Draw(t, &src, nullptr, &pos2, 0x80FFFFFFu), GfxOk);
    // A draw without a texture is refused, yet the batch stays open and End still succeeds.
    EXPECT_LT(sprite->Draw(nullptr, nullptr, nullptr, &pos, 0xFFFFFFFFu), 0);
    EXPECT_EQ(sprite->End(), GfxOk);
    // Starts two pixels left of and above the sprite at (8, 18), so a two-pixel black border is
    // checked all round it; hence the offset of 2 in tx and ty.
    std::vector<uint32_t> px = Pixels(6, 16, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int tx = x - 2, ty = y - 2;
            uint32_t expected = (tx >= 0 && tx < 4 && ty >= 0 && ty < 4) ? checker[ty * 4 + tx] : Black;
            EXPECT_EQ(px[y * 8 + x], expected) << x + 6 << "," << y + 16;
        }
    // The rectangle's texels at half alpha over black, and nothing beyond its 2 × 2.
    std::vector<uint32_t> half = Pixels(100, 100, 3, 3);
    EXPECT_TRUE(NearColour(half[0], 0xFF808080u));
    EXPECT_TRUE(NearColour(half[1], 0xFF000080u));
    EXPECT_TRUE(NearColour(half[3], 0xFF000080u));
    EXPECT_EQ(half[2], Black);
    EXPECT_EQ(half[6], Black);
    sprite->Release();
    t->Release();
}

// The sprite batch sets states of its own, and drawing code after it relies on finding the earlier
// ones. The states are given values first, compared before and after a pass, then put to use by a
// lit quad.
TEST_F(DeviceTest, SpritePassRestoresEveryState) {
    // The book's stage set-up and the sparks' leftovers, as the game leaves them.
    device->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
    device->SetTextureStageState(0, TextureStageState::ColorArg1, ArgTexture);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    // Render states are 32-bit integers, so a float state is passed as its bit pattern, not
    // converted to a whole number.
    device->SetRenderState(RenderState::PointSizeMin, FloatBits(0.f));
    device->SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
    device->SetSamplerState(0, SamplerState::MagFilter, FilterLinear);
    device->SetRenderState(RenderState::Lighting, 1);
    // Narrower than the window, so a batch that left a full-window viewport behind would change
    // the snapshot.
    Viewport vp{30, 0, 530, 600, 0.f, 1.f};
    device->SetViewport(&vp);

    // Puts the render states, the states of stage 0 and the viewport rectangle into one vector in
    // a fixed order. When the comparison fails, an index below RenderState::Count is the number of
    // the render state that changed; stage states follow, then the four viewport values.
    auto snapshot = [&]() {
        std::vector<uint32_t> s;
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
            uint32_t v;
            device->GetRenderState(static_cast<RenderState>(i), &v);
            s.push_back(v);
        }
        for (int i = 0; i < static_cast<int>(TextureStageState::Count); ++i) {
            uint32_t v;
            device->GetTextureStageState(0, static_cast<TextureStageState>(i), &v);
            s.push_back(v);
        }
        Viewport v;
        device->GetViewport(&v);
        s.insert(s.end(), {v.x, v.y, v.width, v.height});
        return s;
    };
    std::vector<uint32_t> before = snapshot();
    // All four texels are equal, so filtering and texture coordinates cannot affect the colour
    // expected of the quad later on.
    Texture* tex = MakeTexture(2, 2, {0xFF20A040u, 0xFF20A040u, 0xFF20A040u, 0xFF20A040u});
    SpriteBatch* sprite = nullptr;
    SpriteBatch::Create(device, &sprite);
    Vector3 pos{0, 0, 0};
    sprite->Begin(SpriteAlphaBlend);
    sprite->Draw(tex, nullptr, nullptr, &pos, 0x40FFFFFFu);
    sprite->End();
    EXPECT_EQ(snapshot(), before);

    // A lit, textured quad afterwards takes its colour from the texel alone
    // (the material is black) and its alpha from the material's diffuse.
    Viewport full{0, 0, 800, 600, 0.f, 1.f};
    device->SetViewport(&full);
    UseClipSpace();
    Material m{};
    // Black with alpha 1: if the colour operation were back at a modulate, the quad would come out
    // black, and with alpha 1 the blending still enabled replaces the background completely.
    m.diffuse = {0.f, 0.f, 0.f, 1.f};
    device->SetMaterial(&m);
    device->SetTexture(0, tex);
    plat::VertexBuffer* vb = nullptr;
    uint32_t fvf = FvfXyz | FvfNormal | FvfTex1;
    ASSERT_EQ(device->CreateVertexBuffer(6 * 32, UsageWriteOnly, fvf, PoolManaged, &vb), GfxOk);
    // Position, normal and texture coordinates: 3 + 3 + 2 floats are the 32 bytes used as the
    // buffer's unit and as the stream's stride. The three must change together.
    float verts[6][8] = {{-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, 1, 0.5f, 0, 0, -1, 1, 0}, {1, -1, 0.5f, 0, 0, -1, 1, 1},
                         {-1, 1, 0.5f, 0, 0, -1, 0, 0}, {1, -1, 0.5f, 0, 0, -1, 1, 1}, {-1, -1, 0.5f, 0, 0, -1, 0, 1}};
    void* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, verts, sizeof verts);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, 32);
    device->SetFVF(fvf);
    device->DrawPrimitive(PrimTriangleList, 0, 2);
    EXPECT_TRUE(NearColour(Pixel(400, 300), 0xFF20A040u));
    // Unbound before the releases, so the device no longer refers to the texture and the buffer
    // when the test lets go of them.
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    sprite->Release();
    tex->Release();
}

// Blends one source colour over one background with each mode, and compares the result with the
// blend equation computed per channel.
TEST_F(DeviceTest, BlendModesOverAKnownBackground) {
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    // Source (0.25, 0.5, 1.0) at alpha 0.5 over background (0.5, 0.25, 0.0).
    const uint32_t background = 0xFF804000u, source = 0x804080FFu;
    // Takes the channel at bit s as a fraction: 0 is blue, 8 green, 16 red, 24 alpha.
    auto ch = [](uint32_t c, int s) { return ((c >> s) & 0xFF) / 255.f; };
    const struct {
        const char* name;
        uint32_t z, blend, src, dst;
    } modes[] = {{"Opaque", ZbTrue, 0, BlendOne, BlendZero},
                 {"AddNoDepth", ZbFalse, 1, BlendSrcAlpha, BlendOne},
                 {"Alpha", ZbTrue, 1, BlendSrcAlpha, BlendInvSrcAlpha},
                 {"Add", ZbTrue, 1, BlendOne, BlendOne},
                 {"Invert", ZbTrue, 1, BlendInvSrcColor, BlendInvDestColor}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, background, 1.f, 0);
        device->SetRenderState(RenderState::ZEnable, m.z);
        device->SetRenderState(RenderState::AlphaBlendEnable, m.blend);
        device->SetRenderState(RenderState::SrcBlend, m.src);
        device->SetRenderState(RenderState::DestBlend, m.dst);
        DrawPixelQuad(0, 0, 800, 600, source);
        // Alpha is expected to be 0xFF in every mode although the source's is 0x80; the loop fills
        // in the three colour channels only.
        uint32_t expected = 0xFF000000u;
        for (int s = 0; s < 24; s += 8) {
            float sc = ch(source, s), dc = ch(background, s), sa = ch(source, 24), r;
            // Picks the equation from the mode's factors. For Alpha, red is 0.251 × 0.502 + 0.502
            // × 0.498 = 0.376, or 96. The last branch stands for Invert, so a new pair of factors
            // needs a branch of its own or it is compared with the wrong equation.
            if (!m.blend) r = sc;
            else if (m.src == BlendSrcAlpha && m.dst == BlendOne) r = sc * sa + dc;
            else if (m.src == BlendSrcAlpha) r = sc * sa + dc * (1 - sa);
            else if (m.src == BlendOne) r = sc + dc;
            else r = sc * (1 - sc) + dc * (1 - dc);
            // A blended 8-bit channel saturates at full intensity instead of wrapping round.
            r = std::min(r, 1.f);
            expected |= static_cast<uint32_t>(std::lround(r * 255)) << s;
        }
        EXPECT_TRUE(NearColour(Pixel(400, 300), expected));
    }
}

// In GL a texture whose minifying filter uses mipmaps is incomplete when levels are missing, and
// does not give its own colour. A texture with one level must still show its texel when the mip
// filter is linear, the second case here.
TEST_F(DeviceTest, SingleLevelTextureIsCompleteWhateverTheFilters) {
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    Texture* t = MakeTexture(1, 1, {0xFF3060C0u});
    device->SetTexture(0, t);
    const uint32_t filters[][3] = {
        {FilterLinear, FilterLinear, FilterNone}, {FilterLinear, FilterLinear, FilterLinear}, {FilterPoint, FilterPoint, FilterPoint}};
    for (const auto& f : filters) {
        device->Clear(0, nullptr, ClearTarget, Black, 1.f, 0);
        device->SetSamplerState(0, SamplerState::MinFilter, f[0]);
        device->SetSamplerState(0, SamplerState::MagFilter, f[1]);
        device->SetSamplerState(0, SamplerState::MipFilter, f[2]);
        // White vertices, so modulating by the vertex colour leaves the texel's colour unchanged.
        DrawPixelQuad(0, 0, 800, 600, 0xFFFFFFFFu);
        EXPECT_TRUE(NearColour(Pixel(400, 300), 0xFF3060C0u)) << f[0] << f[1] << f[2];
    }
    // No texture: the stage passes the vertex colour on.
    device->SetTexture(0, nullptr);
    DrawPixelQuad(0, 0, 800, 600, 0xFF00FF00u);
    EXPECT_EQ(Pixel(400, 300), 0xFF00FF00u);
    t->Release();
}

// Lights a half-transparent red material over white. A specular term would lift green and blue
// above the 0x80 that the background alone leaves there, so both the light and the material have
// one set.
TEST_F(DeviceTest, LightingHasNoAmbientAndNoSpecular) {
    UseClipSpace();
    Light light{};
    light.type = LightDirectional;
    light.diffuse = {1, 1, 1, 1};
    light.specular = {0.75f, 0.75f, 0.75f, 0.75f};
    Vector3 d{-0.4f, 0.4f, 0.8f};
    // Normalized, (-0.4, 0.4, 0.8) has z = 0.8 / 0.9798 = 0.8165; against the normal (0, 0, -1)
    // that is the N·L used below.
    Vec3Normalize(&light.direction, &d);
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    device->SetRenderState(RenderState::Lighting, 1);
    Material m{};
    m.diffuse = {1.f, 0.f, 0.f, 0.5f};
    m.ambient = m.diffuse;
    m.specular = {1, 1, 1, 1};
    m.power = 10.f;
    device->SetMaterial(&m);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->Clear(0, nullptr, ClearTarget, 0xFFFFFFFFu, 1.f, 0);
    VertexBuffer* vb = nullptr;
    uint32_t fvf = FvfXyz | FvfNormal;
    ASSERT_EQ(device->CreateVertexBuffer(3 * 24, 0, fvf, PoolManaged, &vb), GfxOk);
    // One triangle reaching to 3 and -3 covers the whole clip square, with no inner edge to cross
    // the tested pixel. Its normals point towards the viewer, and 6 floats make the stride of 24.
    float v[3][6] = {{-1, 1, 0.5f, 0, 0, -1}, {3, 1, 0.5f, 0, 0, -1}, {-1, -3, 0.5f, 0, 0, -1}};
    void* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, 24);
    device->SetFVF(fvf);
    device->DrawPrimitive(PrimTriangleList, 0, 1);
    // N·L = 0.816497; red = 0.816 × 0.5 + 1 × 0.5; green and blue only the background's half.
    uint32_t r = static_cast<uint32_t>(std::lround((0.816497f * 0.5f + 0.5f) * 255));
    EXPECT_TRUE(NearColour(Pixel(100, 100), 0xFF000000u | (r << 16) | 0x8080u));
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

// A vertex format without a normal must not pick up one left from an earlier draw. With a zero
// normal N·L is 0, so the lit colour is black even under a light that would fully light the stale
// one.
TEST_F(DeviceTest, VertexWithoutNormalIsLitWithAZeroNormal) {
    UseClipSpace();
    Light light{};
    light.type = LightDirectional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0.f, 0.f, -1.f};  // a stale normal (0, 0, 1) would be fully lit
    device->SetLight(0, &light);
    device->LightEnable(0, true);
    device->SetRenderState(RenderState::Lighting, 1);
    device->SetRenderState(RenderState::CullMode, CullNone);
    Texture* white = MakeTexture(1, 1, {0xFFFFFFFFu});
    device->SetTexture(0, white);
    // The page's layout: colour modulated by the lit colour shows the zero normal...
    DrawPixelQuad(0, 0, 400, 600, 0x80FFFFFFu);
    EXPECT_EQ(Pixel(200, 300), Black);
    // ...and with the colour from the texture alone, the vertex alpha still scales the blend.
    device->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    // White texels at alpha 0x80 over the right half, still black from before, give mid grey. The
    // left quad was drawn before blending was enabled, so its alpha had no part in the black read
    // there.
    DrawPixelQuad(400, 0, 800, 600, 0x80FFFFFFu);
    EXPECT_TRUE(NearColour(Pixel(600, 300), 0xFF808080u));
    device->SetTexture(0, nullptr);
    white->Release();
}

// A point's size on screen is the viewport height × size / sqrt(A + B·d + C·d²). With only C set
// to 1 that is 600 / d: 30 pixels at distance 20, and 120 at distance 5, which the limit cuts to
// 64.
TEST_F(DeviceTest, PointSpritesScaleWithDistanceAndClampAt64) {
    Matrix id, proj;
    MatrixIdentity(&id);
    device->SetTransform(TransformType::World, &id);
    device->SetTransform(TransformType::View, &id);
    device->SetTransform(TransformType::Projection, MatrixPerspectiveFovLH(&proj, 3.14159265f / 4, 4.f / 3.f, 1.f, 1000.f));
    device->SetRenderState(RenderState::PointScaleA, FloatBits(0.f));
    device->SetRenderState(RenderState::PointScaleB, FloatBits(0.f));
    device->SetRenderState(RenderState::PointScaleC, FloatBits(1.f));
    device->SetRenderState(RenderState::PointSpriteEnable, 1);
    device->SetRenderState(RenderState::PointScaleEnable, 1);
    device->SetRenderState(RenderState::PointSizeMin, FloatBits(0.f));
    // Only the colour is cleared between the cases, so the depth test is switched off to keep the
    // first point from affecting the second.
    device->SetRenderState(RenderState::ZEnable, ZbFalse);
    device->SetRenderState(RenderState::Lighting, 0);
    // Top-left texel red, the rest blue: (0, 0) must land at the sprite's top-left.
    Texture* t = MakeTexture(2, 2, {0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
    device->SetTexture(0, t);
    VertexBuffer* vb = nullptr;
    uint32_t fvf = FvfXyz | FvfPSize | FvfDiffuse | FvfTex1;
    ASSERT_EQ(device->CreateVertexBuffer(28, UsageWriteOnly, fvf, PoolManaged, &vb), GfxOk);
    const struct {
        float distance;
        int size;
    } cases[] = {{20.f, 30}, {5.f, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        device->Clear(0, nullptr, ClearTarget, Black, 1.f, 0);
        // Laid out as the vertex format orders it: position, size, colour, texture coordinates, 28
        // bytes in all. The single pair (0, 1) would give the whole sprite one texel; the red and
        // blue corners checked below need coordinates that run across it.
        struct {
            float x, y, z, size;
            uint32_t colour;
            float u, v;
        } vertex{0.f, 0.f, c.distance, 1.f, 0xFFFFFFFFu, 0.f, 1.f};
        void* p;
        vb->Lock(0, 0, &p, 0);
        std::memcpy(p, &vertex, 28);
        vb->Unlock();
        device->SetStreamSource(0, vb, 0, 28);
        device->SetFVF(fvf);
        ASSERT_EQ(device->DrawPrimitive(PrimPointList, 0, 1), GfxOk);
        // The point is at the window's centre, (100, 100) within this block, so even the 64-pixel
        // sprite fits with a black margin, and its bounding box gives its true size.
        std::vector<uint32_t> px = Pixels(300, 200, 200, 200);
        int minX = 999, maxX = -1, minY = 999, maxY = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (px[y * 200 + x] != Black) {
                    minX = std::min(minX, x); maxX = std::max(maxX, x);
                    minY = std::min(minY, y); maxY = std::max(maxY, y);
                }
        EXPECT_EQ(maxX - minX + 1, c.size);
        EXPECT_EQ(maxY - minY + 1, c.size);
        EXPECT_EQ(px[minY * 200 + minX], 0xFFFF0000u);
        EXPECT_EQ(px[maxY * 200 + maxX], 0xFF0000FFu);
    }
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    t->Release();
}

// Draws a full-window quad from four shared vertices, then checks that draws reaching past either
// buffer, or using a locked one, are refused.
TEST_F(DeviceTest, IndexedTrianglesAndRangeChecks) {
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    uint32_t fvf = FvfXyz | FvfDiffuse | FvfTex1;
    ASSERT_EQ(device->CreateVertexBuffer(4 * 24, UsageWriteOnly, fvf, PoolManaged, &vb), GfxOk);
    ASSERT_EQ(device->CreateIndexBuffer(12, UsageWriteOnly, FormatIndex16, PoolManaged, &ib), GfxOk);
    ColourVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFF00u, 0, 0}, {1, 1, 0.5f, 0xFFFFFF00u, 1, 0},
                         {-1, -1, 0.5f, 0xFFFFFF00u, 0, 1}, {1, -1, 0.5f, 0xFFFFFF00u, 1, 1}};
    void* p;
    vb->Lock(0, 0, &p, 0);
    std::memcpy(p, v, sizeof v);
    vb->Unlock();
    // Both triangles run clockwise on screen, so culling treats them alike. The second is the
    // lower right half, where the pixel (700, 500) is read, so that check fails if only the first
    // was drawn.
    uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    ib->Lock(0, 0, &p, 0);
    std::memcpy(p, idx, sizeof idx);
    ib->Unlock();
    device->SetStreamSource(0, vb, 0, 24);
    device->SetIndices(ib);
    device->SetFVF(fvf);
    EXPECT_EQ(device->DrawIndexedPrimitive(PrimTriangleList, 0, 0, 4, 0, 2), GfxOk);
    EXPECT_EQ(Pixel(700, 500), 0xFFFFFF00u);  // the colour bytes reach GL in its order
    // Two triangles from index 3 would read indices 3 to 8, and the buffer holds 0 to 5.
    EXPECT_LT(device->DrawIndexedPrimitive(PrimTriangleList, 0, 0, 4, 3, 2), 0);  // past the indices
    EXPECT_LT(device->DrawIndexedPrimitive(PrimTriangleList, 1, 0, 4, 0, 2), 0);  // index 3 + 1 past the vertices
    // Vertices 2 to 4 are needed, and the last one held is 3.
    EXPECT_LT(device->DrawPrimitive(PrimTriangleList, 2, 1), 0);
    vb->Lock(0, 0, &p, 0);
    // Vertices 0 to 2 are in range, so the lock is the only reason for this draw to fail.
    EXPECT_LT(device->DrawPrimitive(PrimTriangleList, 0, 1), 0);  // drawing a locked buffer
    vb->Unlock();
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vb->Release();
    ib->Release();
}

// A texture and a depth surface must stay usable after their creator's device reference is
// released, whether or not they were bound to the device.
TEST_F(DeviceTest, ResourcesKeepTheDeviceUntilTheyGo) {
    Texture* t = MakeTexture(2, 2, {1, 2, 3, 4});
    device->SetTexture(0, t);
    Surface* depth = nullptr;
    EXPECT_EQ(device->CreateDepthStencilSurface(512, 512, FormatD16, MultiSampleNone, 0, true, &depth), GfxOk);
    device->Release();
    // Cleared because this test has given up the fixture's reference; the pointer must not be used
    // or released again.
    device = nullptr;
    // The bound texture was dropped with the device; ours still works.
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GfxOk);
    // Index 3 is the second texel of row 1, which holds only with rows packed at 8 bytes, two
    // texels of 4.
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[3], 4u);
    t->UnlockRect(0);
    t->Release();
    SurfaceDesc desc;
    EXPECT_EQ(depth->GetDesc(&desc), GfxOk);
    EXPECT_EQ(desc.width, 512u);
    depth->Release();
}
