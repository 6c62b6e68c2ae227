#pragma once
// The dragon levels of the server's copy of master_dragon_level_client.csv, the rows the client
// levels a dragon and prices a feed by: the XP that completes each level (the XP counter restarts at
// every level), the hearts one feed costs at a level and the XP it gives.
#include <cstdint>
#include <map>
#include <string>

namespace server {
class DragonLevelBook {
public:
    struct Feed {
        int64_t hearts = 0;  // heart_eat_cnt
        int64_t xp = 0;      // heart_earn_xp
    };

    explicit DragonLevelBook(const std::string& root);

    // Raises `level` while `xp` completes it and the table lists the level, the XP counting on
    // from what was left, never past the table's highest level (the XP beyond it is kept); true
    // when a level was gained.
    bool Climb(int& level, int64_t& xp) const;
    // What one feed of a dragon of the level costs and gives; nothing at or past the table's
    // highest level, where the feed button offers none.
    bool FeedAt(int level, Feed& feed) const;

private:
    struct Level {
        int64_t requiredXp = 0;
        Feed feed;
    };

    std::map<int, Level> levels_;
};
}  // namespace server
