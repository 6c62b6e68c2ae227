#pragma once
// The field's one selection and mode: the object and the dragon picked on the field, the locked land
// whose unlock panel is open, the object in hand in the edit modes, the object whose upgrade request
// is out, the zoom the camera takes to show a picked object, and the FieldMode. The scene owns it and
// hands it to the parts that read or change it; the scene's SetEditMode and SelectObject add what
// follows a change (the HUD, the tint).
#include <cstdint>

#include "Scene/GameScene/FieldCore/FieldMode.h"
#include "Scene/GameScene/FieldCore/FieldObjectId.h"

class FieldSelection {
public:
    // kNoObjectId when no object is picked.
    uint32_t ObjectId() const { return objectId_; }
    void SetObjectId(uint32_t objectId) { objectId_ = objectId; }
    // -1 when no dragon is picked.
    int32_t DragonNo() const { return dragonNo_; }
    void SetDragonNo(int32_t dragonNo) { dragonNo_ = dragonNo; }
    // The locked land whose unlock panel is open; -1 when none.
    int32_t TileGroup() const { return tileGroup_; }
    void SetTileGroup(int32_t group) { tileGroup_ = group; }
    // The object in hand, moved or placed in the edit modes; kNoObjectId when none.
    uint32_t EditedObjectId() const { return editedObjectId_; }
    void SetEditedObjectId(uint32_t objectId) { editedObjectId_ = objectId; }
    void ForgetEditedObject() { editedObjectId_ = kNoObjectId; }
    // The object whose upgrade request is out; kNoObjectId when none.
    uint32_t UpgradingObjectId() const { return upgradingObjectId_; }
    void SetUpgradingObjectId(uint32_t objectId) { upgradingObjectId_ = objectId; }
    // A FieldMode.
    int32_t Mode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    // Moving one object or editing the town: the modes that draw the grid and drag the picked object.
    bool InEditMode() const { return mode_ == kFieldMoveOne || mode_ == kFieldEditTown; }
    // Set on entering for the screen's scale.
    float FocusZoom() const { return focusZoom_; }
    void SetFocusZoom(float zoom) { focusZoom_ = zoom; }

    // Nothing picked, no upgrade out, the normal mode: the state a visit starts from. The focus
    // zoom stays, as it follows the screen, not the town.
    void Forget();

private:
    uint32_t objectId_ = kNoObjectId;
    int32_t dragonNo_ = -1;
    int32_t tileGroup_ = -1;
    uint32_t editedObjectId_ = kNoObjectId;
    uint32_t upgradingObjectId_ = kNoObjectId;
    int32_t mode_ = kFieldNormal;
    float focusZoom_ = 1.0f;
};
