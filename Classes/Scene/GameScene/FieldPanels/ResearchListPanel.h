#pragma once
// The research list of the field's HUD: one unit per research of the master table, open ones with
// cost, heart reward and duration, locked ones with the town level they need. Built from scratch
// each time it opens, where the player last left it scrolled.
#include <cstdint>

class FieldSubPanelSlots;
class Scene;
class UIScrollablePanel;

// A duration as the research list shows it: the amount in its unit and the unit's text key.
struct ResearchDuration {
    int32_t amount = 0;
    const char* unitKey = "";
};

class ResearchListPanel final {
public:
    // The scene the strip is placed in; the HUD's slots, whose sub-panel it is placed in.
    ResearchListPanel(Scene& field, FieldSubPanelSlots& slots) : field_(field), slots_(slots) {}

    // Builds the research strip from scratch into its sub-panel (the caller shows the sub-panel).
    void Build();
    // The empty strip the HUD's build made; the list's own builds replace it.
    void Keep(UIScrollablePanel* strip) { strip_ = strip; }
    UIScrollablePanel* Strip() const { return strip_; }
    // The strip leaves its sub-panel with the field's widgets.
    void Drop();
    // The player scrolled the strip: the next build opens where it was left.
    void NoteScroll();
    // Back to the start (the field's reset).
    void ForgetScroll() { scroll_ = 0; }

    // A research duration in its largest whole unit and the text key of that unit.
    static ResearchDuration SplitResearchTime(int32_t seconds);

private:
    Scene& field_;
    FieldSubPanelSlots& slots_;
    UIScrollablePanel* strip_ = nullptr;
    int32_t scroll_ = 0;
};
