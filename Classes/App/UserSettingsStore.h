#pragma once
// Per-user key/value texts (options, marks, small counters), one file per user in Documents named
// "usrs_" + user id + ".cfg". The file holds records "key:value|" with no escaping, so keys and
// values containing ":" or "|" are refused. Options and marks are stored as "y" / "n". Every change
// rewrites the whole file atomically; a damaged file is read record by record, skipping the damaged
// ones, and its text is kept aside once. A file far larger than the game writes (kMaxFileBytes) is
// damaged as a whole, as is a folder in the file's place: it is moved aside unread and the user
// starts with no settings.
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class UserSettingsStore {
public:
    static UserSettingsStore& Get();

    // "usrs_" + id + ".cfg".
    static std::string FileNameOf(int32_t userId);
    // Before a login (at start-up and after a logout) no account is current: the settings of "no
    // account" (the own account number the game state holds then) are, so the options the title
    // opens show and keep this device's values, and no account's marks are read or changed.
    static constexpr int32_t kNoAccount = -1;

    // Makes the user the current one: forgets every setting held in memory and reads the user's
    // file anew. Does nothing while the store is disabled.
    void Load(int32_t userId);
    // Forgets the current user (no reads or writes until the next Load).
    void Unload();

    // "" when the key is absent, the store is disabled or no user is loaded.
    std::string GetValue(std::string_view key) const;
    // Stores the value and rewrites the file, also when the value is unchanged; an empty value
    // removes the key. False when refused (no user, disabled, a ":" or "|" in key or value, an
    // empty key, a file that would grow past kMaxFileBytes) or when the file could not be written
    // (the value then stays in memory). Inside a Batch the file is written when the batch ends,
    // and a failed write is logged then.
    bool SetValue(std::string_view key, std::string_view value);
    bool RemoveValue(std::string_view key);

    // Removes Documents/usrs_<id>.cfg; a missing file is no error. Settings in memory stay as they are.
    bool DeleteFileOf(int32_t userId) const;

    // While one lives, changes are made in memory at once and the file is written once, when the
    // last one ends: a reply that marks a hundred quests rewrites the file once, not a hundred times.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    std::optional<int32_t> CurrentUser() const { return userId_; }

    // The file text of records, and its reader: a damaged record (no ':', an empty key, a ':',
    // '|' or NUL inside) and a cut last record are skipped and counted in damaged.
    static std::string Serialise(const std::map<std::string, std::string, std::less<>>& values);
    static std::map<std::string, std::string, std::less<>> ParseRecords(std::string_view text,
                                                                        int32_t* damaged = nullptr);
    // The largest settings file read: a few hundred short records are what the game writes, so
    // this is generous; a larger file is damaged.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
    // Where Load keeps a damaged file's text before any save rewrites it: "usrs_<id>.cfg.damaged".
    static std::string DamagedCopyNameOf(int32_t userId);
    static bool IsStorable(std::string_view text);

private:
    // Whether the file still fits kMaxFileBytes with the record in place of the key's record held
    // now; logged when it does not.
    bool FitsTheFile(std::string_view key, std::string_view value) const;
    bool Save() const;
    // Writes what a batch left unwritten (before the user changes, and when the last batch ends).
    void SaveBatched();
    // Moves an over-large file of the user, or a folder in its place, aside to the damaged copy's
    // name; true when it was one.
    bool SetAsideIfDamagedWhole(int32_t userId) const;

    bool enabled_ = true;
    std::optional<int32_t> userId_;
    std::map<std::string, std::string, std::less<>> values_;
    int32_t batches_ = 0;
    bool unsaved_ = false;
};

// The global helpers the game calls. The indexed forms name the setting key + "_" + index.
void LoadUserSettings(int32_t userId);
std::string GetUserSetting(std::string_view key);
bool SetUserSetting(std::string_view key, std::string_view value);
bool SetUserSettingInt(std::string_view key, int32_t value);
// The setting read as a number through the checked ParseDecimal; 0 when unset, not a number or
// out of range, as an unset number has always read.
int32_t GetUserSettingInt(std::string_view key);
bool RemoveUserSetting(std::string_view key);
std::string GetUserSettingIndexed(std::string_view key, int64_t index);
bool SetUserSettingIndexed(std::string_view key, int64_t index, std::string_view value);
bool RemoveUserSettingIndexed(std::string_view key, int64_t index);
bool DeleteUserSettingsFile(int32_t userId);

// "y" / "n" options and marks: stores the mark, and reads "y" as true, "n" as false and anything
// else (unset included) as the fallback.
bool SetUserSettingFlag(std::string_view key, bool on);
bool GetUserSettingFlag(std::string_view key, bool fallback);
