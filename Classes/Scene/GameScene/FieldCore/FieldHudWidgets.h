#pragma once
// Small lookups of the town field's HUD and panels: a widget anywhere below another by exact name,
// and changes that skip a widget the templates do not have.
#include <cstdint>
#include <string>
#include <string_view>

#include "UI/SceneManager.h"
#include "UI/UIElement.h"

namespace field_hud {

inline UIElement* Below(const UIElement* root, std::string_view name) {
    return root ? SceneManager::FindChildByName(root, name, true) : nullptr;
}

inline void SetTextOf(UIElement* widget, const std::string& text) {
    if (widget != nullptr) widget->SetText(text);
}

// The text of the parent's direct child of that name; nothing when the child is missing.
inline void SetChildTextOf(const UIElement& parent, std::string_view child, const std::string& text) {
    SetTextOf(parent.GetChild(child), text);
}

// A price button in full colour when the player can pay, greyed when not.
inline void TintPriceButton(UIElement& button, bool affordable) {
    button.SetColor(affordable ? UIColor{255, 255, 255, 255} : UIColor{50, 50, 50, 50});
}

// The feed button's heart price line: shown with a price; without one (a dragon at its highest level)
// the line is hidden and the heart sits in the middle of the button rather than over an empty strip.
// With a price the heart stands where the button's motion box stands, above the line.
inline void SeatFeedPrice(UIElement& feedButton, bool priced) {
    if (UIElement* count = Below(&feedButton, "heart_count")) priced ? count->Show() : count->Hide();
    UIElement* icon = Below(&feedButton, "icon");
    const UIElement* motionBox = Below(&feedButton, "button_sprite");
    if (icon == nullptr || motionBox == nullptr) return;
    const UIPoint top = motionBox->GetPosition();
    const int32_t middle = (feedButton.GetSize().height - icon->GetSize().height) / 2;
    icon->SetPosition(top.x, priced ? top.y : middle);
}

}  // namespace field_hud
