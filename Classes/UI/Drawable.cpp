/*
 * Works out where a drawable stands on screen and steps the animation events it owns. Positions
 * are relative to the parent, so the screen figures come from walking up the parent chain. Update
 * counts a step of life, advances the events by the steady clock and drops the finished ones.
 */
#include "UI/Drawable.h"

#include <algorithm>
#include <cmath>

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

UIRect Drawable::GetDrawnRect() const {
    const UIPoint at = GetAbsolutePosition();
    float left = static_cast<float>(at.x);
    float top = static_cast<float>(at.y);
    float right = left + static_cast<float>(size_.width);
    float bottom = top + static_cast<float>(size_.height);
    // Works outwards from the drawable itself, as each parent scales what its children already
    // scaled. A box from 0 to 100 at factor 0.5 becomes 25 to 75.
    for (const Drawable* scaled = this; scaled != nullptr; scaled = scaled->GetParentDrawable()) {
        const float factor = scaled->drawScale_;
        if (factor == 1.0f) continue;
        const UIPoint corner = scaled->GetAbsolutePosition();
        const float cx = static_cast<float>(corner.x) + static_cast<float>(scaled->size_.width) / 2.0f;
        const float cy = static_cast<float>(corner.y) + static_cast<float>(scaled->size_.height) / 2.0f;
        left = cx + (left - cx) * factor;
        right = cx + (right - cx) * factor;
        top = cy + (top - cy) * factor;
        bottom = cy + (bottom - cy) * factor;
    }
    const auto x0 = static_cast<int32_t>(std::lround(left));
    const auto y0 = static_cast<int32_t>(std::lround(top));
    // The size is the difference of the rounded edges, so the right and bottom edges land on their
    // own rounded places.
    return {x0, y0, static_cast<int32_t>(std::lround(right)) - x0,
            static_cast<int32_t>(std::lround(bottom)) - y0};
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
    // Null is ignored, so the result of AnimationEvent::FromTree can be passed on unchecked.
    if (event) animations_.push_back(std::move(event));
}

bool Drawable::HasAnimations() const { return !animations_.empty(); }

void Drawable::UpdateAnimations() {
    if (animations_.empty()) return;
    const int64_t now = GetSteadyTimeMs();
    // Nothing called from Advance may add an event to this drawable, as growing the vector would
    // invalidate the loop.
    for (auto& event : animations_) event->Advance(*this, now);
    DropFinishedAnimations();
}

void Drawable::FinishAnimations() {
    if (animations_.empty()) return;
    // Ends endless swings too, putting them back where they began.
    for (auto& event : animations_) event->Finish(*this);
    DropFinishedAnimations();
}

Drawable::Reach Drawable::SwingReach() const {
    Reach reach;
    for (const auto& event : animations_) {
        UIPoint low;
        UIPoint high;
        if (!event->SwingSpan(position_, low, high)) continue;
        // Keeps the widest reach per side and never goes below 0: standing at x = 12 in a swing
        // from 10 to 30 gives left 2 and right 18.
        reach.left = std::max(reach.left, position_.x - low.x);
        reach.up = std::max(reach.up, position_.y - low.y);
        reach.right = std::max(reach.right, high.x - position_.x);
        reach.down = std::max(reach.down, high.y - position_.y);
    }
    return reach;
}

void Drawable::DropFinishedAnimations() {
    std::erase_if(animations_, [](const std::unique_ptr<AnimationEvent>& e) { return e->IsFinished(); });
    // Both callers return early on an empty list, so this runs only when the last event has just
    // gone. The list is already empty by then, so the hook may add new events.
    if (animations_.empty()) OnAnimationsFinished();
}
