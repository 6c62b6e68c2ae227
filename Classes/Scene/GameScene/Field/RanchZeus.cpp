#include "Scene/GameScene/Field/RanchZeus.h"

#include "Scene/GameScene/Field/TileMapGrid.h"

// PLACEHOLDER: filled by the world branch.
RanchZeus::RanchZeus() = default;
RanchZeus::~RanchZeus() = default;
bool RanchZeus::LoadMap(int32_t, int32_t, int32_t, int32_t) { return false; }
void RanchZeus::Draw(int32_t) {}
UISize RanchZeus::GetMapPixelSize() const { return {}; }
void RanchZeus::Clear() {}
const TileMapGrid* RanchZeus::GetGrid(size_t) const { return nullptr; }
int32_t RanchZeus::TileWidth() { return 48; }
int32_t RanchZeus::TileHeight() { return 48; }
