#pragma once
// The client's app version as its login names it ("a": "1.1.2"), compared as the client compares a
// shop row's version with its own: up to three dot-separated whole numbers, missing parts 0; a text
// that is no such version is none.
#include <array>
#include <optional>
#include <string>

namespace server {
class AppVersion {
public:
    // The version of the text; nothing for an empty or malformed one ("1..2", "1.x", four parts).
    static std::optional<AppVersion> Parse(const std::string& text);
    // The newest version that names a folder of `folder` (the patch sets the server serves, one
    // folder per app version); nothing when none does.
    static std::optional<AppVersion> NewestFolder(const std::string& folder);

    bool AtLeast(const AppVersion& other) const { return parts_ >= other.parts_; }

private:
    std::array<long, 3> parts_{};
};
}  // namespace server
