/*
 * Carries out the field, research, tile-group and friend-help actions against the store. Reply
 * parses the body and picks a handler, which checks the request against the master tables and the
 * account's holdings, changes the store, moves the currencies and builds its reply with Answer. A
 * batch is worked through record by record, and the first record that fails turns the whole reply
 * into a refusal. Declared prices are compared with the server's own figures, and tap times are
 * converted to the server's clock. The buffs that raise harvests and helps are noted at login,
 * before the actions that use them.
 */
#include "FieldDesk.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ActionScope.h"
#include "FieldOccupancy.h"
#include "FinishPrice.h"
#include "QuestCounter.h"
#include "ServerClock.h"
#include "ServerJson.h"
#include "TownLevelBook.h"

namespace server {
namespace {
constexpr int kTileGroupCells = FieldOccupancy::kLandCells;
// The visits' helps the account has left, as the login reports them.
constexpr const char* kHelpPoints = "ARBEIT_POINT";

// One record of a batch: the number of the thing tapped (a building, a dragon or a research,
// depending on the list) and the seconds into the batch at which it was tapped.
struct BatchEntry {
    int64_t number = 0;
    int64_t seconds = 0;
};

// "number,seconds|number,seconds": the records of one list of the harvest batch; false when the
// text is not such a list.
bool ReadBatchList(const cJSON* request, const char* key, std::vector<BatchEntry>& entries) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(request, key);
    // A list left out of the request counts as empty, not as an error.
    if (item == nullptr) return true;
    if (!cJSON_IsString(item)) return false;
    const std::string text = item->valuestring;
    size_t start = 0;
    // "7,12|9,15" gives the records {7, 12} and {9, 15}. A bar at the very end adds no record,
    // since `start` then equals the size, but an empty record between two bars has no comma and
    // fails the list.
    while (start < text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        const std::string record = text.substr(start, end - start);
        const size_t comma = record.find(',');
        if (comma == std::string::npos) return false;
        const std::optional<int64_t> number = WholeNumber(record.substr(0, comma));
        const std::optional<int64_t> seconds = WholeNumber(record.substr(comma + 1));
        if (!number || !seconds || *number <= 0) return false;
        entries.push_back({*number, *seconds});
        start = end + 1;
    }
    return true;
}

}  // namespace

FieldDesk::FieldDesk(const std::string& root, const FieldMasterBook& book, AccountLedger& ledger,
                     TownStore& town, GameStore& store)
    : ledger_(ledger), town_(town), work_(store), receipts_(town), book_(book), helpsLeft_(root) {}

// Reply takes whatever it does not test for as an upgrade, so an action added here needs its own
// branch there.
bool FieldDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "field")
        return action == "harvest_batch" || action == "harvest_unlock" || action == "upgrade";
    if (category == "research") return action == "start" || action == "unlock";
    if (category == "friend") return action == "arbeit_batch";
    return category == "tile_group" && action == "unlock";
}

std::string FieldDesk::Reply(int account, const std::string& category, const std::string& action,
                             const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    if (!cJSON_IsObject(request.get())) return StatusOnlyReply(kRefused);
    if (category == "research")
        return action == "start" ? StartResearch(account, request.get())
                                 : UnlockResearch(account, request.get());
    if (category == "tile_group") return UnlockTileGroup(account, request.get());
    if (category == "friend") return HelpBatch(account, request.get());
    if (action == "harvest_batch") return HarvestBatch(account, request.get());
    if (action == "harvest_unlock") return HarvestUnlock(account, request.get());
    return Upgrade(account, request.get());
}

int64_t FieldDesk::Now() { return NowSeconds(); }

// Takes ownership of `data` and `events`, which become part of the reply and are freed with it.
// The status is put in here, so the currencies have to be moved before this call for the reply to
// show them.
std::string FieldDesk::Answer(int account, cJSON* data, cJSON* events) const {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    ledger_.PutStatus(account, data);
    cJSON_AddItemToObject(reply.get(), "D", data);
    if (events != nullptr) cJSON_AddItemToObject(reply.get(), "E", events);
    return PrintJson(reply.get());
}

// Amounts of 0 or less pay nothing, so callers can run through the currencies without testing each
// one. Town XP takes its own call to the ledger, apart from the other currencies.
void FieldDesk::Grant(int account, int currency, int64_t amount) {
    if (amount <= 0) return;
    if (currency != FieldMasterBook::kTownXp) {
        ledger_.Grant(account, currency, amount);
        return;
    }
    ledger_.GrantTownXp(account, amount);
}

// Only gold has a buff in a building's harvest, and the client pays one more with it.
void FieldDesk::PayHarvest(int account, const FieldMasterBook::Harvest& harvest, bool goldBuff) {
    for (int currency = 0; currency < FieldMasterBook::kCurrencies; ++currency) {
        int64_t paid = harvest.caps[currency];
        if (paid <= 0) continue;
        const int percent =
            goldBuff && currency == kGold ? buffs_.Value(account, "harvest_acquire_gold_rate_up") : 0;
        // With a 10 percent buff, 250 gold pays 250 + 25 + 1 = 276. The division drops the
        // fraction, and the extra one is added only when there is a buff.
        if (percent > 0) paid += paid * percent / 100 + 1;
        Grant(account, currency, paid);
    }
}

// Collects one tapped building and restarts its production. The new stamp is stored before the
// yield is paid, so a failed update pays nothing, and a second record for the same building in one
// batch is judged against the stamp the first one left.
bool FieldDesk::CollectBuilding(int account, int64_t objectNo, int64_t when, cJSON* harvested) {
    std::optional<FieldWorkStore::Object> object = work_.FindObject(account, objectNo);
    const FieldMasterBook::Harvest* harvest = object ? book_.HarvestOf(object->masterId) : nullptr;
    if (harvest == nullptr || harvest->cooltime <= 0) return false;
    const int64_t last = JsonInt64(object->extra.get(), "LAST_HARVEST", 0);
    // The allowance lets a tap through that came slightly early by the server's clock: with a last
    // harvest at 1000 and a cooltime of 300, the tap must be no earlier than 1300 less
    // kClockSkewSeconds.
    if (when + kClockSkewSeconds - last < harvest->cooltime) return false;
    // Stamped with the time of the tap, not of the request's handling, so the wait for the next
    // harvest starts when the player collected.
    PutNumber(object->extra.get(), "LAST_HARVEST", static_cast<double>(when));
    if (!work_.UpdateObject(account, objectNo, object->masterId, object->extra.get())) return false;
    PayHarvest(account, *harvest, true);
    QuestCounter(town_.Store()).Count(account, "Harvest", object->masterId);
    const std::string key = std::to_string(objectNo);
    // A building collected twice in one batch keeps a single entry with its last stamp; without
    // the removal the object would hold two items of the same name.
    cJSON_DeleteItemFromObjectCaseSensitive(harvested, key.c_str());
    cJSON_AddNumberToObject(cJSON_AddObjectToObject(harvested, key.c_str()), "LAST_HARVEST",
                            static_cast<double>(when));
    return true;
}

// Gives one help to a host's building: marks it with the visitor and the time, counts one off the
// host's helps and one off the visitor's points, and pays the visitor. The owner's share is paid
// later, when CollectHelp clears the mark.
bool FieldDesk::Help(int account, int64_t host, int64_t objectNo, int64_t when) {
    std::optional<FieldWorkStore::Object> object = work_.FindObject(host, objectNo);
    const FieldMasterBook::Arbeit* arbeit = object ? book_.ArbeitOf(object->masterId) : nullptr;
    const int64_t points = town_.Value(account, kHelpPoints);
    // A building that still carries a visitor's mark takes no second help, so a batch that names
    // the same building twice is refused as well.
    if (arbeit == nullptr || points < 1 || helpsLeft_.Of(town_, host).helps < 1 ||
        JsonInt64(object->extra.get(), "ARBEIT_ACCOUNT_NO", -1) > 0)
        return false;
    PutNumber(object->extra.get(), "ARBEIT_ACCOUNT_NO", account);
    PutNumber(object->extra.get(), "ARBEIT_TIME", static_cast<double>(when));
    if (!work_.UpdateObject(host, objectNo, object->masterId, object->extra.get())) return false;
    if (!helpsLeft_.CountOne(town_, host)) return false;
    town_.SetValue(account, kHelpPoints, points - 1);
    for (int currency = 0; currency < FieldMasterBook::kCurrencies; ++currency)
        Grant(account, currency, arbeit->visitor[currency]);
    return true;
}

std::string FieldDesk::HelpBatch(int account, const cJSON* request) {
    std::vector<BatchEntry> helps;
    const int64_t host = JsonInt64(request, "a", 0);
    const int64_t sent = JsonInt64(request, "t", 0);
    if (host == account || !town_.Exists(host) || !ReadBatchList(request, "n", helps) || sent < 0)
        return StatusOnlyReply(kRefused);
    const int64_t now = Now();
    for (const BatchEntry& entry : helps) {
        // Dated by the same rule as the taps in HarvestBatch, from the seconds between the record
        // and the sending of the batch.
        if (!Help(account, host, entry.number, now - std::max<int64_t>(sent - entry.seconds, 0)))
            return StatusOnlyReply(kRefused);
    }
    return Answer(account, cJSON_CreateObject());
}

// Pays the owner for a help a visitor left. Removing both marks opens the building to the next
// helper, and the update is stored before any currency is granted.
bool FieldDesk::CollectHelp(int account, int64_t objectNo) {
    // Indexed by currency number, so the order must follow FieldMasterBook's currencies. The empty
    // name stands for a currency without a buff, which is paid as the table gives it.
    static const char* const kHelpBuffs[FieldMasterBook::kCurrencies] = {
        "harvest_arbeit_acquire_gold_rate_up", "", "harvest_arbeit_acquire_energy_rate_up",
        "harvest_arbeit_acquire_heart_rate_up", "harvest_arbeit_acquire_town_xp_rate_up"};
    std::optional<FieldWorkStore::Object> object = work_.FindObject(account, objectNo);
    const FieldMasterBook::Arbeit* arbeit = object ? book_.ArbeitOf(object->masterId) : nullptr;
    if (arbeit == nullptr || JsonInt64(object->extra.get(), "ARBEIT_ACCOUNT_NO", -1) <= 0) return false;
    cJSON_DeleteItemFromObjectCaseSensitive(object->extra.get(), "ARBEIT_ACCOUNT_NO");
    cJSON_DeleteItemFromObjectCaseSensitive(object->extra.get(), "ARBEIT_TIME");
    if (!work_.UpdateObject(account, objectNo, object->masterId, object->extra.get())) return false;
    for (int currency = 0; currency < FieldMasterBook::kCurrencies; ++currency) {
        const int64_t amount = arbeit->owner[currency];
        Grant(account, currency,
              *kHelpBuffs[currency] ? buffs_.Raised(account, amount, kHelpBuffs[currency]) : amount);
    }
    return true;
}

// A dragon without a receipt makes this fail, and HarvestBatch then refuses the batch.
bool FieldDesk::CollectReceipt(int account, int64_t dragonNo) {
    const std::optional<MatingReceiptStore::Receipt> receipt = receipts_.Take(account, dragonNo);
    if (!receipt) return false;
    Grant(account, kHeart, receipt->heart);
    Grant(account, kGold, receipt->gold);
    return true;
}

// Reads all four lists before it changes anything, so a malformed one is refused at the start. The
// records are then collected in a fixed order: buildings, researches, helps, matings.
std::string FieldDesk::HarvestBatch(int account, const cJSON* request) {
    std::vector<BatchEntry> buildings, helps, matings, researches;
    const int64_t sent = JsonInt64(request, "t", 0);
    if (!ReadBatchList(request, "f", buildings) || !ReadBatchList(request, "a", helps) ||
        !ReadBatchList(request, "d", matings) || !ReadBatchList(request, "r", researches) || sent < 0)
        return StatusOnlyReply(kRefused);
    const int64_t now = Now();
    // Each record was tapped its list's seconds after the batch opened, `sent` seconds before now.
    auto tapped = [&](const BatchEntry& entry) { return now - std::max<int64_t>(sent - entry.seconds, 0); };
    Json data(cJSON_CreateObject());
    cJSON* harvested = cJSON_AddObjectToObject(data.get(), "HARVEST");
    for (const BatchEntry& entry : buildings) {
        if (!CollectBuilding(account, entry.number, tapped(entry), harvested))
            return StatusOnlyReply(kRefused);
    }
    for (const BatchEntry& entry : researches) {
        if (!CollectResearch(account, entry.number, tapped(entry))) return StatusOnlyReply(kRefused);
    }
    for (const BatchEntry& entry : helps) {
        if (!CollectHelp(account, entry.number)) return StatusOnlyReply(kRefused);
    }
    for (const BatchEntry& entry : matings) {
        if (!CollectReceipt(account, entry.number)) return StatusOnlyReply(kRefused);
    }
    cJSON_AddArrayToObject(data.get(), "HAPPEN_TREASURES");
    return Answer(account, data.release());
}

// Finishes a running production for cash and pays its yield at once. Price, holdings and room for
// the yield are all judged before the object changes, and the object is updated before the cash is
// spent, so a refusal costs the player nothing.
std::string FieldDesk::HarvestUnlock(int account, const cJSON* request) {
    const int64_t objectNo = JsonInt64(request, "n", -1);
    const int64_t declared = JsonInt64(request, "c", -1);
    std::optional<FieldWorkStore::Object> object = work_.FindObject(account, objectNo);
    const FieldMasterBook::Harvest* harvest = object ? book_.HarvestOf(object->masterId) : nullptr;
    if (harvest == nullptr || harvest->cooltime <= 0 ||
        book_.HasTag(object->masterId, "/harvest_unlock_disable/"))
        return StatusOnlyReply(kRefused);
    const int64_t now = Now();
    // The seconds until the production would finish by itself: a last harvest at 1000, a cooltime
    // of 600 and a time of 1200 leave 400. It is zero or less when the building is already ready.
    const int64_t left = JsonInt64(object->extra.get(), "LAST_HARVEST", 0) + harvest->cooltime - now;
    const FinishPriceVerdict verdict = JudgeFinishPrice({left}, book_.HarvestUnlockUnit(), declared);
    if (verdict != FinishPriceVerdict::kAgrees) return FinishPriceRefusal(verdict);
    if (!ledger_.Holds(account, kCash, declared)) return StatusOnlyReply(kPriceNotHeld);
    // A finish paid for whose yield a purse could not take is refused before the charge, as the
    // field refuses it before sending.
    std::map<int, int64_t> yield;
    // The loop stops at town XP, which Grant does not pay out as an ordinary currency.
    for (int currency = 0; currency < FieldMasterBook::kTownXp; ++currency)
        yield[currency] = harvest->caps[currency];
    if (!ledger_.YieldFits(account, yield, kCash, declared)) return StatusOnlyReply(kRefused);
    PutNumber(object->extra.get(), "LAST_HARVEST", static_cast<double>(now));
    if (!work_.UpdateObject(account, objectNo, object->masterId, object->extra.get()))
        return StatusOnlyReply(kRefused);
    ledger_.Spend(account, kCash, declared);
    // The client drops the production's own amounts for a finish paid in cash, without the buff.
    PayHarvest(account, *harvest, false);
    QuestCounter(town_.Store()).Count(account, "Harvest", object->masterId);
    Json data(cJSON_CreateObject());
    cJSON_AddNumberToObject(data.get(), "FOBJECT_NO", static_cast<double>(objectNo));
    cJSON_AddNumberToObject(data.get(), "COST_CASH", static_cast<double>(declared));
    // The production starts again when the request was handled, not when its reply arrives: the
    // client keeps this stamp, so its timer and its next price follow the store's.
    cJSON_AddNumberToObject(data.get(), "LAST_HARVEST", static_cast<double>(now));
    return Answer(account, data.release());
}

// Changes the object to its next class under the same number. The request has to repeat the next
// id, the currency and the amount from the server's table, so a client showing other figures is
// refused, not charged a price the player did not see.
std::string FieldDesk::Upgrade(int account, const cJSON* request) {
    const int64_t objectNo = JsonInt64(request, "f", -1);
    std::optional<FieldWorkStore::Object> object = work_.FindObject(account, objectNo);
    const FieldMasterBook::Upgrade* upgrade = object ? book_.UpgradeOf(object->masterId) : nullptr;
    if (upgrade == nullptr || JsonInt64(request, "n", -1) != upgrade->next ||
        JsonInt64(request, "ct", -1) != upgrade->currencyType ||
        JsonInt64(request, "ca", -1) != upgrade->amount)
        return StatusOnlyReply(kRefused);
    if (!ledger_.Holds(account, upgrade->currencyType, upgrade->amount))
        return StatusOnlyReply(kPriceNotHeld);
    // The building of the next class starts its production anew.
    if (book_.HarvestOf(upgrade->next) != nullptr)
        PutNumber(object->extra.get(), "LAST_HARVEST", static_cast<double>(Now()));
    if (!work_.UpdateObject(account, objectNo, upgrade->next, object->extra.get()))
        return StatusOnlyReply(kRefused);
    ledger_.Spend(account, upgrade->currencyType, upgrade->amount);
    Json data(cJSON_CreateObject());
    // Read from the store after the update, so the record holds the new class and its fresh
    // production stamp.
    cJSON_AddItemToObject(data.get(), "FOBJECT_INFO", town_.FieldObjectRecord(account, objectNo));
    cJSON_AddNumberToObject(data.get(), "CURRENCY_TYPE", upgrade->currencyType);
    cJSON_AddNumberToObject(data.get(), "CURRENCY_AMOUNT", static_cast<double>(upgrade->amount));
    return Answer(account, data.release());
}

// As the client judges it: a locked group opens once the group of the next lower town level is
// open; gold also needs the group's town level, cash does not.
bool FieldDesk::UnlockAllowed(int account, int groupId, const FieldMasterBook::TileGroup& group, bool cash) {
    if (work_.HasTileGroup(account, groupId)) return false;
    const std::vector<int> status = town_.Status(account);
    // The first status figure is the town level. Without a status the level cannot be shown to
    // suffice, so only the cash price can pass.
    if (!cash && (status.empty() || status[0] < group.townLevel)) return false;
    int preceding = -1, precedingLevel = -1;
    for (const auto& [id, row] : book_.TileGroups()) {
        // Finds the group with the highest town level still below this one: with groups at levels
        // 3, 5 and 8, the one at 8 needs the one at 5. Of several groups at the same level, the
        // first in the table's order is taken.
        if (row.townLevel < group.townLevel && row.townLevel > precedingLevel) {
            preceding = id;
            precedingLevel = row.townLevel;
        }
    }
    // A group with no lower one before it has nothing to wait for.
    return preceding == -1 || work_.HasTileGroup(account, preceding);
}

std::string FieldDesk::UnlockTileGroup(int account, const cJSON* request) {
    // Read whole: a number past an int's range names no group or currency (never a wrapped one).
    const int groupId = JsonInt(request, "i", -1);
    const int currency = JsonInt(request, "ct", -1);
    const int64_t amount = JsonInt64(request, "ca", -1);
    const FieldMasterBook::TileGroup* group = book_.TileGroupOf(groupId);
    if (group == nullptr) return StatusOnlyReply(kRefused);
    const bool byCash = currency == kCash && amount == group->cashAmount;
    const bool byPrice = currency == group->currencyType && amount == group->amount;
    // Where a group's own price is in cash and equals its cash amount, both tests hold. It then
    // counts as the ordinary price, so the town level is still required.
    if ((!byCash && !byPrice) || !UnlockAllowed(account, groupId, *group, byCash && !byPrice))
        return StatusOnlyReply(kRefused);
    if (!ledger_.Holds(account, currency, amount)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, currency, amount);
    Json data(cJSON_CreateObject());
    cJSON* objects = cJSON_AddArrayToObject(data.get(), "FOBJECT_LIST");
    // The linked groups open together with the one paid for, at no further charge.
    std::vector<int> groups = group->linked;
    groups.push_back(groupId);
    for (const int id : groups) {
        if (!work_.AddTileGroup(account, id)) return StatusOnlyReply(kRefused);
        // The objects the store keeps on the land come with it; the client files them anew.
        const int x0 = (id % FieldOccupancy::kLandRowStride) * kTileGroupCells,
                  y0 = (id / FieldOccupancy::kLandRowStride) * kTileGroupCells;
        // The far corner passed is the group's own last cell, hence the - 1; one more would reach
        // into the neighbouring groups.
        for (const int64_t number :
             work_.ObjectsWithin(account, x0, y0, x0 + kTileGroupCells - 1, y0 + kTileGroupCells - 1))
            cJSON_AddItemToArray(objects, town_.FieldObjectRecord(account, number));
    }
    cJSON_AddNumberToObject(data.get(), "CASH_COST", currency == kCash ? static_cast<double>(amount) : 0);
    cJSON_AddNumberToObject(data.get(), "UNLOCK_TILE_GROUP_ID", groupId);
    return Answer(account, data.release());
}

// Seeding comes first, so that an account's first login already works from the seeded receipts.
void FieldDesk::PutLogin(int account, cJSON* data) {
    receipts_.SeedOnce(account, data);
    receipts_.PutLogin(account, data);
}

// Keeps what later actions need from the login reply: the buffs read by PayHarvest and
// CollectHelp, and the forced research times by research id.
void FieldDesk::NoteLogin(int account, const cJSON* reply) {
    buffs_.NoteLogin(account, reply);
    std::map<int, int64_t> forced;
    const cJSON* entry = nullptr;
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(reply, "E");
    cJSON_ArrayForEach(entry, cJSON_GetObjectItemCaseSensitive(events, "FORCE_RESEARCH_TIMES")) {
        // A research listed twice keeps its last time, and one without a time is kept as 0.
        forced[JsonInt(entry, "RESEARCH_ID")] = JsonInt64(entry, "RESEARCH_TIME", 0);
    }
    // The map is complete before the lock is taken, so the lock covers only the storing. It is
    // filed under the account and its session, and a login without forced times files an empty
    // map.
    std::lock_guard lock(mutex_);
    forcedResearchSeconds_.Put(account, ActionScope::Session(), std::move(forced));
}
}  // namespace server
