#pragma once
// Master tables with one cell changed, the way an operator edits a table for a patch.
#include <string>

// The table text with the cell of one row (the row whose first field is `row`) in the named
// column set to `value`; "" when the table has no such row or column.
std::string TableWithCell(const std::string& text, const std::string& row, const std::string& column,
                          const std::string& value);
// The same of the bundle's own copy of the table (assets/<table>).
std::string BundleTableWith(const std::string& table, const std::string& row, const std::string& column,
                            const std::string& value);
