#include "UI/Drawable.h"

#include <algorithm>

#include "App/Clock.h"
#include "UI/AnimationEvent.h"

Drawable::Drawable() = default;
Drawable::~Drawable() = default;

UIPoint Drawable::GetAbsolutePosition() const {
    UIPoint result = position_;
    for (const Drawable* parent = GetParentDrawable(); parent != nullptr;
         parent = parent->GetParentDrawable()) {
        const UIPoint origin = parent->GetChildOrigin();
        result.x += parent->position_.x + origin.x;
        result.y += parent->position_.y + origin.y;
    }
    return result;
}

void Drawable::Scale(float factor) {
    SetSize(static_cast<int32_t>(static_cast<float>(size_.width) * factor),
            static_cast<int32_t>(static_cast<float>(size_.height) * factor));
}

void Drawable::Update() {
    ++lifeCount_;
    UpdateAnimations();
}

void Drawable::AddAnimation(std::unique_ptr<AnimationEvent> event) {
    if (event) animations_.push_back(std::move(event));
}

void Drawable::ClearAnimations() { animations_.clear(); }

void Drawable::UpdateAnimations() {
    if (animations_.empty()) return;
    const int64_t now = GetTimeMs();
    for (auto& event : animations_) event->Advance(*this, now);
    DropFinishedAnimations();
}

void Drawable::FinishAnimations() {
    if (animations_.empty()) return;
    for (auto& event : animations_) event->Finish(*this);
    DropFinishedAnimations();
}

void Drawable::DropFinishedAnimations() {
    std::erase_if(animations_, [](const std::unique_ptr<AnimationEvent>& e) { return e->IsFinished(); });
    if (animations_.empty()) OnAnimationsFinished();
}
