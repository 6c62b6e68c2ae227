#pragma once
// "TreasureCompletePopup": what the player has just received (a treasure box, a package, the daily
// bonus, a collection), read from the shared reward list. The treasure box popup says whether its
// box opened without a key; every other opener leaves that false.
#include "Scene/GameScene/Shop/SceneRewardListPopup.h"

class SceneTreasureCompletePopup : public SceneRewardListPopup {
public:
    static constexpr const char* kName = "TreasureCompletePopup";

    static SceneTreasureCompletePopup& Get();
    static void Register();

    SceneTreasureCompletePopup();
    ~SceneTreasureCompletePopup() override;

    void OnHide() override;

    bool openedWithoutKey = false;

protected:
    std::string MessageKey(const RewardBoxRow::Kinds& kinds) const override;
};
