#pragma once
// A short-lived animation on the town field (the sky island, leaves, level-up sparkles).
#include <string_view>

#include "Scene/GameScene/Field/SpritedObject.h"

class EffectSprite : public SpritedObject {
public:
    EffectSprite(std::string_view spriteSet, std::string_view motion);
    ~EffectSprite() override;
};
