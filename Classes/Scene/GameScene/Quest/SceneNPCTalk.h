#pragma once
// The NPC dialogue screen's flag that the login reply sets.
class SceneNPCTalk {
public:
    static SceneNPCTalk& Get() {
        static SceneNPCTalk instance;
        return instance;
    }

    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
};
