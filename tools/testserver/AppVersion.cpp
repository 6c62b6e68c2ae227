/*
 * Reads dotted version texts into three numbers and picks the highest version among a folder's
 * subfolders, passing over names that do not parse.
 */
#include "AppVersion.h"

#include <filesystem>

namespace server {
std::optional<AppVersion> AppVersion::Parse(const std::string& text) {
    // Nine digits at most keep a part at 999999999 or below, which fits even a 32-bit long.
    constexpr size_t kMostDigits = 9;
    AppVersion version;
    size_t index = 0, from = 0;
    while (true) {
        const size_t dot = text.find('.', from);
        const std::string part = text.substr(from, dot == std::string::npos ? dot : dot - from);
        // A trailing dot leaves an empty part, so "1." is refused; "1.2" ends as 1, 2, 0.
        if (part.empty() || part.size() > kMostDigits || index >= version.parts_.size()) return std::nullopt;
        long value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        version.parts_[index++] = value;
        if (dot == std::string::npos) return version;
        from = dot + 1;
    }
}

std::optional<AppVersion> AppVersion::NewestFolder(const std::string& folder) {
    std::optional<AppVersion> newest;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty walk and so no version.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::optional<AppVersion> named = Parse(entry.path().filename().string());
        if (named && entry.is_directory(error) && (!newest || named->AtLeast(*newest))) newest = named;
    }
    return newest;
}
}  // namespace server
