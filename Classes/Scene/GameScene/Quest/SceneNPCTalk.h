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

    // Opens "NPCTalk" over whatever is on show with a quest's dialogue: its opening script (start)
    // or its closing one.
    static void OpenQuestTalk(int32_t questId, bool start);

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
    // Mode 0 plays a quest's dialogue: its opening script when `start` is set, else its closing one.
    int32_t mode = 0;
    int32_t questId = -1;
    bool start = false;
    // Mode 1 says why a land of the town is still locked: the land, the land that must be unlocked
    // first (-1 none) and the reason the town gave.
    int32_t tileGroupKey = -1;
    int32_t blockingGroupKey = -1;
    int32_t lockReason = 0;
};
