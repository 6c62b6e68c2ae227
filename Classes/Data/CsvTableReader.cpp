/*
 * Turns text with ';'-separated lines into rows whose fields are found by column name. The
 * constructor does the name work once: the first line goes into a hash table, and the callers'
 * groups are resolved against it into a range of columns for each field position. After that
 * NextLine only moves line_ and next_ forward. Lines and header names are views into the caller's
 * text, which must outlive the reader.
 */
#include "Data/CsvTableReader.h"

#include <cstring>

#include "App/StringUtil.h"
#include "Data/CsvTableAudit.h"

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule, std::vector<CsvColumnGroup> groups)
    : rowRule_(rowRule) {
    const size_t nul = text.find('\0');
    text_ = nul == std::string_view::npos ? text : text.substr(0, nul);
    // Must run before audit_ is set: it moves through NextLine, which would otherwise count the
    // header as a row. ResolveColumns then needs both the header table and audit_, to report
    // absent names.
    ReadHeader();
    audit_ = CsvTableAudit::Of(text);
    ResolveColumns(groups);
    if (audit_ != nullptr) {
        const std::string_view header = text_.substr(0, text_.find('\n'));
        for (const std::string_view name : SplitFields(header)) auditedNames_.push_back(ApplyNextQuote(name));
    }
}

void CsvTableReader::NoteAuditedFields() const {
    const std::vector<std::string_view> fields = SplitFields(line_);
    const size_t width = takerBegin_.empty() ? 0 : takerBegin_.size() - 1;
    for (size_t p = 0; p < fields.size() && p < width && p < auditedNames_.size(); ++p) {
        // Equal bounds mean that no column takes position p, so its field is not reported.
        if (takerBegin_[p] != takerBegin_[p + 1])
            audit_->NoteField(auditedNames_[p], ApplyQuoteRule(fields[p], rowRule_));
    }
}

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule,
                               const std::vector<std::string>& names)
    : CsvTableReader(text, rowRule,
                     std::vector<CsvColumnGroup>{CsvColumnGroup{{names.begin(), names.end()}}}) {}

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule,
                               std::initializer_list<std::string_view> names)
    : CsvTableReader(text, rowRule, std::vector<CsvColumnGroup>{CsvColumnGroup{names}}) {}

bool CsvTableReader::NextLine() {
    // "a\nb\n" gives two lines and no empty third, as next_ then equals the size; an empty line in
    // between is still returned.
    if (next_ >= text_.size()) return false;
    const size_t end = text_.find('\n', next_);
    if (end == std::string_view::npos) {
        line_ = text_.substr(next_);
        next_ = text_.size();
    } else {
        line_ = text_.substr(next_, end - next_);
        next_ = end + 1;
    }
    // A line of only blanks, tabs, '\r' and ';' is not counted, though the caller still gets it.
    if (audit_ != nullptr && line_.find_first_not_of(" \t\r;") != std::string_view::npos) {
        audit_->NoteRow();
        NoteAuditedFields();
    }
    return true;
}

std::vector<std::string_view> CsvTableReader::SplitFields(std::string_view line) {
    return SplitText(line, ';');
}

void CsvTableReader::ReadHeader() {
    if (!NextLine()) return;
    // An upper bound for sizing, replaced by the final position: "a;b;" counts 3 here and ends as
    // 2.
    headerWidth_ = static_cast<size_t>(std::count(line_.begin(), line_.end(), ';')) + 1;
    // Five names need 10 slots and get 16. The power of two lets a mask wrap the index, and the
    // spare slots let every probe end at an empty one.
    size_t slots = 8;
    while (slots < headerWidth_ * 2) slots *= 2;
    headerSlots_.assign(slots, HeaderSlot{});
    const size_t mask = slots - 1;
    // Split as SplitFields splits, straight into the table; a repeated name keeps its later position.
    int32_t position = 0;
    for (size_t start = 0; start < line_.size(); ++position) {
        const size_t separator = std::min(line_.find(';', start), line_.size());
        const std::string_view name = ApplyNextQuote(line_.substr(start, separator - start));
        size_t slot = HashName(name) & mask;
        while (headerSlots_[slot].position >= 0 && headerSlots_[slot].name != name) slot = (slot + 1) & mask;
        headerSlots_[slot] = {name, position};
        start = separator + 1;
    }
    // A separator at the end of the line gives no further name.
    headerWidth_ = static_cast<size_t>(position);
}

uint32_t CsvTableReader::HashName(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

int32_t CsvTableReader::HeaderPosition(std::string_view name) const {
    if (headerSlots_.empty()) return -1;
    const size_t mask = headerSlots_.size() - 1;
    for (size_t slot = HashName(name) & mask;; slot = (slot + 1) & mask) {
        const HeaderSlot& entry = headerSlots_[slot];
        if (entry.position < 0) return -1;
        if (entry.name == name) return entry.position;
    }
}

void CsvTableReader::ResolveColumns(const std::vector<CsvColumnGroup>& groups) {
    // At least one position, so that names falling back to position 0 have a place even when the
    // header is empty.
    const size_t width = std::max<size_t>(headerWidth_, 1);
    // Each taking as (position, column), in the order the groups name the columns.
    std::vector<std::pair<int32_t, int32_t>> takings;
    size_t nameCount = 0;
    for (const CsvColumnGroup& group : groups) nameCount += group.names.size();
    takings.reserve(nameCount);
    // Per position: 1 when an earlier group took it, 2 when the current group did.
    std::vector<uint8_t> taken(width, 0);
    int32_t column = 0;
    for (const CsvColumnGroup& group : groups) {
        for (uint8_t& state : taken) state = state != 0 ? 1 : 0;
        for (const std::string_view name : group.names) {
            // Advances for skipped names too, so an index matches the name's place in the callers'
            // list.
            const int32_t index = column++;
            const int32_t found = HeaderPosition(name);
            if (found < 0 && group.skipAbsentNames) continue;
            if (found < 0 && audit_ != nullptr) audit_->NoteAbsentColumn(name);
            const size_t position = found < 0 ? 0 : static_cast<size_t>(found);
            if (group.onlyUntakenFields && taken[position] == 1) continue;
            // The first name wins within a group: of two absent names falling back to position 0,
            // the second is dropped.
            if (taken[position] == 2 && !group.takeAllMatching) continue;
            taken[position] = 2;
            takings.emplace_back(static_cast<int32_t>(position), index);
        }
    }
    // Grouped by position, each position's columns kept in naming order.
    takerBegin_.assign(width + 1, 0);
    // Counting sort: takings at positions 0, 2, 2 with width 3 give 0, 1, 0, 2, which sum to the
    // bounds 0, 1, 1, 3.
    for (const auto& [position, index] : takings) ++takerBegin_[position + 1];
    for (size_t p = 0; p < width; ++p) takerBegin_[p + 1] += takerBegin_[p];
    takerColumns_.resize(takings.size());
    std::vector<int32_t> next(takerBegin_.begin(), takerBegin_.end() - 1);
    for (const auto& [position, index] : takings) takerColumns_[next[position]++] = index;
}
