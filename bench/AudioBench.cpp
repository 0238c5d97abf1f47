/*
 * Times two sides of the sound code: decoding a sound file held in memory, and mixing sixteen
 * looping voices into one output buffer. The files are read once into a static list before the
 * timed loop begins, so password, archive and disk work stay out of the decode times. The mixing
 * half needs no files: it fills its voices with generated waves on an offline device.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "audio/WavSoundSource.h"
#include "platform/sound/SoundDevice.h"
#include "resources/ArchivePassword.h"
#include "resources/Directory.h"
#include "resources/ZipArchive.h"

namespace {

// Every sound the game reads: the pack's members and the loose music.
const char* const kPackSounds[] = {
    "data/se/m00c0.wav", "data/se/b00t00.wav", "data/se/s00s0.ogg", "data/se/info.ogg",  "data/se/c00d0.ogg",
    "data/se/c00o0.ogg", "data/se/d00r0.ogg",  "data/se/d00v0.ogg", "data/se/c00c2.ogg", "data/se/c00c3.ogg",
    "data/se/s00r0.ogg", "data/se/d00s0.ogg",  "data/se/d00s1.ogg",
};

struct Sound {
    std::string name;
    FileBuffer bytes;
};

// A file that cannot be loaded is left out, so later sounds move down one index. With all thirteen
// pack members present the music sits at index 13; with one missing it sits at 12, and the run for
// 13 is skipped with an error.
std::vector<Sound>& PackSounds() {
    static std::vector<Sound> sounds = [] {
        std::vector<Sound> all;
        ZipArchive pack(ArchivePassword().c_str());
        pack.AddArchive("data/mvk.dat");
        for (const char* name : kPackSounds) {
            Sound s{name, {}};
            if (pack.LoadFile(name, &s.bytes)) all.push_back(std::move(s));
        }
        Directory loose;
        Sound music{"./data/bgm.ogg", {}};
        if (loose.LoadFile(music.name.c_str(), &music.bytes)) all.push_back(std::move(music));
        return all;
    }();
    return sounds;
}

void DecodePackSound(benchmark::State& state) {
    std::vector<Sound>& sounds = PackSounds();
    const auto index = static_cast<size_t>(state.range(0));
    if (index >= sounds.size()) {
        state.SkipWithError("sound not in the pack");
        return;
    }
    const Sound& s = sounds[index];
    state.SetLabel(s.name);
    const auto size = static_cast<uint32_t>(s.bytes.Size());
    for (auto _ : state) {
        // Each pass makes a fresh source, so its creation and destruction count towards the time.
        std::unique_ptr<WavSoundSource> source = MakeSoundSource(s.bytes.Data(), size);
        bool ok = source->LoadFromMemory(s.bytes.Data(), size);
        benchmark::DoNotOptimize(ok);
    }
    // Counts the bytes of the file as stored, not the decoded samples.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(DecodePackSound)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// One second of output with 16 voices playing: 8 at the output rate, 8 at
// 22,050 Hz mono 8-bit, all looping at different volumes.
void MixSixteenVoices(benchmark::State& state) {
    SoundPlayer player;
    player.CreateOn(plat::SoundDevice::CreateOffline(), nullptr, SoundPlayer::PriorityLevel);
    plat::SoundDevice& device = *player.Device();
    std::vector<std::shared_ptr<plat::SoundVoice>> voices;
    for (int i = 0; i < 16; ++i) {
        plat::PcmFormat f;
        f.tag = plat::PcmTag;
        f.channels = i < 8 ? 2 : 1;
        f.bitsPerSample = i < 8 ? 16 : 8;
        f.samplesPerSec = i < 8 ? 44100 : 22050;
        f.blockAlign = static_cast<uint16_t>(f.channels * f.bitsPerSample / 8);
        f.bytesPerSec = f.samplesPerSec * f.blockAlign;
        // Half a second of sound: 22050 * 4 = 88200 bytes for the first eight voices, 11025 * 1
        // for the rest. A second of output therefore runs past the end and needs the looping.
        const uint32_t bytes = f.samplesPerSec / 2 * f.blockAlign;
        std::shared_ptr<plat::SoundVoice> v;
        device.CreateVoice(f, bytes, SoundBuffer::EffectFlags, &v);
        void *p1, *p2;
        uint32_t n1, n2;
        v->Lock(0, bytes, &p1, &n1, &p2, &n2);
        auto* b = static_cast<uint8_t*>(p1);
        // Bytes swing between 68 and 188, faster for a higher i, so that no two voices hold the
        // same wave.
        for (uint32_t k = 0; k < n1; ++k) b[k] = static_cast<uint8_t>(128 + 60 * std::sin(k * 0.05 * (i + 1)));
        v->Unlock(p1, n1, p2, n2);
        v->SetVolume(-100 * i);
        v->Play(true);
        voices.push_back(std::move(v));
    }
    // Render is given frames, not values: 44100 stereo frames need 88200 samples here.
    std::vector<int16_t> out(44100 * 2);
    for (auto _ : state) {
        device.Render(out.data(), 44100);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixSixteenVoices)->Unit(benchmark::kMillisecond);

}  // namespace
