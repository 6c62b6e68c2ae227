#include "Platform/AnalyticsLog.h"

#include <cjson/cJSON.h>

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
    loaded_ = true;
    if (path_.empty()) path_ = GetCachesPath(kFileName);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path_, ec);
    if (!ec && size > kMaxLines * (kMaxLineBytes + 1)) {
        LogPrintf("Error : the analytics log is larger than it can be; it is started anew\n");
        return;
    }
    FileDataPtr file = LoadFileAtPath(path_);
    if (!file) return;
    for (std::string_view line : SplitText(file->view(), '\n')) {
        if (!line.empty() && line.size() <= kMaxLineBytes) lines_.emplace_back(line);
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
    std::lock_guard lock(mutex_);
    LoadOnce();
    lines_.emplace_back(printed);
    cJSON_free(printed);
    if (lines_.size() > kMaxLines) lines_.erase(lines_.begin(), lines_.end() - kMaxLines);
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    // The log names what the player did and when: for the player's eyes only.
    WriteFileAtomically(path_, text, kPrivateFileMode);
}

std::vector<std::string> AnalyticsLog::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void AnalyticsLog::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    loaded_ = true;
    if (!path_.empty()) WriteFileAtomically(path_, "", kPrivateFileMode);
}
