#pragma once
// The chunk layout of a Core Audio Format file held in memory: the audio description, where the
// audio bytes lie and, when present, the packet table's frame counts. Every size and count read
// from the file is checked against the bytes actually there, so a damaged file is refused here
// instead of driving a read or an allocation past its end.
#include <cstdint>
#include <string>
#include <string_view>

struct CafDescription {
    double sampleRate = 0;
    uint32_t formatId = 0;
    uint32_t formatFlags = 0;
    uint32_t bytesPerPacket = 0;
    uint32_t framesPerPacket = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
};

// The packet table header; only compressed formats carry one.
struct CafPacketTable {
    bool present = false;
    int64_t packetCount = 0;
    int64_t validFrames = 0;
    int32_t primingFrames = 0;
    int32_t remainderFrames = 0;
};

class CafFile {
public:
    static constexpr uint32_t kFormatLinearPcm = 0x6C70636D;  // 'lpcm'
    static constexpr uint32_t kFormatIma4 = 0x696D6134;       // 'ima4'
    // Output takes mono and stereo only.
    static constexpr uint32_t kMaxChannels = 2;
    static constexpr double kMinSampleRate = 1000;
    static constexpr double kMaxSampleRate = 192000;

    // Reads the header and chunk list. False with a reason in `error` for anything malformed:
    // wrong magic, a chunk running past the end, a missing or short description, no audio data,
    // an unusable sample rate or channel count.
    bool Parse(std::string_view bytes, std::string& error);

    const CafDescription& Description() const { return desc_; }
    const CafPacketTable& PacketTable() const { return pakt_; }
    // The audio bytes, after the data chunk's edit count.
    size_t AudioOffset() const { return audioOffset_; }
    size_t AudioSize() const { return audioSize_; }

private:
    bool ReadChunk(std::string_view bytes, size_t& pos, bool& sawDesc, bool& sawData, std::string& error);
    bool ReadDescription(std::string_view chunk, std::string& error);
    bool ReadPacketTable(std::string_view chunk, std::string& error);
    bool CheckDescription(std::string& error) const;

    CafDescription desc_;
    CafPacketTable pakt_;
    size_t audioOffset_ = 0;
    size_t audioSize_ = 0;
};
