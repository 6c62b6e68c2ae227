#pragma once
#include <cstdint>

// The texts the field keeps current while the player looks at them, each update step: the energy
// readout, the research countdown of an open dragon balloon, and the harvest and transfer
// countdowns of an open object balloon with their prices to finish at once.
class FieldHud;
class FieldObjectData;
class FieldSelection;
class RanchOnTileObjectManager;
class UIElement;

class FieldCountdowns final {
public:
    // The balloons are looked up on the field's objects, those of the selected dragon and object;
    // the energy readout on the HUD's taskbar.
    FieldCountdowns(RanchOnTileObjectManager& objects, const FieldSelection& selection, const FieldHud& hud)
        : objects_(objects), selection_(selection), hud_(hud) {}

    void UpdateEnergyReadout();
    void UpdateResearchCountdown();
    void UpdateObjectCountdown();
    // The store has charged for the building's upgrade once its request is out: until the reply (a
    // refusal too) its button is greyed and takes no tap, from the menu's first frame on.
    static void ShowUpgradeWaiting(UIElement* button, int32_t objectNo);
    // The paid finish (完成) waits the same way while its own request is out, and is held while the
    // building's upgrade is: that reply starts the production again, under a new price.
    static void ShowFinishWaiting(UIElement* button, int32_t objectNo);

private:
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);

    RanchOnTileObjectManager& objects_;
    const FieldSelection& selection_;
    const FieldHud& hud_;
};
