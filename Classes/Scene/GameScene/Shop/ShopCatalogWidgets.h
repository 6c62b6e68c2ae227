#pragma once
// The path-tag test the shop catalog's files share.
#include <string>
#include <string_view>

namespace shop_catalog {

// A row's path tags are found anywhere in its string_id text.
inline bool HasTag(const std::string& stringId, std::string_view tag) {
    return stringId.find(tag) != std::string::npos;
}

}  // namespace shop_catalog
