#pragma once
// The town field's side of what it hands the other features: each call acts on the field the scene
// manager holds now (made on first use, as a screen opened over it expects), so one instance serves
// every start-up. The feature registration owns it and hands out its views.
#include "Scene/GameScene/Field/FieldFriendPanels.h"
#include "Scene/GameScene/Field/FieldLinks.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldQuestPanels.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/TownOnShow.h"

class FieldFeatureLinks final : public TownOnShow,
                                public FieldReadouts,
                                public FieldMenus,
                                public FieldPlacementOrders,
                                public FieldFriendPanels,
                                public FieldQuestPanels {
public:
    FieldLinks Links();

    bool IsHeld() const override;
    bool IsShown() const override;
    bool IsFriendFieldMode() const override;
    RanchOnTileObjectManager& Objects() override;
    uint32_t GetDragonSpriteId(int32_t dragonNo) const override;
    int32_t SelectedDragonNo() const override;
    uint32_t SpreadLabId() const override;
    void SetSpreadLabId(uint32_t objectId) override;
    void RemoveSoldObject(bool success, int32_t objectNo) override;
    void AddTournamentDragon(int32_t dragonNo) override;
    void RemoveTournamentDragon(int32_t dragonNo) override;
    void ReturnDragonToSpot(int32_t dragonNo) override;
    void ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) override;
    void RefreshDragonSpriteSet(int32_t dragonNo) override;
    void MoveRewardsToField() override;
    void AddFieldEvent(FieldEvent event) override;
    void SetNoticePending(bool pending) override;
    void SetDailyEventPending(bool pending) override;
    void SetSpotDiscountPending(bool pending) override;
    void ResetCameraOnEntry() override;
    void ReturnHome() override;
    void EnterTownEdit() override;

    void RefreshResourcePanel() override;
    void RefreshMuseumIndicator() override;
    void RefreshHelpPanels() override;
    void UpdateCollectionNewMark() override;
    void RefreshLairBalloon() override;
    void RefreshRecordBalloons() override;
    void RefreshTournamentBalloon() override;
    void RefreshCollectionBalloon() override;
    void SetMedalReward(int32_t dragonNo, int32_t enemyId) override;

    void RefreshObjectBalloons() override;
    void CloseDragonMenu() override;
    void ShowDragonMenu(int32_t dragonNo) override;
    void ShowSubPanel(int32_t index, bool show, bool animate) override;
    bool IsSubPanelShown(int32_t index) const override;
    UIElement* FindWidget(std::string_view name) override;
    void OnPopupResult(const std::string& command) override;

    const PendingPlacement& Order() const override;
    void SetPendingPlacement(const PendingPlacement& order) override;
    void EndPlacement() override;
    void CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) override;
    void CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) override;

    void BuildFriendList(bool shown) override;
    void BuildVisitorList(bool shown) override;
    void RebuildVisitorList() override;
    void CloseFriendPopup() override;
    void SetFriendListEditMode(bool on) override;
    void LoadFriendProfileImages() override;
    UIElement* FindFriendListWidget(std::string_view name) override;
    int32_t TakeAnsweredRemoval(int64_t asked) override;

    void BuildQuestScrollPanel() override;
    void OpenQuestInfo(int32_t questId) override;
    int32_t OpenQuestId() const override;
    void SetOpenQuestId(int32_t questId) override;
    void OpenDragonNewNameAfterTalk() override;
    void StartQuest(int32_t questId) override;
};
