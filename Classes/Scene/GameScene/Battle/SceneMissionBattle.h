#pragma once
// The mission battle screen's input: the enemy's position in the enemy list, which it sends as the
// mission number when the battle starts.
#include <cstdint>

class SceneMissionBattle {
public:
    static SceneMissionBattle& Get() {
        static SceneMissionBattle instance;
        return instance;
    }

    int32_t missionNo = -1;
};
