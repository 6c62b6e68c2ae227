/*
 * Loads a sprite set and motion once at construction, then draws that sprite at its own position
 * plus the draw offset, outside the land pass, and answers every hit test with no.
 */
#include "Scene/GameScene/Field/EffectSprite.h"

#include "UI/Sprite.h"

EffectSprite::EffectSprite(std::string_view spriteSet, std::string_view motion) {
    if (sprite_ == nullptr) return;
    sprite_->SetSpriteSet(spriteSet);
    sprite_->SetMotion(motion);
    sprite_->UpdateFrameBounds();
}

EffectSprite::~EffectSprite() = default;

void EffectSprite::DrawLayer(bool land) {
    if (land || sprite_ == nullptr) return;
    sprite_->DrawAt(sprite_->GetPosition().x + drawOffset_.x, sprite_->GetPosition().y + drawOffset_.y,
                    scale);
}

bool EffectSprite::HitTestImage(UIPoint /*world*/, bool /*land*/) const { return false; }

bool EffectSprite::HitTestRect(UIPoint /*world*/, bool /*land*/) const { return false; }
