/*
 * Times loading a menu's worth of texture sheets and drawing a board of dice and tiles straight on
 * a graphics device, without the game's renderer. The input is made in memory: small helpers write
 * PNG files and a text mesh, which then go through the game's own loaders. Both benchmarks share
 * one lazily created device and skip with an error when it could not be made. Their input is
 * prepared before the timed loop, so generating it costs nothing in the results.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/Mesh.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "platform/drawing/Texture.h"
#include "platform/system/Window.h"

namespace {

// Most significant byte first, as PNG wants its integers: 1024 becomes 00 00 04 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// A PNG chunk is length, type, data, checksum. The length counts the data alone, while the CRC
// covers type and data together, hence the joined body. The type must have at least four
// characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An RGBA PNG with some structure, so that it compresses like drawn art.
std::vector<uint8_t> Png(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ihdr, raw;
    Put32(ihdr, w);
    Put32(ihdr, h);
    // Eight bits per channel, colour type 6 for RGBA, then the standard compression and filter
    // methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    for (uint32_t y = 0; y < h; ++y) {
        // Every PNG row starts with its filter type; 0 means the bytes are stored unfiltered. A
        // 256 x 128 picture thus gives 128 * (1 + 1024) = 131200 raw bytes.
        raw.push_back(0);
        for (uint32_t x = 0; x < w; ++x)
            raw.insert(raw.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>((x ^ y) & 0xF0), 255});
    }
    // compressBound gives the worst case to allocate. compress then writes the real length into
    // len, and the buffer is cut to it so that no unused tail ends up in the chunk.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(len);
    compress(z.data(), &len, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(len);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

// A unit cube with one material per face, as the die's box.
std::string BoxX() {
    std::string x = "xof 0303txt 0032\n";
    for (int i = 0; i < 6; ++i)
        x += "Material F" + std::to_string(i) + " {\n 1.0;1.0;1.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    // Four corners for each face rather than eight shared ones, so that every face can have its
    // own texture coordinates.
    const float p[24][3] = {{-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, .5f, .5f},   {-.5f, .5f, .5f},
                            {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}, {-.5f, -.5f, .5f},
                            {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, -.5f, -.5f},
                            {-.5f, -.5f, .5f},  {-.5f, .5f, .5f},  {.5f, .5f, .5f},   {.5f, -.5f, .5f},
                            {.5f, -.5f, -.5f},  {.5f, .5f, -.5f},  {.5f, .5f, .5f},   {.5f, -.5f, .5f},
                            {-.5f, -.5f, -.5f}, {-.5f, .5f, -.5f}, {-.5f, .5f, .5f},  {-.5f, -.5f, .5f}};
    x += "Mesh Box {\n 24;\n";
    for (int i = 0; i < 24; ++i) {
        for (int c = 0; c < 3; ++c) x.append(c ? ";" : " ").append(std::to_string(p[i][c]));
        x += i == 23 ? ";;\n" : ";,\n";
    }
    x += " 12;\n";
    // Two triangles per face, fanned from its first corner: face 1 starts at vertex 4 and gives
    // 4,5,6 and 4,6,7. The last entry of a list closes with a second semicolon where the others
    // have a comma.
    for (int f = 0; f < 6; ++f) {
        int b = f * 4;
        x += " 3;" + std::to_string(b) + "," + std::to_string(b + 1) + "," + std::to_string(b + 2) + ";,\n";
        x += " 3;" + std::to_string(b) + "," + std::to_string(b + 2) + "," + std::to_string(b + 3) +
             (f == 5 ? ";;\n" : ";,\n");
    }
    x += " MeshTextureCoords {\n  24;\n";
    // The corners of a face run (0,0), (1,0), (1,1), (0,1), so each face shows the whole texture.
    for (int i = 0; i < 24; ++i) x += std::string(i % 4 == 1 || i % 4 == 2 ? "  1.0;" : "  0.0;") + (i % 4 >= 2 ? "1.0;" : "0.0;") + (i == 23 ? ";\n" : ",\n");
    x += " }\n MeshMaterialList {\n  6;\n  12;\n";
    // Triangles 2f and 2f + 1 belong to face f, so f / 2 gives both the same material.
    for (int f = 0; f < 12; ++f) x += "  " + std::to_string(f / 2) + (f == 11 ? ";;\n" : ",\n");
    for (int i = 0; i < 6; ++i) x += "  {F" + std::to_string(i) + "}\n";
    x += " }\n}\n";
    return x;
}

// Owns the window, system and device for this file's benchmarks. If a step fails device stays
// null, which is what the benchmarks test before doing anything.
struct Headless {
    Headless() {
        plat::InitVideo();
        plat::WindowDesc desc;
        desc.caption = "Velkaris bench";
        window = plat::NativeWindow::Create(desc);
        system = plat::GraphicsSystem::Create();
        plat::PresentParams pp{};
        pp.backBufferFormat = plat::FormatX8R8G8B8;
        pp.backBufferCount = 1;
        pp.swapEffect = plat::SwapDiscard;
        pp.windowed = 1;
        pp.enableAutoDepthStencil = 1;
        pp.autoDepthStencilFormat = plat::FormatD16;
        // Unpaced, so the number is the drawing and not the display.
        pp.presentationInterval = 0x80000000u;
        if (window && system)
            system->CreateDevice(0, plat::DeviceHal, window.get(), plat::CreateSoftwareVertexProcessing, &pp, &device);
    }
    // The device goes before the system that made it; the window, a member, outlives both because
    // it is destroyed after this body.
    ~Headless() {
        if (device) device->Release();
        if (system) system->Release();
    }
    std::unique_ptr<plat::NativeWindow> window;
    plat::GraphicsSystem* system = nullptr;
    plat::GraphicsDevice* device = nullptr;
};

Headless& Gfx() {
    static Headless h;
    return h;
}

// The sheets of the main menu: background, rows, options, yes/no.
void BM_LoadScreenSheets(benchmark::State& state) {
    if (!Gfx().device) return state.SkipWithError("no device");
    TextureBank bank(Gfx().device);
    // The last three numbers are cell width, cell height and cell count. A 512 x 128 sheet with
    // 128 x 40 cells has room for 4 * 3 = 12, of which 10 are taken.
    const struct {
        std::vector<uint8_t> png;
        int w, h, n;
    } sheets[] = {{Png(1024, 1024), 0, 0, 0}, {Png(512, 128), 128, 40, 10}, {Png(512, 128), 128, 64, 6},
                  {Png(256, 64), 64, 64, 4}};
    for (auto _ : state) {
        for (const auto& s : sheets)
            if (bank.AddSheet(s.png.data(), static_cast<uint32_t>(s.png.size()), bank.count, s.w, s.h, s.n, 0) < 0)
                return state.SkipWithError("sheet failed");
        bank.Release(0);
    }
}
BENCHMARK(BM_LoadScreenSheets)->Unit(benchmark::kMillisecond);

// 96 textured dice and 96 tiles on the board's grid, one frame.
void BM_DrawBoardScene(benchmark::State& state) {
    plat::GraphicsDevice* d = Gfx().device;
    if (!d) return state.SkipWithError("no device");
    Mesh box;
    std::string x = BoxX();
    if (!box.LoadFromMemory(x.data(), static_cast<long>(x.size()), d)) return state.SkipWithError("no mesh");
    // LoadTextureCells has no device parameter, so the global has to be set before the call.
    textureDevice = d;
    TextureList* faces = nullptr;
    // Holds 4 * 2 cells of 64 x 64, enough for the six faces.
    std::vector<uint8_t> png = Png(256, 128);
    if (!LoadTextureCells(&faces, png.data(), png.size(), 64, 64, 6)) return state.SkipWithError("no faces");
    plat::Matrix proj, view;
    plat::Vector3 eye{0, 12, -5}, at{0, 0, 0}, up{0, 1, 0};
    d->SetTransform(plat::TransformType::Projection, plat::MatrixPerspectiveFovLH(&proj, 0.785398f, 4.f / 3.f, 1.f, 1000.f));
    d->SetTransform(plat::TransformType::View, plat::MatrixLookAtLH(&view, &eye, &at, &up));
    plat::Light light{};
    light.type = plat::LightDirectional;
    light.diffuse = {1, 1, 1, 1};
    light.direction = {0, -1, 0};
    d->SetLight(0, &light);
    d->LightEnable(0, true);
    d->SetSamplerState(0, plat::SamplerState::MinFilter, plat::FilterLinear);
    d->SetSamplerState(0, plat::SamplerState::MagFilter, plat::FilterLinear);
    plat::MatrixStack* stack = nullptr;
    plat::MatrixStack::Create(0, &stack);
    for (auto _ : state) {
        d->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000010u, 1.f, 0);
        d->BeginScene();
        for (int cell = 0; cell < 96; ++cell) {
            for (int layer = 0; layer < 2; ++layer) {
                stack->Push();
                // Eight columns and twelve rows: cell 0 lies at x = -4, z = -5 and cell 95 at x =
                // 3, z = 6. Layer 0 is the tile, the same box flattened to a tenth of its height;
                // layer 1 is the die.
                stack->Translate(static_cast<float>(cell % 8 - 4), layer ? 0.5f : -0.5f, static_cast<float>(cell / 8 - 5));
                if (!layer) stack->Scale(1.f, 0.1f, 1.f);
                d->SetTransform(plat::TransformType::World, stack->GetTop());
                // The textures are set again for every box, so the cost of changing them is part
                // of the frame.
                for (uint32_t i = 0; i < box.materialCount; ++i) box.SetTexture(faces->GetAt(static_cast<int>(i)), static_cast<int>(i));
                box.Draw();
                stack->Pop();
            }
        }
        d->EndScene();
        uint32_t px;
        d->ReadBackBuffer(400, 300, 1, 1, &px);  // waits for the frame to finish
        benchmark::DoNotOptimize(px);
        d->Present(nullptr, nullptr);
    }
    // Device and mesh let go of the textures before the list is deleted. The mesh is destroyed
    // only when the function returns, after the list is gone.
    d->SetTexture(0, nullptr);
    stack->Release();
    for (uint32_t i = 0; i < box.materialCount; ++i) box.SetTexture(nullptr, static_cast<int>(i));
    DeleteTextureList(faces);
}
BENCHMARK(BM_DrawBoardScene)->Unit(benchmark::kMillisecond);

}  // namespace
