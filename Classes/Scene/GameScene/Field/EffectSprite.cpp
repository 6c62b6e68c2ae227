#include "Scene/GameScene/Field/EffectSprite.h"

#include "UI/Sprite.h"

EffectSprite::EffectSprite(std::string_view spriteSet, std::string_view motion) {
    if (sprite_ == nullptr) return;
    sprite_->SetSpriteSet(spriteSet);
    sprite_->SetMotion(motion);
    sprite_->UpdateFrameBounds();
}

EffectSprite::~EffectSprite() = default;
