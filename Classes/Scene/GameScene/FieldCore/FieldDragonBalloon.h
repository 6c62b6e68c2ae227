#pragma once
// The balloon menu over the dragon picked on the field, as the parts that replace it close it (the
// HUD's buttons and requests among them). The field's balloons implement it.
class FieldDragonBalloon {
public:
    // The dragon's balloon menu closes and the dragon is no longer picked; the HUD's dragon panels
    // give way.
    virtual void CloseDragonMenu() = 0;

protected:
    // Not owned through this view.
    ~FieldDragonBalloon() = default;
};
