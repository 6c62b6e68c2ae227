#pragma once
// UTF-8 decoding shared by text drawing and text input. A malformed sequence reads as U+FFFD, so
// it can never pass as plain ASCII.
#include <cstdint>
#include <string_view>
#include <vector>

constexpr uint32_t kUtf8Replacement = 0xFFFD;

// Decodes the character at offset and advances past it; invalid bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& offset);

// Every code point of the text.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// True when the whole text is well-formed UTF-8: shortest forms only, no surrogates, nothing past
// U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Chinese line breaking: closing punctuation (full stops, commas, closing brackets and quotes, the
// ellipsis) never starts a line, opening brackets and quotes never end one. The ASCII marks count
// too, as a Chinese text may carry them.
bool IsClosingPunctuation(char32_t codepoint);
bool IsOpeningPunctuation(char32_t codepoint);
