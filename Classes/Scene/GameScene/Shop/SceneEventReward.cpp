/*
 * Sets up the shared reward list popup under its own name and picks the message by whether the
 * rewards include a dragon.
 */
#include "Scene/GameScene/Shop/SceneEventReward.h"

SceneEventReward::SceneEventReward() : SceneRewardListPopup(kName, "EventReward", false) {}

std::string SceneEventReward::MessageKey(const RewardBoxRow::Kinds& kinds) const {
    return kinds.dragon ? "SceneEventReward.0000" : "SceneEventReward.0001";
}
