#include "UI/UIScrollablePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr float kFriction = 0.9f;       // inertia kept per 16 ms step
constexpr float kStopSpeed = 0.5f;      // below this the inertia stops
constexpr float kSpringShare = 0.25f;   // share of the overshoot pulled back per step
constexpr float kOvershootDrag = 0.5f;  // drag past an end moves at half speed

int32_t ClampAxis(int32_t value, int32_t low, int32_t high) {
    return std::clamp(value, low, std::max(low, high));
}
}  // namespace

UIScrollablePanel::UIScrollablePanel(std::string_view name) : UIPanel(name) {}

int32_t UIScrollablePanel::GetMaxScrollX() const { return std::max(0, right_ - GetSize().width); }
int32_t UIScrollablePanel::GetMaxScrollY() const { return std::max(0, bottom_ - GetSize().height); }

void UIScrollablePanel::SetScrollOffset(int32_t x, int32_t y) {
    offset_ = {x, y};
    velocityX_ = velocityY_ = 0.0f;
    Clamp();
}

void UIScrollablePanel::SetContentBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

void UIScrollablePanel::GrowToCover(const UIRect& rect) {
    left_ = std::min(left_, rect.x);
    top_ = std::min(top_, rect.y);
    right_ = std::max(right_, rect.x + rect.width);
    bottom_ = std::max(bottom_, rect.y + rect.height);
}

void UIScrollablePanel::Clamp() {
    offset_.x = ClampAxis(offset_.x, left_, GetMaxScrollX());
    offset_.y = ClampAxis(offset_.y, top_, GetMaxScrollY());
}

void UIScrollablePanel::StepSpring() {
    const UIPoint target{ClampAxis(offset_.x, left_, GetMaxScrollX()),
                         ClampAxis(offset_.y, top_, GetMaxScrollY())};
    if (target == offset_) return;
    velocityX_ = velocityY_ = 0.0f;
    auto pull = [](int32_t value, int32_t goal) {
        const int32_t step =
            static_cast<int32_t>(std::lround(static_cast<float>(goal - value) * kSpringShare));
        return step == 0 ? goal : value + step;
    };
    offset_ = {pull(offset_.x, target.x), pull(offset_.y, target.y)};
}

void UIScrollablePanel::Update() {
    if (IsLoaded() && IsRender() && !dragging_) {
        if (std::fabs(velocityX_) >= kStopSpeed || std::fabs(velocityY_) >= kStopSpeed) {
            offset_.x += static_cast<int32_t>(std::lround(velocityX_));
            offset_.y += static_cast<int32_t>(std::lround(velocityY_));
            velocityX_ *= kFriction;
            velocityY_ *= kFriction;
            const UIPoint before = offset_;
            Clamp();
            if (before.x != offset_.x) velocityX_ = 0.0f;
            if (before.y != offset_.y) velocityY_ = 0.0f;
        } else {
            velocityX_ = velocityY_ = 0.0f;
            StepSpring();
        }
    }
    UIPanel::Update();
}

bool UIScrollablePanel::TakesTouchAt(UIPoint point) const {
    if (!Contains(point)) return false;
    // A list that draws a picture of its own, or is a button, takes a press anywhere on it, as any
    // panel does; so does one whose content overflows it (a drag anywhere scrolls it).
    if (IsButton() || DrawsOwnPicture()) return true;
    if (right_ - left_ > GetSize().width || bottom_ - top_ > GetSize().height) return true;
    std::vector<UIElement*> children;
    GetChildren(children);
    const UIPoint origin = GetChildOrigin();
    const UIPoint local{point.x - GetPosition().x - origin.x, point.y - GetPosition().y - origin.y};
    UIRect rows{};
    for (const UIElement* child : children) rows = rows.JoinedWith(child->ShownBounds());
    return rows.Contains(local);
}

int32_t UIScrollablePanel::OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) {
    if (!AcceptsTouches()) return 0;
    const bool inside = Contains(point);
    if (phase == kTouchPress) {
        if (!TakesTouchAt(point)) return 0;
        dragging_ = true;
        dragId_ = touchId;
        lastPoint_ = point;
        velocityX_ = velocityY_ = 0.0f;
        OfferTouchToChildren(touchId, point, phase, travel);
        return 1;
    }
    if (!dragging_ || touchId != dragId_)
        return inside ? OfferTouchToChildren(touchId, point, phase, travel) : 0;
    if (phase == kTouchMove) {
        // An axis whose content fits the panel does not move.
        const int32_t dx = right_ - left_ > GetSize().width ? point.x - lastPoint_.x : 0;
        const int32_t dy = bottom_ - top_ > GetSize().height ? point.y - lastPoint_.y : 0;
        lastPoint_ = point;
        const bool pastX = offset_.x < left_ || offset_.x > GetMaxScrollX();
        const bool pastY = offset_.y < top_ || offset_.y > GetMaxScrollY();
        offset_.x -= static_cast<int32_t>(static_cast<float>(dx) * (pastX ? kOvershootDrag : 1.0f));
        offset_.y -= static_cast<int32_t>(static_cast<float>(dy) * (pastY ? kOvershootDrag : 1.0f));
        velocityX_ = static_cast<float>(-dx);
        velocityY_ = static_cast<float>(-dy);
        ReportToParent(kEventMove);
        return 1;
    }
    dragging_ = false;
    dragId_ = -1;
    if (inside) OfferTouchToChildren(touchId, point, phase, travel);
    return 1;
}
