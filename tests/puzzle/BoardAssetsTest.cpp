/*
 * Loads the board's meshes and textures from copies held in memory, removes or spoils single files
 * to see the load refused, and draws loaded boards to judge the pixels read back. The fixture
 * copies the files out of the built pack before each test, and a test then hands that source, or
 * an altered copy of it, to a new board. The drawing tests go through Load, Start, setting up dice
 * or tiles, setting device state and Draw, in that order. Pixel checks compare two frames or look
 * for the nearest texture cell, so they do not depend on exact colours.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "common/HostileFiles.h"
#include "common/PixelMatch.h"
#include "common/SceneFixture.h"
#include "BoardFixture.h"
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
#include "resources/ArchivePassword.h"
#include "resources/FileBuffer.h"
#include "resources/ZipArchive.h"

namespace {

// SetUp copies just these files, and the refusal test takes each away in turn. A further file that
// Load cannot do without has to be added here, or the loads expected to succeed will fail.
const char* const AssetNames[] = {"data/planes.png", "data/box.x",    "data/stage.png",
                                   "data/board.x",    "data/img/vanish.dds", "data/boardw.x"};

// Files from memory, so that a test can take one away or spoil it.
class MemorySource : public Directory {
public:
    // False stands both for an unknown name and for a failed allocation. The buffer is reset
    // before either can happen, and bytes are copied only once there is room for them.
    bool LoadFile(const char* name, FileBuffer* out) override {
        out->Reset();
        auto it = files.find(name);
        if (it == files.end() || !out->Allocate(it->second.size())) return false;
        std::copy(it->second.begin(), it->second.end(), out->Data());
        return true;
    }
    std::map<std::string, std::string> files;
};

class BoardAssets : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        if (HasFatalFailure()) return;

        // The pack the build makes beside the binaries.
        ZipArchive pack(ArchivePassword().c_str());
        // The pack is local to SetUp; the tests work from the copies in source and do not need it
        // open.
        ASSERT_TRUE(pack.AddArchive("data/mvk.dat"));
        for (const char* name : AssetNames) {
            FileBuffer data;
            ASSERT_TRUE(pack.LoadFile(name, &data)) << name;
            // The explicit size keeps zero bytes inside the binary files; without it the copy
            // would end at the first one.
            source.files[name].assign(reinterpret_cast<const char*>(data.Data()), data.Size());
        }
    }

    void TearDown() override {
        // The board was loaded with the device and texture bank of the base fixture, so it goes
        // before they are torn down.
        board.reset();
        RendererFixture::TearDown();
    }

    // Replaces any earlier board, which is deleted. The board is handed the addresses of level and
    // maxChain, so those members have to outlive it; being declared before it, they are destroyed
    // after it. It gets no sound bank or player.
    void MakeBoard() { board = std::make_unique<Board>(nullptr, nullptr, &level, &maxChain, nullptr); }

    MemorySource source;
    int level = 1, maxChain = 0;
    BoardActor actor;
    std::unique_ptr<Board> board;
};

TEST_F(BoardAssets, LoadRefusesMissingAndUnfitAssets) {
    for (const char* missing : AssetNames) {
        MemorySource partial = {};
        partial.files = source.files;
        // Erased from a copy, so source stays complete for the next name. Each round also gets a
        // new board, so nothing left by an earlier load can hide a missing file.
        partial.files.erase(missing);
        MakeBoard();
        EXPECT_EQ(board->Load(device, bank.get(), &partial), 0) << missing;
    }

    MemorySource spoilt;
    spoilt.files = source.files;
    spoilt.files["data/box.x"] = ReadHostileText("box-with-three-materials.x");  // a die paints six
    MakeBoard();
    EXPECT_EQ(board->Load(device, bank.get(), &spoilt), 0);
    // A mesh that is refused must not stay behind on the board.
    EXPECT_EQ(board->dieMesh, nullptr);

    spoilt.files = source.files;
    spoilt.files["data/planes.png"] = "not a picture";
    MakeBoard();
    EXPECT_EQ(board->Load(device, bank.get(), &spoilt), 0);

    MakeBoard();
    // Having no source at all is an ordinary failure too, reported by 0.
    EXPECT_EQ(board->Load(device, bank.get(), nullptr), 0);

    MakeBoard();
    ASSERT_EQ(board->Load(device, bank.get(), &source), 1);
    for (FloorCell* cell : board->cells) ASSERT_TRUE(cell);
    // Cells are indexed by column + row * 8, so 3 lies in row 0, 3 + 11 * 8 = 91 in row 11 and 3 +
    // 5 * 8 = 43 in row 5. After a load the first row is already sinking, the last is fading in,
    // and the middle is whole.
    EXPECT_EQ(board->cells[3]->state, FloorCellState::Sinking);
    EXPECT_EQ(board->cells[3 + 11 * 8]->state, FloorCellState::Appearing);
    EXPECT_EQ(board->cells[3 + 5 * 8]->state, FloorCellState::Normal);
    // The low bit follows the parity of column + row: 3 + 5 = 8 is even and gives 0, 4 + 5 = 9 is
    // odd and gives 1.
    EXPECT_EQ(board->cells[3 + 5 * 8]->tile, 0x1000);
    EXPECT_EQ(board->cells[4 + 5 * 8]->tile, 0x1001);
    EXPECT_EQ(board->faceTextures->count, 9);
    EXPECT_EQ(board->glowTextures->count, 16);
}

TEST_F(BoardAssets, GlowModelIsNeverKeptWithoutAMaterial) {
    MemorySource spoilt;
    spoilt.files = source.files;
    // A readable quad made of two triangles, with no material list.
    spoilt.files["data/boardw.x"] =
        "xof 0303txt 0032\n"
        "Mesh Glow {\n 4;\n -0.5;0.5;0.0;, 0.5;0.5;0.0;, 0.5;-0.5;0.0;, -0.5;-0.5;0.0;;\n"
        " 2;\n 3;0,1,2;, 3;0,2,3;;\n}\n";
    MakeBoard();
    const int loaded = board->Load(device, bank.get(), &spoilt);
    // Both answers from Load are accepted. What has to hold is that a model kept on the board has
    // a material 0, and that a refused load leaves the pointer null.
    if (loaded)
        EXPECT_TRUE(board->glowModel && board->glowModel->GetMaterial(0));
    else
        EXPECT_EQ(board->glowModel, nullptr);
}

TEST_F(BoardAssets, SpawnedDiceTakeTheirOrientationFromTheFeed) {
    MakeBoard();
    ASSERT_EQ(board->Load(device, bank.get(), &source), 1);
    board->Start(&actor, 10, Luna, Faces1To6);
    ASSERT_EQ(board->Advance(), 1);
    // The bytes are the ones the feed yields for these columns of the new row 11. Each die is
    // compared with a reference given the same byte, so the test does not depend on which
    // orientation a byte stands for.
    const int columns[] = {0, 4, 6}, bytes[] = {200, 196, 22};
    for (int i = 0; i < 3; ++i) {
        Die* d = board->dice[columns[i] + 11 * 8];
        ASSERT_TRUE(d) << columns[i];
        Die reference;
        reference.SetOrientation(bytes[i], Faces1To6);
        for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(d->faces[slot], reference.faces[slot]) << columns[i];
        EXPECT_EQ(d->difficulty, Luna);
        EXPECT_EQ(d->mesh, board->dieMesh);
    }
}

TEST_F(BoardAssets, FrameShowsTilesDiceAndAVanishingGlow) {
    MakeBoard();
    ASSERT_EQ(board->Load(device, bank.get(), &source), 1);
    board->Start(&actor, 10, Normal, Faces1To6);
    actor.column = 0, actor.row = 11;

    // An idle die showing 4 at (0, 0, 0); two 2s vanishing at (1, 0, 1) and (2, 0, 1).
    board->SpawnDie(4, 5);
    Die* idle = board->dice[4 + 5 * 8];
    ASSERT_TRUE(idle);
    // Tries the 24 orientations of a cube until slot 0, the top, holds the wanted face index.
    // Indices are one below the values, so 3 shows a 4 and 1 shows a 2. Setting Idle skips the
    // time a new die takes to appear.
    const auto showOnTop = [](Die* d, int cell) {
        for (int k = 0; k < 24 && d->faces[0] != cell; ++k) d->SetOrientation(k, Faces1To6);
        d->state = DieState::Idle;
    };
    showOnTop(idle, 3);
    for (int c : {5, 6}) {
        board->SpawnDie(c, 6);
        ASSERT_TRUE(board->dice[c + 6 * 8]);
        showOnTop(board->dice[c + 6 * 8], 1);
    }
    // Two touching 2s are a full group. The match starts at (6, 6), and the check below is on the
    // neighbour, which shows that the whole group is taken.
    board->Match(6, 6);
    ASSERT_EQ(board->dice[5 + 6 * 8]->state, DieState::Vanishing);
    // The brightest tick of the glows.
    for (EffectNode* node = board->effects->head->next; node; node = node->next)
        if (node->effect->type == EffectType::Attached) node->effect->tick = node->effect->duration / 4;

    const plat::Vector3 eye = {0.f, 5.f, -6.f};
    const TestCamera camera(device, eye, 1.f, 1000.f);
    const plat::Matrix& view = camera.view;
    const plat::Matrix& projection = camera.projection;
    const auto pixelOf = [&](plat::Vector3 p) { return camera.PixelAt(p); };

    plat::MatrixStack* stack = nullptr;
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    // Sets every state it needs again on each call, so the two frames compared below start alike
    // whatever the board's Draw changed in between.
    const auto drawFrame = [&] {
        device->SetTransform(plat::TransformType::View, &view);
        device->SetTransform(plat::TransformType::Projection, &projection);
        // As the game draws: lit white, the colour from the texture alone.
        device->SetRenderState(plat::RenderState::Lighting, 1);
        device->SetRenderState(plat::RenderState::Ambient, 0xFFFFFFFFu);
        device->SetTextureStageState(0, plat::TextureStageState::ColorOp, plat::OpSelectArg1);
        device->SetTextureStageState(0, plat::TextureStageState::ColorArg1, plat::ArgTexture);
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000010u, 1.f, 0);
        device->BeginScene();
        board->Draw(renderer.get(), stack, &eye, 0);
        device->EndScene();
    };

    // On the near side of the glow over (5, 6), where the floor behind it is dark.
    const plat::Vector3 glowPoint = {1.f, 1.2f, 0.5f};
    drawFrame();
    // Drawing the glows must not leave their blend mode set on the renderer.
    EXPECT_EQ(renderer->blendMode, Opaque);
    const uint32_t glowing = pixelOf(glowPoint);
    // On the top face, half a unit above the centre of the die at the origin and a little off the
    // middle.
    const uint32_t top = pixelOf({0.14f, 0.5f, 0.14f});
    // Tiles of both parities beside the dice: (2, 4) and (2, 5).
    const uint32_t even = pixelOf({-2.f, -0.5f, -1.f});
    const uint32_t odd = pixelOf({-2.f, -0.5f, 0.f});

    EXPECT_EQ(FaceIndexToValue(NearestCell(board->faceTextures, top, false)), 4) << std::hex << top;
    EXPECT_EQ(NearestCell(board->tileTextures, even, true), 0) << std::hex << even;
    EXPECT_EQ(NearestCell(board->tileTextures, odd, true), 1) << std::hex << odd;

    // No tick runs between the two frames, so clearing the effects makes the glow the only thing
    // that differs at glowPoint.
    board->effects->Clear();
    drawFrame();
    const uint32_t plain = pixelOf(glowPoint);
    const auto brightness = [](uint32_t p) { return Channel(p, 16) + Channel(p, 8) + Channel(p, 0); };
    EXPECT_GE(brightness(glowing), brightness(plain) + 60) << std::hex << plain << " -> " << glowing;
    stack->Release();
}

// A row of tiles fading in together is drawn a texture at a time; each
// tile drawn on its own (an alpha apart too little to show) gives the same frame.
TEST_F(BoardAssets, TilesAppearingTogetherShowAsEachDrawnAlone) {
    MakeBoard();
    ASSERT_EQ(board->Load(device, bank.get(), &source), 1);
    board->Start(&actor, 10, Normal, Faces1To6);
    const int row = 4;  // in sight
    const plat::Vector3 eye = {0.f, 5.f, -6.f};
    const TestCamera camera(device, eye, 1.f, 1000.f);
    plat::MatrixStack* stack = nullptr;
    ASSERT_EQ(plat::MatrixStack::Create(0, &stack), plat::GfxOk);
    // Each cell of the row appearing at counter / duration.
    const auto frame = [&](bool appearing, int oddCounter, int oddDuration) {
        for (int c = 0; c < BoardColumns; ++c) {
            FloorCell* cell = board->cells[c + row * BoardColumns];
            cell->state = appearing ? FloorCellState::Appearing : FloorCellState::Normal;
            // Even columns stand at 2 / 5 = 0.4 in all frames. In the second frame odd ones stand
            // at 400001 / 1000000 = 0.400001, so neighbours no longer have equal alpha, yet the
            // gap is far below one step of an 8-bit channel.
            cell->counter = c % 2 ? oddCounter : 2;
            cell->duration = c % 2 ? oddDuration : 5;
        }
        device->SetTransform(plat::TransformType::View, &camera.view);
        device->SetTransform(plat::TransformType::Projection, &camera.projection);
        device->SetRenderState(plat::RenderState::Lighting, 1);
        device->SetRenderState(plat::RenderState::Ambient, 0xFFFFFFFFu);
        device->SetTextureStageState(0, plat::TextureStageState::ColorOp, plat::OpSelectArg1);
        device->SetTextureStageState(0, plat::TextureStageState::ColorArg1, plat::ArgTexture);
        device->SetTextureStageState(0, plat::TextureStageState::AlphaOp, plat::OpSelectArg1);
        // Alpha comes from the diffuse colour and not from the texture. Together with the source
        // alpha blending set below, this lets the fade show.
        device->SetTextureStageState(0, plat::TextureStageState::AlphaArg1, plat::ArgDiffuse);
        device->SetRenderState(plat::RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(plat::RenderState::SrcBlend, plat::BlendSrcAlpha);
        device->SetRenderState(plat::RenderState::DestBlend, plat::BlendInvSrcAlpha);
        device->Clear(0, nullptr, plat::ClearTarget | plat::ClearZBuffer, 0xFF000010u, 1.f, 0);
        device->BeginScene();
        board->Draw(renderer.get(), stack, &eye, 0);
        device->EndScene();
        // Has to hold the full 800 by 600 rectangle read on the next line.
        std::vector<uint32_t> pixels(800 * 600);
        EXPECT_EQ(device->ReadBackBuffer(0, 0, 800, 600, pixels.data()), plat::GfxOk);
        return pixels;
    };
    // Every call sets all the cells of the row again, so no frame inherits tiles from the one
    // before. The solid frame is the reference for how far the fading shows.
    const std::vector<uint32_t> together = frame(true, 2, 5), alone = frame(true, 400001, 1000000),
                                solid = frame(false, 2, 5);
    int differing = 0, faded = 0;
    for (size_t i = 0; i < together.size(); ++i) {
        // Counts channels, not pixels, and lets one step of rounding pass.
        for (int shift : {16, 8, 0}) differing += std::abs(Channel(together[i], shift) - Channel(alone[i], shift)) > 1;
        faded += together[i] != solid[i];
    }
    EXPECT_EQ(differing, 0);
    // Guards against an empty success: if the row were out of sight, the first two frames would
    // agree without proving anything.
    EXPECT_GT(faded, 1000);
    stack->Release();
}

}  // namespace
