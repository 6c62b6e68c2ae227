#include "App/Sound/CafFile.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kFileMagic = 0x63616666;  // 'caff'
constexpr uint32_t kChunkDesc = 0x64657363;  // 'desc'
constexpr uint32_t kChunkData = 0x64617461;  // 'data'
constexpr uint32_t kChunkPakt = 0x70616B74;  // 'pakt'
constexpr size_t kFileHeaderSize = 8;
constexpr size_t kChunkHeaderSize = 12;
constexpr size_t kDescSize = 32;
constexpr size_t kPaktHeaderSize = 24;
constexpr size_t kEditCountSize = 4;

uint64_t ReadBigEndian(std::string_view bytes, size_t pos, int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[pos + i]);
    return value;
}

uint32_t ReadU32(std::string_view bytes, size_t pos) {
    return static_cast<uint32_t>(ReadBigEndian(bytes, pos, 4));
}
int64_t ReadI64(std::string_view bytes, size_t pos) {
    return static_cast<int64_t>(ReadBigEndian(bytes, pos, 8));
}

double ReadF64(std::string_view bytes, size_t pos) {
    uint64_t raw = ReadBigEndian(bytes, pos, 8);
    double value;
    std::memcpy(&value, &raw, sizeof value);
    return value;
}

}  // namespace

bool CafFile::Parse(std::string_view bytes, std::string& error) {
    *this = CafFile();
    if (bytes.size() < kFileHeaderSize || ReadU32(bytes, 0) != kFileMagic) {
        error = "not a CAF file";
        return false;
    }
    if (ReadBigEndian(bytes, 4, 2) != 1) {
        error = "unsupported CAF version";
        return false;
    }
    bool sawDesc = false;
    bool sawData = false;
    size_t pos = kFileHeaderSize;
    while (pos < bytes.size()) {
        if (!ReadChunk(bytes, pos, sawDesc, sawData, error)) return false;
    }
    if (!sawDesc || !sawData) {
        error = sawDesc ? "no audio data chunk" : "no audio description chunk";
        return false;
    }
    return CheckDescription(error);
}

bool CafFile::ReadChunk(std::string_view bytes, size_t& pos, bool& sawDesc, bool& sawData,
                        std::string& error) {
    if (bytes.size() - pos < kChunkHeaderSize) {
        error = "truncated chunk header";
        return false;
    }
    uint32_t type = ReadU32(bytes, pos);
    int64_t declared = ReadI64(bytes, pos + 4);
    pos += kChunkHeaderSize;
    size_t remaining = bytes.size() - pos;
    // A data chunk of unknown size (-1) runs to the end of the file.
    bool toEnd = type == kChunkData && declared == -1;
    if (!toEnd && (declared < 0 || static_cast<uint64_t>(declared) > remaining)) {
        error = "chunk runs past the end of the file";
        return false;
    }
    size_t size = toEnd ? remaining : static_cast<size_t>(declared);
    std::string_view chunk = bytes.substr(pos, size);
    pos += size;
    if (type == kChunkDesc) {
        if (sawDesc) {
            error = "second audio description chunk";
            return false;
        }
        sawDesc = true;
        return ReadDescription(chunk, error);
    }
    if (type == kChunkData) {
        if (sawData || size < kEditCountSize) {
            error = sawData ? "second audio data chunk" : "audio data chunk too short";
            return false;
        }
        sawData = true;
        audioOffset_ = static_cast<size_t>(chunk.data() - bytes.data()) + kEditCountSize;
        audioSize_ = size - kEditCountSize;
        return true;
    }
    if (type == kChunkPakt) return ReadPacketTable(chunk, error);
    return true;
}

bool CafFile::ReadDescription(std::string_view chunk, std::string& error) {
    if (chunk.size() < kDescSize) {
        error = "audio description chunk too short";
        return false;
    }
    desc_.sampleRate = ReadF64(chunk, 0);
    desc_.formatId = ReadU32(chunk, 8);
    desc_.formatFlags = ReadU32(chunk, 12);
    desc_.bytesPerPacket = ReadU32(chunk, 16);
    desc_.framesPerPacket = ReadU32(chunk, 20);
    desc_.channelsPerFrame = ReadU32(chunk, 24);
    desc_.bitsPerChannel = ReadU32(chunk, 28);
    return true;
}

bool CafFile::ReadPacketTable(std::string_view chunk, std::string& error) {
    if (chunk.size() < kPaktHeaderSize) {
        error = "packet table chunk too short";
        return false;
    }
    pakt_.present = true;
    pakt_.packetCount = ReadI64(chunk, 0);
    pakt_.validFrames = ReadI64(chunk, 8);
    pakt_.primingFrames = static_cast<int32_t>(ReadU32(chunk, 16));
    pakt_.remainderFrames = static_cast<int32_t>(ReadU32(chunk, 20));
    if (pakt_.packetCount < 0 || pakt_.validFrames < 0 || pakt_.primingFrames < 0 ||
        pakt_.remainderFrames < 0) {
        error = "negative count in the packet table";
        return false;
    }
    return true;
}

bool CafFile::CheckDescription(std::string& error) const {
    if (!std::isfinite(desc_.sampleRate) || desc_.sampleRate < kMinSampleRate ||
        desc_.sampleRate > kMaxSampleRate) {
        error = "unusable sample rate";
        return false;
    }
    if (desc_.channelsPerFrame < 1 || desc_.channelsPerFrame > kMaxChannels) {
        error = "unsupported channel count " + std::to_string(desc_.channelsPerFrame);
        return false;
    }
    return true;
}
