#pragma once
// One layer of a tile-map "MAP" element: rows of tiles, each naming a piece of one tile set, and
// whether the layer is shown.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/XmlNodeDeclaration.h"

class RC_TEXTURE;

struct TileMapTile {
    int32_t column = 0;
    int32_t row = 0;
    int32_t u = 0;             // "TU"
    int32_t v = 0;             // "TV"
    int32_t textureIndex = 0;  // "TEXTURE_ID": the position in the map's tile-set list
};

class TileMapLayer {
public:
    // Reads "SHOW" and the tiles: the first element child of the layer's first element child and
    // its following element siblings, row by row. A layer with too few tiles ends short.
    void Read(xmlNode* layer, int32_t columns, int32_t rows);
    // Draws every tile whose tile set and piece exist, at (x + column × tile width, y + row × tile
    // height). Hidden layers draw nothing.
    void Draw(const std::vector<RC_TEXTURE*>& tileSets, int32_t x, int32_t y, int32_t tileWidth,
              int32_t tileHeight) const;

    size_t TileCount() const;

    std::vector<std::vector<TileMapTile>> rows;
    bool show = false;
};
