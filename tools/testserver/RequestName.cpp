/*
 * Checks names taken from requests and makes them fit to print on one console line.
 */
#include "RequestName.h"

#include <cstdio>

namespace server {
namespace {
// A category or action is a few words; a longer one is shown cut.
constexpr size_t kMostShownBytes = 64;
}  // namespace

// The explicit length 3 makes the zero byte part of the searched set; without it the literal would
// end before that byte.
bool IsFlatName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string ConsoleName(const std::string& name, bool sent) {
    if (!sent) return "-";
    if (!IsFlatName(name)) return "?";
    std::string shown;
    for (size_t i = 0; i < name.size() && i < kMostShownBytes; ++i) {
        // Unsigned, so bytes from 0x80 up are not taken for negative values below 0x20; they pass
        // unchanged.
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += name[i];
        }
    }
    if (name.size() > kMostShownBytes) shown += "...";
    return shown;
}
}  // namespace server
