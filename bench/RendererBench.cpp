/*
 * Times whole frames of a crowded board through the game's renderer, with real dice, floor cells,
 * number effects and sprites. Meshes are written as text X files and textures are painted in code,
 * so no game data is needed. One static scene is built on first use and serves both registrations;
 * the renderer calls back into it through a plain function pointer, which finds the scene in a
 * static member. The scene must report ready before a frame is drawn, and it is never updated, so
 * each frame shows the same picture.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchRenderer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"
#include "platform/drawing/Texture.h"
#include "platform/system/Window.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"
#include "puzzle/NumberEffect.h"

namespace {

// One square's place and axes. right and up are unit vectors as seen from the front, and normal
// must equal up x right: for the -z face, (0,1,0) x (1,0,0) = (0,0,-1). Swapping right and up
// would reverse the winding.
struct Face {
    float centre[3], normal[3], right[3], up[3];
};

// A text X file of unit squares, one material per square, wound clockwise
// seen from the front.
std::string SquaresX(const std::vector<Face>& faces) {
    // Needs at least one face: with none the lists stay empty, size() - 2 wraps round and replace
    // throws.
    std::string x = "xof 0303txt 0032\n";
    for (size_t i = 0; i < faces.size(); ++i)
        x += "Material M" + std::to_string(i) + " {\n 1.0;1.0;1.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n";
    std::string v, n, t, f, m;
    char buf[128];
    // Upper left, upper right, lower right, lower left. For the cube's top, with centre (0,.5,0),
    // right +x and up +z, the first corner comes to (-.5,.5,.5).
    const int corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (size_t q = 0; q < faces.size(); ++q) {
        const Face& s = faces[q];
        for (int k = 0; k < 4; ++k) {
            float p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = s.centre[a] + 0.5f * (corner[k][0] * s.right[a] + corner[k][1] * s.up[a]);
            std::snprintf(buf, sizeof buf, " %.2f;%.2f;%.2f;,\n", p[0], p[1], p[2]);
            v += buf;
            // Printed without decimals, so only normals along an axis come through unchanged.
            std::snprintf(buf, sizeof buf, " %.0f;%.0f;%.0f;,\n", s.normal[0], s.normal[1], s.normal[2]);
            n += buf;
            std::snprintf(buf, sizeof buf, " %d.0;%d.0;,\n", k == 1 || k == 2, k >= 2);
            t += buf;
        }
        const int b = static_cast<int>(q) * 4;
        // Square q owns vertices 4q to 4q + 3 and is split into two triangles that share its first
        // and third corner.
        std::snprintf(buf, sizeof buf, " 3;%d,%d,%d;,\n 3;%d,%d,%d;,\n", b, b + 1, b + 2, b, b + 2, b + 3);
        f += buf;
        // Written twice because the material list has an entry per triangle, not per square.
        m += " " + std::to_string(q) + ",\n " + std::to_string(q) + ",\n";
    }
    // Every entry was written with a comma before its line break. The last one must close the list
    // instead, so that comma, the second character from the end, becomes a semicolon.
    for (std::string* list : {&v, &n, &t, &f, &m}) list->replace(list->size() - 2, 1, ";");
    const std::string nv = std::to_string(faces.size() * 4), nf = std::to_string(faces.size() * 2);
    x += "Mesh S {\n " + nv + ";\n" + v + " " + nf + ";\n" + f;
    // The triangle list serves for the normals too: there is one normal per vertex, at the same
    // index.
    x += " MeshNormals {\n " + nv + ";\n" + n + " " + nf + ";\n" + f + " }\n";
    x += " MeshTextureCoords {\n " + nv + ";\n" + t + " }\n";
    x += " MeshMaterialList {\n " + std::to_string(faces.size()) + ";\n " + nf + ";\n" + m;
    for (size_t i = 0; i < faces.size(); ++i) x += " {M" + std::to_string(i) + "}\n";
    return x + " }\n}\n";
}

// The die's cube, its faces in slot order: top, -z, bottom, +z, +x, -x.
std::string CubeX() {
    return SquaresX({{{0, .5f, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
                     {{0, 0, -.5f}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                     {{0, -.5f, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                     {{0, 0, .5f}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                     {{.5f, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                     {{-.5f, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}});
}

// The tile and glyph quad, facing -z.
std::string QuadX() { return SquaresX({{{0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}); }

// Makes a list of count square textures, each with its own shade so that they differ on screen.
// May return null, an empty list, or one filled only up to the first texture that could not be
// created. The caller deletes it with DeleteTextureList.
TextureList* Sheet(plat::GraphicsDevice* device, int count, uint32_t side) {
    TextureList* sheet = NewTextureList();
    if (!sheet || !sheet->Resize(count)) return sheet;
    for (int i = 0; i < count; ++i) {
        plat::Texture* t = nullptr;
        if (device->CreateTexture(side, side, 1, 0, plat::FormatA8R8G8B8, plat::PoolManaged, &t) != plat::GfxOk)
            break;
        plat::LockedRect lr;
        t->LockRect(0, &lr, nullptr, 0);
        // Rows are stepped by the locked pitch, which may be wider than the picture. The pixels
        // are opaque and red wraps at 256: texture 3 at x = 20 gives 160 + 120 = 280, stored as
        // 24.
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                    0xFF000000u | ((x * 8u + static_cast<uint32_t>(i) * 40u) & 0xFF) << 16 | ((y * 8u) & 0xFF) << 8 |
                    ((x ^ y) * 4u & 0xFF);
        t->UnlockRect(0);
        sheet->items[i] = t;
    }
    return sheet;
}

// The busy board: 96 tiles with 96 dice on them, ten two-digit chain
// numbers (20 glyph quads) and 200 sprites over it, on the game's renderer.
struct BusyScene : BenchRenderer {
    // Leaves at the first failed step with ready still false. The dice, cells and effects are
    // given pointers to the mesh and models inside this object, so it must not be moved once
    // built.
    BusyScene() {
        if (!deviceReady) return;
        // Down onto the board, so that the tiles and the dice's tops are lit.
        plat::Light light{};
        light.type = plat::LightDirectional;
        light.diffuse = {1.f, 1.f, 1.f, 1.f};
        const plat::Vector3 down{0.f, -1.f, 0.5f};
        plat::Vec3Normalize(&light.direction, &down);
        renderer.SetLight(&light);
        device = renderer.device;
        bank = std::make_unique<TextureBank>(device);

        faces = Sheet(device, 9, 32);
        tiles = Sheet(device, 2, 32);
        sprites = Sheet(device, 4, 32);
        const std::string cube = CubeX(), quad = QuadX();
        if (!box.LoadFromMemory(cube.data(), static_cast<long>(cube.size()), device) || !Die::MeshFitsDie(&box))
            return;
        if (!tileModel.LoadFromMemory(device, bank.get(), quad.data(), static_cast<long>(quad.size()), nullptr, 0, 0,
                                      0, 0) ||
            !glyphModel.LoadFromMemory(device, bank.get(), quad.data(), static_cast<long>(quad.size()), nullptr, 0, 0,
                                       0, 0))
            return;
        for (int cell = 0; cell < 96; ++cell) {
            // The fourth argument runs through 0 to 23 and the kind through three values, so the
            // board mixes many different dice instead of repeating one.
            dice[cell].Init(device, &box, faces, cell % 24, Normal, static_cast<DieKind>(cell % 3));
            dice[cell].state = DieState::Idle;
            floor[cell].Init(tiles, &tileModel);
            // The low bit makes a checkerboard of the two tile textures: cell 1 gives 1, cell 9
            // gives (1 + 1) & 1 = 0.
            floor[cell].Start(((cell % 8 + cell / 8) & 1) | 0x1000, FloorCellState::Normal, 300);
        }
        plat::Matrix delta;
        plat::MatrixTranslation(&delta, 0.f, 0.02f, 0.f);
        int glyphs = 0;
        for (int i = 0; i < 10; ++i) {
            auto* number = static_cast<NumberEffect*>(effects.Create(EffectType::Number));
            plat::Matrix half, place, world;
            plat::MatrixScaling(&half, 0.5f, 0.5f, 0.5f);
            plat::MatrixTranslation(&place, static_cast<float>(i % 8 - 4), 2.f, static_cast<float>(i - 5));
            // Scaling comes first in the product, so the number shrinks about its own centre and
            // its place on the board is not halved.
            plat::MatrixMultiply(&world, &half, &place);
            // Lives past any run: the benchmark never updates it.
            number->InitNumber(nullptr, &glyphModel, &world, 10 + i, 1 << 30, AddNoDepth, 1, 1, &delta);
            glyphs += number->glyphs ? number->glyphs->count : 0;
        }
        // The values 10 to 19 have two digits each. Any other total means that a number was not
        // built in full, and the frame would not be the load it is meant to be.
        if (glyphs != 20) return;
        // Lays the upright quad flat, facing up. Its centre goes to (0,-0.5,0) and the quarter
        // turn takes that to (0,0,-0.5); the translation in Draw3D then brings it to (0,-0.5,0),
        // level with the underside of a unit die standing at the origin.
        plat::MatrixTranslation(&lower, 0.f, -0.5f, 0.f);
        plat::MatrixRotationX(&turn, 1.57079633f);
        plat::MatrixMultiply(&base, &lower, &turn);
        plat::MatrixStack::Create(0, &stack);
        ready = stack != nullptr;
    }
    // The effects go while the models and textures they draw with still exist. The dice are
    // members, destroyed after this body when their face textures are gone, so they lose their
    // device here. textureDevice is a global that would otherwise outlive the device it points to.
    ~BusyScene() {
        effects.Clear();
        if (stack) stack->Release();
        for (Die& d : dice) d.device = nullptr;
        DeleteTextureList(sprites);
        DeleteTextureList(tiles);
        DeleteTextureList(faces);
        bank.reset();
        textureDevice = nullptr;
    }

    // As the board draws: tiles, dice, then its effects.
    static void Draw3D(plat::GraphicsDevice* device) {
        BusyScene& s = *current;
        plat::Matrix view;
        const plat::Vector3 eye{0.f, 12.f, -5.f}, at{0.f, 0.f, 0.f}, up{0.f, 1.f, 0.f};
        device->SetTransform(plat::TransformType::View, plat::MatrixLookAtLH(&view, &eye, &at, &up));
        // The stack lives from frame to frame, so each Push needs its Pop, or the next frame would
        // start from a shifted matrix. The flattening matrix applies to the tiles only and is
        // popped before the dice.
        s.stack->Push();
        s.stack->MultMatrixLocal(&s.base);
        s.stack->Translate(0.f, -0.5f, 0.5f);
        for (int cell = 0; cell < 96; ++cell) {
            s.stack->Push();
            s.stack->Translate(static_cast<float>(cell % 8 - 4), 0.f, static_cast<float>(cell / 8 - 5));
            s.floor[cell].Draw(s.stack, device);
            s.stack->Pop();
        }
        s.stack->Pop();
        for (int cell = 0; cell < 96; ++cell) {
            s.stack->Push();
            s.stack->Translate(static_cast<float>(cell % 8 - 4), 0.f, static_cast<float>(cell / 8 - 5));
            s.dice[cell].Draw(s.stack->GetTop());
            s.stack->Pop();
        }
        s.effects.DrawTyped(device, &s.renderer, s.stack, 0.f);
    }

    // The renderer's callback receives only a device, so this names the scene to draw. It must be
    // set before draw3D is.
    static BusyScene* current;
    bool ready = false;
    plat::GraphicsDevice* device = nullptr;
    std::unique_ptr<TextureBank> bank;
    TextureList* faces = nullptr;
    TextureList* tiles = nullptr;
    TextureList* sprites = nullptr;
    Mesh box;
    Model tileModel, glyphModel;
    Die dice[96];
    FloorCell floor[96];
    BoardEffectList effects;
    plat::MatrixStack* stack = nullptr;
    plat::Matrix lower, turn, base;
};

BusyScene* BusyScene::current = nullptr;

// One whole frame through the renderer: the sprites queued, then clear, the
// 3D scene, the sprite pass and present; the read-back waits for the frame.
void BM_BusyFrame(benchmark::State& state) {
    static BusyScene scene;
    if (!scene.ready) return state.SkipWithError("the scene could not be made");
    BusyScene::current = &scene;
    scene.renderer.draw3D = BusyScene::Draw3D;
    for (auto _ : state) {
        // Queued anew for each frame, inside the timed part. Twenty columns by ten rows: sprite
        // 199 lands at x = 20 + 19 * 38 = 742, y = 20 + 9 * 56 = 524.
        for (int i = 0; i < 200; ++i)
            scene.renderer.QueueSprite(scene.sprites->GetAt(i % 4), nullptr, 1.f, 1.f, 16.f, 16.f, 0.f,
                                       static_cast<float>(20 + (i % 20) * 38), static_cast<float>(20 + (i / 20) * 56),
                                       0xC0FFFFFFu, 0);
        Renderer::RenderFrame(&scene.renderer);
        uint32_t pixel = 0;
        scene.device->ReadBackBuffer(400, 300, 1, 1, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    const double frames = static_cast<double>(state.iterations());
    // A rate counter is divided by the measured CPU time, so the two registrations report
    // different values for the same work.
    state.counters["fps_cpu"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // The scene outlives this call, so the callback is taken off again and set by the next run.
    scene.renderer.draw3D = nullptr;
}
// CPU time of the game's thread, then of every thread, the software rasteriser's too.
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
