#include "App/ResourceKind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
constexpr std::uintmax_t kMiB = 1024u * 1024u;

// The name's ending after its last dot, in lower case ("" without one).
std::string EndingOf(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ending(name.substr(dot + 1));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}
}  // namespace

ResourceKind KindOfResource(std::string_view name) {
    const std::string ending = EndingOf(name);
    if (ending == "json") return ResourceKind::Json;
    if (ending == "xml") return ResourceKind::Xml;
    if (ending == "png" || ending == "jpg" || ending == "jpeg") return ResourceKind::Image;
    if (ending == "caf") return ResourceKind::Sound;
    if (ending == "csv") return ResourceKind::Table;
    if (ending == "ttf" || ending == "ttc" || ending == "otf") return ResourceKind::Font;
    return ResourceKind::Other;
}

std::uintmax_t MaxBytesOfKind(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Json:
        case ResourceKind::Xml:
        case ResourceKind::Table:
        case ResourceKind::Other:
            return 16 * kMiB;
        case ResourceKind::Image:
            // A 4096 x 4096 picture (the largest side decoded) stored without compression.
            return 65 * kMiB;
        case ResourceKind::Sound:
        case ResourceKind::Font:
            return 64 * kMiB;
    }
    return 16 * kMiB;
}
