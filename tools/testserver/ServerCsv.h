#pragma once
// The master tables the server keeps its own copy of: ";"-separated text with a header line.
#include <map>
#include <string>
#include <vector>

namespace server {
class CsvTable {
public:
    // The table of the file; throws std::runtime_error naming the file when it is missing,
    // unreadable, has no header line or no row: the server cannot answer without its master tables.
    static CsvTable Read(const std::string& path);

    size_t Rows() const { return rows_.size(); }
    // The cell of a named column; "" for a column the file lacks or a short line.
    const std::string& Text(size_t row, const std::string& column) const;
    // The cell's leading decimal digits; 0 when there are none.
    long long Int(size_t row, const std::string& column) const;
    // The number of the constants table's row whose "key" is `key`; `fallback` when no row names it.
    long long Constant(const std::string& key, long long fallback) const;

private:
    std::map<std::string, size_t> columns_;
    std::vector<std::vector<std::string>> rows_;
};
}  // namespace server
