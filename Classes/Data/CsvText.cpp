#include "Data/CsvText.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int32_t CsvIntInFull(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= kLimit) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float CsvFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    // from_chars takes no '+', and after a '+' atof reads no second sign.
    if (i < text.size() && text[i] == '+') {
        if (++i < text.size() && text[i] == '-') return 0.0f;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Left to atof: hexadecimal numbers (from_chars stops at the 'x' of "0x") and values out of
    // range (atof gives infinity or the nearest tiny value). Tables hold plain decimals.
    const bool hexadecimal = error == std::errc() && end != last && (*end == 'x' || *end == 'X');
    if (hexadecimal || error == std::errc::result_out_of_range) {
        const std::string copy(text);
        return static_cast<float>(std::atof(copy.c_str()));
    }
    return error == std::errc() ? static_cast<float>(value) : 0.0f;
}

bool CsvNumberFlag(std::string_view text) { return CsvInt(text) > 0; }

std::string CsvLineBreaks(std::string_view text) {
    std::string out;
    AssignLineBreaks(out, text);
    return out;
}

void AssignLineBreaks(std::string& out, std::string_view text) {
    // Most texts have no line break: one copy, no growing character by character.
    size_t pair = text.find("\\n");
    out.assign(text.substr(0, pair));
    while (pair != std::string_view::npos) {
        out.push_back('\n');
        const size_t from = pair + 2;
        pair = text.find("\\n", from);
        out.append(text.substr(from, pair == std::string_view::npos ? pair : pair - from));
    }
}

void ReadRepeatingCostumeList(std::string_view text, int32_t* slots) {
    size_t position = 0;
    for (int slot = 0; slot < 10; ++slot) {
        const size_t comma = text.find(',', position);
        slots[slot] = CsvInt(text.substr(position));
        if (comma != std::string_view::npos) position = comma + 1;
    }
    slots[10] = CsvInt(text.substr(position));
}

void ReadTenItems(std::string_view text, int32_t* items) {
    // Split as SplitText splits, without a list: many rows of the shop read one or two of these.
    size_t from = 0;
    for (size_t i = 0; i < 10; ++i) {
        if (from >= text.size()) {
            items[i] = 0;
            continue;
        }
        const size_t comma = std::min(text.find(',', from), text.size());
        items[i] = CsvInt(text.substr(from, comma - from));
        from = comma + 1;
    }
}
