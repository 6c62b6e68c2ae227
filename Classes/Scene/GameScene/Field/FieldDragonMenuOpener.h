#pragma once
// The balloon menu over a dragon of the town field, as another feature's reply opens it. The
// field's dragon menu implements it; each feature is handed it at registration.
#include <cstdint>

class FieldDragonMenuOpener {
public:
    // The balloon menu over a dragon of the town on show, the feed button of the dragon sub-panel,
    // and the camera eased to the dragon.
    virtual void Show(int32_t dragonNo) = 0;

protected:
    // Not owned through this view.
    ~FieldDragonMenuOpener() = default;
};
