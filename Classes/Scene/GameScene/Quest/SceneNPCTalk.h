#pragma once
// The NPC dialogue screen's inputs: the flag that the login reply sets, and what the opener asks
// it to play.
#include <cstdint>

class SceneNPCTalk {
public:
    static SceneNPCTalk& Get() {
        static SceneNPCTalk instance;
        return instance;
    }

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
    // Mode 0 plays a quest's dialogue: its opening script when `start` is set, else its closing one.
    int32_t mode = 0;
    int32_t questId = -1;
    bool start = false;
};
