#pragma once
#include <cstdint>

// The NPC dialogue screen's settings that its openers fill before opening "NPCTalk".
class SceneNPCTalk {
public:
    static SceneNPCTalk& Get() {
        static SceneNPCTalk instance;
        return instance;
    }

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
    // 0: a quest's dialogue.
    int32_t mode = 0;
    int32_t questId = -1;
    // True plays the quest's start script, false its finish script.
    bool startScript = true;
};
