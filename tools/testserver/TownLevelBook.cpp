/*
 * Loads the town level table once and turns collected town XP into levels. Settle reads the
 * account's status slots, has Climb work out the level and the XP left, adds the bonus of each
 * level passed and writes the slots back.
 */
#include "TownLevelBook.h"

#include <vector>

#include "HoldingCaps.h"
#include "ServerCsv.h"

namespace server {
TownLevelBook::TownLevelBook(const std::string& root) {
    const CsvTable rows = CsvTable::Read(root + "/master_town_level.csv");
    for (size_t i = 0; i < rows.Rows(); ++i) {
        levels_[static_cast<int>(rows.Int(i, "town_level"))] = {
            rows.Int(i, "required_xp"), rows.Int(i, "bonus_cash"), rows.Int(i, "bonus_gold")};
    }
}

int TownLevelBook::Settle(TownStore& town, int64_t account) const {
    std::vector<int> status = town.Status(account);
    // Without a slot for cash there is no full purse to settle.
    if (status.size() <= kCashSlot) return 0;
    const int before = status[kLevelSlot];
    int64_t xp = status[kXpSlot];
    const int level = Climb(before, xp);
    if (level == before) return 0;
    int64_t gold = status[kGoldSlot];
    int64_t cash = status[kCashSlot];
    // Added level by level, so the room left in the purse shrinks with each bonus.
    for (int reached = before + 1; reached <= level; ++reached) {
        gold += HoldingCaps::PurseRoom(gold, levels_.at(reached).bonusGold, HoldingCaps::kMostGold);
        cash += HoldingCaps::PurseRoom(cash, levels_.at(reached).bonusCash, HoldingCaps::kMostCash);
    }
    town.SetStatusSlot(account, kLevelSlot, level);
    town.SetStatusSlot(account, kXpSlot, xp);
    town.SetStatusSlot(account, kGoldSlot, gold);
    town.SetStatusSlot(account, kCashSlot, cash);
    return level;
}

// If level 1 needs 100 and level 2 needs 200, 350 XP climbs from 1 to 3 with 50 left.
int TownLevelBook::Climb(int level, int64_t& xp) const {
    for (auto current = levels_.find(level); current != levels_.end(); current = levels_.find(level)) {
        // A level that needs nothing, or the last one listed, is never left.
        if (levels_.count(level + 1) == 0 || current->second.requiredXp <= 0 ||
            xp < current->second.requiredXp)
            break;
        xp -= current->second.requiredXp;
        ++level;
    }
    return level;
}
}  // namespace server
