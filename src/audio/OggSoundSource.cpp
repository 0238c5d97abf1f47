/*
 * Decodes a whole Ogg Vorbis stream in memory to 16-bit PCM, which the base class then holds.
 * LoadFromMemory copies the compressed bytes, opens libvorbisfile on callbacks that read, seek and
 * tell in that copy through readPos, and lets Decode collect the output. The copy has to outlive
 * Decode and is freed when ov_clear closes the decoder. A failed load ends with the object reset,
 * so it holds no samples.
 */
#include "audio/OggSoundSource.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <new>

OggSoundSource::~OggSoundSource() { OggSoundSource::Reset(); }

void OggSoundSource::Reset() {
    WavSoundSource::Reset();
    compressed.reset();
    compressedSize = 0;
    readPos = 0;
    section = 0;
}

bool OggSoundSource::FillWaveFormat(plat::PcmFormat* out, const vorbis_info* info) {
    if (!out || !info) return false;
    // The rate limit keeps bytesPerSec within 32 bits: for stereo, 4294967295 / 4 allows rates up
    // to 1073741823. With at most 255 channels, blockAlign reaches 510 and fits its 16 bits.
    if (info->channels < 1 || info->channels > 255 || info->rate < 1 ||
        static_cast<unsigned long>(info->rate) > UINT32_MAX / (2u * static_cast<unsigned>(info->channels))) {
        return false;
    }
    const auto channels = static_cast<uint16_t>(info->channels);
    const auto rate = static_cast<uint32_t>(info->rate);
    *out = plat::PcmFormat{};
    out->tag = plat::PcmTag;
    out->channels = channels;
    out->samplesPerSec = rate;
    out->bitsPerSample = 16;
    out->blockAlign = static_cast<uint16_t>(channels * 2);
    // 44100 Hz stereo gives 176400 bytes a second, with a blockAlign of 4.
    out->bytesPerSec = rate * channels * 2u;
    out->extraSize = 0;
    return true;
}

size_t OggSoundSource::ReadMemory(const uint8_t* data, size_t size, size_t* pos, void* buffer, size_t elementSize,
                                  size_t count) {
    if (!data || !pos || !buffer || elementSize == 0) return 0;
    // Whole elements are copied, as fread does: 10 bytes left, elementSize 4 and count 5 give n =
    // 2 and move the position by 8. Dividing first avoids the product elementSize * count, which
    // could overflow. The position must not lie past size, because the difference is unsigned.
    size_t left = size - *pos;
    size_t n = left / elementSize;
    if (n > count) n = count;
    std::memcpy(buffer, data + *pos, n * elementSize);
    *pos += n * elementSize;
    return n;
}

int OggSoundSource::SeekMemory(size_t size, size_t* pos, int64_t offset, int whence) {
    if (!pos) return -1;
    int64_t base;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(*pos); break;
        case SEEK_END: base = static_cast<int64_t>(size); break;
        default: return -1;
    }
    // The end itself is a valid position. With size 100, SEEK_END and -10 give 90, while SEEK_END
    // and 1 give 101, which fails and sets the position to 100.
    const auto length = static_cast<int64_t>(size);
    // base and size are at most 4 GB, so only offsets beyond that can overflow.
    if (offset < -length - 1 || offset > length + 1 || base + offset < 0 || base + offset > length) {
        *pos = size;
        return -1;
    }
    *pos = static_cast<size_t>(base + offset);
    return 0;
}

size_t OggSoundSource::MemRead(void* buffer, size_t elementSize, size_t count, void* source) {
    auto* s = static_cast<OggSoundSource*>(source);
    // The library takes zero elements as the end of the file.
    if (!s || !s->compressed) return 0;
    return ReadMemory(s->compressed.get(), s->compressedSize, &s->readPos, buffer, elementSize, count);
}

int OggSoundSource::MemSeek(void* source, int64_t offset, int whence) {
    auto* s = static_cast<OggSoundSource*>(source);
    return s ? SeekMemory(s->compressedSize, &s->readPos, offset, whence) : -1;
}

int OggSoundSource::MemClose(void* source) {
    auto* s = static_cast<OggSoundSource*>(source);
    if (s) {
        // ov_clear calls this, so the copy is gone by the time LoadFromMemory goes on.
        s->compressed.reset();
        s->compressedSize = 0;
    }
    return 0;
}

long OggSoundSource::MemTell(void* source) {
    auto* s = static_cast<OggSoundSource*>(source);
    return s ? static_cast<long>(s->readPos) : -1;
}

// The -1 asks for the logical stream being decoded at the moment.
const vorbis_info* OggSoundSource::StreamInfo(OggVorbis_File* decoder) { return ov_info(decoder, -1); }

long OggSoundSource::ReadChunk(OggVorbis_File* decoder, char* buffer, int length) {
    // Asks for little-endian order (0), 2-byte samples (2) and signed values (1), matching the 16
    // bits that FillWaveFormat reports. The library stores the number of the current logical
    // stream in section.
    return ov_read(decoder, buffer, length, 0, 2, 1, &section);
}

bool OggSoundSource::LoadFromMemory(const void* data, uint32_t size) {
    // Drops the earlier samples first, so that a failed load does not leave the previous sound
    // behind.
    Reset();
    if (!data || size == 0) return false;
    compressed.reset(new (std::nothrow) uint8_t[size]);
    if (!compressed) return false;
    std::memcpy(compressed.get(), data, size);
    compressedSize = size;
    readPos = 0;

    std::unique_ptr<OggVorbis_File> decoder(new (std::nothrow) OggVorbis_File());
    if (!decoder) {
        Reset();
        return false;
    }
    ov_callbacks callbacks{&OggSoundSource::MemRead, &OggSoundSource::MemSeek, &OggSoundSource::MemClose,
                           &OggSoundSource::MemTell};
    if (ov_open_callbacks(this, decoder.get(), nullptr, 0, callbacks) != 0) {
        // A failed open leaves the data source to its owner.
        Reset();
        return false;
    }
    // The result is kept rather than returned at once, because ov_clear has to run after a failed
    // decode too.
    bool ok = Decode(decoder.get());
    // Frees the compressed copy through MemClose.
    ov_clear(decoder.get());
    if (!ok) {
        Reset();
        return false;
    }
    compressed.reset();
    compressedSize = 0;
    readPos = 0;
    return true;
}

bool OggSoundSource::Decode(OggVorbis_File* decoder) {
    // The description is checked before anything reads its channel count.
    plat::PcmFormat f;
    if (!FillWaveFormat(&f, StreamInfo(decoder))) return false;
    if (f.channels != 1 && f.channels != 2) {
        std::fprintf(stderr, "Ogg Vorbis stream refused: %u channels (only 1 or 2 are played)\n", f.channels);
        return false;
    }

    // The stream's own length sizes the buffer when the library knows it.
    const uint64_t frameBytes = static_cast<uint64_t>(f.channels) * 2u;
    const ogg_int64_t total = ov_pcm_total(decoder, -1);
    // A first guess for when total is negative, meaning the length is unknown; the loop below
    // grows the buffer as needed.
    size_t capacity = compressedSize;
    if (total >= 0) {
        // Dividing the limit avoids an overflow in total * frameBytes. 64 MB of stereo, at 4 bytes
        // a frame, allows 16777216 frames.
        if (static_cast<uint64_t>(total) > maxPcmBytes / frameBytes) {
            std::fprintf(stderr, "Ogg Vorbis stream refused: decodes to more than %zu MB\n", maxPcmBytes >> 20);
            return false;
        }
        capacity = static_cast<size_t>(static_cast<uint64_t>(total) * frameBytes);
    }
    if (capacity < MinCapacity) capacity = MinCapacity;
    if (capacity > maxPcmBytes) capacity = maxPcmBytes;

    size_t decoded = 0;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (!buffer) return false;
    char chunk[4096];
    // Counts failed reads since the last good one. The 1025th in a row ends the loop, and what was
    // decoded before it is kept.
    int badInARow = 0;
    for (;;) {
        long n = ReadChunk(decoder, chunk, static_cast<int>(sizeof chunk));
        if (n == 0) break;
        if (n < 0) {
            // A hole or a damaged section: go on, but not for ever.
            if (++badInARow > MaxBadSections) break;
            continue;
        }
        badInARow = 0;
        // ReadChunk can be overridden, so its count is held to what chunk really contains.
        size_t len = static_cast<size_t>(n) > sizeof chunk ? sizeof chunk : static_cast<size_t>(n);
        // decoded stays at or below maxPcmBytes, so the unsigned difference cannot wrap. The check
        // is needed even with a known total, since the stream may decode to more than it declares.
        if (len > maxPcmBytes - decoded) {
            std::fprintf(stderr, "Ogg Vorbis stream refused: decodes to more than %zu MB\n", maxPcmBytes >> 20);
            return false;
        }
        if (len > capacity - decoded) {
            // Doubling keeps the copies linear in the length of the stream.
            size_t grown = capacity > maxPcmBytes / 2 ? maxPcmBytes : capacity * 2;
            if (grown < decoded + len) grown = decoded + len;
            std::unique_ptr<uint8_t[]> larger(new (std::nothrow) uint8_t[grown]);
            if (!larger) return false;
            std::memcpy(larger.get(), buffer.get(), decoded);
            buffer = std::move(larger);
            capacity = grown;
        }
        std::memcpy(buffer.get() + decoded, chunk, len);
        decoded += len;
    }

    size_t size = decoded;
    // Output beyond the declared length is cut off: 1000 stereo frames are 4000 bytes, so 4096
    // decoded bytes become 4000. A stream that decodes to less keeps its shorter size.
    if (total >= 0) {
        const uint64_t bytes = static_cast<uint64_t>(total) * frameBytes;
        if (bytes < size) size = static_cast<size_t>(bytes);
    }
    // A full buffer is handed over as it is; otherwise an exact copy is made, so the unused tail
    // is not held for the life of the sound.
    if (size == capacity) {
        pcm = std::move(buffer);
    } else {
        std::unique_ptr<uint8_t[]> exact(new (std::nothrow) uint8_t[size]);
        if (!exact) return false;
        std::memcpy(exact.get(), buffer.get(), size);
        pcm = std::move(exact);
    }
    // size is bounded by maxPcmBytes, 64 MB by default, so the cast loses nothing. The size and
    // format are set last, once nothing can fail any more.
    pcmSize = static_cast<uint32_t>(size);
    format = f;
    return true;
}
