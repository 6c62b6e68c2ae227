#pragma once
// Templates differ in which optional parts a widget carries: a part the template lacks is simply not
// there to show or hide, so these calls skip it instead of every caller testing for it.
#include <string_view>

#include "UI/UIElement.h"

// Sets the widget's render flag only.
inline void ShowIfPresent(UIElement* widget, bool shown) {
    if (widget != nullptr) widget->SetRender(shown);
}

// The child named `name` of `parent`, when both exist.
inline void ShowChildIfPresent(const UIElement* parent, std::string_view name, bool shown) {
    if (parent != nullptr) ShowIfPresent(parent->GetChild(name), shown);
}

// Through the widget's Show() or Hide(): a panel and the panels below it also hear that they were
// shown or hidden (a hidden panel drops its pressed look), where ShowIfPresent sets the flag alone.
inline void ShowOrHideIfPresent(UIElement* widget, bool shown) {
    if (widget == nullptr) return;
    if (shown) {
        widget->Show();
    } else {
        widget->Hide();
    }
}
