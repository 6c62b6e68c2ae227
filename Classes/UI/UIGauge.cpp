/*
 * Sizes a gauge's fill parts against the width of its first child.
 */
#include "UI/UIGauge.h"

#include <algorithm>
#include <cmath>

UIGauge::UIGauge(std::string_view name) : UIPanel(name) {}

void UIGauge::SetAmount(int32_t part, float fraction) {
    std::vector<UIElement*> parts;
    GetChildren(parts);
    if (part <= 0 || part >= static_cast<int32_t>(parts.size())) return;
    // std::clamp would let NaN through, and casting it to an integer is undefined.
    if (std::isnan(fraction)) fraction = 1.0f;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    UIElement* fill = parts[static_cast<size_t>(part)];
    fill->SetWidth(static_cast<int32_t>(parts[0]->GetWidth() * fraction));
}
