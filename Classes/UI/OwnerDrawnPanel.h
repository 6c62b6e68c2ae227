#pragma once
// A layer of widgets its parent draws itself, at a chosen moment of its own picture, instead of in
// the layer's turn in the draw list: a scene puts it between two parts of what it draws in OnDraw.
// In everything else (found by name, loaded, updated and released with its siblings, offered
// touches) it is a panel like any other.
#include "UI/UIPanel.h"

class OwnerDrawnPanel : public UIPanel {
public:
    using UIPanel::UIPanel;

    // Its turn in the parent's draw list draws nothing.
    void Draw(UIPoint /*offset*/) override {}
    // Draws it as its turn in the list would, at the parent's offset.
    void DrawInPlace(UIPoint parentOffset) { UIPanel::Draw(parentOffset); }
};
