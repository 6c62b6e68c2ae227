#pragma once
// Templates differ in which optional parts a widget carries: a part the template lacks is simply not
// there to show or hide, so these calls skip it instead of every caller testing for it.
#include <string_view>

#include "UI/UIElement.h"

inline void ShowIfPresent(UIElement* widget, bool shown) {
    if (widget != nullptr) widget->SetRender(shown);
}

// The child named `name` of `parent`, when both exist.
inline void ShowChildIfPresent(const UIElement* parent, std::string_view name, bool shown) {
    if (parent != nullptr) ShowIfPresent(parent->GetChild(name), shown);
}
