#pragma once
// Reads an IMA4 CAF file packet by packet from its in-memory image.
#include "App/Sound/SoundStream.h"

class CafFile;

class Ima4Stream : public SoundStream {
public:
    // Null with a reason when the description or the packet table does not fit the IMA4 layout
    // or the audio bytes actually present.
    static std::unique_ptr<Ima4Stream> Open(const CafFile& caf, FileDataPtr file, std::string& error);

    int ReadFrames(int16_t* out, int maxFrames) override;
    bool Rewind() override;

private:
    Ima4Stream() = default;
    void DecodePacketAt(int64_t packet);

    FileDataPtr file_;
    const uint8_t* audio_ = nullptr;
    int64_t packetCount_ = 0;
    int64_t primingFrames_ = 0;
    int64_t position_ = 0;  // frames read, counted after the priming frames
    int64_t decodedPacket_ = -1;
    std::vector<int16_t> packetSamples_;
};
