#pragma once
// What the town field's parts ask of the scene that acts through the parts of several stages: the
// field's mode (the town edit enters its modes, the touches' idle clock starts again, the HUD
// follows), a touch offered to the field's widgets first (whose events the click dispatch answers),
// and every menu hung on the field closed (for a part outside the field's own folder, which cannot
// name the town edit that closes them). The placement and the town edit switch the mode each other's
// switch acts on, and a touch reaches the widgets whose clicks reach the touch's own stage, so no
// stage order serves these calls: a part is handed them through a FieldSceneStepsHandle, bound once
// every stage is made.
#include <cstdint>

#include "UI/UIGeometry.h"

class FieldSceneSteps {
public:
    // A FieldMode; the HUD and the field follow it.
    virtual void SetEditMode(int32_t mode) = 0;
    // The field's widgets offered a touch first; bit 0 set when one took it.
    virtual int32_t OfferTouchToWidgets(int32_t touchId, UIPoint hud, int32_t phase, int32_t travel) = 0;
    // Every menu hung on the field closes: the selected object's, the dragon's and the locked land's
    // unlock balloon.
    virtual void CloseObjectMenus() = 0;

protected:
    // Not owned through this view.
    ~FieldSceneSteps() = default;
};
