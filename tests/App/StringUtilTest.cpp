/*
 * Checks the string helpers against tables of inputs and expected results: replacing, picking a
 * piece of a bar-separated text at random, percent-escaping, grouping digits and parsing decimals.
 * Most tests loop over a local table and print the failing input, so a new rule usually takes one
 * more row. The random tests seed the shared game generator first, because PickRandomAlternative
 * draws from it and its results would otherwise depend on what ran before.
 */
#include <gtest/gtest.h>

#include <set>

#include "App/GameRandom.h"
#include "App/StringUtil.h"

TEST(StringUtil, ReplaceAll) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "aa", "b", "ba"},            // left to right, no overlap
        {"abab", "ab", "abab", "abababab"},  // the inserted text is not searched again
        {"xx", "x", "", ""},
        {"no match", "z", "y", "no match"},
        {"keep", "", "y", "keep"},  // an empty search must not loop
        {"", "a", "b", ""},
        {"名字:{name}", "{name}", "小龙", "名字:小龙"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected) << c.text;
}

TEST(StringUtil, PickRandomAlternativeDrawsFromThePieces) {
    struct Case {
        const char* text;
        std::set<std::string> pieces;
    } cases[] = {
        {"", {""}},        {"only", {"only"}},       {"x|", {"x"}},  // a trailing bar adds no piece
        {"|", {""}},       {"a||b", {"a", "", "b"}},                 // an empty inner piece counts
        {"|a", {"", "a"}},
    };
    SeedGameRandom(1234);
    for (const auto& c : cases) {
        std::set<std::string> seen;
        // With at most three pieces, 200 draws make it practically impossible to miss one, and the
        // fixed seed makes the run repeatable. Comparing sets also fails if a text outside the
        // list turns up.
        for (int i = 0; i < 200; ++i) seen.insert(PickRandomAlternative(c.text));
        EXPECT_EQ(seen, c.pieces) << c.text;
    }
}

TEST(StringUtil, PickRandomAlternativeUsesTheGameRandomModuloPieces) {
    for (unsigned seed : {1u, 7u, 99u}) {
        SeedGameRandom(seed);
        // Looks at the first draw, then seeds again so that the pick gets the same number. A draw
        // of 12 must give 12 % 5 = 2, so "p2".
        const int draw = GameRand();
        SeedGameRandom(seed);
        EXPECT_EQ(PickRandomAlternative("p0|p1|p2|p3|p4"), "p" + std::to_string(draw % 5)) << seed;
    }
}

TEST(StringUtil, UrlEscape) {
    struct Case {
        // A std::string with an explicit length, because one row starts with a NUL byte that would
        // end a C string at once.
        std::string text;
        const char* expected;
    } cases[] = {
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b+c&d=e/f", "a%20b%2Bc%26d%3De%2Ff"},
        {"龙", "%E9%BE%99"},
        {std::string("\0\xff", 2), "%00%FF"},
        {"%", "%25"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEscape(c.text), c.expected) << c.text;
}

TEST(StringUtil, FormatNumberWithCommas) {
    struct Case {
        // INT64_MIN has no positive counterpart in this type, so its row catches grouping that
        // negates the value first.
        int64_t value;
        int mode;
        const char* expected;
    } cases[] = {
        {0, -1, "0"},
        {999, -1, "999"},
        {1000, -1, "1,000"},
        {1234567, -1, "1,234,567"},
        {-1234567, -1, "-1,234,567"},
        {-100, -1, "-100"},
        {2147483647, 7, "2,147,483,647"},
        {INT64_MIN, -1, "-9,223,372,036,854,775,808"},
        {12000, 1, "12,000元"},
        {12000, 0, "# 12,000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNumberWithCommas(c.value, c.mode), c.expected) << c.value;
}

TEST(StringUtil, ParseDecimalRefusesWhatDoesNotFit) {
    struct Case {
        const char* text;
        bool ok32;
        int32_t value32;
        bool ok64;
        int64_t value64;
    } cases[] = {
        {"12", true, 12, true, 12},
        {"  \t-7x", true, -7, true, -7},  // blanks skipped, the first other character ends it
        {"+5", true, 5, true, 5},
        {"2147483647", true, 2147483647, true, 2147483647},
        {"-2147483648", true, -2147483647 - 1, true, -2147483648LL},
        {"4294967297", false, 0, true, 4294967297LL},  // atoi would read 1
        {"2147483648", false, 0, true, 2147483648LL},
        {"99999999999999999999", false, 0, false, 0},
        {"", false, 0, false, 0},
        {"abc", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"+-1", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        // Reset for each row, so that a number left by the row before cannot pass; refused rows
        // expect 0.
        int32_t value32 = 0;
        int64_t value64 = 0;
        EXPECT_EQ(ParseDecimal(c.text, value32), c.ok32) << c.text;
        EXPECT_EQ(value32, c.value32) << c.text;
        EXPECT_EQ(ParseDecimal(c.text, value64), c.ok64) << c.text;
        EXPECT_EQ(value64, c.value64) << c.text;
    }
    // Starts at 3 to show that a refusal leaves the target untouched. Unlike ParseDecimal, this
    // parser takes no sign and no trailing blank.
    int32_t digits = 3;
    EXPECT_FALSE(ParseDigitsOnly("12 ", digits));
    EXPECT_FALSE(ParseDigitsOnly("+12", digits));
    EXPECT_EQ(digits, 3);
    EXPECT_TRUE(ParseDigitsOnly("0012", digits));
    EXPECT_EQ(digits, 12);
}
