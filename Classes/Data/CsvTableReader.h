#pragma once
// The shared reading procedure of the master tables: the header names columns by position, every
// further line is a row split on ';', and each field is handed to the reader's column that the
// header puts at the field's position.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Data/CsvText.h"

// One group of a reader's column names. Groups are tested in order; within a group the names are
// tested in order.
struct CsvColumnGroup {
    std::vector<std::string> names;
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
    CsvTableReader(std::string_view text, QuoteRule rowRule, std::vector<std::string> names);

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
        for (size_t start = 0; start < line_.size(); ++position) {
            const size_t separator = std::min(line_.find(';', start), line_.size());
            if (position < takers_.size()) {
                const std::string_view field =
                    ApplyQuoteRule(line_.substr(start, separator - start), rowRule_);
                for (int32_t column : takers_[position]) visit(column, field);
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
    // Header name -> position. The names are views into the text, which outlives the reading: a
    // copy of every name was a good part of each table's fixed cost.
    std::map<std::string_view, int32_t> header_;
    // For each field position, the columns that take a field there.
    std::vector<std::vector<int32_t>> takers_;
};
