#pragma once
// The town field's placement of an order: a bought, hatched or stored object (or dragon) waits as a
// preview in the move mode until the player confirms its spot; the order's request goes out, and
// its reply binds the placed record to the preview.
#include <cstdint>
#include <map>

#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/PendingPlacement.h"

class FieldBalloons;
class FieldDragonSprites;
class FieldObjectData;
class FieldSceneCalls;
class FieldSceneStepsHandle;
class FieldSelection;
class FieldSidePanels;
class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;

class FieldPlacement final : public FieldPlacementOrders {
public:
    // What the placement reads and changes: the order it places (the scene's, which the balloons
    // drop as they close), the field's objects, its mode, the object in hand and its dragons'
    // sprites (held by reference), the scene's selection and mode switch, the balloons and the help
    // panels (the HUD's readouts through the scene).
    struct Targets {
        PendingPlacement& order;
        RanchOnTileObjectManager& objects;
        FieldSelection& selection;
        FieldDragonSprites& dragonSprites;
        FieldSceneCalls& scene;
        const FieldSceneStepsHandle& steps;
        FieldBalloons& balloons;
        FieldSidePanels& sidePanels;
    };

    explicit FieldPlacement(const Targets& targets) : field_(targets) {}

    // The order waiting to be placed, or the move of an object (kind -1: none).
    const PendingPlacement& Order() const override { return field_.order; }
    void SetPendingPlacement(const PendingPlacement& order) override;
    // Start (-1, y): the cell under the middle of the screen. Direction: the side tried first.
    void PlacePendingObject(GridCell start, int32_t direction);
    // FieldMode 1 with the order's preview selected.
    void EnterMoveMode(uint32_t previewId);
    // A floor piece's preview and its same-class neighbours get their connected images.
    void ConnectFloorPreview(RanchOnTileObjectInstance* preview, GridCell cell);
    // The preview turned (or not) as the player left it.
    void SetFlipped(bool flipped) { field_.order.flipped = flipped ? 1 : 0; }
    // The order is given up (its preview, if any, is the caller's to remove).
    void DropOrder() { field_.order.Drop(); }
    // Nothing to place any more, and no preview (start-up state).
    void Clear() { field_.order = {}; }

    // "ConfirmButton_EditScene" while placing: the order kind's request; non-zero when queued.
    int32_t ConfirmPendingPlacement();
    // The replies that placed a dragon bind its record to the preview and end the order.
    void CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) override;
    // The replies that bought or placed an object bind it; objects that may be placed again are
    // offered once more next to the one just placed.
    void CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) override;
    // Drops the order and its preview and goes back to the normal mode.
    void EndPlacement() override;

private:
    // The order's preview stands for the record from now on; null without a preview.
    RanchOnTileObjectInstance* BindPreview(FieldObjectData& record, int32_t dragonNo);
    // The next preview of the same order next to the cell just placed; a floor continues its line.
    void ContinuePlacement(const RanchOnTileObjectInstance& placed);

    Targets field_;
};
