#include "Data/CsvTableReader.h"

#include <cstring>

#include "App/StringUtil.h"

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule, std::vector<CsvColumnGroup> groups)
    : rowRule_(rowRule) {
    const size_t nul = text.find('\0');
    text_ = nul == std::string_view::npos ? text : text.substr(0, nul);
    ReadHeader();
    ResolveColumns(groups);
}

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule,
                               const std::vector<std::string>& names)
    : CsvTableReader(text, rowRule,
                     std::vector<CsvColumnGroup>{CsvColumnGroup{{names.begin(), names.end()}}}) {}

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule,
                               std::initializer_list<std::string_view> names)
    : CsvTableReader(text, rowRule, std::vector<CsvColumnGroup>{CsvColumnGroup{names}}) {}

bool CsvTableReader::NextLine() {
    if (next_ >= text_.size()) return false;
    const size_t end = text_.find('\n', next_);
    if (end == std::string_view::npos) {
        line_ = text_.substr(next_);
        next_ = text_.size();
    } else {
        line_ = text_.substr(next_, end - next_);
        next_ = end + 1;
    }
    return true;
}

std::vector<std::string_view> CsvTableReader::SplitFields(std::string_view line) { return SplitText(line, ';'); }

void CsvTableReader::ReadHeader() {
    if (!NextLine()) return;
    // Split as SplitFields splits, straight into the name list.
    header_.reserve(static_cast<size_t>(std::count(line_.begin(), line_.end(), ';')) + 1);
    for (size_t start = 0; start < line_.size();) {
        const size_t separator = std::min(line_.find(';', start), line_.size());
        header_.emplace_back(ApplyNextQuote(line_.substr(start, separator - start)),
                             static_cast<int32_t>(header_.size()));
        start = separator + 1;
    }
    headerWidth_ = header_.size();
    // By name, then position: the order a stable sort by name gives, without its scratch buffer.
    std::sort(header_.begin(), header_.end());
}

int32_t CsvTableReader::HeaderPosition(std::string_view name) const {
    const auto after =
        std::upper_bound(header_.begin(), header_.end(), name,
                         [](std::string_view key, const auto& entry) { return key < entry.first; });
    if (after == header_.begin() || (after - 1)->first != name) return -1;
    return (after - 1)->second;
}

void CsvTableReader::ResolveColumns(const std::vector<CsvColumnGroup>& groups) {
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
            const int32_t index = column++;
            const int32_t found = HeaderPosition(name);
            if (found < 0 && group.skipAbsentNames) continue;
            const size_t position = found < 0 ? 0 : static_cast<size_t>(found);
            if (group.onlyUntakenFields && taken[position] == 1) continue;
            if (taken[position] == 2 && !group.takeAllMatching) continue;
            taken[position] = 2;
            takings.emplace_back(static_cast<int32_t>(position), index);
        }
    }
    // Grouped by position, each position's columns kept in naming order.
    takerBegin_.assign(width + 1, 0);
    for (const auto& [position, index] : takings) ++takerBegin_[position + 1];
    for (size_t p = 0; p < width; ++p) takerBegin_[p + 1] += takerBegin_[p];
    takerColumns_.resize(takings.size());
    std::vector<int32_t> next(takerBegin_.begin(), takerBegin_.end() - 1);
    for (const auto& [position, index] : takings) takerColumns_[next[position]++] = index;
}
