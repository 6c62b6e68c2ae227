#include "App/Utf8.h"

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
        if (offset >= text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80) {
            return kUtf8Replacement;
        }
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[offset++]) & 0x3F);
    }
    return codepoint;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t offset = 0; offset < text.size();) points.push_back(NextCodepoint(text, offset));
    return points;
}
