#pragma once
// The field's effects as another feature's replies play them: a collection over a building or a
// dragon, and a dragon drawn again in its new look. The field's effects implement it; each feature
// is handed it at registration.
#include <cstdint>

class FieldEffectsView {
public:
    // The collection animation over a building (a field object number) or a dragon (dragon flag).
    virtual void ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) = 0;
    // The dragon's sprite is drawn again from its state (its look changed).
    virtual void RefreshDragonSpriteSet(int32_t dragonNo) = 0;

protected:
    // Not owned through this view.
    ~FieldEffectsView() = default;
};
