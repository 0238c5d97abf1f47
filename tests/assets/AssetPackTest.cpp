// The built pack, read the way the game reads it: through the archive with
// the password, the texture loader and its cell cutting, the mesh loader and
// the sound sources.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/TestDevice.h"
#include "audio/WavSoundSource.h"
#include "graphics/Mesh.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/drawing/ImageDecoder.h"
#include "platform/system/Window.h"
#include "platform/drawing/XMesh.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"

namespace {

// The rule a picture's alpha must meet. The image test checks it texel by texel and has the
// regions written out in its switch, so a changed layout must be changed there too.
enum Alpha {
    AnyAlpha,
    Opaque,       // every texel of the canvas opaque (3D surfaces, the black sheet)
    ClearField,   // transparent over the play field left of the side panel, x 30-512
    ClearHole,    // transparent over the gauge's opening, (2, 2) 220 x 16
    ClearCentre,  // transparent inside the held-die frame
    ClearTop      // every cell transparent in its top 12 rows, below the page's top frame
};

// What the image test expects of one pack member. The extension in name also decides which image
// kind is expected. cells is the number asked of the loader and may be less than the sheet has
// room for: result_text.png could hold 64 cells of 32 x 32, but 44 are asked for.
struct ImageCase {
    const char* name;
    uint32_t width, height;
    int cellW, cellH, cells;  // 0, 0, 0: one whole image
    Alpha alpha;
};

// Width and height must be powers of two, the cells need not be: six rows of 80 fill 480 of the
// 512 rows in eeasy_text.png and leave 32 over.
const ImageCase kImages[] = {
    {"data/chara/01.png", 256, 256, 32, 32, 64, AnyAlpha},
    {"data/img/bg.png", 1024, 1024, 0, 0, 0, ClearField},
    {"data/img/black.png", 8, 8, 0, 0, 0, Opaque},
    {"data/img/ee1.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/ee2.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/ee3.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/eeasy_text.png", 1024, 512, 1024, 80, 6, AnyAlpha},
    {"data/img/eh1.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/eh2.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/eh3.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/ehard_text.png", 1024, 1024, 1024, 80, 8, AnyAlpha},
    {"data/img/el1.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/el2.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/el3.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/eluna_text.png", 1024, 1024, 1024, 80, 10, AnyAlpha},
    {"data/img/en1.png", 512, 512, 0, 0, 0, AnyAlpha},
    {"data/img/enormal_text.png", 1024, 512, 1024, 80, 6, AnyAlpha},
    {"data/img/game_pause.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/info.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/lv_mode.png", 256, 64, 64, 64, 4, AnyAlpha},
    {"data/img/lv_name.png", 256, 64, 64, 64, 4, AnyAlpha},
    {"data/img/menu.png", 64, 64, 0, 0, 0, AnyAlpha},
    {"data/img/menu_bg.png", 512, 512, 0, 0, 0, Opaque},
    {"data/img/menu_option.png", 256, 256, 128, 64, 6, AnyAlpha},
    {"data/img/menu_option_check.png", 128, 64, 0, 0, 0, AnyAlpha},
    {"data/img/menu_option_yesno.png", 128, 128, 64, 64, 4, AnyAlpha},
    {"data/img/menu_sel.png", 256, 256, 128, 40, 10, AnyAlpha},
    {"data/img/menu_sel_lv.png", 256, 256, 128, 64, 8, AnyAlpha},
    {"data/img/menu_sel_lv_d.png", 512, 512, 256, 256, 4, ClearTop},
    {"data/img/menu_sel_type.png", 256, 256, 128, 64, 6, AnyAlpha},
    {"data/img/menu_sel_type_d.png", 512, 512, 256, 256, 3, ClearTop},
    {"data/img/meter.png", 256, 16, 0, 0, 0, Opaque},
    {"data/img/meter_flame.png", 256, 32, 0, 0, 0, ClearHole},
    {"data/img/no_sel_cursor.png", 128, 128, 0, 0, 0, AnyAlpha},
    {"data/img/result_bg.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/result_text.png", 256, 256, 32, 32, 44, AnyAlpha},
    {"data/img/sel_cursor.png", 128, 128, 0, 0, 0, ClearCentre},
    {"data/img/spark.png", 256, 256, 128, 128, 4, AnyAlpha},
    {"data/img/title.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/turn_page0.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/turn_page1.png", 1024, 1024, 0, 0, 0, AnyAlpha},
    {"data/img/vanish.dds", 512, 512, 128, 128, 16, AnyAlpha},
    {"data/img/vol_meter.png", 128, 128, 32, 32, 10, AnyAlpha},
    {"data/planes.png", 128, 128, 32, 32, 9, Opaque},
    {"data/stage.png", 64, 32, 32, 32, 2, Opaque},
    {"data/tex/book_cover.png", 256, 256, 0, 0, 0, Opaque},
    {"data/tex/f.png", 512, 512, 0, 0, 0, Opaque},
};

// materials is the expected count of both materials and subsets. textured also decides whether the
// mesh is given the archive to load its textures from.
struct MeshCase {
    const char* name;
    uint32_t materials;
    bool textured;  // every material names a member that loads
};

const MeshCase kMeshes[] = {
    {"data/board.x", 1, false},
    {"data/boardw.x", 1, false},
    {"data/box.x", 6, false},
    {"data/mesh/book.x", 3, true},
};

// wav says whether the data must start with "RIFF"; the length limits are inclusive.
struct SoundCase {
    const char* name;
    bool wav;
    double minSeconds, maxSeconds;
};

const SoundCase kSounds[] = {
    {"data/se/b00t00.wav", true, 0.1, 0.5},  {"data/se/m00c0.wav", true, 0.02, 0.2},
    {"data/se/c00c2.ogg", false, 0.05, 0.5}, {"data/se/c00c3.ogg", false, 0.03, 0.5},
    {"data/se/c00d0.ogg", false, 0.05, 0.5}, {"data/se/c00o0.ogg", false, 0.1, 0.5},
    {"data/se/d00r0.ogg", false, 0.05, 0.5}, {"data/se/d00s0.ogg", false, 0.02, 0.5},
    {"data/se/d00s1.ogg", false, 0.02, 0.5}, {"data/se/d00v0.ogg", false, 0.1, 0.5},
    {"data/se/info.ogg", false, 0.5, 3.0},   {"data/se/s00r0.ogg", false, 0.1, 0.5},
    {"data/se/s00s0.ogg", false, 1.0, 2.0},
};

// A power of two has a single bit set, which v - 1 clears: 512 & 511 is 0, while 80 & 79 is 64.
// Zero would pass that test, so it is ruled out first.
bool PowerOfTwo(uint32_t v) { return v && (v & (v - 1)) == 0; }

// Bytes divided by bytes per second: 44100 Hz, 16-bit mono is 88200 bytes a second, so 176400
// bytes last 2 s. A rate of 0 gives 0.0, which is below every minimum used here.
double Seconds(const WavSoundSource& s) {
    const plat::PcmFormat& f = s.Format();
    return f.bytesPerSec ? static_cast<double>(s.PcmSize()) / f.bytesPerSec : 0.0;
}

}  // namespace

// The pack and the graphics objects are made once and shared by the tests of the suite, which only
// read through them. They are static because GoogleTest builds a new fixture object for each test
// and the suite's set-up has no object at all.
class AssetPackTest : public ::testing::Test {
protected:
    // Each step needs the ones before it: the device takes the system and the window, the bank
    // takes the device. A failed ASSERT returns at once and leaves the later pointers null, which
    // TearDownTestSuite allows for.
    static void SetUpTestSuite() {
        pack = new ZipArchive(ArchivePassword().c_str());
        // The root is the build directory and is set before the archive is added by its relative
        // path.
        ASSERT_TRUE(pack->SetRoot(VELKARIS_BINARY_DIR "/"));
        ASSERT_TRUE(pack->AddArchive("data/mvk.dat")) << "build the assetgen_pack target first";
        window = SharedTestWindow();
        ASSERT_TRUE(window);
        system = plat::GraphicsSystem::Create();
        ASSERT_TRUE(system);
        device = CreateTestDevice(system, window);
        ASSERT_TRUE(device);
        bank = new TextureBank(device);
    }
    static void TearDownTestSuite() {
        // Taken down in reverse order, the bank before its device and the device before its
        // system. delete accepts null but a call to Release does not, hence the two tests. The
        // shared window is not owned here, so its pointer is only dropped.
        delete bank;
        if (device) device->Release();
        if (system) system->Release();
        delete pack;
        bank = nullptr;
        device = nullptr;
        system = nullptr;
        window = nullptr;
        pack = nullptr;
    }
    // Uses EXPECT because ASSERT works only in functions that return void. The test therefore goes
    // on after a failed load, with whatever the buffer then holds.
    static FileBuffer Member(const char* name) {
        FileBuffer b;
        EXPECT_TRUE(pack->LoadFile(name, &b)) << name;
        return b;
    }

    static ZipArchive* pack;
    static plat::NativeWindow* window;
    static plat::GraphicsSystem* system;
    static plat::GraphicsDevice* device;
    static TextureBank* bank;
};

ZipArchive* AssetPackTest::pack = nullptr;
plat::NativeWindow* AssetPackTest::window = nullptr;
plat::GraphicsSystem* AssetPackTest::system = nullptr;
plat::GraphicsDevice* AssetPackTest::device = nullptr;
TextureBank* AssetPackTest::bank = nullptr;

TEST_F(AssetPackTest, EveryImageHasItsSizeCellsAndTransparency) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(c.name);
        FileBuffer b = Member(c.name);
        ASSERT_GT(b.Size(), 0u);
        plat::ImageInfo info;
        ASSERT_TRUE(plat::ProbeImage(b.Data(), b.Size(), &info));
        // Checks the content against the name, so a PNG stored under a .dds name fails.
        EXPECT_EQ(info.kind, std::strstr(c.name, ".dds") ? plat::ImageKind::Dds : plat::ImageKind::Png);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_TRUE(PowerOfTwo(info.width) && PowerOfTwo(info.height));
        // The sheet the game asks for: a sheet short of cells fails whole.
        TextureList* sheet = nullptr;
        // Zeros for the cell size and count ask for the whole picture, which must come back as a
        // list of one.
        ASSERT_TRUE(LoadTextureCells(&sheet, b.Data(), b.Size(), c.cellW, c.cellH, c.cells));
        EXPECT_EQ(sheet->count, c.cells ? c.cells : 1);
        // The check above is an EXPECT, so a wrong count still gets here and the list is freed.
        DeleteTextureList(sheet);

        plat::DecodedImage img;
        ASSERT_TRUE(plat::DecodeImage(b.Data(), b.Size(), &img));
        // Alpha is the top byte of a texel: 0x80FF0000 gives 128.
        auto alpha = [&img](uint32_t x, uint32_t y) { return img.texels[y * img.width + x] >> 24; };
        // Breaches are counted and reported once per picture; a check on each texel of a 1024 x
        // 1024 sheet could print over a million failures. One texel can count twice, once for its
        // alpha rule and once for being transparent magenta.
        uint32_t wrong = 0;
        for (uint32_t y = 0; y < img.height; ++y)
            for (uint32_t x = 0; x < img.width; ++x) {
                switch (c.alpha) {
                    case Opaque: wrong += alpha(x, y) != 255; break;
                    case ClearField: wrong += x >= 30 && x < 512 && y < 600 && alpha(x, y) != 0; break;
                    // The upper limits are exclusive: x 2 to 221 is 220 wide and y 2 to 17 is 16
                    // high.
                    case ClearHole: wrong += x >= 2 && x < 222 && y >= 2 && y < 18 && alpha(x, y) != 0; break;
                    case ClearCentre: wrong += x >= 12 && x < 84 && y >= 12 && y < 84 && alpha(x, y) != 0; break;
                    // The remainder restarts the row count in each cell: with cells 256 high, rows
                    // 0 to 11 and 256 to 267 are checked. This divides by cellH, so a ClearTop
                    // entry must have a cell size.
                    case ClearTop: wrong += y % static_cast<uint32_t>(c.cellH) < 12 && alpha(x, y) != 0; break;
                    case AnyAlpha: break;
                }
                // The cutting keys out alpha-0 magenta only; no picture relies on it.
                wrong += (img.texels[y * img.width + x] | 0xFF000000u) == 0xFFFF00FFu && alpha(x, y) == 0;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

TEST_F(AssetPackTest, ScreenPicturesCoverTheScreenWhereTheyMust) {
    // The page's second half hides the new screen from column 0; the title
    // is opaque over the whole 800 x 600 (the fade's sheet is uniform and
    // drawn stretched).
    for (const char* name : {"data/img/turn_page1.png", "data/img/title.png", "data/img/info.png",
                             "data/img/result_bg.png"}) {
        SCOPED_TRACE(name);
        FileBuffer b = Member(name);
        plat::DecodedImage img;
        // The loops below read 800 x 600 texels without testing the picture's size; kImages
        // expects 1024 x 1024 for all four.
        ASSERT_TRUE(plat::DecodeImage(b.Data(), b.Size(), &img));
        // Anything short of full opacity counts, even an alpha of 254.
        uint32_t clear = 0;
        for (uint32_t y = 0; y < 600; ++y)
            for (uint32_t x = 0; x < 800; ++x) clear += (img.texels[y * img.width + x] >> 24) != 255;
        EXPECT_EQ(clear, 0u);
    }
}

TEST_F(AssetPackTest, EveryMeshHasItsMaterialsAndSubsets) {
    for (const MeshCase& c : kMeshes) {
        SCOPED_TRACE(c.name);
        FileBuffer b = Member(c.name);
        // Only the book is made on the archive; the others read textures from the disk.
        Mesh mesh(c.textured ? pack : nullptr);
        ASSERT_TRUE(mesh.LoadFromMemory(b.Data(), static_cast<long>(b.Size()), device));
        // Stops the test on a wrong count, because the loop below indexes materials and textures
        // up to c.materials.
        ASSERT_EQ(mesh.materialCount, c.materials);
        ASSERT_NE(mesh.mesh, nullptr);
        EXPECT_EQ(mesh.mesh->SubsetCount(), c.materials);
        // At least two triangles for each material, enough for one flat rectangle; the box with 6
        // materials needs 12, two for each side.
        EXPECT_GE(mesh.mesh->FaceCount(), 2u * c.materials);
        for (uint32_t i = 0; i < c.materials; ++i) {
            EXPECT_FLOAT_EQ(mesh.materials[i].diffuse.a, 1.0f) << "material " << i;
            // Checked both ways: a textured mesh needs a texture in every slot, the others must
            // have none.
            EXPECT_EQ(mesh.textures[i] != nullptr, c.textured) << "material " << i;
        }
    }
}

TEST_F(AssetPackTest, EverySoundDecodesToPcmOfItsLength) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        FileBuffer b = Member(c.name);
        // Also makes sure that the four bytes compared next exist.
        ASSERT_GE(b.Size(), 44u);
        // Must agree in both directions, so WAV data under an .ogg name fails as well.
        EXPECT_EQ(std::memcmp(b.Data(), "RIFF", 4) == 0, c.wav);
        std::unique_ptr<WavSoundSource> s = MakeSoundSource(b.Data(), static_cast<uint32_t>(b.Size()));
        ASSERT_TRUE(s);
        // Making the source does not load it; the format and the length are read only after this
        // second step.
        ASSERT_TRUE(s->LoadFromMemory(b.Data(), static_cast<uint32_t>(b.Size())));
        EXPECT_EQ(s->Format().tag, plat::PcmTag);
        // The same rate and sample size are required of both kinds, so decoded Ogg data has to
        // match the WAV files.
        EXPECT_EQ(s->Format().samplesPerSec, 44100u);
        EXPECT_EQ(s->Format().bitsPerSample, 16u);
        EXPECT_GE(Seconds(*s), c.minSeconds);
        EXPECT_LE(Seconds(*s), c.maxSeconds);
    }
}

TEST_F(AssetPackTest, TheLooseMusicIsAMinuteLoopTheGameMayOpen) {
    const std::string path = VELKARIS_BINARY_DIR "/data/bgm.ogg";
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Both owner bits must be set: mode 0644 leaves 0600 and passes, 0444 leaves 0400 and fails.
    EXPECT_EQ(st.st_mode & 0600u, 0600u);  // a read-only loose file counts as missing
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<WavSoundSource> s = MakeSoundSource(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(s->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size())));
    EXPECT_NE(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_GE(Seconds(*s), 50.0);
    EXPECT_LE(Seconds(*s), 70.0);
    // A seamless loop: the last sample runs into the first without a jump.
    const int16_t* pcm = reinterpret_cast<const int16_t*>(s->Pcm());
    // A frame holds one sample per channel, side by side: 4000 bytes of 16-bit stereo are 1000
    // frames of 4 bytes.
    const size_t frames = s->PcmSize() / s->Format().blockAlign;
    const size_t ch = s->Format().channels;
    // Each channel is compared with itself: with 1000 stereo frames, sample 1998 against 0 and
    // 1999 against 1. The samples are widened to int before the subtraction, so even 32767 minus
    // -32768 does not overflow.
    for (size_t c = 0; c < ch; ++c) EXPECT_LT(std::abs(pcm[(frames - 1) * ch + c] - pcm[c]), 2000) << "channel " << c;
}
