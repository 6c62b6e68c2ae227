/*
 * Plain values without logic: an id of 0 and empty texts until filled.
 */
#pragma once
#include <cstdint>
#include <string>

// One quest NPC ("master_quest_npc_client.csv").
struct QuestNpcMasterRecord {
    int32_t quest_npc_id = 0;
    std::string name;
    std::string talk_portrait;
    std::string icon;
    std::string disable_icon;
};
