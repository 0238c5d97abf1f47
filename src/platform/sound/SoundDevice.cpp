/*
 * Opens the audio output and makes the voices that the shared mixer plays. SDL calls Callback on
 * its own thread, which mixes under the mixer's mutex, and code here that touches the voice list
 * takes the same mutex. The three ways to make a voice check their arguments first and meet in
 * ListVoice; Duplicate adds a second voice over existing samples. If no device opens, the mixer
 * keeps time by a silent clock and Create still succeeds.
 */
#include "platform/sound/SoundDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/sound/SoundMixer.h"

namespace plat {

SoundDevice::SoundDevice() : mixer_(std::make_shared<SoundMixer>()) {}

int SoundDevice::Create(std::unique_ptr<SoundDevice>* out) {
    if (!out) return SoundErrInvalidParam;
    std::unique_ptr<SoundDevice> d(new (std::nothrow) SoundDevice());
    if (!d) return SoundErrOutOfMemory;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // Kept apart from deviceId_: the subsystem can start and the opening still fail, and the
        // destructor must then quit it with no device to close.
        d->audioInit_ = true;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(OutputRate);
        want.format = AUDIO_S16SYS;
        want.channels = OutputChannels;
        want.samples = 1024;
        want.callback = &SoundDevice::Callback;
        // A plain pointer that SDL keeps, so the mixer has to outlive the open device; the
        // destructor closes the device before mixer_ goes.
        want.userdata = d->mixer_.get();
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware takes.
        d->deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (d->deviceId_ == 0) {
            std::fprintf(stderr, "No sound output (%s); sounds play silently.\n", SDL_GetError());
        } else {
            // SDL opens a device paused; the callback does not run before this.
            SDL_PauseAudioDevice(d->deviceId_, 0);
        }
    } else {
        std::fprintf(stderr, "No sound output (%s); sounds play silently.\n", SDL_GetError());
    }
    if (d->deviceId_ == 0) d->mixer_->StartSilentClock();
    *out = std::move(d);
    return SoundOk;
}

std::unique_ptr<SoundDevice> SoundDevice::CreateOffline() {
    return std::unique_ptr<SoundDevice>(new SoundDevice());
}

SoundDevice::~SoundDevice() {
    // Closing waits for a running callback, so the mixer is ours alone afterwards.
    if (deviceId_) SDL_CloseAudioDevice(deviceId_);
    {
        std::lock_guard<std::mutex> hold(mixer_->mutex);
        mixer_->StopClock();
    }
    if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* mixer = static_cast<SoundMixer*>(user);
    std::lock_guard<std::mutex> hold(mixer->mutex);
    // A stereo frame of 16-bit samples takes 4 bytes, so a 4096-byte stream asks for 1024 frames.
    mixer->MixLocked(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 4);
}

int SoundDevice::SetCooperation(NativeWindow*, int) { return SoundOk; }

int SoundDevice::SetOutputFormat(uint32_t rate, uint16_t bits, uint16_t channels) {
    if (rate != OutputRate || bits != OutputBits || channels != OutputChannels) return SoundErrInvalidParam;
    return SoundOk;
}

int SoundDevice::CreateVoice(const PcmFormat& format, uint32_t bytes, uint32_t, std::shared_ptr<SoundVoice>* out) {
    if (!out || !Playable(format, bytes)) return SoundErrInvalidParam;
    std::unique_ptr<uint8_t[]> zeroed(new (std::nothrow) uint8_t[bytes]());
    if (!zeroed) return SoundErrOutOfMemory;
    return AdoptVoice(format, std::move(zeroed), bytes, out);
}

int SoundDevice::AdoptVoice(const PcmFormat& format, std::unique_ptr<uint8_t[]> pcm, uint32_t bytes,
                            std::shared_ptr<SoundVoice>* out) {
    // pcm carries no length of its own: the caller must give at least the stated number of bytes,
    // since the mixer reads by that size.
    if (!out || !pcm || !Playable(format, bytes)) return SoundErrInvalidParam;
    auto samples = std::make_shared<SoundSamples>();
    samples->bytes = std::move(pcm);
    return ListVoice(std::move(samples), format, bytes, out);
}

int SoundDevice::StreamVoice(const PcmFormat& format, uint32_t frames,
                             std::function<std::unique_ptr<SoundStream>()> open, std::shared_ptr<SoundVoice>* out) {
    // The division keeps frames * blockAlign within 32 bits before it is multiplied: at a block
    // align of 4 the most is 67,108,863 frames. Playable has not run yet, so a block align of 0 is
    // raised to 1 here and refused by Playable afterwards.
    if (!out || !open || frames == 0 || frames > VoiceMaxBytes / std::max<uint32_t>(format.blockAlign, 1u) ||
        !Playable(format, frames * format.blockAlign))
        return SoundErrInvalidParam;
    auto samples = std::make_shared<SoundSamples>();
    // The samples' bytes stay empty, and that is what sends MixVoice to StreamedFrame for these
    // voices.
    samples->openStream = std::move(open);
    return ListVoice(std::move(samples), format, frames * format.blockAlign, out);
}

int SoundDevice::ListVoice(std::shared_ptr<SoundSamples> samples, const PcmFormat& format, uint32_t bytes,
                           std::shared_ptr<SoundVoice>* out) {
    samples->size = bytes;
    // Playable has ruled out a block align of 0 and less than one frame. An incomplete last frame
    // is dropped: 10 bytes at a block align of 4 make 2 frames.
    samples->frames = bytes / format.blockAlign;
    samples->format = format;
    samples->format.extraSize = 0;
    std::shared_ptr<SoundVoice> voice(new SoundVoice(mixer_, std::move(samples)));
    try {
        std::lock_guard<std::mutex> hold(mixer_->mutex);
        // The list holds plain pointers and does not keep a voice alive; a voice must be off the
        // list before it is destroyed.
        mixer_->voices.push_back(voice.get());
    } catch (const std::bad_alloc&) {
        return SoundErrOutOfMemory;  // the voice was never listed; its destructor finds nothing
    }
    *out = std::move(voice);
    return SoundOk;
}

bool SoundDevice::Playable(const PcmFormat& format, uint32_t bytes) {
    const uint32_t bits = format.bitsPerSample;
    // The channel test comes first for a reason: with it, the block align that matches is never 0,
    // for example 2 * 16 / 8 = 4, and ListVoice can divide by it.
    return format.tag == PcmTag && format.channels != 0 && (bits == 8 || bits == 16) &&
           format.blockAlign == format.channels * bits / 8 && format.samplesPerSec != 0 &&
           format.samplesPerSec <= VoiceMaxRate && bytes >= format.blockAlign && bytes <= VoiceMaxBytes;
}

int SoundDevice::Duplicate(const std::shared_ptr<SoundVoice>& from, std::shared_ptr<SoundVoice>* out) {
    // A voice of another device is refused, because its fields are guarded by another mixer's
    // mutex than the one locked below.
    if (!from || !out || from->mixer_ != mixer_) return SoundErrInvalidParam;
    std::shared_ptr<SoundVoice> voice(new SoundVoice(mixer_, from->samples_));
    try {
        std::lock_guard<std::mutex> hold(mixer_->mutex);
        mixer_->CatchUpLocked();
        voice->volume_ = from->volume_;
        voice->gain_ = from->gain_;
        mixer_->voices.push_back(voice.get());
    } catch (const std::bad_alloc&) {
        return SoundErrOutOfMemory;
    }
    *out = std::move(voice);
    return SoundOk;
}

void SoundDevice::Render(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    // A null out is allowed by the mixer: the voices move on and nothing is written.
    mixer_->MixLocked(out, frames);
}

size_t SoundDevice::VoiceCount() const {
    std::lock_guard<std::mutex> hold(mixer_->mutex);
    return mixer_->voices.size();
}

}  // namespace plat
