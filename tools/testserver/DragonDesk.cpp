#include "DragonDesk.h"

#include "DragonName.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kDragonRefused = -1;      // no rubies for the slot, no such ball or dragon
constexpr int kTakeOutNoRoom = -9;      // get_dragoninven: no room for a dragon where it was asked
constexpr int kDragonNameRefused = -9;  // editname: a name that cannot be used

}  // namespace

DragonDesk::DragonDesk(const std::string& root, AccountLedger& ledger, TownStore& town)
    : ledger_(ledger), town_(town), edits_(town.Store()), occupancy_(root), levels_(root) {
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    slotRubies_ = constants.Constant("DRAGON_INVENTORY_EXPAND_RUBY", -1);
    slotsMax_ = constants.Constant("DRAGON_INVENTORY_MAX", 0);
    // Without its price no slot is sold: a slot for nothing would be a grant the table never made.
    if (slotRubies_ < 0) slotsMax_ = 0;
}

bool DragonDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "dragon" &&
           (action == "master" || action == "get_dragoninven" || action == "add_dragoninven" ||
            action == "change_ball" || action == "sell_dragoninven" || action == "editname" ||
            action == "heart");
}

std::string DragonDesk::ChangeBall(int account, int dragonNo, int ballId) {
    if (!town_.AddBalls(account, ballId, -1) || !town_.SetDragonColumn(account, dragonNo, "ball_id", ballId))
        return StatusOnlyReply(kDragonRefused);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    PutNumber(data, "NO", account);
    PutNumber(data, "DRAGON_BALL_COUNT", static_cast<double>(town_.BallCount(account, ballId)));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string DragonDesk::TakeOutStored(int account, const cJSON* request) {
    const int dragonNo = JsonInt(request, "n");
    // The town takes no more dragons than its slots (MAX_DRAGON).
    if (edits_.CountDragons(account, false) >= town_.Value(account, "MAX_DRAGON"))
        return StatusOnlyReply(kDragonRefused);
    if (!town_.HoldsDragon(account, dragonNo, true)) return StatusOnlyReply(kDragonRefused);
    if (!occupancy_.DragonFits(town_.Store(), account, JsonInt64(request, "x", -1),
                               JsonInt64(request, "y", -1), JsonInt64(request, "d", -1)))
        return StatusOnlyReply(kTakeOutNoRoom);
    if (!town_.SetDragonColumn(account, dragonNo, "stored", 0, true)) return StatusOnlyReply(kDragonRefused);
    const int64_t spot =
        town_.AddFieldObject(account, TownStore::kDragonSpotObject, dragonNo, JsonInt(request, "x"),
                             JsonInt(request, "y"), JsonInt(request, "d"));
    if (spot < 0) return StatusOnlyReply(kDragonRefused);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    cJSON_AddItemToObject(data, "DRAGON_INFO", town_.DragonRecord(account, dragonNo));
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(account, spot));
    return PrintJson(reply.get());
}

std::string DragonDesk::MakeMaster(int account, int dragonNo) {
    // The master leads the town at home: a dragon away at research or in the tournament is not made one.
    if (!town_.HoldsDragonAtHome(account, dragonNo, false)) return StatusOnlyReply(kDragonRefused);
    for (const int64_t other : town_.DragonNumbers(account))
        town_.SetDragonColumn(account, other, "is_master", 0);
    town_.SetDragonColumn(account, dragonNo, "is_master", 1);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    PutNumber(data, "DRAGON_NO", dragonNo);
    return PrintJson(reply.get());
}

std::string DragonDesk::Feed(int account, int dragonNo, int64_t xpSum) {
    if (xpSum <= 0 || !town_.HoldsDragon(account, dragonNo, false)) return StatusOnlyReply(kDragonRefused);
    const Json dragon(town_.DragonRecord(account, dragonNo));
    int level = JsonInt(dragon.get(), "LEVEL", 1);
    int64_t xp = JsonInt64(dragon.get(), "XP", 0);
    int64_t hearts = 0;
    // Each feed gives the XP and costs the hearts of the level the dragon has when it is given.
    for (int64_t left = xpSum; left > 0;) {
        DragonLevelBook::Feed feed;
        if (!levels_.FeedAt(level, feed) || feed.xp > left) return StatusOnlyReply(kDragonRefused);
        left -= feed.xp;
        hearts += feed.hearts;
        xp += feed.xp;
        levels_.Climb(level, xp);
    }
    if (!ledger_.Holds(account, AccountLedger::kHeartCurrency, hearts))
        return StatusOnlyReply(kDragonRefused);
    ledger_.Spend(account, AccountLedger::kHeartCurrency, hearts);
    if (!town_.SetDragonGrowth(account, dragonNo, level, xp)) return StatusOnlyReply(kDragonRefused);
    // The reply goes out with the account's status array, as every successful reply does
    // (GameServer::CarryOwnStatus); the client applies nothing of it: the feeds were shown as they
    // were tapped, and the array could undo feeds tapped after this batch left.
    return "{\"S\":0,\"D\":{}}";
}

std::string DragonDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    const int dragonNo = JsonInt(request.get(), "n");
    if (action == "change_ball") return ChangeBall(account, dragonNo, JsonInt(request.get(), "b"));
    if (action == "get_dragoninven") return TakeOutStored(account, request.get());
    if (action == "master") return MakeMaster(account, dragonNo);
    if (action == "heart") return Feed(account, dragonNo, JsonInt64(request.get(), "h", 0));
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    if (action == "sell_dragoninven") {
        // A stored dragon still at research (left so by an older store) keeps its research.
        if (!town_.HoldsDragonAtHome(account, dragonNo, true) || !town_.RemoveDragon(account, dragonNo))
            return StatusOnlyReply(kDragonRefused);
    } else if (action == "editname") {
        // A name the naming field would not take is answered as one that cannot be used.
        const std::string name = JsonText(request.get(), "m");
        if (!DragonName::Fits(name)) return StatusOnlyReply(kDragonNameRefused);
        if (!town_.RenameDragon(account, dragonNo, name)) return StatusOnlyReply(kDragonRefused);
    } else {  // add_dragoninven
        if (town_.Value(account, "DRAGON_INVENTORY_COUNT") >= slotsMax_ ||
            !ledger_.Holds(account, AccountLedger::kCashCurrency, slotRubies_))
            return StatusOnlyReply(kDragonRefused);
        ledger_.Spend(account, AccountLedger::kCashCurrency, slotRubies_);
        town_.SetValue(account, "DRAGON_INVENTORY_COUNT", town_.Value(account, "DRAGON_INVENTORY_COUNT") + 1);
        ledger_.PutStatus(account, data);
    }
    return PrintJson(reply.get());
}
}  // namespace server
