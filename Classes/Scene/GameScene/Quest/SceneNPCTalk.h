#pragma once
#include <cstdint>

// The NPC dialogue screen's flag that the login reply sets.
class SceneNPCTalk {
public:
    static SceneNPCTalk& Get() {
        static SceneNPCTalk instance;
        return instance;
    }

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
    // What the screen plays when it opens: mode 0 a quest's dialogue, of that quest, its starting
    // script when the start flag is set.
    int32_t mode = 0;
    int32_t questId = 0;
    bool questStart = false;
};
