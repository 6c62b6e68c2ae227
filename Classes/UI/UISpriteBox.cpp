#include "UI/UISpriteBox.h"

UISpriteBox::UISpriteBox(std::string_view name) : UIElement(name), sprite_(std::make_unique<Sprite>()) {
    SetTouchable(false);
    sprite_->SetHolder(this);
}

UISpriteBox::~UISpriteBox() = default;

void UISpriteBox::Load() {
    sprite_->Load();
    sprite_->Update();
}

void UISpriteBox::Update() {
    Drawable::Update();
    sprite_->Update();
}

void UISpriteBox::Draw(UIPoint offset) {
    if (!IsRender() || !sprite_->IsRender()) return;
    sprite_->DrawAt(offset.x + GetPosition().x + spriteOffset.x, offset.y + GetPosition().y + spriteOffset.y,
                    spriteScale);
}
