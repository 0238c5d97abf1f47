#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "audio/SoundBank.h"
#include "audio/SoundPlayer.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "resources/Directory.h"
#include "resources/ZipArchive.h"

namespace plat {
class GraphicsDevice;
class GraphicsSystem;
class NativeWindow;
}

// The pack the build writes beside the test programs, read as the game reads
// it; names in `hidden` read as missing and names in `garbled` as a few
// bytes that no loader takes, so that a test can take one away or spoil it.
class PackFiles : public Directory {
public:
    PackFiles();
    ~PackFiles() override;
    bool Opened() const { return opened_; }
    bool LoadFile(const char* name, FileBuffer* out) override;
    std::set<std::string> hidden;
    std::set<std::string> garbled;

private:
    std::unique_ptr<ZipArchive> pack_;
    bool opened_ = false;
};

// The game's renderer and device on the shared hidden window, with the
// texture bank that every texture is made through.
class RendererFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    plat::GraphicsSystem* system = nullptr;
    std::unique_ptr<Renderer> renderer;
    plat::GraphicsDevice* device = nullptr;  // the renderer's
    std::unique_ptr<TextureBank> bank;
};

// As RendererFixture, with an offline sound player and a sound bank on it,
// and the built pack as the file source.
class SceneTest : public RendererFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<SoundBank> sounds;
    PackFiles files;
};
