#pragma once
// The mating request screen's input: the dragon of the town on show the request is for.
#include <cstdint>

class SceneMatingRequest {
public:
    static SceneMatingRequest& Get() {
        static SceneMatingRequest instance;
        return instance;
    }

    void SetTargetDragonNo(int32_t dragonNo) { targetDragonNo = dragonNo; }
    int32_t targetDragonNo = -1;
};
