#pragma once
// Town edit on the field: the objects the player takes up, drags, turns, sets down, puts into the
// inventory or sells; the moves and stores not yet sent and the edit requests that carry them; and
// the edit panel hung on the object in hand, also for the preview of an order being placed.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/EditMoveRecord.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

class FieldBalloons;
class FieldDragonSprites;
class FieldHud;
class FieldMarks;
class FieldObjectData;
class FieldPlacement;
class LockedLandTaps;
class FieldSceneCalls;
class FieldSceneStepsHandle;
class FieldSelection;
class RanchOnTileObjectManager;
class UIElement;
class UIPanel;

class TownEditMode final {
public:
    // The objects taken up and set down, the field's mode and selection (the scene switches the
    // mode and tints the selected object), the HUD's edit panels, the order being placed, the
    // balloons closed on entering, the locked land's balloon that closes with them, the new-item
    // mark, and the sprites of stored dragons; the edit panel's buttons report to the panel given
    // (the field scene).
    struct Targets {
        FieldSceneCalls& scene;
        const FieldSceneStepsHandle& steps;
        FieldSelection& selection;
        RanchOnTileObjectManager& objects;
        FieldHud& hud;
        FieldPlacement& placement;
        FieldBalloons& balloons;
        LockedLandTaps& lockedLand;
        FieldMarks& marks;
        FieldDragonSprites& dragonSprites;
        UIPanel& menuParent;
    };
    explicit TownEditMode(const Targets& targets)
        : scene_(targets.scene),
          steps_(targets.steps),
          selection_(targets.selection),
          objects_(targets.objects),
          hud_(targets.hud),
          placement_(targets.placement),
          balloons_(targets.balloons),
          lockedLand_(targets.lockedLand),
          marks_(targets.marks),
          dragonSprites_(targets.dragonSprites),
          menuParent_(targets.menuParent) {}

    // The selected object's menus close; a placement under way ends as its cancel ends it (closing
    // the balloons drops the placement order, and a field left placing would then have nothing to
    // place, no edit buttons and no way back).
    void RefreshObjectBalloons();
    // Every menu hung on the field closes: the selected object's, the dragon's and the locked land's
    // unlock balloon.
    void CloseObjectMenus();
    // The field's mode switch into mode 1 (the order's preview carries the edit panel) and mode 2.
    void EnterMoveOneMode();
    void EnterTownEditMode();
    // The edit buttons of the HUD and of the selected object's panel; true when the name is one.
    bool OnEditModeButton(const std::string& name);
    // "MoveButton_MainField" and its twins, the one way into town edit: at once, or through the
    // reply of the inventory it waits for (which switches the mode itself).
    void EnterTownEdit();

    // Mode 2: takes the object up for moving; false when it may not be moved (no record,
    // "/not_move/", its dragon at research, or outside the unlocked tile groups).
    bool PickUpForEdit(uint32_t objectId);
    // A touch release in town edit that no widget took: picks up, or sets down the selection.
    // `hitObjectWidget`: the release was taken by a widget hung on an object.
    void ReleaseInTownEdit(uint32_t tapped, bool moved, bool hitObjectWidget);
    // The drag puts the edited object at a cell, without a check.
    void DragEditedObjectTo(GridCell cell);
    // The finger lifted after a drag: a place where the object may stand is recorded.
    bool DropEditedObject();
    // A clean tap on empty ground: the object is set down when it may stand where it is.
    bool SetDownEditedObject();
    void RotateEditedObject();
    // "ConfirmButton_EditScene" (mode 2) and "CancelMoveButton_EditScene".
    void ConfirmEditedObject();
    void CancelEditedMove();
    // "ClosePanel_EditScene" / "CancelButton_EditScene": mode 1 cancels the placement; mode 2
    // leaves town edit, or sends the pending edits (the reply leaves).
    void CloseEditMode();
    // Mode 1: the placement ends with nothing sent, the preview gone and the field back in its normal
    // mode; what was being placed stays where it came from (the bag, the hatchery, the shop).
    void CancelPlacement();
    // The reply of an edit request: the edits are taken (or refused) and forgotten.
    void OnEditBatchResult(bool success, bool leave);
    // "InvenButton_EditScene": the selected object goes to the inventory when it may.
    void StoreSelectedObject();
    // The three sell buttons: a floor piece is sold at once, anything else is confirmed first.
    void SellSelectedObject();
    // The object's row changed under a sale question (an upgrade landed): the question showed the
    // old row's price, so it goes; the player asks again and sees what the server would pay.
    static void DropSaleQuestion(int32_t number);

    // The texts of the pending edits as the edit requests carry them.
    std::string EditMoveText() const;
    std::string EditStoreText() const;
    // The moves not yet sent, by object number, and the objects stored in this visit of town edit.
    const std::map<int32_t, EditMoveRecord>& Moves() const { return moves_; }
    const std::vector<int32_t>& StoredObjects() const { return stored_; }
    // A sold object's move is not sent.
    void ForgetMove(int32_t objectNo) { moves_.erase(objectNo); }
    // A reply reloaded the record from the server's row: a move of it not yet sent stays in it, so
    // the object stands where the player put it and the move still goes out.
    void KeepUnsentMove(FieldObjectData& record) const;
    // A reply replaced the instance `replaced` by `upgraded`: when the player held the old one in
    // hand, the new one is in hand instead, at the cell and turn it was left at, chosen, with its panel.
    void HoldInstead(uint32_t replaced, RanchOnTileObjectInstance& upgraded, GridCell at, bool mirrored);
    // No edits waiting and nothing in hand (start-up state).
    void Clear();

private:
    // The edit panel on the object (placing: the plain panel without its sell button).
    UIElement* HangEditPanel(RanchOnTileObjectInstance& object, bool placing);
    // Mode 1: the preview is the selected and edited object and carries the edit panel.
    void HangMoveOnePanel();
    // The tutorial's arrows on the widgets of the object's edit panel.
    void PlaceEditPanelArrows(RanchOnTileObjectInstance& object);
    // Notes the edited object's new place in the move list and in its record.
    void RecordEditMove();
    int32_t SendEditBatch();

    FieldSceneCalls& scene_;
    const FieldSceneStepsHandle& steps_;
    FieldSelection& selection_;
    RanchOnTileObjectManager& objects_;
    FieldHud& hud_;
    FieldPlacement& placement_;
    FieldBalloons& balloons_;
    LockedLandTaps& lockedLand_;
    FieldMarks& marks_;
    FieldDragonSprites& dragonSprites_;
    UIPanel& menuParent_;
    std::map<int32_t, EditMoveRecord> moves_;  // object number → move not yet sent
    std::vector<int32_t> stored_;              // object numbers stored in this visit of town edit
};
