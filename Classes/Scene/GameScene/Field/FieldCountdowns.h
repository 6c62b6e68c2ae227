#pragma once
// The texts the field keeps current while the player looks at them, each update step: the energy
// readout, the research countdown of an open dragon balloon, and the harvest and transfer
// countdowns of an open object balloon with their prices to finish at once.
class FieldObjectData;
class SceneMainField;
class UIElement;

class FieldCountdowns final {
public:
    explicit FieldCountdowns(SceneMainField& field) : field_(field) {}

    void UpdateEnergyReadout();
    void UpdateResearchCountdown();
    void UpdateObjectCountdown();

private:
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);

    SceneMainField& field_;
};
