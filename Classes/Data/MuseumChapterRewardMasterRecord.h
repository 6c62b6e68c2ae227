#pragma once
#include <cstdint>

#include "Data/MuseumRewardSlot.h"

// A chapter reward, claimable once clear_count entries of the chapter were claimed.
struct MuseumChapterRewardMasterRecord {
    int32_t clear_count = -1;
    bool rewarded = false;
    MuseumRewardSlot rewards[2];
};
