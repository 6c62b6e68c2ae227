#pragma once
// The most a town holds of each currency and of each thing of its bag, the caps the client judges
// with: gold, rubies and hearts by the purse's fixed caps, energy by the max_energy of the town's
// level (master_town_level.csv; a level the table lacks holds none), and the bag's counts by the
// MAX_ITEM_CNT_* constants of master_constants_client.csv, a usable item that opens a treasure box
// by the treasure cap (master_usable_item.csv); and the most each place of the status array holds
// as the client reads it. Every grant and every check of a cap asks here.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace server {
class HoldingCaps {
public:
    static constexpr int64_t kMostGold = 999999999;
    static constexpr int64_t kMostCash = 99999;
    static constexpr int64_t kMostHearts = 9999999;
    static constexpr int64_t kNoCap = -1;

    explicit HoldingCaps(const std::string& root);

    // The most of the currency (0 gold, 1 cash, 2 energy, 3 heart) a town of the level holds;
    // kNoCap for a code that names no currency.
    int64_t Currency(int currency, int townLevel) const;
    // The most of one bag entry (object kind 1 field object, 3 dragon ball, 4 collection item,
    // 6 usable item); kNoCap for a kind the bag does not keep.
    int64_t Bag(int kind, int id) const;
    // What of `amount` a purse holding `held` takes under `cap`: the part past the cap is not
    // given, and a purse already past it takes nothing. kNoCap takes it all.
    static int64_t PurseRoom(int64_t held, int64_t amount, int64_t cap);
    // What of `count` a bag entry holding `held` takes under `cap`, as the client's bag adds it: a
    // new entry starts at 1 whatever the cap, an entry grows up to its cap and no further.
    static int64_t BagRoom(int64_t held, int64_t count, int64_t cap);
    // The most the status array's place `slot` (0 level, 1 town XP, 2 gold, 3 cash, 4 energy,
    // 5 hearts, 6 next-energy time, 7 parts grade, 8 complete flag) carries as the client reads it:
    // the purses' caps, the complete flag 1, and for the figures without a cap of their own (XP
    // grows on at the last level, packs carry energy past the level's maximum) what a 32-bit number
    // holds. The level is held there too: the server never climbs past the table's last level, the
    // client holds an array's level past it at that row, and a visit shows a sample friend's town
    // at the level its list names. The store keeps no figure past it.
    int64_t Slot(size_t slot) const;

private:
    std::map<int, int64_t> maxEnergy_;  // town level -> max_energy
    std::set<int> treasureItems_;       // usable items that open a treasure box
    int64_t fieldObjects_ = 0;
    int64_t dragonBalls_ = 0;
    int64_t collection_ = 0;
    int64_t usableNormal_ = 0;
    int64_t usableTreasure_ = 0;
};
}  // namespace server
