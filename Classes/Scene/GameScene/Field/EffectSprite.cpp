#include "Scene/GameScene/Field/EffectSprite.h"

// PLACEHOLDER: filled by the world branch.
EffectSprite::EffectSprite(std::string_view, std::string_view) {}
EffectSprite::~EffectSprite() = default;
