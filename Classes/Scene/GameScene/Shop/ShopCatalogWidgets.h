#pragma once
// The path-tag test and the level lock the shop catalog's files share.
#include <cstdint>
#include <string>
#include <string_view>

#include "Data/ShopMasterRecord.h"

namespace shop_catalog {

// A row's path tags are found anywhere in its string_id text.
inline bool HasTag(const std::string& stringId, std::string_view tag) {
    return stringId.find(tag) != std::string::npos;
}

// Whether a town of that level sees the row's card locked: a row above the town's level, unless it
// sells the store's cash or a gold pack, which every level may buy.
inline bool LockedByTownLevel(const ShopMasterRecord& row, int32_t townLevel) {
    if (HasTag(row.string_id, "/cash_shop/") || HasTag(row.string_id, "/cash_item/gold/")) return false;
    return townLevel < row.required_town_level;
}

}  // namespace shop_catalog
