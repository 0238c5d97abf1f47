#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A small synthesiser for the pack's sounds: oscillators, envelopes, noise and
// a low-pass filter, mixed in floating point and written as 16-bit PCM at
// 44,100 Hz. Deterministic: the same call gives the same samples.
namespace assetgen {

enum class Wave { Sine, Triangle, Square, Saw };

// A short attack, an exponential decay (time constant in seconds; 0 holds)
// and a linear release at the end, so that nothing clicks.
struct Envelope {
    double attack = 0.004;
    double decay = 0.0;
    double release = 0.01;
};

// The envelope's gain at time t of a sound of the given length.
double EnvelopeAt(const Envelope& env, double t, double length);

// A mono mix being built; times in seconds.
class Synth {
public:
    explicit Synth(double seconds);
    // A looping mix wraps what runs past its end to its start: a seamless loop.
    void SetLooping(bool loop) { looping_ = loop; }

    // A tone gliding exponentially from hzStart to hzEnd.
    void Tone(double start, double length, double hzStart, double hzEnd, Wave wave, double amplitude,
              const Envelope& env);
    // A soft bell: a few inharmonic partials, the higher ones dying sooner.
    void Bell(double start, double length, double hz, double amplitude);
    // Noise through a low-pass whose cutoff glides from cutStart to cutEnd (Hz).
    void Noise(double start, double length, double cutStart, double cutEnd, double amplitude, const Envelope& env,
               uint32_t seed);

    size_t Size() const { return samples_.size(); }
    // Scaled so that the loudest sample reaches peak (0..1).
    std::vector<int16_t> ToPcm(double peak) const;
    // Interleaved stereo; the right side is delayed a little for width (wrapped when looping).
    std::vector<int16_t> ToStereoPcm(double peak, double delaySeconds) const;

private:
    void Add(long index, float value);

    std::vector<float> samples_;
    bool looping_ = false;
};

// The pack's effects as mono 16-bit PCM.
std::vector<int16_t> PageRustle();     // a book page turning
std::vector<int16_t> SparkleChime();   // the sparks that open a game
std::vector<int16_t> SplashJingle();   // the splash screen
std::vector<int16_t> LandingThump();   // the character lands
std::vector<int16_t> SinkRumble();     // a die sinks
std::vector<int16_t> DieRoll();        // a rolled die lands
std::vector<int16_t> VanishChime();    // a die starts vanishing
std::vector<int16_t> JumpWhoosh();     // the character jumps
std::vector<int16_t> ClimbTap();       // the character lands on a die top
std::vector<int16_t> CrushJingle();    // a crush takes a penalty back
std::vector<int16_t> GrabClick();      // the character grabs a die
std::vector<int16_t> ReleaseClick();   // the character lets go of a die
// A calm loop of one minute, stereo interleaved, about 10 dB below the effects.
std::vector<int16_t> MusicLoop();

// Generators for the manifest: the member's bytes, WAV or Ogg Vorbis.
bool MakePageSound(std::string* out);      // data/se/b00t00.wav
bool MakeSparkSound(std::string* out);     // data/se/s00s0.ogg
bool MakeSplashSound(std::string* out);    // data/se/info.ogg
bool MakeLandSound(std::string* out);      // data/se/c00d0.ogg
bool MakeSinkSound(std::string* out);      // data/se/c00o0.ogg
bool MakeRollSound(std::string* out);      // data/se/d00r0.ogg
bool MakeVanishSound(std::string* out);    // data/se/d00v0.ogg
bool MakeJumpSound(std::string* out);      // data/se/c00c2.ogg
bool MakeClimbSound(std::string* out);     // data/se/c00c3.ogg
bool MakeRecoverSound(std::string* out);   // data/se/s00r0.ogg
bool MakeGrabSound(std::string* out);      // data/se/d00s0.ogg
bool MakeReleaseSound(std::string* out);   // data/se/d00s1.ogg
bool MakeMusic(std::string* out);          // the loose data/bgm.ogg

}  // namespace assetgen
