/*
 * Resets the selection in place, so parts holding a reference see it cleared.
 */
#include "Scene/GameScene/FieldCore/FieldSelection.h"

void FieldSelection::Forget() {
    objectId_ = kNoObjectId;
    dragonNo_ = -1;
    tileGroup_ = -1;
    upgradingObjectId_ = kNoObjectId;
    mode_ = kFieldNormal;
}
