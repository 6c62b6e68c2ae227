#include "Scene/GameScene/Field/RanchZeus.h"

#include "Scene/GameScene/Field/TileMapGrid.h"

RanchZeus::RanchZeus() = default;
RanchZeus::~RanchZeus() = default;
void RanchZeus::Draw(int32_t /*layer*/) {}
