#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Data/CostumeSlots.h"
#include "Data/MuseumRewardSlot.h"

// The look the screens give a museum target in the slots the entry does not require.
constexpr CostumeSlots kMuseumDisplayDefaults = {50, 39, 16, 7, 0, 0, 18, 0, 0, 0, 0, 0};

// One museum entry ("museum.csv", or an event entry of the login reply).
struct MuseumMasterRecord {
    bool rewarded = false;
    int32_t chapter_id = 0;
    std::string dragon_name;
    bool dragon_is_hatchling = false;
    int32_t dragon_race = 0;
    CostumeSlots display_costume = kMuseumDisplayDefaults;
    // Costume slot -> the values that match; a slot without an entry is not required.
    std::map<int32_t, std::vector<int32_t>> costume_requirements;
    MuseumRewardSlot rewards[2];
};
