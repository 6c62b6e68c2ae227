#include "DragonLevelBook.h"

#include "ServerCsv.h"

namespace server {
DragonLevelBook::DragonLevelBook(const std::string& root) {
    const CsvTable table = CsvTable::Read(root + "/master_dragon_level_client.csv");
    for (size_t i = 0; i < table.Rows(); ++i) {
        Level& level = levels_[static_cast<int>(table.Int(i, "dragon_level"))];
        level.requiredXp = table.Int(i, "required_xp");
        level.feed = {table.Int(i, "heart_eat_cnt"), table.Int(i, "heart_earn_xp")};
    }
}

bool DragonLevelBook::Climb(int& level, int64_t& xp) const {
    bool gained = false;
    // Each level's XP completes it up to the table's highest level, where feeding stops too: there
    // (and past it, for a dragon an older table levelled) the XP only adds up.
    const int highest = levels_.empty() ? 0 : levels_.rbegin()->first;
    for (auto need = levels_.find(level); level < highest && need != levels_.end() &&
                                          need->second.requiredXp > 0 && xp >= need->second.requiredXp;
         need = levels_.find(level)) {
        xp -= need->second.requiredXp;
        ++level;
        gained = true;
    }
    return gained;
}

bool DragonLevelBook::FeedAt(int level, Feed& feed) const {
    const auto row = levels_.find(level);
    if (row == levels_.end() || levels_.empty() || level >= levels_.rbegin()->first) return false;
    feed = row->second.feed;
    return feed.hearts >= 0 && feed.xp > 0;
}
}  // namespace server
