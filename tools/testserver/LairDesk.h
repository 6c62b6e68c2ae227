#pragma once
// The game server's hatchery and matings, kept in the store (HatcheryStore) and checked against it:
// - lair/list: the account's eggs and the matings that laid them (the sample hatchery is stored
//   for an account at its first login).
// - lair/unlock: hatches an egg at once for one ruby per started LAIR_UNLOCK_WEIGHT_MINUTE left;
//   lair/drop: discards an egg; lair/place: the ready egg becomes a standing dragon of the store's
//   numbering, with the typed name and the egg's race, level and parts, on a spot of its own;
//   -9 when the cells are not free for a dragon or not on the town's unlocked land (FieldOccupancy).
// - a present's dragon (GiftDesk) is laid as an egg ready to hatch, in a free lair only.
// - lair/upgrade: the next expansion step (master_lair_expand.csv) for its currency and amount.
// - mating/request: the account's standing dragon with a standing dragon of the partner's town
//   (the costume text must be the partner's first ten parts) lays an egg in each free lair, two at
//   most, for the gold and energy the client shows (lowered by the login's mating buffs); both
//   dragons cool down until the last egg hatches (the reply's COOLTIME_MATING, seconds) and the
//   partner's town has one mating less today.
//   The parts-grade support ("h") is refused with nothing taken: the eggs are fixed combinations
//   of the parents' parts, which the support would not change, and no desk raises a town's parts
//   grade, so the request screen never offers it.
// - mating/unlock: ends both cool-downs for one ruby per started MATING_UNLOCK_WEIGHT_MINUTE left
//   on each.
// A price is accepted as the client worked it out a few seconds earlier; a request the stored
// state does not allow is refused with the client's status and changes nothing.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "AccountLedger.h"
#include "BuffBook.h"
#include "DailyCounters.h"
#include "FieldOccupancy.h"
#include "GameDesk.h"
#include "HatcheryStore.h"
#include "TownStore.h"

namespace server {
class LairDesk : public GameDesk {
public:
    LairDesk(const std::string& root, AccountLedger& ledger, TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void NoteLogin(int account, const cJSON* reply) override;
    // A present's dragon (a gift row's "REWARD_DATA": RACE, LEVEL, COSTUMES) comes as an egg, ready
    // to hatch, in a free lair, laid by the giver `from`; the hatchery's lair list then goes into
    // `data`. False, and nothing laid, when every lair is taken. With `laidFirst` the new egg leads
    // that list (a box's reward, whose dragon the client draws from the list's first row).
    bool LayPresentEgg(int account, const cJSON* described, int64_t from, cJSON* data,
                       bool laidFirst = false);

private:
    std::string LairList(int account);
    std::string Unlock(int account, int lairNo, int declared);
    std::string Drop(int account, int lairNo);
    std::string Place(int account, const cJSON* request);
    std::string Upgrade(int account, int currency, int amount);
    std::string Mate(int account, const cJSON* request);
    std::string EndCooldowns(int account, const cJSON* request);
    // Stores the sample hatchery for an account that never had one.
    void SeedHatchery(int account);
    int Capacity(int account);
    void CountLairs(int account);
    std::string StatusReply(int account, const std::map<std::string, int64_t>& put = {});

    AccountLedger& ledger_;
    TownStore& town_;
    HatcheryStore hatchery_;
    FieldOccupancy occupancy_;
    BuffBook buffs_;
    const DailyCounters dailyCounts_;
    std::string sampleHatchery_;                      // the lair list fixture's text
    std::map<int, std::pair<int, int>> expandSteps_;  // step -> currency type, amount
    std::map<int, int> expandLairs_;                  // step -> lairs it adds
    int baseLairs_ = 2;                               // MAX_LAIR_CNT_IN_TOWN
    // LAIR_ and MATING_UNLOCK_WEIGHT_MINUTE in seconds; a table without them reads 0, as the client's.
    int64_t unlockSecondsPerRuby_ = 0;
    int64_t matingSecondsPerRuby_ = 0;
    int visitMatings_ = 0;  // the matings a friend's town that never mated here has left, as its visit shows
};
}  // namespace server
