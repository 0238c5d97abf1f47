#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "graphics/GfxTestSupport.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/SpriteBatch.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/TextureFiles.h"

namespace plat {
bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
}  // namespace plat

using namespace plat;

namespace {

constexpr uint32_t Opaque = 0xFF20C040u, Clear = 0x00FFFFFFu;

// A w × h sheet, opaque but for the rectangle hole (exclusive right and bottom).
std::vector<uint32_t> SheetWithHole(uint32_t w, uint32_t h, Rect hole) {
    std::vector<uint32_t> t(static_cast<size_t>(w) * h, Opaque);
    for (int32_t y = hole.top; y < hole.bottom; ++y)
        for (int32_t x = hole.left; x < hole.right; ++x) t[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = Clear;
    return t;
}

std::vector<Rect> Rects(std::initializer_list<Rect> list) { return list; }


TEST(VisibleParts, LeaveOutOnlyWhatNoSampleCanReach) {
    const struct {
        const char* name;
        std::vector<uint32_t> texels;
        uint32_t w, h;
        std::vector<Rect> parts;
    } cases[] = {
        {"opaque: whole", SheetWithHole(16, 4, {0, 0, 0, 0}), 16, 4, Rects({{0, 0, 16, 4}})},
        {"clear: nothing", std::vector<uint32_t>(64, Clear), 16, 4, {}},
        // A frame round a window: the hole shrinks by one texel on every side.
        {"frame", SheetWithHole(32, 12, {4, 2, 28, 10}), 32, 12,
         Rects({{0, 0, 32, 3}, {0, 3, 5, 9}, {27, 3, 32, 9}, {0, 9, 32, 12}})},
        // A run of transparency at the edge trims the sheet there.
        {"right clear", SheetWithHole(32, 2, {20, 0, 32, 2}), 32, 2, Rects({{0, 0, 21, 2}})},
        // A run too short to cut leaves the row whole.
        {"short run", SheetWithHole(32, 2, {10, 0, 14, 2}), 32, 2, Rects({{0, 0, 32, 2}})},
        // A faint texel counts: only alpha 0 is left out, and of a row only its longest run.
        {"faint", [] {
             std::vector<uint32_t> t(64 * 2, Clear);
             t[40] = 0x01000000u;
             return t;
         }(), 64, 2, Rects({{39, 0, 64, 2}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindVisibleParts(c.texels.data(), c.w, c.h), c.parts);
    }
}

TEST(VisibleParts, AnIrregularSheetIsOneRectangleRoundWhatShows) {
    // A diagonal of dots: every row its own band.
    std::vector<uint32_t> t(128 * 128, Clear);
    for (int i = 10; i < 110; ++i) t[static_cast<size_t>(i) * 128 + static_cast<size_t>(i)] = Opaque;
    EXPECT_EQ(FindVisibleParts(t.data(), 128, 128), Rects({{9, 9, 111, 111}}));
}

TEST(SolidParts, OnlyWhereEverySampleHasFullAlpha) {
    const uint32_t Faint = 0xC020C040u;
    const struct {
        const char* name;
        std::vector<uint32_t> texels;
        uint32_t w, h;
        std::vector<Rect> solid;
    } cases[] = {
        {"opaque: whole", SheetWithHole(32, 4, {0, 0, 0, 0}), 32, 4, Rects({{0, 0, 32, 4}})},
        {"translucent: none", std::vector<uint32_t>(32 * 4, Faint), 32, 4, {}},
        // Round a hole the solid part keeps a texel away from it; per row the longest run.
        {"hole", SheetWithHole(40, 6, {30, 2, 34, 4}), 40, 6,
         Rects({{0, 0, 40, 1}, {0, 1, 29, 5}, {0, 5, 40, 6}})},
        {"short runs", SheetWithHole(32, 2, {15, 0, 17, 2}), 32, 2, {}},
        {"staircase: too many bands", [] {
             std::vector<uint32_t> t(64 * 64, Opaque);
             for (uint32_t y = 0; y < 64; ++y) t[y * 64 + y] = Clear;
             return t;
         }(), 64, 64, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindSolidParts(c.texels.data(), c.w, c.h), c.solid);
    }
}

TEST(SolidParts, WithTheBlendedPiecesTheyCoverTheVisiblePartsOnce) {
    std::vector<uint32_t> frame = SheetWithHole(64, 40, {10, 8, 54, 32});
    for (uint32_t y = 20; y < 40; ++y)
        for (uint32_t x = 0; x < 64; ++x) frame[y * 64 + x] = (x / 8) % 2 ? 0x80FFFFFFu : frame[y * 64 + x];
    const TexelLayout layout = FindTexelLayout(frame.data(), 64, 40);
    ASSERT_FALSE(layout.solid.empty());
    auto count = [](const std::vector<Rect>& rects, int32_t x, int32_t y) {
        int n = 0;
        for (const Rect& r : rects) n += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        return n;
    };
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            const int visible = count(layout.parts, x, y);
            ASSERT_LE(visible, 1);
            ASSERT_EQ(count(layout.solid, x, y) + count(layout.blended, x, y), visible) << x << "," << y;
        }
}

// The same sheet drawn in pieces and drawn whole (a texture written in parts
// does not know its pieces) gives the same pixels, also at a position between pixels.
TEST_F(DeviceTest, SpritesInPiecesShowTheSamePixelsAsWhole) {
    const uint32_t w = 64, h = 32;
    std::vector<uint32_t> texels = SheetWithHole(w, h, {8, 6, 56, 26});
    // Translucent texels of every colour, and a band in full alpha that is drawn unblended in pieces.
    for (uint32_t i = 0; i < w * h; ++i)
        if (texels[i] == Opaque) texels[i] = (i / w < 5 ? 0xFF000000u : 0xC0000000u) | (i * 2654435761u & 0xFFFFFFu);
    Texture* pieces = MakeTexture(w, h, texels);
    ASSERT_NE(pieces, nullptr);
    ASSERT_NE(pieces->VisibleParts(), nullptr);
    EXPECT_GT(pieces->VisibleParts()->size(), 1u);
    EXPECT_FALSE(pieces->SolidParts().empty());
    Texture* whole = nullptr;
    ASSERT_EQ(device->CreateTexture(w, h, 1, 0, FormatA8R8G8B8, PoolManaged, &whole), GfxOk);
    whole->WriteRect({0, 0, static_cast<int32_t>(w), 1}, texels.data());
    whole->WriteRect({0, 1, static_cast<int32_t>(w), static_cast<int32_t>(h)}, texels.data() + w);
    ASSERT_EQ(whole->VisibleParts(), nullptr);

    SpriteBatch* sprite = nullptr;
    ASSERT_EQ(SpriteBatch::Create(device, &sprite), GfxOk);
    for (const Vector3 at : {Vector3{10.f, 10.f, 0.f}, Vector3{10.5f, 10.25f, 0.f}}) {
        SCOPED_TRACE(at.x);
        std::vector<uint32_t> drawn[2];
        for (int k = 0; k < 2; ++k) {
            device->Clear(0, nullptr, ClearTarget, 0xFF305070u, 1.f, 0);
            ASSERT_EQ(sprite->Begin(SpriteAlphaBlend), GfxOk);
            const Rect source{2, 1, 62, 31};
            sprite->Draw(k ? whole : pieces, &source, nullptr, &at, 0xFFFFFFFFu);
            sprite->End();
            drawn[k] = Pixels(0, 0, 80, 50);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    sprite->Release();
    pieces->Release();
    whole->Release();
}

// An image decoded ahead makes the texture its own bytes would make, and
// serves those bytes only.
TEST_F(DeviceTest, AnImageDecodedAheadServesTheSameBytesOnly) {
    std::vector<uint32_t> a(16 * 8), b(16 * 8);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = 0xFF000000u | static_cast<uint32_t>(i * 40503u & 0xFFFFFFu);
        b[i] = 0x80000000u | static_cast<uint32_t>(i * 7u);
    }
    const std::vector<uint8_t> pngA = EncodePng(16, 8, a), pngB = EncodePng(16, 8, b);
    // Taken as it comes; made into its texture between frames first; forgotten.
    for (const char* way : {"taken", "made first", "forgotten"}) {
        SCOPED_TRACE(way);
        DecodeImageAhead(pngA.data(), pngA.size());
        if (way[0] != 't') {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            UploadImagesDecodedAhead(device);
        }
        if (way[0] == 'f') DropImagesDecodedAhead();
        for (const auto* png : {&pngB, &pngA, &pngA}) {
            Texture* t = nullptr;
            ASSERT_EQ(CreateTextureFromFileInMemory(device, png->data(), png->size(), &t), GfxOk);
            EXPECT_EQ(t->Device(), device);
            EXPECT_EQ(std::vector<uint32_t>(t->Texels(), t->Texels() + a.size()), png == &pngA ? a : b);
            t->Release();
        }
    }
}

// A picture whose texels round what shows are all zero waits for its texture
// as that box alone; the texture still holds the whole picture, shows the
// same parts, and a box with anything but zeros round it is kept whole.
// Large pictures decoded ahead take turns; one whose turn has not come is
// decoded when it is asked for.
TEST_F(DeviceTest, APictureFramedByZerosMakesTheTextureItsWholeImageWould) {
    const auto picture = [](uint32_t w, uint32_t h, uint32_t outside) {
        std::vector<uint32_t> t(static_cast<size_t>(w) * h, 0u);
        for (uint32_t y = 3; y < h * 2 / 3; ++y)
            for (uint32_t x = 5; x < w * 5 / 8; ++x) t[y * w + x] = 0xFF000000u | (x * 2654435761u ^ y * 40503u) >> 8;
        t[4 * w + 6] = 0x80102030u;
        t.back() = outside;
        return t;
    };
    struct Case {
        const char* name;
        uint32_t w, h, outside;
    } cases[] = {{"framed by zeros", 64, 32, 0u},
                 {"a clear texel with colour outside", 64, 32, 0x00FFFFFFu},
                 {"large, framed by zeros", 1024, 1024, 0u},
                 {"large, whole", 1024, 1024, 0x01000000u}};
    std::vector<std::vector<uint8_t>> files;
    for (const Case& c : cases) files.push_back(EncodePng(c.w, c.h, picture(c.w, c.h, c.outside)));
    for (const char* way : {"decoded when made", "decoded ahead"}) {
        SCOPED_TRACE(way);
        if (way[8] == 'a') {
            for (const auto& f : files) DecodeImageAhead(f.data(), f.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            UploadImagesDecodedAhead(device);
        }
        // The last first: its turn to be decoded ahead has not come.
        for (size_t i = std::size(cases); i-- > 0;) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            const std::vector<uint32_t> source = picture(c.w, c.h, c.outside);
            Texture* t = nullptr;
            ASSERT_EQ(CreateTextureFromFileInMemory(device, files[i].data(), files[i].size(), &t), GfxOk);
            EXPECT_EQ(std::vector<uint32_t>(t->Texels(), t->Texels() + source.size()), source);
            ASSERT_NE(t->VisibleParts(), nullptr);
            EXPECT_EQ(*t->VisibleParts(), FindVisibleParts(source.data(), c.w, c.h));
            EXPECT_EQ(t->SolidParts(), FindSolidParts(source.data(), c.w, c.h));
            t->Release();
        }
    }
}

// A picture framed by zeros lives on the device as its box and a texel round
// it, and draws as the whole level does: as sprites, clamped, at once; in
// the device's own draws, which may wrap, and when written outside the box,
// it first takes the whole level.
TEST_F(DeviceTest, APictureHeldAsItsBoxDrawsAsItsWholeLevel) {
    const uint32_t w = 64, h = 32;
    std::vector<uint32_t> texels(w * h, 0u);
    for (uint32_t y = 3; y < 21; ++y)
        for (uint32_t x = 5; x < 40; ++x)
            texels[y * w + x] = (y < 6 ? 0x80000000u : 0xFF000000u) | ((x * 2654435761u ^ y * 40503u) >> 8);
    // A clear texel with colour at the box's edge: clamped to it, a sample
    // beyond the edge would find its colour where the level has zeros.
    for (uint32_t y = 3; y < 21; ++y) texels[y * w + 40] = 0x00FFFFFFu;
    const std::vector<uint8_t> png = EncodePng(w, h, texels);
    Texture* held = nullptr;
    ASSERT_EQ(CreateTextureFromFileInMemory(device, png.data(), png.size(), &held), GfxOk);
    // Far less than the level, with nothing but zeros round it.
    const Rect box = held->HeldBox();
    EXPECT_LT((box.right - box.left) * (box.bottom - box.top), static_cast<int32_t>(w * h / 2));
    for (int32_t y = 0; y < static_cast<int32_t>(h); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(w); ++x) {
            const bool outside = x < box.left || x >= box.right || y < box.top || y >= box.bottom;
            if (outside) {
                ASSERT_EQ(texels[static_cast<size_t>(y) * w + static_cast<size_t>(x)], 0u) << x << "," << y;
            }
        }
    Texture* whole = MakeTexture(w, h, texels);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->HeldBox(), (Rect{0, 0, 64, 32}));
    EXPECT_EQ(std::vector<uint32_t>(held->Texels(), held->Texels() + texels.size()), texels);

    SpriteBatch* sprite = nullptr;
    ASSERT_EQ(SpriteBatch::Create(device, &sprite), GfxOk);
    const Rect edge{0, 0, 30, 12}, inner{6, 4, 20, 18};
    Matrix scaled{};
    scaled.m[0][0] = 1.5f, scaled.m[1][1] = 1.5f, scaled.m[2][2] = 1.f, scaled.m[3][3] = 1.f;
    const struct {
        const char* name;
        uint32_t flags;
        const Rect* source;
        Vector3 at;
        bool scale;
    } draws[] = {
        {"blended, whole level, one to one", SpriteAlphaBlend, nullptr, {10.f, 10.f, 0.f}, false},
        {"blended, from the sheet's corner, between pixels", SpriteAlphaBlend, &edge, {10.5f, 10.25f, 0.f}, false},
        {"unblended, whole level, between pixels", 0, nullptr, {10.5f, 10.25f, 0.f}, false},
        {"unblended, inside the box, scaled", 0, &inner, {3.f, 7.f, 0.f}, true}};
    for (const auto& d : draws) {
        SCOPED_TRACE(d.name);
        std::vector<uint32_t> drawn[2];
        for (int k = 0; k < 2; ++k) {
            device->Clear(0, nullptr, ClearTarget, 0xFF305070u, 1.f, 0);
            ASSERT_EQ(sprite->Begin(d.flags), GfxOk);
            if (d.scale) sprite->SetTransform(&scaled);
            sprite->Draw(k ? whole : held, d.source, nullptr, &d.at, 0xFFFFFFFFu);
            sprite->End();
            drawn[k] = Pixels(0, 0, 120, 80);
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
    sprite->Release();
    EXPECT_EQ(held->HeldBox(), box);

    // Wrapped three times over the window in the device's own draw.
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    std::vector<uint32_t> drawn[2];
    for (int k = 0; k < 2; ++k) {
        device->SetTexture(0, k ? whole : held);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF305070u, 1.f, 0);
        DrawColourTriangles({{-1, 1, 0.5f, 0xFFFFFFFFu, -1, -1},
                             {1, 1, 0.5f, 0xFFFFFFFFu, 2, -1},
                             {1, -1, 0.5f, 0xFFFFFFFFu, 2, 2},
                             {-1, 1, 0.5f, 0xFFFFFFFFu, -1, -1},
                             {1, -1, 0.5f, 0xFFFFFFFFu, 2, 2},
                             {-1, -1, 0.5f, 0xFFFFFFFFu, -1, 2}});
        drawn[k] = Pixels(0, 0, 800, 600);
    }
    device->SetTexture(0, nullptr);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(held->HeldBox(), (Rect{0, 0, 64, 32}));
    EXPECT_EQ(std::vector<uint32_t>(held->Texels(), held->Texels() + texels.size()), texels);
    held->Release();

    // Written outside its box, it keeps the box's texels round the write.
    ASSERT_EQ(CreateTextureFromFileInMemory(device, png.data(), png.size(), &held), GfxOk);
    const uint32_t corner[2] = {0xFF123456u, 0x80654321u};
    held->WriteRect({62, 31, 64, 32}, corner);
    texels[w * h - 2] = corner[0], texels[w * h - 1] = corner[1];
    EXPECT_EQ(std::vector<uint32_t>(held->Texels(), held->Texels() + texels.size()), texels);
    held->Release();
    whole->Release();
}

TEST_F(DeviceTest, TexelsReadBackFollowEveryLaterWrite) {
    Texture* t = MakeTexture(4, 2, std::vector<uint32_t>(8, Opaque));
    ASSERT_NE(t, nullptr);
    // Read back from the device, then kept in step with writes.
    EXPECT_EQ(t->Texels()[5], Opaque);
    const uint32_t two[2] = {0x11223344u, 0x55667788u};
    t->WriteRect({1, 1, 3, 2}, two);
    EXPECT_EQ(t->Texels()[5], two[0]);
    EXPECT_EQ(t->Texels()[6], two[1]);
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), GfxOk);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[6], two[1]);
    static_cast<uint32_t*>(lr.bits)[0] = 0xFF000001u;
    t->UnlockRect(0);
    EXPECT_EQ(t->Texels()[0], 0xFF000001u);
    // A texture never written reads as zeros.
    Texture* fresh = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, FormatA8R8G8B8, PoolManaged, &fresh), GfxOk);
    EXPECT_EQ(fresh->Texels()[3], 0u);
    fresh->Release();
    t->Release();
}

// Blending is skipped only where the fragment's alpha is surely 1: a
// translucent texel or vertex still blends over what lies beneath.
TEST_F(DeviceTest, SourceAlphaBlendingSkipsOnlyFullAlpha) {
    UseClipSpace();
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, BlendSrcAlpha);
    device->SetRenderState(RenderState::DestBlend, BlendInvSrcAlpha);
    device->SetTextureStageState(0, TextureStageState::AlphaOp, OpModulate);
    device->SetTextureStageState(0, TextureStageState::AlphaArg1, ArgTexture);
    device->SetTextureStageState(0, TextureStageState::AlphaArg2, ArgDiffuse);
    const struct {
        const char* name;
        uint32_t texel, vertex, expected;
    } cases[] = {{"both full", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                 {"translucent vertex", 0xFFFFFFFFu, 0x80FFFFFFu, 0xFF808080u},
                 {"translucent texel", 0x80FFFFFFu, 0xFFFFFFFFu, 0xFF808080u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture* t = MakeTexture(2, 2, std::vector<uint32_t>(4, c.texel));
        ASSERT_NE(t, nullptr);
        device->SetTexture(0, t);
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
        DrawPixelQuad(0, 0, 800, 600, c.vertex);
        EXPECT_TRUE(NearColour(Pixel(400, 300), c.expected));
        device->SetTexture(0, nullptr);
        t->Release();
    }
}

}  // namespace
