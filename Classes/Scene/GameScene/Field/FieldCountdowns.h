#pragma once
// The texts the field keeps current while the player looks at them, each update step: the energy
// readout, the research countdown of an open dragon balloon, and the harvest and transfer
// countdowns of an open object balloon with their prices to finish at once.
class FieldObjectData;
class FieldSelection;
class RanchOnTileObjectManager;
class UIElement;

class FieldCountdowns final {
public:
    // The balloons are looked up on the field's objects, those of the selected dragon and object.
    FieldCountdowns(RanchOnTileObjectManager& objects, const FieldSelection& selection)
        : objects_(objects), selection_(selection) {}

    void UpdateEnergyReadout();
    void UpdateResearchCountdown();
    void UpdateObjectCountdown();

private:
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);

    RanchOnTileObjectManager& objects_;
    const FieldSelection& selection_;
};
