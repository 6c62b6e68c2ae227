#pragma once
// What a tap on an object of the field does: a dragon opens its menu or gives up what it brought
// home, a building of the own town opens its screen, gives its harvest or a visitor's help, or shows
// its balloon; in a friend's town a building takes the player's help or names who helps there.
// A collection changes the town at once and waits as a record in the field's batch book.
#include <cstdint>

#include "Scene/GameScene/Field/FieldWorldParts.h"

class DragonData;
class FieldBalloons;
class FieldBatchBook;
class FieldCountdowns;
class FieldDragonMenu;
class FieldDragonSprites;
class FieldEffects;
class FieldEventRunner;
class FieldFriendList;
class FieldHud;
class FieldObjectData;
class FieldSceneCalls;
class FieldSelection;
class FieldSidePanels;
class LockedLandTaps;
class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;
class TownEditMode;
struct FieldLandmarks;
class TownObject;
class UIElement;

class FieldTapDispatch final {
public:
    // The scene selects the tapped object, refreshes the resource readouts and brings a dragon home;
    // the town edit closes the object's menus; the countdowns fill a balloon just opened at once (it
    // shows its figures in the frame it opens); the rest goes to the part that acts.
    struct Targets {
        FieldWorldParts world;
        FieldBatchBook& batches;
        FieldEventRunner& eventRunner;
        LockedLandTaps& lockedLand;
        FieldBalloons& balloons;
        FieldDragonMenu& dragonMenu;
        FieldEffects& effects;
        FieldSidePanels& sidePanels;
        FieldFriendList& friendList;
        FieldCountdowns& countdowns;
        TownEditMode& townEdit;
    };
    explicit FieldTapDispatch(const Targets& targets)
        : world_(targets.world),
          batches_(targets.batches),
          eventRunner_(targets.eventRunner),
          lockedLand_(targets.lockedLand),
          balloons_(targets.balloons),
          dragonMenu_(targets.dragonMenu),
          effects_(targets.effects),
          sidePanels_(targets.sidePanels),
          friendList_(targets.friendList),
          countdowns_(targets.countdowns),
          townEdit_(targets.townEdit) {}

    // The tap that no widget and no locked land took: the object, selected, acts on it.
    void TapObject(uint32_t tapped);
    void OnOwnDragonTapped(int32_t dragonNo);
    void OnBuildingTapped(int32_t objectNo);
    void OnFriendObjectTapped(int32_t objectNo);
    // The dragon's ended research: the record and its rewards, and the dragon home again.
    void CollectResearch(DragonData& dragon);

private:
    // Applies one collected amount to the player's town and drops it at the object, at once, held to
    // its purse's room beside `awaiting` (what earlier taps collected of it that reaches the purse
    // only with their replies); the count taken.
    static int32_t PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount,
                               int64_t awaiting = 0);
    // A collection of the harvest batch, paid as PayCurrency pays: its gold is judged beside the gold
    // of the collections whose replies have not come and kept with its batch.
    void PayCollected(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount);
    void ShowTournamentProgressBalloon();
    void OnLaboratoryTapped(const FieldObjectData& record, const TownObject* own);
    void CollectMatingReceipt(DragonData& dragon);
    void CollectHarvest(FieldObjectData& record);
    void CollectHelp(FieldObjectData& record);
    void OpenObjectBalloon(const FieldObjectData& record, bool harvestRow);
    void HelpAtFriendObject(FieldObjectData& record);
    void ShowWorkerMenu(const FieldObjectData& record);

    FieldWorldParts world_;
    FieldBatchBook& batches_;
    FieldEventRunner& eventRunner_;
    LockedLandTaps& lockedLand_;
    FieldBalloons& balloons_;
    FieldDragonMenu& dragonMenu_;
    FieldEffects& effects_;
    FieldSidePanels& sidePanels_;
    FieldFriendList& friendList_;
    FieldCountdowns& countdowns_;
    TownEditMode& townEdit_;
};
