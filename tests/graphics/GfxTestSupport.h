#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TestDevice.h"
#include "graphics/TextureBank.h"
#include "platform/drawing/GfxTypes.h"
#include "resources/Directory.h"

namespace plat {
class GraphicsDevice;
class GraphicsSystem;
class NativeWindow;
class Texture;
}

// Image files written by the tests: ARGB texels, rows from the top.
std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb, bool alpha = true);
std::vector<uint8_t> EncodeDds32(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

// A file source over names held in memory; remembers every name asked for.
class MemoryDirectory : public Directory {
public:
    bool LoadFile(const char* name, FileBuffer* out) override;
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> asked;
};

// A real device on the real (hidden, offscreen) window, made fresh for each test.
class DeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Screen-space helpers: identity world and view, identity projection, so
    // vertex x, y are clip coordinates and z is the depth 0..1.
    void UseClipSpace();
    // Triangles of (x, y, z, ARGB colour, u, v) through a vertex buffer.
    struct ColourVertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    void DrawColourTriangles(const std::vector<ColourVertex>& v);
    // A quad covering pixel columns x0..x1 and rows y0..y1 (exclusive) of the whole target.
    void DrawPixelQuad(int x0, int y0, int x1, int y1, uint32_t colour, float z = 0.5f);
    plat::Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb);
    uint32_t Pixel(int x, int y);
    std::vector<uint32_t> Pixels(int x, int y, int w, int h);

    static plat::NativeWindow* Window() { return SharedTestWindow(); }
    plat::GraphicsSystem* system = nullptr;
    plat::GraphicsDevice* device = nullptr;
    int deviceRow = -1;
};

// Colour channels within a tolerance.
::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance = 2);

// A device with the game's texture bank on it.
class SheetTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        bank = std::make_unique<TextureBank>(device);
    }
    void TearDown() override {
        bank.reset();
        DeviceTest::TearDown();
    }
    std::unique_ptr<TextureBank> bank;
};
