#pragma once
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

private:
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);

    RanchOnTileObjectManager& objects_;
    const FieldSelection& selection_;
    const FieldHud& hud_;
};
