#pragma once
// One entry of a town's item inventory.
#include <cstdint>

struct InventoryItem {
    int32_t id = 0;
    int32_t kind = 0;  // an OBJECT_KIND code: 1 field object, 6 usable item
    int32_t count = 0;
    bool isNew = true;
};
