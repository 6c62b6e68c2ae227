/*
 * Turns one channel's IMA4 packet into 64 PCM samples. DecodePacket seeds a ChannelState from the
 * two header bytes and feeds it the codes in playing order, since each sample builds on the
 * predictor and step index left by the one before.
 */
#include "App/Sound/Ima4Decoder.h"

#include <algorithm>

namespace {

constexpr int kStepTable[Ima4Decoder::kMaxStepIndex + 1] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

struct ChannelState {
    int predictor;
    int index;

    // The low three code bits add a whole, half and quarter step to a fixed eighth; bit 3
    // subtracts the sum instead. From predictor 0 and index 0, the step is 7 and code 7 gives 0 +
    // 7 + 3 + 1 = 11, while the index rises to 8.
    int16_t Step(int code) {
        int step = kStepTable[index];
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
        index = std::clamp(index + kIndexTable[code], 0, Ima4Decoder::kMaxStepIndex);
        return static_cast<int16_t>(predictor);
    }
};

}  // namespace

void Ima4Decoder::DecodePacket(const uint8_t* packet, int16_t* out, int stride) {
    int header = (packet[0] << 8) | packet[1];
    // The cast restores the predictor's sign. Seven bits can hold up to 127, so the index is
    // capped at 88 to stay inside the step table.
    ChannelState state{static_cast<int16_t>(header & 0xFF80), std::min(header & 0x7F, kMaxStepIndex)};
    const uint8_t* codes = packet + 2;
    for (int i = 0; i < kFramesPerPacket / 2; ++i) {
        out[(2 * i) * stride] = state.Step(codes[i] & 0x0F);
        out[(2 * i + 1) * stride] = state.Step(codes[i] >> 4);
    }
}
