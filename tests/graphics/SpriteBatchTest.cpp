// The sprite batch holds its draws until End and gives them to GL in runs of
// one texture: the frame must be the one that drawing them one by one gives.
// A frame over a kept layer of a sprite's opaque pieces must be the one its clear gives.
#include <cstring>
#include <functional>
#include <vector>

#include "GfxTestSupport.h"
#include "ModelFixtures.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/SpriteBatch.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"
#include "platform/drawing/XMesh.h"

using namespace plat;

namespace {

// A sheet with a solid middle, a translucent ring and a transparent border.
std::vector<uint32_t> RingSheet(uint32_t w, uint32_t h, uint32_t rgb) {
    // All texels start at zero and the loops skip the outermost row and column, which leaves the
    // border clear. Writing y + 1 < h, not y < h - 1, keeps the unsigned arithmetic from wrapping
    // at 0.
    std::vector<uint32_t> t(w * h, 0u);
    for (uint32_t y = 1; y + 1 < h; ++y)
        for (uint32_t x = 1; x + 1 < w; ++x) {
            // The middle keeps three texels from every edge, so the ring is two texels wide: in a
            // sheet of 32 by 24 the solid part is x 3 to 28 and y 3 to 20.
            const bool inner = x >= 3 && y >= 3 && x + 3 < w && y + 3 < h;
            // The colour shifts with x and y, so that a sprite misplaced by one texel shows. The
            // mask keeps the sum out of the alpha byte. With rgb 0x204060 the texel at 3, 3 is
            // 0xFF2C527E.
            t[y * w + x] = (inner ? 0xFF000000u : 0x90000000u) | ((rgb + x * 0x030107u + y * 0x010503u) & 0xFFFFFFu);
        }
    return t;
}

struct Placed {
    int texture;
    float x, y;
    uint32_t colour;
    const Matrix* transform;  // given before the draw; null keeps the one in force
};

class SpriteBatchTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // A fatal failure in the base's SetUp returns only from that function; without this check
        // the code would go on with a device that may not exist.
        if (HasFatalFailure()) return;
        textures_[0] = MakeTexture(32, 24, RingSheet(32, 24, 0x204060u));
        textures_[1] = MakeTexture(20, 20, RingSheet(20, 20, 0x802010u));
        textures_[2] = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFF10E010u));
        for (Texture* t : textures_) ASSERT_NE(t, nullptr);
        ASSERT_EQ(SpriteBatch::Create(device, &sprite_), GfxOk);
    }
    void TearDown() override {
        // TearDown runs after a failed SetUp too, hence the null checks. The device goes last,
        // since the batch and the textures were made from it.
        if (sprite_) sprite_->Release();
        for (Texture* t : textures_)
            if (t) t->Release();
        DeviceTest::TearDown();
    }
    // The sprites in one batch, or each in a batch of its own.
    std::vector<uint32_t> Draw(const std::vector<Placed>& sprites, bool oneBatch) {
        Matrix identity;
        MatrixIdentity(&identity);
        sprite_->SetTransform(&identity);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF303030u, 1.f, 0);
        if (oneBatch) sprite_->Begin(SpriteAlphaBlend);
        for (const Placed& p : sprites) {
            if (!oneBatch) sprite_->Begin(SpriteAlphaBlend);
            if (p.transform) sprite_->SetTransform(p.transform);
            // Gone at the end of this turn, while in one batch the draw waits for End: the batch
            // has to take the position during the call.
            const Vector3 at{p.x, p.y, 0.f};
            sprite_->Draw(textures_[p.texture], nullptr, nullptr, &at, p.colour);
            if (!oneBatch) sprite_->End();
        }
        if (oneBatch) sprite_->End();
        // Reaches past every scene: the rightmost sprite ends at 100 + 10 + 32 = 142 and the
        // lowest at 60 + 20 = 80.
        return Pixels(0, 0, 200, 120);
    }

    Texture* textures_[3] = {};
    SpriteBatch* sprite_ = nullptr;
};

TEST_F(SpriteBatchTest, ABatchShowsWhatItsSpritesDrawnOneByOneShow) {
    constexpr uint32_t White = 0xFFFFFFFFu;
    Matrix moved;
    MatrixTranslation(&moved, 100.f, 40.f, 0.f);
    // The scenes differ in whether draws may be joined out of order. In the second, texture 1
    // covers x 30 to 50 and the last sprite starts at x 35, over it; joined to the first sprite's
    // run, it would wrongly end up beneath. In the third, the last sprite ends at y 34 and texture
    // 1 begins at y 60, so either order gives the same pixels.
    const struct {
        const char* name;
        std::vector<Placed> sprites;
    } cases[] = {
        {"one texture, apart and overlapping",
         {{0, 10, 10, White, nullptr}, {0, 50, 10, White, nullptr}, {0, 30, 20, White, nullptr}}},
        {"a later one of the same texture over one of another",
         {{0, 10, 10, White, nullptr}, {1, 30, 15, White, nullptr}, {0, 35, 20, White, nullptr}}},
        {"a later one of the same texture clear of the one between",
         {{0, 10, 10, White, nullptr}, {1, 60, 60, White, nullptr}, {0, 42, 10, White, nullptr}}},
        {"touching edges", {{2, 10, 10, White, nullptr}, {1, 18, 10, White, nullptr}, {2, 38, 10, White, nullptr}}},
        {"tints, translucent and clear colours",
         {{0, 10, 10, 0xFFFF8040u, nullptr},
          {0, 20, 14, 0x80FFFFFFu, nullptr},
          {1, 15, 12, 0x00FFFFFFu, nullptr},
          {0, 60, 14, White, nullptr}}},
        {"between pixels", {{1, 10.5f, 10.25f, White, nullptr}, {2, 14, 14, White, nullptr}, {1, 20, 20, White, nullptr}}},
        {"a new transform part way",
         {{0, 10, 10, White, nullptr}, {0, 10, 10, White, &moved}, {1, 0, 0, White, nullptr}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> alone = Draw(c.sprites, false);
        EXPECT_EQ(Draw(c.sprites, true), alone);
    }
}

TEST_F(SpriteBatchTest, ADrawHeldUntilEndKeepsItsTextureAlive) {
    Texture* t = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFFE02020u));
    ASSERT_NE(t, nullptr);
    device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
    sprite_->Begin(SpriteAlphaBlend);
    const Vector3 at{4.f, 4.f, 0.f};
    sprite_->Draw(t, nullptr, nullptr, &at, 0xFFFFFFFFu);
    // Gives up the test's only reference while the draw is still held. Unless the batch has taken
    // one of its own, End would draw from a destroyed texture.
    t->Release();
    sprite_->End();
    // The sprite covers 4 to 11 both ways, so 6, 6 lies inside it, and its full alpha leaves
    // nothing of the black clear.
    EXPECT_EQ(Pixel(6, 6), 0xFFE02020u);
}

// A frame of one large sheet (its solid middle, its ring and its border)
// over whatever drew before it, either over the frame's clear or over a kept
// layer of the clear with the sheet's opaque pieces on it, which the sheet
// then draws again only within the reach of what drew before it.
class KeptUnderTest : public SpriteBatchTest {
protected:
    void SetUp() override {
        SpriteBatchTest::SetUp();
        if (HasFatalFailure()) return;
        UseClipSpace();
        device->SetRenderState(RenderState::Lighting, 0);
        sheet_ = MakeTexture(160, 96, RingSheet(160, 96, 0x406080u));
        ASSERT_NE(sheet_, nullptr);
    }
    void TearDown() override {
        if (sheet_) sheet_->Release();
        SpriteBatchTest::TearDown();
    }
    struct Frame {
        uint32_t clear = 0xFF203040u;
        std::function<void()> before = [] {};  // draws before the sheet
        Vector3 at{300.f, 200.f, 0.f};         // the sheet covers 300..460 across, 200..296 down
        uint32_t colour = 0xFFFFFFFFu;
        Texture* first = nullptr;  // drawn in the sheet's batch before it
        // Where before draws, as its owner declares it: the sheet's right
        // end lies outside, so that the layer alone gives it there.
        Rect reach{90, 90, 440, 410};
    };
    enum class Layer { None, Drawn, Restored };
    // The frame's pixels round the sheet, and where its layer came from.
    std::vector<uint32_t> Show(const Frame& f, bool onLayer, Layer* layer = nullptr) {
        Matrix identity;
        MatrixIdentity(&identity);
        sprite_->SetTransform(&identity);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, f.clear, 1.f, 0);
        Layer from = Layer::None;
        if (onLayer && device->RestoreFrame()) {
            from = Layer::Restored;
        } else if (onLayer) {
            sprite_->Begin(SpriteAlphaBlend);
            const bool solid = sprite_->DrawSolidPieces(sheet_, nullptr, nullptr, &f.at, f.colour);
            sprite_->End();
            if (solid && device->SaveFrame(false)) from = Layer::Drawn;
        }
        if (layer) *layer = from;
        f.before();
        sprite_->Begin(SpriteAlphaBlend);
        if (f.first) {
            const Vector3 at{f.at.x + 40.f, f.at.y + 30.f, 0.f};
            sprite_->Draw(f.first, nullptr, nullptr, &at, 0xFFFFFFFFu);
        }
        if (from != Layer::None) sprite_->DrawOver(sheet_, nullptr, nullptr, &f.at, f.colour, f.reach);
        else sprite_->Draw(sheet_, nullptr, nullptr, &f.at, f.colour);
        sprite_->End();
        std::vector<uint32_t> pixels = Pixels(200, 100, 360, 300);
        device->Present(nullptr, nullptr);
        return pixels;
    }
    // A point of 40 pixels from a viewport that ends at the sheet's left edge.
    void PointBeside() {
        Viewport narrow{100, 200, 220, 100, 0.f, 1.f}, whole;
        device->GetViewport(&whole);
        device->SetViewport(&narrow);
        VertexBuffer* vb = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(16, UsageWriteOnly, FvfXyz | FvfDiffuse, PoolManaged, &vb), GfxOk);
        const struct {
            float x, y, z;
            uint32_t colour;
        } point{0.98f, 0.f, 0.5f, 0xFFE0E020u};
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), GfxOk);
        std::memcpy(p, &point, sizeof point);
        vb->Unlock();
        device->SetRenderState(RenderState::PointSize, 0x42200000u);  // 40.f
        device->SetStreamSource(0, vb, 0, 16);
        device->SetFVF(FvfXyz | FvfDiffuse);
        EXPECT_EQ(device->DrawPrimitive(PrimPointList, 0, 1), GfxOk);
        device->SetStreamSource(0, nullptr, 0, 0);
        vb->Release();
        device->SetViewport(&whole);
    }

    // A yellow quad over part of the sheet's middle through an index buffer.
    void IndexedQuad() {
        VertexBuffer* vb = nullptr;
        IndexBuffer* ib = nullptr;
        const uint32_t fvf = FvfXyz | FvfDiffuse | FvfTex1;
        ASSERT_EQ(device->CreateVertexBuffer(4 * 24, UsageWriteOnly, fvf, PoolManaged, &vb), GfxOk);
        ASSERT_EQ(device->CreateIndexBuffer(12, UsageWriteOnly, FormatIndex16, PoolManaged, &ib), GfxOk);
        const ColourVertex v[4] = {{-0.4f, 0.4f, 0.5f, 0xFFE0E020u, 0, 0},
                                   {-0.1f, 0.4f, 0.5f, 0xFFE0E020u, 1, 0},
                                   {-0.4f, 0.f, 0.5f, 0xFFE0E020u, 0, 1},
                                   {-0.1f, 0.f, 0.5f, 0xFFE0E020u, 1, 1}};
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        void* p = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &p, 0), GfxOk);
        std::memcpy(p, v, sizeof v);
        vb->Unlock();
        ASSERT_EQ(ib->Lock(0, 0, &p, 0), GfxOk);
        std::memcpy(p, indices, sizeof indices);
        ib->Unlock();
        device->SetStreamSource(0, vb, 0, 24);
        device->SetIndices(ib);
        device->SetFVF(fvf);
        EXPECT_EQ(device->DrawIndexedPrimitive(PrimTriangleList, 0, 0, 4, 0, 2), GfxOk);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        vb->Release();
        ib->Release();
    }
    // A mesh's subset in a viewport over part of the sheet's middle.
    void MeshSubset() {
        const std::string x = QuadMeshX();
        XMesh* mesh = nullptr;
        std::vector<XMaterial> materials;
        uint32_t count = 0;
        ASSERT_EQ(XMesh::LoadFromMemory(x.data(), x.size(), 0, device, &materials, &count, &mesh), GfxOk);
        Viewport part{330, 220, 100, 60, 0.f, 1.f}, whole;
        device->GetViewport(&whole);
        device->SetViewport(&part);
        EXPECT_EQ(mesh->DrawSubset(0), GfxOk);
        device->SetViewport(&whole);
        mesh->Release();
    }
    Texture* sheet_ = nullptr;
};

// Every way of writing the back buffer, within the reach its owner declares,
// shows over the kept layer as it shows over the clear.
TEST_F(KeptUnderTest, AFrameOverTheLayerShowsWhatItsClearShows) {
    const struct {
        const char* name;
        Frame frame;
    } cases[] = {
        {"nothing drawn before the sheet", {}},
        {"a quad over part of its middle", {.before = [this] { DrawPixelQuad(250, 150, 380, 260, 0xFFC02020u); }}},
        {"a point whose viewport ends beside it", {.before = [this] { PointBeside(); }}},
        {"an indexed quad over part of its middle", {.before = [this] { IndexedQuad(); }}},
        {"a mesh subset over part of its middle", {.before = [this] { MeshSubset(); }}},
        {"a rectangle cleared over it",
         {.before =
              [this] {
                  const Rect r{340, 220, 400, 250};
                  device->Clear(1, &r, ClearTarget, 0xFF10C010u, 1.f, 0);
              }}},
        {"a sprite before it in its batch, past the reach", {.first = textures_[1], .reach = {90, 90, 300, 410}}},
        {"a whole clear, reaching everything",
         {.before = [this] { device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF405060u, 1.f, 0); },
          .reach = {0, 0, 800, 600}}},
        {"tinted", {.colour = 0xFFFF8040u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> plain = Show(c.frame, false);
        // Once drawn and kept, once copied back.
        for (const Layer expected : {Layer::Drawn, Layer::Restored}) {
            Layer layer = Layer::None;
            EXPECT_EQ(Show(c.frame, true, &layer), plain);
            EXPECT_EQ(layer, expected);
        }
    }
}

// The reach is the owner's word: a quad drawn past it is covered by the
// sheet's opaque pieces, which the layer alone put there.
TEST_F(KeptUnderTest, WhatDrawsPastTheReachIsLeftUnder) {
    Frame f;
    f.before = [this] { DrawPixelQuad(445, 210, 455, 220, 0xFFC02020u); };
    const std::vector<uint32_t> plain = Show(f, false);
    EXPECT_NE(Show(f, true), plain);
    f.reach = {90, 90, 460, 410};
    Show(f, false);
    EXPECT_EQ(Show(f, true), plain);
}

TEST_F(KeptUnderTest, OnlyOpaquePiecesAtOneTexelAPixelCanBeKept) {
    Texture* translucent = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0x80FFFFFFu));
    ASSERT_NE(translucent, nullptr);
    const Vector3 at{300.f, 200.f, 0.f}, between{300.5f, 200.f, 0.f};
    const struct {
        const char* name;
        Texture* texture;
        const Vector3* at;
        uint32_t colour;
    } cases[] = {
        {"no texel opaque", translucent, &at, 0xFFFFFFFFu},
        {"translucent colour", sheet_, &at, 0x80FFFFFFu},
        {"between pixels", sheet_, &between, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF203040u, 1.f, 0);
        const std::vector<uint32_t> before = Pixels(0, 0, 800, 600);
        sprite_->Begin(SpriteAlphaBlend);
        EXPECT_FALSE(sprite_->DrawSolidPieces(c.texture, nullptr, nullptr, c.at, c.colour));
        sprite_->End();
        EXPECT_EQ(Pixels(0, 0, 800, 600), before);
        device->Present(nullptr, nullptr);
    }
    translucent->Release();
}

}  // namespace
