#pragma once
// The balloon offering a locked land's unlock, as the parts that replace it close it (the HUD's
// buttons among them). The field's locked-land taps implement it.
class LockedLandBalloon {
public:
    // The unlock balloon closes, and its land is no longer chosen.
    virtual void CloseBalloon() = 0;

protected:
    // Not owned through this view.
    ~LockedLandBalloon() = default;
};
