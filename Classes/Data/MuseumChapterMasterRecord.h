#pragma once
#include <cstdint>
#include <map>

#include "Data/MuseumChapterRewardMasterRecord.h"

// One museum chapter ("museum_chapter_info.csv", or an event chapter of the login reply).
struct MuseumChapterMasterRecord {
    int32_t min_level = 0;
    int32_t is_event = 0;
    // Seconds of server time; 0 for chapters read from the file.
    int64_t event_start_date = 0;
    int64_t event_end_date = 0;
    std::map<int32_t, MuseumChapterRewardMasterRecord> rewards;
};
