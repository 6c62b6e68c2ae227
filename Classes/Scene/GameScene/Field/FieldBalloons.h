#pragma once
// The field's balloons and object menus: the marks over the lair, collection and tournament
// buildings, the menus hung on a selected object or dragon and their closing, and the connected
// look of floor pieces.
#include <cstdint>

#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldWorldParts.h"
#include "Scene/GameScene/Field/IsoGrid.h"

class FieldBatchBook;
class FieldDragonSprites;
class FieldEventQueue;
class FieldHud;
class FieldObjectData;
class FieldSceneCalls;
class FieldSelection;
class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;
class UIElement;
class UIPanel;
struct FieldLandmarks;
struct PendingPlacement;

class FieldBalloons final : public FieldObjectBalloons {
public:
    // The balloons hang on the field's objects (the landmarks say which) and its dragons' sprites;
    // the menus report to the panel given (the field scene). Closing them drops the order being
    // placed (and its preview while it is moved) and the selection, flushes the hearts batch and
    // puts the HUD's panels back; a live lair mark is rebuilt through the event queue.
    struct Targets {
        FieldWorldParts world;
        FieldEventQueue& eventQueue;
        FieldBatchBook& batches;
        PendingPlacement& placementOrder;
        UIPanel& menuParent;
    };
    explicit FieldBalloons(const Targets& targets)
        : world_(targets.world),
          eventQueue_(targets.eventQueue),
          batches_(targets.batches),
          placementOrder_(targets.placementOrder),
          menuParent_(targets.menuParent) {}

    void RefreshLairBalloon() override;
    void CreateCollectionBalloon();
    void RefreshCollectionBalloon() override;
    // Puts the collection balloon (animated or plain) on the building, replacing the one there.
    void PutUpCollectionBalloon(RanchOnTileObjectInstance& building, bool animated);
    // The collection building's plain mark: up while a collection can be completed, gone otherwise.
    void ShowPlainCollectionMark(RanchOnTileObjectInstance& building, int32_t completable);
    void ParkTournamentDragonSprite();
    void RefreshTournamentBalloon() override;
    // The harvest, transfer and help balloons brought in line with the town records now, for a
    // screen opened over the field before its next step.
    void RefreshRecordBalloons() override;
    void RefreshObjectBalloons();
    void CloseDragonMenu() override;
    // The connected image of a floor piece from the town's records around its cell; `extra` is
    // one more piece counted as present (a preview), or null.
    void ApplyFloorImage(RanchOnTileObjectInstance* object, int32_t classId, GridCell at,
                         const GridCell* extra);
    // The floor pieces of the same class next to a piece take their connected images again.
    void RefreshNeighbourFloors(const RanchOnTileObjectInstance& piece);
    // A widget of "UtilityUI" added as the object's child under its own name, reporting to the
    // scene; built from another element of "UtilityUI" when one is given.
    UIElement* AddObjectMenu(RanchOnTileObjectInstance& object, const char* name,
                             const char* templateName = nullptr);
    // The harvest balloon of a building that can be upgraded: its upgrade button with the price,
    // or the greyed one at the last stage.
    UIElement* AddUpgradeBalloon(RanchOnTileObjectInstance& object, const FieldObjectData& record);

private:
    void RefreshTournamentProgressText();

    FieldWorldParts world_;
    FieldEventQueue& eventQueue_;
    FieldBatchBook& batches_;
    PendingPlacement& placementOrder_;
    UIPanel& menuParent_;
};
