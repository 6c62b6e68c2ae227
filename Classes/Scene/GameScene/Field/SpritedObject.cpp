#include "Scene/GameScene/Field/SpritedObject.h"

#include "UI/Sprite.h"

// PLACEHOLDER: filled by the world branch.
SpritedObject::SpritedObject() = default;
SpritedObject::SpritedObject(const FieldObjectMasterRecord& m, const ShopMasterRecord* s) : RanchOnTileObjectInstance(m, s) {}
SpritedObject::~SpritedObject() = default;
UISize SpritedObject::GetImageSize() const { return {}; }
RanchOnTileObjectInstance::Box SpritedObject::GetImageRect() const { return {}; }
void SpritedObject::UpdateImageFromCell() {}
bool SpritedObject::HitTestRect(UIPoint, bool) const { return false; }
void SpritedObject::UpdateBalloons() { RanchOnTileObjectInstance::UpdateBalloons(); }
