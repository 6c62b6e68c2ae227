#pragma once
// The HUD groups of the town field; slot 4 holds no panel.
#include <cstdint>

enum FieldSubPanel : int32_t {
    EUGMain = 0,
    EUGTaskbar = 1,
    EUGQuestPanel = 2,  // the HUD's quest button, which opens the quest list
    EUGDragonSelect = 3,
    EUGFriendList = 5,
    EUGQuestInfo = 6,
    EUGLeftSideMenu = 7,
    EUGRightSideMenu = 8,
    EUGEditTop = 9,
    EUGEditBottom = 10,
    EUGFriend = 11,
    EUGFriendLeft = 12,
    EUGFriendBottom = 13,
    EUGEnemyList = 14,
    EUGResearchList = 15,
    EUGScreenShot = 16,
    EUGScreenShotBottom = 17,
};

inline constexpr int32_t kFieldSubPanelCount = 18;
