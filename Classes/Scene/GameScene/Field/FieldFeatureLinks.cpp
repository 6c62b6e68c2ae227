#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include <utility>

#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"

namespace {

SceneMainField& Field() { return SceneMainField::Get(); }

FieldFeatureLinks& Calls() {
    static FieldFeatureLinks calls;
    return calls;
}

}  // namespace

FieldLinks FieldFeatureLinks::Links() {
    return {.town = []() -> TownOnShow& { return Calls(); },
            .readouts = []() -> FieldReadouts& { return Field(); },
            .menus = []() -> FieldMenus& { return Field(); },
            .placement = []() -> FieldPlacementOrders& { return Field().Placement(); },
            .friends = []() -> FieldFriendPanels& { return Field(); },
            .quests = []() -> FieldQuestPanels& { return Field(); }};
}

bool FieldFeatureLinks::IsHeld() const { return GetSceneMainField() != nullptr; }

bool FieldFeatureLinks::IsShown() const { return Field().IsShown(); }

bool FieldFeatureLinks::IsFriendFieldMode() const { return Field().IsFriendFieldMode(); }

RanchOnTileObjectManager& FieldFeatureLinks::Objects() { return Field().Objects(); }

uint32_t FieldFeatureLinks::GetDragonSpriteId(int32_t dragonNo) const {
    return Field().GetDragonSpriteId(dragonNo);
}

int32_t FieldFeatureLinks::SelectedDragonNo() const { return Field().Selection().DragonNo(); }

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

void FieldFeatureLinks::ReturnHome() { Field().ReturnHome(); }

void FieldFeatureLinks::EnterTownEdit() { Field().SetEditMode(kFieldEditTown); }
