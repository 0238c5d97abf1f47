/*
 * Loads PCM sound from a path, an open stream or memory, each form handing its bytes to the next.
 * LoadFromMemory is virtual, so the Ogg class shares the file handling and replaces only the
 * decoding. Each load starts with Reset, and here the members are filled only once every check has
 * passed, so a failed load leaves the source empty. MakeSoundSource picks the class but loads
 * nothing.
 */
#include "audio/WavSoundSource.h"

#include <cstring>
#include <new>

#include "audio/OggSoundSource.h"
#include "platform/system/FileSystem.h"

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Widened before shifting, so a top byte of 0x80 or more cannot overflow an int. Bytes 44 AC 00 00
// give 0xAC44, or 44100.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

WavSoundSource::~WavSoundSource() { WavSoundSource::Reset(); }

void WavSoundSource::Reset() {
    pcm.reset();
    pcmSize = 0;
    format = plat::PcmFormat{};
}

bool WavSoundSource::LoadFile(const char* path) {
    Reset();
    if (!path) return false;
    plat::OpenedFile opened;
    FILE* f = plat::OpenRegularStream(path, plat::FileAccess::Read, plat::Refusal::Say, &opened);
    if (!f) return false;
    const bool fits = plat::FitsWholeFileLimit(path, opened.size);
    const long size = static_cast<long>(opened.size);
    bool ok = fits && size > 0 && LoadFromFile(f, size);
    std::fclose(f);
    return ok;
}

bool WavSoundSource::LoadFromFile(FILE* stream, long size) {
    Reset();
    // The memory form takes 32-bit sizes.
    if (!stream || size <= 0 || static_cast<unsigned long>(size) > UINT32_MAX) return false;
    long start = std::ftell(stream);
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) return false;
    long end = std::ftell(stream);
    // Put back before the length is judged, so a stream that is too short is left where it was
    // found.
    if (std::fseek(stream, start, SEEK_SET) != 0) return false;
    if (end < start || end - start < size) return false;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!bytes) return false;
    size_t got = std::fread(bytes.get(), 1, static_cast<size_t>(size), stream);
    std::fseek(stream, start, SEEK_SET);
    if (got != static_cast<size_t>(size)) return false;
    // The bytes are freed on return, so an override must copy what it keeps.
    return LoadFromMemory(bytes.get(), static_cast<uint32_t>(size));
}

bool WavSoundSource::LoadFromMemory(const void* data, uint32_t size) {
    Reset();
    if (!data || size < HeaderSize) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    plat::PcmFormat f;
    // Fields are read at fixed offsets, with no search for chunks, so the samples must follow the
    // header directly. The RIFF mark itself is not checked here. 16-bit stereo must have a
    // blockAlign of 2 * 16 / 8 = 4.
    f.tag = Le16(p + 20);
    f.channels = Le16(p + 22);
    f.samplesPerSec = Le32(p + 24);
    f.bytesPerSec = Le32(p + 28);
    f.blockAlign = Le16(p + 32);
    f.bitsPerSample = Le16(p + 34);
    f.extraSize = 0;
    if (f.tag != plat::PcmTag) return false;
    // A format no output can play is refused here rather than divided by later.
    if (f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16) ||
        f.blockAlign != f.channels * f.bitsPerSample / 8 || f.samplesPerSec == 0) {
        return false;
    }
    // Compared in 64 bits: sizes taken from the file must not wrap.
    const uint64_t riffSize = Le32(p + 4);
    const uint64_t dataSize = Le32(p + 40);
    // Bytes after the samples are allowed: a file of 1044 bytes may state a riffSize of up to
    // 1036.
    if (riffSize + 8 > size || HeaderSize + dataSize > size) return false;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(dataSize)]);
    if (!bytes) return false;
    std::memcpy(bytes.get(), p + HeaderSize, static_cast<size_t>(dataSize));
    pcm = std::move(bytes);
    pcmSize = static_cast<uint32_t>(dataSize);
    format = f;
    return true;
}

// length is the room on entry and the bytes copied on return: with 1000 bytes held, offset 900 and
// length 200 give 100. An offset right at the end succeeds with 0.
bool WavSoundSource::Read(uint32_t offset, void* destination, uint32_t* length) {
    if (!pcm || !destination || !length || offset > pcmSize) return false;
    uint32_t n = *length;
    if (n > pcmSize - offset) n = pcmSize - offset;
    std::memcpy(destination, pcm.get() + offset, n);
    *length = n;
    return true;
}

// Whatever does not start with RIFF, null data included, gets the Ogg class, and its load decides.
// Null comes back only when memory runs out.
std::unique_ptr<WavSoundSource> MakeSoundSource(const void* data, uint32_t size) {
    if (data && size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
        return std::unique_ptr<WavSoundSource>(new (std::nothrow) WavSoundSource());
    }
    return std::unique_ptr<WavSoundSource>(new (std::nothrow) OggSoundSource());
}
