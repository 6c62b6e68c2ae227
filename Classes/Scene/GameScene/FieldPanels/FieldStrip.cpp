#include "Scene/GameScene/FieldPanels/FieldStrip.h"

#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

FieldStrip::FieldStrip(std::string_view group, std::string_view element)
    : owned_(SceneManager::Get().CreateUIElement(group, element)) {
    panel_ = dynamic_cast<UIScrollablePanel*>(owned_.get());
    if (panel_ != nullptr) panel_->SetContentBounds(0, 0, 0, 0);
}

FieldStrip::~FieldStrip() = default;

void FieldStrip::AddUnit(std::unique_ptr<UIElement> unit) {
    if (panel_ == nullptr || unit == nullptr) return;
    const int32_t width = unit->GetSize().width;
    unit->SetPosition(units_ * width, 0);
    panel_->AddChild(std::move(unit), true);
    lastWidth_ = width;
    ++units_;
}

UIScrollablePanel* FieldStrip::PlaceIn(Scene& scene, UIPanel* subPanel) {
    if (panel_ == nullptr || subPanel == nullptr) return nullptr;
    panel_->Load();
    const UIRect bounds = panel_->GetContentBounds();
    const auto end =
        static_cast<int32_t>(static_cast<float>(units_ * lastWidth_) + static_cast<float>(lastWidth_) / 3.0f);
    panel_->SetContentBounds(bounds.x, bounds.y, end, 0);
    subPanel->AddChild(std::move(owned_));
    scene.BringChildToFront(subPanel->GetName());
    return panel_;
}
