#include "UI/UIElement.h"

#include <string>

#include "UI/Scene.h"
#include "UI/UIPanel.h"

UIElement::UIElement(std::string_view name) : name_(name) {}
UIElement::~UIElement() = default;

Drawable* UIElement::GetParentDrawable() const { return parent_; }

Scene* UIElement::GetOwningScene() const {
    const UIElement* node = this;
    while (node != nullptr) {
        if (auto* scene = dynamic_cast<const Scene*>(node)) return const_cast<Scene*>(scene);
        node = node->parent_;
    }
    return nullptr;
}

int32_t UIElement::GetChildren(std::vector<UIElement*>& children) const {
    children.clear();
    return 0;
}

const std::string& UIElement::GetText() const {
    static const std::string empty;
    return empty;
}

void UIElement::SetNumber(int64_t number) { SetText(std::to_string(number)); }

int32_t UIElement::ReportToParent(int32_t event) {
    return parent_ != nullptr ? parent_->MsgProc(name_, event, this) : 0;
}

int32_t UIElement::OnTouch(int32_t /*touchId*/, UIPoint point, int32_t phase, int32_t travel) {
    if (!AcceptsTouches() || !Contains(point)) return 0;
    if (phase == kTouchRelease) {
        if (travel <= kClickTravelLimit) ReportToParent(kEventClick);
        return 1;
    }
    return ReportToParent(phase == kTouchPress ? kEventPress : kEventMove);
}

void UIElement::OnAnimationsFinished() {
    if (Scene* scene = GetOwningScene()) scene->OnAnimationEnd(this);
}
