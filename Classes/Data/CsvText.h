#pragma once
// Field-level helpers of the master table format: the two quote rules, C-style number reading and
// the list forms that several tables share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a table's row fields lose their double quotes (header names always use NextQuote).
enum class QuoteRule { NextQuote, EndTrim };

// The quote rules run on every field of every table: defined here so the field loop inlines them.
// Text after the opening quote up to the next quote (or to the end); untouched without an opening quote.
inline std::string_view ApplyNextQuote(std::string_view field) {
    if (field.empty() || field.front() != '"') return field;
    const std::string_view rest = field.substr(1);
    return rest.substr(0, rest.find('"'));
}
// Drops the first and the last character; untouched without an opening quote.
inline std::string_view ApplyEndTrim(std::string_view field) {
    if (field.empty() || field.front() != '"') return field;
    if (field.size() < 2) return {};
    return field.substr(1, field.size() - 2);
}
inline std::string_view ApplyQuoteRule(std::string_view field, QuoteRule rule) {
    return rule == QuoteRule::EndTrim ? ApplyEndTrim(field) : ApplyNextQuote(field);
}

// atoi: leading white space, optional sign, decimal digits up to the first other character. Values
// beyond 32 bits are clamped instead of wrapping.
int32_t CsvIntInFull(std::string_view text);
// CsvInt reads most fields of every table: the common form, an optional '-' and up to nine digits,
// is read here where the field loop inlines it; white space, '+' and longer numbers go in full.
inline int32_t CsvInt(std::string_view text) {
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += negative ? 1 : 0;
    if (at == end || !digit(*at)) {
        // No digit where the common form has one: only leading white space or a '+' can still
        // lead to digits; anything else ("N", "-x", "") reads 0.
        const char lead = negative || text.empty() ? 'x' : text.front();
        const bool mayLeadToDigits = lead == '+' || lead == ' ' || (lead >= '\t' && lead <= '\r');
        return mayLeadToDigits ? CsvIntInFull(text) : 0;
    }
    const char* const stop = end - at > 9 ? at + 9 : end;
    int32_t value = 0;
    for (; at != stop && digit(*at); ++at) value = value * 10 + (*at - '0');
    if (at != end && digit(*at)) return CsvIntInFull(text);
    return negative ? -value : value;
}
// atof of the text (read in place, without a copy of the field).
float CsvFloat(std::string_view text);
// Flag by number: atoi greater than 0.
bool CsvNumberFlag(std::string_view text);
// Every backslash-n pair becomes a newline.
std::string CsvLineBreaks(std::string_view text);
// CsvLineBreaks into an existing string, reusing its storage.
void AssignLineBreaks(std::string& out, std::string_view text);

// The eleven-slot costume list: ten items up to the next ',' (the last one repeating once no ','
// is left), then the rest of the text into slot 10.
void ReadRepeatingCostumeList(std::string_view text, int32_t* slots);
// Exactly ten ','-separated items read with atoi; missing items read 0, extra items are ignored.
void ReadTenItems(std::string_view text, int32_t* items);
