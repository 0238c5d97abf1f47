// The sprite batch holds its draws until End and gives them to GL in runs of
// one texture: the frame must be the one that drawing them one by one gives.
// A frame laid on a sprite's backdrop must be the one its clear gives.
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
    std::vector<uint32_t> t(w * h, 0u);
    for (uint32_t y = 1; y + 1 < h; ++y)
        for (uint32_t x = 1; x + 1 < w; ++x) {
            const bool inner = x >= 3 && y >= 3 && x + 3 < w && y + 3 < h;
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
        if (HasFatalFailure()) return;
        textures_[0] = MakeTexture(32, 24, RingSheet(32, 24, 0x204060u));
        textures_[1] = MakeTexture(20, 20, RingSheet(20, 20, 0x802010u));
        textures_[2] = MakeTexture(8, 8, std::vector<uint32_t>(64, 0xFF10E010u));
        for (Texture* t : textures_) ASSERT_NE(t, nullptr);
        ASSERT_EQ(SpriteBatch::Create(device, &sprite_), GfxOk);
    }
    void TearDown() override {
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
            const Vector3 at{p.x, p.y, 0.f};
            sprite_->Draw(textures_[p.texture], nullptr, nullptr, &at, p.colour);
            if (!oneBatch) sprite_->End();
        }
        if (oneBatch) sprite_->End();
        return Pixels(0, 0, 200, 120);
    }

    Texture* textures_[3] = {};
    SpriteBatch* sprite_ = nullptr;
};

TEST_F(SpriteBatchTest, ABatchShowsWhatItsSpritesDrawnOneByOneShow) {
    constexpr uint32_t White = 0xFFFFFFFFu;
    Matrix moved;
    MatrixTranslation(&moved, 100.f, 40.f, 0.f);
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
    t->Release();
    sprite_->End();
    EXPECT_EQ(Pixel(6, 6), 0xFFE02020u);
}

// A frame of one large sheet (its solid middle, its ring and its border)
// over whatever drew before it, either over the frame's clear or laid on
// its backdrop first.
class BackdropTest : public SpriteBatchTest {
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
        Vector3 at{300.f, 200.f, 0.f};
        uint32_t colour = 0xFFFFFFFFu;
        Texture* first = nullptr;  // drawn in the sheet's batch before it
    };
    // The frame's pixels round the sheet, and whether the backdrop was laid.
    std::vector<uint32_t> Show(const Frame& f, bool onBackdrop, bool* laid = nullptr) {
        Matrix identity;
        MatrixIdentity(&identity);
        sprite_->SetTransform(&identity);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, f.clear, 1.f, 0);
        const bool on = onBackdrop && sprite_->LayBackdrop(sheet_, nullptr, nullptr, &f.at, f.colour);
        if (laid) *laid = on;
        f.before();
        sprite_->Begin(SpriteAlphaBlend);
        if (f.first) {
            const Vector3 at{f.at.x + 40.f, f.at.y + 30.f, 0.f};
            sprite_->Draw(f.first, nullptr, nullptr, &at, 0xFFFFFFFFu);
        }
        if (on) sprite_->DrawOnBackdrop(sheet_, nullptr, nullptr, &f.at, f.colour);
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
    // The frame kept from the first call (a quad over its clear), restored in every call after.
    void StillRestored() {
        if (device->RestoreFrame()) return;
        DrawPixelQuad(200, 100, 560, 400, 0xFF20A0E0u);
        ASSERT_TRUE(device->SaveFrame(true));
    }

    Texture* sheet_ = nullptr;
};

TEST_F(BackdropTest, AFrameOnTheBackdropShowsWhatItsClearShows) {
    const struct {
        const char* name;
        Frame frame;
    } cases[] = {
        {"nothing drawn before the sheet", {}},
        {"a quad over part of its middle", {.before = [this] { DrawPixelQuad(250, 150, 380, 260, 0xFFC02020u); }}},
        {"a point whose viewport ends beside it", {.before = [this] { PointBeside(); }}},
        {"an indexed quad over part of its middle", {.before = [this] { IndexedQuad(); }}},
        {"a mesh subset over part of its middle", {.before = [this] { MeshSubset(); }}},
        {"a kept frame restored under it", {.before = [this] { StillRestored(); }}},
        {"a rectangle cleared over it",
         {.before =
              [this] {
                  const Rect r{340, 220, 400, 250};
                  device->Clear(1, &r, ClearTarget, 0xFF10C010u, 1.f, 0);
              }}},
        {"a sprite before it in its batch", {.first = textures_[1]}},
        {"a whole clear after it was laid",
         {.before = [this] { device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF405060u, 1.f, 0); }}},
        {"tinted", {.colour = 0xFFFF8040u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> plain = Show(c.frame, false);
        // Laid twice: once painted, once as kept.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            bool laid = false;
            EXPECT_EQ(Show(c.frame, true, &laid), plain);
            EXPECT_TRUE(laid);
        }
    }
}

TEST_F(BackdropTest, TheKeptBackdropFollowsTheSheetAndTheClear) {
    // Each change comes between two frames on the backdrop, so that the
    // second finds the one the first kept; the frame over the clear comes after.
    Frame f;
    Show(f, true);
    const std::function<void()> changes[] = {
        [&] {
            const std::vector<uint32_t> other = RingSheet(160, 96, 0x10A0F0u);
            LockedRect lr;
            ASSERT_EQ(sheet_->LockRect(0, &lr, nullptr, 0), GfxOk);
            for (uint32_t y = 0; y < 96; ++y)
                std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &other[y * 160], 160 * 4);
            sheet_->UnlockRect(0);
        },
        [&] { f.clear = 0xFF605040u; },
    };
    for (const auto& change : changes) {
        const std::vector<uint32_t> was = Show(f, false);
        Show(f, true);
        change();
        bool laid = false;
        const std::vector<uint32_t> onBackdrop = Show(f, true, &laid);
        const std::vector<uint32_t> plain = Show(f, false);
        EXPECT_TRUE(laid);
        EXPECT_NE(plain, was);
        EXPECT_EQ(onBackdrop, plain);
    }
}

TEST_F(BackdropTest, IsRefusedWhereItCannotStandForTheClear) {
    Texture* translucent = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0x80FFFFFFu));
    ASSERT_NE(translucent, nullptr);
    const Vector3 at{300.f, 200.f, 0.f}, between{300.5f, 200.f, 0.f};
    const struct {
        const char* name;
        std::function<void()> since;  // after the clear
        Texture* texture;
        const Vector3* at;
        uint32_t colour;
    } cases[] = {
        {"something drawn since the clear", [this] { DrawPixelQuad(0, 0, 10, 10, 0xFFFFFFFFu); }, sheet_, &at,
         0xFFFFFFFFu},
        {"no texel opaque", [] {}, translucent, &at, 0xFFFFFFFFu},
        {"translucent colour", [] {}, sheet_, &at, 0x80FFFFFFu},
        {"between pixels", [] {}, sheet_, &between, 0xFFFFFFFFu},
        {"a viewport short of the buffer",
         [this] {
             const Viewport part{0, 0, 400, 300, 0.f, 1.f};
             device->SetViewport(&part);
         },
         sheet_, &at, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF203040u, 1.f, 0);
        c.since();
        const std::vector<uint32_t> before = Pixels(0, 0, 800, 600);
        EXPECT_FALSE(sprite_->LayBackdrop(c.texture, nullptr, nullptr, c.at, c.colour));
        EXPECT_EQ(Pixels(0, 0, 800, 600), before);
        const Viewport whole{0, 0, 800, 600, 0.f, 1.f};
        device->SetViewport(&whole);
        device->Present(nullptr, nullptr);
    }
    translucent->Release();
}

}  // namespace
