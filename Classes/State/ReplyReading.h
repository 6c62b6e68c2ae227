#pragma once
// Small conversions shared by the readers of server rows.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "App/PropertyTree.h"

// Server seconds to game-clock milliseconds, in 64 bits (a missing value, -1, gives -1000).
inline int64_t SecondsToMs(int32_t seconds) { return static_cast<int64_t>(seconds) * 1000; }

// Seconds to milliseconds when at least 1, else -1 (no time set).
inline int64_t PositiveSecondsToMs(int32_t seconds) { return seconds >= 1 ? SecondsToMs(seconds) : -1; }

// The number of a field object the server made: 1 and above. Anything else in a server row is
// damaged (-1 is returned): client-made objects count down from -2, so a server row carrying
// INT32_MIN would make the next client number overflow.
inline int32_t ReadServerObjectNumber(const PropertyTree& row, std::string_view key = "NO") {
    const int32_t number = row.GetInt(key);
    return number >= 1 ? number : -1;
}

// Server seconds under the key as game-clock milliseconds; false (nothing read) when the key is
// missing or holds anything but a whole count of seconds from 0 to INT32_MAX.
inline bool ReadSecondsAsMs(const PropertyTree& row, std::string_view key, int64_t& ms) {
    if (!row.HasKey(key)) return false;
    const int64_t seconds = row.GetInt64(key);
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max()) return false;
    ms = seconds * 1000;
    return true;
}

// A number the game wrote itself into a file of its own (a reply's numbers are read by
// PropertyTree::ReadInteger): a JSON number without a fraction within [lo, hi]. Nothing for a
// missing key, a text (even "5" or "a~b"), a list (even of one number), a fraction or a number
// outside the range. lo and hi lie within +-2^53, where a double holds every
// whole number.
inline std::optional<int64_t> ReadWholeNumber(const PropertyTree& tree, std::string_view key, int64_t lo,
                                              int64_t hi) {
    // IsNumber looks at an array's first element: a one-element list is no number.
    if (tree.IsArray(key) || !tree.IsNumber(key)) return std::nullopt;
    const double number = tree.GetDouble(key);
    if (!(number >= static_cast<double>(lo) && number <= static_cast<double>(hi)) ||
        number != std::floor(number))
        return std::nullopt;
    return static_cast<int64_t>(number);
}
