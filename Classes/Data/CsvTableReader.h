#pragma once
// The shared reading procedure of the master tables: the header names columns by position, every
// further line is a row split on ';', and each field is handed to the reader's column that the
// header puts at the field's position.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Data/CsvText.h"

// One group of a reader's column names. Groups are tested in order; within a group the names are
// tested in order.
struct CsvColumnGroup {
    // Views into names that need to live only while the reader is constructed.
    std::vector<std::string_view> names;
    // Every name at the field's position takes it, not only the first one.
    bool takeAllMatching = false;
    // A name the header lacks is skipped; otherwise it counts as position 0.
    bool skipAbsentNames = false;
    // The group sees only fields that no earlier group took.
    bool onlyUntakenFields = true;
};

class CsvTableReader {
public:
    // Reads the header of the text (which ends at its first NUL). Column indexes count over all
    // groups in order.
    CsvTableReader(std::string_view text, QuoteRule rowRule, std::vector<CsvColumnGroup> groups);
    // The common case: one group of names, the first name at a position takes the field.
    CsvTableReader(std::string_view text, QuoteRule rowRule, const std::vector<std::string>& names);
    CsvTableReader(std::string_view text, QuoteRule rowRule, std::initializer_list<std::string_view> names);

    // Moves to the next row line; false when the text has ended.
    bool NextLine();
    // The raw current line, before splitting (a trailing '\r' stays).
    std::string_view Line() const { return line_; }

    // Calls visit(columnIndex, field) for every field of the current line that a column takes, in
    // field order, after the quote rule. Returns the number of fields the line has.
    // The line is split as SplitFields splits it, but in place: the tables are read field by field,
    // and a vector of fields for every line cost more than the reading itself.
    template <class Visit>
    int32_t ForEachField(Visit&& visit) const {
        size_t position = 0;
        const char* text = line_.data();
        const size_t size = line_.size();
        for (size_t start = 0; start < size; ++position) {
            // Fields are a few characters long: a plain scan beats a library call per field.
            size_t separator = start;
            while (separator < size && text[separator] != ';') ++separator;
            if (position + 1 < takerBegin_.size() && takerBegin_[position] != takerBegin_[position + 1]) {
                const std::string_view field =
                    ApplyQuoteRule(line_.substr(start, separator - start), rowRule_);
                for (int32_t k = takerBegin_[position]; k < takerBegin_[position + 1]; ++k)
                    visit(takerColumns_[k], field);
            }
            start = separator + 1;
        }
        return static_cast<int32_t>(position);
    }

    // Splits a line on ';': adjacent separators give an empty field, a separator at the end (and an
    // empty line) gives no further field.
    static std::vector<std::string_view> SplitFields(std::string_view line);

private:
    void ReadHeader();
    void ResolveColumns(const std::vector<CsvColumnGroup>& groups);

    std::string_view text_;
    size_t next_ = 0;
    std::string_view line_;
    QuoteRule rowRule_;
    // The position of a header name (the last one where a name repeats), or -1. The header is
    // scanned once into a sorted vector of views into the text: a map node or a copy of every name
    // was a good part of each table's fixed cost, which is most of what a small table costs.
    int32_t HeaderPosition(std::string_view name) const;

    // Header names with their positions, sorted by name (equal names in position order).
    std::vector<std::pair<std::string_view, int32_t>> header_;
    size_t headerWidth_ = 0;
    // The columns that take the field at position p are takerColumns_[takerBegin_[p] ..
    // takerBegin_[p + 1]), in the order the groups name them: two flat vectors, not one per position.
    std::vector<int32_t> takerBegin_;
    std::vector<int32_t> takerColumns_;
};
