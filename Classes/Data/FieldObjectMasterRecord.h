#pragma once
#include <cstdint>
#include <string>

#include "Data/CostumeSlots.h"

// One field-object class of "master_field_object.csv".
struct FieldObjectMasterRecord {
    int32_t id = 0;
    std::string name;
    std::string sprite;
    CostumeSlots costume{};
    std::string image;
    std::string image_for_inven;
    std::string image_flip;
    float item_scale = 0.0f;
    int32_t item_offset_x = 0;
    int32_t item_offset_y = 0;
    std::string picking_sound;
    // Path tags such as "/lair/", each a word between two slashes.
    std::string stringid;
    int32_t overlap = 0;
    int32_t sell_currency_type = 0;
    int32_t sell_currency_amount = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool is_unique = false;
    int32_t is_goto_inventory = 0;
    bool is_limit_building = false;
    std::string script;
};
