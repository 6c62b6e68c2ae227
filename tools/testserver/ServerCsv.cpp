#include "ServerCsv.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "ServerJson.h"

namespace server {
namespace {
// A quoted cell may hold ";" and doubled quotes (the package column holds JSON).
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}
}  // namespace

CsvTable CsvTable::Read(const std::string& path) {
    CsvTable table;
    std::istringstream in(ReadFile(path));
    std::string line;
    if (!std::getline(in, line) || line.empty() || line == "\r")
        throw std::runtime_error("the master table " + path + " is missing or unreadable");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> header = SplitFields(line);
    for (size_t i = 0; i < header.size(); ++i) table.columns_.emplace(header[i], i);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields = SplitFields(line);
        if (fields.empty() || fields[0].empty()) continue;
        table.rows_.push_back(std::move(fields));
    }
    // A table cut to its header would start a server that refuses every action needing it, with no
    // word of why: it stops the start as a missing one does.
    if (table.rows_.empty()) throw std::runtime_error("the master table " + path + " has no rows");
    return table;
}

const std::string& CsvTable::Text(size_t row, const std::string& column) const {
    static const std::string kEmpty;
    const auto found = columns_.find(column);
    if (row >= rows_.size() || found == columns_.end() || found->second >= rows_[row].size()) return kEmpty;
    return rows_[row][found->second];
}

long long CsvTable::Int(size_t row, const std::string& column) const {
    return std::strtoll(Text(row, column).c_str(), nullptr, 10);
}

long long CsvTable::Constant(const std::string& key, long long fallback) const {
    for (size_t row = 0; row < Rows(); ++row) {
        if (Text(row, "key") == key) return Int(row, "value");
    }
    return fallback;
}
}  // namespace server
