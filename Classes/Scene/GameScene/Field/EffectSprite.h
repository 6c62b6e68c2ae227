#pragma once
// A short-lived animation on the town field (the sky island, leaves, level-up sparkles).
#include <string_view>

#include "Scene/GameScene/Field/SpritedObject.h"

class EffectSprite : public SpritedObject {
public:
    EffectSprite(std::string_view spriteSet, std::string_view motion);
    ~EffectSprite() override;

    // The animation at its scale, where it was put (an effect stands on no cell).
    void DrawLayer(bool land) override;

    float scale = 1.0f;
};
