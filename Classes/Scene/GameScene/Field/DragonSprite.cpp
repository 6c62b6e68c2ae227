#include "Scene/GameScene/Field/DragonSprite.h"

// PLACEHOLDER: filled by the world branch.
DragonSprite::DragonSprite(int32_t r, bool h, bool c) : race(r), hatchling(h), cloud(c) {}
DragonSprite::~DragonSprite() = default;
void DragonSprite::DrawLayer(bool) {}
bool DragonSprite::HitTestRect(UIPoint, bool) const { return false; }
UIPoint DragonSprite::GetBalloonAnchor() const { return {}; }
void DragonSprite::PlayTouchSound() {}
void DragonSprite::OnFrame() {}
void DragonSprite::UpdateBalloons() { SpritedObject::UpdateBalloons(); }
void DragonSprite::SetDragon(DragonSprite*, const DragonData&) {}
