/*
 * Keeps the newest analytics reports in memory and mirrors them to a file of JSON lines. Record
 * builds a redacted line, loads the file once, then either appends the line or has the whole file
 * written anew from memory. That choice rests on what is tracked about the file itself: its line
 * count, its byte count and whether it holds anything but kept lines. One mutex guards the list,
 * the path and these counters, so the private methods run with it already held.
 */
#include "Platform/AnalyticsLog.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/StringUtil.h"
#include "Network/HttpClient.h"

namespace {
// Keys whose values identify a player or carry whole requests and replies.
const std::set<std::string>& RedactedKeys() {
    static const std::set<std::string> keys = {"account", "MemberID", "TransactionID", "order", "Json",
                                               "request", "LoginId",  "PlayerID",      "UID",   "Receipt"};
    return keys;
}

void AddTexts(cJSON* object, const AnalyticsLog::Fields& fields) {
    for (const auto& [key, value] : fields)
        cJSON_AddStringToObject(object, key.c_str(), AnalyticsLog::Redact(key, value).c_str());
}
}  // namespace

AnalyticsLog& AnalyticsLog::Get() {
    static AnalyticsLog log;
    return log;
}

std::string AnalyticsLog::Redact(const std::string& key, const std::string& value) {
    // Names match exactly, case included. An empty value stays empty, so the log still shows that
    // there was nothing to hide.
    if (RedactedKeys().count(key)) return value.empty() ? value : kRedacted;
    if (key == "ErrorUrl") return StripQuery(value);
    return value;
}

void AnalyticsLog::SetPath(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
    loaded_ = false;
    lines_.clear();
}

void AnalyticsLog::LoadOnce() {
    if (loaded_) return;
    // Set before the reading, so a missing or unreadable file is not tried again at every report.
    loaded_ = true;
    fileLines_ = fileBytes_ = 0;
    fileSound_ = true;
    if (path_.empty()) path_ = GetCachesPath(kFileName);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaxFileBytes) {
        LogPrintf("Error : the analytics log is larger than it can be; it is started anew\n");
        fileSound_ = false;
        return;
    }
    FileDataPtr file = LoadFileAtPath(path_, kMaxFileBytes);
    if (!file) return;
    const std::string_view text = file->view();
    fileBytes_ = text.size();
    // A line cut by an end of the process has no newline: it is no report, and the next one
    // would join it.
    fileSound_ = text.empty() || text.back() == '\n';
    // Only text up to the last newline is taken: "a\nbc" gives "a". With no newline, rfind returns
    // npos, npos + 1 wraps to 0 and nothing is taken.
    ForEachPiece(text.substr(0, text.rfind('\n') + 1), '\n', [this](std::string_view line) {
        if (line.empty()) return;
        ++fileLines_;
        if (line.size() <= kMaxLineBytes)
            lines_.emplace_back(line);
        else
            fileSound_ = false;
    });
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
}

void AnalyticsLog::Rewrite() {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    // The log names what the player did and when: for the player's eyes only.
    if (WriteFileAtomically(path_, text, kPrivateFileMode)) {
        fileLines_ = lines_.size();
        fileBytes_ = text.size();
        fileSound_ = true;
    }
}

void AnalyticsLog::Record(const std::string& report, const Fields& fields, const Fields* data) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "report", report.c_str());
    AddTexts(root, fields);
    if (data) AddTexts(cJSON_AddObjectToObject(root, "data"), *data);
    char* printed = cJSON_PrintUnformatted(root);
    cJSON_Delete(root);
    if (!printed) return;
    // The line is built before the lock is taken, so other threads wait only for the list and the
    // file.
    std::lock_guard lock(mutex_);
    LoadOnce();
    lines_.emplace_back(printed);
    cJSON_free(printed);
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
    const std::string line = lines_.back() + "\n";
    // With 1000 lines in the file the next report does not append: the rewrite leaves the newest
    // 500, and 500 more appends fit before the next one. A failed append also falls through to the
    // rewrite.
    if (fileSound_ && fileLines_ < kMaxFileLines && fileBytes_ + line.size() <= kMaxFileBytes) {
        WritableFile file = OpenFileForWriting(path_, true, kPrivateFileMode);
        if (file && std::fwrite(line.data(), 1, line.size(), file.get()) == line.size() &&
            std::fflush(file.get()) == 0) {
            ++fileLines_;
            fileBytes_ += line.size();
            return;
        }
    }
    Rewrite();
}

// Does not load the file: after SetPath the list is empty until the first Record.
std::vector<std::string> AnalyticsLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void AnalyticsLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    loaded_ = true;
    if (!path_.empty()) Rewrite();
}
