#pragma once
// The bundle's configuration file ("app_config.json"): server addresses, keys and salts, the system
// font, the application version. Secrets live here, never in code; values are never logged.
// Command-line options override single values after loading.
#include <map>
#include <string>
#include <string_view>

class AppConfig {
public:
    static AppConfig& Get();

    static constexpr const char* kFileName = "app_config.json";

    // Reads the configuration from the bundle (not from Caches: a downloaded patch must not replace
    // keys or addresses). False when missing or damaged; the values then stay as they were.
    bool LoadFromBundle();
    // Reads a JSON object text of flat key/value pairs; numbers and booleans are kept as text.
    bool LoadFromText(std::string_view json);

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    void Set(std::string_view key, std::string_view value);
    void Clear() { values_.clear(); }

private:
    std::map<std::string, std::string, std::less<>> values_;
};
