#pragma once
#include <cstdint>

// The touch rectangle of one sprite ("master_sprite_touch_area.csv"), in the order x1, y1, x2, y2.
struct SpriteTouchAreaMasterRecord {
    int32_t minus_x = 0;
    int32_t minus_y = 0;
    int32_t plus_x = 0;
    int32_t plus_y = 0;
};
