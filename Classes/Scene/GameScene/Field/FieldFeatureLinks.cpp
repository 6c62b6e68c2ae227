#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include <utility>

#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldEventQueue.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/StartOfFieldFlags.h"
#include "Scene/GameScene/Field/TownField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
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

uint32_t FieldFeatureLinks::SpreadLabId() const { return TownField::SpreadLabId(); }

void FieldFeatureLinks::SetSpreadLabId(uint32_t objectId) { TownField::SetSpreadLabId(objectId); }

void FieldFeatureLinks::RemoveSoldObject(bool success, int32_t objectNo) {
    TownField::RemoveSoldObject(success, objectNo);
}

void FieldFeatureLinks::AddTournamentDragon(int32_t dragonNo) { TownField::AddTournamentDragon(dragonNo); }

void FieldFeatureLinks::RemoveTournamentDragon(int32_t dragonNo) {
    TownField::RemoveTournamentDragon(dragonNo);
}

void FieldFeatureLinks::ReturnDragonToSpot(int32_t dragonNo) { TownField::ReturnDragonToSpot(dragonNo); }

void FieldFeatureLinks::ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) {
    Field().Effects().ShowHarvestEffect(key, recordNo, dragon, variant);
}

void FieldFeatureLinks::RefreshDragonSpriteSet(int32_t dragonNo) {
    Field().Effects().RefreshDragonSpriteSet(dragonNo);
}

void FieldFeatureLinks::MoveRewardsToField() { TownField::MoveRewardsToField(); }

void FieldFeatureLinks::AddFieldEvent(FieldEvent event) { Field().EventQueue().Add(std::move(event)); }

void FieldFeatureLinks::SetNoticePending(bool pending) { Field().StartFlags().SetNoticePending(pending); }

void FieldFeatureLinks::SetDailyEventPending(bool pending) {
    Field().StartFlags().SetDailyEventPending(pending);
}

void FieldFeatureLinks::SetSpotDiscountPending(bool pending) {
    Field().StartFlags().SetSpotDiscountPending(pending);
}

void FieldFeatureLinks::ResetCameraOnEntry() { TownField::ResetCameraOnEntry(); }

void FieldFeatureLinks::ReturnHome() { TownField::ReturnHome(); }

void FieldFeatureLinks::EnterTownEdit() { TownField::EnterTownEdit(); }

void FieldFeatureLinks::RefreshResourcePanel() { TownField::RefreshResourcePanel(); }

void FieldFeatureLinks::RefreshMuseumIndicator() { Field().Hud().RefreshMuseumIndicator(); }

void FieldFeatureLinks::RefreshHelpPanels() { TownField::RefreshHelpPanels(); }

void FieldFeatureLinks::UpdateCollectionNewMark() { TownField::UpdateCollectionNewMark(); }

void FieldFeatureLinks::RefreshLairBalloon() { Field().Balloons().RefreshLairBalloon(); }

void FieldFeatureLinks::RefreshObjectBalloons() { Field().Balloons().RefreshObjectBalloons(); }

void FieldFeatureLinks::RefreshTournamentBalloon() { Field().Balloons().RefreshTournamentBalloon(); }

void FieldFeatureLinks::RefreshCollectionBalloon() { Field().Balloons().RefreshCollectionBalloon(); }

void FieldFeatureLinks::SetMedalReward(int32_t dragonNo, int32_t enemyId) {
    Field().Medal().SetReward(dragonNo, enemyId);
}

void FieldFeatureLinks::CloseObjectMenu() { TownField::CloseObjectMenu(); }

void FieldFeatureLinks::CloseDragonMenu() { TownField::CloseDragonMenu(); }

void FieldFeatureLinks::ShowDragonMenu(int32_t dragonNo) { Field().DragonMenu().Show(dragonNo); }

void FieldFeatureLinks::ShowSubPanel(int32_t index, bool show, bool animate) {
    TownField::ShowSubPanel(index, show, animate);
}

bool FieldFeatureLinks::IsSubPanelShown(int32_t index) const { return TownField::IsSubPanelShown(index); }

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

void FieldFeatureLinks::BuildFriendList(bool shown) { TownField::BuildFriendList(shown); }

void FieldFeatureLinks::BuildVisitorList(bool shown) { TownField::BuildVisitorList(shown); }

void FieldFeatureLinks::RebuildVisitorList() { TownField::RebuildVisitorList(); }

void FieldFeatureLinks::CloseFriendPopup() { TownField::CloseFriendPopup(); }

void FieldFeatureLinks::SetFriendListEditMode(bool on) { TownField::SetFriendListEditMode(on); }

void FieldFeatureLinks::LoadFriendProfileImages() { TownField::LoadFriendProfileImages(); }

UIElement* FieldFeatureLinks::FindFriendListWidget(std::string_view name) {
    return TownField::FindFriendListWidget(name);
}

int32_t FieldFeatureLinks::TakeAnsweredRemoval(int64_t asked) {
    return TownField::TakeAnsweredRemoval(asked);
}

void FieldFeatureLinks::BuildQuestScrollPanel() { TownField::BuildQuestScrollPanel(); }

void FieldFeatureLinks::OpenQuestInfo(int32_t questId) { TownField::OpenQuestInfo(questId); }

int32_t FieldFeatureLinks::OpenQuestId() const { return TownField::OpenQuestId(); }

void FieldFeatureLinks::SetOpenQuestId(int32_t questId) { TownField::SetOpenQuestId(questId); }

void FieldFeatureLinks::OpenDragonNewNameAfterTalk() { TownField::OpenDragonNewNameAfterTalk(); }

void FieldFeatureLinks::StartQuestMoment(int32_t questId) { Field().Quests().Start(questId); }
