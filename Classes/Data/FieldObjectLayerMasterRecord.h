#pragma once
#include <cstdint>
#include <string>

// The ground layer of a field-object class ("master_field_object_layer.csv").
struct FieldObjectLayerMasterRecord {
    int32_t id = 0;
    std::string land_image_name;
    std::string land_sprite_name;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t size_x = 0;
    int32_t size_y = 0;
    bool object_build_flag = false;
    bool npc_walk_flag = false;
};
