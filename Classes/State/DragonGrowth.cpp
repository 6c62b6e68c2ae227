/*
 * Reads the level table as an ordered map, whose last key is the highest level, to price one feed
 * and to turn XP into levels.
 */
#include "State/DragonGrowth.h"

std::optional<DragonFeed> DragonFeedAt(const std::map<int32_t, DragonLevelMasterRecord>& levels,
                                       int32_t level) {
    const auto row = levels.find(level);
    // The missing row is tested first, so rbegin is not reached on an empty table.
    if (row == levels.end() || level >= levels.rbegin()->first) return std::nullopt;
    const DragonLevelMasterRecord& feed = row->second;
    if (feed.heart_eat_cnt < 0 || feed.heart_earn_xp <= 0) return std::nullopt;
    return DragonFeed{feed.heart_eat_cnt, feed.heart_earn_xp};
}

bool ClimbDragonLevel(const std::map<int32_t, DragonLevelMasterRecord>& levels, int32_t& level, int32_t& xp) {
    bool gained = false;
    const int32_t highest = levels.empty() ? 0 : levels.rbegin()->first;
    // With 10 XP needed at level 1, 20 at level 2 and 3 the highest, 35 XP at level 1 ends at
    // level 3 with 5 left.
    for (auto need = levels.find(level); level < highest && need != levels.end() &&
                                         need->second.required_xp > 0 && xp >= need->second.required_xp;
         need = levels.find(level)) {
        xp -= need->second.required_xp;
        ++level;
        gained = true;
    }
    return gained;
}
