/*
 * Decodes Ogg Vorbis piece by piece from shared compressed bytes. Open connects libvorbisfile to
 * the stream object through callbacks, after which Read and Seek drive the decoder. The bytes are
 * shared but the read position is not, so several streams can play one sound independently. The
 * first damaged section ends a stream for good, unlike the whole decode in OggSoundSource, which
 * skips such sections; Clean finds out beforehand whether that would happen.
 */
#include "audio/OggSoundStream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "audio/OggSoundSource.h"

OggSoundStream::OggSoundStream(std::shared_ptr<const FileBuffer> bytes) : bytes_(std::move(bytes)) {}

OggSoundStream::~OggSoundStream() {
    // A failed open has already cleaned up the decoder, so ov_clear is due just after a successful
    // one. It runs before the members that the callbacks use are destroyed.
    if (open_) ov_clear(decoder_.get());
}

std::unique_ptr<OggSoundStream> OggSoundStream::Open(std::shared_ptr<const FileBuffer> bytes) {
    if (!bytes || bytes->Size() == 0) return nullptr;
    std::unique_ptr<OggSoundStream> s(new (std::nothrow) OggSoundStream(std::move(bytes)));
    if (!s) return nullptr;
    s->decoder_.reset(new (std::nothrow) OggVorbis_File());
    if (!s->decoder_) return nullptr;
    // The bytes belong to the stream, so the decoder never closes them.
    ov_callbacks callbacks{&OggSoundStream::MemRead, &OggSoundStream::MemSeek, nullptr, &OggSoundStream::MemTell};
    // The decoder keeps the address of the stream object, so the object must stay where it is
    // while open.
    if (ov_open_callbacks(s.get(), s->decoder_.get(), nullptr, 0, callbacks) != 0) return nullptr;
    // Set before the format checks, so that a refusal there still clears the decoder through the
    // destructor.
    s->open_ = true;
    if (!OggSoundSource::FillWaveFormat(&s->format_, ov_info(s->decoder_.get(), -1))) return nullptr;
    if (s->format_.channels != 1 && s->format_.channels != 2) return nullptr;
    return s;
}

bool OggSoundStream::Clean(const std::shared_ptr<const FileBuffer>& bytes, plat::PcmFormat* format,
                           uint32_t* frames) {
    std::unique_ptr<OggSoundStream> s = Open(bytes);
    if (!s || !format || !frames) return false;
    const ogg_int64_t total = ov_pcm_total(s->decoder_.get(), -1);
    const uint64_t frameBytes = s->format_.blockAlign;
    // Zero or negative totals cover empty streams and unknown lengths.
    if (total <= 0 || static_cast<uint64_t>(total) > OggSoundSource::MaxPcmBytes / frameBytes) return false;
    uint8_t chunk[4096];
    uint64_t decoded = 0;
    for (;;) {
        // 4096 bytes hold 1024 stereo or 2048 mono frames.
        const uint32_t n = s->Read(chunk, static_cast<uint32_t>(sizeof chunk / frameBytes));
        // Tested before n, because Read still returns the frames it got ahead of the damage.
        if (s->damaged_) return false;
        if (n == 0) break;
        decoded += n;
        // More than the headers give is not clean either, and stops the decode there.
        if (decoded > static_cast<uint64_t>(total)) return false;
    }
    if (decoded != static_cast<uint64_t>(total)) return false;
    *format = s->format_;
    *frames = static_cast<uint32_t>(total);
    return true;
}

uint32_t OggSoundStream::Read(uint8_t* out, uint32_t frames) {
    if (!out || damaged_) return 0;
    const size_t want = static_cast<size_t>(frames) * format_.blockAlign;
    size_t got = 0;
    // ov_read may give less than asked, so the loop goes on until the request is filled. A short
    // result therefore means the end or damage.
    while (got < want) {
        const int ask = static_cast<int>(std::min<size_t>(want - got, 4096));
        const long n = ov_read(decoder_.get(), reinterpret_cast<char*>(out + got), ask, 0, 2, 1, &section_);
        if (n == 0) break;
        if (n < 0) {
            // Stays set: later calls to Read return 0 and Seek fails.
            damaged_ = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<uint32_t>(got / format_.blockAlign);
}

bool OggSoundStream::Seek(uint64_t frame) {
    // Sample-exact: decoding goes on from the frame as a read from the start would.
    if (damaged_ || frame > static_cast<uint64_t>(INT64_MAX)) return false;
    return ov_pcm_seek(decoder_.get(), static_cast<ogg_int64_t>(frame)) == 0;
}

size_t OggSoundStream::MemRead(void* buffer, size_t elementSize, size_t count, void* source) {
    auto* s = static_cast<OggSoundStream*>(source);
    return s ? OggSoundSource::ReadMemory(s->bytes_->Data(), s->bytes_->Size(), &s->readPos_, buffer, elementSize,
                                          count)
             : 0;
}

int OggSoundStream::MemSeek(void* source, int64_t offset, int whence) {
    auto* s = static_cast<OggSoundStream*>(source);
    return s ? OggSoundSource::SeekMemory(s->bytes_->Size(), &s->readPos_, offset, whence) : -1;
}

long OggSoundStream::MemTell(void* source) {
    auto* s = static_cast<OggSoundStream*>(source);
    return s ? static_cast<long>(s->readPos_) : -1;
}
