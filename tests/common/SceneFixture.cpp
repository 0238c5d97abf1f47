/*
 * Sets up a renderer, and for scenes also an offline sound player, around each test. Files come
 * from the asset pack, but a test can make chosen names missing or unreadable.
 */
#include "common/SceneFixture.h"

#include <cstring>

#include "audio/SoundBank.h"
#include "audio/SoundPlayer.h"
#include "common/TestDevice.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/sound/SoundDevice.h"
#include "resources/ArchivePassword.h"
#include "resources/ZipArchive.h"

PackFiles::PackFiles() : pack_(std::make_unique<ZipArchive>(ArchivePassword().c_str())) {
    // Below the program's folder, where the build puts data/mvk.dat.
    opened_ = pack_->AddArchive("data/mvk.dat");
}

PackFiles::~PackFiles() = default;

bool PackFiles::LoadFile(const char* name, FileBuffer* out) {
    // Checked first, so a name that is both hidden and garbled counts as missing.
    if (hidden.count(name)) {
        out->Reset();
        return false;
    }
    if (garbled.count(name)) {
        // Loading succeeds here; the four bytes are meant to fail later, when the caller parses
        // them.
        if (!out->Allocate(4)) return false;
        std::memcpy(out->Data(), "junk", 4);
        return true;
    }
    return pack_->LoadFile(name, out);
}

void RendererFixture::SetUp() {
    ASSERT_TRUE(SharedTestWindow());
    system = plat::GraphicsSystem::Create();
    ASSERT_TRUE(system);
    renderer = std::make_unique<Renderer>();
    ASSERT_TRUE(renderer->CreateDevice(system, SharedTestWindow()));
    ASSERT_TRUE(renderer->SetupStates());
    device = renderer->device;
    bank = std::make_unique<TextureBank>(device);
}

void RendererFixture::TearDown() {
    // The bank goes before the renderer whose device it was built on.
    bank.reset();
    // The bank leaves its device as textureDevice; later tests must not make textures on it.
    textureDevice = nullptr;
    renderer.reset();
    // Still null if SetUp stopped early, since TearDown runs even then.
    if (system) system->Release();
    system = nullptr;
}

void SceneTest::SetUp() {
    ASSERT_TRUE(files.Opened()) << "data/mvk.dat is missing beside the test program; build the asset pack first";
    RendererFixture::SetUp();
    // A failed ASSERT returns only from the base SetUp, so this must stop by itself.
    if (HasFatalFailure()) return;
    player = std::make_unique<SoundPlayer>();
    ASSERT_EQ(player->CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel), 0);
    sounds = std::make_unique<SoundBank>(player->Device());
}

void SceneTest::TearDown() {
    // The bank uses the player's device and so goes first.
    sounds.reset();
    player.reset();
    RendererFixture::TearDown();
}
