#pragma once
// One "MAP" element of the tile map: its layers and its size in tiles.
#include <cstdint>
#include <memory>
#include <vector>

#include "Graphics/XmlNodeDeclaration.h"
#include "Scene/GameScene/Field/TileMapLayer.h"

class TileMapGrid {
public:
    // The most tiles a map may have along one side: more can only be damaged data.
    static constexpr int32_t kMaxTilesPerSide = 4096;

    // Reads "X" and "Y" and every child element as one layer, in order.
    void Read(xmlNode* map);
    // Layer -1 draws every layer, any other index only that layer.
    void Draw(const std::vector<RC_TEXTURE*>& tileSets, int32_t layer, int32_t tileWidth,
              int32_t tileHeight) const;

    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<std::unique_ptr<TileMapLayer>> layers;
};
