/*
 * Builds and reads short texts: replacement, splitting, decimal parsing, URL escaping and digit
 * grouping. The public ParseDecimal overloads share one template, and the fallback and digits-only
 * readers go through them, so range checks happen in a single place. PickRandomAlternative draws
 * from the pieces of SplitText, which collects what ForEachPiece visits. No state is kept here;
 * only the random pick depends on something beyond its arguments.
 */
#include "App/StringUtil.h"

#include <charconv>
#include <vector>

#include "App/GameRandom.h"

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    if (search.empty()) return std::string(text);
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    // `from` is the end of the last match, so the text between matches is copied once: replacing
    // "aa" by "b" in "aaa" gives "ba".
    for (size_t at = text.find(search); at != std::string_view::npos; at = text.find(search, from)) {
        result.append(text.substr(from, at - from)).append(replacement);
        from = at + search.size();
    }
    result.append(text.substr(from));
    return result;
}

namespace {

// Parses into a local, so `out` changes only on success. " 42px" gives 42, while "+-5" fails: the
// plus is skipped only before a digit, and from_chars stops at it.
template <typename Number>
bool ParseDecimalAs(std::string_view text, Number& out) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    // from_chars takes a minus sign but no plus sign.
    if (at + 1 < text.size() && text[at] == '+' && IsAsciiDigit(text[at + 1])) ++at;
    Number value{};
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc()) return false;
    out = value;
    return true;
}

bool IsUnreservedUrlByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

}  // namespace

bool ParseDecimal(std::string_view text, int32_t& out) { return ParseDecimalAs(text, out); }

bool ParseDecimal(std::string_view text, int64_t& out) { return ParseDecimalAs(text, out); }

int32_t ParseDecimalOr(std::string_view text, int32_t fallback) {
    int32_t value = fallback;
    return ParseDecimal(text, value) ? value : fallback;
}

int64_t ParseDecimalOr(std::string_view text, int64_t fallback) {
    int64_t value = fallback;
    return ParseDecimal(text, value) ? value : fallback;
}

// The digits are checked first because ParseDecimal alone would accept "12a" as 12. A value too
// large for 32 bits still fails in ParseDecimal.
bool ParseDigitsOnly(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    for (const char c : text) {
        if (!IsAsciiDigit(c)) return false;
    }
    return ParseDecimal(text, out);
}

std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    ForEachPiece(text, separator, [&pieces](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

std::string PickRandomAlternative(std::string_view text) {
    const std::vector<std::string_view> pieces = SplitText(text, '|');
    // Also keeps the modulo below from dividing by zero.
    if (pieces.empty()) return "";
    return std::string(pieces[static_cast<size_t>(GameRand()) % pieces.size()]);
}

std::string UrlEscape(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size() * 3);
    for (char ch : text) {
        // Unsigned, so that a byte from 0x80 up gives a table index of 0 to 15 below: 0xE5 becomes
        // "%E5".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreservedUrlByte(c)) {
            result.push_back(ch);
        } else {
            result.push_back('%');
            result.push_back(kHex[c >> 4]);
            result.push_back(kHex[c & 0x0F]);
        }
    }
    return result;
}

std::string FormatNumberWithCommas(int64_t value, int mode) {
    // The magnitude as unsigned, so the most negative value has a magnitude too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 8);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left form whole groups of three: for 1234567 that is
        // before i = 1 (six left) and i = 4 (three left), giving "1,234,567". The test on i
        // prevents a leading comma for 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[i]);
    }
    // Added after grouping, so the sign is not counted as a digit. The decorations go outside it,
    // as in "# -1,234".
    if (value < 0) grouped.insert(grouped.begin(), '-');
    if (mode == kNumberWithHashPrefix) return "# " + grouped;
    if (mode == kNumberWithCurrencySign) return grouped + "元";
    return grouped;
}
