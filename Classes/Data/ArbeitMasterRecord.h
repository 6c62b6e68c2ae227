#pragma once
#include <cstdint>

// Visitor help at one field-object class ("master_arbeit.csv"); the cool-down is kept in seconds.
struct ArbeitMasterRecord {
    int32_t clear_cooltime = 0;
    int32_t reward_from_town_xp = 0;
    int32_t reward_from_gold = 0;
    int32_t reward_from_cash = 0;
    int32_t reward_from_energy = 0;
    int32_t reward_from_heart = 0;
    int32_t reward_to_town_xp = 0;
    int32_t reward_to_gold = 0;
    int32_t reward_to_cash = 0;
    int32_t reward_to_energy = 0;
    int32_t reward_to_heart = 0;
};
