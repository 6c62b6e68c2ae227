#pragma once
#include <cstdint>

// What the NPC dialogue screen opens with: the login reply's first-entry flag and the talk a tap on
// a locked land asks for.
class SceneNPCTalk {
public:
    static SceneNPCTalk& Get() {
        static SceneNPCTalk instance;
        return instance;
    }

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;

    // What the next opening talks about. Mode 1: why a land of the town is still locked, with the
    // land, the land that must be unlocked first (-1 none) and the reason the town gave.
    int32_t talkMode = 0;
    int32_t tileGroupKey = -1;
    int32_t blockingGroupKey = -1;
    int32_t lockReason = 0;
};
