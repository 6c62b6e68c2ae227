#pragma once
#include <string>

// One collectable item ("master_collection_item.csv").
struct CollectionItemMasterRecord {
    std::string name;
    std::string image;
};
