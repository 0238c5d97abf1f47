/*
 * Starts sounds on one device and follows each by id until it ends. Play lists a weak reference to
 * the caller's buffer, StopFade and StopBuffer look entries up, and Update advances their fades
 * and drops those no longer playing. A fade moves only while its entry is listed and Update keeps
 * being called.
 */
#include "audio/SoundPlayer.h"

#include <new>

#include "audio/SoundBuffer.h"
#include "platform/sound/SoundDevice.h"

SoundPlayer::SoundPlayer() = default;

SoundPlayer::~SoundPlayer() {
    playing.clear();
    device.reset();
}

int SoundPlayer::Create(plat::NativeWindow* window, int cooperativeLevel) {
    // The old device closes before a new one opens, so a failed Create leaves none.
    device.reset();
    std::unique_ptr<plat::SoundDevice> d;
    int r = plat::SoundDevice::Create(&d);
    if (r < 0) return r;
    return CreateOn(std::move(d), window, cooperativeLevel);
}

int SoundPlayer::CreateOn(std::unique_ptr<plat::SoundDevice> d, plat::NativeWindow* window, int cooperativeLevel) {
    device = std::move(d);
    if (!device) return plat::SoundErrInvalidParam;
    int r = device->SetCooperation(window, cooperativeLevel);
    if (r < 0) return r;
    playing.clear();
    lastId = 0;
    return plat::SoundOk;
}

int SoundPlayer::SetPrimaryFormat() {
    if (!device) return plat::SoundErrNotInitialised;
    return device->SetOutputFormat(plat::OutputRate, plat::OutputBits, plat::OutputChannels);
}

int SoundPlayer::Play(SoundBuffer* buffer, bool loop, int fadeTicks) {
    if (!buffer) return 0;
    int32_t id = ++lastId;
    try {
        // Listed before it starts, so running out of memory here cannot leave a sound playing that
        // the list does not know.
        playing.push_back(PlayEntry{id, buffer->Watch()});
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // A failed start stays listed; the next update forgets it.
    if (!buffer->Play(loop, fadeTicks)) return 0;
    return id;
}

// True means the id was listed, even if its sound had already ended. A sound stopped with 0 ticks
// stays listed until the next Update.
bool SoundPlayer::StopFade(int id, int fadeTicks) {
    if (id == 0) return false;
    for (auto it = playing.begin(); it != playing.end(); ++it) {
        if (it->id != id) continue;
        std::shared_ptr<SoundBuffer> b = it->buffer.lock();
        bool plays = b && (b->GetStatus() & plat::SoundPlaying);
        if (plays || fadeTicks == 0) {
            // Listed on, so that the updates advance the fade.
            if (b) b->Stop(fadeTicks);
        } else {
            playing.erase(it);
        }
        return true;
    }
    return false;
}

bool SoundPlayer::StopBuffer(SoundBuffer* buffer, int fadeTicks) {
    if (!buffer) return false;
    for (auto it = playing.begin(); it != playing.end(); ++it) {
        std::shared_ptr<SoundBuffer> b = it->buffer.lock();
        // An expired entry locks to null and never matches, as buffer is not null here.
        if (b.get() != buffer) continue;
        if (b->GetStatus() & plat::SoundPlaying) {
            b->Stop(fadeTicks);
            playing.erase(it);
        }
        return true;
    }
    return false;
}

void SoundPlayer::Update() {
    for (auto it = playing.begin(); it != playing.end();) {
        // The lock shows that the buffer exists but does not keep it alive: it holds only the
        // token behind Watch. The owner must not delete the buffer during this call.
        std::shared_ptr<SoundBuffer> b = it->buffer.lock();
        // A deleted buffer counts as status 0 and so leaves the list below.
        uint32_t status = b ? b->GetStatus() : 0;
        if ((status & plat::SoundPlaying) && !(status & plat::SoundLost)) {
            b->UpdateFade();
            ++it;
        } else {
            // Finished, stopped, released or deleted by its owner.
            it = playing.erase(it);
        }
    }
}

bool SoundPlayer::IsListed(int id) const {
    for (const PlayEntry& e : playing) {
        if (e.id == id) return true;
    }
    return false;
}
