/*
 * Drives sound buffers, the bank that holds them, the player that fades them and the background
 * decode jobs, and judges most results by rendering frames from an offline device. No sound
 * hardware or real clock is involved: time in a mix advances by the frames a test renders, and a
 * fade advances by one step for each player update. The shared fixture builds the player first and
 * the bank on the player's device, so sounds made through either end up in the same mix. The later
 * tests compare decoding ahead, on a worker or during playback with plain decoding of the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "AudioFixtures.h"
#include "common/HostileFiles.h"
#include "audio/OggSoundStream.h"
#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundDecodeJob.h"
#include "audio/WavSoundSource.h"
#include "audio/SoundPlayer.h"
#include "platform/sound/SoundDevice.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

namespace {

constexpr uint32_t Flags = SoundBuffer::EffectFlags;

// A looping level of 10000 on both channels: the mix shows the volume.
std::vector<uint8_t> LevelWav(size_t frames = 4410) {
    // A frame is two 16-bit samples, four bytes. 10000 is 0x2710, so each sample is stored as 0x10
    // and then 0x27.
    std::vector<uint8_t> pcm(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        pcm[2 * i] = 10000 & 0xFF;
        pcm[2 * i + 1] = 10000 >> 8;
    }
    return fixture::Wav({}, pcm);
}

// Renders a single frame and returns its left sample, so each call also moves every playing sound
// on by one frame. With a constant level that does not matter, as any frame of the loop gives the
// same value.
int Level(plat::SoundDevice& d) {
    int16_t out[2];
    d.Render(out, 1);
    return out[0];
}

// Volumes are hundredths of a decibel, hence the division by 2000: -1000 gives 10000 * 10^-0.5,
// rounded to 3162. The floor of -10000 counts as true silence rather than as a very small gain.
int Expected(int volume) { return volume <= -10000 ? 0 : static_cast<int>(std::lround(10000 * std::pow(10.0, volume / 2000.0))); }

// The bank is declared after the player and is therefore destroyed before it, while the device it
// was given still exists. Keep that order when adding members.
class SoundBufferTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel), 0);
        bank = std::make_unique<SoundBank>(player.Device());
    }
    // The caller owns the returned buffer and should wrap it in a unique_ptr. When creation fails
    // the expectation is recorded and the result is null, so a test that goes on would dereference
    // null.
    SoundBuffer* Make(const std::vector<uint8_t>& data) {
        SoundBuffer* b = nullptr;
        EXPECT_TRUE(bank->CreateSound(&b, data.data(), static_cast<uint32_t>(data.size()), Flags));
        return b;
    }
    plat::SoundDevice& Device() { return *player.Device(); }

    SoundPlayer player;
    std::unique_ptr<SoundBank> bank;
};

}  // namespace

TEST_F(SoundBufferTest, FadeInAndOutStepOncePerTick) {
    std::unique_ptr<SoundBuffer> b(Make(LevelWav()));
    // 90% is 10 dB down, a volume of -1000. Fading there from -10000 in 25 ticks takes steps of
    // 9000 / 25 = 360.
    b->SetVolumePercent(90);
    int id = player.Play(b.get(), true, 25);
    ASSERT_EQ(id, 1);
    EXPECT_EQ(b->FadeStep(), 360);
    EXPECT_EQ(Level(Device()), 0) << "a fade-in starts from silence";
    // Tick 25 reaches -1000 but leaves the step set; tick 26 finds the target reached and clears
    // it. The loop runs to 27 to show that the level then holds and does not overshoot.
    for (int tick = 1; tick <= 27; ++tick) {
        player.Update();
        int v = std::min(-10000 + 360 * tick, -1000);
        EXPECT_NEAR(Level(Device()), Expected(v), 1) << "tick " << tick;
        EXPECT_EQ(b->FadeStep(), tick <= 25 ? 360 : 0) << "tick " << tick;
    }
    EXPECT_EQ(b->GetAttenuationDb(), 10);

    ASSERT_TRUE(player.StopFade(id, 25));
    EXPECT_EQ(b->FadeStep(), -360);
    // Tick 24 is the last one that still plays, at -1000 - 360 * 24 = -9640. The next update
    // reaches -10000 and stops the buffer.
    for (int tick = 1; tick <= 24; ++tick) {
        player.Update();
        EXPECT_NEAR(Level(Device()), Expected(-1000 - 360 * tick), 1) << "tick " << tick;
        EXPECT_TRUE(player.IsListed(id));
    }
    player.Update();
    EXPECT_EQ(b->GetStatus(), 0u) << "stopped at tick 25";
    EXPECT_EQ(b->SavedVolume(), -10000);
    EXPECT_EQ(Level(Device()), 0);
    EXPECT_TRUE(player.IsListed(id));
    player.Update();
    EXPECT_FALSE(player.IsListed(id)) << "forgotten on the following update";
    // 96 is -9640 in whole decibels. The final step moved the saved volume to -10000, while the
    // buffer's own volume stayed where tick 24 had put it.
    EXPECT_EQ(b->GetAttenuationDb(), 96) << "keeps the faded level";
}

TEST_F(SoundBufferTest, FadesThatCannotMove) {
    struct Case {
        const char* name;
        int percent;
        bool fadeIn;
        int step;
    } cases[] = {
        {"fade-in of a silent buffer", 0, true, 0},
        {"fade-out of a silent buffer", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SoundBuffer> b(Make(LevelWav()));
        // 0% puts the volume at the floor of -10000, so both the start and the end of either fade
        // are -10000 and the step comes out as 0.
        b->SetVolumePercent(static_cast<uint8_t>(c.percent));
        int id = player.Play(b.get(), true, c.fadeIn ? 25 : 0);
        if (!c.fadeIn) player.StopFade(id, 25);
        EXPECT_EQ(b->FadeStep(), c.step);
        // 30 updates are more than the 25 asked for. A step of 0 means no fade is running, so even
        // the fade-out never gets to the point where it would stop the sound.
        for (int i = 0; i < 30; ++i) player.Update();
        EXPECT_TRUE(b->GetStatus() & plat::SoundPlaying) << "goes on playing";
        // An immediate stop and one more update make the player forget the sound before the buffer
        // is destroyed at the end of this pass; the player was only lent a raw pointer.
        player.StopFade(id, 0);
        player.Update();
    }
    // A fade-out asked of a buffer that does not play is set but never advances.
    std::unique_ptr<SoundBuffer> idle(Make(LevelWav()));
    idle->Stop(25);
    // From 0 down to -10000 in 25 ticks is -400 a tick. The update that follows leaves the
    // attenuation at 0 because the buffer is not playing.
    EXPECT_EQ(idle->FadeStep(), -400);
    idle->UpdateFade();
    EXPECT_EQ(idle->GetAttenuationDb(), 0);
}

TEST_F(SoundBufferTest, VolumePercent) {
    std::unique_ptr<SoundBuffer> b(Make(LevelWav()));
    // The order of the steps matters, since a percentage above 100 is ignored and the previous
    // attenuation stays. After 0% has set 100 dB, 150 must still read 100, where clamping to 100%
    // would read 0; after 50%, 255 must still read 50.
    const struct {
        int percent;
        uint8_t db;
    } steps[] = {{100, 0}, {90, 10}, {0, 100}, {150, 100}, {101, 100}, {50, 50}, {255, 50}};
    for (const auto& s : steps) {
        b->SetVolumePercent(static_cast<uint8_t>(s.percent));
        EXPECT_EQ(b->GetAttenuationDb(), s.db) << s.percent << "%";
    }
    EXPECT_EQ(b->SavedVolume(), 0) << "the saved volume is not changed";
}

TEST_F(SoundBufferTest, BufferWithoutSamplesExistsAndPlaysNothing) {
    // A header with no samples decodes, but no buffer can hold zero bytes.
    std::vector<uint8_t> empty = fixture::Wav({}, {});
    SoundBuffer* b = nullptr;
    ASSERT_TRUE(bank->CreateSound(&b, empty.data(), static_cast<uint32_t>(empty.size()), Flags));
    std::unique_ptr<SoundBuffer> owned(b);
    // Creation succeeds although there is no device buffer behind the object, so each call below
    // has to cope with that: playing fails, the status is 0, and volume, fade and stop do nothing
    // harmful.
    EXPECT_FALSE(b->HasBuffer());
    EXPECT_FALSE(b->Play(false, 0));
    EXPECT_EQ(b->GetStatus(), 0u);
    b->SetVolumePercent(50);
    b->UpdateFade();
    b->Stop(0);
    EXPECT_EQ(b->Rewind(), 1);
    EXPECT_EQ(b->RestoreIfLost(nullptr), 0);

    std::unique_ptr<SoundBuffer> good(Make(LevelWav()));
    // Starts at 5 so that the 0 expected below can only come from the call having written it.
    int restored = 5;
    EXPECT_EQ(good->RestoreIfLost(&restored), 1) << "never lost";
    EXPECT_EQ(restored, 0);
}

TEST_F(SoundBufferTest, BankAdditionsLockAndDuplicates) {
    std::vector<uint8_t> wav = LevelWav(441);
    std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(44100, 2, 440, 0.1, 5000), 2, 44100);
    fixture::WavHeader adpcm;
    adpcm.tag = 2;
    std::vector<uint8_t> refused = fixture::Wav(adpcm, std::vector<uint8_t>(400));
    // Indices from 0 to the current count are accepted, the count itself meaning append. The
    // result is the index on success and -1 on refusal.
    auto add = [&](int index, const std::vector<uint8_t>& d) {
        return bank->AddFromMemory(index, d.data(), static_cast<uint32_t>(d.size()), Flags);
    };
    EXPECT_EQ(add(0, wav), 0);
    EXPECT_EQ(add(1, ogg), 1);
    EXPECT_EQ(add(3, wav), -1) << "index count + 1";
    EXPECT_EQ(add(-1, wav), -1);
    EXPECT_EQ(add(2, refused), -1) << "RIFF refused: no fallback";
    EXPECT_EQ(bank->AddFromMemory(2, nullptr, 10, Flags), -1);
    EXPECT_EQ(bank->AddFromMemory(2, wav.data(), 0, Flags), -1);
    // Remembered by address, so the checks after the insertion and the removal show that entries
    // are moved and not recreated: it goes from index 1 to 2 and back to 1.
    SoundBuffer* second = bank->At(1);
    EXPECT_EQ(add(0, wav), 0) << "inserting moves the later entries up";
    EXPECT_EQ(bank->At(2), second);
    EXPECT_EQ(bank->Count(), 3);
    EXPECT_EQ(bank->At(3), nullptr);

    EXPECT_EQ(bank->Duplicate(0), nullptr) << "not before the bank is locked";
    bank->locked = 1;
    EXPECT_EQ(add(3, wav), -1) << "no additions once locked";
    EXPECT_EQ(bank->Duplicate(3), nullptr);
    std::unique_ptr<SoundBuffer> dup(bank->Duplicate(2));
    ASSERT_NE(dup, nullptr);
    EXPECT_TRUE(dup->HasBuffer());
    // Three voices belong to the bank's entries and the fourth to the duplicate, which the caller
    // owns.
    EXPECT_EQ(Device().VoiceCount(), 4u);

    SoundBuffer* standalone = nullptr;
    EXPECT_FALSE(bank->CreateSound(&standalone, refused.data(), static_cast<uint32_t>(refused.size()), Flags));
    EXPECT_EQ(standalone, nullptr) << "untouched";
    EXPECT_TRUE(bank->CreateSound(&standalone, wav.data(), static_cast<uint32_t>(wav.size()), Flags)) << "lock does not matter";
    std::unique_ptr<SoundBuffer> owned(standalone);

    EXPECT_TRUE(bank->RemoveAt(0));
    // The lock stops additions but not removals. After the first removal two entries are left, so
    // index 2 is out of range.
    EXPECT_FALSE(bank->RemoveAt(2));
    EXPECT_EQ(bank->Count(), 2);
    EXPECT_EQ(bank->At(1), second);

    // Clearing also resets the lock, which is why the addition at the end succeeds. Buffers handed
    // out to callers are not the bank's to free.
    bank->Clear();
    EXPECT_EQ(bank->Count(), 0);
    EXPECT_EQ(bank->locked, 0);
    EXPECT_EQ(Device().VoiceCount(), 2u) << "the duplicate and the standalone sound stay";
    EXPECT_EQ(add(0, wav), 0) << "unlocked again";
}

TEST_F(SoundBufferTest, BankFromFiles) {
    std::vector<uint8_t> wav = LevelWav(441);
    std::string dir = testing::TempDir();
    std::string path = dir + "velkaris_bank.wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    std::string upper = dir + "velkaris_bank.WAV";
    std::rename(path.c_str(), upper.c_str());
    EXPECT_EQ(bank->AddFromNamedFile(0, upper.c_str(), Flags), -1) << "the ending is compared exactly";
    std::rename(upper.c_str(), path.c_str());
    // Nothing but the case of the ending differs from the refused call above, so the refusal
    // cannot be due to the contents.
    EXPECT_EQ(bank->AddFromNamedFile(0, path.c_str(), Flags), 0);
    EXPECT_EQ(bank->AddFromNamedFile(1, (dir + "velkaris_missing.ogg").c_str(), Flags), -1);

    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(bank->AddFromFile(1, f, static_cast<long>(wav.size()), Flags), 1);
    EXPECT_EQ(std::ftell(f), 0) << "the position is restored";
    // Only two bytes remain from here, too few to tell the kind of sound by. Unlike the successful
    // call before it, this failure does not put the position back.
    std::fseek(f, static_cast<long>(wav.size()) - 2, SEEK_SET);
    EXPECT_EQ(bank->AddFromFile(2, f, 2, Flags), -1) << "fewer than four bytes";
    EXPECT_EQ(std::ftell(f), static_cast<long>(wav.size())) << "left where the short read ended";
    std::fclose(f);
    std::remove(path.c_str());
}

namespace {

// A file source of one name over bytes held here.
class OneFile : public Directory {
public:
    OneFile(const char* name, std::vector<uint8_t> bytes) : name_(name), bytes_(std::move(bytes)) {}
    bool LoadFile(const char* name, FileBuffer* out) override {
        // The name has to match exactly, and a failed allocation counts as a file that could not
        // be loaded.
        if (name_ != name || !out->Allocate(bytes_.size())) return false;
        std::memcpy(out->Data(), bytes_.data(), bytes_.size());
        return true;
    }

private:
    std::string name_;
    std::vector<uint8_t> bytes_;
};

// Empty input gives an empty buffer without a copy being attempted, and so does a failed
// allocation.
FileBuffer Bytes(const std::vector<uint8_t>& v) {
    FileBuffer b;
    if (!v.empty() && b.Allocate(v.size())) std::memcpy(b.Data(), v.data(), v.size());
    return b;
}

}  // namespace

// Decoding on a worker gives what decoding here gives, or nothing for bytes
// that are no sound; the result is handed over once.
TEST_F(SoundBufferTest, ADecodeOnAWorkerHandsItsResultOverOnce) {
    const std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(44100, 2, 440, 0.5, 0.5), 2, 44100);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // 441 frames of four bytes are 1764 bytes; half a second of stereo at 44100 Hz is 22050
        // frames, 88200 bytes.
        uint32_t pcmSize;  // 0: cannot be decoded
    } cases[] = {{"wav", LevelWav(441), 441 * 4}, {"ogg", ogg, 22050 * 4}, {"junk", {'j', 'u', 'n', 'k', '!'}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SoundDecodeJob source(Bytes(c.bytes));
        // This asks whether the job was made for these very bytes, not whether they are a sound,
        // so it holds for the junk as well.
        EXPECT_TRUE(source.Decodes(c.bytes.data(), c.bytes.size()));
        std::unique_ptr<WavSoundSource> got = source.Take();
        EXPECT_EQ(got ? got->PcmSize() : 0u, c.pcmSize);
        // The first call moved the result out, so a second one finds nothing, just as for bytes
        // that gave no result at all.
        EXPECT_EQ(source.Take(), nullptr);

        SoundDecodeJob playable(Bytes(c.bytes), player.Device(), Flags);
        std::unique_ptr<SoundBuffer> buffer = playable.TakeBuffer();
        EXPECT_EQ(buffer != nullptr, c.pcmSize != 0);
        if (buffer) {
            ASSERT_EQ(bank->InsertBuffer(0, std::move(buffer)), 0);
            // Emptied on each pass so that the next buffer can again go in at index 0.
            bank->Clear();
        }
        EXPECT_EQ(playable.TakeBuffer(), nullptr);
    }
}

// A sound decoded ahead is the one a later addition of the same bytes gets;
// other bytes are decoded as they come.
TEST_F(SoundBufferTest, ASoundDecodedAheadServesTheSameBytesOnly) {
    const std::vector<uint8_t> wav = LevelWav(441);
    // The same length at half the level.
    std::vector<uint8_t> other = wav;
    // Sample data begins after the 44-byte header, which stays as it was. Equal length and header
    // mean that only a comparison of the contents can tell the two sounds apart.
    for (size_t i = 44; i + 1 < other.size(); i += 2) other[i + 1] = 5000 >> 8, other[i] = 5000 & 0xFF;
    OneFile files("data/se/level.wav", wav);
    SoundBank::DecodeAhead(&files, "data/se/level.wav");
    SoundBank::DecodeAhead(&files, "data/se/missing.wav");
    // The different bytes are added first, while the sound decoded ahead is still waiting: they
    // must neither receive it nor use it up in a way that spoils the next addition.
    EXPECT_EQ(bank->AddFromMemory(0, other.data(), static_cast<uint32_t>(other.size()), Flags), 0);
    EXPECT_EQ(bank->AddFromMemory(1, wav.data(), static_cast<uint32_t>(wav.size()), Flags), 1);
    bank->locked = 1;
    SoundBuffer* a = bank->At(0);
    SoundBuffer* b = bank->At(1);
    ASSERT_TRUE(a && b);
    a->Play(true, 0);
    EXPECT_EQ(Level(Device()), 5000);
    // Without this stop the next level would be the sum of both sounds, 15000.
    a->Stop(0);
    b->Play(true, 0);
    EXPECT_EQ(Level(Device()), 10000);
}

// A clean Ogg Vorbis file decoded while it plays sounds exactly as decoded
// whole: across the decoder's windows, a loop, a stretch at silence (which
// moves on without decoding), a rewind and a one-shot's end, at the output
// rate and at half of it.
TEST_F(SoundBufferTest, AStreamedSoundMixesAsTheSameSoundDecodedWhole) {
    for (const uint32_t rate : {44100u, 22050u}) {
        SCOPED_TRACE(rate);
        const std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(rate, 2, 440, 0.7, 12000), 2, rate);
        std::vector<int16_t> mixes[2];
        // Both passes run the same steps on the same device and collect into their own mix, whole
        // decoding in the first and streaming in the second. The buffer is gone at the end of each
        // pass, so the second starts with nothing else playing.
        for (const bool stream : {false, true}) {
            SoundDecodeJob job(Bytes(ogg), player.Device(), Flags, stream);
            std::unique_ptr<SoundBuffer> b = job.TakeBuffer();
            ASSERT_NE(b, nullptr);
            std::vector<int16_t>& out = mixes[stream];
            const auto render = [&](size_t frames) {
                const size_t at = out.size();
                out.resize(at + frames * 2);
                Device().Render(out.data() + at, frames);
            };
            ASSERT_TRUE(b->Play(true, 0));
            // 0.7 seconds is 30870 output frames at either rate, so 40000 goes 9130 frames into
            // the second round.
            render(40000);  // past the end and round again
            b->SetVolumePercent(0);
            render(9000);
            b->SetVolumePercent(100);
            render(12000);
            b->Rewind();
            render(5000);
            b->Stop(0);
            ASSERT_TRUE(b->Play(false, 0));
            // Longer than the whole sound, so the end is reached wherever playback begins.
            render(40000);  // to the end, and silence after it
        }
        int loud = 0;
        for (int16_t v : mixes[0]) loud = std::max(loud, std::abs(static_cast<int>(v)));
        // Two silent mixes would compare equal too, so this makes sure there was something to
        // hear.
        EXPECT_GT(loud, 8000);
        EXPECT_EQ(mixes[1], mixes[0]);
    }
}

// Only a stream that decodes cleanly to the length its headers give is
// played from its bytes; anything else is decoded whole, as before.
TEST(OggSoundStreamTest, OnlyACleanStreamOfKnownLengthIsPlayedFromItsBytes) {
    const std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(44100, 1, 300, 0.5, 8000), 1, 44100);
    std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() * 2 / 3));
    std::vector<uint8_t> flipped = ogg;
    // One changed byte is enough, as each Ogg page carries a checksum over its contents.
    flipped[flipped.size() / 2] ^= 0x5A;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool clean;
    } cases[] = {{"whole", ogg, true},
                 {"cut short", cut, false},
                 {"a damaged page", flipped, false},
                 {"not vorbis", fixture::OggNotVorbis(), false},
                 {"ten minutes of silence, past the limit", ReadHostileFile("silence-600s.ogg"), false},
                 {"empty", {}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = std::make_shared<const FileBuffer>(Bytes(c.bytes));
        plat::PcmFormat format{};
        uint32_t frames = 0;
        EXPECT_EQ(OggSoundStream::Clean(bytes, &format, &frames), c.clean);
        if (c.clean) {
            // Half a second at 44100 Hz. Format and length are checked for the clean stream only.
            EXPECT_EQ(frames, 22050u);
            EXPECT_EQ(format.channels, 1u);
        }
    }
}

// As music, which streams when it can, a stream the game cannot play is
// refused with the same one line as decoded whole, and makes no buffer.
TEST_F(SoundBufferTest, HostileMusicIsRefusedAsWhenDecodedWhole) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    } cases[] = {
        {"ten minutes of stereo silence", ReadHostileFile("silence-600s.ogg"),
         "Ogg Vorbis stream refused: decodes to more than 64 MB\n"},
        {"three channels", fixture::OggVorbis(fixture::Sine16(44100, 3, 440, 0.2, 6000), 3, 44100),
         "Ogg Vorbis stream refused: 3 channels (only 1 or 2 are played)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An input that failed to load or encode would test something other than the refusal meant
        // here.
        ASSERT_FALSE(c.bytes.empty());
        testing::internal::CaptureStderr();
        size_t largest;
        {
            // Declared before the job so that the job's own allocations are counted, and read
            // before the block ends.
            LargestAllocation peak;
            SoundDecodeJob music(Bytes(c.bytes), player.Device(), Flags, true);
            EXPECT_EQ(music.TakeBuffer(), nullptr);
            largest = peak.Bytes();
        }
        // The comparison is exact, so a second message or a missing one fails. The job is already
        // destroyed here and can print nothing more.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        // Shows that the refusal comes before room for the decoded samples is allocated.
        EXPECT_LT(largest, SmallAllocationBytes);
    }
}
