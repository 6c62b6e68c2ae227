#pragma once
// The town field's side of what it hands the other features: Links() finds each view, when called,
// on the field the scene manager holds then. The scene implements the views, save what is shown on
// the town: its IsHeld() must answer without making the field, so that view is served here, each
// call acting on the field held then. The feature registration hands out Links().
#include "Scene/GameScene/Field/FieldLinks.h"
#include "Scene/GameScene/Field/TownOnShow.h"

class FieldFeatureLinks final : public TownOnShow {
public:
    static FieldLinks Links();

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
};
