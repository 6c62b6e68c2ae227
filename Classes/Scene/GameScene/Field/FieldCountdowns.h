#pragma once
// The texts the field keeps current while the player looks at them, each update step: the energy
// readout, the research countdown of an open dragon balloon, and the harvest and transfer
// countdowns of an open object balloon with their prices to finish at once.
class FieldObjectData;
class RanchOnTileObjectManager;
class UIElement;

class FieldCountdowns final {
public:
    // The balloons are looked up on the field's objects.
    explicit FieldCountdowns(RanchOnTileObjectManager& objects) : objects_(objects) {}

    void UpdateEnergyReadout();
    void UpdateResearchCountdown();
    void UpdateObjectCountdown();

private:
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);

    RanchOnTileObjectManager& objects_;
};
