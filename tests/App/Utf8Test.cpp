/*
 * Checks the text helpers on short literals: byte strings are decoded one NextCodepoint call at a
 * time, and punctuation marks are put to both classifiers. A mark must satisfy exactly one of the
 * two, and plain text neither.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "App/Utf8.h"

TEST(Utf8Test, NextCodepointDecodesAndReplacesBadBytes) {
    const struct {
        std::string text;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"a1", {'a', '1'}},
        {"\xE9\xBE\x99", {0x9F99}},       // 龙
        {"\xC3\xA9x", {0xE9, 'x'}},       // é
        {"\xF0\x9F\x90\x89", {0x1F409}},  // four bytes
        {"\xE9\xBE", {0xFFFD}},           // cut short
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},  // not a lead byte
        {"\xC3"
         "a",
         {0xFFFD, 'a'}},  // continuation missing: decoding resumes at 'a'
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> decoded;
        // No increment here: NextCodepoint takes the offset by reference and moves it on, even for
        // a bad byte. 0xFF followed by 'a' yields 0xFFFD, then 'a' at offset 1.
        for (size_t offset = 0; offset < c.text.size();) decoded.push_back(NextCodepoint(c.text, offset));
        EXPECT_EQ(decoded, c.expected) << c.text;
    }
}

TEST(Utf8Test, ChinesePunctuationIsSortedIntoClosingAndOpening) {
    for (char32_t closing : std::u32string_view(U"。，、！？：；）」』》…,.?!)"))
        EXPECT_TRUE(IsClosingPunctuation(closing) && !IsOpeningPunctuation(closing))
            << static_cast<uint32_t>(closing);
    for (char32_t opening : std::u32string_view(U"（「『《【“("))
        EXPECT_TRUE(IsOpeningPunctuation(opening) && !IsClosingPunctuation(opening))
            << static_cast<uint32_t>(opening);
    for (char32_t plain : std::u32string_view(U"龙金币a1 "))
        EXPECT_FALSE(IsClosingPunctuation(plain) || IsOpeningPunctuation(plain))
            << static_cast<uint32_t>(plain);
}
