/*
 * Decodes a typed dragon name one code point at a time, so the width is summed only over
 * well-formed text and the first bad sequence or control character rejects the name.
 */
#include "DragonName.h"

#include <utility>

namespace server {
namespace {
// The code point starting at `at` and its length in bytes; length 0 for a malformed sequence.
std::pair<char32_t, size_t> NextCodePoint(const std::string& text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || at + length > text.size()) return {0, 0};
    // The shift leaves the payload bits of the lead byte: for length 3 the mask is 0x0F, so a lead
    // of 0xEA gives 0x0A.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0, 0};
        point = (point << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length: a point below its entry was written in more bytes than it needs, as 0xC0
    // 0x80 for 0, and is rejected.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return {0, 0};
    return {point, length};
}
}  // namespace

bool DragonName::Fits(const std::string& name) {
    if (name.size() < kMinBytes) return false;
    size_t units = 0;  // UTF-16 units, as the naming field counts
    for (size_t at = 0; at < name.size();) {
        const auto [point, length] = NextCodePoint(name, at);
        if (length == 0 || point < 0x20 || point == 0x7F) return false;
        units += point > 0xFFFF ? 2 : 1;
        at += length;
    }
    // A four-byte character has 2 units and 4 bytes, so it counts 2 + 2 / 2 = 3.
    return units + (name.size() - units) / 2 <= kMaxWidth;
}
}  // namespace server
