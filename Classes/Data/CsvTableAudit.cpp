/*
 * Hands table readers a copy of the bytes under check and judges what they report back. The open
 * audit sits in a thread-local pointer, which the static functions consult. A read has to run
 * first, filling the column facts, row ids and bounds through the Note methods. Only then do the
 * Holds methods have something to judge, one against the noted bounds, the other against a second
 * audit filled from the bundle's copy. They stop at the first failure and describe it in the
 * refusal text.
 */
#include "Data/CsvTableAudit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
thread_local CsvTableAudit* t_audit = nullptr;
}  // namespace

// Audits nest: the one open before is remembered here and put back by the destructor, so they must
// close in reverse order on the thread that opened them.
CsvTableAudit::CsvTableAudit(std::string fileName, FileDataPtr bytes)
    : fileName_(std::move(fileName)), bytes_(std::move(bytes)), outer_(t_audit) {
    t_audit = this;
}

CsvTableAudit::~CsvTableAudit() { t_audit = outer_; }

CsvTableAudit* CsvTableAudit::Current() { return t_audit; }

bool CsvTableAudit::Audits(std::string_view fileName) {
    return t_audit != nullptr && fileName == t_audit->fileName_;
}

FileDataPtr CsvTableAudit::BytesFor(std::string_view fileName) {
    if (!Audits(fileName)) return nullptr;
    // Set before the null check, so an audit without bytes still counts as read.
    t_audit->read_ = true;
    if (!t_audit->bytes_) return nullptr;
    FileDataPtr copy = MakeFileData(t_audit->bytes_->view());
    // Only the address is kept, for Of to compare; the copy belongs to the caller, and a later
    // call replaces the address.
    if (copy) t_audit->handed_ = copy->bytes.get();
    return copy;
}

CsvTableAudit* CsvTableAudit::Of(std::string_view text) {
    if (t_audit == nullptr || t_audit->handed_ == nullptr) return nullptr;
    // Matches only a view that starts at the copy's first byte.
    return text.data() == t_audit->handed_ ? t_audit : nullptr;
}

namespace {
// The field read as a number: the whole field, finite, and within 32 bits (a table reader clamps
// a longer one, so it is no value the table meant). An empty field is the 0 the readers take it as.
bool ReadNumber(std::string_view field, double& value) {
    // strtod needs a terminated string, which a view into the table's text does not provide.
    const std::string text(field);
    if (text.find_first_not_of(" \t\r") == std::string::npos) {
        value = 0;
        return true;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older error would otherwise
    // fail a good field.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    // "12 " passes, "12abc" stops at the a, and "3000000000" is past INT32_MAX.
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(value) && value >= INT32_MIN &&
           value <= INT32_MAX;
}

std::string Shown(double value) {
    std::string text = std::to_string(value);
    // to_string writes six decimals: 2.500000 becomes 2.5, and 3.000000 becomes "3." and then 3.
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}
}  // namespace

void CsvTableAudit::NoteField(std::string_view column, std::string_view field) {
    // The map compares views directly, so a string is built only for a column's first field.
    auto found = columns_.find(column);
    if (found == columns_.end()) found = columns_.emplace(std::string(column), ColumnFacts{}).first;
    ColumnFacts& facts = found->second;
    double value = 0;
    if (!ReadNumber(field, value)) {
        // Only the first such field is kept, cut to 40 bytes, since the flag drops right after it.
        if (facts.allNumbers) facts.firstNoNumber = std::string(field.substr(0, 40));
        facts.allNumbers = false;
        return;
    }
    // The first number seeds both ends; otherwise the initial 0 would count as a value of the
    // column.
    facts.least = facts.any ? std::min(facts.least, value) : value;
    facts.most = facts.any ? std::max(facts.most, value) : value;
    facts.any = true;
}

void CsvTableAudit::NoteBound(std::string_view column, int64_t least, int64_t most, std::string_view use) {
    bounds_.insert_or_assign(std::string(column), ColumnBound{least, most, std::string(use)});
}

bool CsvTableAudit::HoldsItsBounds(std::string& refusal) const {
    for (const auto& [column, bound] : bounds_) {
        const auto found = columns_.find(column);
        // A bounded column with no noted field has nothing to judge.
        if (found == columns_.end()) continue;
        const ColumnFacts& own = found->second;
        if (!own.allNumbers) {
            refusal = "its column " + column + " holds \"" + own.firstNoNumber +
                      "\", no number its reader takes (" + bound.use + ")";
            return false;
        }
        if (!own.any) continue;
        // When both ends are out of range, the low one is reported: with bounds 1 to 10, a least
        // value of 0 reads "holds 0, below 1".
        const bool low = own.least < static_cast<double>(bound.least);
        if (low || own.most > static_cast<double>(bound.most)) {
            refusal = "its column " + column + " holds " + Shown(low ? own.least : own.most) + ", " +
                      (low ? "below " + std::to_string(bound.least) : "past " + std::to_string(bound.most)) +
                      ": " + bound.use;
            return false;
        }
    }
    return true;
}

bool CsvTableAudit::HoldsRows(const CsvTableAudit& bundle, bool levels, std::string& refusal) const {
    // Without ids on both sides, only the row counts can be compared.
    if (bundle.rowIds_.empty() || rowIds_.empty()) {
        if (rows_ >= bundle.rows_) return true;
        refusal = "it holds " + std::to_string(rows_) + " rows, fewer than the bundle's " +
                  std::to_string(bundle.rows_);
        return false;
    }
    for (const auto& [id, count] : bundle.rowIds_) {
        const auto own = rowIds_.find(id);
        // An id the bundle has twice must come at least twice here; additional rows and ids are
        // accepted.
        if (own == rowIds_.end() || own->second < count) {
            refusal = "it drops the row " + id + " of the bundle's copy";
            return false;
        }
    }
    if (!levels) return true;
    // The ids as whole numbers, in order: 1, 2, 3, ... without a gap.
    std::vector<double> numbers;
    for (const auto& entry : rowIds_) {
        double level = 0;
        if (!ReadNumber(entry.first, level) || level != std::floor(level)) {
            refusal = "its level " + entry.first + " is no whole number";
            return false;
        }
        numbers.push_back(level);
    }
    // The map orders ids as text, 1, 10, 2, so they are sorted again as numbers.
    std::sort(numbers.begin(), numbers.end());
    double next = 1;
    for (const double level : numbers) {
        // With levels 1, 2, 4, next is 3 when 4 comes up, and 3 is reported missing.
        if (level != next) {
            refusal = "its levels do not run on from 1 without a gap: " + Shown(next) + " is missing";
            return false;
        }
        ++next;
    }
    return true;
}

bool CsvTableAudit::HoldsWhatTheBundlesHas(const CsvTableAudit& bundle, bool levels,
                                           std::string& refusal) const {
    if (!HoldsRows(bundle, levels, refusal)) return false;
    for (const auto& [column, theirs] : bundle.columns_) {
        // Only columns that are wholly numeric in the bundle's copy set a demand; text columns may
        // hold anything.
        if (!theirs.allNumbers || !theirs.any) continue;
        const auto found = columns_.find(column);
        if (found == columns_.end()) continue;
        const ColumnFacts& own = found->second;
        if (!own.allNumbers) {
            refusal =
                "its column " + column + " holds \"" + own.firstNoNumber + "\", no number its reader takes";
            return false;
        }
    }
    return true;
}
