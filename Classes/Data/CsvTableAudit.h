#pragma once
// A table file read to be checked, not kept. While an audit is open on a thread, the table readers
// on that thread read the audited bytes in place of the file the resource lookup finds under that
// name, and the audit notes what the reader asked of them: the columns it reads that the header
// lacks (a reader takes the first field for such a column) and the rows it was given. The patch
// check reads an installed table this way, with the reader that will read it.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "App/FileData.h"

class CsvTableAudit {
public:
    CsvTableAudit(std::string fileName, FileDataPtr bytes);
    ~CsvTableAudit();
    CsvTableAudit(const CsvTableAudit&) = delete;
    CsvTableAudit& operator=(const CsvTableAudit&) = delete;

    // The audit open on this thread, or null.
    static CsvTableAudit* Current();
    // Whether the name is the audited file's: its bytes are read in place of the file.
    static bool Audits(std::string_view fileName);
    // A copy of the audited bytes (the read counts as made); null when Audits is false.
    static FileDataPtr BytesFor(std::string_view fileName);
    // The audit whose bytes the text is, or null: the text a reader is handed is the audited one.
    static CsvTableAudit* Of(std::string_view text);

    void NoteAbsentColumn(std::string_view name) { absentColumns_.emplace_back(name); }
    void NoteRow() { ++rows_; }
    // A field of a column the reader reads, as the reader is handed it.
    void NoteField(std::string_view column, std::string_view field);
    // The id of the row just read (its key column's field), where the reader reads by a key.
    void NoteRowId(std::string_view id) { ++rowIds_[std::string(id)]; }
    // The range a column's users accept, as its reader names it beside the column, with the use
    // that needs it ("a footprint within the town's grid").
    void NoteBound(std::string_view column, int64_t least, int64_t most, std::string_view use);

    bool Read() const { return read_; }
    const std::vector<std::string>& AbsentColumns() const { return absentColumns_; }
    int32_t Rows() const { return rows_; }

    // Whether every field of a bounded column is a number within the range its reader named.
    // `refusal` names the column, the value and the use it passes.
    bool HoldsItsBounds(std::string& refusal) const;
    // Whether the audited copy holds what the bundle's copy (audited by the same reader) has: every
    // row id as often (by the row count where the reader reads by no key), and in each column where
    // every field of the bundle's is a number a number too, within 32 bits (an empty field is the 0
    // its reader reads). The range of the bundle's values bounds nothing: a flag may be 0, an offset
    // below 0. With `levels`, the row ids run from 1 on without a gap to at least the bundle's last.
    // `refusal` says what it lacks.
    bool HoldsWhatTheBundlesHas(const CsvTableAudit& bundle, bool levels, std::string& refusal) const;

private:
    // What a column's fields were: all numbers (and the first that is none), the least and the
    // greatest of them.
    struct ColumnFacts {
        bool allNumbers = true;
        std::string firstNoNumber;
        double least = 0;
        double most = 0;
        bool any = false;
    };
    struct ColumnBound {
        int64_t least = 0;
        int64_t most = 0;
        std::string use;
    };
    bool HoldsRows(const CsvTableAudit& bundle, bool levels, std::string& refusal) const;
    std::map<std::string, ColumnFacts, std::less<>> columns_;
    std::map<std::string, int32_t, std::less<>> rowIds_;
    std::map<std::string, ColumnBound, std::less<>> bounds_;

    std::string fileName_;
    FileDataPtr bytes_;
    const char* handed_ = nullptr;  // the copy last handed to a reader
    CsvTableAudit* outer_ = nullptr;
    bool read_ = false;
    std::vector<std::string> absentColumns_;
    int32_t rows_ = 0;
};
