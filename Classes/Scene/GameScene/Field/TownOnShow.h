#pragma once
// The town field as another feature's screens and replies see it: whether it is on show, whose town
// it shows, its objects and the dragons away from their spots, and what its next entry does. The
// field scene implements it; each feature is handed it at registration.
// Looking it up makes the field when there is none yet: a caller that must not, asks the links'
// held() first.
#include <cstdint>

class RanchOnTileObjectManager;

class TownOnShow {
public:
    // Whether the field is the scene on show.
    virtual bool IsShown() const = 0;
    virtual bool IsFriendFieldMode() const = 0;

    virtual RanchOnTileObjectManager& Objects() = 0;
    // The laboratory whose spreading the museum shows.
    virtual uint32_t SpreadLabId() const = 0;
    virtual void SetSpreadLabId(uint32_t objectId) = 0;
    virtual void RemoveSoldObject(bool success, int32_t objectNo) = 0;

    // Dragons away at a tournament or a research.
    virtual void AddTournamentDragon(int32_t dragonNo) = 0;
    virtual void RemoveTournamentDragon(int32_t dragonNo) = 0;
    virtual void ReturnDragonToSpot(int32_t dragonNo) = 0;

    // The rewards a screen over the field collected fly onto the field; callers move them only while
    // the field is held.
    virtual void MoveRewardsToField() = 0;
    // The camera goes back to the home spot when the field is next entered.
    virtual void ResetCameraOnEntry() = 0;
    // Home from a friend's town.
    virtual void ReturnHome() = 0;
    // The whole town in edit mode (an inventory item taken out to be placed).
    virtual void EnterTownEdit() = 0;

protected:
    // Not owned through this view.
    ~TownOnShow() = default;
};
