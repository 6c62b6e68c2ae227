#pragma once
// What the town field shows of the player's state, refreshed by another feature after a change: the
// HUD's resources and museum mark, the help panels, the collection's new mark, the balloons over the
// lairs, objects, tournament and collection, and the medal a battle won. The field implements it;
// each feature is handed it at registration.
#include <cstdint>

class FieldReadouts {
public:
    virtual void RefreshResourcePanel() = 0;
    virtual void RefreshMuseumIndicator() = 0;
    virtual void RefreshHelpPanels() = 0;
    virtual void UpdateCollectionNewMark() = 0;
    virtual void RefreshLairBalloon() = 0;
    // Rebuilds the status balloons over the field objects (harvest, unlock, laboratory) from their
    // records; it closes no menu.
    virtual void RefreshRecordBalloons() = 0;
    virtual void RefreshTournamentBalloon() = 0;
    virtual void RefreshCollectionBalloon() = 0;
    // The medal panel shows what the dragon won against the enemy.
    virtual void SetMedalReward(int32_t dragonNo, int32_t enemyId) = 0;

protected:
    // Not owned through this view.
    ~FieldReadouts() = default;
};
