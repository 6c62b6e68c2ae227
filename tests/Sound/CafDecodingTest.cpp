/*
 * Checks sound decoding at two levels: single IMA4 packets against samples worked out by hand, and
 * whole CAF streams opened from memory. The stream tests load a file as a string, some overwrite
 * header fields with the big-endian Put helpers, and pass the bytes to Open, which gives a stream
 * or a null pointer with an error text. Healthy streams are compared with a computed sine or with
 * another decode of the same audio, while damaged ones must be refused at Open, before a sample is
 * read. The patches rely on fixed offsets, so a new chunk layout in the fixtures would make them
 * hit other fields.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "App/Sound/Ima4Decoder.h"
#include "App/Sound/SoundStream.h"
#include "support/TempFolders.h"

namespace {

// Byte offsets inside the fixtures (made by tools/make_sample_sounds.py): both start with the file
// header and the 'desc' chunk; the IMA4 ones then hold 'pakt' and 'data', the PCM one 'data'.
constexpr size_t kDescSampleRate = 20;
// A CAF file header takes 8 bytes and a chunk header 12 (type 4, size 8), so the 'desc' body
// starts at 20. The 8-byte sample rate comes first, which puts the format id at 28.
constexpr size_t kDescFormatId = 28;
constexpr size_t kDescBytesPerPacket = 36;
constexpr size_t kDescFramesPerPacket = 40;
constexpr size_t kDescChannels = 44;
// The 32-byte 'desc' body ends at 52. The next chunk's type fills 52 to 55, so its size field is
// at 56 and its body starts at 64.
constexpr size_t kImaPaktSize = 56;
constexpr size_t kImaPaktPackets = 64;
constexpr size_t kImaPaktValidFrames = 72;
constexpr size_t kImaPaktPriming = 80;
// The 'pakt' body takes 24 bytes, 64 to 87; the 'data' type follows at 88 and its size at 92.
constexpr size_t kImaDataSize = 92;
// Same offset as kImaPaktSize, because in the PCM file 'data' directly follows 'desc'.
constexpr size_t kPcmDataSize = 56;

std::string ReadFixture(const std::string& name) { return ReadWholeFile(FixturePath("sound/" + name)); }

// Stores the low `width` bytes of value from the last one backwards: 33 with width 4 becomes 00 00
// 00 21. It overwrites in place and never grows the string, so offset + width must not exceed its
// size.
void PutBigEndian(std::string& bytes, size_t offset, uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i, value >>= 8) bytes[offset + i] = static_cast<char>(value & 0xFF);
}

void PutU32(std::string& bytes, size_t offset, uint32_t value) { PutBigEndian(bytes, offset, value, 4); }
void PutI64(std::string& bytes, size_t offset, int64_t value) {
    // The unsigned cast keeps the two's complement bits, so -1 is stored as eight 0xFF bytes.
    PutBigEndian(bytes, offset, static_cast<uint64_t>(value), 8);
}
void PutF64(std::string& bytes, size_t offset, double value) {
    uint64_t raw;
    // Copies the bit pattern instead of converting the number, so NaN can be written too.
    std::memcpy(&raw, &value, sizeof raw);
    PutBigEndian(bytes, offset, raw, 8);
}

std::unique_ptr<SoundStream> Open(const std::string& bytes, std::string& error) {
    return SoundStream::Open(MakeFileData(bytes), error);
}

// Uses EXPECT because ASSERT needs a function returning void. A stream that does not open fails
// the test and yields an empty vector, so callers must check the size before indexing.
std::vector<int16_t> DecodeAll(const std::string& bytes) {
    std::string error;
    auto stream = Open(bytes, error);
    std::vector<int16_t> samples;
    EXPECT_TRUE(stream) << error;
    if (stream) {
        EXPECT_TRUE(stream->ReadAll(1 << 20, samples, error)) << error;
    }
    return samples;
}

// The fixtures' tones: amplitude half of full scale at 22,050 Hz, as the tool writes them.
int16_t ToneSample(double frequency, int index) {
    // Index 1 at 1000 Hz: sin(0.285) is about 0.281, times 16383.5 rounds to 4606.
    return static_cast<int16_t>(std::lround(0.5 * 32767 * std::sin(2 * M_PI * frequency * index / 22050.0)));
}

}  // namespace

struct PacketCase {
    const char* name;
    std::array<uint8_t, 4> start;  // the header and the first two code bytes; the rest are 0
    std::array<int16_t, 4> expected;
};

// The header is big-endian: the upper 9 bits are the predictor, the lower 7 the step index. In the
// first case index 0 means step 7, and code 7 adds 0 + 7 + 3 + 1 = 11, giving 4107 and index 8.
// Then step 16 with code 0 adds 2, step 14 with code 15 subtracts 25, and step 31 with code 8
// subtracts 3.
TEST(Ima4Decoder, DecodesHandMadePackets) {
    // 0x7FD8 splits into predictor 32640 and index 88, whose step of 32767 passes full scale at
    // once. 0x007F gives predictor 0; read as index 88, code 1 adds 4095 + 8191 = 12286.
    const PacketCase cases[] = {
        // Predictor 4096, index 0; codes 7, 0, 15, 8 (low nibble first).
        {"steps up and down", {0x10, 0x00, 0x07, 0x8F}, {4107, 4109, 4084, 4081}},
        {"negative predictor", {0xFF, 0x80, 0x00, 0x00}, {-128, -128, -128, -128}},
        {"clamps at full scale", {0x7F, 0xD8, 0x07, 0x00}, {32767, 32767, 32767, 32767}},
        // Index 127 in the header is past the table's end and must be read as 88.
        {"index past the table", {0x00, 0x7F, 0x01, 0x00}, {12286, 16010, 19395, 22472}},
    };
    for (const PacketCase& c : cases) {
        uint8_t packet[Ima4Decoder::kPacketBytes] = {};
        std::copy(c.start.begin(), c.start.end(), packet);
        int16_t out[2 * Ima4Decoder::kFramesPerPacket];
        // Marks slots the decoder has not written; -1 is not among the expected values.
        std::fill(std::begin(out), std::end(out), int16_t{-1});
        Ima4Decoder::DecodePacket(packet, out, 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[2 * i], c.expected[i]) << c.name << " sample " << i;
        EXPECT_EQ(out[1], -1) << c.name << ": the other channel's slots stay untouched";
    }
}

struct ToneCase {
    const char* file;
    int channels;
    int64_t frames;
    // The mono cases leave the second entry unused.
    std::array<double, 2> frequencies;  // per channel
    int maxError;                       // after the first packet, where IMA4 has adapted its step
};

TEST(SoundStream, DecodesTonesToTheirWaveform) {
    const ToneCase cases[] = {
        {"tone_pcm.caf", 1, 5512, {1000, 0}, 0},
        {"tone_ima4.caf", 1, 5512, {1000, 0}, 1000},
        {"tone_ima4_stereo.caf", 2, 2205, {1000, 500}, 1000},
    };
    for (const ToneCase& c : cases) {
        std::string error;
        auto stream = Open(ReadFixture(c.file), error);
        ASSERT_TRUE(stream) << c.file << ": " << error;
        EXPECT_EQ(stream->Channels(), c.channels) << c.file;
        EXPECT_EQ(stream->SampleRate(), 22050) << c.file;
        EXPECT_EQ(stream->FrameCount(), c.frames) << c.file;
        std::vector<int16_t> samples;
        ASSERT_TRUE(stream->ReadAll(1 << 20, samples, error)) << c.file << ": " << error;
        // 5512 mono frames take 87 packets, which decode to 5568 frames; the 56 frames of padding
        // must not come out.
        ASSERT_EQ(samples.size(), static_cast<size_t>(c.frames * c.channels)) << c.file;
        for (int ch = 0; ch < c.channels; ++ch) {
            double signal = 0, noise = 0;
            int worst = 0;
            for (int i = 0; i < c.frames; ++i) {
                int expected = ToneSample(c.frequencies[ch], i);
                int err = std::abs(samples[static_cast<size_t>(i) * c.channels + ch] - expected);
                signal += double(expected) * expected;
                noise += double(err) * err;
                // The first packet is left out of the peak check only; its errors still count in
                // the noise sum.
                if (i >= Ima4Decoder::kFramesPerPacket) worst = std::max(worst, err);
            }
            EXPECT_LE(worst, c.maxError) << c.file << " channel " << ch;
            // An exact decode has no noise and would divide by zero. Above 20 dB means that the
            // signal has over 100 times the power of the noise.
            if (noise > 0) {
                EXPECT_GT(10 * std::log10(signal / noise), 20.0) << c.file << " channel " << ch;
            }
        }
    }
}

TEST(SoundStream, ReadsInPiecesAndRewinds) {
    for (const char* file : {"tone_pcm.caf", "tone_ima4_stereo.caf"}) {
        const std::string bytes = ReadFixture(file);
        const std::vector<int16_t> whole = DecodeAll(bytes);
        std::string error;
        auto stream = Open(bytes, error);
        ASSERT_TRUE(stream) << error;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<int16_t> pieces;
            // 37 does not divide a packet's 64 frames, so reads start and stop inside packets: the
            // second covers frames 37 to 73 and crosses into the next packet.
            std::vector<int16_t> piece(37 * stream->Channels());
            int got;
            while ((got = stream->ReadFrames(piece.data(), 37)) > 0) {
                // Takes only the frames received: the last read of the 2205-frame file gives 22,
                // and the rest of the buffer is not part of it.
                pieces.insert(pieces.end(), piece.begin(), piece.begin() + got * stream->Channels());
            }
            // Zero is the normal end; a negative result would also leave the loop and is caught
            // here.
            EXPECT_EQ(got, 0) << file;
            EXPECT_EQ(pieces, whole) << file << " pass " << pass;
            EXPECT_TRUE(stream->Rewind());
        }
    }
}

TEST(SoundStream, HonoursDataToTheEndAndPrimingFrames) {
    const std::string original = ReadFixture("tone_ima4.caf");
    const std::vector<int16_t> reference = DecodeAll(original);

    std::string toEnd = original;
    // A data size of -1 means that the audio runs to the end of the file, so the decode must not
    // change.
    PutI64(toEnd, kImaDataSize, -1);
    EXPECT_EQ(DecodeAll(toEnd), reference);

    std::string primed = original;
    // Skipping 10 frames and keeping 5500 selects frames 10 to 5509 of the reference, within its
    // 5512.
    PutI64(primed, kImaPaktValidFrames, 5500);
    PutU32(primed, kImaPaktPriming, 10);
    const std::vector<int16_t> trimmed = DecodeAll(primed);
    ASSERT_EQ(trimmed.size(), 5500u);
    EXPECT_TRUE(std::equal(trimmed.begin(), trimmed.end(), reference.begin() + 10));
}

struct DamageCase {
    const char* name;
    const char* file;
    std::function<void(std::string&)> damage;
};

TEST(SoundStream, RefusesDamagedFiles) {
    // Two offsets are literal: byte 5 is the low byte of the version, and 12 is the size field of
    // 'desc', where 16 is too short for the 32-byte body.
    const DamageCase cases[] = {
        {"empty", "tone_ima4.caf", [](std::string& b) { b.clear(); }},
        {"magic only", "tone_ima4.caf", [](std::string& b) { b.resize(4); }},
        {"header only", "tone_ima4.caf", [](std::string& b) { b.resize(8); }},
        {"wrong magic", "tone_ima4.caf", [](std::string& b) { b[0] = 'x'; }},
        {"unknown version", "tone_ima4.caf", [](std::string& b) { b[5] = 2; }},
        {"cut inside the description", "tone_ima4.caf", [](std::string& b) { b.resize(30); }},
        {"cut inside the audio", "tone_ima4.caf", [](std::string& b) { b.resize(b.size() - 10); }},
        {"cut PCM audio", "tone_pcm.caf", [](std::string& b) { b.resize(b.size() / 2); }},
        {"short description", "tone_ima4.caf", [](std::string& b) { PutI64(b, 12, 16); }},
        {"no channels", "tone_ima4.caf", [](std::string& b) { PutU32(b, kDescChannels, 0); }},
        {"three channels", "tone_ima4.caf", [](std::string& b) { PutU32(b, kDescChannels, 3); }},
        {"zero sample rate", "tone_pcm.caf", [](std::string& b) { PutF64(b, kDescSampleRate, 0); }},
        {"NaN sample rate", "tone_ima4.caf", [](std::string& b) { PutF64(b, kDescSampleRate, NAN); }},
        {"wrong frames per packet", "tone_ima4.caf",
         [](std::string& b) { PutU32(b, kDescFramesPerPacket, 32); }},
        {"wrong packet size", "tone_ima4.caf", [](std::string& b) { PutU32(b, kDescBytesPerPacket, 33); }},
        {"unknown format", "tone_pcm.caf", [](std::string& b) { PutU32(b, kDescFormatId, 0x61626364); }},
        {"more packets than data", "tone_ima4.caf", [](std::string& b) { PutI64(b, kImaPaktPackets, 1000); }},
        {"huge valid frames", "tone_ima4.caf",
         [](std::string& b) { PutI64(b, kImaPaktValidFrames, INT64_MAX); }},
        {"priming past the data", "tone_ima4.caf",
         [](std::string& b) { PutU32(b, kImaPaktPriming, 0x7FFFFFFF); }},
        {"negative packet count", "tone_ima4.caf", [](std::string& b) { PutI64(b, kImaPaktPackets, -5); }},
        {"short packet table", "tone_ima4.caf", [](std::string& b) { PutI64(b, kImaPaktSize, 8); }},
        {"negative data size", "tone_ima4.caf", [](std::string& b) { PutI64(b, kImaDataSize, -2); }},
        {"huge data size", "tone_pcm.caf", [](std::string& b) { PutI64(b, kPcmDataSize, INT64_MAX); }},
        {"open-ended data ending inside a packet", "tone_ima4.caf",
         [](std::string& b) {
             // With size -1 the audio length follows from the file length, so cutting 3 bytes
             // leaves the last 34-byte packet incomplete.
             PutI64(b, kImaDataSize, -1);
             b.resize(b.size() - 3);
         }},
        {"garbage after the header", "tone_ima4.caf",
         [](std::string& b) {
             // The fixed seed gives the same bytes on each run. The first 8 bytes stay intact so
             // that the chunk reader, not the file header check, meets the garbage.
             std::mt19937 random(7);
             for (size_t i = 8; i < b.size(); ++i) b[i] = static_cast<char>(random());
         }},
    };
    for (const DamageCase& c : cases) {
        std::string bytes = ReadFixture(c.file);
        c.damage(bytes);
        std::string error;
        EXPECT_EQ(Open(bytes, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(SoundStream, RefusesEveryTruncation) {
    for (const char* file : {"tone_pcm.caf", "tone_ima4_stereo.caf"}) {
        const std::string bytes = ReadFixture(file);
        // Runs from the empty file to one byte short of the whole, so even a single missing byte
        // at the end must be noticed.
        for (size_t length = 0; length < bytes.size(); ++length) {
            std::string error;
            EXPECT_EQ(Open(bytes.substr(0, length), error), nullptr) << file << " cut at " << length;
        }
    }
}

TEST(SoundStream, RefusesEffectsLongerThanTheLimit) {
    std::string error;
    auto stream = Open(ReadFixture("tone_pcm.caf"), error);
    ASSERT_TRUE(stream) << error;
    std::vector<int16_t> samples;
    // The limit counts frames: 5512 against a limit of 5511 is refused outright, not cut to fit.
    EXPECT_FALSE(stream->ReadAll(stream->FrameCount() - 1, samples, error));
    EXPECT_TRUE(samples.empty());
}

TEST(SoundStream, BundleSoundsDecode) {
    for (const char* name : {"Sound_UI_005.caf", "main_bgm_01.caf"}) {
        std::string error;
        auto stream = Open(ReadWholeFile(SourceAssetsFolder() + "/" + name), error);
        ASSERT_TRUE(stream) << name << ": " << error;
        std::vector<int16_t> samples;
        // The limit applies to the music track too, so it must fit in 1,048,576 frames.
        EXPECT_TRUE(stream->ReadAll(1 << 20, samples, error)) << name;
        EXPECT_GT(samples.size(), 1000u) << name;
    }
}
