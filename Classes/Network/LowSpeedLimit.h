#pragma once
// How slow a download may get before it fails: fewer than bytesPerSecond arriving over a window of
// `seconds` (connecting included) ends it. A slow but live link goes on however long the file
// takes, which a time for the whole transfer would not allow.
#include <cstdint>

struct LowSpeedLimit {
    int64_t bytesPerSecond = 0;
    int seconds = 0;
};
