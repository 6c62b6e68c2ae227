#pragma once
// The reader of lang.csv, the text table: comma-separated cells, cells in double quotes may hold
// commas, line breaks and doubled quotes (""), records end with LF, CRLF or CR, a leading UTF-8
// byte-order mark is skipped and blank lines are ignored. (The master tables have a reader of
// their own with different rules.)
#include <string>
#include <string_view>
#include <vector>

using LangCsvRow = std::vector<std::string>;

// Splits the text into rows of cells. False, with a message naming the line, when the text is
// damaged (a quote left open, text after a closing quote, a NUL byte); rows then holds nothing.
bool ParseLangCsv(std::string_view text, std::vector<LangCsvRow>& rows, std::string& error);
