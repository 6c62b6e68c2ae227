#pragma once
// The player-visible texts of lang.csv: one row per text key, the key in the first column and one
// column per language, named in the header row ("key,zh-Hans"). The table is read on first use
// through LoadResourceFile, so a patched lang.csv in Caches wins over the bundle's; after a patch
// has been unpacked, ReloadTexts() reads it again. A damaged file leaves the table empty (every
// text then reads "") and says why in the log.
//
// Keys are the source's name, a point and a four-digit number: "SceneManager.0002".
#include <map>
#include <string>
#include <string_view>
#include <vector>

class LocalizedTextTable {
public:
    static LocalizedTextTable& Get();

    static constexpr const char* kFileName = "lang.csv";
    static constexpr const char* kDefaultLanguage = "zh-Hans";

    // The text of the key in the current language; "" when the key is missing. Loads on first use.
    std::string Lookup(std::string_view key);
    // Reads lang.csv again. False when it is missing or damaged (the table is then empty).
    bool Reload();
    const std::string& Language() const { return language_; }
    // The texts of the language by key, read from lang.csv's text as the table reads it: the first
    // row of a repeated key is kept (`repeats` counts the others). False, with `error` saying why,
    // when the text is damaged, has no header row or no column of the language.
    static bool ReadTexts(std::string_view text, std::string_view language,
                          std::map<std::string, std::string, std::less<>>& texts, std::string& error,
                          std::vector<std::string>* repeats = nullptr);
    size_t Size() const { return texts_.size(); }

private:
    bool LoadFromText(std::string_view text);

    std::string language_ = kDefaultLanguage;
    std::map<std::string, std::string, std::less<>> texts_;
    bool loaded_ = false;
};

// "SceneManager", 2 -> "SceneManager.0002".
std::string TextKey(std::string_view source, int index);

// The localised text of a key; "" when lang.csv lacks it. Never fails.
std::string GetText(std::string_view key);
std::string GetText(std::string_view source, int index);

// Reads lang.csv again (after patching).
bool ReloadTexts();
