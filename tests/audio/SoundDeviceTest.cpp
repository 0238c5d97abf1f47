/*
 * Checks the mixer's voices by filling them with known samples, rendering a number of frames from
 * an offline device and comparing the output sample by sample. Ramps show which frame is being
 * played, and constant levels show gain and summing. Positions are in bytes, so a 16-bit stereo
 * frame counts as four, while rendering counts in frames at 44100 Hz. The last test differs: it
 * creates a real device whose output cannot start and lets actual time pass instead of rendering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "AudioFixtures.h"
#include "platform/sound/SoundDevice.h"

namespace {

// Derives the dependent fields so that they agree: 2 channels of 16 bits give a block align of 4
// and, at 44100 Hz, 176400 bytes per second. Tests of bad formats spoil one field afterwards or
// pass a bad value in.
plat::PcmFormat Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    plat::PcmFormat f;
    f.tag = plat::PcmTag;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.bytesPerSec = rate * f.blockAlign;
    return f;
}

// A voice holding bytes, filled through its lock.
std::shared_ptr<plat::SoundVoice> Voice(plat::SoundDevice& d, const plat::PcmFormat& f, const std::vector<uint8_t>& bytes) {
    std::shared_ptr<plat::SoundVoice> v;
    EXPECT_EQ(d.CreateVoice(f, static_cast<uint32_t>(bytes.size()), 0x18080, &v), 0);
    // The expectation above does not end the test, so a failed creation returns null here rather
    // than locking through it.
    if (!v) return v;
    void *p1, *p2;
    uint32_t n1, n2;
    EXPECT_EQ(v->Lock(0, static_cast<uint32_t>(bytes.size()), &p1, &n1, &p2, &n2), 0);
    std::memcpy(p1, bytes.data(), n1);
    // A lock that starts at 0 and spans the whole voice does not wrap, so the second part is empty
    // and one copy fills everything.
    EXPECT_EQ(n2, 0u);
    // Needed before playing, since a voice mixes nothing while it is locked.
    v->Unlock(p1, n1, p2, n2);
    return v;
}

// A constant 16-bit stereo level, frames long.
std::vector<uint8_t> Constant(int16_t level, size_t frames) {
    std::vector<uint8_t> v(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        // The masks take the two's complement bytes, so negative levels work too: -30000 is
        // 0x8AD0, stored as 0xD0 and then 0x8A.
        v[2 * i] = static_cast<uint8_t>(level & 0xFF);
        v[2 * i + 1] = static_cast<uint8_t>((level >> 8) & 0xFF);
    }
    return v;
}

// A 16-bit stereo ramp: frame i holds the value i on both channels.
std::vector<uint8_t> Ramp(size_t frames) {
    // The value wraps into negative numbers past frame 32767, so a ramp can identify frames only
    // up to there.
    std::vector<uint8_t> v(frames * 4);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            v[4 * i + 2 * c] = static_cast<uint8_t>(i & 0xFF);
            v[4 * i + 2 * c + 1] = static_cast<uint8_t>((i >> 8) & 0xFF);
        }
    }
    return v;
}

// The result is interleaved: the left sample of frame i is at 2 * i and the right one at 2 * i +
// 1.
std::vector<int16_t> Render(plat::SoundDevice& d, size_t frames) {
    std::vector<int16_t> out(frames * 2);
    d.Render(out.data(), frames);
    return out;
}

uint32_t Status(const plat::SoundVoice& v) {
    uint32_t s = 0;
    v.GetStatus(&s);
    return s;
}

// Gives a count of frames, one past the last frame that is not silent, or 0 if all are. A last
// non-zero sample at index 8818 is in frame 4409 and gives 4410.
size_t LastLoud(const std::vector<int16_t>& out) {
    size_t last = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != 0) last = i / 2 + 1;
    }
    return last;
}

}  // namespace

TEST(SoundDevice, VolumeCurve) {
    auto d = plat::SoundDevice::CreateOffline();
    auto v = Voice(*d, Pcm(2, 44100, 16), Constant(20000, 441));
    struct Case {
        int set;
        // The refused rows come last and expect -10000, the volume set just before them, because a
        // refused call leaves the volume as it was.
        int result;  // <0: refused
        int volume;
        double gain;
    } cases[] = {
        {0, 0, 0, 1.0},
        {-1000, 0, -1000, 0.3162},
        {-2000, 0, -2000, 0.1},
        {-10000, 0, -10000, 0.0},
        {100, -1, -10000, 0.0},
        {-10001, -1, -10000, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        int r = v->SetVolume(c.set);
        EXPECT_EQ(r < 0, c.result < 0);
        // 1 is not a volume a voice can have, so a getter that wrote nothing would be noticed.
        int got = 1;
        v->GetVolume(&got);
        EXPECT_EQ(got, c.volume);
        // Stopping keeps the position, so each case goes back to the start itself.
        v->SetPosition(0);
        v->Play(false);
        std::vector<int16_t> out = Render(*d, 10);
        v->Stop();
        EXPECT_NEAR(out[0], 20000 * c.gain, 1.0);
        if (c.gain == 0.0) {
            // The tolerance above would let a sample of 1 through; at -10000 the output has to be
            // exactly 0.
            EXPECT_EQ(out[0], 0) << "exact silence";
        }
    }
}

TEST(SoundDevice, OneShotReplaysFromTheStart) {
    auto d = plat::SoundDevice::CreateOffline();
    auto v = Voice(*d, Pcm(2, 44100, 16), Ramp(4410));  // 100 ms
    v->Play(false);
    // 590 frames more than the sound has, so the voice meets its end inside a single render and
    // the rest must be silence.
    std::vector<int16_t> first = Render(*d, 5000);
    EXPECT_EQ(LastLoud(first), 4410u);
    EXPECT_EQ(first[2 * 4409], 4409);
    EXPECT_EQ(Status(*v), 0u) << "stopped at its end";
    uint32_t pos = 1;
    v->GetPosition(&pos);
    // Reaching the end puts the position back to 0, which is what lets the next play start over
    // without a call to set it.
    EXPECT_EQ(pos, 0u);

    v->Play(false);
    std::vector<int16_t> second = Render(*d, 3);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[2], 1);
    EXPECT_EQ(second[4], 2);
}

TEST(SoundDevice, PlayWhilePlayingDoesNotRestart) {
    auto d = plat::SoundDevice::CreateOffline();
    auto v = Voice(*d, Pcm(2, 44100, 16), Ramp(4410));
    v->Play(false);
    Render(*d, 2205);
    v->Play(false);
    // Compared as a whole value, so the looping bit must be clear as well.
    EXPECT_EQ(Status(*v), uint32_t(plat::SoundPlaying));
    std::vector<int16_t> rest = Render(*d, 4410);
    EXPECT_EQ(rest[0], 2205) << "goes on where it was";
    EXPECT_EQ(LastLoud(rest), 2205u) << "ends at 100 ms";

    v->Play(true);
    EXPECT_EQ(Status(*v), uint32_t(plat::SoundPlaying | plat::SoundLooping));
    // Three full rounds and 7 frames, so the next frame rendered is the ramp's frame 7.
    Render(*d, 4410 * 3 + 7);
    EXPECT_TRUE(Status(*v) & plat::SoundPlaying) << "a loop goes on";
    std::vector<int16_t> looped = Render(*d, 1);
    EXPECT_EQ(looped[0], 7);
}

TEST(SoundDevice, StopKeepsPositionAndVolume) {
    auto d = plat::SoundDevice::CreateOffline();
    auto v = Voice(*d, Pcm(2, 44100, 16), Ramp(4410));
    v->SetVolume(-600);
    v->Play(false);
    Render(*d, 100);
    v->Stop();
    EXPECT_EQ(Render(*d, 10), std::vector<int16_t>(20, 0));
    uint32_t pos = 0;
    v->GetPosition(&pos);
    // 100 frames of four bytes. The silent render after the stop did not move it.
    EXPECT_EQ(pos, 400u);
    int vol = 0;
    v->GetVolume(&vol);
    EXPECT_EQ(vol, -600);
    // 17640 is the voice's size in bytes and already out of range; the last position that can be
    // set lies before it.
    EXPECT_LT(v->SetPosition(4410 * 4), 0);
    EXPECT_EQ(v->SetPosition(8), 0);
    v->GetPosition(&pos);
    EXPECT_EQ(pos, 8u);
}

TEST(SoundDevice, DuplicateSharesSamplesNotState) {
    auto d = plat::SoundDevice::CreateOffline();
    auto original = Voice(*d, Pcm(2, 44100, 16), Constant(10000, 4410));
    original->SetVolume(-1000);
    original->Play(true);
    // Moves the original to byte 200, so that a duplicate starting at 0 shows the position is not
    // taken over. The volume is.
    Render(*d, 50);
    std::shared_ptr<plat::SoundVoice> dup;
    ASSERT_EQ(d->Duplicate(original, &dup), 0);
    original->Stop();

    int vol = 0;
    dup->GetVolume(&vol);
    EXPECT_EQ(vol, -1000);
    uint32_t pos = 1;
    dup->GetPosition(&pos);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(Status(*dup), 0u) << "stopped";

    dup->Play(false);
    std::vector<int16_t> out = Render(*d, 10);
    // 10000 at -1000, the volume taken over from the original, is 3162.
    EXPECT_NEAR(out[0], 3162, 1);
    original->GetPosition(&pos);
    EXPECT_EQ(pos, 200u) << "the original is untouched";
    EXPECT_EQ(Status(*original), 0u);

    // The samples outlive the original.
    original.reset();
    out = Render(*d, 10);
    EXPECT_NEAR(out[0], 3162, 1);
    // Only the duplicate is counted now; the shared samples live as long as some voice uses them.
    EXPECT_EQ(d->VoiceCount(), 1u);
}

TEST(SoundDevice, ReleaseSilencesAtOnce) {
    auto d = plat::SoundDevice::CreateOffline();
    auto a = Voice(*d, Pcm(2, 44100, 16), Constant(1000, 44100));
    auto b = Voice(*d, Pcm(2, 44100, 16), Constant(2000, 44100));
    a->Play(true);
    b->Play(true);
    EXPECT_EQ(Render(*d, 1)[0], 3000);
    // Dropping the last reference removes the voice from the mix while it is still playing, with
    // no stop beforehand.
    b.reset();
    EXPECT_EQ(Render(*d, 1)[0], 1000);
    a.reset();
    EXPECT_EQ(Render(*d, 1)[0], 0);
    EXPECT_EQ(d->VoiceCount(), 0u);
}

TEST(SoundDevice, EightBitMonoAt22050HasItsPitchAndLength) {
    auto d = plat::SoundDevice::CreateOffline();
    // 441 Hz for 100 ms: 44.1 periods of 100 output frames each.
    auto v = Voice(*d, Pcm(1, 22050, 8), fixture::Sine8(22050, 441, 0.1, 100));
    v->Play(false);
    std::vector<int16_t> out = Render(*d, 6000);
    size_t end = LastLoud(out);
    // 2205 samples at half the output rate last 4410 frames. The sine may end close to zero, so
    // the last non-zero frame can fall slightly earlier.
    EXPECT_GE(end, 4405u);
    EXPECT_LE(end, 4410u);
    int crossings = 0;
    int peak = 0;
    for (size_t i = 1; i < 4400; ++i) {
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "mono on both sides";
        if ((out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++crossings;
        peak = std::max(peak, std::abs(static_cast<int>(out[2 * i])));
    }
    // Two sign changes for each of the 44.1 periods make about 88.
    EXPECT_NEAR(crossings, 88, 2);
    // An 8-bit step is worth 256 in the 16-bit mix, so an amplitude of 100 peaks near 25600; the
    // tolerance is little more than one such step.
    EXPECT_NEAR(peak, 100 * 256, 300);
    EXPECT_EQ(Status(*v), 0u);
}

TEST(SoundDevice, ResamplesLinearly) {
    auto d = plat::SoundDevice::CreateOffline();
    // 22,050 Hz stereo ramp in steps of 1000: every other output frame lies halfway.
    std::vector<uint8_t> bytes(8 * 4);
    for (int i = 0; i < 8; ++i) {
        auto s = static_cast<int16_t>(i * 1000);
        for (int c = 0; c < 2; ++c) {
            bytes[4 * i + 2 * c] = static_cast<uint8_t>(s & 0xFF);
            bytes[4 * i + 2 * c + 1] = static_cast<uint8_t>((s >> 8) & 0xFF);
        }
    }
    auto v = Voice(*d, Pcm(2, 22050, 16), bytes);
    v->Play(false);
    std::vector<int16_t> out = Render(*d, 4);
    EXPECT_EQ(out[0], 0);
    // Output frame 1 falls at source position 0.5, halfway between 0 and 1000.
    EXPECT_EQ(out[2], 500);
    EXPECT_EQ(out[4], 1000);
    EXPECT_EQ(out[6], 1500);
}

TEST(SoundDevice, SumsSaturate) {
    auto d = plat::SoundDevice::CreateOffline();
    auto a = Voice(*d, Pcm(2, 44100, 16), Constant(30000, 100));
    auto b = Voice(*d, Pcm(2, 44100, 16), Constant(30000, 100));
    auto c = Voice(*d, Pcm(2, 44100, 16), Constant(-30000, 100));
    a->Play(false);
    b->Play(false);
    // The sum of 60000 is held at the 16-bit maximum; wrapping round would give a negative sample.
    EXPECT_EQ(Render(*d, 1)[0], 32767);
    // Both have to be silent before the negative case, or the positive and negative levels would
    // cancel out.
    a->Stop();
    b->Stop();
    c->Play(false);
    auto e = Voice(*d, Pcm(2, 44100, 16), Constant(-30000, 100));
    e->Play(false);
    EXPECT_EQ(Render(*d, 1)[0], -32768);
}

TEST(SoundDevice, RefusesFormatsNoOutputTakes) {
    auto d = plat::SoundDevice::CreateOffline();
    struct Case {
        const char* name;
        plat::PcmFormat f;
        uint32_t bytes;
    } cases[] = {
        {"tag 2", [] { auto f = Pcm(2, 44100, 16); f.tag = 2; return f; }(), 400},
        {"no channels", Pcm(0, 44100, 16), 400},
        {"24 bits", Pcm(2, 44100, 24), 600},
        {"block align wrong", [] { auto f = Pcm(2, 44100, 16); f.blockAlign = 2; return f; }(), 400},
        {"rate 0", Pcm(2, 0, 16), 400},
        {"rate above 200,000", Pcm(2, 200001, 16), 400},
        {"less than a frame", Pcm(2, 44100, 16), 3},
        {"larger than the limit", Pcm(2, 44100, 16), 0x10000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<plat::SoundVoice> v;
        // Failures are negative results, and the voice pointer stays null.
        EXPECT_LT(d->CreateVoice(c.f, c.bytes, 0, &v), 0);
        EXPECT_EQ(v, nullptr);
        // Decoded samples handed over meet the same limits (refused before any byte is read).
        EXPECT_LT(d->AdoptVoice(c.f, std::make_unique<uint8_t[]>(4), c.bytes, &v), 0);
        EXPECT_EQ(v, nullptr);
    }
    std::shared_ptr<plat::SoundVoice> none;
    EXPECT_LT(d->AdoptVoice(Pcm(2, 44100, 16), nullptr, 400, &none), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(d->SetOutputFormat(44100, 16, 2), 0);
    // The mix runs at a fixed 44100 Hz, and asking for another rate is an error, not a conversion.
    EXPECT_LT(d->SetOutputFormat(48000, 16, 2), 0);
}

TEST(SoundDevice, LockWrapsAndSilencesWhileHeld) {
    auto d = plat::SoundDevice::CreateOffline();
    auto v = Voice(*d, Pcm(2, 44100, 16), Constant(1000, 100));
    void *p1, *p2;
    uint32_t n1, n2;
    // The voice is 400 bytes long, so 80 bytes from 360 split into 40 up to the end and 40 from
    // the start.
    ASSERT_EQ(v->Lock(360, 80, &p1, &n1, &p2, &n2), 0);
    EXPECT_EQ(n1, 40u);
    EXPECT_EQ(n2, 40u);
    v->Play(true);
    EXPECT_EQ(Render(*d, 1)[0], 0) << "a locked voice mixes nothing";
    v->Unlock(p1, n1, p2, n2);
    EXPECT_EQ(Render(*d, 1)[0], 1000);
    // An offset equal to the size is refused, and so is a length one byte over it. Neither attempt
    // leaves a lock behind, so the unlock after them fails.
    EXPECT_LT(v->Lock(400, 4, &p1, &n1, &p2, &n2), 0);
    EXPECT_LT(v->Lock(0, 401, &p1, &n1, &p2, &n2), 0);
    EXPECT_LT(v->Unlock(p1, n1, p2, n2), 0) << "nothing is locked";
}

TEST(SoundDevice, SilentOutputKeepsTime) {
    // No such driver: SDL audio cannot start and the device plays silently.
    const char* old = getenv("SDL_AUDIODRIVER");
    // Copied because changing the environment may invalidate the string getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "velkaris-none", 1);
    std::unique_ptr<plat::SoundDevice> d;
    testing::internal::CaptureStderr();
    int r = plat::SoundDevice::Create(&d);
    std::string err = testing::internal::GetCapturedStderr();
    // Restored before the first assertion that can leave the test, so that a failure does not pass
    // the bad driver on to later tests.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(r, 0);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->HasOutput());
    EXPECT_NE(err.find("No sound output"), std::string::npos);
    auto v = Voice(*d, Pcm(2, 44100, 16), Constant(1000, 441));  // 10 ms
    v->Play(false);
    EXPECT_TRUE(Status(*v) & plat::SoundPlaying);
    // Nothing is rendered here: the silent output has to consume the 10 ms sound by itself as time
    // passes, and 60 ms leaves it ample room.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Status(*v), 0u) << "a one-shot ends on the silent output too";
}
