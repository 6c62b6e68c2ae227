#pragma once
#include <cstdint>
#include <string>

#include "Data/CostumeSlots.h"

// One walking NPC class ("master_npc_template.csv").
struct NpcTemplateMasterRecord {
    int32_t npc_classid = 0;
    int32_t speed = 0;
    std::string sprite;
    CostumeSlots costume{};
    int32_t talk_type = 0;
    std::string talk_interval_sec;
    std::string script;
    std::string script_touch;
    std::string script_friend;
    std::string script_dragon_levelup;

    // Milliseconds a walk of the given cells lasts; a speed of 0 or less makes the walk instant.
    int64_t WalkTimeMs(int32_t cells) const { return speed > 0 ? int64_t{cells} * 10000 / speed : 0; }
};
