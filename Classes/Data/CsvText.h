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
int32_t CsvInt(std::string_view text);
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
