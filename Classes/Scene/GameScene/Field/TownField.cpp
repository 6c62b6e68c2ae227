/*
 * Free functions that pass each call on to the one field scene or to a part it owns, so callers
 * need only this namespace's header and not the scene's class. Mode questions go to the scene's
 * selection, while friend, quest, side and profile panels are reached through the scene's
 * accessors. Nothing is stored here.
 */
#include "Scene/GameScene/Field/TownField.h"

#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"

namespace TownField {

namespace {

SceneMainField& Field() { return SceneMainField::Get(); }

}  // namespace

// Asks GetSceneMainField() and compares with null instead of going through Field(), whose
// reference can't express that there is no field.
bool IsHeld() { return GetSceneMainField() != nullptr; }

bool IsShown() { return Field().IsShown(); }

bool IsEditingTown() { return Field().Selection().Mode() == kFieldEditTown; }

FieldMode Mode() { return static_cast<FieldMode>(Field().Selection().Mode()); }

// The screenshot mode and the normal mode both answer false here.
bool IsInEditMode() {
    return Field().Selection().Mode() == kFieldMoveOne || Field().Selection().Mode() == kFieldEditTown;
}

void ForgetAccount() {
    Field().ForgetAccount();
    Field().FriendList().ForgetFriendLists();
}

RanchOnTileObjectManager& Objects() { return Field().Objects(); }

uint32_t GetDragonSpriteId(int32_t dragonNo) { return Field().GetDragonSpriteId(dragonNo); }

uint32_t SelectedObjectId() { return Field().Selection().ObjectId(); }

void UpdateCollectionNewMark() { Field().UpdateCollectionNewMark(); }

bool IsDragonInTournament(int32_t dragonNo) { return Field().IsDragonInTournament(dragonNo); }

void RefreshResourcePanel() { Field().RefreshResourcePanel(); }

void RefreshHelpPanels() { Field().SidePanels().RefreshHelpPanels(); }

void BuildQuestScrollPanel() { Field().QuestStrip().BuildQuestScrollPanel(); }

void LoadFriendProfileImages() { Field().ProfileImages().LoadFriendProfileImages(); }

}  // namespace TownField
