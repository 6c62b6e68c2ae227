#pragma once
// Small helpers the shop catalog's files share: showing a widget that may be missing, and the
// path-tag test of a shop row.
#include <string>
#include <string_view>

#include "UI/UIElement.h"

namespace shop_catalog {

// Shows or hides the widget; a missing widget is skipped.
inline void SetVisible(UIElement* widget, bool visible) {
    if (widget == nullptr) return;
    if (visible) {
        widget->Show();
    } else {
        widget->Hide();
    }
}

// A row's path tags are found anywhere in its string_id text.
inline bool HasTag(const std::string& stringId, std::string_view tag) { return stringId.find(tag) != std::string::npos; }

}  // namespace shop_catalog
