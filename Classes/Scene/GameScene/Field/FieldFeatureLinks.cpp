#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include <utility>

#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/MedalPanel.h"

namespace {

SceneMainField& Field() { return SceneMainField::Get(); }

}  // namespace

FieldLinks FieldFeatureLinks::Links() {
    return {.town = *this,
            .readouts = *this,
            .menus = *this,
            .placement = *this,
            .friends = *this,
            .quests = *this};
}

bool FieldFeatureLinks::IsHeld() const { return TownField::IsHeld(); }

bool FieldFeatureLinks::IsShown() const { return TownField::IsShown(); }

bool FieldFeatureLinks::IsFriendFieldMode() const { return TownField::IsFriendFieldMode(); }

RanchOnTileObjectManager& FieldFeatureLinks::Objects() { return TownField::Objects(); }

uint32_t FieldFeatureLinks::GetDragonSpriteId(int32_t dragonNo) const {
    return TownField::GetDragonSpriteId(dragonNo);
}

int32_t FieldFeatureLinks::SelectedDragonNo() const { return TownField::SelectedDragonNo(); }

uint32_t FieldFeatureLinks::SpreadLabId() const { return Field().Landmarks().spreadLabId; }

void FieldFeatureLinks::SetSpreadLabId(uint32_t objectId) { Field().Landmarks().spreadLabId = objectId; }

void FieldFeatureLinks::RemoveSoldObject(bool success, int32_t objectNo) {
    Field().RemoveSoldObject(success, objectNo);
}

void FieldFeatureLinks::AddTournamentDragon(int32_t dragonNo) { Field().AddTournamentDragon(dragonNo); }

void FieldFeatureLinks::RemoveTournamentDragon(int32_t dragonNo) { Field().RemoveTournamentDragon(dragonNo); }

void FieldFeatureLinks::ReturnDragonToSpot(int32_t dragonNo) { Field().ReturnDragonToSpot(dragonNo); }

void FieldFeatureLinks::ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) {
    Field().Effects().ShowHarvestEffect(key, recordNo, dragon, variant);
}

void FieldFeatureLinks::RefreshDragonSpriteSet(int32_t dragonNo) {
    Field().Effects().RefreshDragonSpriteSet(dragonNo);
}

void FieldFeatureLinks::MoveRewardsToField() {
    if (SceneMainField* field = GetSceneMainField()) TownRewardManager::Get().MoveRewardsToField(*field);
}

void FieldFeatureLinks::AddFieldEvent(FieldEvent event) { Field().EventQueue().Add(std::move(event)); }

void FieldFeatureLinks::SetNoticePending(bool pending) { Field().StartFlags().SetNoticePending(pending); }

void FieldFeatureLinks::SetDailyEventPending(bool pending) {
    Field().StartFlags().SetDailyEventPending(pending);
}

void FieldFeatureLinks::SetSpotDiscountPending(bool pending) {
    Field().StartFlags().SetSpotDiscountPending(pending);
}

void FieldFeatureLinks::ResetCameraOnEntry() { Field().ResetCameraOnEntry(); }

void FieldFeatureLinks::ReturnHome() { TownField::ReturnHome(); }

void FieldFeatureLinks::EnterTownEdit() { Field().SetEditMode(kFieldEditTown); }

void FieldFeatureLinks::RefreshResourcePanel() { TownField::RefreshResourcePanel(); }

void FieldFeatureLinks::RefreshMuseumIndicator() { Field().Hud().RefreshMuseumIndicator(); }

void FieldFeatureLinks::RefreshHelpPanels() { TownField::RefreshHelpPanels(); }

void FieldFeatureLinks::UpdateCollectionNewMark() { TownField::UpdateCollectionNewMark(); }

void FieldFeatureLinks::RefreshLairBalloon() { Field().Balloons().RefreshLairBalloon(); }

void FieldFeatureLinks::RefreshRecordBalloons() { Field().Balloons().RefreshRecordBalloons(); }

void FieldFeatureLinks::RefreshTournamentBalloon() { Field().Balloons().RefreshTournamentBalloon(); }

void FieldFeatureLinks::RefreshCollectionBalloon() { Field().Balloons().RefreshCollectionBalloon(); }

void FieldFeatureLinks::SetMedalReward(int32_t dragonNo, int32_t enemyId) {
    Field().Medal().SetReward(dragonNo, enemyId);
}

void FieldFeatureLinks::RefreshObjectBalloons() { TownField::RefreshObjectBalloons(); }

void FieldFeatureLinks::CloseDragonMenu() { TownField::CloseDragonMenu(); }

void FieldFeatureLinks::ShowDragonMenu(int32_t dragonNo) { Field().DragonMenu().Show(dragonNo); }

void FieldFeatureLinks::ShowSubPanel(int32_t index, bool show, bool animate) {
    Field().Hud().ShowSubPanel(index, show, animate);
}

bool FieldFeatureLinks::IsSubPanelShown(int32_t index) const { return Field().Hud().IsSubPanelShown(index); }

UIElement* FieldFeatureLinks::FindWidget(std::string_view name) { return TownField::FindWidget(name); }

void FieldFeatureLinks::OnPopupResult(const std::string& command) { TownField::OnPopupResult(command); }

const PendingPlacement& FieldFeatureLinks::Order() const { return Field().Placement().Order(); }

void FieldFeatureLinks::SetPendingPlacement(const PendingPlacement& order) {
    Field().Placement().SetPendingPlacement(order);
}

void FieldFeatureLinks::EndPlacement() { Field().Placement().EndPlacement(); }

void FieldFeatureLinks::CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) {
    Field().Placement().CommitPlacedDragon(record, success, townXp);
}

void FieldFeatureLinks::CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) {
    Field().Placement().CommitPurchasedObject(recordNo, dragonNo);
}

void FieldFeatureLinks::BuildFriendList(bool shown) { Field().FriendList().BuildFriendList(shown); }

void FieldFeatureLinks::BuildVisitorList(bool shown) { Field().VisitorList().BuildVisitorList(shown); }

void FieldFeatureLinks::RebuildVisitorList() { Field().VisitorList().RebuildVisitorList(); }

void FieldFeatureLinks::CloseFriendPopup() { Field().FriendList().CloseFriendPopup(); }

void FieldFeatureLinks::SetFriendListEditMode(bool on) { Field().FriendList().SetFriendListEditMode(on); }

void FieldFeatureLinks::LoadFriendProfileImages() { TownField::LoadFriendProfileImages(); }

UIElement* FieldFeatureLinks::FindFriendListWidget(std::string_view name) {
    return Field().FriendList().FindFriendListWidget(name);
}

int32_t FieldFeatureLinks::TakeAnsweredRemoval(int64_t asked) {
    return Field().FriendList().TakeAnsweredRemoval(asked);
}

void FieldFeatureLinks::BuildQuestScrollPanel() { TownField::BuildQuestScrollPanel(); }

void FieldFeatureLinks::OpenQuestInfo(int32_t questId) { Field().QuestInfo().OpenQuestInfo(questId); }

int32_t FieldFeatureLinks::OpenQuestId() const { return Field().QuestInfo().OpenQuestId(); }

void FieldFeatureLinks::SetOpenQuestId(int32_t questId) { Field().QuestInfo().SetOpenQuestId(questId); }

void FieldFeatureLinks::OpenDragonNewNameAfterTalk() { FieldQuestInfo::OpenDragonNewNameAfterTalk(); }

void FieldFeatureLinks::StartQuest(int32_t questId) { Field().Quests().Start(questId); }
