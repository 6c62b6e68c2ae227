#pragma once
// The game server's town field actions, decided from the account's town in the store and the
// server's copy of the master tables, and answered from the store:
// - field/harvest_batch {f, a, d, r, t}: each building of "f" must be ready (its production time
//   passed when it was tapped, t - seconds before the request) and pays its master_harvest amounts
//   (gold raised by the harvest buff as the client raises it), its production starting anew; each
//   dragon of "r" must have ended its research, which pays the research's rewards (raised by the
//   research buffs) and is over. One building or dragon that is not ready refuses the whole batch.
//   Each building of "a" must hold a visitor's help not yet collected, which pays the owner's
//   master_arbeit amounts (raised by the help buffs) and is over; each dragon of "d" must carry a
//   mating receipt, whose hearts and gold are paid and which is over. Energy a harvest or a help
//   pays stops at the cap of the town's level.
// - friend/arbeit_batch {a, n, t}: each building of "n" in the town of "a" takes the visitor's
//   help (one help point each, while the visitor has one, and one of the helps the host's town may
//   still receive, while it has one): the building must be of a class that takes help
//   (master_arbeit) and nobody's help may wait there; the visitor is paid the class's visitor
//   amounts and the help waits for the owner (harvest_batch "a"). One that cannot refuses the
//   whole batch. A town that never received a help has the helps a visit's fixture shows left.
// - field/harvest_unlock {n, c}: ends a running production for one cash per started unit of the
//   time left (HARVEST_UNLOCK_WEIGHT_MINUTE seconds) and pays it; the reply names the production's
//   new start (LAST_HARVEST, seconds). Refused with nothing taken when a purse could not take the
//   production's currencies.
// - field/upgrade {f, n, ct, ca}: the master_fobject_upgrade row of the object's class: the object
//   becomes the next class and starts producing anew.
// - tile_group/unlock {i, ct, ca}: gold at the group's town level, or its cash price at any level,
//   once the group before it is unlocked; the group and its linked groups are kept.
// - research/start {dn, fn, ri} and research/unlock {dn, c}: see FieldDeskResearch.cpp.
// Refusals change nothing: -1 when the town does not allow the action, -9 when the price is not held.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "AccountLedger.h"
#include "BuffBook.h"
#include "FieldMasterBook.h"
#include "FieldWorkStore.h"
#include "GameDesk.h"
#include "HelpAllowance.h"
#include "MatingReceiptStore.h"
#include "SessionShelf.h"
#include "TownStore.h"

namespace server {
class FieldDesk : public GameDesk {
public:
    FieldDesk(const std::string& root, const FieldMasterBook& book, AccountLedger& ledger, TownStore& town,
              GameStore& store);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void NoteLogin(int account, const cJSON* reply) override;
    // The account's mating receipts (the sample's stored at its first login).
    void PutLogin(int account, cJSON* data) override;

private:
    std::string HarvestBatch(int account, const cJSON* request);
    std::string HarvestUnlock(int account, const cJSON* request);
    std::string HelpBatch(int account, const cJSON* request);
    // Records the account's help at the host's building and pays the helper; false when it cannot.
    bool Help(int account, int64_t host, int64_t objectNo, int64_t when);
    std::string Upgrade(int account, const cJSON* request);
    std::string UnlockTileGroup(int account, const cJSON* request);
    std::string StartResearch(int account, const cJSON* request);
    std::string UnlockResearch(int account, const cJSON* request);

    // Collects one building's production tapped at `when`; false when it is not ready then.
    bool CollectBuilding(int account, int64_t objectNo, int64_t when, cJSON* harvested);
    // Ends a dragon's research ended by `when` and pays its rewards; false when there is none.
    bool CollectResearch(int account, int64_t dragonNo, int64_t when);
    // Pays and ends a visitor's help at the building; false when none waits there.
    bool CollectHelp(int account, int64_t objectNo);
    // Pays and ends the mating receipt of the dragon; false when none waits on it.
    bool CollectReceipt(int account, int64_t dragonNo);
    void PayHarvest(int account, const FieldMasterBook::Harvest& harvest, bool goldBuff);
    // Adds to a currency of the status array (0 gold ... 3 heart) or to the town XP.
    void Grant(int account, int currency, int64_t amount);
    bool UnlockAllowed(int account, int groupId, const FieldMasterBook::TileGroup& group, bool cash);
    // The success reply: the data with the account's status array.
    std::string Answer(int account, cJSON* data, cJSON* events = nullptr) const;
    static int64_t Now();

    static constexpr int kRefused = -1;
    static constexpr int kGold = 0, kCash = 1, kEnergy = 2, kHeart = 3;
    // How much earlier than the server's clock the client may have judged a timer.
    static constexpr int64_t kClockSkewSeconds = 5;
    // The duration of a research starting now: the login's forced time once, else the master's.
    int64_t ResearchSeconds(int account, int researchId, const FieldMasterBook::Research& research);

    AccountLedger& ledger_;
    TownStore& town_;
    FieldWorkStore work_;
    MatingReceiptStore receipts_;
    const FieldMasterBook& book_;
    BuffBook buffs_;
    const HelpAllowance helpsLeft_;
    std::mutex mutex_;
    SessionShelf<std::map<int, int64_t>> forcedResearchSeconds_;  // per login: research -> seconds
};
}  // namespace server
