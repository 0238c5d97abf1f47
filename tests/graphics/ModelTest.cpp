/*
 * Loads models from a file source, the disk, memory and an open stream, then draws them and reads
 * pixels back to see which texture, material and world took effect. A model pairs a mesh with an
 * optional list of textures cut from one image, and a flag for each says whether the model owns
 * it. The pictures differ in colour, so a pixel tells where it came from. The fixture works in a
 * temporary folder because the mesh's own texture is named relative to the current one. The last
 * test checks that shared parts outlive the models using them.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "ModelFixtures.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Texture.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Red and Blue are the fixture mesh's two material colours, and Black is what Clear leaves where
// nothing is drawn.
constexpr Colour Black = 0xFF000000u, Red = 0xFFFF0000u, Blue = 0xFF0000FFu;
// Background fills the image given to a model, Own the file that the mesh itself names.
constexpr Colour Background = 0xFF30A0F0u, Own = 0xFFE0C020u;

// Cell k of the 8 x 8 cells of 4 x 4 texels; the sheets take the first 36.
Colour CellColour(int k) {
    // Cell 7 has red 21, green 229 and blue 0x40, so 0xFF15E540. Up to cell 63 red reaches 189 and
    // green falls to 61, so neither spills into a neighbouring channel.
    return 0xFF000000u | static_cast<Colour>(k * 3) << 16 | static_cast<Colour>(250 - k * 3) << 8 | 0x40u;
}

std::vector<uint8_t> SheetPng() {
    std::vector<uint32_t> px(32 * 32);
    // Cells are numbered along the rows: the texel at x = 13, y = 9 lies in column 3 of row 2, so
    // it belongs to cell 2 * 8 + 3 = 19.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) px[y * 32 + x] = CellColour(y / 4 * 8 + x / 4);
    return EncodePng(32, 32, px);
}

// Copies the characters without the terminating zero, so loaders see exactly the length of the
// text.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// Lit head on, in clip space, colour from the texture alone where there is
// one; in a folder of its own, which mesh texture names are relative to.
class ModelTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        UseClipSpace();
        const Light light = HeadOnLight();
        device->SetLight(0, &light);
        device->LightEnable(0, true);
        device->SetTextureStageState(0, TextureStageState::ColorOp, OpSelectArg1);
        // The bank is built on the device, so it comes after the base SetUp and goes before the
        // base TearDown.
        bank = std::make_unique<TextureBank>(device);
        folder = fs::temp_directory_path() / ("velkaris-model-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // Remembered before the change below, because TearDown has to return there before it can
        // remove the folder.
        oldFolder = fs::current_path();
        fs::current_path(folder);
        // Names its texture without a folder, so it is found only while the temporary folder is
        // the current one.
        meshX = QuadMeshX("own.png");
        backgroundPng = EncodePng(4, 4, std::vector<uint32_t>(16, Background));
        sheetPng = SheetPng();
        Write("own.png", EncodePng(4, 4, std::vector<uint32_t>(16, Own)));
    }
    void TearDown() override {
        // Leaves the folder before deleting it, since some systems will not remove a process's
        // current folder.
        fs::current_path(oldFolder);
        fs::remove_all(folder);
        bank.reset();
        DeviceTest::TearDown();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A null image is passed on as a null pointer with size 0, which asks for a model without a
    // sheet.
    bool LoadFromMemory(Model& m, const std::vector<uint8_t>* image, int cellW = 0, int cellH = 0, int cells = 0) {
        return m.LoadFromMemory(device, bank.get(), meshX.data(), static_cast<long>(meshX.size()),
                                image ? image->data() : nullptr, image ? static_cast<long>(image->size()) : 0, cellW,
                                cellH, cells);
    }
    void Clear() { device->Clear(0, nullptr, ClearTarget | ClearZBuffer, Black, 1.f, 0); }
    // The quad's two triangles.
    void ExpectQuad(Colour upperLeft, Colour lowerRight) {
        // Allows for rounding in lighting and blending instead of demanding the exact colour.
        EXPECT_TRUE(NearColour(Pixel(UpperLeftX, UpperLeftY), upperLeft));
        EXPECT_TRUE(NearColour(Pixel(LowerRightX, LowerRightY), lowerRight));
    }

    std::unique_ptr<TextureBank> bank;
    fs::path folder, oldFolder;
    std::string meshX;
    std::vector<uint8_t> backgroundPng, sheetPng;
};

TEST_F(ModelTest, LoadReadsTheImageThenTheMeshThroughTheSource) {
    MemoryDirectory dir;
    dir.files["data/board.x"] = Bytes(meshX);
    dir.files["data/img/bg.png"] = backgroundPng;
    dir.files["data/bad.x"] = Bytes("xof 0303txt 0032\nMesh {");
    // Each row gives the names the source must be asked for, in order. That shows both that the
    // image comes first and that a failed image stops the load before the mesh is read.
    const struct {
        const char* what;
        const char* mesh;
        bool withBank;
        const char* image;
        bool loaded;
        std::vector<std::string> asked;
        bool sheet;
    } cases[] = {
        {"image and mesh", "data/board.x", true, "data/img/bg.png", true, {"data/img/bg.png", "data/board.x"}, true},
        {"no bank: no sheet, the image is not read", "data/board.x", false, "data/img/bg.png", true,
         {"data/board.x"}, false},
        {"no image: no sheet", "data/board.x", true, nullptr, true, {"data/board.x"}, false},
        {"image missing: the mesh is not read", "data/board.x", true, "data/img/none.png", false,
         {"data/img/none.png"}, false},
        {"mesh missing: the sheet stays for the destructor", "data/none.x", true, "data/img/bg.png", false,
         {"data/img/bg.png", "data/none.x"}, true},
        {"mesh not an X file", "data/bad.x", true, nullptr, false, {"data/bad.x"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory is shared by the rows, so names recorded for the previous one have to go
        // first.
        dir.asked.clear();
        Model model(&dir);
        EXPECT_EQ(model.Load(device, c.mesh, c.withBank ? bank.get() : nullptr, c.image), c.loaded);
        // The mesh names own.png too, yet that name is absent here: the texture is looked up on
        // the disk, not through the model's source.
        EXPECT_EQ(dir.asked, c.asked);
        EXPECT_EQ(model.mesh != nullptr, c.loaded);
        EXPECT_EQ(model.ownsMesh, c.loaded ? 1 : 0);
        // Stops the test on a mismatch, because the lines below read through the pointer.
        ASSERT_EQ(model.textures != nullptr, c.sheet);
        EXPECT_EQ(model.GetTextures(), model.textures);
        if (c.sheet) {
            EXPECT_EQ(model.textures->count, 1);
            EXPECT_EQ(model.ownsTextures, 1);
        }
        // The mesh made by a model has no source: its own texture comes from the disk.
        if (!c.loaded) continue;
        EXPECT_EQ(model.mesh->source, nullptr);
        Clear();
        // A null world leaves the device's transform as it is, and index 0 picks the sheet's only
        // texture.
        model.Draw(device, nullptr, 0);
        if (c.sheet) ExpectQuad(Background, Background);
        else ExpectQuad(Own, Blue);
    }

    // Both loads could find their files, so their failure comes from the null argument. With a
    // null mesh name not even the sheet may be made.
    Model noDevice(&dir), noName(&dir);
    EXPECT_FALSE(noDevice.Load(nullptr, "data/board.x", bank.get(), "data/img/bg.png"));
    EXPECT_FALSE(noName.Load(device, nullptr, bank.get(), "data/img/bg.png"));
    EXPECT_EQ(noName.textures, nullptr);
}

TEST_F(ModelTest, WithoutASourceNamesArePathsOnTheDisk) {
    Write("board.x", Bytes(meshX));
    Write("bg.png", backgroundPng);
    Write("cells.png", sheetPng);
    Model whole;
    ASSERT_TRUE(whole.Load(device, "board.x", bank.get(), "bg.png"));
    ASSERT_NE(whole.textures, nullptr);
    Clear();
    whole.Draw(device, nullptr, 0);
    ExpectQuad(Background, Background);

    Model cells;
    // The 32 x 32 image holds 8 x 8 = 64 cells of 4 x 4 texels, of which this takes the first 36.
    ASSERT_TRUE(cells.LoadWithCells(device, bank.get(), "board.x", "cells.png", 4, 4, 36));
    ASSERT_NE(cells.textures, nullptr);
    EXPECT_EQ(cells.textures->count, 36);
    Clear();
    // Cell 7 is the last of the top row, so a wrong row length or column would give another
    // colour.
    cells.Draw(device, nullptr, 7);
    ExpectQuad(CellColour(7), CellColour(7));

    Model noCells, tooMany, missing;
    // Zero cells is not an error: the mesh loads and the model simply has no sheet.
    ASSERT_TRUE(noCells.LoadWithCells(device, bank.get(), "board.x", "cells.png", 4, 4, 0));
    EXPECT_EQ(noCells.textures, nullptr);
    // One cell more than the 64 in the image. The load must fail and leave no mesh either.
    EXPECT_FALSE(tooMany.LoadWithCells(device, bank.get(), "board.x", "cells.png", 4, 4, 65));
    EXPECT_EQ(tooMany.mesh, nullptr);
    EXPECT_FALSE(missing.Load(device, "none.x", bank.get(), nullptr));
    EXPECT_EQ(missing.mesh, nullptr);
}

TEST_F(ModelTest, ThePickedCellTexturesEverySubsetAndTheCallersMaterialOrTextureWins) {
    Model sheet, plain;
    ASSERT_TRUE(LoadFromMemory(sheet, &sheetPng, 4, 4, 36));
    ASSERT_EQ(sheet.textures->count, 36);
    ASSERT_TRUE(LoadFromMemory(plain, nullptr));
    EXPECT_EQ(plain.textures, nullptr);
    Texture* given = MakeTexture(1, 1, {0xFFFFFF00u});
    // Cyan has no red, so multiplying a texture by it clears the red byte and keeps the rest,
    // which is the mask 0xFF00FFFF in the table. Yellow times cyan gives pure green, 0xFF00FF00.
    Material cyan{};
    cyan.diffuse = {0.f, 1.f, 1.f, 1.f};
    const struct {
        const char* what;
        bool modulate;  // colour = texture x lit material, else the texture alone
        // The lambdas capture by reference, so the models, the material and the texture have to
        // stay alive until the loop has run.
        std::function<void()> draw;
        Colour upperLeft, lowerRight;
    } cases[] = {
        {"cell 3 of 36 on both subsets", false, [&] { sheet.Draw(device, nullptr, 3); },
         CellColour(3), CellColour(3)},
        {"cell 36: untextured", false, [&] { sheet.Draw(device, nullptr, 36); }, Red, Blue},
        {"cell -1: untextured", false, [&] { sheet.Draw(device, nullptr, -1); }, Red, Blue},
        {"no sheet: the mesh's own", false, [&] { plain.Draw(device, nullptr, 3); }, Own, Blue},
        {"material with the cell", true,
         [&] { sheet.DrawWithMaterial(device, nullptr, &cyan, 35); }, CellColour(35) & 0xFF00FFFFu,
         CellColour(35) & 0xFF00FFFFu},
        {"material without a sheet keeps the mesh's textures", true,
         [&] { plain.DrawWithMaterial(device, nullptr, &cyan, 0); }, Own & 0xFF00FFFFu,
         0xFF00FFFFu},
        {"given texture over the sheet", false,
         [&] { sheet.DrawWithTexture(device, nullptr, given); }, 0xFFFFFF00u, 0xFFFFFF00u},
        {"no texture: the mesh's own, not the sheet", false,
         [&] { sheet.DrawWithTexture(device, nullptr, nullptr); }, Own, Blue},
        {"given material and texture", true,
         [&] { sheet.DrawWithMaterialTexture(device, nullptr, &cyan, given); }, 0xFF00FF00u,
         0xFF00FF00u},
        {"given material, no texture", true,
         [&] { sheet.DrawWithMaterialTexture(device, nullptr, &cyan, nullptr); },
         Own & 0xFF00FFFFu, 0xFF00FFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, since the one before may have left the other mode. Selecting the
        // texture alone would hide a wrong material.
        device->SetTextureStageState(0, TextureStageState::ColorOp, c.modulate ? OpModulate : OpSelectArg1);
        Clear();
        c.draw();
        ExpectQuad(c.upperLeft, c.lowerRight);
    }

    // The result points into the mesh's own array and is not a copy, so it is valid only as long
    // as that mesh.
    EXPECT_EQ(plain.GetMaterial(0), &plain.mesh->materials[0]);
    EXPECT_FLOAT_EQ(plain.GetMaterial(1)->diffuse.b, 1.f);
    // The mesh has two materials, so 2 is the first index past the end. It and -1 must give null,
    // as must a model with no mesh at all.
    EXPECT_EQ(plain.GetMaterial(2), nullptr);
    EXPECT_EQ(plain.GetMaterial(-1), nullptr);
    Model empty;
    EXPECT_EQ(empty.GetMaterial(0), nullptr);
    EXPECT_EQ(empty.GetTextures(), nullptr);
    Clear();
    // Without a mesh the draw must do nothing, and both samples stay black.
    empty.Draw(device, nullptr, 0);
    ExpectQuad(Black, Black);
    // Takes the texture off the device before the test gives up its own reference.
    device->SetTexture(0, nullptr);
    given->Release();
}

TEST_F(ModelTest, ADrawSetsTheWorldItIsGivenAndOtherwiseKeepsTheDevicesOwn) {
    Model model;
    ASSERT_TRUE(LoadFromMemory(model, &sheetPng, 4, 4, 36));
    Material white{};
    white.diffuse = {1, 1, 1, 1};
    // Gives the four draw calls one signature, so the same checks on the world run for each. They
    // all use cell 0, by index or by pointer.
    const std::function<void(const Matrix*)> draws[] = {
        [&](const Matrix* w) { model.Draw(device, w, 0); },
        [&](const Matrix* w) { model.DrawWithMaterial(device, w, &white, 0); },
        [&](const Matrix* w) { model.DrawWithTexture(device, w, model.textures->GetAt(0)); },
        [&](const Matrix* w) { model.DrawWithMaterialTexture(device, w, &white, model.textures->GetAt(0)); },
    };
    Matrix half, identity, now;
    // Shrinks the quad to the middle of the picture, x 200 to 600 and y 150 to 450. The sample at
    // (100, 100) then lies outside it, and (300, 200) lies inside its upper-left triangle.
    MatrixScaling(&half, 0.5f, 0.5f, 1.f);
    MatrixIdentity(&identity);
    for (size_t i = 0; i < std::size(draws); ++i) {
        SCOPED_TRACE(i);
        device->SetTransform(TransformType::World, &half);
        Clear();
        // No world is given, so the half-size one on the device has to stay in force.
        draws[i](nullptr);
        EXPECT_TRUE(NearColour(Pixel(UpperLeftX, UpperLeftY), Black));
        EXPECT_TRUE(NearColour(Pixel(300, 200), CellColour(0)));
        Clear();
        draws[i](&identity);
        device->GetTransform(TransformType::World, &now);
        // The world passed in is left on the device after the draw and not put back, so later
        // draws without one of their own inherit it.
        EXPECT_EQ(std::memcmp(&now, &identity, sizeof now), 0);
        EXPECT_TRUE(NearColour(Pixel(UpperLeftX, UpperLeftY), CellColour(0)));
    }
}

TEST_F(ModelTest, OwnsOnlyWhatItMade) {
    // The test owns this list until it calls DeleteTextureList at the end; the models below only
    // borrow it.
    TextureList* shared = nullptr;
    ASSERT_TRUE(LoadTextureCells(&shared, sheetPng.data(), sheetPng.size(), 4, 4, 36));
    const long size = static_cast<long>(meshX.size());

    {
        Model m;
        // The mesh is made by the model and owned by it, while the sheet is borrowed. The end of
        // the block runs the destructor, which must delete only the mesh.
        ASSERT_TRUE(m.SetMeshFromMemory(shared, device, meshX.data(), size));
        EXPECT_EQ(m.textures, shared);
        EXPECT_EQ(m.ownsTextures, 0);
        EXPECT_EQ(m.ownsMesh, 1);
        Clear();
        m.Draw(device, nullptr, 5);
        ExpectQuad(CellColour(5), CellColour(5));
    }
    {
        // A shared sheet is stored only once the mesh has loaded.
        Model m;
        EXPECT_FALSE(m.SetMeshFromMemory(shared, device, "not an x file", 13));
        EXPECT_EQ(m.textures, nullptr);
        EXPECT_EQ(m.mesh, nullptr);
    }
    FILE* f = std::tmpfile();
    ASSERT_TRUE(f);
    std::fwrite(meshX.data(), 1, meshX.size(), f);
    {
        Model fromStream, ownStream;
        // Each load reads from the current position, so the stream has to be wound back before
        // each one.
        std::rewind(f);
        ASSERT_TRUE(fromStream.SetMeshFromStream(shared, device, f, size));
        // Exactly the mesh's bytes are consumed, which leaves the stream at whatever follows them.
        EXPECT_EQ(std::ftell(f), size);
        EXPECT_EQ(fromStream.textures, shared);
        std::rewind(f);
        // This call loads a mesh alone: it requires the bank, as a case below shows, but makes no
        // sheet from it.
        ASSERT_TRUE(ownStream.LoadMeshFromStream(device, bank.get(), f, size));
        EXPECT_EQ(ownStream.textures, nullptr);
        EXPECT_EQ(ownStream.ownsMesh, 1);
    }
    auto parts = std::make_unique<Mesh>();
    ASSERT_TRUE(parts->LoadFromMemory(meshX.data(), size, device));
    {
        Model m;
        // Both parts belong to the caller, so both flags are 0 and the destructor has nothing to
        // delete.
        ASSERT_TRUE(m.SetParts(shared, parts.get()));
        EXPECT_EQ(m.ownsMesh, 0);
        EXPECT_EQ(m.ownsTextures, 0);
    }
    {
        // A second load lets go of what the first one made.
        Model m;
        ASSERT_TRUE(LoadFromMemory(m, &backgroundPng));
        ASSERT_TRUE(LoadFromMemory(m, &sheetPng, 4, 4, 36));
        EXPECT_EQ(m.textures->count, 36);
        // The model owns a sheet and a mesh at this point. They are replaced by borrowed parts, so
        // the ownership flags must change too, or the destructor would delete what the test still
        // holds.
        m.SetParts(shared, parts.get());
        EXPECT_EQ(m.mesh, parts.get());
    }
    // Both are intact after the models that used them are gone.
    Clear();
    // Drawing with both parts fails if any of the models above deleted one of them.
    parts->DrawWithTexture(shared->GetAt(9));
    ExpectQuad(CellColour(9), CellColour(9));
    LockedRect lr;
    // The last cell of the list is checked by locking it, since the draw above used only cell 9.
    ASSERT_EQ(shared->GetAt(35)->LockRect(0, &lr, nullptr, 0), GfxOk);
    shared->GetAt(35)->UnlockRect(0);

    // A required argument missing, or an image that cannot be cut as asked:
    // false and nothing made.
    const char* x = meshX.data();
    const void* png = sheetPng.data();
    const long ps = static_cast<long>(sheetPng.size());
    TextureBank* b = bank.get();
    // Each row leaves out one required argument or asks for 65 cells from an image that has 64;
    // its other arguments are usable, so the failure can have only that cause.
    const struct {
        const char* what;
        std::function<bool(Model&)> load;
    } missing[] = {
        {"LoadWithCells without device",
         [&](Model& m) { return m.LoadWithCells(nullptr, b, "a.x", "a.png", 4, 4, 1); }},
        {"LoadWithCells without bank",
         [&](Model& m) { return m.LoadWithCells(device, nullptr, "a.x", "a.png", 4, 4, 1); }},
        {"LoadFromMemory without device",
         [&](Model& m) { return m.LoadFromMemory(nullptr, b, x, size, png, ps, 4, 4, 1); }},
        {"LoadFromMemory without bank",
         [&](Model& m) { return m.LoadFromMemory(device, nullptr, x, size, png, ps, 4, 4, 1); }},
        {"LoadFromMemory without mesh",
         [&](Model& m) { return m.LoadFromMemory(device, b, nullptr, size, png, ps, 4, 4, 1); }},
        {"LoadFromMemory, too many cells",
         [&](Model& m) { return m.LoadFromMemory(device, b, x, size, png, ps, 4, 4, 65); }},
        {"LoadMeshFromStream without bank",
         [&](Model& m) { return m.LoadMeshFromStream(device, nullptr, f, size); }},
        {"LoadMeshFromStream without stream",
         [&](Model& m) { return m.LoadMeshFromStream(device, b, nullptr, size); }},
        {"SetMeshFromStream without sheet",
         [&](Model& m) { return m.SetMeshFromStream(nullptr, device, f, size); }},
        {"SetMeshFromMemory without device",
         [&](Model& m) { return m.SetMeshFromMemory(shared, nullptr, x, size); }},
        {"SetMeshFromMemory without data",
         [&](Model& m) { return m.SetMeshFromMemory(shared, device, nullptr, size); }},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.what);
        Model m;
        // The rows share one stream, so each starts from its beginning. Otherwise a load could
        // fail for want of data instead of the missing argument.
        std::rewind(f);
        EXPECT_FALSE(c.load(m));
        EXPECT_EQ(m.mesh, nullptr);
        EXPECT_EQ(m.textures, nullptr);
    }
    std::fclose(f);
    // The test frees the shared parts itself, once each, after the models that borrowed them are
    // gone.
    parts.reset();
    DeleteTextureList(shared);
}
