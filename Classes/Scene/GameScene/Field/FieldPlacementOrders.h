#pragma once
// The town field's placement as another feature hands it an order (a bought, hatched or stored object
// or dragon to place) and binds the reply's record to the placed preview. The field implements it;
// each feature is handed it at registration.
#include <cstdint>

#include "Scene/GameScene/Field/PendingPlacement.h"

class FieldObjectData;

class FieldPlacementOrders {
public:
    // The order waiting to be placed or sent.
    virtual const PendingPlacement& Order() const = 0;
    virtual void SetPendingPlacement(const PendingPlacement& order) = 0;
    virtual void EndPlacement() = 0;
    virtual void CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) = 0;
    virtual void CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) = 0;

protected:
    // Not owned through this view.
    ~FieldPlacementOrders() = default;
};
