/*
 * Gathers version, language and host details, letting configured values for the version and the
 * language win over built-in or environment ones. Version checks run from IsAppVersionAtLeast
 * through CompareAppVersions to ParseVersion, which yields nothing for malformed text. The
 * configuration is read at each call, so a later change to it shows at once.
 */
#include "App/DeviceInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "App/AppConfig.h"

namespace {

constexpr const char* kBuildVersion = "1.1.2";

// A dotted version of one to three decimal parts; missing parts are 0.
std::optional<std::array<long, 3>> ParseVersion(std::string_view text) {
    std::array<long, 3> parts{0, 0, 0};
    size_t index = 0;
    size_t from = 0;
    while (true) {
        const size_t dot = text.find('.', from);
        const std::string_view part = text.substr(from, dot == std::string_view::npos ? dot : dot - from);
        // Empty parts cover "", "1." and "1..2", and the index test stops a fourth part before it
        // is stored. Nine digits at most keep the value within even a 32-bit long.
        if (part.empty() || part.size() > 9 || index >= parts.size()) return std::nullopt;
        long value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        parts[index++] = value;
        if (dot == std::string_view::npos) return parts;
        from = dot + 1;
    }
}

// "zh_CN.UTF-8" -> "zh-Hans", "en_US.UTF-8@euro" -> "en-US"; "" for the C locale.
std::string LanguageTagFromLocale(std::string_view locale) {
    // With none of these marks present the search gives npos, and substr then keeps the whole
    // text.
    locale = locale.substr(0, locale.find_first_of(".@:"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "";
    const std::string_view language = locale.substr(0, locale.find('_'));
    const std::string_view region = locale.size() > language.size() ? locale.substr(language.size() + 1) : "";
    // Chinese is tagged by script instead of region: "zh_TW.UTF-8" gives "zh-Hant", and a bare
    // "zh" gives "zh-Hans".
    if (language == "zh") return (region == "TW" || region == "HK" || region == "MO") ? "zh-Hant" : "zh-Hans";
    std::string tag(language);
    if (!region.empty()) tag.append("-").append(region);
    return tag;
}

}  // namespace

std::string GetAppVersion() {
    const std::string configured = AppConfig::Get().GetString("app_version");
    return configured.empty() ? kBuildVersion : configured;
}

int CompareAppVersions(std::string_view a, std::string_view b, bool* valid) {
    const auto left = ParseVersion(a);
    const auto right = ParseVersion(b);
    if (valid != nullptr) *valid = left.has_value() && right.has_value();
    if (!left || !right) return 0;
    // The first differing part decides, compared as a number: "1.10" is above "1.9", which a text
    // comparison would reverse.
    for (size_t i = 0; i < left->size(); ++i) {
        if ((*left)[i] != (*right)[i]) return (*left)[i] < (*right)[i] ? -1 : 1;
    }
    return 0;
}

bool IsAppVersionAtLeast(std::string_view version) {
    bool valid = false;
    const int order = CompareAppVersions(GetAppVersion(), version, &valid);
    // Malformed versions also compare as 0, so the order alone would let them pass as equal.
    return valid && order >= 0;
}

std::string GetPlatformName() { return "IOS"; }

std::string GetOsVersion() {
    utsname info{};
    if (uname(&info) != 0) return "";
    return info.release;
}

std::string GetPreferredLanguage() {
    const std::string configured = AppConfig::Get().GetString("preferred_language");
    if (!configured.empty()) return configured;
    // The first variable that is set and not empty decides, in the order POSIX gives them.
    // LC_ALL=C therefore yields "en" even when LANG names another language.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') continue;
        const std::string tag = LanguageTagFromLocale(value);
        return tag.empty() ? "en" : tag;
    }
    return "en";
}

std::string GetDeviceName() {
    // The zeroed array and the length one short keep the name terminated even if gethostname fills
    // all the space it is given.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

std::string GetPushToken() { return {}; }
