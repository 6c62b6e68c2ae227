#pragma once
// "EventReward": the friend screen's event rewards, read from the shared reward list; the reward
// list popup's twin without a backdrop and with its own messages.
#include "Scene/GameScene/Shop/SceneRewardListPopup.h"

class SceneEventReward : public SceneRewardListPopup {
public:
    static constexpr const char* kName = "EventReward";

    SceneEventReward();

protected:
    std::string MessageKey(const RewardBoxRow::Kinds& kinds) const override;
};
