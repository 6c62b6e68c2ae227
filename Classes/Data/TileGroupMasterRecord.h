#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One land of 9 x 9 cells ("master_tile_group.csv" with "master_tile_unlock_text.csv" merged in).
// The id gives its place: column = id mod 100, row = id div 100.
struct TileGroupMasterRecord {
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t rep_object_id = 0;
    int32_t prev_town_level = 0;
    int32_t currency_type = 0;
    int32_t currency_amount = 0;
    int32_t cash_unlock_amount = 0;
    std::vector<int32_t> ref_tile_group_ids;
    std::string tile_name;
    int32_t far_level = 0;
    std::string prereq_npc_script;
    std::string prereq_npc_script_flag;
    std::string level_npc_script;
    std::string level_npc_script_flag;
    std::string far_npc_script;
    std::string far_npc_script_flag;
};

constexpr int32_t kLandCells = 9;

// The land that holds the cell.
inline int32_t TileGroupIdOfCell(int32_t x, int32_t y) { return x / kLandCells + (y / kLandCells) * 100; }
