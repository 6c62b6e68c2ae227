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
    // Never picked: a tap's press puts a leaf where the finger is, and the release must reach the
    // dragon or building under it, not the leaf.
    bool HitTestImage(UIPoint world, bool land) const override;
    bool HitTestRect(UIPoint world, bool land) const override;

    float scale = 1.0f;
};
