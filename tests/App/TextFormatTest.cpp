/*
 * Checks how printf-like texts are filled in from typed arguments. Each conversion is compared
 * with the kind of its argument, and a text that does not fit its arguments comes back as it was
 * written. The tests go through an explicit argument list, then the template calls that build the
 * list themselves, and last the byte limits, which must not leave half a UTF-8 character at the
 * end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "App/TextFormat.h"

namespace {

// Makes one FormatArg per argument, in order, or an empty list for none. The parameters are
// references, so a FormatArg points at the caller's text and not at a copy that dies on return.
template <typename... Args>
std::vector<FormatArg> ArgList(const Args&... args) {
    return {MakeFormatArg(args)...};
}

}  // namespace

TEST(TextFormat, FormatsTextsThatFitTheirArguments) {
    const std::string ab = "ab";  // the argument list only points at its texts
    // A precision counts bytes: 中文 takes six, so "%.4s" has room for one three-byte character and
    // "%.2s" for none. 2.25 is an exact tie, which rounds to the even digit and gives 2.2.
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
        const char* expected;
    } cases[] = {
        {"%d 个", ArgList(5), "5 个"},
        {"%s获得%d金币", ArgList("小龙", 10), "小龙获得10金币"},
        {"%lld", ArgList(int64_t{1} << 40), "1099511627776"},
        {"%.2f%%", ArgList(3.5), "3.50%"},
        {"%05d|%-4s|%x|%3s", ArgList(42, ab, 255, "z"), "00042|ab  |ff|  z"},
        {"%c%i%u", ArgList('A', -3, 7u), "A-37"},
        {"%%d", ArgList(), "%d"},
        {"no conversions", ArgList(), "no conversions"},
        {"%.4s|%.2s", ArgList("中文", "中文"), "中|"},  // a precision never splits a character
        {"%.1lf", ArgList(2.25f), "2.2"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTextArgs(c.format, c.args), c.expected) << c.format;
}

TEST(TextFormat, ShowsMismatchedTextsUnformatted) {
    struct Case {
        const char* format;
        std::vector<FormatArg> args;
    } cases[] = {
        {"%s", ArgList(5)},         // text conversion given an integer
        {"%d", ArgList("5")},       // integer conversion given a text
        {"%d and %d", ArgList(1)},  // more conversions than arguments
        {"%d", ArgList(1, 2)},      // fewer conversions than arguments
        {"%s", ArgList()},
        {"%f", ArgList(1)},
        {"%d", ArgList(2.0)},
        {"%ld", ArgList(1)},          // 64-bit conversion given a 32-bit integer
        {"%d", ArgList(int64_t{1})},  // and the other way round
        {"%c", ArgList(int64_t{65})},
        {"%n", ArgList(1)},
        {"%hn", ArgList(1)},
        {"%*d", ArgList(5, 1)},  // widths from the arguments
        {"%.*f", ArgList(2, 1.0)},
        {"%1$d", ArgList(1)},  // positional
        {"%p", ArgList(1)},
        {"%@", ArgList("x")},
        {"%Lf", ArgList(1.0)},
        {"%zd", ArgList(int64_t{1})},
        {"%ls", ArgList("x")},
        {"%2000d", ArgList(1)},  // absurd widths
        {"%.5000f", ArgList(1.0)},
        {"100%", ArgList()},  // a lone percent sign at the end
        {"%d%", ArgList(1)},
    };
    // The format is its own expected result. One misfit keeps the whole text unformatted: "%d and
    // %d" with a single argument does not fill in even the first number.
    for (const auto& c : cases) EXPECT_EQ(FormatTextArgs(c.format, c.args), c.format) << c.format;
}

TEST(TextFormat, TemplateCallsCheckTheirArgumentTypes) {
    const std::string name = "玩家";
    const char* none = nullptr;
    EXPECT_EQ(FormatText("%s:%d:%lld:%.1f", name, short{2}, int64_t{3}, 4.0), "玩家:2:3:4.0");
    // A null text pointer counts as an empty text, not as a mismatch.
    EXPECT_EQ(FormatText("[%s]", none), "[]");
    EXPECT_EQ(FormatText("%d", std::string_view("9")), "%d");
    // This check needs just the kinds, no values. Their order matters, as the swapped pair shows.
    EXPECT_TRUE(FormatFitsArguments("%d %s", std::vector{FormatArgKind::kInt, FormatArgKind::kText}));
    EXPECT_FALSE(FormatFitsArguments("%d %s", std::vector{FormatArgKind::kText, FormatArgKind::kInt}));
}

TEST(TextFormat, LimitsCutOnCharacterBoundaries) {
    struct Case {
        std::string text;
        // Counted in bytes: "a中b" is 1 + 3 + 1, so a limit of 3 leaves "a" and 4 lets 中 in.
        size_t limit;
        std::string expected;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 3, "abc"},
        {"中", 2, ""},
        {"a中b", 3, "a"},
        {"a中b", 4, "a中"},
        {"\xF0\x9F\x98\x80x", 3, ""},  // a four-byte character
        {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CutUtf8(c.text, c.limit), c.expected) << c.text << " " << c.limit;

    EXPECT_EQ(FormatTextLimited(4, "%s", "中文"), "中");
    EXPECT_EQ(FormatTextLimited(5, "ab%d", 12345), "ab123");
    EXPECT_EQ(FormatTextLimited(3, "%s中", 5), "%s");  // the unformatted fallback is cut too
    std::string longFormat(300, 'x');
    longFormat.append("%d");
    EXPECT_EQ(FormatTextLimited(127, longFormat, 1), std::string(127, 'x'));
}
