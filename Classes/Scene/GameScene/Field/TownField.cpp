#include "Scene/GameScene/Field/TownField.h"

#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "UI/SceneManager.h"

namespace TownField {

namespace {

SceneMainField& Field() { return SceneMainField::Get(); }

}  // namespace

bool IsHeld() { return GetSceneMainField() != nullptr; }

bool IsShown() { return Field().IsShown(); }

bool IsFriendFieldMode() { return Field().IsFriendFieldMode(); }

UIElement* FindWidget(std::string_view name) { return SceneManager::FindChildByName(&Field(), name, true); }

void OnPopupResult(const std::string& command) { Field().OnPopupResult(command); }

void ReturnHome() { Field().ReturnHome(); }

void EnterTownEdit() { Field().SetEditMode(kFieldEditTown); }

bool IsEditingTown() { return Field().Selection().Mode() == kFieldEditTown; }

FieldMode Mode() { return static_cast<FieldMode>(Field().Selection().Mode()); }

bool IsInEditMode() {
    return Field().Selection().Mode() == kFieldMoveOne || Field().Selection().Mode() == kFieldEditTown;
}

void ResetCameraOnEntry() { Field().ResetCameraOnEntry(); }

void ForgetAccount() {
    Field().ForgetAccount();
    Field().FriendList().ForgetFriendLists();
}

RanchOnTileObjectManager& Objects() { return Field().Objects(); }

uint32_t GetDragonSpriteId(int32_t dragonNo) { return Field().GetDragonSpriteId(dragonNo); }

uint32_t SelectedObjectId() { return Field().Selection().ObjectId(); }

int32_t SelectedDragonNo() { return Field().Selection().DragonNo(); }

uint32_t SpreadLabId() { return Field().Landmarks().spreadLabId; }

void SetSpreadLabId(uint32_t objectId) { Field().Landmarks().spreadLabId = objectId; }

void CloseObjectMenu() { Field().CloseObjectMenu(); }

void CloseDragonMenu() { Field().CloseDragonMenu(); }

void CloseUnlockTilePanel() { Field().CloseUnlockTilePanel(); }

void CloseFriendList() { Field().CloseFriendList(); }

void RemoveSoldObject(bool success, int32_t objectNo) { Field().RemoveSoldObject(success, objectNo); }

void UpdateCollectionNewMark() { Field().UpdateCollectionNewMark(); }

void MoveRewardsToField() {
    if (SceneMainField* field = GetSceneMainField()) TownRewardManager::Get().MoveRewardsToField(*field);
}

void AddTournamentDragon(int32_t dragonNo) { Field().AddTournamentDragon(dragonNo); }

void RemoveTournamentDragon(int32_t dragonNo) { Field().RemoveTournamentDragon(dragonNo); }

void ReturnDragonToSpot(int32_t dragonNo) { Field().ReturnDragonToSpot(dragonNo); }

bool IsDragonInTournament(int32_t dragonNo) { return Field().IsDragonInTournament(dragonNo); }

void RefreshResourcePanel() { Field().RefreshResourcePanel(); }

void ShowSubPanel(int32_t index, bool show, bool animate) {
    Field().Hud().ShowSubPanel(index, show, animate);
}

bool IsSubPanelShown(int32_t index) { return Field().Hud().IsSubPanelShown(index); }

void RefreshHelpPanels() { Field().SidePanels().RefreshHelpPanels(); }

void BuildQuestScrollPanel() { Field().QuestStrip().BuildQuestScrollPanel(); }

void OpenQuestInfo(int32_t questId) { Field().QuestInfo().OpenQuestInfo(questId); }

int32_t OpenQuestId() { return Field().QuestInfo().OpenQuestId(); }

void SetOpenQuestId(int32_t questId) { Field().QuestInfo().SetOpenQuestId(questId); }

void OpenDragonNewNameAfterTalk() { FieldQuestInfo::OpenDragonNewNameAfterTalk(); }

void BuildFriendList(bool shown) { Field().FriendList().BuildFriendList(shown); }

void BuildVisitorList(bool shown) { Field().VisitorList().BuildVisitorList(shown); }

void RebuildVisitorList() { Field().VisitorList().RebuildVisitorList(); }

void CloseFriendPopup() { Field().FriendList().CloseFriendPopup(); }

void SetFriendListEditMode(bool on) { Field().FriendList().SetFriendListEditMode(on); }

void LoadFriendProfileImages() { Field().ProfileImages().LoadFriendProfileImages(); }

UIElement* FindFriendListWidget(std::string_view name) {
    return Field().FriendList().FindFriendListWidget(name);
}

int32_t TakeAnsweredRemoval(int64_t asked) { return Field().FriendList().TakeAnsweredRemoval(asked); }

}  // namespace TownField
