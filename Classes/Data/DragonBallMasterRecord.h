/*
 * Plain data for a dragon ball, zero or empty until a reader fills it.
 */
#pragma once
#include <cstdint>
#include <string>

// One dragon ball ("master_dragon_ball.csv").
struct DragonBallMasterRecord {
    int32_t ball_id = 0;
    std::string name;
    int32_t type = 0;
    int32_t breath_power = 0;
    int32_t breath_costume_index = 0;
    std::string image;
};
