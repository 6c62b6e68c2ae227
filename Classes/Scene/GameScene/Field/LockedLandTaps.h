#pragma once
// A tap on a land of the own town that is still locked: the balloon offering its unlock (for its
// price, or for cash while the town's level is too low), or, on the land's own sign object, the
// townsperson explaining what is missing. The balloon's buttons read the land chosen here.
#include <cstdint>

#include "Scene/GameScene/Field/IsoGrid.h"
#include "UI/UIGeometry.h"

class RanchOnTileObjectManager;
class FieldSelection;
class Scene;

class LockedLandTaps final {
public:
    // The unlock balloon is the field scene's child; the land it offers is kept in the selection.
    LockedLandTaps(Scene& field, RanchOnTileObjectManager& objects, FieldSelection& selection)
        : field_(field), objects_(objects), selection_(selection) {}

    // Its unlock balloon at the finger, or the townsperson's talk; false when the tap goes on to
    // the object under it.
    bool TapLockedTileGroup(UIPoint field, UIPoint hud, uint32_t tapped);
    // The locked tile group of the own town under the field point, which a tap there answers
    // unless an object of the open town is drawn there; -1 for open land, no group, or a friend's town.
    int32_t LockedTileGroupAt(UIPoint field) const;
    // The same for the grid cell.
    int32_t LockedTileGroupOfCell(GridCell cell) const;
    // Whether a tap at the field point goes to the tapped object before the land there: the object
    // stands on open land and is drawn at the point (its picture, or `hitObjectWidget`: its
    // balloon took the touch).
    bool TapsObjectBeforeLand(uint32_t tapped, UIPoint field, bool hitObjectWidget) const;
    // The unlock balloon closes, and its land is no longer chosen.
    void CloseBalloon();

private:
    Scene& field_;
    RanchOnTileObjectManager& objects_;
    FieldSelection& selection_;
};
