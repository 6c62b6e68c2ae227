/*
 * Loads one map's size and layers from XML and hands drawing on to the layers, which receive that
 * size to cut their flat tile lists into rows.
 */
#include "Scene/GameScene/Field/TileMapGrid.h"

#include "Graphics/TDXmlUtil.h"

void TileMapGrid::Read(xmlNode* map) {
    // A damaged size reads as 0: the map keeps its layers but holds no tiles.
    if (!XU_GetIntInRange(map, "X", 0, kMaxTilesPerSide, columns)) columns = 0;
    if (!XU_GetIntInRange(map, "Y", 0, kMaxTilesPerSide, rows)) rows = 0;
    for (xmlNode* child = XU_FirstChildElement(map); child != nullptr; child = XU_NextElement(child)) {
        auto layer = std::make_unique<TileMapLayer>();
        layer->Read(child, columns, rows);
        // Layers are appended in document order, and this position is the index that Draw selects
        // by.
        layers.push_back(std::move(layer));
    }
}

void TileMapGrid::Draw(const std::vector<RC_TEXTURE*>& tileSets, int32_t layer, int32_t tileWidth,
                       int32_t tileHeight) const {
    for (size_t index = 0; index < layers.size(); ++index) {
        if (layer == -1 || static_cast<size_t>(layer) == index)
            layers[index]->Draw(tileSets, 0, 0, tileWidth, tileHeight);
    }
}
