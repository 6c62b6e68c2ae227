#pragma once
// The collection book ("Collection"). Here only the reward of a completed set: the book writes the
// set it asks the reward for before it sends collection/reward, and the reply has the book grant it.
#include <cstdint>

class SceneCollection {
public:
    static SceneCollection& Get() {
        static SceneCollection instance;
        return instance;
    }

    // Grants the reward of the set asked for: with the flag clear the set's required items leave the
    // own town first; then the reward is added to the town and to the reward list, "Loading" closes
    // and "TreasureCompletePopup" shows the list. False when the set is unknown.
    bool SetCollectionReward(int32_t flag);

    int32_t rewardCollectionId = -1;  // the set whose reward was asked for
};
