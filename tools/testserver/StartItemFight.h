#pragma once
// How the start items a fight was paid for change the sample script it plays (the scripts are the
// server's samples; these rules are its own). The win-rate item takes kWinRateSharePercent off every
// blow the enemy deals (rounded down); the potion brings the dragon back to its full HP once, on the
// first blow that would fell it, and that turn shows the HP gained as a negative enemy attack, which
// the battle screen draws as a heal. A script the items leave with both fighters standing after its
// last turn goes on with the script's turns again from the first, dropping nothing more, until one
// falls; the turns keep the script's padded keys ("TURN_01"), so at most kMostTurns.
#include "ServerJson.h"

namespace server {
class StartItemFight {
public:
    static constexpr int kWinRateSharePercent = 30;
    static constexpr int kMostTurns = 99;

    struct Items {
        bool winRate = false;  // 1003
        bool potion = false;   // 1004
    };

    // The script's RESULT as the items play it (a copy of it when no item changes a fight); null
    // when the fight would not end within kMostTurns.
    static Json Play(const cJSON* result, Items items);
};
}  // namespace server
