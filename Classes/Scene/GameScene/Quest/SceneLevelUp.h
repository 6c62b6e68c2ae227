#pragma once
// The town level-up screen ("LevelUp"): the level it celebrates, handed over before it opens.
#include <cstdint>

class SceneLevelUp {
public:
    static SceneLevelUp& Get() {
        static SceneLevelUp instance;
        return instance;
    }

    int32_t level = 0;
};
