#include "Data/CsvText.h"
#include "App/StringUtil.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string_view ApplyNextQuote(std::string_view field) {
    if (field.empty() || field.front() != '"') return field;
    std::string_view rest = field.substr(1);
    const size_t close = rest.find('"');
    return close == std::string_view::npos ? rest : rest.substr(0, close);
}

std::string_view ApplyEndTrim(std::string_view field) {
    if (field.empty() || field.front() != '"') return field;
    if (field.size() < 2) return {};
    return field.substr(1, field.size() - 2);
}

std::string_view ApplyQuoteRule(std::string_view field, QuoteRule rule) {
    return rule == QuoteRule::EndTrim ? ApplyEndTrim(field) : ApplyNextQuote(field);
}

int32_t CsvInt(std::string_view text) {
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
    const std::string copy(text);
    return static_cast<float>(std::atof(copy.c_str()));
}

bool CsvNumberFlag(std::string_view text) { return CsvInt(text) > 0; }

std::string CsvLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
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
