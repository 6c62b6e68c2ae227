#pragma once
// Small conversions shared by the readers of server rows.
#include <charconv>
#include <cstdint>
#include <string_view>

// Server seconds to game-clock milliseconds, in 64 bits (a missing value, -1, gives -1000).
inline int64_t SecondsToMs(int32_t seconds) { return static_cast<int64_t>(seconds) * 1000; }

// Seconds to milliseconds when at least 1, else -1 (no time set).
inline int64_t PositiveSecondsToMs(int32_t seconds) { return seconds >= 1 ? SecondsToMs(seconds) : -1; }

// The decimal number at the start of a text (a key of a reply object); false when it has none
// or it does not fit 32 bits.
inline bool ParseDecimal(std::string_view text, int32_t& out) {
    return std::from_chars(text.data(), text.data() + text.size(), out).ec == std::errc();
}
