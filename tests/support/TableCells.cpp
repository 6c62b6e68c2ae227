/*
 * Changes one cell of a semicolon-separated table by splicing the text, so that everything outside
 * the cell stays as it was.
 */
#include "support/TableCells.h"

#include <algorithm>

#include "support/TempFolders.h"

std::string TableWithCell(const std::string& text, const std::string& row, const std::string& column,
                          const std::string& value) {
    // The added separators let a whole name match in the first and last columns too. "NO;GOLD;ID"
    // becomes ";NO;GOLD;ID;", where ";GOLD;" is found at 3 with one separator before it, so
    // position is 1.
    const std::string header = ";" + text.substr(0, text.find('\n')) + ";";
    const size_t named = header.find(";" + column + ";");
    const size_t line = text.find("\n" + row + ";");
    if (named == std::string::npos || line == std::string::npos) return {};
    // The column's place: the separators before its name in the header.
    const auto position =
        std::count(header.begin(), header.begin() + static_cast<std::ptrdiff_t>(named), ';');
    size_t start = line + 1;
    for (auto i = 0; i < position; ++i) {
        const size_t separator = text.find(';', start);
        // A separator past the line's end belongs to a later row: this row is too short to have
        // the column.
        if (separator == std::string::npos || separator > text.find('\n', start)) return {};
        start = separator + 1;
    }
    // The last cell of a row ends at the newline, or at the end of the text.
    const size_t end = std::min(text.find(';', start), text.find('\n', start));
    return text.substr(0, start) + value + (end == std::string::npos ? "" : text.substr(end));
}

std::string BundleTableWith(const std::string& table, const std::string& row, const std::string& column,
                            const std::string& value) {
    return TableWithCell(ReadWholeFile(SourcePath("assets/" + table)), row, column, value);
}
