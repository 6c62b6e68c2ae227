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

CsvTableReader::CsvTableReader(std::string_view text, QuoteRule rowRule, std::vector<std::string> names)
    : CsvTableReader(text, rowRule, std::vector<CsvColumnGroup>{CsvColumnGroup{std::move(names)}}) {}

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
    const std::vector<std::string_view> names = SplitFields(line_);
    for (size_t i = 0; i < names.size(); ++i)
        header_[ApplyNextQuote(names[i])] = static_cast<int32_t>(i);
}

void CsvTableReader::ResolveColumns(const std::vector<CsvColumnGroup>& groups) {
    size_t width = 1;
    for (const auto& [name, position] : header_) width = std::max(width, static_cast<size_t>(position) + 1);
    takers_.assign(width, {});
    int32_t column = 0;
    for (const CsvColumnGroup& group : groups) {
        std::vector<bool> takenBefore(width);
        for (size_t p = 0; p < width; ++p) takenBefore[p] = !takers_[p].empty();
        std::vector<bool> takenHere(width, false);
        for (const std::string& name : group.names) {
            const int32_t index = column++;
            const auto found = header_.find(name);
            if (found == header_.end() && group.skipAbsentNames) continue;
            const size_t position = found == header_.end() ? 0 : static_cast<size_t>(found->second);
            if (group.onlyUntakenFields && takenBefore[position]) continue;
            if (takenHere[position] && !group.takeAllMatching) continue;
            takenHere[position] = true;
            takers_[position].push_back(index);
        }
    }
}
