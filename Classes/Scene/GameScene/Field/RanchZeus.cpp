/*
 * Reads the town's ground from a bundled XML file into tile grids and a list of atlas textures,
 * and draws the grids with them. LoadMap empties the old map, then walks the root's children:
 * SETUP sets the tile size, MAP adds a grid, RESOURCES appends tile sets. Draw hands every grid
 * the same tile-set list and tile size. That size is static, outside any RanchZeus, so neither
 * Clear nor a new instance resets it.
 */
#include "Scene/GameScene/Field/RanchZeus.h"

#include <algorithm>
#include <string>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/TileMapGrid.h"

namespace {

constexpr int32_t kMaxTileSide = 4096;
constexpr int32_t kDefaultTileSide = 48;
// The bundle file, and the name tried when it does not parse (a name ending in "11.xml.xml").
constexpr const char* kMapFile = "Kestrune_TestMap.xml";
constexpr const char* kFallbackMapFile = "Kestrune_TestMap11.xml.xml";

// The tile size is shared by every map and keeps the last "SETUP" read.
int32_t& TileWidthValue() {
    static int32_t width = kDefaultTileSide;
    return width;
}

int32_t& TileHeightValue() {
    static int32_t height = kDefaultTileSide;
    return height;
}

// The map is read from the application bundle only, so a downloaded patch cannot replace it.
XmlDocPtr ParseBundleXml(std::string_view name) {
    FileDataPtr file = LoadFileFromBundle(name);
    return file ? ParseXmlText(file->view(), name) : nullptr;
}

// Width and height change together or not at all. If the width reads as 64 but the height is
// refused, the locals are dropped and both shared values stay as they were.
void ReadSetup(xmlNode* setup) {
    int width = TileWidthValue();
    int height = TileHeightValue();
    if (XU_GetIntInRange(setup, "TILEWIDTH", 1, kMaxTileSide, width) &&
        XU_GetIntInRange(setup, "TILEHEIGHT", 1, kMaxTileSide, height)) {
        TileWidthValue() = width;
        TileHeightValue() = height;
    }
}

}  // namespace

RanchZeus::RanchZeus() = default;

// Defined here because the header only forward-declares TileMapGrid, and unique_ptr needs the
// complete type to delete the grids.
RanchZeus::~RanchZeus() = default;

int32_t RanchZeus::TileWidth() { return TileWidthValue(); }

int32_t RanchZeus::TileHeight() { return TileHeightValue(); }

void RanchZeus::ResetTileSize() {
    TileWidthValue() = kDefaultTileSide;
    TileHeightValue() = kDefaultTileSide;
}

bool RanchZeus::LoadMap(int32_t width, int32_t height, int32_t, int32_t) {
    // Tested before Clear, so a refused size keeps the map already loaded. A file that fails to
    // parse, by contrast, leaves the map empty.
    if (width != height) return false;
    Clear();
    XmlDocPtr doc = ParseBundleXml(kMapFile);
    if (!doc) doc = ParseBundleXml(kFallbackMapFile);
    xmlNode* root = XU_GetRoot(doc.get());
    if (root == nullptr) {
        LogPrintf("Tile map error : %s not loaded\n", kMapFile);
        return false;
    }
    for (xmlNode* child = XU_FirstChildElement(root); child != nullptr; child = XU_NextElement(child)) {
        if (XU_IsNamed(child, "SETUP")) {
            ReadSetup(child);
        } else if (XU_IsNamed(child, "MAP")) {
            auto grid = std::make_unique<TileMapGrid>();
            grid->Read(child);
            maps_.push_back(std::move(grid));
        } else if (XU_IsNamed(child, "RESOURCES")) {
            ReadResources(child);
        }
    }
    return true;
}

void RanchZeus::ReadResources(xmlNode* resources) {
    for (xmlNode* child = XU_FirstChildElement(resources); child != nullptr; child = XU_NextElement(child)) {
        if (!XU_IsNamed(child, "TILESET")) continue;  // "SPRITE" and "OBJECT" are not used here
        for (xmlNode* set = XU_FirstChildElement(child); set != nullptr; set = XU_NextElement(set)) {
            // An unusable entry still takes its index, so later tile sets keep their numbers.
            tileSets_.push_back(TextureManager::ReadResourceNode(set, kTileSetKind));
        }
    }
}

void RanchZeus::Draw(int32_t layer) {
    for (const auto& grid : maps_) grid->Draw(tileSets_, layer, TileWidthValue(), TileHeightValue());
}

// The largest column count and the largest row count are taken separately and may come from
// different grids: 10 x 4 and 6 x 8 tiles at 48 x 48 give 480 x 384.
UISize RanchZeus::GetMapPixelSize() const {
    if (maps_.empty()) return {};
    int32_t columns = 0;
    int32_t rows = 0;
    for (const auto& grid : maps_) {
        columns = std::max(columns, grid->columns);
        rows = std::max(rows, grid->rows);
    }
    return {TileWidthValue() * columns, TileHeightValue() * rows};
}

void RanchZeus::Clear() {
    for (RC_TEXTURE* set : tileSets_) {
        // Unusable entries are kept as null to hold their index, so they must be skipped here.
        if (set != nullptr) set->Release();
    }
    tileSets_.clear();
    maps_.clear();
}

const TileMapGrid* RanchZeus::GetGrid(size_t index) const {
    return index < maps_.size() ? maps_[index].get() : nullptr;
}
