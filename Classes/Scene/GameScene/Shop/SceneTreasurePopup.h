#pragma once
// The treasure box popup ("TreasurePopup"). Here only the box it opens on and the hand-over from the
// reply that filled the reward list: the popup then plays the opening and shows the rewards.
#include <cstdint>

class SceneTreasurePopup {
public:
    static SceneTreasurePopup& Get() {
        static SceneTreasurePopup instance;
        return instance;
    }

    // The usable items of the box and of its key (-1: a box that needs no key).
    void SetTreasureBox(int32_t boxItem, int32_t keyItem) {
        boxItemId = boxItem;
        keyItemId = keyItem;
        openRequested = false;
    }
    // The reply has filled the reward list: the opening may play.
    void StartOpenAnimation() { openRequested = true; }

    int32_t boxItemId = -1;
    int32_t keyItemId = -1;
    bool openRequested = false;
};
