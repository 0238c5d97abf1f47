/*
 * Draws a small board scene through the graphics device and reads pixels back to check that dice,
 * tiles and a glow appear as the puzzle state says. The fixture takes its assets from the pack or,
 * failing that, from generated text meshes and plain-coloured sheets, and both routes end in the
 * same mesh and model loading. The test brings dice to rest, starts one vanishing, then draws the
 * scene without and with effects, so the glow is measured as a difference. Sampled colours are
 * mapped back to sheet cells and compared with the dice's own face tables. Dice, tiles and effects
 * point into the fixture's meshes and sheets, so they are locals of the test and are gone before
 * TearDown frees those.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/PixelMatch.h"
#include "common/TestDevice.h"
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
#include "puzzle/AttachedEffect.h"
#include "puzzle/BoardEffectList.h"
#include "puzzle/Die.h"
#include "puzzle/FloorCell.h"
#include "resources/ArchivePassword.h"
#include "resources/FileBuffer.h"
#include "resources/ZipArchive.h"

namespace {

// The board's assets, in the order the board loads them.
const char* const MemberNames[] = {"data/planes.png", "data/box.x",        "data/stage.png",
                                   "data/board.x",    "data/img/vanish.dds", "data/boardw.x"};

// Test-made stand-ins, used when the built pack lacks the board's assets:
// plain-coloured cells and meshes in the layout the game's files have.
const plat::Colour FaceColours[9] = {0xFFE04040u, 0xFF40C040u, 0xFF4060E0u, 0xFFE0E040u, 0xFFE040E0u,
                                     0xFF40E0E0u, 0xFFFF9020u, 0xFF9050FFu, 0xFFFFFFFFu};
// The tile check names a cell by the colour nearest to the drawn pixel, so these two must stay far
// apart.
const plat::Colour TileColours[2] = {0xFF8C9098u, 0xFF383C44u};
// Alpha 0x80 is about half. Red (0xFF) and green (0xDC) are the strong channels, and they are the
// two whose gain the glow check measures.
const plat::Colour GlowColour = 0x80FFDC78u;

// The normal and up must be perpendicular unit vectors, since the right-hand edge is derived from
// them and the quad would otherwise not be a unit square. The material is an index into the list
// given with the quads.
struct Quad {
    plat::Vector3 centre, normal, up;
    int material;
};

plat::Vector3 Plus(plat::Vector3 a, plat::Vector3 b, float k) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

// A text X file of unit quads, front faces wound clockwise seen from outside,
// texture upright for a viewer outside.
std::string QuadsX(const std::vector<Quad>& quads, const std::vector<plat::Colour>& materials) {
    std::string s = "xof 0303txt 0032\n";
    char buf[200];
    for (size_t i = 0; i < materials.size(); ++i) {
        const plat::Colour c = materials[i];
        // The colour is packed as 0xAARRGGBB but a material lists red, green, blue, then alpha,
        // each from 0 to 1. 0xFF8000FF becomes 0.5020;0.0000;1.0000;1.0000.
        std::snprintf(buf, sizeof buf, "Material M%zu {\n %.4f;%.4f;%.4f;%.4f;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n",
                      i, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
        s += buf;
    }
    std::string positions, normals, uvs, faces, faceMaterials;
    const float corner[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // top left, clockwise
    for (size_t q = 0; q < quads.size(); ++q) {
        const Quad& d = quads[q];
        const plat::Vector3 back = {-d.normal.x, -d.normal.y, -d.normal.z};
        // The cross product of up and the inward direction gives the viewer's right. For a face
        // with normal (0, 0, -1) and up (0, 1, 0), back is (0, 0, 1) and right comes out as (1, 0,
        // 0), so the first corner is at (-0.5, 0.5, 0).
        const plat::Vector3 right = {d.up.y * back.z - d.up.z * back.y, d.up.z * back.x - d.up.x * back.z,
                                     d.up.x * back.y - d.up.y * back.x};
        for (int k = 0; k < 4; ++k) {
            const plat::Vector3 p = Plus(Plus(d.centre, right, 0.5f * corner[k][0]), d.up, 0.5f * corner[k][1]);
            std::snprintf(buf, sizeof buf, " %.3f;%.3f;%.3f;,\n", p.x, p.y, p.z);
            positions += buf;
            std::snprintf(buf, sizeof buf, " %.3f;%.3f;%.3f;,\n", d.normal.x, d.normal.y, d.normal.z);
            normals += buf;
            // The corners run top left, top right, bottom right, bottom left, which gives the
            // texture coordinates (0,0), (1,0), (1,1) and (0,1). V grows downwards, which keeps
            // the picture upright.
            std::snprintf(buf, sizeof buf, " %d.0;%d.0;,\n", k == 1 || k == 2, k >= 2);
            uvs += buf;
        }
        // Quads share no vertices, so quad q owns vertices 4q to 4q + 3. Quad 2 starts at 8 and
        // yields the triangles 8,9,10 and 8,10,11, both in the corners' clockwise order.
        const int b = static_cast<int>(q) * 4;
        std::snprintf(buf, sizeof buf, " 3;%d,%d,%d;,\n 3;%d,%d,%d;,\n", b, b + 1, b + 2, b, b + 2, b + 3);
        faces += buf;
        // The material list wants one index per triangle, hence the same number twice per quad.
        faceMaterials += std::to_string(d.material) + ",\n" + std::to_string(d.material) + ",\n";
    }
    // Entries end in a comma and a newline, but the last one of a list must end in a semicolon.
    // The comma is the second character from the end, so the list must not be empty: at least one
    // quad is needed.
    const auto close = [](std::string& list) { list.replace(list.size() - 2, 1, ";"); };
    close(positions), close(normals), close(uvs), close(faces), close(faceMaterials);
    const std::string nv = std::to_string(quads.size() * 4), nf = std::to_string(quads.size() * 2);
    s += "Mesh Quads {\n " + nv + ";\n" + positions + " " + nf + ";\n" + faces;
    // Normals were written one per vertex in the same order as the positions, so the triangle list
    // serves for both. The cube has 24 vertices and 12 triangles.
    s += " MeshNormals {\n " + nv + ";\n" + normals + " " + nf + ";\n" + faces + " }\n";
    s += " MeshTextureCoords {\n " + nv + ";\n" + uvs + " }\n";
    s += " MeshMaterialList {\n " + std::to_string(materials.size()) + ";\n " + nf + ";\n" + faceMaterials;
    // The mesh refers to the materials by the names written at the top, and the order here is what
    // gives a material index its meaning.
    for (size_t i = 0; i < materials.size(); ++i) s += " {M" + std::to_string(i) + "}\n";
    return s + " }\n}\n";
}

// The die cube: subset i is the face in slot i (top, -z, bottom, +z, +x, -x).
std::string BoxX() {
    const plat::Vector3 up = {0, 1, 0}, forward = {0, 0, 1}, backward = {0, 0, -1};
    const std::vector<Quad> faces = {
        {{0, .5f, 0}, {0, 1, 0}, forward, 0},  {{0, 0, -.5f}, {0, 0, -1}, up, 1}, {{0, -.5f, 0}, {0, -1, 0}, backward, 2},
        {{0, 0, .5f}, {0, 0, 1}, up, 3},       {{.5f, 0, 0}, {1, 0, 0}, up, 4},   {{-.5f, 0, 0}, {-1, 0, 0}, up, 5},
    };
    return QuadsX(faces, {0xFFFFFFFFu, 0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF0000FFu, 0xFF8000FFu});
}

// The unit quad facing -z; the glow's has a back face too.
std::string BoardX(bool twoSided) {
    // Both quads use material 0 and lie in the same plane with opposite normals, so the two-sided
    // form is still a single subset but can be seen from +z as well.
    std::vector<Quad> q = {{{0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 0}};
    if (twoSided) q.push_back({{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0});
    return QuadsX(q, {0xFFFFFFFFu});
}

// Fills a sheet with square, single-level textures of one colour each. With oneColour set, colours
// may point to a single value, as only entry 0 is read; otherwise it must hold count entries. The
// caller takes over the returned sheet, which is null if it could not be made.
TextureList* SolidSheet(plat::GraphicsDevice* device, int count, uint32_t side, const plat::Colour* colours,
                        bool oneColour) {
    TextureList* sheet = NewTextureList();
    if (!sheet || !sheet->Resize(count)) return sheet;
    for (int i = 0; i < count; ++i) {
        plat::Texture* t = nullptr;
        if (device->CreateTexture(side, side, 1, 0, plat::FormatA8R8G8B8, plat::PoolManaged, &t) != plat::GfxOk) break;
        plat::LockedRect lr;
        t->LockRect(0, &lr, nullptr, 0);
        // The pitch is a row's length in bytes and may exceed side * 4, so a row is found by byte
        // offset first and only then indexed as 32-bit pixels.
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                    colours[oneColour ? 0 : i];
        t->UnlockRect(0);
        sheet->items[i] = t;
    }
    return sheet;
}

// A few dice, the floor under them and the glow of a vanishing die, drawn as
// the board draws them: tiles, dice, then the effects.
class BoardFrame : public ::testing::Test {
protected:
    static plat::NativeWindow* Window() { return SharedTestWindow(); }

    // A failed ASSERT leaves SetUp at once, and gtest then skips the test body but still runs
    // TearDown. The members therefore start as null, so that TearDown can tell what was reached.
    void SetUp() override {
        ASSERT_TRUE(Window());
        system = plat::GraphicsSystem::Create();
        ASSERT_TRUE(system);
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->CreateDevice(system, Window()));
        ASSERT_TRUE(renderer->SetupStates());
        device = renderer->device;
        bank = std::make_unique<TextureBank>(device);

        FileBuffer members[6];
        // The pack the build makes beside the binaries; names are below the program's folder.
        ZipArchive pack(ArchivePassword().c_str());
        bool packed = pack.AddArchive("data/mvk.dat");
        // It is all or nothing: one member that fails to load stops the loop and switches the
        // whole set to the generated assets, so real meshes are not paired with plain sheets. The
        // indices used below follow the order of MemberNames.
        for (int i = 0; packed && i < 6; ++i) packed = pack.LoadFile(MemberNames[i], &members[i]);
        std::string boxText, boardText, glowText;
        if (packed) {
            ASSERT_TRUE(LoadTextureCells(&faces, members[0].Data(), members[0].Size(), 32, 32, 9));
            ASSERT_TRUE(LoadTextureCells(&tiles, members[2].Data(), members[2].Size(), 32, 32, 2));
            ASSERT_TRUE(LoadTextureCells(&glowCells, members[4].Data(), members[4].Size(), 128, 128, 16));
            // The size is passed along because the file data is a block of bytes, not a terminated
            // string.
            boxText.assign(reinterpret_cast<const char*>(members[1].Data()), members[1].Size());
            boardText.assign(reinterpret_cast<const char*>(members[3].Data()), members[3].Size());
            glowText.assign(reinterpret_cast<const char*>(members[5].Data()), members[5].Size());
        } else {
            std::fprintf(stderr, "The pack lacks the board's assets; drawing test-made ones.\n");
            faces = SolidSheet(device, 9, 32, FaceColours, false);
            tiles = SolidSheet(device, 2, 32, TileColours, false);
            glowCells = SolidSheet(device, 16, 128, &GlowColour, true);
            boxText = BoxX();
            boardText = BoardX(false);
            glowText = BoardX(true);
        }
        ASSERT_TRUE(faces && tiles && glowCells);
        box = std::make_unique<Mesh>();
        ASSERT_TRUE(box->LoadFromMemory(boxText.data(), static_cast<long>(boxText.size()), device));
        // The cube must pass this test before dice are built on it, because a die addresses the
        // mesh by its six face subsets.
        ASSERT_TRUE(Die::MeshFitsDie(box.get()));
        tileModel = std::make_unique<Model>();
        ASSERT_TRUE(tileModel->LoadFromMemory(device, bank.get(), boardText.data(), static_cast<long>(boardText.size()),
                                              nullptr, 0, 0, 0, 0));
        glowModel = std::make_unique<Model>();
        ASSERT_TRUE(glowModel->SetMeshFromMemory(glowCells, device, glowText.data(), static_cast<long>(glowText.size())));
    }

    // Takes things down in the reverse order of use: the models and the cube before the sheets, as
    // the glow model was given glowCells, then the bank and the renderer, whose device made the
    // textures, and the graphics system last.
    void TearDown() override {
        glowModel.reset();
        tileModel.reset();
        box.reset();
        DeleteTextureList(glowCells);
        DeleteTextureList(tiles);
        DeleteTextureList(faces);
        bank.reset();
        // The bank leaves its device as textureDevice; later tests must not make textures on it.
        textureDevice = nullptr;
        renderer.reset();
        if (system) system->Release();
    }

    plat::GraphicsSystem* system = nullptr;
    std::unique_ptr<Renderer> renderer;
    plat::GraphicsDevice* device = nullptr;  // the renderer's
    std::unique_ptr<TextureBank> bank;
    TextureList* faces = nullptr;
    TextureList* tiles = nullptr;
    TextureList* glowCells = nullptr;
    std::unique_ptr<Mesh> box;
    std::unique_ptr<Model> tileModel;
    std::unique_ptr<Model> glowModel;
};

}  // namespace

TEST_F(BoardFrame, EachFaceShowsItsValueOnTheSideItsSlotNamesBesideAGlow) {
    // The first three entries are the dice whose faces are sampled later, and their index must
    // match the visible table. The fourth is used for the glow alone.
    struct Placed {
        int orientation;
        DieKind kind;
        float x, z;
        DieState roll;  // landed before drawing; Idle for none
    } dice[] = {
        {1, Faces1To6, -2.f, 0.f, DieState::Idle},
        {15, Faces1To6, 0.f, 0.f, DieState::RollUp},
        {9, Faces1And5To9, 2.f, 0.f, DieState::RollRight},
        {20, Faces1To4, 1.f, 2.f, DieState::Idle},  // vanishing, with its glow
    };
    // The dice live on the heap, so the address the glow keeps stays valid while the vector grows.
    // It is declared before the effect list and so outlives it.
    std::vector<std::unique_ptr<Die>> made;
    for (const Placed& p : dice) {
        auto d = std::make_unique<Die>();
        ASSERT_EQ(d->Init(device, box.get(), faces, p.orientation, Normal, p.kind), 1);
        // A new die is still appearing and would refuse to roll, so the state is set by hand.
        d->state = DieState::Idle;
        if (p.roll != DieState::Idle) {
            d->StartRoll(p.roll);
            // Update returns None until the landing event, so this ends with the die at rest, its
            // faces already turned.
            while (d->Update() == DieEvent::None) {
            }
        }
        made.push_back(std::move(d));
    }
    Die& vanishing = *made[3];
    ASSERT_EQ(vanishing.StartVanish(1), 1);
    BoardEffectList effects;
    auto* glow = static_cast<AttachedEffect*>(effects.Create(EffectType::Attached));
    ASSERT_TRUE(glow);
    plat::Matrix glowPlace;
    plat::MatrixTranslation(&glowPlace, 1.f, 1.f, 2.f);
    // The glow is to last for the ticks the die has left, so both run out together.
    ASSERT_EQ(glow->InitAttached(glowModel.get(), &glowPlace, 1, 2, vanishing.vanishDuration - vanishing.vanishTick,
                                 &vanishing),
              1);
    glow->tick = glow->duration / 4;  // the brightest tick

    // Tiles from x -3 to 3 and z -1 to 3, checkered by (c + r) AND 1.
    const int columns = 7, rows = 5;
    std::vector<std::unique_ptr<FloorCell>> floor;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto t = std::make_unique<FloorCell>();
            t->Init(tiles, tileModel.get());
            // The low bit picks the tile's cell. Column 2 of row 0 gives 0 and column 2 of row 1
            // gives 1, which the tile check at the end relies on.
            t->Start(((c + r) & 1) | 0x1000, FloorCellState::Normal, 300);
            floor.push_back(std::move(t));
        }

    const TestCamera camera(device, {0.f, 4.f, -4.5f}, 0.1f, 100.f);
    const plat::Matrix& view = camera.view;
    const plat::Matrix& projection = camera.projection;
    const auto pixelOf = [&](plat::Vector3 p) { return camera.PixelAt(p); };

    plat::MatrixStack* stack = nullptr;
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    // Draws a whole frame from a cleared target, setting its transforms and lighting anew, so a
    // second call does not depend on what the first one left. Calls with and without effects thus
    // differ by the glow alone.
    const auto drawFrame = [&](bool withEffects) {
        device->SetTransform(plat::TransformType::View, &view);
        device->SetTransform(plat::TransformType::Projection, &projection);
        // The faces' and tiles' colours come from their textures alone.
        device->SetRenderState(plat::RenderState::Lighting, 0);
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000000u, 1.f, 0);
        device->BeginScene();
        // The board's tile placement: a horizontal tile at y -0.5 per cell.
        plat::Matrix base, lower, turn;
        plat::MatrixTranslation(&lower, 0.f, -0.5f, 0.f);
        plat::MatrixRotationX(&turn, 1.57079633f);
        // Vectors multiply from the left, so the shift by -0.5 in y comes first, and the quarter
        // turn about x makes it a shift by -0.5 in z. The later move by 0.5 in z cancels it,
        // leaving a tile centred on its cell at y -0.5 with its -z front facing up.
        plat::MatrixMultiply(&base, &lower, &turn);
        stack->Push();
        stack->MultMatrixLocal(&base);
        stack->Translate(0.f, -0.5f, 0.5f);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                // The saved matrix keeps the cell offsets from adding up from tile to tile. Pushes
                // and pops must balance, as the effects are drawn with the same stack.
                stack->Push();
                stack->Translate(static_cast<float>(c - 3), 0.f, static_cast<float>(r - 1));
                floor[r * columns + c]->Draw(stack, device);
                stack->Pop();
            }
        stack->Pop();
        for (size_t i = 0; i < made.size(); ++i) {
            plat::Matrix cell;
            // A die's centre is at y 0, so its bottom at -0.5 rests on the tiles.
            plat::MatrixTranslation(&cell, dice[i].x, 0.f, dice[i].z);
            made[i]->Draw(&cell);
        }
        if (withEffects) {
            // Lit white, so that the material's alpha weighs the glow.
            device->SetRenderState(plat::RenderState::Lighting, 1);
            device->SetRenderState(plat::RenderState::Ambient, 0xFFFFFFFFu);
            effects.DrawTyped(device, renderer.get(), stack, 0.f);
        }
        device->EndScene();
    };

    // Inside the glow's near side, above the vanishing die.
    const plat::Vector3 glowPoint = {1.f, 1.f, 1.5f};
    drawFrame(false);
    const uint32_t unlit = pixelOf(glowPoint);
    drawFrame(true);
    // Drawing the effects must hand the renderer back in opaque mode, or whatever is drawn next
    // would be blended.
    EXPECT_EQ(renderer->blendMode, Opaque);
    const uint32_t lit = pixelOf(glowPoint);
    EXPECT_GE(Channel(lit, 16), Channel(unlit, 16) + 24) << std::hex << unlit << " -> " << lit;
    EXPECT_GE(Channel(lit, 8), Channel(unlit, 8) + 16) << std::hex << unlit << " -> " << lit;

    // A point a little off each visible face's centre, between the pips.
    struct Side {
        int slot;
        plat::Vector3 point;
    };
    const Side top = {0, {0.14f, 0.5f, 0.14f}}, front = {1, {0.14f, 0.14f, -0.5f}};
    const Side right = {4, {0.5f, 0.14f, -0.14f}}, left = {5, {-0.5f, 0.14f, -0.14f}};
    // The camera stands at x 0 in front of the dice and above them. The die at x -2 therefore
    // shows its +x side, the one at x 2 its -x side, and the middle one just its top and front.
    const std::vector<Side> visible[3] = {{top, front, right}, {top, front}, {top, front, left}};
    for (size_t i = 0; i < 3; ++i)
        for (const Side& s : visible[i]) {
            const uint32_t pixel = pixelOf({s.point.x + dice[i].x, s.point.y, s.point.z + dice[i].z});
            // Both sides are turned into values, so the check is about the number shown: the left
            // one from the colour on screen, the right one from the die's own record after its
            // roll.
            EXPECT_EQ(FaceIndexToValue(NearestCell(faces, pixel, false)), FaceIndexToValue(made[i]->faces[s.slot]))
                << "die " << i << " slot " << s.slot << " pixel " << std::hex << pixel;
        }

    // Two tiles beside the dice, one of each parity.
    struct TilePoint {
        plat::Vector3 point;
        // The first point lies in the tile at column 2, row 0, with parity 0. The second, at z
        // -0.2, lies in the tile centred on z 0, which is row 1, with parity 1.
        int cell;
    } tilePoints[] = {{{-1.f, -0.5f, -1.f}, 0}, {{-1.f, -0.5f, -0.2f}, 1}};
    for (const TilePoint& t : tilePoints) {
        const uint32_t pixel = pixelOf(t.point);
        EXPECT_EQ(NearestCell(tiles, pixel, true), t.cell) << std::hex << pixel;
    }
    // The checks since the stack was created are EXPECT, which carry on after a failure. An ASSERT
    // there would return early and skip this release.
    stack->Release();
}
