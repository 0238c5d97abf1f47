// The menu cursor and confirm sound: a soft, short two-partial blip that
// glides down a little in pitch.
#include <cmath>
#include <vector>

#include "Manifest.h"
#include "WavFile.h"

namespace assetgen {

bool MakeCursorSound(std::string* out) {
    constexpr float kSeconds = 0.07f;
    constexpr float kPi = 3.14159265358979f;
    const int n = static_cast<int>(kSeconds * kSampleRate);
    std::vector<float> s(static_cast<size_t>(n));
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float freq = 1100.0f + 450.0f * std::exp(-t / 0.012f);
        phase += 2.0 * kPi * freq / kSampleRate;
        const float attack = std::min(1.0f, t / 0.0015f);
        const float release = std::min(1.0f, (kSeconds - t) / 0.008f);
        const float env = attack * release * std::exp(-t / 0.02f);
        const float tone = std::sin(static_cast<float>(phase)) + 0.22f * std::sin(static_cast<float>(2.0 * phase));
        s[static_cast<size_t>(i)] = 0.42f * env * tone;
    }
    *out = EncodeWav(ToPcm16(s), 1);
    return true;
}

}  // namespace assetgen
