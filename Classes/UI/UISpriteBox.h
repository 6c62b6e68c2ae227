#pragma once
// A widget holding one Sprite, drawn at the box's position plus the sprite offset and scaled by
// the sprite scale, only while both the box and the sprite are shown. Not touchable by default.
#include <memory>

#include "UI/Sprite.h"
#include "UI/UIElement.h"

class UISpriteBox : public UIElement {
public:
    explicit UISpriteBox(std::string_view name = {});
    ~UISpriteBox() override;

    Sprite& GetSprite() { return *sprite_; }
    float spriteScale = 1.0f;
    UIPoint spriteOffset;

    // Restarts the sprite at frame 0, shown, clock reset, then steps it once.
    void Load() override;
    void Update() override;
    void Draw(UIPoint offset) override;

private:
    std::unique_ptr<Sprite> sprite_;
};
