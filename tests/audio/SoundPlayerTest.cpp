/*
 * Exercises how SoundPlayer starts, lists, fades and forgets sounds. The fixture's tests use an
 * offline device, where Render consumes frames when it is called and Update steps the fades and
 * drops entries whose sound has ended, so a test decides exactly when each happens. The waves hold
 * one constant level, which lets a single rendered sample show the current gain. The last two
 * tests call Create instead, and the final one checks what the audio callback wrote to a file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "AudioFixtures.h"
#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "platform/sound/SoundDevice.h"

namespace {

constexpr uint32_t Flags = SoundBuffer::EffectFlags;

// A frame is 4 bytes, two channels of 16 bits, so there are frames * 2 samples. Each is 10000, or
// 0x2710, stored low byte first as 0x10 and 0x27.
std::vector<uint8_t> LevelWav(size_t frames) {
    std::vector<uint8_t> pcm(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        pcm[2 * i] = 10000 & 0xFF;
        pcm[2 * i + 1] = 10000 >> 8;
    }
    return fixture::Wav({}, pcm);
}

class SoundPlayerTest : public testing::Test {
protected:
    // The bank is built on the player's device, so the player must have been given one first.
    void SetUp() override {
        ASSERT_EQ(player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel), 0);
        bank = std::make_unique<SoundBank>(player.Device());
    }
    // Passing the current count as the index appends, so the first sound added to an empty bank
    // gets index 0, which is also the return value.
    int Add(size_t frames) {
        std::vector<uint8_t> d = LevelWav(frames);
        return bank->AddFromMemory(bank->Count(), d.data(), static_cast<uint32_t>(d.size()), Flags);
    }
    // The caller owns the returned buffer. EXPECT_TRUE is used because the ASSERT macros return
    // without a value, which a function returning a pointer cannot do.
    SoundBuffer* Make(size_t frames) {
        std::vector<uint8_t> d = LevelWav(frames);
        SoundBuffer* b = nullptr;
        EXPECT_TRUE(bank->CreateSound(&b, d.data(), static_cast<uint32_t>(d.size()), Flags));
        return b;
    }
    // Returns the left sample of one rendered frame. Every call also moves playback on by that
    // frame.
    int Level() {
        int16_t out[2];
        player.Device()->Render(out, 1);
        return out[0];
    }

    // Members are destroyed in reverse order, so declaring the player before the bank keeps the
    // device alive until the bank is gone.
    SoundPlayer player;
    std::unique_ptr<SoundBank> bank;
};

}  // namespace

TEST_F(SoundPlayerTest, PlayIdsCountFromOne) {
    EXPECT_EQ(player.Play(nullptr, false, 0), 0);
    // A header with no samples still makes a buffer, but one that cannot be started. That gives a
    // Play which fails after its id has been taken.
    std::vector<uint8_t> empty = fixture::Wav({}, {});
    SoundBuffer* dead = nullptr;
    ASSERT_TRUE(bank->CreateSound(&dead, empty.data(), static_cast<uint32_t>(empty.size()), Flags));
    std::unique_ptr<SoundBuffer> deadOwned(dead);
    std::unique_ptr<SoundBuffer> b(Make(441));
    EXPECT_EQ(player.Play(dead, false, 0), 0) << "cannot play, but id 1 is used up";
    EXPECT_TRUE(player.IsListed(1));
    EXPECT_EQ(player.Play(b.get(), false, 0), 2);
    EXPECT_EQ(player.Play(b.get(), false, 0), 3) << "started again: a new id and entry";
    EXPECT_EQ(player.PlayingCount(), 3u);
    player.Update();
    EXPECT_FALSE(player.IsListed(1)) << "the failed start is forgotten";
    EXPECT_EQ(player.PlayingCount(), 2u);

    // 500 stereo frames outlast the 441 of the sound, so both of its entries, ids 2 and 3, have
    // ended by the next update.
    std::vector<int16_t> out(2 * 500);
    player.Device()->Render(out.data(), 500);
    player.Update();
    EXPECT_EQ(player.PlayingCount(), 0u) << "every entry of an ended sound goes";
    player.Update();

    ASSERT_EQ(player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel), 0);
    EXPECT_EQ(player.Play(b.get(), false, 0), 1) << "ids start again";
    EXPECT_TRUE(player.IsListed(1));
}

TEST_F(SoundPlayerTest, StopFadeByIdAndStopBuffer) {
    std::unique_ptr<SoundBuffer> loop(Make(441));
    std::unique_ptr<SoundBuffer> idle(Make(441));
    int id = player.Play(loop.get(), true, 0);
    EXPECT_EQ(loop->GetStatus(), uint32_t(plat::SoundPlaying | plat::SoundLooping)) << "the device's bits pass through";
    EXPECT_FALSE(player.StopFade(0, 0));
    EXPECT_FALSE(player.StopFade(99, 0)) << "never handed out";
    // A fade of 0 ticks silences the buffer during the call, but the entry stays listed until the
    // next update.
    EXPECT_TRUE(player.StopFade(id, 0));
    EXPECT_EQ(loop->GetStatus(), 0u) << "stopped at once";
    EXPECT_TRUE(player.IsListed(id));
    player.Update();
    EXPECT_FALSE(player.StopFade(id, 0)) << "already forgotten";

    int idleId = player.Play(idle.get(), false, 0);
    EXPECT_EQ(idle->GetStatus(), uint32_t(plat::SoundPlaying));
    // Stopping the buffer directly leaves the player with an entry whose sound is not playing.
    // StopFade then drops that entry itself instead of starting a 25 tick fade.
    idle->Stop(0);
    EXPECT_TRUE(player.StopFade(idleId, 25));
    EXPECT_FALSE(player.IsListed(idleId)) << "not playing: removed at once";

    EXPECT_FALSE(player.StopBuffer(nullptr, 0));
    EXPECT_FALSE(player.StopBuffer(idle.get(), 0)) << "not listed";
    int again = player.Play(loop.get(), true, 0);
    // Unlike StopFade by id, this removes the entry in the same call, with no update needed.
    EXPECT_TRUE(player.StopBuffer(loop.get(), 0));
    EXPECT_FALSE(player.IsListed(again));
    EXPECT_EQ(loop->GetStatus(), 0u);
}

// A buffer its owner released or deleted while listed is silent at once and
// forgotten by the next update, never read (AddressSanitizer watches).
TEST_F(SoundPlayerTest, BuffersReleasedByTheirOwnersAreForgotten) {
    enum How { Deleted, ReleasedOnly, BankCleared };
    for (How how : {Deleted, ReleasedOnly, BankCleared}) {
        SCOPED_TRACE(how);
        SoundBuffer* b = nullptr;
        if (how == BankCleared) {
            // This buffer belongs to the bank, so the test must not delete it; Clear does away
            // with it. The buffers from Make are the test's own.
            b = bank->At(Add(44100));
        } else {
            b = Make(44100);
        }
        int id = player.Play(b, false, 0);
        player.Update();
        EXPECT_EQ(Level(), 10000);
        if (how == Deleted) {
            b->Release();
            delete b;
        } else if (how == ReleasedOnly) {
            b->Release();
        } else {
            bank->Clear();
        }
        EXPECT_EQ(Level(), 0) << "silent at once";
        EXPECT_TRUE(player.IsListed(id));
        player.Update();
        EXPECT_FALSE(player.IsListed(id));
        // Release ends the sound but not the object, which stays allocated through the update and
        // is deleted here.
        if (how == ReleasedOnly) delete b;
    }
}

TEST_F(SoundPlayerTest, SplashLeftEarly) {
    ASSERT_EQ(Add(3 * 44100), 0);
    bank->locked = 1;
    player.Play(bank->At(0), false, 0);
    player.Update();  // the splash's second run tick: decide pressed
    bank->Clear();    // the leave step on the next tick
    // The three second sound is far from its end after these ten frames, so silence can come only
    // from the cleared bank.
    for (int tick = 0; tick < 10; ++tick) {
        player.Update();
        EXPECT_EQ(Level(), 0);
    }
    EXPECT_EQ(player.PlayingCount(), 0u);
}

TEST_F(SoundPlayerTest, MusicFadesOutAfterItsBankIsCleared) {
    ASSERT_EQ(Add(44100), 0);
    bank->locked = 1;
    SoundBuffer* music = bank->Duplicate(0);
    ASSERT_NE(music, nullptr);
    // The fade in takes 25 ticks, so 30 updates are enough to reach the full level of 10000.
    int id = player.Play(music, true, 25);
    for (int tick = 0; tick < 30; ++tick) player.Update();
    EXPECT_EQ(Level(), 10000);

    // The fade is started before the bank is cleared. The duplicate belongs to the test, so Clear
    // must leave it playing.
    ASSERT_TRUE(player.StopFade(id, 25));
    bank->Clear();
    // Each tick lowers the volume by 400 hundredths of a decibel, and 2000 of them make a factor
    // of ten in amplitude. Tick 1 gives about 6310, tick 5 gives 1000, and by tick 24 the result
    // is below 1.
    for (int tick = 1; tick <= 24; ++tick) {
        player.Update();
        // The shared samples outlive the bank entry.
        double expected = 10000 * std::pow(10.0, -400 * tick / 2000.0);
        EXPECT_NEAR(Level(), expected, 1) << "tick " << tick;
    }
    // The 25th update ends the fade and stops the buffer; the one after it drops the entry.
    player.Update();
    EXPECT_EQ(Level(), 0);
    EXPECT_EQ(music->GetStatus(), 0u);
    player.Update();
    EXPECT_FALSE(player.IsListed(id));
    // The game frees the duplicate once its fade has ended.
    music->Release();
    delete music;
    EXPECT_EQ(player.Device()->VoiceCount(), 0u);
}

TEST_F(SoundPlayerTest, DuplicatesFreedByTheirMakerDoNotPileUp) {
    ASSERT_EQ(Add(441), 0);
    bank->locked = 1;
    // Taken after Add, so the count already includes whatever the bank's own sound holds. Each
    // turn must come back to exactly this number.
    const size_t before = player.Device()->VoiceCount();
    for (int turn = 0; turn < 200; ++turn) {
        SoundBuffer* page = bank->Duplicate(0);
        int id = player.Play(page, false, 0);
        std::vector<int16_t> out(2 * 500);
        player.Device()->Render(out.data(), 500);
        player.Update();
        ASSERT_FALSE(player.IsListed(id));
        page->Release();
        delete page;
    }
    EXPECT_EQ(player.Device()->VoiceCount(), before);
    EXPECT_EQ(player.PlayingCount(), 0u);
}

TEST(SoundPlayerDevice, OpensTheOutputAndItsFormat) {
    SoundPlayer none;
    // Without a device the call fails with this code, which is negative once cast to int, while
    // success is 0.
    EXPECT_EQ(none.SetPrimaryFormat(), static_cast<int>(0x800401F0u));
    SoundPlayer p;
    ASSERT_EQ(p.Create(nullptr, SoundPlayer::PriorityLevel), 0);
    EXPECT_EQ(p.SetPrimaryFormat(), 0);
    EXPECT_EQ(p.Create(nullptr, SoundPlayer::PriorityLevel), 0) << "a second device replaces the first";
}

// What the real callback plays, captured through SDL's disk driver.
TEST(SoundPlayerDevice, PlaysThroughTheAudioCallback) {
    std::string file = testing::TempDir() + "velkaris_disk_audio.raw";
    const char* old = getenv("SDL_AUDIODRIVER");
    // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        SoundPlayer p;
        int r = p.Create(nullptr, SoundPlayer::PriorityLevel);
        // The driver is read when the device is opened, so it can be put back right after Create,
        // before an assertion can leave the test.
        if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
        ASSERT_EQ(r, 0);
        if (!p.Device()->HasOutput()) GTEST_SKIP() << "SDL has no disk driver here";
        SoundBank bank(p.Device());
        std::vector<uint8_t> wav = LevelWav(4410);
        SoundBuffer* b = nullptr;
        ASSERT_TRUE(bank.CreateSound(&b, wav.data(), static_cast<uint32_t>(wav.size()), Flags));
        std::unique_ptr<SoundBuffer> owned(b);
        b->SetVolumePercent(90);
        ASSERT_EQ(p.Play(b, false, 0), 1);
        // Waits up to a second, in steps of 10 ms, for the callback to use up a 100 ms sound.
        for (int i = 0; i < 100 && (b->GetStatus() & plat::SoundPlaying); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(b->GetStatus(), 0u) << "the callback consumed it";
        p.Update();
        EXPECT_EQ(p.PlayingCount(), 0u);
    }
    unsetenv("SDL_DISKAUDIOFILE");
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<int16_t> samples(44100 * 2);
    size_t n = std::fread(samples.data(), 2, samples.size(), f);
    std::fclose(f);
    std::remove(file.c_str());
    size_t loud = 0;
    // Zeros are skipped because the capture may hold silence around the sound. 90 percent is -10
    // dB, so 10000 becomes 3162, and 4410 frames must give exactly 8820 such samples, none lost or
    // repeated.
    for (size_t i = 0; i < n; ++i) {
        if (samples[i] != 0) {
            EXPECT_NEAR(samples[i], 3162, 1);
            ++loud;
        }
    }
    EXPECT_EQ(loud, 4410u * 2) << "100 ms of stereo at -10 dB";
}
