#pragma once
// Apple's IMA4 ADPCM: each channel's packet is 34 bytes, a big-endian header (the top nine bits of
// the starting predictor, the low seven bits the step index) then 32 bytes of 4-bit codes, low
// nibble first, for 64 samples. Packets are self-contained, so decoding can start at any packet.
#include <cstdint>

class Ima4Decoder {
public:
    static constexpr int kPacketBytes = 34;
    static constexpr int kFramesPerPacket = 64;
    static constexpr int kMaxStepIndex = 88;

    // Decodes one channel's packet into 64 samples written `stride` apart, so channels can be
    // interleaved in place.
    static void DecodePacket(const uint8_t* packet, int16_t* out, int stride);
};
