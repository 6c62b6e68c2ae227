#include "UI/ScrollBarIndicator.h"

#include <algorithm>

#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

ScrollBarIndicator::ScrollBarIndicator(UIPanel* parent, UIScrollablePanel* scrollPanel)
    : parent_(parent), scroll_(scrollPanel) {
    if (parent_ == nullptr || scroll_ == nullptr) return;
    std::unique_ptr<UIElement> bar = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_scrollbar");
    if (!bar) return;
    const UIPoint at = scroll_->GetPosition();
    const UISize size = scroll_->GetSize();
    bar->SetPosition(at.x + size.width, at.y);
    bar->SetHeight(size.height);
    // The track runs the whole bar, as far as the thumb travels.
    if (UIElement* track = SceneManager::FindChildByName(bar.get(), "img_scrollbar_track", true))
        track->SetHeight(size.height);
    thumb_ = SceneManager::FindChildByName(bar.get(), "img_scrollbar", true);
    if (thumb_ != nullptr) {
        const int32_t content = scroll_->GetContentBounds().height;
        const int32_t visible =
            content > 0 ? static_cast<int32_t>(static_cast<int64_t>(size.height) * size.height / content)
                        : size.height;
        thumb_->SetHeight(
            std::clamp(visible, thumb_->GetSize().height, std::max(thumb_->GetSize().height, size.height)));
    }
    bar_ = bar.get();
    parent_->AddChild(std::move(bar));
}

void ScrollBarIndicator::Update() {
    if (bar_ == nullptr || thumb_ == nullptr || scroll_ == nullptr) return;
    const int32_t track = std::max(0, bar_->GetSize().height - thumb_->GetSize().height);
    const int32_t range = scroll_->GetMaxScrollY() - scroll_->GetContentBounds().y;
    int32_t y = 0;
    if (range > 0) {
        const int64_t scrolled = scroll_->GetScrollOffset().y - scroll_->GetContentBounds().y;
        y = static_cast<int32_t>(scrolled * track / range);
    }
    thumb_->SetPosition(thumb_->GetPosition().x, std::clamp(y, 0, track));
}

void ScrollBarIndicator::Clear() {
    parent_ = nullptr;
    bar_ = nullptr;
    thumb_ = nullptr;
    scroll_ = nullptr;
}
