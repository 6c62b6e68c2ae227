#pragma once
// Text helpers shared by every screen: replacing, picking one of several alternatives, URL escaping,
// number reading and number formatting.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A copy of the text with every occurrence of `search`, found left to right without overlap,
// replaced; the search goes on after each inserted replacement, so the replacement is never
// rescanned. An empty search text leaves the text as it is.
std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement);

// Splits the text on '|' (an empty piece between two '|' counts, a trailing '|' adds none) and
// returns the piece at GameRand() modulo the number of pieces; "" when there is no piece.
std::string PickRandomAlternative(std::string_view text);

// An ASCII decimal digit; unlike isdigit, independent of the locale and safe for any char value.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Splits on the separator: an empty text gives no piece, a separator at the very end adds none,
// two adjacent separators give an empty piece. The pieces point into the text.
std::vector<std::string_view> SplitText(std::string_view text, char separator);
// Calls visit(piece) for each piece SplitText would give, without building the list (cells read
// for every row of a table).
template <class Visit>
void ForEachPiece(std::string_view text, char separator, Visit&& visit) {
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find(separator, from);
        if (end == std::string_view::npos) {
            visit(text.substr(from));
            return;
        }
        visit(text.substr(from, end - from));
        from = end + 1;
    }
}

// The one checked reading of a decimal number from a file, a header, a setting or a reply key: blanks
// skipped as atoi skips them, an optional sign, then the digits up to the first other character.
// False, with `out` untouched, when there is no digit or the value does not fit the type, so that
// "4294967297" is refused instead of wrapping to 1.
bool ParseDecimal(std::string_view text, int32_t& out);
bool ParseDecimal(std::string_view text, int64_t& out);
// ParseDecimal that answers the number, or `fallback` when the text holds none or it does not fit.
int32_t ParseDecimalOr(std::string_view text, int32_t fallback);
int64_t ParseDecimalOr(std::string_view text, int64_t fallback);
// A field that must be digits only (no blank, no sign, nothing after them), read the same way.
bool ParseDigitsOnly(std::string_view text, int32_t& out);

// Percent-encodes the text's bytes: ASCII letters, digits and "-", "_", ".", "~" stay as they are,
// every other byte becomes "%" and two upper-case hexadecimal digits.
std::string UrlEscape(std::string_view text);

// How FormatNumberWithCommas decorates the number.
enum NumberCommaMode : int {
    kNumberWithHashPrefix = 0,    // "# " in front
    kNumberWithCurrencySign = 1,  // "元" after
    kNumberPlain = -1,            // nothing (any other mode too)
};

// The integer in decimal with "," between groups of three digits, decorated as the mode says.
std::string FormatNumberWithCommas(int64_t value, int mode);
