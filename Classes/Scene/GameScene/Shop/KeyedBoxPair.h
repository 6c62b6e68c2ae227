#pragma once
// A key and the box it opens: two usable items whose stats texts are equal, each used together
// with the other. The bag and the shop ask whether the bag holds the other half before a use.
#include <cstdint>
#include <string>

namespace keyed_box {

inline constexpr const char* kKeyEffect = "open_treasure_box_by_key";
inline constexpr const char* kBoxEffect = "open_treasure_box_by_box";

// Whether the bag holds the item at least once.
bool Holds(int32_t itemId);
// The usable item's name; empty for an unknown id.
std::string UsableName(int32_t itemId);
// When the item is half of a pair whose other half the bag lacks, shows why it cannot be used
// ("金钥匙要和金宝箱一起使用。", titled with the key's name) and returns true; false, showing
// nothing, for any other item.
bool ShowMissingHalf(int32_t itemId);

}  // namespace keyed_box
