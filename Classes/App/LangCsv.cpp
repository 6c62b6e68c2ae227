/*
 * Turns the text of a CSV table into rows in a single forward pass. Run asks ReadRow for one
 * record at a time, and ReadRow picks the quoted or the plain cell reader by the cell's first
 * character. They share one position and one line counter, and a cell reader that succeeds stops
 * on a comma or at the record's end. The first failure ends the pass and empties the rows.
 */
#include "App/LangCsv.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Walks the text once, cell by cell; each failure records the line it happened on.
class LangCsvScanner {
public:
    explicit LangCsvScanner(std::string_view text) : text_(text) {
        if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            text_.remove_prefix(kByteOrderMark.size());
    }

    bool Run(std::vector<LangCsvRow>& rows, std::string& error) {
        while (pos_ < text_.size()) {
            LangCsvRow row;
            const int rowLine = line_;
            if (!ReadRow(row)) {
                error = "lang.csv line " + std::to_string(rowLine) + ": " + problem_;
                rows.clear();
                return false;
            }
            // A blank line arrives as one empty cell; a line holding just "" looks the same and is
            // dropped too.
            if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
        }
        return true;
    }

private:
    bool AtRecordEnd() const { return pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r'; }

    // Steps over one LF, CRLF or CR.
    void SkipRecordEnd() {
        if (pos_ >= text_.size()) return;
        if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
    }

    bool ReadRow(LangCsvRow& row) {
        while (true) {
            std::string cell;
            const bool ok =
                pos_ < text_.size() && text_[pos_] == '"' ? ReadQuotedCell(cell) : ReadPlainCell(cell);
            if (!ok) return false;
            row.push_back(std::move(cell));
            if (AtRecordEnd()) break;
            // Another cell follows even when the comma ends the line, so "a," gives "a" and an
            // empty cell.
            ++pos_;  // the comma
        }
        SkipRecordEnd();
        return true;
    }

    bool ReadPlainCell(std::string& cell) {
        while (!AtRecordEnd() && text_[pos_] != ',') {
            if (text_[pos_] == '\0') return Fail("NUL byte");
            cell.push_back(text_[pos_++]);
        }
        return true;
    }

    bool ReadQuotedCell(std::string& cell) {
        ++pos_;  // the opening quote
        while (true) {
            if (pos_ >= text_.size()) return Fail("quote left open");
            const char c = text_[pos_++];
            if (c == '\0') return Fail("NUL byte");
            if (c == '"') {
                if (pos_ < text_.size() && text_[pos_] == '"') {
                    cell.push_back('"');
                    ++pos_;
                    continue;
                }
                if (!AtRecordEnd() && text_[pos_] != ',') return Fail("text after a closing quote");
                return true;
            }
            // The CR of a CRLF is not counted but its LF is, so the pair adds one line.
            if (c == '\n' || (c == '\r' && (pos_ >= text_.size() || text_[pos_] != '\n'))) ++line_;
            cell.push_back(c);
        }
    }

    bool Fail(const char* problem) {
        problem_ = problem;
        return false;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string problem_;
};

}  // namespace

bool ParseLangCsv(std::string_view text, std::vector<LangCsvRow>& rows, std::string& error) {
    rows.clear();
    return LangCsvScanner(text).Run(rows, error);
}
