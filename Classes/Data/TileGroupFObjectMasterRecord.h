#pragma once
#include <cstdint>

// A field object standing in a land while the land is locked ("master_tile_group_fobject.csv").
struct TileGroupFObjectMasterRecord {
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t dir = 0;
    int32_t fobject_id = 0;
};
