#pragma once
// One "MAP" element of the tile map: its layers and its size in tiles.
#include <cstdint>

class TileMapGrid {
public:
    int32_t columns = 0;
    int32_t rows = 0;
};
