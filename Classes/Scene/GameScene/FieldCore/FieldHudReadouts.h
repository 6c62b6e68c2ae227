#pragma once
// What of the town field's HUD another feature refreshes after a change: the museum's mark. The HUD
// implements it; each feature is handed it at registration.
class FieldHudReadouts {
public:
    // The museum button's mark follows whether a museum reward can be taken.
    virtual void RefreshMuseumIndicator() = 0;

protected:
    // Not owned through this view.
    ~FieldHudReadouts() = default;
};
