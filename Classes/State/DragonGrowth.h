#pragma once
// How a dragon grows by feeding, from the dragon level table (master_dragon_level_client.csv): what
// one feed costs and gives, and how the XP climbs the levels. The server keeps the same two rules on
// its copy of the table (DragonLevelBook), so a feed the screen shows is one the server books.
#include <cstdint>
#include <map>
#include <optional>

#include "Data/DragonLevelMasterRecord.h"

struct DragonFeed {
    int32_t hearts = 0;  // heart_eat_cnt
    int32_t xp = 0;      // heart_earn_xp
};

// What one feed of a dragon at the level costs and gives; nothing at or past the table's highest
// level, for a level the table lacks, or for a row whose feed gives no XP (or costs less than no
// hearts): the server refuses such a feed, so the feed button offers none.
std::optional<DragonFeed> DragonFeedAt(const std::map<int32_t, DragonLevelMasterRecord>& levels,
                                       int32_t level);

// Raises `level` while `xp` completes it and the table lists the level with an XP to reach above 0,
// the XP counting on from what was left, never past the table's highest level (XP beyond it is
// kept); true when a level was gained.
bool ClimbDragonLevel(const std::map<int32_t, DragonLevelMasterRecord>& levels, int32_t& level, int32_t& xp);
