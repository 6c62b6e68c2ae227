/*
 * Turns a flat run of tile elements into rows, and draws those tiles that the quad batch reports
 * as visible. Read fills the rows and the show flag and Draw leaves them unchanged, so a layer
 * that was never read is hidden and empty. A tile stores its own column and row, from which its
 * screen place is worked out at draw time, and names its tile set by index in the list the caller
 * passes.
 */
#include "Scene/GameScene/Field/TileMapLayer.h"

#include <limits>

#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TDXmlUtil.h"

namespace {

int32_t ReadInt(xmlNode* node, const char* name) {
    int value = 0;
    XU_GetIntInRange(node, name, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    return value;
}

// Shrinks the piece's texture rectangle so that its atlas neighbours do not bleed into the tile.
RC_TEXTURE InsetPiece(const RC_TEXTURE& piece) {
    // The inset goes on a copy because the piece is shared: applied to the piece itself, it would
    // shrink further at every draw.
    RC_TEXTURE copy = piece;
    TexRect rect = copy.GetRect();
    rect.left += 0.0018f;
    rect.top += 0.0009f;
    rect.right -= 0.0018f;
    rect.bottom -= 0.0009f;
    copy.SetRect(rect);
    return copy;
}

}  // namespace

void TileMapLayer::Read(xmlNode* layer, int32_t columns, int32_t rowCount) {
    show = XU_ParseBoolAttributeFromXmlElement(layer, "SHOW");
    rows.clear();
    xmlNode* tiles = XU_FirstChildElement(layer);
    xmlNode* tile = tiles != nullptr ? XU_FirstChildElement(tiles) : nullptr;
    // Nothing in the data marks the end of a row; the breaks come from the column count alone.
    // With 3 columns, 3 rows and 7 tiles, the rows hold 3, 3 and 1.
    for (int32_t row = 0; row < rowCount && tile != nullptr; ++row) {
        rows.emplace_back();
        for (int32_t column = 0; column < columns && tile != nullptr; ++column) {
            rows.back().push_back(
                {column, row, ReadInt(tile, "TU"), ReadInt(tile, "TV"), ReadInt(tile, "TEXTURE_ID")});
            tile = XU_NextElement(tile);
        }
    }
}

void TileMapLayer::Draw(const std::vector<RC_TEXTURE*>& tileSets, int32_t x, int32_t y, int32_t tileWidth,
                        int32_t tileHeight) const {
    if (!show) return;
    const QuadBatch& batch = QuadBatch::Get();
    for (const std::vector<TileMapTile>& row : rows) {
        for (const TileMapTile& tile : row) {
            if (tile.textureIndex < 0 || static_cast<size_t>(tile.textureIndex) >= tileSets.size()) continue;
            const RC_TEXTURE* set = tileSets[static_cast<size_t>(tile.textureIndex)];
            // The atlas answers null for a piece outside its grid.
            const RC_TEXTURE* piece =
                set != nullptr ? set->GetPiece(static_cast<uint16_t>(tile.u), static_cast<uint16_t>(tile.v))
                               : nullptr;
            if (piece == nullptr) continue;
            // The map runs far past the screen: a tile the batch would drop is not worth copying.
            const int32_t left = x + tileWidth * tile.column;
            const int32_t top = y + tileHeight * tile.row;
            // The piece's own size is tested and not the tile's, so a picture larger than its tile
            // is judged by the area it covers.
            if (!batch.IsVisible(static_cast<float>(left), static_cast<float>(top),
                                 static_cast<float>(left) + static_cast<float>(piece->GetWidth()),
                                 static_cast<float>(top) + static_cast<float>(piece->GetHeight())))
                continue;
            InsetPiece(*piece).Draw(left, top, kAnchorTopLeft, false);
        }
    }
}

size_t TileMapLayer::TileCount() const {
    size_t count = 0;
    for (const auto& row : rows) count += row.size();
    return count;
}
