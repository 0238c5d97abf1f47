// The sprite batch holds its draws until End and gives them to GL in runs of
// one texture: the frame must be the one that drawing them one by one gives.
#include <vector>

#include "GfxTestSupport.h"
#include "platform/GraphicsDevice.h"
#include "platform/MatrixMath.h"
#include "platform/SpriteBatch.h"
#include "platform/Texture.h"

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

}  // namespace
