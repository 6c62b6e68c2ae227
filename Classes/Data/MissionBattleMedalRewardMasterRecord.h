#pragma once
#include <cstdint>

// The reward of one medal: a currency (object kind 5, ref id the currency code) or -1 for a word
// the table does not know.
struct MedalReward {
    int32_t ref_id = -1;
    int32_t object_kind = 0;
    int32_t count = 0;
};

// Medal thresholds and rewards against one enemy ("mission_battle_medal_reward.csv"); entry 0 is
// the gold medal (3 medals), 1 silver, 2 bronze.
struct MissionBattleMedalRewardMasterRecord {
    int32_t win_cnt[3] = {0, 0, 0};
    MedalReward rewards[3];
};
