#pragma once
// A horizontal strip of units in a scroll panel of the town field's HUD (research, enemies): built
// from scratch each time it opens, units side by side at multiples of their width, scrolling a
// third of a unit past the last one.
#include <cstdint>
#include <memory>
#include <string_view>

#include "UI/UIPanel.h"

class Scene;
class UIScrollablePanel;

class FieldStrip {
public:
    // The strip's scroll panel from the template group, its content bounds reset; no panel when
    // the element is missing or not a scroll panel.
    FieldStrip(std::string_view group, std::string_view element);
    ~FieldStrip();

    UIScrollablePanel* Panel() const { return panel_; }
    // Puts the unit next to the previous one and adds it, the content growing to take it in.
    void AddUnit(std::unique_ptr<UIElement> unit);
    // Loads the strip, sets where its content ends, adds it to the sub-panel and draws that
    // sub-panel above the scene's other children. The scene keeps the strip from then on; the
    // returned pointer (null without a panel) is the scene's to remember.
    UIScrollablePanel* PlaceIn(Scene& scene, UIPanel* subPanel);
    // Units too few to fill the strip widen, up to `widest` each, their contents kept in their
    // middle, and the strip narrows to them in the middle of the width the template gives it: a
    // few units then stand across the frame instead of at one end of it.
    void Spread(int32_t widest);

    // Takes a list panel out of its sub-panel, deletes it and forgets it; nothing for a panel
    // never built. Answers whether the panel was shown, so a rebuild can show it again.
    template <class Panel>
    static bool Drop(UIPanel* subPanel, Panel*& panel) {
        if (panel == nullptr) return false;
        const bool shown = panel->IsRender();
        std::unique_ptr<UIElement> owned = subPanel ? subPanel->RemoveChild(panel->GetName()) : nullptr;
        if (owned) owned->Unload();
        panel = nullptr;
        return shown;
    }

private:
    std::unique_ptr<UIElement> owned_;
    UIScrollablePanel* panel_ = nullptr;
    int32_t units_ = 0;
    int32_t lastWidth_ = 0;
};
