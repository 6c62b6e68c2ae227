#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One object that using a package item grants.
struct PackageEntry {
    int32_t object_kind = 0;
    int32_t ref_id = 0;
    int32_t count = 0;
};

// One usable inventory item ("master_usable_item.csv").
struct UsableItemMasterRecord {
    int32_t usable_item_id = 0;
    std::string name;
    std::string image;
    std::string sprite;
    float scale = 0.0f;
    int32_t offset_y = 0;
    std::string effect_type_string;
    std::string stats;
    std::vector<PackageEntry> package_list;
};
