#pragma once
// The balloons hung on the town field's objects as another feature refreshes them after a change:
// the marks over the lairs, the records' status balloons, the tournament's and the collection's
// balloons, and the dragon's balloon menu closed. The field's balloons implement it; each feature is
// handed it at registration.
#include "Scene/GameScene/FieldCore/FieldDragonBalloon.h"

class FieldObjectBalloons : public FieldDragonBalloon {
public:
    virtual void RefreshLairBalloon() = 0;
    // Rebuilds the status balloons over the field objects (harvest, unlock, laboratory) from their
    // records; it closes no menu.
    virtual void RefreshRecordBalloons() = 0;
    virtual void RefreshTournamentBalloon() = 0;
    virtual void RefreshCollectionBalloon() = 0;

protected:
    // Not owned through this view.
    ~FieldObjectBalloons() = default;
};
