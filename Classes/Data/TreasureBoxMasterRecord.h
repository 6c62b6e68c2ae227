#pragma once
#include <cstdint>
#include <string>

// One treasure box type ("master_treasure_box.csv").
struct TreasureBoxMasterRecord {
    std::string name;
    bool is_display_list = false;
    std::string bg_res;
    int32_t row_count = 0;
};
