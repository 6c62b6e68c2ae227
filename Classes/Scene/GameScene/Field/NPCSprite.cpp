#include "Scene/GameScene/Field/NPCSprite.h"

// PLACEHOLDER: filled by the world branch.
NPCSprite::NPCSprite(int32_t classId) : npcClassId(classId) {}
NPCSprite::~NPCSprite() = default;
void NPCSprite::UpdateBalloons() { SpritedObject::UpdateBalloons(); }
