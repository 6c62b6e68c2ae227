/*
 * Decodes UTF-8 one character at a time, with one function that every other decoding step here
 * goes through. NextCodepoint moves the caller's offset forward and turns malformed input into the
 * replacement value instead of failing. DecodeUtf8 simply loops over it, while IsValidUtf8 adds
 * the checks the decoder leaves out. The two punctuation tests are plain searches in fixed lists.
 */
#include "App/Utf8.h"

#include <string_view>

// The offset must be below the text's size on entry, as the first byte is read unchecked.
uint32_t NextCodepoint(std::string_view text, size_t& offset) {
    const auto first = static_cast<unsigned char>(text[offset++]);
    if (first < 0x80) {
        return first;
    }
    int extra = 0;
    uint32_t codepoint = 0;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        codepoint = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        codepoint = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        codepoint = first & 0x07;
    } else {
        return kUtf8Replacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks a sequence is not consumed, so the next call starts on it and a
        // following ASCII letter is not swallowed.
        if (offset >= text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80) {
            return kUtf8Replacement;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[offset++]) & 0x3F);
    }
    return codepoint;
}

bool IsValidUtf8(std::string_view text) {
    // The lowest code point each sequence length may carry: anything below is an overlong form.
    static constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    for (size_t offset = 0; offset < text.size();) {
        const auto first = static_cast<unsigned char>(text[offset]);
        const int extra = first < 0x80             ? 0
                          : (first & 0xE0) == 0xC0 ? 1
                          : (first & 0xF0) == 0xE0 ? 2
                          : (first & 0xF8) == 0xF0 ? 3
                                                   : -1;
        if (extra < 0) return false;
        size_t end = offset;
        const uint32_t codepoint = NextCodepoint(text, end);
        // A sequence cut short stops the decoder before its expected end.
        if (end != offset + static_cast<size_t>(extra) + 1) return false;
        // C0 80 decodes to 0 with one extra byte, below 0x80, and is refused here.
        if (codepoint < kShortest[extra] || codepoint > 0x10FFFF ||
            (codepoint >= 0xD800 && codepoint <= 0xDFFF))
            return false;
        offset = end;
    }
    return true;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t offset = 0; offset < text.size();) points.push_back(NextCodepoint(text, offset));
    return points;
}

namespace {
constexpr std::u32string_view kClosing = U"。，、．！？：；）］｝」』》〉】〕〗〙〛”’…‥～·・%),.!?:;]}";
constexpr std::u32string_view kOpening = U"（［｛「『《〈【〔〖〘〚“‘([{";
}  // namespace

bool IsClosingPunctuation(char32_t codepoint) {
    return kClosing.find(codepoint) != std::u32string_view::npos;
}

bool IsOpeningPunctuation(char32_t codepoint) {
    return kOpening.find(codepoint) != std::u32string_view::npos;
}
