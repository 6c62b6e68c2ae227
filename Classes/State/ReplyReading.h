#pragma once
// Small conversions shared by the readers of server rows.
#include <cstdint>

// Reply keys that hold numbers are read with the engine's checked ParseDecimal.
#include "App/StringUtil.h"

// Server seconds to game-clock milliseconds, in 64 bits (a missing value, -1, gives -1000).
inline int64_t SecondsToMs(int32_t seconds) { return static_cast<int64_t>(seconds) * 1000; }

// Seconds to milliseconds when at least 1, else -1 (no time set).
inline int64_t PositiveSecondsToMs(int32_t seconds) { return seconds >= 1 ? SecondsToMs(seconds) : -1; }
