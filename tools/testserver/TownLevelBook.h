#pragma once
// The town levels of the server's copy of master_town_level.csv: the town XP each level needs to
// reach the next (the XP counter restarts at every level) and the cash and gold a town receives on
// reaching a level (the energy cap at each level is HoldingCaps').
#include <cstdint>
#include <map>
#include <string>

#include "TownStore.h"

namespace server {
class TownLevelBook {
public:
    explicit TownLevelBook(const std::string& root);

    // Raises the account's level while its XP reaches what the level needs and the table lists a
    // next level, the XP counting on from what was left, and pays each level reached its bonus
    // within the purse's caps.
    // The new level, or 0 when the level stayed. The caller holds the action's transaction.
    int Settle(TownStore& town, int64_t account) const;
    // The level a town of `level` with `xp` town XP reaches by the rule Settle applies; `xp` keeps
    // what is left at that level.
    int Climb(int level, int64_t& xp) const;

    static constexpr size_t kLevelSlot = 0;
    static constexpr size_t kXpSlot = 1;
    static constexpr size_t kGoldSlot = 2;
    static constexpr size_t kCashSlot = 3;

private:
    struct Level {
        int64_t requiredXp = 0;
        int64_t bonusCash = 0;
        int64_t bonusGold = 0;
    };

    std::map<int, Level> levels_;
};
}  // namespace server
