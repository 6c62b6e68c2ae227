/*
 * Lays units side by side in a scroll panel and then hands that panel to the HUD. The order of use
 * is construction, AddUnit for each unit, Spread if wanted, and PlaceIn last, because PlaceIn
 * works out the content's end from the final unit width. Until then owned_ holds the panel and
 * panel_ is a plain view of it.
 */
#include "Scene/GameScene/FieldPanels/FieldStrip.h"

#include <algorithm>
#include <vector>

#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

FieldStrip::FieldStrip(std::string_view group, std::string_view element)
    : owned_(SceneManager::Get().CreateUIElement(group, element)) {
    // A failed cast leaves panel_ null, and the other methods then return without doing anything.
    panel_ = dynamic_cast<UIScrollablePanel*>(owned_.get());
    if (panel_ != nullptr) panel_->SetContentBounds(0, 0, 0, 0);
}

FieldStrip::~FieldStrip() = default;

void FieldStrip::AddUnit(std::unique_ptr<UIElement> unit) {
    if (panel_ == nullptr || unit == nullptr) return;
    const int32_t width = unit->GetSize().width;
    // Units are expected to share one width: three of width 80 stand at 0, 80 and 160.
    unit->SetPosition(units_ * width, 0);
    panel_->AddChild(std::move(unit), true);
    lastWidth_ = width;
    ++units_;
}

UIScrollablePanel* FieldStrip::PlaceIn(Scene& scene, UIPanel* subPanel) {
    if (panel_ == nullptr || subPanel == nullptr) return nullptr;
    panel_->Load();
    const UIRect bounds = panel_->GetContentBounds();
    // Four units of width 90 end at 360 + 30 = 390.
    const auto end =
        static_cast<int32_t>(static_cast<float>(units_ * lastWidth_) + static_cast<float>(lastWidth_) / 3.0f);
    panel_->SetContentBounds(bounds.x, bounds.y, end, 0);
    // This empties owned_, so a strip can be placed only once; panel_ stays usable as long as the
    // sub-panel keeps it.
    subPanel->AddChild(std::move(owned_));
    scene.BringChildToFront(subPanel->GetName());
    return panel_;
}

void FieldStrip::Spread(int32_t widest) {
    if (panel_ == nullptr || units_ == 0) return;
    const int32_t room = panel_->GetSize().width;
    // With room 480, three units of 100 and widest 140, the width is min(160, 140) = 140. Contents
    // shift by 20, the units use 420, and the strip moves right by 30.
    const int32_t width = std::min(room / units_, std::max(widest, lastWidth_));
    if (width > lastWidth_) {
        const int32_t shift = (width - lastWidth_) / 2;
        std::vector<UIElement*> units;
        panel_->GetChildren(units);
        int32_t index = 0;
        for (UIElement* unit : units) {
            std::vector<UIElement*> parts;
            unit->GetChildren(parts);
            for (UIElement* part : parts)
                part->SetPosition(part->GetPosition().x + shift, part->GetPosition().y);
            unit->SetWidth(width);
            unit->SetPosition(index++ * width, 0);
        }
        lastWidth_ = width;
    }
    const int32_t used = units_ * lastWidth_;
    if (used >= room) return;
    panel_->SetPosition(panel_->GetPosition().x + (room - used) / 2, panel_->GetPosition().y);
    panel_->SetWidth(used);
}
