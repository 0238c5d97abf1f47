/*
 * Keeps the sounds in an indexed list and also makes standalone buffers. Loading by memory goes
 * through LoadSource, which prefers a result that DecodeAhead started earlier and otherwise
 * decodes on the spot; the loaders from files decode directly. The Add methods then pass the
 * source to InsertAt, which turns it into a SoundBuffer, and InsertBuffer puts that in the list.
 * The list of jobs is shared by all banks, and count is kept equal to the number of items.
 */
#include "audio/SoundBank.h"

#include <cstring>
#include <list>
#include <new>

#include "audio/OggSoundSource.h"
#include "audio/SoundDecodeJob.h"
#include "audio/SoundBuffer.h"
#include "audio/WavSoundSource.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

namespace {

// Bounds the memory held by sounds that were decoded ahead but not asked for.
constexpr size_t MaxAheadSounds = 16;

// Game thread only.
std::list<std::unique_ptr<SoundDecodeJob>>& AheadSounds() {
    static std::list<std::unique_ptr<SoundDecodeJob>> list;
    return list;
}

}  // namespace

SoundBank::SoundBank(plat::SoundDevice* dev) : device(dev) {}

void SoundBank::DecodeAhead(Directory* files, const char* name) {
    FileBuffer data;
    // Failure is silent, as this is just a head start: a later load decodes the bytes itself.
    if (!files || !name || !files->LoadFile(name, &data) || data.Size() == 0) return;
    auto& list = AheadSounds();
    if (list.size() >= MaxAheadSounds) list.pop_front();
    list.push_back(std::make_unique<SoundDecodeJob>(std::move(data)));
}

std::unique_ptr<WavSoundSource> SoundBank::LoadSource(const void* data, uint32_t size) {
    auto& list = AheadSounds();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!(*it)->Decodes(data, size)) continue;
        std::unique_ptr<WavSoundSource> source = (*it)->Take();
        // A job serves one load and is removed even if it produced nothing. The erase invalidates
        // the iterator, so the loop must be left here, by the return or by the break, which falls
        // through to decoding now.
        list.erase(it);
        if (source) return source;
        break;
    }
    std::unique_ptr<WavSoundSource> source = MakeSoundSource(data, size);
    if (!source || !source->LoadFromMemory(data, size)) return nullptr;
    return source;
}

SoundBank::~SoundBank() { Clear(); }

void SoundBank::Clear() {
    for (SoundBuffer*& b : items) {
        b->Release();
        delete b;
        b = nullptr;
    }
    items.clear();
    items.shrink_to_fit();
    count = 0;
    locked = 0;
}

int SoundBank::AddFromMemory(int index, const void* data, uint32_t size, uint32_t flags) {
    // An index equal to count is allowed and appends.
    if (!data || size == 0 || index < 0 || index > count || locked) return -1;
    std::unique_ptr<WavSoundSource> source = LoadSource(data, size);
    if (!source) return -1;
    return InsertAt(index, std::move(source), flags);
}

int SoundBank::AddFromFile(int index, FILE* stream, long size, uint32_t flags) {
    if (!stream || size <= 0 || index < 0 || index > count || locked) return -1;
    long start = std::ftell(stream);
    if (start < 0) return -1;
    char magic[4];
    // A short read leaves the stream where the read ended.
    if (std::fread(magic, 1, sizeof magic, stream) != sizeof magic) return -1;
    // Goes back so that the loader sees the sound from its first byte, including the four just
    // read.
    std::fseek(stream, start, SEEK_SET);
    std::unique_ptr<WavSoundSource> source = MakeSoundSource(magic, sizeof magic);
    if (!source || !source->LoadFromFile(stream, size)) return -1;
    return InsertAt(index, std::move(source), flags);
}

int SoundBank::AddFromNamedFile(int index, const char* path, uint32_t flags) {
    if (!path || index < 0 || index > count || locked) return -1;
    size_t n = std::strlen(path);
    // Shorter paths would put path + n - 4 before the start of the string.
    if (n < 4) return -1;
    std::unique_ptr<WavSoundSource> source;
    if (std::strcmp(path + n - 4, ".wav") == 0) source.reset(new (std::nothrow) WavSoundSource());
    else if (std::strcmp(path + n - 4, ".ogg") == 0) source.reset(new (std::nothrow) OggSoundSource());
    if (!source || !source->LoadFile(path)) return -1;
    return InsertAt(index, std::move(source), flags);
}

int SoundBank::InsertAt(int index, std::unique_ptr<WavSoundSource> source, uint32_t flags) {
    if (!source || index < 0 || index > count) return -1;
    std::unique_ptr<SoundBuffer> buffer(new (std::nothrow) SoundBuffer(device, source.get(), flags));
    // The buffer has taken the samples in its constructor and keeps no pointer to the source, so
    // the source can go.
    source.reset();
    return InsertBuffer(index, std::move(buffer));
}

int SoundBank::InsertBuffer(int index, std::unique_ptr<SoundBuffer> buffer) {
    if (!buffer || index < 0 || index > count) return -1;
    try {
        // Later entries move up: inserting at 1 in a bank of three turns the old 1 and 2 into 2
        // and 3. The unique_ptr still owns the buffer here, so a failed insertion deletes it.
        items.insert(items.begin() + index, buffer.get());
    } catch (const std::bad_alloc&) {
        buffer->Release();
        return -1;
    }
    // Ownership passes to the list now that the pointer is in it.
    buffer.release();
    ++count;
    return index;
}

SoundBuffer* SoundBank::Duplicate(int index) {
    if (!locked || index < 0 || index >= count) return nullptr;
    return new (std::nothrow) SoundBuffer(device, items[static_cast<size_t>(index)]);
}

bool SoundBank::CreateSound(SoundBuffer** out, const void* data, uint32_t size, uint32_t flags) {
    if (!out || !data || size == 0) return false;
    std::unique_ptr<WavSoundSource> source = LoadSource(data, size);
    // Returning before the assignment keeps the caller's pointer as it was on failure.
    if (!source) return false;
    SoundBuffer* buffer = new (std::nothrow) SoundBuffer(device, source.get(), flags);
    if (!buffer) return false;
    *out = buffer;
    return true;
}

bool SoundBank::CreateSoundFromSource(SoundBuffer** out, Directory* files, const char* name, uint32_t flags) {
    FileBuffer data;
    // CreateSound takes a 32-bit size, so a larger file is refused rather than cut short by the
    // cast.
    if (!files || !name || !files->LoadFile(name, &data) || data.Size() > UINT32_MAX) return false;
    return CreateSound(out, data.Data(), static_cast<uint32_t>(data.Size()), flags);
}

bool SoundBank::RemoveAt(int index) {
    if (index < 0 || index >= count) return false;
    SoundBuffer* b = items[static_cast<size_t>(index)];
    b->Release();
    delete b;
    // Later entries move down: removing 1 from a bank of three makes the old 2 the new 1.
    items.erase(items.begin() + index);
    --count;
    return true;
}

// The bank keeps ownership; the pointer is good until RemoveAt or Clear deletes the entry.
SoundBuffer* SoundBank::At(int index) const {
    if (index < 0 || index >= count) return nullptr;
    return items[static_cast<size_t>(index)];
}
