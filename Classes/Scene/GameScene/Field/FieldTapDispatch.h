#pragma once
// What a tap on an object of the field does: a dragon opens its menu or gives up what it brought
// home, a building of the own town opens its screen, gives its harvest or a visitor's help, or shows
// its balloon; in a friend's town a building takes the player's help or names who helps there.
// A collection changes the town at once and waits as a record in the field's batch book.
#include <cstdint>

class DragonData;
class FieldObjectData;
class RanchOnTileObjectInstance;
class FieldSelection;
struct FieldLandmarks;
class SceneMainField;
class TownObject;
class UIElement;

class FieldTapDispatch final {
public:
    FieldTapDispatch(SceneMainField& field, FieldSelection& selection, const FieldLandmarks& landmarks)
        : field_(field), selection_(selection), landmarks_(landmarks) {}

    // The tap that no widget and no locked land took: the object, selected, acts on it.
    void TapObject(uint32_t tapped);
    void OnOwnDragonTapped(int32_t dragonNo);
    void OnBuildingTapped(int32_t objectNo);
    void OnFriendObjectTapped(int32_t objectNo);
    // The dragon's ended research: the record and its rewards, and the dragon home again.
    void CollectResearch(DragonData& dragon);

private:
    // Applies one collected amount to the player's town and drops it at the object, at once.
    static void PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount);
    void ShowTournamentProgressBalloon();
    void OnLaboratoryTapped(const FieldObjectData& record, const TownObject* own);
    void CollectMatingReceipt(DragonData& dragon);
    void CollectHarvest(FieldObjectData& record);
    void CollectHelp(FieldObjectData& record);
    void OpenObjectBalloon(const FieldObjectData& record, bool harvestRow);
    void HelpAtFriendObject(FieldObjectData& record);
    void ShowWorkerMenu(const FieldObjectData& record);

    SceneMainField& field_;
    FieldSelection& selection_;
    const FieldLandmarks& landmarks_;
};
