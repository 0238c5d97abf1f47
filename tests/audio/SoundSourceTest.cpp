/*
 * Checks the sources that turn WAV and Ogg Vorbis bytes into PCM with a format description.
 * MakeSoundSource picks a class from the leading bytes, and the load that follows decides whether
 * the data is really usable. Both classes share one interface, so the tests read Pcm, PcmSize and
 * Format the same way, and a refused load must leave no PCM behind. Two subclasses override the
 * hooks of OggSoundSource, one to imitate a failing decoder and one to run the memory stream
 * callbacks during a decode.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "AudioFixtures.h"
#include "audio/OggSoundSource.h"
#include "audio/SoundBank.h"
#include "audio/WavSoundSource.h"
#include "common/HostileFiles.h"
#include "common/SpecialFiles.h"
#include "platform/sound/SoundDevice.h"

namespace {

// 44100 frames of two 16-bit samples make 176400 bytes.
std::vector<uint8_t> OneSecondStereo() { return fixture::Sine16(44100, 2, 440, 1.0, 8000); }

struct WavCase {
    const char* name;
    fixture::WavHeader header;
    // Counts bytes of sample data, not samples or frames: 400 is 100 frames of the default 16-bit
    // stereo.
    size_t samples;
    size_t cut;       // bytes removed from the end
    size_t trailing;  // bytes added after the samples
    bool accepted;
};

// Starts from the default header and lets the edit spoil one aspect, so a refusal can be traced to
// that field. The lambdas capture nothing and therefore convert to a plain function pointer.
fixture::WavHeader With(void (*edit)(fixture::WavHeader&)) {
    fixture::WavHeader h;
    edit(h);
    return h;
}

}  // namespace

TEST(WavSoundSource, HeadersAreCheckedWithoutWrapping) {
    std::unique_ptr<plat::SoundDevice> device = plat::SoundDevice::CreateOffline();
    SoundBank bank(device.get());
    // With 400 sample bytes the file is 444 long. A RIFF size of 437 plus its 8 leading bytes
    // claims 445, and a data size of 401 is one more than follows the header. In 32 bits
    // 0xFFFFFFF8 + 8 wraps to 0 and 0xFFFFFFF0 + 44 wraps to 28, so a check that adds before
    // comparing would accept both. Block align must be channels x bits / 8, here 4, which is why 3
    // is refused.
    const WavCase cases[] = {
        {"canonical 1 s stereo", {}, 176400, 0, 0, true},
        {"trailing bytes ignored", {}, 400, 0, 16, true},
        {"RIFF size 0xFFFFFFF8", With([](fixture::WavHeader& h) { h.riffSize = 0xFFFFFFF8u; }), 400, 0, 0, false},
        {"RIFF size beyond the data", With([](fixture::WavHeader& h) { h.riffSize = 36 + 400 + 1; }), 400, 0, 0, false},
        {"data size 0xFFFFFFF0", With([](fixture::WavHeader& h) { h.dataSize = 0xFFFFFFF0u; }), 400, 0, 0, false},
        {"data size = file size - 43", With([](fixture::WavHeader& h) { h.dataSize = 44 + 400 - 43; }), 400, 0, 0, false},
        {"format tag 2 (ADPCM)", With([](fixture::WavHeader& h) { h.tag = 2; }), 400, 0, 0, false},
        {"channels 0", With([](fixture::WavHeader& h) { h.channels = 0; }), 400, 0, 0, false},
        {"block align 0", With([](fixture::WavHeader& h) { h.deriveBlockAlign = false; h.blockAlign = 0; }), 400, 0, 0, false},
        {"block align not channels x bits / 8", With([](fixture::WavHeader& h) { h.deriveBlockAlign = false; h.blockAlign = 3; }), 400, 0, 0, false},
        {"24 bits", With([](fixture::WavHeader& h) { h.bits = 24; }), 400, 0, 0, false},
        {"rate 0", With([](fixture::WavHeader& h) { h.rate = 0; }), 400, 0, 0, false},
        {"file of 43 bytes", {}, 0, 1, 0, false},
        {"samples cut short", {}, 400, 10, 0, false},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = fixture::Wav(c.header, std::vector<uint8_t>(c.samples, 0x11));
        // The header was written for the full length, so cutting here leaves it claiming more than
        // the file holds. Bytes added on the next line lie outside what it claims.
        file.resize(file.size() - c.cut);
        file.insert(file.end(), c.trailing, 0xEE);
        WavSoundSource s;
        EXPECT_EQ(s.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())), c.accepted);
        // The same bytes as a bank sound (the loose music takes this path too).
        EXPECT_EQ(bank.AddFromMemory(0, file.data(), static_cast<uint32_t>(file.size()), 0x18080), c.accepted ? 0 : -1);
        // Empties the bank so that the next case can use index 0 again.
        bank.Clear();
        if (c.accepted) {
            EXPECT_EQ(s.PcmSize(), c.samples);
            ASSERT_NE(s.Pcm(), nullptr);
            EXPECT_EQ(s.Pcm()[0], 0x11);
        } else {
            // A refused file must look like a source that was never loaded: no samples, size 0 and
            // a zero format tag.
            EXPECT_EQ(s.Pcm(), nullptr);
            EXPECT_EQ(s.PcmSize(), 0u);
            EXPECT_EQ(s.Format().tag, 0);
        }
    }
}

TEST(WavSoundSource, FormatCopiedFromTheHeader) {
    fixture::WavHeader h;
    h.channels = 1;
    h.rate = 22050;
    h.bits = 8;
    std::vector<uint8_t> file = fixture::Wav(h, fixture::Sine8(22050, 441, 0.1, 100));
    WavSoundSource s;
    ASSERT_TRUE(s.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(s.Format().tag, 1);
    EXPECT_EQ(s.Format().channels, 1);
    EXPECT_EQ(s.Format().samplesPerSec, 22050u);
    // One channel of 8 bits makes a frame of one byte, so the byte rate equals the sample rate and
    // 0.1 s is 2205 bytes.
    EXPECT_EQ(s.Format().bytesPerSec, 22050u);
    EXPECT_EQ(s.Format().blockAlign, 1);
    EXPECT_EQ(s.Format().bitsPerSample, 8);
    EXPECT_EQ(s.PcmSize(), 2205u);
}

TEST(WavSoundSource, ReadIsBoundedByThePcm) {
    std::vector<uint8_t> file = fixture::Wav({}, std::vector<uint8_t>(400, 7));
    WavSoundSource s;
    uint8_t out[100];
    // The length goes in as the bytes wanted and comes back as the bytes copied, so it is set
    // again before the calls that depend on it.
    uint32_t len = 100;
    EXPECT_FALSE(s.Read(0, out, &len)) << "no PCM yet";
    ASSERT_TRUE(s.LoadFromMemory(file.data(), static_cast<uint32_t>(file.size())));
    len = 100;
    // Only 50 of the 400 bytes lie past offset 350, so the read succeeds with a shorter length.
    // Offset 400 is the end and gives 0 bytes, while 401 is outside and fails.
    EXPECT_TRUE(s.Read(350, out, &len));
    EXPECT_EQ(len, 50u);
    len = 100;
    EXPECT_TRUE(s.Read(400, out, &len));
    EXPECT_EQ(len, 0u);
    len = 100;
    EXPECT_FALSE(s.Read(401, out, &len));
    EXPECT_FALSE(s.Read(0, nullptr, &len));
    EXPECT_FALSE(s.Read(0, out, nullptr));
}

TEST(WavSoundSource, FileAndStreamForms) {
    std::vector<uint8_t> file = fixture::Wav({}, std::vector<uint8_t>(400, 3));
    std::string path = testing::TempDir() + "velkaris_source.wav";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Four foreign bytes in front show that LoadFromFile starts at the stream's position and not
    // at the start of the file.
    std::fwrite("xxxx", 1, 4, f);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);

    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 4, SEEK_SET);
    WavSoundSource s;
    EXPECT_TRUE(s.LoadFromFile(f, static_cast<long>(file.size())));
    EXPECT_EQ(std::ftell(f), 4) << "the stream's position is restored";
    EXPECT_EQ(s.PcmSize(), 400u);
    // Relies on the position having been restored to 4: from there exactly file.size() bytes
    // remain, so one more cannot be read.
    EXPECT_FALSE(s.LoadFromFile(f, static_cast<long>(file.size()) + 1)) << "fewer bytes left than asked";
    EXPECT_FALSE(s.LoadFromFile(f, 0));
    EXPECT_FALSE(s.LoadFromFile(nullptr, 10));
    std::fclose(f);

    EXPECT_FALSE(s.LoadFile(path.c_str())) << "the leading bytes are not a header";
    EXPECT_FALSE(s.LoadFile((path + ".missing").c_str()));
    std::remove(path.c_str());
}

TEST(SoundSourceChoice, FirstFourBytesDecide) {
    std::vector<uint8_t> wav = fixture::Wav({}, std::vector<uint8_t>(40, 0));
    // Dereferencing the pointer makes typeid report the class that was really created, since the
    // classes are polymorphic. Three bytes are too few to match the WAV mark and fall to the Ogg
    // source, which then has to refuse them on loading.
    EXPECT_EQ(typeid(*MakeSoundSource(wav.data(), 44)), typeid(WavSoundSource));
    EXPECT_EQ(typeid(*MakeSoundSource("RIF", 3)), typeid(OggSoundSource));
    EXPECT_EQ(typeid(*MakeSoundSource("OggS", 4)), typeid(OggSoundSource));
}

TEST(OggSoundSource, DecodesWholeInto16Bit) {
    std::vector<uint8_t> ogg = fixture::OggVorbis(OneSecondStereo(), 2, 44100);
    ASSERT_FALSE(ogg.empty());
    OggSoundSource s;
    ASSERT_TRUE(s.LoadFromMemory(ogg.data(), static_cast<uint32_t>(ogg.size())));
    EXPECT_EQ(s.PcmSize(), 176400u);
    EXPECT_EQ(s.Format().tag, 1);
    EXPECT_EQ(s.Format().channels, 2);
    EXPECT_EQ(s.Format().samplesPerSec, 44100u);
    EXPECT_EQ(s.Format().blockAlign, 4);
    EXPECT_EQ(s.Format().bytesPerSec, 176400u);
    EXPECT_EQ(s.Format().bitsPerSample, 16);

    // The same object is loaded again and must describe the new stream alone. Half a second at
    // 22050 Hz is 11025 mono frames of 2 bytes, so 22050 bytes.
    std::vector<uint8_t> mono = fixture::OggVorbis(fixture::Sine16(22050, 1, 300, 0.5, 6000), 1, 22050);
    ASSERT_TRUE(s.LoadFromMemory(mono.data(), static_cast<uint32_t>(mono.size())));
    EXPECT_EQ(s.PcmSize(), 22050u);
    EXPECT_EQ(s.Format().blockAlign, 2);
}

TEST(OggSoundSource, BadInputYieldsNoSound) {
    std::vector<uint8_t> good = fixture::OggVorbis(fixture::Sine16(44100, 1, 440, 0.2, 6000), 1, 44100);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 60);
    std::vector<uint8_t> notVorbis = fixture::OggNotVorbis();
    std::vector<uint8_t> noise(3000);
    // A fixed formula keeps the noise the same in every run. It begins 7, 138, 13, 144, which
    // matches neither file type.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
    struct Case {
        const char* name;
        const std::vector<uint8_t>* data;
    } cases[] = {
        {"an Ogg stream that is not Vorbis", &notVorbis},
        {"headers cut short", &truncated},
        {"neither WAV nor Ogg", &noise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WavSoundSource> s = MakeSoundSource(c.data->data(), static_cast<uint32_t>(c.data->size()));
        EXPECT_FALSE(s->LoadFromMemory(c.data->data(), static_cast<uint32_t>(c.data->size())));
        EXPECT_EQ(s->Pcm(), nullptr);
        EXPECT_EQ(s->PcmSize(), 0u);
    }
    OggSoundSource s;
    EXPECT_FALSE(s.LoadFromMemory(good.data(), 0)) << "empty data";
    EXPECT_FALSE(s.LoadFromMemory(nullptr, 10));
}

// Streams the game cannot play, or that decode past the cap, are refused with
// one line before their samples are decoded.
TEST(OggSoundSource, HostileStreamsAreRefusedBeforeDecoding) {
    const std::vector<unsigned char> silence = ReadHostileFile("silence-600s.ogg");
    ASSERT_FALSE(silence.empty());
    // The stream itself is valid, so the refusal comes from the channel count and not from damage.
    const std::vector<uint8_t> threeChannels = fixture::OggVorbis(fixture::Sine16(44100, 3, 440, 0.2, 6000), 3, 44100);
    ASSERT_FALSE(threeChannels.empty());
    const struct {
        const char* what;
        const unsigned char* data;
        size_t size;
        const char* line;
    } cases[] = {
        {"ten minutes of stereo silence", silence.data(), silence.size(),
         "Ogg Vorbis stream refused: decodes to more than 64 MB\n"},
        {"three channels", threeChannels.data(), threeChannels.size(),
         "Ogg Vorbis stream refused: 3 channels (only 1 or 2 are played)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = static_cast<uint32_t>(c.size);
        std::unique_ptr<WavSoundSource> s = MakeSoundSource(c.data, size);
        testing::internal::CaptureStderr();
        size_t largest;
        {
            // Watches the load alone. The result is copied out before the scope ends, so the
            // captured text and the test's own messages are not counted.
            LargestAllocation peak;
            EXPECT_FALSE(s->LoadFromMemory(c.data, size));
            largest = peak.Bytes();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        // Where the allocation hooks are not available the measured value is 0 and this holds
        // trivially.
        EXPECT_LT(largest, SmallAllocationBytes);
        EXPECT_EQ(s->Pcm(), nullptr);
    }
}

namespace {

// Stands in for the library's calls after a real open.
class FakeDecoder : public OggSoundSource {
public:
    enum Mode { EndlessPcm, NoDescription, EndlessDamage };
    // Lowers the inherited cap so that a test can reach it after few reads.
    FakeDecoder(Mode m, size_t cap) : mode(m) { maxPcmBytes = cap; }
    int reads = 0;

protected:
    const vorbis_info* StreamInfo(OggVorbis_File* decoder) override {
        // Only the missing description is faked; in the other modes the real one is returned, so
        // that loading gets as far as ReadChunk.
        return mode == NoDescription ? nullptr : OggSoundSource::StreamInfo(decoder);
    }
    // Does not return 0, the sign of a stream's end, so a load that gets here must stop by a limit
    // of its own. The count in reads shows where it did.
    long ReadChunk(OggVorbis_File*, char* buffer, int length) override {
        ++reads;
        if (mode == EndlessDamage) return -3;  // OV_HOLE
        std::memset(buffer, 0x5A, static_cast<size_t>(length));
        return length;
    }

private:
    Mode mode;
};

}  // namespace

TEST(OggSoundSource, DecoderFailuresFreeEverything) {
    // A real stream is needed because the library still opens it; the fakes take over after that.
    std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(44100, 2, 440, 0.1, 6000), 2, 44100);
    {
        FakeDecoder s(FakeDecoder::EndlessPcm, 1u << 20);
        EXPECT_FALSE(s.LoadFromMemory(ogg.data(), static_cast<uint32_t>(ogg.size()))) << "ends at the cap";
        // The cap of 1048576 bytes holds 256 chunks of 4096. The 257th read is the one that goes
        // past it and makes the load fail.
        EXPECT_EQ(s.reads, (1 << 20) / 4096 + 1);
        EXPECT_EQ(s.Pcm(), nullptr);
    }
    {
        FakeDecoder s(FakeDecoder::NoDescription, OggSoundSource::MaxPcmBytes);
        EXPECT_FALSE(s.LoadFromMemory(ogg.data(), static_cast<uint32_t>(ogg.size())));
        EXPECT_EQ(s.reads, 0) << "the description is checked before decoding";
    }
    {
        FakeDecoder s(FakeDecoder::EndlessDamage, OggSoundSource::MaxPcmBytes);
        // Damaged sections are skipped, not treated as fatal, up to MaxBadSections. The next one
        // ends decoding, and the load still succeeds with no samples.
        EXPECT_TRUE(s.LoadFromMemory(ogg.data(), static_cast<uint32_t>(ogg.size())));
        EXPECT_EQ(s.reads, OggSoundSource::MaxBadSections + 1) << "a stream of damage ends";
        EXPECT_EQ(s.PcmSize(), 0u);
    }
}

namespace {

// Runs the memory-stream callbacks on the live compressed copy, mid-decode,
// then puts the read position back and ends the stream.
class CallbackProbe : public OggSoundSource {
public:
    std::vector<std::string> failures;
    // Stays -1 unless ReadChunk ran, so comparing it with the file size also proves that the probe
    // was reached.
    int64_t size = -1;

protected:
    long ReadChunk(OggVorbis_File*, char*, int) override {
        // The callbacks take the source itself as their stream, so this moves the position the
        // decoder is using; hence it is kept and restored before returning.
        const long saved = MemTell(this);
        MemSeek(this, 0, SEEK_END);
        size = MemTell(this);
        const int64_t n = size;
        // The rows run in order, and relative seeks start where the row before ended: 10, then 5
        // further to 15, then 16 back, which would be -1. A seek outside 0 to n returns -1 and
        // leaves the position at the end n, not where it was.
        struct Seek {
            int64_t offset;
            int whence;
            int result;
            int64_t tell;
        } seeks[] = {
            {0, SEEK_SET, 0, 0},        {n, SEEK_SET, 0, n},          {n + 1, SEEK_SET, -1, n},
            {-1, SEEK_SET, -1, n},      {10, SEEK_SET, 0, 10},        {5, SEEK_CUR, 0, 15},
            {-16, SEEK_CUR, -1, n},     {-10, SEEK_END, 0, n - 10},   {1, SEEK_END, -1, n},
            {INT64_MIN, SEEK_CUR, -1, n}, {INT64_MAX, SEEK_SET, -1, n},
        };
        for (const Seek& c : seeks) {
            int r = MemSeek(this, c.offset, c.whence);
            if (r != c.result || MemTell(this) != c.tell) {
                failures.push_back("seek " + std::to_string(c.offset) + "/" + std::to_string(c.whence));
            }
        }
        // An unknown whence differs from an offset out of range: it fails too, but the position
        // stays at 3.
        MemSeek(this, 3, SEEK_SET);
        if (MemSeek(this, 0, 99) != -1 || MemTell(this) != 3) failures.push_back("unknown whence moved");
        // With 10 bytes left, five elements of 4 bytes cannot be had. Two whole ones are read, 8
        // bytes, and the last 2 stay unread, so the position is n - 2.
        MemSeek(this, -10, SEEK_END);
        char buf[32];
        if (MemRead(buf, 4, 5, this) != 2 || MemTell(this) != n - 2) failures.push_back("whole elements only");
        if (MemRead(buf, 0, 5, this) != 0) failures.push_back("element size 0");
        MemSeek(this, saved, SEEK_SET);
        // Zero means the end of the stream, so the load finishes successfully without samples.
        return 0;
    }
};

}  // namespace

TEST(OggSoundSource, MemoryStreamCallbacks) {
    std::vector<uint8_t> ogg = fixture::OggVorbis(fixture::Sine16(44100, 1, 440, 0.05, 6000), 1, 44100);
    CallbackProbe s;
    ASSERT_TRUE(s.LoadFromMemory(ogg.data(), static_cast<uint32_t>(ogg.size())));
    EXPECT_EQ(s.size, static_cast<int64_t>(ogg.size()));
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(s.failures.empty()) << s.failures.front();
}

TEST(WavSoundSource, WhatBlocksAtTheNameIsRefusedAtOnceWithOneLine) {
    const std::string path = testing::TempDir() + "velkaris_special.wav";
    for (const SpecialFileCase& c : SpecialFileCases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeSpecialFile(path, c.kind));
        WavSoundSource s;
        testing::internal::CaptureStderr();
        bool loaded;
        {
            // Covers just the load, so that one which blocks on the special file is caught and the
            // slower setup around it does not count.
            HangGuard guard(c.what);
            loaded = s.LoadFile(path.c_str());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        // One newline means one line of report, and the next check asks that it names the path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
    // Works for a directory as well as a plain file, and a path that is already gone is no error.
    std::filesystem::remove_all(path);
}
