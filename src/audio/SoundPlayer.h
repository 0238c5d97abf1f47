#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class NativeWindow;
class SoundDevice;
}
class SoundBuffer;

// Owns the sound device and lists the sounds it started, each under a play id
// counted from 1. Update, once per tick, advances fades and forgets finished
// sounds. It owns none of the buffers: it lists them by a reference that
// expires with the buffer, so one its owner deleted is forgotten, not touched.
class SoundPlayer {
public:
    // The cooperative level the game passes: the output format can be set.
    static constexpr int PriorityLevel = 2;

    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // A new device on the default output (silent when there is none), an
    // empty list, ids from 1 again. 0 or the failure code.
    int Create(plat::NativeWindow* window, int cooperativeLevel);
    // Uses this device instead of opening one (tests, benchmarks): as Create.
    int CreateOn(std::unique_ptr<plat::SoundDevice> device, plat::NativeWindow* window, int cooperativeLevel);
    // 44,100 Hz, 16-bit stereo; 0x800401F0 without a device.
    int SetPrimaryFormat();

    // The play id, or 0 when nothing was started (the id is used up anyway).
    int Play(SoundBuffer* buffer, bool loop, int fadeTicks);
    bool StopFade(int id, int fadeTicks);
    bool StopBuffer(SoundBuffer* buffer, int fadeTicks);
    void Update();

    plat::SoundDevice* Device() const { return device.get(); }
    // Entries listed, for tests.
    size_t PlayingCount() const { return playing.size(); }
    bool IsListed(int id) const;

private:
    struct PlayEntry {
        int32_t id;
        std::weak_ptr<SoundBuffer> buffer;
    };

    int32_t lastId = 0;
    std::unique_ptr<plat::SoundDevice> device;
    std::vector<PlayEntry> playing;  // in the order started
};
