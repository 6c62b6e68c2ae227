/*
 * Keeps one language's texts in a map and answers lookups by key. The first Lookup runs Reload,
 * which empties the table, loads the file and hands its text to LoadFromText; ReadTexts then
 * parses the rows and picks out the language's column. The GetText forms and ReloadTexts go
 * through the one shared table.
 */
#include "App/LocalizedTextTable.h"

#include <algorithm>
#include <set>
#include <vector>

#include "App/FileUtil.h"
#include "App/LangCsv.h"
#include "App/Log.h"

namespace {
// The keys already said to be missing: a screen that asks every frame must not flood the log.
std::set<std::string, std::less<>>& ReportedMissingKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
}  // namespace

LocalizedTextTable& LocalizedTextTable::Get() {
    static LocalizedTextTable table;
    return table;
}

std::string LocalizedTextTable::Lookup(std::string_view key) {
    if (!loaded_) Reload();
    const auto found = texts_.find(key);
    if (found != texts_.end()) return found->second;
    // An empty table names no keys, so a failed load does not add a line for each text asked for;
    // otherwise emplace succeeds only the first time a key is missed.
    if (!texts_.empty() && ReportedMissingKeys().emplace(key).second)
        LogPrintf("Text error : %s - not found\n", std::string(key).c_str());
    return std::string();
}

bool LocalizedTextTable::Reload() {
    texts_.clear();
    // Forgotten so that a key still missing after the reload is logged again.
    ReportedMissingKeys().clear();
    loaded_ = true;  // a missing or damaged file is reported once, not at every lookup
    FileDataPtr file = LoadResourceFile(kFileName);
    if (!file) {
        LogPrintf("Error : %s not found, texts are empty\n", kFileName);
        return false;
    }
    return LoadFromText(file->view());
}

bool LocalizedTextTable::ReadTexts(std::string_view text, std::string_view language,
                                   std::map<std::string, std::string, std::less<>>& texts, std::string& error,
                                   std::vector<std::string>* repeats) {
    std::vector<LangCsvRow> rows;
    if (!ParseLangCsv(text, rows, error)) return false;
    if (rows.empty()) {
        error = std::string(kFileName) + " has no header row";
        return false;
    }
    const LangCsvRow& header = rows.front();
    // A parsed row has at least one cell, so begin() + 1 is valid; starting there keeps the key
    // column from being taken for a language.
    const auto column = std::find(header.begin() + 1, header.end(), language);
    if (column == header.end()) {
        error = std::string(kFileName) + " has no column \"" + std::string(language) + "\"";
        return false;
    }
    const size_t index = static_cast<size_t>(column - header.begin());
    for (size_t r = 1; r < rows.size(); ++r) {
        const LangCsvRow& row = rows[r];
        if (row[0].empty()) continue;
        // A row that ends before the language's column, such as a bare key, gives an empty text.
        const bool added = texts.emplace(row[0], index < row.size() ? row[index] : std::string()).second;
        if (!added && repeats != nullptr) repeats->push_back(row[0]);
    }
    return true;
}

bool LocalizedTextTable::LoadFromText(std::string_view text) {
    std::string error;
    std::vector<std::string> repeats;
    // ReadTexts fails only before it stores a first text, so the table Reload emptied stays empty.
    if (!ReadTexts(text, language_, texts_, error, &repeats)) {
        LogPrintf("Error : %s, texts are empty\n", error.c_str());
        return false;
    }
    for (const std::string& key : repeats)
        LogPrintf("Error : %s repeats the key %s; the first row is kept\n", kFileName, key.c_str());
    return true;
}

std::string TextKey(std::string_view source, int index) {
    char number[16];
    // The format pads but does not cut: 12345 gives ".12345". The longest int, -2147483648, needs
    // 13 bytes with the point and the terminator.
    std::snprintf(number, sizeof number, ".%04d", index);
    return std::string(source) + number;
}

std::string GetText(std::string_view key) { return LocalizedTextTable::Get().Lookup(key); }

std::string GetText(std::string_view source, int index) { return GetText(TextKey(source, index)); }

bool ReloadTexts() { return LocalizedTextTable::Get().Reload(); }
