#pragma once
// The town field's HUD sub-panels (a FieldSubPanel index each) as another feature shows and hides
// them. The HUD's sub-panel slots implement it; each feature is handed it at registration.
#include <cstdint>

class FieldHudSubPanels {
public:
    // Plays the slot's show or hide animation; the holder then does what the slot's showing means.
    virtual void ShowSubPanel(int32_t index, bool show, bool animate) = 0;
    virtual bool IsSubPanelShown(int32_t index) const = 0;

protected:
    // Not owned through this view.
    ~FieldHudSubPanels() = default;
};
