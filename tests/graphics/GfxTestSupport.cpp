/*
 * Builds PNG and DDS files in memory, serves named files from a map, and gives each test a new
 * device with helpers to draw on it and read it back. Quads go from pixel positions to clip
 * coordinates, through a temporary vertex buffer, to the back buffer, which Pixel and Pixels then
 * copy out. A quad lands on the pixels named only while the three transforms are identity, as
 * UseClipSpace leaves them. The helpers report trouble as test failures, so callers see a failed
 * test rather than an error code.
 */
#include "GfxTestSupport.h"

#include "common/TestDevice.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/VertexBuffer.h"
#include "platform/system/Window.h"

namespace {

// Highest byte first, the order PNG uses: 0x00000102 is written as 00 00 01 02.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// Lowest byte first, the order DDS uses: 0x00000102 is written as 02 01 00 00.
void PutLe32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 0; s < 32; s += 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// The length counts the data alone, but the CRC covers the type as well, so the two are joined in
// one body first. With empty data, as for IEND, the length is 0 and the CRC is that of the four
// letters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

}  // namespace

// argb must hold at least width * height texels; it is indexed without a check.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, width);
    Put32(ihdr, height);
    // Eight bits a channel, then colour type 6 (RGBA) or 2 (RGB); the zeros are compression,
    // filter and interlace.
    ihdr.insert(ihdr.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; ++y) {
        // Every PNG row starts with its filter type; 0 means the bytes are stored unchanged. A 2 x
        // 2 image with alpha takes 2 * (1 + 8) = 18 bytes here.
        raw.push_back(0);
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = argb[y * width + x];
            raw.insert(raw.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
            if (alpha) raw.push_back(static_cast<uint8_t>(c >> 24));
        }
    }
    // The buffer starts at the worst-case size; compress then sets len to the bytes it used, and
    // the resize cuts off the rest.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> EncodeDds32(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> out;
    PutLe32(out, 0x20534444u);
    std::vector<uint32_t> h(31, 0);
    h[0] = 124;
    h[1] = 0x1 | 0x2 | 0x4 | 0x1000;
    h[2] = height;
    h[3] = width;
    h[4] = width * 4;
    h[18] = 32;                        // pixel format size
    h[19] = 0x40 | 0x1;                // RGB with alpha
    h[21] = 32;
    // The masks describe a 0xAARRGGBB word, so the texels below can be written as they are.
    h[22] = 0x00FF0000u;
    h[23] = 0x0000FF00u;
    h[24] = 0x000000FFu;
    h[25] = 0xFF000000u;
    h[26] = 0x1000;
    for (uint32_t v : h) PutLe32(out, v);
    for (uint32_t c : argb) PutLe32(out, c);
    return out;
}

bool MemoryDirectory::LoadFile(const char* name, FileBuffer* out) {
    out->Reset();
    // Noted before the lookup, so names that are not found are listed too, and repeated requests
    // appear repeatedly.
    asked.push_back(name);
    auto it = files.find(name);
    if (it == files.end() || !out->Allocate(it->second.size())) return false;
    std::memcpy(out->Data(), it->second.data(), it->second.size());
    return true;
}

void DeviceTest::SetUpTestSuite() { ASSERT_TRUE(Window()); }

void DeviceTest::SetUp() {
    // A failed ASSERT leaves only this function; a derived SetUp carries on and can ask
    // HasFatalFailure.
    ASSERT_TRUE(Window());
    system = plat::GraphicsSystem::Create();
    ASSERT_TRUE(system);
    device = CreateTestDevice(system, Window(), &deviceRow);
    ASSERT_TRUE(device);
    device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000000u, 1.f, 0);
}

void DeviceTest::TearDown() {
    // TearDown also runs after a SetUp that failed, so either pointer may still be null.
    if (device) device->Release();
    if (system) system->Release();
    device = nullptr;
    system = nullptr;
}

void DeviceTest::UseClipSpace() {
    plat::Matrix id;
    plat::MatrixIdentity(&id);
    device->SetTransform(plat::TransformType::World, &id);
    device->SetTransform(plat::TransformType::View, &id);
    device->SetTransform(plat::TransformType::Projection, &id);
}

void DeviceTest::DrawColourTriangles(const std::vector<ColourVertex>& v) {
    // The stride 24 below relies on this: 12 bytes of position, 4 of colour and 8 of texture
    // coordinates.
    static_assert(sizeof(ColourVertex) == 24);
    plat::VertexBuffer* vb = nullptr;
    uint32_t fvf = plat::FvfXyz | plat::FvfDiffuse | plat::FvfTex1;
    ASSERT_EQ(device->CreateVertexBuffer(static_cast<uint32_t>(v.size() * 24), plat::UsageWriteOnly, fvf,
                                         plat::PoolManaged, &vb),
              plat::GfxOk);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), plat::GfxOk);
    std::memcpy(p, v.data(), v.size() * 24);
    vb->Unlock();
    device->SetStreamSource(0, vb, 0, 24);
    device->SetFVF(fvf);
    EXPECT_EQ(device->DrawPrimitive(plat::PrimTriangleList, 0, static_cast<uint32_t>(v.size() / 3)), plat::GfxOk);
    device->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
}

void DeviceTest::DrawPixelQuad(int x0, int y0, int x1, int y1, uint32_t colour, float z) {
    // The target is 800 x 600 with clip y pointing up: x 100 becomes -0.75, and y 150 becomes 0.5.
    auto cx = [](int x) { return x / 400.f - 1.f; };
    auto cy = [](int y) { return 1.f - y / 300.f; };
    // Clockwise on screen, so the default culling keeps it.
    DrawColourTriangles({{cx(x0), cy(y0), z, colour, 0, 0},
                         {cx(x1), cy(y0), z, colour, 1, 0},
                         {cx(x1), cy(y1), z, colour, 1, 1},
                         {cx(x0), cy(y0), z, colour, 0, 0},
                         {cx(x1), cy(y1), z, colour, 1, 1},
                         {cx(x0), cy(y1), z, colour, 0, 1}});
}

// The caller owns the texture and releases it. Rows are copied one by one because the pitch may be
// larger than w * 4.
plat::Texture* DeviceTest::MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    plat::Texture* t = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, plat::FormatA8R8G8B8, plat::PoolManaged, &t), plat::GfxOk);
    if (!t) return nullptr;
    plat::LockedRect lr;
    EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), plat::GfxOk);
    for (uint32_t y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &argb[y * w], w * 4);
    t->UnlockRect(0);
    return t;
}

uint32_t DeviceTest::Pixel(int x, int y) {
    uint32_t p = 0;
    EXPECT_EQ(device->ReadBackBuffer(x, y, 1, 1, &p), plat::GfxOk);
    return p;
}

std::vector<uint32_t> DeviceTest::Pixels(int x, int y, int w, int h) {
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    EXPECT_EQ(device->ReadBackBuffer(x, y, w, h, out.data()), plat::GfxOk);
    return out;
}

::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance) {
    // Stops before bit 24, so alpha is not compared. With tolerance 2, channels 0x10 and 0x12
    // match, while 0x10 and 0x13 do not.
    for (int s = 0; s < 24; s += 8) {
        int a = static_cast<int>((actual >> s) & 0xFF), e = static_cast<int>((expected >> s) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "0x%08X, expected 0x%08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}
