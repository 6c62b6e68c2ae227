#pragma once
// The game server's dragon requests, applied to the account's dragons in the store:
// dragon/editname renames one of its dragons, dragon/master makes the chosen dragon the master,
// dragon/get_dragoninven takes a stored dragon out and sets it where it was asked (while the town
// has a free dragon slot; -9 where a dragon may not stand, FieldOccupancy, as lair/place answers),
// dragon/add_dragoninven spends the slot's rubies for one more storage slot (up to the most there
// may be), dragon/change_ball gives a dragon one of the account's balls, and
// dragon/sell_dragoninven removes a stored dragon that is not away (TownStore::Away), and dragon/heart
// {"n","h"} stores a batch of feeds of a standing dragon: `h` is the XP the batch gave (the sum of each
// feed's heart_earn_xp, as the client adds it up), replayed feed by feed from the dragon's stored level, each
// feed costing the hearts of the level it was given at and levelling the dragon as the client does. A batch
// the feeds of the table cannot add up to, one past the highest level, or one whose hearts the account lacks
// is refused whole. The slot's price and the most slots there may be are those of the constants table the
// client reads (DRAGON_INVENTORY_EXPAND_RUBY, DRAGON_INVENTORY_MAX). A request for a dragon, ball or ruby the
// account does not hold is refused (-1).
#include <string>

#include "AccountLedger.h"
#include "DragonLevelBook.h"
#include "FieldOccupancy.h"
#include "GameDesk.h"
#include "TownEditStore.h"
#include "TownStore.h"

namespace server {
class DragonDesk : public GameDesk {
public:
    DragonDesk(const std::string& root, AccountLedger& ledger, TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    std::string ChangeBall(int account, int dragonNo, int ballId);
    std::string TakeOutStored(int account, const cJSON* request);
    std::string MakeMaster(int account, int dragonNo);
    std::string Feed(int account, int dragonNo, int64_t xpSum);

    AccountLedger& ledger_;
    TownStore& town_;
    TownEditStore edits_;
    const FieldOccupancy occupancy_;
    const DragonLevelBook levels_;
    int64_t slotRubies_ = 0;  // DRAGON_INVENTORY_EXPAND_RUBY
    int64_t slotsMax_ = 0;    // DRAGON_INVENTORY_MAX
};
}  // namespace server
