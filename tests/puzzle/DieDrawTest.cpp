#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Mesh.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsSystem.h"
#include "platform/MatrixMath.h"
#include "platform/Texture.h"
#include "platform/Window.h"
#include "puzzle/Die.h"
#include "resources/ArchivePassword.h"
#include "resources/Directory.h"
#include "resources/ZipArchive.h"

namespace {

// The game's own die assets, loose beside the test binary or in the built pack.
bool LoadAsset(const char* name, FileBuffer* out) {
    Directory loose;
    if (loose.LoadFile(name, out)) return true;
    ZipArchive pack(ArchivePassword().c_str());
    return pack.AddArchive("data/mvk.dat") && pack.LoadFile(name, out);
}

class DieDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Window()) return;
        ASSERT_TRUE(plat::InitVideo());
        plat::WindowDesc desc;
        desc.caption = "Velkaris test";
        Window() = plat::NativeWindow::Create(desc);
        ASSERT_TRUE(Window());
    }
    static std::unique_ptr<plat::NativeWindow>& Window() {
        static std::unique_ptr<plat::NativeWindow> window;
        return window;
    }

    void SetUp() override {
        FileBuffer boxFile, planesFile;
        if (!LoadAsset("data/box.x", &boxFile) || !LoadAsset("data/planes.png", &planesFile))
            GTEST_SKIP() << "data/box.x and data/planes.png are not built";
        ASSERT_TRUE(Window());
        system = plat::GraphicsSystem::Create();
        ASSERT_TRUE(system);
        plat::DisplayMode mode;
        ASSERT_EQ(system->GetAdapterDisplayMode(0, &mode), plat::GfxOk);
        plat::PresentParams pp{};
        pp.backBufferFormat = mode.format;
        pp.backBufferCount = 1;
        pp.swapEffect = plat::SwapDiscard;
        pp.windowed = 1;
        pp.enableAutoDepthStencil = 1;
        pp.autoDepthStencilFormat = plat::FormatD16;
        const plat::DeviceType types[] = {plat::DeviceHal, plat::DeviceRef};
        for (plat::DeviceType t : types)
            if (!device) system->CreateDevice(0, t, Window().get(), plat::CreateSoftwareVertexProcessing, &pp, &device);
        ASSERT_TRUE(device);
        bank = std::make_unique<TextureBank>(device);
        ASSERT_TRUE(LoadTextureCells(&faces, planesFile.Data(), planesFile.Size(), 32, 32, 9));
        box = std::make_unique<Mesh>();
        ASSERT_TRUE(box->LoadFromMemory(boxFile.Data(), static_cast<long>(boxFile.Size()), device));
        ASSERT_TRUE(Die::MeshFitsDie(box.get()));
    }

    void TearDown() override {
        box.reset();
        DeleteTextureList(faces);
        bank.reset();
        // The bank leaves its device as textureDevice; later tests must not make textures on it.
        textureDevice = nullptr;
        if (device) device->Release();
        if (system) system->Release();
    }

    // The sheet cell whose face colour (sampled between the pips) is nearest to the pixel.
    int NearestCell(uint32_t argb) const {
        int best = -1;
        long bestDistance = 0;
        for (int cell = 0; cell < faces->count; ++cell) {
            const plat::Texture* t = faces->GetAt(cell);
            uint32_t ref = t->Texels()[20 * t->Width() + 20];
            long d = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                long a = (argb >> shift) & 0xFF, b = (ref >> shift) & 0xFF;
                d += (a - b) * (a - b);
            }
            if (best < 0 || d < bestDistance) best = cell, bestDistance = d;
        }
        return best;
    }

    plat::GraphicsSystem* system = nullptr;
    plat::GraphicsDevice* device = nullptr;
    std::unique_ptr<TextureBank> bank;
    TextureList* faces = nullptr;
    std::unique_ptr<Mesh> box;
};

}  // namespace

TEST_F(DieDraw, EachFaceShowsItsValueOnTheSideItsSlotNames) {
    struct Placed {
        int orientation;
        DieKind kind;
        float x;
        DieState roll;  // landed before drawing; Idle for none
    } dice[] = {
        {1, Faces1To6, -2.f, DieState::Idle},
        {15, Faces1To6, 0.f, DieState::RollUp},
        {9, Faces1And5To9, 2.f, DieState::RollRight},
    };
    std::vector<std::unique_ptr<Die>> made;
    for (const Placed& p : dice) {
        auto d = std::make_unique<Die>();
        ASSERT_EQ(d->Init(device, box.get(), faces, p.orientation, Normal, p.kind), 1);
        d->state = DieState::Idle;
        if (p.roll != DieState::Idle) {
            d->StartRoll(p.roll);
            while (d->Update() == DieEvent::None) {
            }
        }
        made.push_back(std::move(d));
    }

    plat::Matrix view, projection, viewProjection;
    const plat::Vector3 eye = {0.f, 4.f, -4.5f}, at = {0.f, 0.f, 0.f}, up = {0.f, 1.f, 0.f};
    plat::MatrixLookAtLH(&view, &eye, &at, &up);
    const float w = static_cast<float>(device->BackBufferWidth()), h = static_cast<float>(device->BackBufferHeight());
    plat::MatrixPerspectiveFovLH(&projection, 0.785398f, w / h, 0.1f, 100.f);
    plat::MatrixMultiply(&viewProjection, &view, &projection);
    device->SetTransform(plat::TransformType::View, &view);
    device->SetTransform(plat::TransformType::Projection, &projection);
    device->SetRenderState(plat::RenderState::Lighting, 0);
    device->SetRenderState(plat::RenderState::ZEnable, plat::ZbTrue);
    device->SetRenderState(plat::RenderState::CullMode, plat::CullCcw);
    device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000000u, 1.f, 0);
    device->BeginScene();
    for (size_t i = 0; i < made.size(); ++i) {
        plat::Matrix cell;
        plat::MatrixTranslation(&cell, dice[i].x, 0.f, 0.f);
        made[i]->Draw(&cell);
    }
    device->EndScene();

    // A point a little off each visible face's centre, between the pips.
    struct Side {
        int slot;
        plat::Vector3 point;
    };
    const Side top = {0, {0.14f, 0.5f, 0.14f}}, front = {1, {0.14f, 0.14f, -0.5f}};
    const Side right = {4, {0.5f, 0.14f, -0.14f}}, left = {5, {-0.5f, 0.14f, -0.14f}};
    const std::vector<Side> visible[3] = {{top, front, right}, {top, front}, {top, front, left}};
    for (size_t i = 0; i < made.size(); ++i)
        for (const Side& s : visible[i]) {
            plat::Vector3 world = {s.point.x + dice[i].x, s.point.y, s.point.z}, clip;
            plat::Vec3TransformCoord(&clip, &world, &viewProjection);
            int px = static_cast<int>((clip.x + 1.f) * 0.5f * w), py = static_cast<int>((1.f - clip.y) * 0.5f * h);
            uint32_t pixel = 0;
            ASSERT_EQ(device->ReadBackBuffer(px, py, 1, 1, &pixel), plat::GfxOk);
            EXPECT_EQ(FaceIndexToValue(NearestCell(pixel)), FaceIndexToValue(made[i]->faces[s.slot]))
                << "die " << i << " slot " << s.slot << " pixel " << std::hex << pixel;
        }
}
