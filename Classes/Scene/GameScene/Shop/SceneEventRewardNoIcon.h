#pragma once
// The text-only reward screen ("EventRewardNoIcon"): an event's title and the names of the rewards
// it granted, handed over before it opens, with the kind and id of the last reward.
#include <cstdint>
#include <string>
#include <vector>

class SceneEventRewardNoIcon {
public:
    static SceneEventRewardNoIcon& Get() {
        static SceneEventRewardNoIcon instance;
        return instance;
    }

    std::string title;
    std::vector<std::string> rewardNames;
    int32_t lastKind = 0;
    int32_t lastId = 0;
};
