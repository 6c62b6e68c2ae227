/*
 * Chooses the message of the reward list popup: one text by default, and after a box opened
 * without a key one of three, by whether the rewards hold a dragon, other things or both.
 */
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"

#include "UI/KeptScene.h"

SceneTreasureCompletePopup& SceneTreasureCompletePopup::Get() {
    return KeptScene<SceneTreasureCompletePopup>::Get();
}

void SceneTreasureCompletePopup::Register() { KeptScene<SceneTreasureCompletePopup>::Register(kName); }

SceneTreasureCompletePopup::SceneTreasureCompletePopup()
    : SceneRewardListPopup(kName, "InventoryTreasureCompletePopup", true) {
    KeptScene<SceneTreasureCompletePopup>::Keep(this);
}

SceneTreasureCompletePopup::~SceneTreasureCompletePopup() {
    KeptScene<SceneTreasureCompletePopup>::Forget(this);
}

void SceneTreasureCompletePopup::OnHide() {
    // Left set, the flag would give the keyless wording to the next opener that does not write it.
    openedWithoutKey = false;
    SceneRewardListPopup::OnHide();
}

std::string SceneTreasureCompletePopup::MessageKey(const RewardBoxRow::Kinds& kinds) const {
    if (!openedWithoutKey) return "SceneTreasureCompletePopup.0003";
    if (kinds.dragon)
        return kinds.other ? "SceneTreasureCompletePopup.0000" : "SceneTreasureCompletePopup.0001";
    return "SceneTreasureCompletePopup.0002";
}
