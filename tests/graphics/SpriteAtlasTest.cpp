#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/GfxTestSupport.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/SpriteAtlas.h"
#include "platform/drawing/SpriteBatch.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/TextureFiles.h"

using namespace plat;

namespace {

// Texels of every colour, some translucent, some clear.
std::vector<uint32_t> Noise(uint32_t w, uint32_t h, uint32_t seed) {
    std::vector<uint32_t> t(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < t.size(); ++i) {
        const uint32_t v = static_cast<uint32_t>(i + seed) * 2654435761u;
        const uint32_t alpha = (v >> 28) < 10 ? 0xFFu : (v >> 28) < 13 ? 0x80u : 0u;
        t[i] = alpha << 24 | (v >> 4 & 0xFFFFFFu);
    }
    return t;
}

class SpriteAtlasTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SpriteBatch::Create(device, &sprite), GfxOk);
    }
    void TearDown() override {
        if (sprite) sprite->Release();
        DeviceTest::TearDown();
    }

    struct Sprite {
        Texture* texture;
        Rect source;
        Vector3 at;
    };
    // The frame of the sprites, in one batch or each in its own.
    std::vector<uint32_t> Frame(const std::vector<Sprite>& sprites, uint32_t flags, bool apart,
                                const Matrix* m = nullptr) {
        device->Clear(0, nullptr, ClearTarget, 0xFF305070u, 1.f, 0);
        for (size_t i = 0; i < sprites.size(); ++i) {
            if (i == 0 || apart) {
                EXPECT_EQ(sprite->Begin(flags), GfxOk);
                if (m) sprite->SetTransform(m);
            }
            sprite->Draw(sprites[i].texture, &sprites[i].source, nullptr, &sprites[i].at, 0xFFFFFFFFu);
            if (i + 1 == sprites.size() || apart) sprite->End();
        }
        return Pixels(0, 0, 800, 600);
    }

    SpriteBatch* sprite = nullptr;
};

// A small texture sampled in the atlas gives the pixels its own texture
// gives, clamped at its edges: against a draw from its own texture (a
// source reaching past the level stays there), a texel further out, each
// pixel that both draws cover.
TEST_F(SpriteAtlasTest, SmallSpritesShowWhatTheirOwnTextureShows) {
    const uint32_t w = 20, h = 14;
    std::vector<uint32_t> framed(64 * 32, 0u);
    for (uint32_t y = 5; y < 5 + h; ++y)
        for (uint32_t x = 40; x < 40 + w; ++x) framed[y * 64 + x] = Noise(w, h, 7)[(y - 5) * w + x - 40] | 0xFF000000u;
    const std::vector<uint8_t> png = EncodePng(64, 32, framed);
    Texture* plain = MakeTexture(w, h, Noise(w, h, 1));
    Texture* held = nullptr;
    ASSERT_EQ(CreateTextureFromFileInMemory(device, png.data(), png.size(), &held), GfxOk);
    ASSERT_NE(plain, nullptr);
    Matrix scaled{};
    scaled.m[0][0] = 2.5f, scaled.m[1][1] = 1.75f, scaled.m[2][2] = 1.f, scaled.m[3][3] = 1.f;
    const struct {
        const char* name;
        Texture* texture;
        Rect source;
        uint32_t flags;
        Vector3 at;
        const Matrix* transform;
    } cases[] = {
        {"one to one", plain, {0, 0, 20, 14}, 0, {40.f, 30.f, 0.f}, nullptr},
        {"between pixels", plain, {0, 0, 20, 14}, 0, {40.5f, 30.25f, 0.f}, nullptr},
        {"blended, between pixels", plain, {0, 0, 20, 14}, SpriteAlphaBlend, {40.5f, 30.25f, 0.f}, nullptr},
        {"scaled", plain, {0, 0, 20, 14}, 0, {40.f, 30.f, 0.f}, &scaled},
        {"a corner, scaled", plain, {12, 8, 20, 14}, 0, {40.3f, 30.6f, 0.f}, &scaled},
        {"held as its box, blended", held, {0, 0, 64, 32}, SpriteAlphaBlend, {40.5f, 30.25f, 0.f}, &scaled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> atlas = Frame({{c.texture, c.source, c.at}}, c.flags, false, c.transform);
        const Rect wider{c.source.left - 1, c.source.top - 1, c.source.right + 1, c.source.bottom + 1};
        const std::vector<uint32_t> own =
            Frame({{c.texture, wider, {c.at.x - 1.f, c.at.y - 1.f, 0.f}}}, c.flags, false, c.transform);
        int drawn = 0, differing = 0;
        for (size_t i = 0; i < atlas.size(); ++i) {
            if (atlas[i] == 0xFF305070u) continue;
            ++drawn;
            differing += atlas[i] != own[i];
        }
        EXPECT_GT(drawn, 100);
        EXPECT_EQ(differing, 0);
    }
    plain->Release();
    held->Release();
}

// Sprites of many textures in one batch, among larger ones over and under
// them, show what each drawn in a batch of its own shows: also after a
// texture changes, when more textures come than the atlas has room for, and
// when those go and others take their room.
TEST_F(SpriteAtlasTest, OneBatchOfManyTexturesShowsWhatEachAloneShows) {
    Texture* large = MakeTexture(256, 256, Noise(256, 256, 3));
    ASSERT_NE(large, nullptr);
    for (const uint32_t count : {12u, 400u, 40u}) {
        SCOPED_TRACE(count);
        std::vector<Texture*> small;
        std::vector<Sprite> sprites;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t w = 8 + i % 5 * 13, h = 6 + i % 7 * 9;
            small.push_back(MakeTexture(w, h, Noise(w, h, i * 977u)));
            ASSERT_NE(small.back(), nullptr);
            const Vector3 at{static_cast<float>(i * 37 % 700), static_cast<float>(i * 53 % 520), 0.f};
            sprites.push_back({small.back(), {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)}, at});
            if (i % 5 == 2) sprites.push_back({large, {10, 20, 90, 70}, {at.x + 5.f, at.y - 3.f, 0.f}});
        }
        for (const uint32_t flags : {0u, static_cast<uint32_t>(SpriteAlphaBlend)}) {
            SCOPED_TRACE(flags);
            EXPECT_EQ(Frame(sprites, flags, false), Frame(sprites, flags, true));
        }
        // Written after it was drawn: the next frame shows the new texels (of the top sprite).
        const std::vector<uint32_t> before = Frame(sprites, SpriteAlphaBlend, false);
        const uint32_t solid[2] = {0xFFFF0000u, 0xFF00FF00u};
        LockedRect lr;
        ASSERT_EQ(small.back()->LockRect(0, &lr, nullptr, 0), GfxOk);
        static_cast<uint32_t*>(lr.bits)[0] = solid[0];
        static_cast<uint32_t*>(lr.bits)[1] = solid[1];
        small.back()->UnlockRect(0);
        const std::vector<uint32_t> after = Frame(sprites, SpriteAlphaBlend, false);
        EXPECT_NE(after, before);
        EXPECT_EQ(after, Frame(sprites, SpriteAlphaBlend, true));
        for (Texture* t : small) t->Release();
    }
    large->Release();
}

}  // namespace
