/*
 * Loads small text X files into Mesh objects and checks the material arrays, the texture requests
 * and the pixels that drawing leaves. The quad's two triangles use different materials, so one
 * sample in each shows what its subset was drawn with. Textures come from a MemoryDirectory, which
 * records the names asked for, or from the disk when a mesh has no source. A replaced array
 * allocator lets one test make a chosen allocation fail. Other tests cover texture ownership,
 * unsuitable file names, and one draw at several worlds.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "GfxTestSupport.h"
#include "common/PixelMatch.h"
#include "graphics/Mesh.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"
#include "platform/drawing/XMesh.h"

using namespace plat;

namespace {

// A full-screen quad in clip space: the upper-left triangle has material 0,
// the lower-right one material 2; material 1 has no faces.
std::string QuadX(const std::string& texture0, const std::string& texture1) {
    // An empty name leaves out the whole TextureFilename block, so that material has no texture to
    // ask for.
    auto tex = [](const std::string& t) { return t.empty() ? std::string() : " TextureFilename { \"" + t + "\"; }\n"; };
    return "xof 0303txt 0032\n"
           "Material Left {\n 1.0;0.0;0.0;0.5;;\n 8.0;\n 0.1;0.2;0.3;;\n 0.0;0.0;0.25;;\n" + tex(texture0) + "}\n"
           "Material Unused {\n 0.0;1.0;0.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n" + tex(texture1) + "}\n"
           "Material Right {\n 0.0;0.0;1.0;1.0;;\n 1.0;\n 0.0;0.0;0.0;;\n 0.0;0.0;0.0;;\n}\n"
           "Mesh Quad {\n 4;\n -1.0;1.0;0.5;,\n 1.0;1.0;0.5;,\n 1.0;-1.0;0.5;,\n -1.0;-1.0;0.5;;\n"
           " 2;\n 3;0,1,3;,\n 3;1,2,3;;\n"
           " MeshNormals {\n  1;\n  0.0;0.0;-1.0;;\n  2;\n  3;0,0,0;,\n  3;0,0,0;;\n }\n"
           " MeshTextureCoords {\n  4;\n  0.0;0.0;,\n  1.0;0.0;,\n  1.0;1.0;,\n  0.0;1.0;;\n }\n"
           " MeshMaterialList {\n  3;\n  2;\n  0,\n  2;;\n  {Left}\n  {Unused}\n  {Right}\n }\n}\n";
}

// Opaque, and unlike the materials' colours and the black background, so a pixel of this value can
// only come from the texture.
constexpr uint32_t Texel = 0xFF40C080u;

// The next array allocation of exactly this many bytes fails; 0: none does.
size_t failArrayBytes = 0;

}  // namespace

// Replaces the nothrow array allocation of the whole test program, not just of this file. With
// failArrayBytes at 0 it only passes the request on.
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    if (failArrayBytes && n == failArrayBytes) {
        // Disarmed before returning, so just one request fails. A value of 0 afterwards also tells
        // the test that the failure took place.
        failArrayBytes = 0;
        return nullptr;
    }
    try {
        // Uses the ordinary array form, so the usual delete[] can free the block. That form throws
        // when memory runs out, and an exception leaving this noexcept function would end the
        // program.
        return ::operator new[](n);
    } catch (...) {
        return nullptr;
    }
}

class MeshTest : public DeviceTest {
protected:
    // The base SetUp must run first, since the steps after it use the device.
    void SetUp() override {
        DeviceTest::SetUp();
        UseClipSpace();
        // Lit straight on, colour from the texture alone where there is one.
        Light light{};
        light.type = LightDirectional;
        light.diffuse = {1, 1, 1, 1};
        light.direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, true);
        device->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        // All four texels are equal, so the sampled colour does not depend on coordinates or
        // filtering.
        png = EncodePng(2, 2, std::vector<uint32_t>(4, Texel));
    }
    bool Load(Mesh& m, const std::string& x) { return m.LoadFromMemory(x.data(), static_cast<long>(x.size()), device); }
    // The draw is a plain function pointer, so a lambda passed here cannot capture; it gets the
    // mesh as its argument. Pixels the draw does not touch stay opaque black.
    void Redraw(Mesh& m, void (*draw)(Mesh&)) {
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
        draw(m);
    }
    // The shared edge runs from the top right to the bottom left of the 800 x 600 picture. Here
    // 100/800 + 100/600 is about 0.29, below 1 and so in the upper-left triangle; (700, 500) gives
    // about 1.71.
    uint32_t UpperLeft() { return Pixel(100, 100); }
    uint32_t LowerRight() { return Pixel(700, 500); }
    std::vector<uint8_t> png;
};

TEST_F(MeshTest, SubsetsFollowTheMaterialsAndAMissingTextureLeavesOneUntextured) {
    MemoryDirectory dir;
    dir.files["left.png"] = png;
    // Held by pointer so the mesh can be destroyed midway, before the caller's texture is checked.
    // The directory is declared first because the mesh keeps using it as its source.
    auto owner = std::make_unique<Mesh>(&dir);
    Mesh& mesh = *owner;
    ASSERT_TRUE(Load(mesh, QuadX("left.png", "missing.png")));
    ASSERT_EQ(mesh.materialCount, 3u);
    // Names are asked for in material order, even for a material without faces. The third material
    // names no texture and makes no request.
    EXPECT_EQ(dir.asked, (std::vector<std::string>{"left.png", "missing.png"}));
    const Material& m0 = mesh.materials[0];
    EXPECT_FLOAT_EQ(m0.diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(m0.power, 8.f);
    EXPECT_FLOAT_EQ(m0.specular.g, 0.2f);
    EXPECT_FLOAT_EQ(m0.emissive.b, 0.25f);
    for (uint32_t i = 0; i < 3; ++i) {
        // The file gives no ambient colour, so the loader has to fill it from the diffuse one,
        // alpha included.
        EXPECT_EQ(std::memcmp(&mesh.materials[i].ambient, &mesh.materials[i].diffuse, sizeof(ColourValue)), 0);
        EXPECT_EQ(mesh.ownsTexture[i], i == 0 ? 1 : 0);
        EXPECT_EQ(mesh.textures[i] != nullptr, i == 0);
    }
    EXPECT_FLOAT_EQ(mesh.materials[1].diffuse.g, 1.f);

    Redraw(mesh, [](Mesh& m) { m.Draw(); });
    EXPECT_EQ(UpperLeft(), Texel);
    EXPECT_EQ(LowerRight(), 0xFF0000FFu);  // the material's own blue, untextured
    Texture* given = MakeTexture(1, 1, {0xFFFFFF00u});
    Material green{};
    green.diffuse = {0, 1, 0, 1};
    device->SetTexture(0, nullptr);
    device->Clear(0, nullptr, ClearTarget, 0xFF000000u, 1.f, 0);
    // The given texture covers both subsets, whatever textures the mesh has.
    mesh.DrawWithTexture(given);
    EXPECT_EQ(UpperLeft(), 0xFFFFFF00u);
    EXPECT_EQ(LowerRight(), 0xFFFFFF00u);
    device->Clear(0, nullptr, ClearTarget, 0xFF000000u, 1.f, 0);
    // A null texture here means none at all, so the mesh's own texture must not show through the
    // green.
    mesh.DrawWith(&green, nullptr);
    EXPECT_EQ(UpperLeft(), 0xFF00FF00u);
    EXPECT_EQ(LowerRight(), 0xFF00FF00u);
    device->Clear(0, nullptr, ClearTarget, 0xFF000000u, 1.f, 0);
    // Only the material is replaced: subset 0 keeps its texture, and subset 2, which has none,
    // turns green.
    mesh.DrawWithMaterial(&green);
    EXPECT_EQ(UpperLeft(), Texel);
    EXPECT_EQ(LowerRight(), 0xFF00FF00u);

    // A texture given to a subset replaces the mesh's own and stays the caller's.
    mesh.SetTexture(given, 0);
    // With three materials the valid indices are 0 to 2. Both 3 and -1 must be ignored rather than
    // write outside the arrays.
    mesh.SetTexture(given, 3);
    mesh.SetTexture(given, -1);
    EXPECT_EQ(mesh.ownsTexture[0], 0);
    mesh.SetAlpha(2, 0.25f);
    mesh.SetAlpha(7, 0.25f);
    EXPECT_FLOAT_EQ(mesh.materials[2].diffuse.a, 0.25f);
    // Unbinds the stage before the mesh is destroyed, so the check below does not rest on the
    // device's binding.
    device->SetTexture(0, nullptr);
    owner.reset();
    LockedRect lr;
    // Locking works only if the texture outlived the mesh. The final Release is the test's own,
    // because SetTexture cleared the ownership flag.
    ASSERT_EQ(given->LockRect(0, &lr, nullptr, 0), GfxOk);
    given->UnlockRect(0);
    given->Release();
}

TEST_F(MeshTest, TextureNamesFromTheFileStayRelativeAndInside) {
    // A refused name comes back empty and backslashes become slashes. Only a whole ".." part
    // climbs, so "..x.png" is a plain file name, while "sub/../../x.png" goes one folder in and
    // two out. "a/.." and "dir/" name no file.
    const struct {
        const char* name;
        const char* safe;
    } names[] = {{"ok.png", "ok.png"},           {"tex\\ok.png", "tex/ok.png"}, {"/etc/passwd", ""},
                 {"../../x.png", ""},            {"..\\x.png", ""},            {"sub/../../x.png", ""},
                 {"C:\\x.png", ""},              {"a/..", ""},                 {"", ""},
                 {"dir/", ""},                   {"..x.png", "..x.png"}};
    for (const auto& n : names) EXPECT_EQ(Mesh::SafeTextureName(n.name), n.safe) << n.name;

    // Through a file source: a refused name is never asked for.
    MemoryDirectory dir;
    // The source does hold a file under the refused name, so a null texture shows that the name
    // was rejected, not that the file was absent.
    dir.files["../../x.png"] = png;
    Mesh viaSource(&dir);
    ASSERT_TRUE(Load(viaSource, QuadX("../../x.png", "\\etc\\passwd")));
    EXPECT_TRUE(dir.asked.empty());
    EXPECT_EQ(viaSource.textures[0], nullptr);

    // From the disk: relative to the current folder, never above it or absolute.
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("velkaris-mesh-" + std::to_string(getpid()));
    fs::create_directories(root / "run" / "tex");
    auto write = [&](const fs::path& p) { std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())); };
    // This file really exists one level above the current folder, so both refused spellings of it
    // would load if the name check let them through.
    write(root / "x.png");
    write(root / "run" / "tex" / "ok.png");
    fs::path old = fs::current_path();
    fs::current_path(root / "run");
    const struct {
        std::string name;
        bool loaded;
    } disk[] = {{"tex\\ok.png", true}, {"../x.png", false}, {(root / "x.png").string(), false}};
    for (const auto& d : disk) {
        SCOPED_TRACE(d.name);
        Mesh m;
        ASSERT_TRUE(Load(m, QuadX(d.name, "")));
        EXPECT_EQ(m.textures[0] != nullptr, d.loaded);
    }
    // The current folder belongs to the whole process: it goes back before the tree is deleted and
    // before later tests run.
    fs::current_path(old);
    fs::remove_all(root);
}

TEST_F(MeshTest, FailedLoadsLeaveAnEmptyMeshThatDrawsNothing) {
    const std::string good = QuadX("", "");
    Mesh m;
    // The same object takes all these failures and then a good load, so a failure must not leave
    // state that spoils the next attempt.
    EXPECT_FALSE(m.LoadFromMemory("xof 0303txt 0032\nMesh {", 22, device));
    EXPECT_FALSE(m.LoadFromMemory("not an x file at all", 20, device));
    EXPECT_FALSE(m.LoadFromMemory(good.data(), static_cast<long>(good.size()), nullptr));
    EXPECT_FALSE(m.LoadFromMemory(nullptr, 10, device));
    EXPECT_EQ(m.materialCount, 0u);
    EXPECT_EQ(m.mesh, nullptr);
    m.Draw();
    EXPECT_EQ(UpperLeft(), 0xFF000000u);

    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    std::fwrite(good.data(), 1, good.size(), f);
    std::rewind(f);
    // Asks for one byte more than the stream holds; a short read has to fail the load instead of
    // parsing what arrived.
    EXPECT_FALSE(m.LoadFromStream(f, static_cast<long>(good.size()) + 1, device));
    std::rewind(f);
    ASSERT_TRUE(m.LoadFromStream(f, static_cast<long>(good.size()), device));
    // The load consumes exactly the given size, so data after the mesh in the same stream stays
    // readable.
    EXPECT_EQ(std::ftell(f), static_cast<long>(good.size()));
    EXPECT_EQ(m.materialCount, 3u);
    std::fclose(f);
    EXPECT_FALSE(m.LoadFromFile("/nonexistent/velkaris.x", device));
}

TEST_F(MeshTest, MaterialArraysThatCannotBeAllocatedFailTheLoadAndLeaveNothing) {
    const std::string x = QuadX("", "");
    // The quad has three materials, so each array has three elements; for ownsTexture that is 12
    // bytes with a 4-byte int. The sizes must differ for each case to hit the array it names.
    const struct {
        const char* what;
        size_t bytes;
    } cases[] = {{"materials", 3 * sizeof(Material)}, {"ownsTexture", 3 * sizeof(int)},
                 {"textures", 3 * sizeof(Texture*)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = std::make_unique<Mesh>();
        failArrayBytes = c.bytes;
        EXPECT_FALSE(Load(*m, x));
        EXPECT_EQ(failArrayBytes, 0u) << "the allocation was never made";
        // Cleared even if the hook never fired, so a leftover size cannot break an unrelated
        // allocation later.
        failArrayBytes = 0;
        EXPECT_EQ(m->materialCount, 0u);
        EXPECT_EQ(m->mesh, nullptr);
        EXPECT_EQ(m->materials, nullptr);
        EXPECT_EQ(m->ownsTexture, nullptr);
        EXPECT_EQ(m->textures, nullptr);
        Redraw(*m, [](Mesh& mesh) { mesh.Draw(); });
        EXPECT_EQ(UpperLeft(), 0xFF000000u);
        // Destroys the mesh while the trace is active: the destructor must cope with arrays that
        // were never made.
        m.reset();
    }
}

// A subset drawn once at several worlds in one draw shows what drawing it at
// each world shows: placed, turned (and lit through its turned normals) the
// same, to within one step of a channel from rounding.
TEST_F(MeshTest, ASubsetDrawnAtSeveralWorldsAtOnceLooksAsDrawnAtEach) {
    Mesh mesh(nullptr);
    ASSERT_TRUE(Load(mesh, QuadX("", "")));
    // Takes the colour from lighting instead of the texture, so a wrongly turned normal changes
    // the pixels.
    device->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg2);
    device->SetRenderState(RenderState::CullMode, CullNone);
    Light light{};
    light.type = LightDirectional;
    light.diffuse = {1, 1, 1, 1};
    const Vector3 slanted{0.3f, -0.4f, 0.87f};
    Vec3Normalize(&light.direction, &slanted);
    device->SetLight(0, &light);
    Material grey{};
    grey.diffuse = {0.8f, 0.7f, 0.6f, 1.f};
    std::vector<Matrix> worlds;
    for (int i = 0; i < 5; ++i) {
        Matrix scale, turn, move, sm, w;
        MatrixScaling(&scale, 0.15f, 0.15f, 0.15f);
        MatrixRotationY(&turn, 0.3f * static_cast<float>(i));
        // The centres are 0.3 apart and the scaled quad is at most 0.3 wide, so the copies do not
        // cover each other and their drawing order cannot matter.
        MatrixTranslation(&move, -0.6f + 0.3f * static_cast<float>(i), 0.1f * static_cast<float>(i % 2), 0.f);
        MatrixMultiply(&sm, &scale, &turn);
        MatrixMultiply(&w, &sm, &move);
        worlds.push_back(w);
    }
    Matrix before;
    // A world unlike the five in the list: the combined draw must neither use it nor leave another
    // one in its place.
    MatrixTranslation(&before, 0.5f, 0.f, 0.f);
    std::vector<uint32_t> drawn[2];
    for (int k = 0; k < 2; ++k) {
        device->Clear(0, nullptr, ClearTarget | ClearZBuffer, 0xFF000000u, 1.f, 0);
        device->SetMaterial(&grey);
        device->SetTexture(0, nullptr);
        if (k == 0) {
            for (const Matrix& w : worlds) {
                device->SetTransform(TransformType::World, &w);
                mesh.mesh->DrawSubset(0);
            }
        } else {
            device->SetTransform(TransformType::World, &before);
            ASSERT_EQ(mesh.mesh->DrawSubsetAt(0, worlds.data(), static_cast<uint32_t>(worlds.size())), GfxOk);
            Matrix after;
            device->GetTransform(TransformType::World, &after);
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
        }
        drawn[k] = Pixels(0, 0, 800, 600);
    }
    int lit = 0, off = 0;
    for (size_t i = 0; i < drawn[0].size(); ++i) {
        lit += (drawn[0][i] & 0xFFFFFFu) != 0;
        // Compares red, green and blue only and keeps the largest difference found in the picture.
        for (int shift : {16, 8, 0}) off = std::max(off, std::abs(Channel(drawn[0][i], shift) - Channel(drawn[1][i], shift)));
    }
    // Two black pictures would also agree, so enough pixels must be lit. The unturned triangle
    // alone covers about 120 x 90 / 2 = 5400.
    EXPECT_GT(lit, 5000);
    EXPECT_LE(off, 1);
}
