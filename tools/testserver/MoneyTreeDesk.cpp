/*
 * Answers the two money tree requests: hanging cash on a tree in some town, and paging through the
 * hangs kept for an account. Reply parses the body once and hands it on. Hang makes its checks
 * first, then moves the cash from the visitor to the owner in ledger_, then writes the tree and a
 * history row through work_. History reads those rows back a page at a time.
 */
#include "MoneyTreeDesk.h"

#include <ctime>

#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kTreeRefused = -1;
// A server message (the client shows the text under D.MSG with the status): the visitor is told why.
constexpr int kOwnersPurseFull = -7103;
constexpr int kCash = 1;
constexpr int64_t kAmounts[] = {20, 40, 60, 100, 200};
// The length checked is in bytes, not characters: 99 characters of three bytes each make 297 and
// pass, 100 make 300 and are refused.
constexpr size_t kMessageLimit = 299;   // bytes, as the list writes it
// At ten rows a page the largest offset is 999999 * 10 = 9999990.
constexpr int64_t kLastPage = 1000000;  // far past any history; keeps the offset in range

bool Offered(int64_t amount) {
    for (const int64_t offered : kAmounts)
        if (amount == offered) return true;
    return false;
}
}  // namespace

MoneyTreeDesk::MoneyTreeDesk(const FieldMasterBook& book, AccountLedger& ledger, TownStore& town,
                             GameStore& store)
    : book_(book), ledger_(ledger), town_(town), work_(store) {}

bool MoneyTreeDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "moneytree" && (action == "hang" || action == "history");
}

std::string MoneyTreeDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                                 const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    // A body that is not a JSON object stops here, so Hang and History can read its fields without
    // checking the root again.
    if (!cJSON_IsObject(request.get())) return StatusOnlyReply(kTreeRefused);
    return action == "hang" ? Hang(account, request.get()) : History(account, request.get());
}

// A hang made at second 1000 blocks the tree through second 87399 and frees it at 87400. A missing
// or zero account number means the tree is free, whatever its time says.
bool MoneyTreeDesk::Occupied(const cJSON* tree, int64_t now) {
    return JsonInt64(tree, "MONEYTREE_ACCOUNT_NO", 0) > 0 &&
           JsonInt64(tree, "MONEYTREE_TIME", 0) + kHangCooldownSeconds > now;
}

std::string MoneyTreeDesk::Hang(int account, const cJSON* request) {
    const int owner = JsonInt(request, "a", 0);
    const int64_t treeNo = JsonInt64(request, "n", 0);
    const int64_t amount = JsonInt64(request, "m", 0);
    const cJSON* message = cJSON_GetObjectItemCaseSensitive(request, "s");
    const int64_t now = NowSeconds();
    std::optional<FieldWorkStore::Object> tree = work_.FindObject(owner, treeNo);
    // The order of these tests matters: the tree is dereferenced only once it is found, and the
    // message is measured only once it is known to be a string, because valuestring is null for
    // other JSON types.
    if (!tree || !book_.HasTag(tree->masterId, "/moneytree/") || JsonInt64(request, "t", 0) != kCash ||
        !Offered(amount) || !cJSON_IsString(message) ||
        std::string(message->valuestring).size() > kMessageLimit || Occupied(tree->extra.get(), now))
        return StatusOnlyReply(kTreeRefused);
    // The whole amount must be held, even when the owner's purse then takes only part of it.
    if (!ledger_.Holds(account, kCash, amount)) return StatusOnlyReply(kPriceNotHeld);
    // The visitor cannot see the owner's purse: what it has no room for is not taken from the
    // visitor either, and a full purse takes no hang at all.
    const int64_t taken = ledger_.Room(owner, kCash, amount);
    if (taken < 1) return ServerMessageReply(kOwnersPurseFull, "对方的红宝石已满，现在挂不上。");
    ledger_.Spend(account, kCash, taken);
    ledger_.Grant(owner, kCash, taken);
    cJSON* members = tree->extra.get();
    // This has to be read before the loop below overwrites the account number. The same visitor
    // with a count of 3 goes to 4; a different visitor starts again at 1.
    const int64_t count = JsonInt64(members, "MONEYTREE_ACCOUNT_NO", 0) == account
                              ? JsonInt64(members, "MONEYTREE_COUNT", 0) + 1
                              : 1;
    const std::pair<const char*, int64_t> hung[] = {
        {"MONEYTREE_ACCOUNT_NO", account},    {"MONEYTREE_TIME", now},    {"MONEYTREE_CURRENCY_TYPE", kCash},
        {"MONEYTREE_CURRENCY_AMOUNT", taken}, {"MONEYTREE_COUNT", count}, {"MONEYTREE_FEE", 0}};
    for (const auto& [key, value] : hung) PutNumber(members, key, static_cast<double>(value));
    if (!work_.UpdateObject(owner, treeNo, tree->masterId, members) ||
        !work_.AddHang(owner, treeNo, account, kCash, taken, message->valuestring, now))
        return StatusOnlyReply(kTreeRefused);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(owner, treeNo));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string MoneyTreeDesk::History(int account, const cJSON* request) {
    // A request without a page reads as page 0 and is refused, since pages count from 1.
    const int64_t page = JsonInt64(request, "p", 0);
    if (page < 1 || page > kLastPage) return StatusOnlyReply(kTreeRefused);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddNumberToObject(data, "TOTAL", static_cast<double>(work_.HangCount(account)));
    cJSON* list = cJSON_AddArrayToObject(data, "LIST");
    // Page 1 starts at offset 0 and page 3 at offset 20. TOTAL above is the count for the whole
    // history, not for this page.
    for (const FieldWorkStore::Hang& hang : work_.Hangs(account, (page - 1) * kHistoryPage, kHistoryPage)) {
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "ACCOUNT_NO", static_cast<double>(hang.from));
        cJSON_AddStringToObject(row, "TOWN_NAME", hang.townName.c_str());
        cJSON_AddStringToObject(row, "MESSAGE", hang.message.c_str());
        cJSON_AddNumberToObject(row, "CURRENCY_AMOUNT", static_cast<double>(hang.amount));
        cJSON_AddItemToArray(list, row);
    }
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
