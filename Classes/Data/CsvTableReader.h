#pragma once
// The shared reading procedure of the master tables: the header names columns by position, every
// further line is a row split on ';', and each field is handed to the reader's column that the
// header puts at the field's position.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Data/CsvText.h"

class CsvTableAudit;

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
    // The audit the text is checked for, or null.
    CsvTableAudit* Audit() const { return audit_; }
    // The raw current line, before splitting (a trailing '\r' stays).
    std::string_view Line() const { return line_; }

    // Calls visit(columnIndex, field) for every field of the current line that a column takes, in
    // field order, after the quote rule. Returns the number of fields the line has.
    // The line is split as SplitFields splits it, but in place: the tables are read field by field,
    // and a vector of fields for every line cost more than the reading itself.
    template <class Visit>
    int32_t ForEachField(Visit&& visit) const {
        const char* const text = line_.data();
        const size_t size = line_.size();
        // Held in locals: visit writes through record pointers, which the compiler cannot tell
        // apart from the reader's own vectors, so members would be loaded again for every field.
        const int32_t* const takerBegin = takerBegin_.data();
        const int32_t* const takerColumns = takerColumns_.data();
        const size_t resolvedWidth = takerBegin_.empty() ? 0 : takerBegin_.size() - 1;
        const QuoteRule rule = rowRule_;
        size_t position = 0;
        for (size_t start = 0; start < size; ++position) {
            const size_t separator = FindSeparator(text, start, size);
            if (position < resolvedWidth) {
                const int32_t first = takerBegin[position];
                const int32_t last = takerBegin[position + 1];
                if (first != last) {
                    const std::string_view field =
                        ApplyQuoteRule(std::string_view(text + start, separator - start), rule);
                    for (int32_t k = first; k < last; ++k) visit(takerColumns[k], field);
                }
            }
            start = separator + 1;
        }
        return static_cast<int32_t>(position);
    }

    // The position of the first ';' at or after `from`, or `size`. Eight bytes are tested at a
    // time: a line's fields run from one character to long texts, and a character loop spent more
    // than the rest of the field loop on the long ones.
    static size_t FindSeparator(const char* text, size_t from, size_t size) {
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t kOnes = 0x0101010101010101ull;
            constexpr uint64_t kHighBits = 0x8080808080808080ull;
            for (; from + 8 <= size; from += 8) {
                uint64_t word;
                std::memcpy(&word, text + from, 8);
                const uint64_t differs = word ^ (kOnes * static_cast<unsigned char>(';'));
                // A byte of `differs` is 0 exactly where a ';' is; the lowest flag marks the first.
                const uint64_t zeroFlags = (differs - kOnes) & ~differs & kHighBits;
                if (zeroFlags != 0) return from + static_cast<size_t>(std::countr_zero(zeroFlags) / 8);
            }
        }
        while (from < size && text[from] != ';') ++from;
        return from;
    }

    // Splits a line on ';': adjacent separators give an empty field, a separator at the end (and an
    // empty line) gives no further field.
    static std::vector<std::string_view> SplitFields(std::string_view line);

private:
    void ReadHeader();
    void ResolveColumns(const std::vector<CsvColumnGroup>& groups);

    std::string_view text_;
    // Set when the text is a table being checked (CsvTableAudit): it hears of absent columns and rows,
    // and of the fields of every column read (by the header's names, held here only then).
    CsvTableAudit* audit_ = nullptr;
    std::vector<std::string_view> auditedNames_;
    void NoteAuditedFields() const;
    size_t next_ = 0;
    std::string_view line_;
    QuoteRule rowRule_;
    // The position of a header name (the last one where a name repeats), or -1. The header is
    // scanned once into a small open-addressed hash table of views into the text: a map node or a
    // copy of every name, and later a sort of the names, were a good part of each table's fixed
    // cost, which is most of what a small table costs.
    int32_t HeaderPosition(std::string_view name) const;
    static uint32_t HashName(std::string_view name);

    struct HeaderSlot {
        std::string_view name;
        int32_t position = -1;  // -1: an empty slot
    };
    // Sized to a power of two at least twice the number of names, so probes stay short.
    std::vector<HeaderSlot> headerSlots_;
    size_t headerWidth_ = 0;
    // The columns that take the field at position p are takerColumns_[takerBegin_[p] ..
    // takerBegin_[p + 1]), in the order the groups name them: two flat vectors, not one per position.
    std::vector<int32_t> takerBegin_;
    std::vector<int32_t> takerColumns_;
};
