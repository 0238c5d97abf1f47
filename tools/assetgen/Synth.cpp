#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "OggWriter.h"
#include "WavFile.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;
constexpr float kEffectQuality = 0.4f;
constexpr float kMusicQuality = 0.3f;

double Oscillator(Wave wave, double phase) {  // phase in cycles
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return std::sin(2.0 * kPi * p);
        case Wave::Triangle: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        case Wave::Square: return p < 0.5 ? 0.7 : -0.7;  // softened: the game's effects are gentle
        case Wave::Saw: return 2.0 * p - 1.0;
    }
    return 0.0;
}

// xorshift32: the same noise on every run.
struct NoiseSource {
    uint32_t state;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

bool Ogg(const std::vector<int16_t>& pcm, int channels, float quality, std::string* out) {
    return EncodeOggVorbis(pcm, channels, kSampleRate, quality, out);
}

}  // namespace

double EnvelopeAt(const Envelope& env, double t, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    double g = env.attack > 0.0 ? std::min(1.0, t / env.attack) : 1.0;
    if (env.decay > 0.0 && t > env.attack) g *= std::exp(-(t - env.attack) / env.decay);
    double left = length - t;
    if (env.release > 0.0 && left < env.release) g *= left / env.release;
    return g;
}

Synth::Synth(double seconds) : samples_(static_cast<size_t>(std::lround(seconds * kRate)), 0.f) {}

void Synth::Add(long index, float value) {
    const long n = static_cast<long>(samples_.size());
    if (n == 0) return;
    if (looping_) index = ((index % n) + n) % n;
    if (index < 0 || index >= n) return;
    samples_[static_cast<size_t>(index)] += value;
}

void Synth::Tone(double start, double length, double hzStart, double hzEnd, Wave wave, double amplitude,
                 const Envelope& env) {
    const long first = std::lround(start * kRate);
    const long count = std::lround(length * kRate);
    const double glide = std::log(hzEnd / hzStart);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = i / kRate;
        const double hz = hzStart * std::exp(glide * t / length);
        phase += hz / kRate;
        Add(first + i, static_cast<float>(amplitude * EnvelopeAt(env, t, length) * Oscillator(wave, phase)));
    }
}

void Synth::Bell(double start, double length, double hz, double amplitude) {
    // Partials of a small struck bar: 1, 2.76, 5.40 times the fundamental.
    const double ratios[] = {1.0, 2.76, 5.40};
    const double levels[] = {1.0, 0.35, 0.12};
    const double decays[] = {length * 0.35, length * 0.15, length * 0.07};
    for (int k = 0; k < 3; ++k) {
        Envelope env{0.002, decays[k], 0.02};
        Tone(start, length, hz * ratios[k], hz * ratios[k], Wave::Sine, amplitude * levels[k], env);
    }
}

void Synth::Noise(double start, double length, double cutStart, double cutEnd, double amplitude,
                  const Envelope& env, uint32_t seed) {
    NoiseSource noise{seed ? seed : 1u};
    const long first = std::lround(start * kRate);
    const long count = std::lround(length * kRate);
    const double glide = std::log(cutEnd / cutStart);
    double low = 0.0;
    for (long i = 0; i < count; ++i) {
        const double t = i / kRate;
        const double cut = cutStart * std::exp(glide * t / length);
        const double a = 1.0 - std::exp(-2.0 * kPi * cut / kRate);
        low += a * (noise.Next() - low);
        Add(first + i, static_cast<float>(amplitude * EnvelopeAt(env, t, length) * low));
    }
}

std::vector<int16_t> Synth::ToPcm(double peak) const {
    float loudest = 0.f;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    const double scale = loudest > 0.f ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> pcm(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(samples_[i] * scale), -32768L, 32767L));
    }
    return pcm;
}

std::vector<int16_t> Synth::ToStereoPcm(double peak, double delaySeconds) const {
    std::vector<int16_t> mono = ToPcm(peak);
    const size_t n = mono.size();
    size_t delay = static_cast<size_t>(std::lround(delaySeconds * kRate));
    if (delay >= n) delay = 0;
    std::vector<int16_t> pcm(n * 2);
    for (size_t i = 0; i < n; ++i) {
        pcm[2 * i] = mono[i];
        if (i >= delay) pcm[2 * i + 1] = mono[i - delay];
        else if (looping_) pcm[2 * i + 1] = mono[n - delay + i];
    }
    return pcm;
}

std::vector<int16_t> PageRustle() {
    // Paper: a few bright noise grains over a soft swish, 0.4 s.
    Synth s(0.4);
    s.Noise(0.0, 0.38, 900, 2500, 0.35, {0.12, 0.0, 0.2}, 11);
    const double grains[] = {0.03, 0.09, 0.14, 0.22, 0.27};
    for (int i = 0; i < 5; ++i) s.Noise(grains[i], 0.05, 6000, 3000, 0.5, {0.003, 0.012, 0.01}, 20u + i);
    return s.ToPcm(0.6);
}

std::vector<int16_t> SparkleChime() {
    // A rising shower of small bells over a shimmer, 1.5 s.
    Synth s(1.5);
    const double notes[] = {84, 88, 91, 96, 93, 98, 100, 103};
    for (int i = 0; i < 8; ++i) s.Bell(0.06 * i + 0.01 * (i % 3), 0.9, MidiHz(notes[i]), 0.4 - 0.02 * i);
    s.Noise(0.0, 1.4, 7000, 9000, 0.08, {0.2, 0.4, 0.3}, 5);
    return s.ToPcm(0.7);
}

std::vector<int16_t> SplashJingle() {
    // A short welcoming arpeggio, C E G C, with a soft chord under the last note; 2.4 s.
    Synth s(2.4);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) s.Bell(0.18 * i, 1.6, MidiHz(notes[i]), 0.5);
    for (double n : {60.0, 64.0, 67.0}) s.Tone(0.54, 1.8, MidiHz(n), MidiHz(n), Wave::Triangle, 0.12, {0.15, 0.6, 0.5});
    return s.ToPcm(0.75);
}

std::vector<int16_t> LandingThump() {
    // Feet on the floor: a low falling thump with a soft scuff, 0.18 s.
    Synth s(0.18);
    s.Tone(0.0, 0.18, 140, 55, Wave::Sine, 0.9, {0.002, 0.05, 0.03});
    s.Noise(0.0, 0.06, 1800, 600, 0.3, {0.001, 0.015, 0.02}, 3);
    return s.ToPcm(0.7);
}

std::vector<int16_t> SinkRumble() {
    // A die sinking away: a low rumble that falls and fades, 0.5 s.
    Synth s(0.5);
    s.Noise(0.0, 0.5, 300, 90, 0.9, {0.03, 0.2, 0.15}, 7);
    s.Tone(0.0, 0.5, 75, 38, Wave::Sine, 0.5, {0.02, 0.22, 0.15});
    return s.ToPcm(0.7);
}

std::vector<int16_t> DieRoll() {
    // A wooden die landing on its face: a hollow knock, 0.16 s.
    Synth s(0.16);
    s.Tone(0.0, 0.16, 260, 150, Wave::Triangle, 0.8, {0.001, 0.035, 0.03});
    s.Tone(0.0, 0.08, 620, 480, Wave::Sine, 0.3, {0.001, 0.015, 0.02});
    s.Noise(0.0, 0.03, 4000, 1500, 0.35, {0.0005, 0.006, 0.01}, 13);
    return s.ToPcm(0.7);
}

std::vector<int16_t> VanishChime() {
    // A clear two-note chime with a sparkle on top, 0.45 s.
    Synth s(0.45);
    s.Bell(0.0, 0.45, MidiHz(81), 0.5);
    s.Bell(0.04, 0.41, MidiHz(88), 0.35);
    s.Noise(0.0, 0.3, 8000, 6000, 0.06, {0.01, 0.1, 0.1}, 17);
    return s.ToPcm(0.65);
}

std::vector<int16_t> JumpWhoosh() {
    // Air rushing past: noise whose brightness rises and falls, 0.25 s.
    Synth s(0.25);
    s.Noise(0.0, 0.25, 400, 3000, 0.9, {0.09, 0.0, 0.14}, 19);
    s.Tone(0.0, 0.2, 300, 520, Wave::Sine, 0.12, {0.05, 0.0, 0.12});
    return s.ToPcm(0.55);
}

std::vector<int16_t> ClimbTap() {
    // A light step onto a die top, 0.09 s.
    Synth s(0.09);
    s.Tone(0.0, 0.09, 420, 300, Wave::Triangle, 0.7, {0.001, 0.02, 0.02});
    s.Noise(0.0, 0.02, 5000, 2000, 0.25, {0.0005, 0.005, 0.008}, 23);
    return s.ToPcm(0.6);
}

std::vector<int16_t> CrushJingle() {
    // A crunch, then a bright rising pair that says "won back", 0.5 s.
    Synth s(0.5);
    s.Noise(0.0, 0.08, 2500, 800, 0.6, {0.001, 0.03, 0.02}, 29);
    s.Tone(0.06, 0.2, MidiHz(72), MidiHz(72), Wave::Square, 0.25, {0.005, 0.1, 0.04});
    s.Tone(0.2, 0.3, MidiHz(79), MidiHz(79), Wave::Square, 0.25, {0.005, 0.13, 0.08});
    s.Bell(0.2, 0.3, MidiHz(91), 0.2);
    return s.ToPcm(0.65);
}

std::vector<int16_t> GrabClick() {
    // A short upward click, 0.06 s.
    Synth s(0.06);
    s.Tone(0.0, 0.06, 900, 1700, Wave::Sine, 0.7, {0.001, 0.015, 0.015});
    s.Noise(0.0, 0.01, 6000, 4000, 0.2, {0.0005, 0.003, 0.004}, 31);
    return s.ToPcm(0.5);
}

std::vector<int16_t> ReleaseClick() {
    // The grab's click turned downward, 0.06 s.
    Synth s(0.06);
    s.Tone(0.0, 0.06, 1500, 800, Wave::Sine, 0.7, {0.001, 0.015, 0.015});
    s.Noise(0.0, 0.01, 5000, 3000, 0.2, {0.0005, 0.003, 0.004}, 37);
    return s.ToPcm(0.5);
}

std::vector<int16_t> MusicLoop() {
    // 64 beats at 64 per minute: 16 bars of Cmaj7, Am7, Fmaj7, G6 with a
    // soft pad, a bass note per bar and a quiet bell arpeggio in eighths.
    constexpr double beat = 60.0 / 64.0;
    Synth s(64 * beat);
    s.SetLooping(true);
    const double chords[4][4] = {{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 16; ++bar) {
        const double* chord = chords[bar % 4];
        const double t = bar * 4 * beat;
        for (int k = 0; k < 4; ++k) {
            // Each pad note overlaps into the next bar, wrapping at the loop's end.
            s.Tone(t, 5 * beat, MidiHz(chord[k]), MidiHz(chord[k]), Wave::Triangle, 0.05, {1.2, 0.0, 1.6});
        }
        s.Tone(t, 4 * beat, MidiHz(chord[0] - 24), MidiHz(chord[0] - 24), Wave::Sine, 0.22, {0.02, 1.5, 0.4});
        for (int e = 0; e < 8; ++e) {
            // The arpeggio rests in every fourth bar so the loop breathes.
            if (bar % 4 == 3 && e >= 4) break;
            const double note = chord[pattern[e]] + 12 + ((bar / 4) % 2 == 1 && e == 3 ? 12 : 0);
            s.Bell(t + e * beat / 2, 1.2, MidiHz(note), 0.09);
        }
    }
    // Peak about -12 dBFS: ten decibels or so below the effects.
    return s.ToStereoPcm(0.25, 0.012);
}

bool MakePageSound(std::string* out) {
    *out = EncodeWav(PageRustle(), 1);
    return true;
}
bool MakeSparkSound(std::string* out) { return Ogg(SparkleChime(), 1, kEffectQuality, out); }
bool MakeSplashSound(std::string* out) { return Ogg(SplashJingle(), 1, kEffectQuality, out); }
bool MakeLandSound(std::string* out) { return Ogg(LandingThump(), 1, kEffectQuality, out); }
bool MakeSinkSound(std::string* out) { return Ogg(SinkRumble(), 1, kEffectQuality, out); }
bool MakeRollSound(std::string* out) { return Ogg(DieRoll(), 1, kEffectQuality, out); }
bool MakeVanishSound(std::string* out) { return Ogg(VanishChime(), 1, kEffectQuality, out); }
bool MakeJumpSound(std::string* out) { return Ogg(JumpWhoosh(), 1, kEffectQuality, out); }
bool MakeClimbSound(std::string* out) { return Ogg(ClimbTap(), 1, kEffectQuality, out); }
bool MakeRecoverSound(std::string* out) { return Ogg(CrushJingle(), 1, kEffectQuality, out); }
bool MakeGrabSound(std::string* out) { return Ogg(GrabClick(), 1, kEffectQuality, out); }
bool MakeReleaseSound(std::string* out) { return Ogg(ReleaseClick(), 1, kEffectQuality, out); }
bool MakeMusic(std::string* out) { return Ogg(MusicLoop(), 2, kMusicQuality, out); }

}  // namespace assetgen
