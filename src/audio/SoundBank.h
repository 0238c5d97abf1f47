#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace plat {
class SoundDevice;
}
class Directory;
class SoundBuffer;
class WavSoundSource;

// The sounds of the current screen by consecutive index. The load step adds
// and then sets locked; the run steps play entries and duplicate them; the
// leave step clears. Standalone buffers and duplicates belong to their callers.
class SoundBank {
public:
    explicit SoundBank(plat::SoundDevice* device);
    virtual ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Releases and deletes every entry; empty and unlocked.
    void Clear();
    // The index, or -1 for bad data, an index outside 0..count, a locked bank
    // or a sound that cannot be decoded. The format comes from the first four bytes.
    int AddFromMemory(int index, const void* data, uint32_t size, uint32_t flags);
    // As AddFromMemory, reading size bytes from the stream's position (restored).
    int AddFromFile(int index, FILE* stream, long size, uint32_t flags);
    // As AddFromMemory, the format from the path's ending: ".wav" or ".ogg", exactly.
    int AddFromNamedFile(int index, const char* path, uint32_t flags);
    // Makes the entry from a loaded source, which it always consumes.
    int InsertAt(int index, std::unique_ptr<WavSoundSource> source, uint32_t flags);
    // Makes the entry from a ready buffer of the bank's device, which it always takes over.
    int InsertBuffer(int index, std::unique_ptr<SoundBuffer> buffer);
    // A new buffer sharing the entry's samples, owned by the caller; null
    // unless the bank is locked and the index valid.
    SoundBuffer* Duplicate(int index);
    // A buffer the bank does not keep; false, *out untouched, when the data
    // cannot be decoded.
    bool CreateSound(SoundBuffer** out, const void* data, uint32_t size, uint32_t flags);
    // The named file read whole from the file source, then as CreateSound.
    bool CreateSoundFromSource(SoundBuffer** out, Directory* files, const char* name, uint32_t flags);
    bool RemoveAt(int index);
    // Reads the named file now and starts decoding it on a worker; a later
    // addition or standalone sound of the same bytes takes the result (a
    // few are held; the oldest goes first).
    static void DecodeAhead(Directory* files, const char* name);

    // The entry, or null outside 0..count-1.
    SoundBuffer* At(int index) const;
    int Count() const { return count; }

    int locked = 0;

private:
    // The source an earlier DecodeAhead made of these bytes, or one decoded now.
    static std::unique_ptr<WavSoundSource> LoadSource(const void* data, uint32_t size);

    plat::SoundDevice* device;
    std::vector<SoundBuffer*> items;
    int count = 0;
};
