#pragma once
// The ground of the town field: a map of square tiles cut from atlas images, loaded once from one
// XML file of the application bundle and drawn under every object. It knows nothing of cells.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/XmlNodeDeclaration.h"
#include "UI/UIGeometry.h"

class RC_TEXTURE;
class TileMapGrid;

class RanchZeus {
public:
    RanchZeus();
    virtual ~RanchZeus();
    RanchZeus(const RanchZeus&) = delete;
    RanchZeus& operator=(const RanchZeus&) = delete;

    // False at once when width differs from height; otherwise replaces the whole map with the
    // bundle's tile-map file. True when a file was parsed.
    bool LoadMap(int32_t width, int32_t height, int32_t unused1, int32_t unused2);
    // Layer -1 draws every layer of every grid, any other index only that layer of each grid.
    virtual void Draw(int32_t layer);
    // (0, 0) without maps.
    UISize GetMapPixelSize() const;
    void Clear();

    size_t GridCount() const { return maps_.size(); }
    const TileMapGrid* GetGrid(size_t index) const;

    // The tile size shared by every map: 48 x 48 until a SETUP element says otherwise.
    static int32_t TileWidth();
    static int32_t TileHeight();
    // Back to 48 x 48, as at start-up: the size belongs to a launch, so a later launch in the
    // same process reads its own map's SETUP from the start.
    static void ResetTileSize();

    // The bundle file name, fixed; tests point the bundle folder elsewhere instead.
    static constexpr const char* kMapName = "Kestrune_TestMap";
    // The texture-manager kind the tile sets are filed under.
    static constexpr const char* kTileSetKind = "tilemap";
    const std::vector<RC_TEXTURE*>& TileSets() const { return tileSets_; }

private:
    void ReadResources(xmlNode* resources);

    std::vector<std::unique_ptr<TileMapGrid>> maps_;
    std::vector<RC_TEXTURE*> tileSets_;  // owned by the texture manager; null for unusable entries
};
