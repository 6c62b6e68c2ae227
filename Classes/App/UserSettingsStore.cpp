#include "App/UserSettingsStore.h"

#include <filesystem>
#include <system_error>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/StringUtil.h"

namespace {

constexpr char kKeyEnd = ':';
constexpr char kRecordEnd = '|';

// A record's bytes in the file: key, ':', value, '|'.
size_t RecordBytes(std::string_view key, std::string_view value) { return key.size() + value.size() + 2; }

std::string IndexedKey(std::string_view key, int64_t index) {
    return std::string(key) + "_" + std::to_string(index);
}

}  // namespace

UserSettingsStore& UserSettingsStore::Get() {
    static UserSettingsStore store;
    return store;
}

std::string UserSettingsStore::FileNameOf(int32_t userId) {
    return "usrs_" + std::to_string(userId) + ".cfg";
}

bool UserSettingsStore::IsStorable(std::string_view text) {
    return text.find_first_of(std::string_view(":|\0", 3)) == std::string_view::npos;
}

std::string UserSettingsStore::Serialise(const std::map<std::string, std::string, std::less<>>& values) {
    std::string text;
    for (const auto& [key, value] : values)
        text.append(key).append(1, kKeyEnd).append(value).append(1, kRecordEnd);
    return text;
}

std::map<std::string, std::string, std::less<>> UserSettingsStore::ParseRecords(std::string_view text,
                                                                                int32_t* damaged) {
    std::map<std::string, std::string, std::less<>> values;
    int32_t skipped = 0;
    size_t from = 0;
    // A record without its closing '|' (a cut file) is left out. A damaged record is skipped alone:
    // the records after it are sound on their own, and dropping them would lose every setting
    // written after the damaged one.
    for (size_t end = text.find(kRecordEnd); end != std::string_view::npos;
         end = text.find(kRecordEnd, from)) {
        const std::string_view record = text.substr(from, end - from);
        from = end + 1;
        const size_t colon = record.find(kKeyEnd);
        const std::string_view key = record.substr(0, colon);
        const std::string_view value = colon == std::string_view::npos ? "" : record.substr(colon + 1);
        if (colon == std::string_view::npos || key.empty() || !IsStorable(key) || !IsStorable(value)) {
            ++skipped;
            continue;
        }
        if (!value.empty()) values[std::string(key)] = std::string(value);
    }
    if (from < text.size()) ++skipped;
    if (damaged != nullptr) *damaged = skipped;
    return values;
}

std::string UserSettingsStore::DamagedCopyNameOf(int32_t userId) { return FileNameOf(userId) + ".damaged"; }

UserSettingsStore::Batch::Batch() { ++Get().batches_; }

UserSettingsStore::Batch::~Batch() {
    UserSettingsStore& store = Get();
    if (--store.batches_ == 0) store.SaveBatched();
}

void UserSettingsStore::SaveBatched() {
    if (!unsaved_) return;
    unsaved_ = false;
    if (enabled_ && userId_) Save();
}

void UserSettingsStore::Load(int32_t userId) {
    if (!enabled_) return;
    SaveBatched();
    values_.clear();
    userId_ = userId;
    if (SetAsideIfDamagedWhole(userId)) return;
    FileDataPtr file = LoadFileFromDocuments(FileNameOf(userId), kMaxFileBytes);
    if (!file) return;
    int32_t damaged = 0;
    values_ = ParseRecords(file->view(), &damaged);
    if (damaged == 0) return;
    // The next save rewrites the file from the sound records only: the damaged file is kept aside
    // first under a second name (the first free one, never an earlier copy's), so what could not be
    // read is not lost with it, and nothing is written while the disk may be full.
    const std::string aside = LinkFileAside(GetDocumentsPath(FileNameOf(userId)));
    LogPrintf("Error : settings file damaged: %d record(s) skipped, %zu read; %s%s\n", damaged,
              values_.size(), aside.empty() ? "the file could not be kept aside" : "the file is kept as ",
              std::filesystem::path(aside).filename().c_str());
}

bool UserSettingsStore::SetAsideIfDamagedWhole(int32_t userId) const {
    const std::string path = GetDocumentsPath(FileNameOf(userId));
    // Far more than the game ever writes: damaged as a whole. It is moved aside unread (reading and
    // copying it would cost the start-up minutes and gigabytes), so the next save cannot overwrite it.
    // A folder in the file's place is moved aside too (and named so in the log): every save would
    // fail on it for good.
    if (SetAsideWrongKind(path, false)) return true;
    if (!IsFileLargerThan(path, kMaxFileBytes)) return false;
    // Moved to the first free aside name: an earlier aside copy is never replaced.
    const bool moved = SetFileAside(path);
    LogPrintf("Error : settings file larger than %ju bytes, read as damaged; %s\n", kMaxFileBytes,
              moved ? "it is kept aside" : "it could not be kept aside");
    return true;
}

void UserSettingsStore::Unload() {
    SaveBatched();
    values_.clear();
    userId_.reset();
}

std::string UserSettingsStore::GetValue(std::string_view key) const {
    if (!enabled_ || !userId_) return "";
    const auto found = values_.find(key);
    return found != values_.end() ? found->second : std::string();
}

bool UserSettingsStore::SetValue(std::string_view key, std::string_view value) {
    if (!enabled_ || !userId_) return false;
    if (key.empty() || !IsStorable(key) || !IsStorable(value)) {
        LogPrintf("Error : setting refused, key or value holds ':' or '|' (key %.*s)\n",
                  static_cast<int>(key.size()), key.data());
        return false;
    }
    const auto found = values_.find(key);
    if (value.empty()) {
        if (found != values_.end()) values_.erase(found);
    } else if (!FitsTheFile(key, value)) {
        return false;
    } else {
        values_[std::string(key)] = std::string(value);
    }
    if (batches_ > 0) {
        unsaved_ = true;
        return true;
    }
    return Save();
}

// The file must stay one that Load reads: a setting that would take it past kMaxFileBytes is
// refused, so the settings already kept are not lost with the whole file at the next start.
bool UserSettingsStore::FitsTheFile(std::string_view key, std::string_view value) const {
    std::uintmax_t bytes = RecordBytes(key, value);
    for (const auto& [heldKey, heldValue] : values_) {
        if (heldKey != key) bytes += RecordBytes(heldKey, heldValue);
    }
    if (bytes <= kMaxFileBytes) return true;
    LogPrintf("Error : setting refused, the settings file would grow past %ju bytes (key %.*s)\n",
              kMaxFileBytes, static_cast<int>(key.size()), key.data());
    return false;
}

bool UserSettingsStore::RemoveValue(std::string_view key) { return SetValue(key, ""); }

bool UserSettingsStore::Save() const {
    if (WriteTextToDocuments(FileNameOf(*userId_), Serialise(values_))) return true;
    LogPrintf("Error : could not write %s\n", FileNameOf(*userId_).c_str());
    return false;
}

bool UserSettingsStore::DeleteFileOf(int32_t userId) const {
    const std::string path = GetDocumentsPath(FileNameOf(userId));
    return !path.empty() && RemoveFile(path);
}

void LoadUserSettings(int32_t userId) { UserSettingsStore::Get().Load(userId); }

std::string GetUserSetting(std::string_view key) { return UserSettingsStore::Get().GetValue(key); }

bool SetUserSetting(std::string_view key, std::string_view value) {
    return UserSettingsStore::Get().SetValue(key, value);
}

bool SetUserSettingInt(std::string_view key, int32_t value) {
    return SetUserSetting(key, std::to_string(value));
}

int32_t GetUserSettingInt(std::string_view key) {
    int32_t value = 0;
    return ParseDecimal(GetUserSetting(key), value) ? value : 0;
}

bool RemoveUserSetting(std::string_view key) { return UserSettingsStore::Get().RemoveValue(key); }

std::string GetUserSettingIndexed(std::string_view key, int64_t index) {
    return GetUserSetting(IndexedKey(key, index));
}

bool SetUserSettingIndexed(std::string_view key, int64_t index, std::string_view value) {
    return SetUserSetting(IndexedKey(key, index), value);
}

bool RemoveUserSettingIndexed(std::string_view key, int64_t index) {
    return RemoveUserSetting(IndexedKey(key, index));
}

bool DeleteUserSettingsFile(int32_t userId) { return UserSettingsStore::Get().DeleteFileOf(userId); }

bool SetUserSettingFlag(std::string_view key, bool on) { return SetUserSetting(key, on ? "y" : "n"); }

bool GetUserSettingFlag(std::string_view key, bool fallback) {
    const std::string value = GetUserSetting(key);
    if (value == "y") return true;
    if (value == "n") return false;
    return fallback;
}
