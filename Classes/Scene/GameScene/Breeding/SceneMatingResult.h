#pragma once
// The hatchery screen's lair total and state flag, which the lair list readers use.
#include <cstdint>

class SceneMatingResult {
public:
    static SceneMatingResult& Get() {
        static SceneMatingResult instance;
        return instance;
    }

    bool shown = false;
    int32_t total = 0;
    bool stateFlag = false;

    bool IsShown() const { return shown; }
};
