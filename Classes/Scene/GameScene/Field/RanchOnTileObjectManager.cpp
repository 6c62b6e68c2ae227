#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"

#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/NPCSprite.h"

RanchOnTileObjectManager::RanchOnTileObjectManager() = default;
RanchOnTileObjectManager::~RanchOnTileObjectManager() = default;
void RanchOnTileObjectManager::DrawAllChildren(uint32_t /*lastId*/) {}
