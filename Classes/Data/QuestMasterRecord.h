#pragma once
#include <cstdint>
#include <string>

// One quest: design fields of "master_quest.csv" with the texts of "master_quest_client.csv"
// merged in. Index 0 of the pairs is condition 1, index 1 condition 2.
struct QuestMasterRecord {
    std::string quest_title;
    std::string quest_desc;
    std::string condition_title[2];
    std::string condition_type[2];
    std::string condition_param1[2];
    std::string condition_param2[2];
    std::string condition_image[2];
    bool is_unlock = false;
    int32_t unlock_currency_amount = 0;
    int32_t reward_town_xp = 0;
    int32_t reward_gold = 0;
    int32_t reward_cash = 0;
    int32_t reward_heart = 0;
    int32_t reward_energy = 0;
    std::string quest_reward_items;
    int32_t require_quest_npc_id = 0;
    std::string reward_fobject_id_list;
    // -1 until the row names one.
    int32_t reward_fobject_id = -1;
    int32_t reward_dragon_ball_id = -1;
    int32_t reward_collection_item_id = -1;
    std::string reward_collection_item_id_list;
    int32_t require_town_level_min = 0;
    int32_t require_town_level_max = 0;
    int32_t prev_quest1_id = 0;
    std::string start_npc_script;
    std::string start_npc_script_flag;
    std::string finish_npc_script;
    std::string finish_npc_script_flag;
    int32_t quest_type = 0;
    int32_t quest_order = 0;
};
