/*
 * Mixes the playing voices into 16-bit stereo, resampling each to the output rate by linear
 * interpolation. MixLocked works in chunks: MixVoice adds each voice to a float buffer, which is
 * then clamped and rounded. Positions are 32.32 fixed point, whole frames above and the fraction
 * below. Without an output, CatchUpLocked turns the time gone by into frames and runs the same
 * path with a null buffer. Methods ending in Locked expect the caller to hold the mutex.
 */
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound/SoundVoice.h"

namespace plat {

namespace {

template <int Bits>
inline float SampleAt(const uint8_t* p) {
    if constexpr (Bits == 8) {
        // 8-bit PCM is unsigned with silence at 128; this brings it to the 16-bit scale, 0 to
        // -32768 and 255 to 32512.
        return (static_cast<float>(p[0]) - 128.f) * 256.f;
    } else {
        // Little-endian bytes, and the cast through int16_t restores the sign: FF FF becomes -1,
        // not 65535.
        return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
    }
}

constexpr float FracScale = 1.f / 4294967296.f;

}  // namespace

// frameAt gives a frame's bytes by index; each is read before the next is asked for.
template <int Bits, bool Stereo, typename FrameAt>
static void MixFrames(const SoundSamples& s, FrameAt frameAt, bool looping, float gain, uint64_t* position,
                      bool* playing, float* acc, size_t frames) {
    const uint32_t count = s.frames;
    const uint64_t end = static_cast<uint64_t>(count) << 32;
    // Source frames per output frame: 22,050 Hz gives 0x80000000, half a frame, so every second
    // output frame falls midway between two source frames.
    const uint64_t step = (static_cast<uint64_t>(s.format.samplesPerSec) << 32) / OutputRate;
    constexpr int bytesPerSample = Bits / 8;
    uint64_t pos = *position;
    for (size_t i = 0; i < frames; ++i) {
        uint32_t idx = static_cast<uint32_t>(pos >> 32);
        uint32_t next = idx + 1;
        // The last frame has no successor: a loop blends into frame 0, a single play holds the
        // last value instead of reading past the end.
        if (next >= count) next = looping ? 0 : idx;
        float frac = static_cast<float>(pos & 0xFFFFFFFFu) * FracScale;
        const uint8_t* a = frameAt(idx);
        float l0 = SampleAt<Bits>(a), r0 = 0.f;
        if constexpr (Stereo) r0 = SampleAt<Bits>(a + bytesPerSample);
        const uint8_t* b = frameAt(next);
        float l1 = SampleAt<Bits>(b);
        float left = l0 + (l1 - l0) * frac;
        float right = left;
        if constexpr (Stereo) {
            float r1 = SampleAt<Bits>(b + bytesPerSample);
            right = r0 + (r1 - r0) * frac;
        }
        acc[2 * i] += left * gain;
        acc[2 * i + 1] += right * gain;
        pos += step;
        if (pos >= end) {
            if (looping) {
                // The remainder keeps the fraction, so a loop does not drift: in 100 frames,
                // position 100.5 becomes 0.5. It also copes with a step longer than the whole
                // sound.
                pos %= end;
            } else {
                *playing = false;
                pos = 0;
                break;
            }
        }
    }
    *position = pos;
}

template <typename FrameAt>
static void MixAny(const SoundSamples& s, FrameAt frameAt, bool looping, float gain, uint64_t* position,
                   bool* playing, float* acc, size_t frames) {
    // Mono goes to both sides; of more than two channels, the first two are heard.
    const bool stereo = s.format.channels >= 2;
    if (s.format.bitsPerSample == 8) {
        if (stereo) MixFrames<8, true>(s, frameAt, looping, gain, position, playing, acc, frames);
        else MixFrames<8, false>(s, frameAt, looping, gain, position, playing, acc, frames);
    } else {
        if (stereo) MixFrames<16, true>(s, frameAt, looping, gain, position, playing, acc, frames);
        else MixFrames<16, false>(s, frameAt, looping, gain, position, playing, acc, frames);
    }
}

void SoundMixer::MixVoice(SoundVoice& v, float* acc, size_t frames) {
    const SoundSamples& s = *v.samples_;
    // The voice stays playing at its place while the samples are locked. The test for no frames
    // also keeps the modulo below from dividing by 0.
    if (s.locks > 0 || s.frames == 0) return;
    if (!acc || v.gain_ == 0.f) {
        // Nothing to hear: only the position moves.
        const uint64_t end = static_cast<uint64_t>(s.frames) << 32;
        // Moves the whole chunk at once, with the end rule of MixFrames: a loop wraps, a single
        // play stops and goes back to 0.
        uint64_t pos = v.position_ + v.step_ * frames;
        if (pos >= end) {
            if (v.looping_) {
                pos %= end;
            } else {
                v.playing_ = false;
                pos = 0;
            }
        }
        v.position_ = pos;
        return;
    }
    if (s.bytes) {
        const uint8_t* base = s.bytes.get();
        const uint32_t align = s.format.blockAlign;
        MixAny(s, [base, align](uint32_t i) { return base + static_cast<size_t>(i) * align; }, v.looping_, v.gain_,
               &v.position_, &v.playing_, acc, frames);
    } else {
        MixAny(s, [&v](uint32_t i) { return v.StreamedFrame(i); }, v.looping_, v.gain_, &v.position_, &v.playing_,
               acc, frames);
    }
}

void SoundMixer::MixLocked(int16_t* out, size_t frames) {
    float acc[ChunkFrames * 2];
    while (frames > 0) {
        size_t n = std::min(frames, ChunkFrames);
        if (out) std::fill(acc, acc + 2 * n, 0.f);
        for (SoundVoice* v : voices) {
            // Tested for each chunk, so a voice that ends in one is left out of the next.
            if (v->playing_) MixVoice(*v, out ? acc : nullptr, n);
        }
        if (out) {
            for (size_t k = 0; k < 2 * n; ++k) {
                // Voices summed past full scale saturate instead of wrapping.
                float x = std::clamp(acc[k], -32768.f, 32767.f);
                out[k] = static_cast<int16_t>(std::lrint(x));
            }
            out += 2 * n;
        }
        frames -= n;
    }
}

void SoundMixer::StartSilentClock() {
    // Takes the mutex itself, so it must not be called with the mutex held.
    std::lock_guard<std::mutex> hold(mutex);
    silentClock_ = true;
    last_ = std::chrono::steady_clock::now();
    owedNanos_ = 0;
}

void SoundMixer::CatchUpLocked() {
    if (!silentClock_) return;
    auto now = std::chrono::steady_clock::now();
    auto gone = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
    last_ = now;
    if (gone <= 0) return;
    owedNanos_ += static_cast<uint64_t>(gone);
    uint64_t frames = owedNanos_ * OutputRate / 1000000000u;
    // After a long stall (a debugger, a suspended process) ten seconds is plenty to end every effect.
    constexpr uint64_t MaxFrames = OutputRate * 10u;
    if (frames > MaxFrames) {
        frames = MaxFrames;
        owedNanos_ = 0;
    } else {
        // Time short of a whole frame stays owed, so frequent calls lose none: 1,000,000 ns make
        // 44 frames, worth 997,732 ns, and 2,268 ns are carried over. The capped case drops its
        // remainder instead.
        owedNanos_ -= frames * 1000000000u / OutputRate;
    }
    if (frames) MixLocked(nullptr, static_cast<size_t>(frames));
}

}  // namespace plat
