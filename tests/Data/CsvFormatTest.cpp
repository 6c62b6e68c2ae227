// The shared table format: quote rules, numbers, splitting, header resolution and lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "Data/CsvTableReader.h"
#include "Data/CsvText.h"
#include "Data/DataManager.h"

namespace {

// One raw field with the result expected from each of the two quote rules.
struct QuoteCase {
    std::string field;
    std::string nextQuote;
    std::string endTrim;
};

// The rules differ once text follows the closing quote. For "abc"d, the next-quote rule stops at
// the second quote and gives abc, while the end-trim rule drops the first and last characters and
// gives abc". A field that does not open with a quote is left alone by both.
TEST(CsvFormatTest, QuoteRules) {
    const QuoteCase cases[] = {
        {"\"abc\"", "abc", "abc"},
        {"\"abc\"d", "abc", "abc\""},
        {"\"abc", "abc", "ab"},
        {"\"\"", "", ""},
        {"\"", "", ""},
        {"abc\"", "abc\"", "abc\""},
        {"", "", ""},
        {"\"a\"b\"c\"", "a", "a\"b\"c"},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(ApplyNextQuote(c.field), c.nextQuote) << c.field;
        EXPECT_EQ(ApplyEndTrim(c.field), c.endTrim) << c.field;
    }
}

// Leading blanks and one sign are accepted and reading stops at the first other character, so
// "12abc" is 12 and "- 5" is 0. Values outside the 32-bit range end at its nearest limit.
TEST(CsvFormatTest, NumbersReadLikeAtoi) {
    // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit a
    // 32-bit int.
    const std::pair<std::string, int32_t> cases[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"\t\r 5", 5},
        {"- 5", 0},
        {"2147483647", 2147483647},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"123456789", 123456789},
        {"-123456789x", -123456789},
        {"1234567890", 1234567890},
        {"0000000000012", 12},
        {"-", 0},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(CsvInt(text), value) << text;
}

TEST(CsvFormatTest, FieldsSplitOnSemicolons) {
    using Fields = std::vector<std::string_view>;
    EXPECT_EQ(CsvTableReader::SplitFields("a;b"), (Fields{"a", "b"}));
    EXPECT_EQ(CsvTableReader::SplitFields("a;;b"), (Fields{"a", "", "b"}));
    // A closing semicolon adds no empty field, though an empty field in the middle is kept.
    // SplitTableLine in the bundle check differs here and would return three.
    EXPECT_EQ(CsvTableReader::SplitFields("a;b;"), (Fields{"a", "b"}));
    EXPECT_EQ(CsvTableReader::SplitFields(""), Fields{});
    // A blank line of a CRLF file is therefore one field holding "\r", not a line without fields.
    EXPECT_EQ(CsvTableReader::SplitFields("\r"), (Fields{"\r"}));
}

// Reads every row of the text with the names and returns, per row, the fields each name took.
std::vector<std::map<std::string, std::string>> ReadAll(std::string_view text, std::vector<std::string> names,
                                                        QuoteRule rule = QuoteRule::NextQuote) {
    CsvTableReader reader(text, rule, names);
    std::vector<std::map<std::string, std::string>> rows;
    while (reader.NextLine()) {
        std::map<std::string, std::string> row;
        // The callback's column is an index into names, not a position in the header. A name that
        // received no field gets no entry in the row, which lets the tests compare whole maps.
        reader.ForEachField(
            [&](int32_t column, std::string_view field) { row[names[column]] = std::string(field); });
        rows.push_back(row);
    }
    return rows;
}

// The header order b, id, a differs from the requested order, so reading by position would give id
// the value 2.
TEST(CsvFormatTest, HeaderResolvesColumnsByName) {
    const auto rows = ReadAll("b;id;a\n2;1;x\n", {"id", "a", "b"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"id", "1"}, {"a", "x"}, {"b", "2"}}));
}

TEST(CsvFormatTest, DuplicateHeaderNameKeepsItsLastPosition) {
    const auto rows = ReadAll("id;a;a\n1;first;second\n", {"id", "a"});
    EXPECT_EQ(rows[0].at("a"), "second");
}

TEST(CsvFormatTest, MissingKeyColumnReadsColumnZero) {
    // "id" is tested first and resolves to position 0, so "name" never gets the first field.
    const auto rows = ReadAll("name;value\nfoo;3\n", {"id", "name", "value"});
    // "name" has no entry at all, while "value" is still found by its own header at position 1.
    EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"id", "foo"}, {"value", "3"}}));
}

TEST(CsvFormatTest, ByteOrderMarkedFirstNameStillGivesColumnZeroToTheFirstName) {
    // The mark sticks to "id", so the header does not match and the first requested name falls
    // back to column zero. The escape ends at BF because "i" is no hex digit; a name starting with
    // a to f would be drawn into it.
    const auto rows = ReadAll("\xEF\xBB\xBFid;name\n7;seven\n", {"id", "name"});
    EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"id", "7"}, {"name", "seven"}}));
}

// Rows are split at "\n" alone, so code that compares the last column of a CRLF file has to expect
// the "\r".
TEST(CsvFormatTest, CarriageReturnStaysInTheLastField) {
    const auto rows = ReadAll("id;name\n1;one\r\n", {"id", "name"});
    EXPECT_EQ(rows[0].at("name"), "one\r");
}

TEST(CsvFormatTest, LastLineWithoutLineEndAndTextEndingAtNul) {
    // The explicit length carries the text past its embedded NUL; without it the string would end
    // there by construction and the test would prove nothing. The row "3" after the NUL must not
    // be read.
    const std::string text("id\n1\n2\0\n3\n", 11);
    const auto rows = ReadAll(text, {"id"});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at("id"), "2");
}

TEST(CsvFormatTest, QuotedHeaderNamesAndRowRules) {
    // The end-trim rule would turn the header cell "name"x into name", which matches nothing. The
    // column is found all the same, so header names end at the next quote even when the rows are
    // end-trimmed.
    const auto rows = ReadAll("\"id\";\"name\"x\n\"1\";\"one\"x\n", {"id", "name"}, QuoteRule::EndTrim);
    EXPECT_EQ(rows[0], (std::map<std::string, std::string>{{"id", "1"}, {"name", "one\""}}));
}

// A range includes both ends, a reversed one such as 9-8 adds nothing, and a missing lower end
// counts as 0, so "-3" gives 0 to 3. An empty item between commas is 0, but a trailing comma adds
// no item.
TEST(CsvFormatTest, IndexListsExpandRanges) {
    using List = std::vector<int32_t>;
    const std::pair<std::string, List> cases[] = {
        {"3-5,7,9-8", {3, 4, 5, 7}},
        {"2,,4", {2, 0, 4}},
        {"", {}},
        {"-3", {0, 1, 2, 3}},
        {"\"12\"", {12}},
        {"1,", {1}},
        {"5-5", {5}},
    };
    for (const auto& [text, list] : cases) EXPECT_EQ(DataManager::ParseIndexList(text), list) << text;
}

TEST(CsvFormatTest, HugeIndexRangesAreRefusedInsteadOfExhaustingMemory) {
    // The oversized range is dropped whole, not cut short, and the item after it is still read.
    EXPECT_EQ(DataManager::ParseIndexList("0-2147483647,4"), (std::vector<int32_t>{4}));
    EXPECT_EQ(DataManager::ParseIndexList("-2147483648-2147483647"), (std::vector<int32_t>{}));
    // A small range at the very top must work: a 32-bit counter stepped past 2147483647 would
    // overflow.
    EXPECT_EQ(DataManager::ParseIndexList("2147483646-2147483647"),
              (std::vector<int32_t>{2147483646, 2147483647}));
}

TEST(CsvFormatTest, IndexListsStopAtTheirValueBound) {
    // A 7,000-byte field of ranges that are each allowed on their own.
    std::string field;
    while (field.size() < 7000) field += "1-9999,";
    // The field holds 1000 ranges of seven bytes, which would expand to 9,999,000 values without a
    // bound on the total.
    const std::vector<int32_t> many = DataManager::ParseIndexList(field);
    EXPECT_LE(many.size(), kMaxIndexListValues);
    ASSERT_EQ(many.size(), 9999u);  // the first range fits; every later one would pass the bound
    EXPECT_EQ(many.front(), 1);
    EXPECT_EQ(many.back(), 9999);

    // Items that still fit after a refused one are kept; single values stop at the bound too.
    const std::vector<int32_t> mixed = DataManager::ParseIndexList("1-9999,1-9999,5,6");
    // The first range gives 9999 values, the second is refused, 5 fills the last place and 6 no
    // longer fits, which puts the bound at 10000.
    EXPECT_EQ(mixed.size(), kMaxIndexListValues);
    EXPECT_EQ(mixed.back(), 5);
    std::string singles;
    // Runs one step past the bound, so the last single value is the one that must be refused.
    for (size_t i = 0; i <= kMaxIndexListValues; ++i) singles += "7,";
    EXPECT_EQ(DataManager::ParseIndexList(singles).size(), kMaxIndexListValues);
}

TEST(CsvFormatTest, RepeatingCostumeList) {
    // The last value given repeats until eleven slots are filled, so "3,5,7" ends in nine sevens;
    // a twelfth value is ignored.
    const std::pair<std::string, std::vector<int32_t>> cases[] = {
        {"3,5,7", {3, 5, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"4", {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
        {"1,2,3,4,5,6,7,8,9,10,11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"1,2,3,4,5,6,7,8,9,10,11,12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& [text, expected] : cases) {
        // The twelfth element is a guard: it starts at zero and must still be zero after the call.
        int32_t slots[12] = {};
        ReadRepeatingCostumeList(text, slots);
        EXPECT_EQ(std::vector<int32_t>(slots, slots + 11), expected) << text;
        EXPECT_EQ(slots[11], 0);
    }
}

TEST(CsvFormatTest, TenItemsReadWhatTheListHasAndZeroForTheRest) {
    const std::pair<std::string, std::vector<int32_t>> cases[] = {
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"4", {4, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,,3", {1, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
        {",5", {0, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,2,", {1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {" 7x,-2", {7, -2, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1,2,3,4,5,6,7,8,9,10,11,12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const auto& [text, expected] : cases) {
        int32_t items[11];
        // Filling with -99 shows that the zeros for absent items are written by the call and not
        // left over from the array.
        std::fill(std::begin(items), std::end(items), -99);
        ReadTenItems(text, items);
        EXPECT_EQ(std::vector<int32_t>(items, items + 10), expected) << text;
        EXPECT_EQ(items[10], -99) << "nothing past the tenth item is written: " << text;
    }
}

TEST(CsvFormatTest, LineBreakForm) {
    EXPECT_EQ(CsvLineBreaks("a\\nb\\n"), "a\nb\n");
    // The field holds two backslashes and an n: the first stays as it is and the second forms the
    // line break with the n.
    EXPECT_EQ(CsvLineBreaks("a\\\\nb"), "a\\\nb");
}

// The in-place form replaces whatever the string held, also when it held more.
TEST(CsvFormatTest, LineBreaksAssignedOverAnEarlierText) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text", "plain text"},
        {"\\n", "\n"},
        {"\\n\\nx\\n", "\n\nx\n"},
        {"a\\", "a\\"},
        {"n\\", "n\\"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        // Longer than the results below, so any tail left from the old text would show. A lone
        // backslash at the end of a field has nothing to pair with and is kept.
        std::string out = "an earlier, longer text that the row held before";
        AssignLineBreaks(out, text);
        EXPECT_EQ(out, expected) << text;
        EXPECT_EQ(CsvLineBreaks(text), expected) << text;
    }
}

// Read in place, a number reads exactly as atof reads the field's copy, including the forms the
// fast path hands back to it.
TEST(CsvFormatTest, DecimalsReadLikeAtof) {
    const char* cases[] = {"1.5",    "  -2.25x", "+3",  "+-3",  "-+3",   ".5",    "5.",     "1e3",   "1e",
                           "abc",    "",         "\t7", "0x1A", "0X10",  "inf",   "-nan",   "1e400", "-1e400",
                           "1e-400", "0.1",      "+",   "-",    "  +.5", "12;34", "3.4e38", "1,5"};
    for (const char* text : cases) {
        // atof works in double and the result is then narrowed, so the comparison below is exact,
        // with no tolerance: CsvFloat has to round to the same float.
        const float expected = static_cast<float>(std::atof(text));
        const float read = CsvFloat(text);
        // NaN is unequal even to itself, so an equality check would fail for "-nan" although both
        // readings agree.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read)) << text;
        } else {
            EXPECT_EQ(read, expected) << text;
        }
    }
    // The field ends where its view ends, not at the next NUL of the file.
    EXPECT_EQ(CsvFloat(std::string_view("2.5e1", 3)), 2.5f);
}

}  // namespace
