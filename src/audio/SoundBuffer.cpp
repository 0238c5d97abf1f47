/*
 * Wraps one shared voice, which creating or duplicating replaces and Release drops. Given a tick
 * count, Play and Stop save the current volume and set a step; UpdateFade then moves the voice by
 * that step each tick and ends the fade. Volumes are hundredths of a decibel, 0 at full level and
 * negative below.
 */
#include "audio/SoundBuffer.h"

#include "audio/WavSoundSource.h"
#include "platform/sound/SoundDevice.h"

SoundBuffer::SoundBuffer(plat::SoundDevice* dev, WavSoundSource* source, uint32_t flags) : device(dev) {
    CreateFromSource(source, flags);
}

SoundBuffer::SoundBuffer(plat::SoundDevice* dev, const SoundBuffer* shared) : device(dev) { Duplicate(shared); }

SoundBuffer::SoundBuffer(plat::SoundDevice* dev, std::shared_ptr<plat::SoundVoice> voice)
    : device(dev), buffer(std::move(voice)) {}

SoundBuffer::~SoundBuffer() { Release(); }

void SoundBuffer::Release() { buffer.reset(); }

// A null source leaves the present voice alone; past that check it is gone even if creation fails.
bool SoundBuffer::CreateFromSource(WavSoundSource* source, uint32_t) {
    if (!source) return false;
    Release();
    if (!device || !source->Pcm()) return false;
    // Read before the call, since arguments are evaluated in no fixed order and TakePcm takes the
    // samples away.
    const uint32_t bytes = source->PcmSize();
    std::shared_ptr<plat::SoundVoice> voice;
    if (device->AdoptVoice(source->Format(), source->TakePcm(), bytes, &voice) < 0) return false;
    buffer = std::move(voice);
    return true;
}

bool SoundBuffer::Duplicate(const SoundBuffer* shared) {
    if (!shared || !shared->buffer) return false;
    Release();
    if (!device) return false;
    std::shared_ptr<plat::SoundVoice> voice;
    if (device->Duplicate(shared->buffer, &voice) < 0) return false;
    buffer = std::move(voice);
    return true;
}

uint32_t SoundBuffer::GetStatus() const {
    uint32_t status = 0;
    if (!buffer || buffer->GetStatus(&status) < 0) return 0;
    return status;
}

// Both volume calls need a voice; their callers check buffer first.
int SoundBuffer::GetVolume(int* out) const { return buffer->GetVolume(out); }
int SoundBuffer::SetVolume(int centibels) { return buffer->SetVolume(centibels); }

bool SoundBuffer::Play(bool loop, int fadeTicks) {
    if (!buffer) return false;
    // Drops a fade that an immediate Stop left unfinished.
    fadeStep = 0;
    int current = 0;
    if (GetVolume(&current) < 0) return false;
    savedVolume = current;
    if (fadeTicks != 0) {
        // A saved volume of -2000 over 40 ticks gives 8000 / 40 = 200 a tick. The division
        // truncates, so the climb can run longer than asked; UpdateFade caps it at savedVolume.
        fadeStep = (savedVolume + 10000) / fadeTicks;
        SetVolume(plat::VolumeSilence);
    }
    return buffer->Play(loop) >= 0;
}

void SoundBuffer::Stop(int fadeTicks) {
    if (!buffer) return;
    int current = 0;
    if (fadeTicks == 0 || GetVolume(&current) < 0) {
        buffer->Stop();
        return;
    }
    savedVolume = current;
    // Negative, so UpdateFade lowers the volume and stops the voice at silence: from 0 over 50
    // ticks, -200 a tick.
    fadeStep = (-10000 - savedVolume) / fadeTicks;
}

void SoundBuffer::UpdateFade() {
    if (!buffer || fadeStep == 0) return;
    if (!(GetStatus() & plat::SoundPlaying)) return;
    int current = 0;
    if (GetVolume(&current) < 0) return;
    int v = current + fadeStep;
    if (fadeStep > 0) {
        if (v > savedVolume) {
            v = savedVolume;
            fadeStep = 0;
        }
        SetVolume(v);
    } else if (v > plat::VolumeSilence) {
        SetVolume(v);
    } else {
        savedVolume = plat::VolumeSilence;
        fadeStep = 0;
        buffer->Stop();
    }
}

void SoundBuffer::SetVolumePercent(uint8_t percent) {
    if (!buffer) return;
    // Above 100 the value is positive and the device refuses it.
    SetVolume((static_cast<int>(percent) - 100) * 100);
}

uint8_t SoundBuffer::GetAttenuationDb() const {
    int v = 0;
    if (!buffer || GetVolume(&v) < 0) return 0;
    // 75 percent is set as -2500 and reads back here as 25.
    return static_cast<uint8_t>(-v / 100);
}

int SoundBuffer::RestoreIfLost(int* restored) {
    if (!buffer) return 0;
    if (restored) *restored = 0;
    uint32_t status = 0;
    int r = buffer->GetStatus(&status);
    if (r < 0) return r;
    if (!(status & plat::SoundLost)) return 1;
    buffer->Restore();
    if (restored) *restored = 1;
    return 0;
}

int SoundBuffer::Rewind() {
    if (!buffer) return 1;
    return buffer->SetPosition(0);
}
