#include "BillingDesk.h"

#include <climits>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "RewardGrant.h"
#include "ServerClock.h"
#include "ServerCodec.h"
#include "StoreTransaction.h"

namespace server {
namespace {
constexpr int kStatusRefused = -1;
constexpr int kStatusAlreadyCredited = -12;
constexpr int kCashCurrency = 1;
// The present that holds the rubies a full purse could not take, as the gift box lists it.
constexpr const char* kKeptCashMessage = "购买的红宝石超过了可持有的上限，请在有空间时领取。";

int NumberOf(const cJSON* object, const char* key, int fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : fallback;
}

std::map<std::string, int> ProductTable(const cJSON* root, const char* key) {
    std::map<std::string, int> table;
    const cJSON* object = cJSON_GetObjectItemCaseSensitive(root, key);
    for (const cJSON* item = object ? object->child : nullptr; item; item = item->next)
        if (cJSON_IsNumber(item) && item->string) table[item->string] = item->valueint;
    return table;
}
}  // namespace

BillingDesk::BillingDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town)
    : ledger_(ledger), store_(store), town_(town), giftBox_(store, town, root) {
    Json billing = ParseJson(ReadFile(root + "/billing.json"));
    products_ = ProductTable(billing.get(), "products");
    gifts_ = ProductTable(billing.get(), "gifts");
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(billing.get(), "events");
    for (const cJSON* item = events ? events->child : nullptr; item; item = item->next) {
        // An event's number read any other way than whole would sell its product as another
        // event ("7O1" was event 7): it stops the start, naming it.
        const std::optional<int64_t> event = WholeNumber(item->string ? item->string : "");
        if (!event || *event > INT_MAX) {
            throw std::runtime_error("the billing table " + root + "/billing.json: the event \"" +
                                     (item->string ? item->string : "") + "\" is no whole number");
        }
        events_[static_cast<int>(*event)] = {JsonText(item, "product"), NumberOf(item, "cash", 0)};
    }
}

BillingDesk::Claim BillingDesk::ReadReceipt(const std::string& base64) {
    const std::optional<Bytes> bytes = ServerCodec::Base64Decode(base64);
    if (!bytes) return {};
    Json receipt = ParseJson(std::string(bytes->begin(), bytes->end()));
    return {JsonText(receipt.get(), "transaction_id"), JsonText(receipt.get(), "product_id")};
}

std::string BillingDesk::Refuse(int status) {
    std::lock_guard lock(mutex_);
    ++refused_;
    return StatusOnlyReply(status);
}

std::string BillingDesk::Settle(int buyer, const std::string& orderId, const std::string& productId,
                                const Credit& credit) {
    // Checked and set in the action's transaction: the row goes with the credit, or neither stays.
    bool already = false;
    {
        StoreStatement read = store_.Query("SELECT 1 FROM billing_order WHERE order_id = ?1");
        already = read.Bind(1, orderId).Step();
    }
    if (!already) {
        // The purse takes what its cap has room for; the rest is the receiver's all the same and
        // waits in the gift box (the buyer of a gift cannot see the friend's purse, and a store
        // charge cannot be taken back).
        const int64_t credited = ledger_.Grant(credit.account, AccountLedger::kCashCurrency, credit.cash);
        const int64_t kept = credit.cash - credited;
        // A box that did not take them leaves the order uncredited: the action is undone and the
        // receipt stays unused.
        if (kept > 0 && !KeepInGiftBox(buyer, credit.account, kept)) return StatusOnlyReply(kStatusRefused);
        store_
            .Query(
                "INSERT INTO billing_order (order_id, buyer_no, account_no, product_id, cash, credited, "
                "kept) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .Bind(1, orderId)
            .Bind(2, buyer)
            .Bind(3, credit.account)
            .Bind(4, productId)
            .Bind(5, credited)
            .Bind(6, NowSeconds())
            .Bind(7, kept)
            .Run();
    }
    // An order credited before is answered -12 with the buyer's status, as a credit whose reply
    // was lost would be seen.
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", already ? kStatusAlreadyCredited : 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(buyer, data);
    cJSON_AddStringToObject(data, "ORDER_ID", orderId.c_str());
    return PrintJson(reply.get());
}

bool BillingDesk::KeepInGiftBox(int buyer, int account, int64_t cash) {
    GiftStore::Gift present;
    present.from = buyer == account ? 0 : buyer;
    present.kind = RewardGrant::kCurrencyKind;
    present.itemId = kCashCurrency;
    present.count = cash;
    present.sent = NowSeconds();
    Json extra(cJSON_CreateObject());
    cJSON_AddStringToObject(extra.get(), "MESSAGE", kKeptCashMessage);
    cJSON_AddNumberToObject(extra.get(), "REWARD_TYPE", GiftStore::kItemReward);
    present.extra = PrintJson(extra.get());
    return giftBox_.AddGift(account, GiftStore::kPresents, present) > 0;
}

std::string BillingDesk::OrderReply(int account, const cJSON* body) {
    const std::string orderId = JsonText(body, "o");
    const std::string productId = JsonText(body, "i");
    const Claim claim = ReadReceipt(JsonText(body, "r"));
    const auto product = products_.find(productId);
    if (product == products_.end() || claim.orderId != orderId || claim.productId != productId ||
        orderId.empty())
        return Refuse(kStatusRefused);
    return Settle(account, orderId, productId, {account, product->second});
}

std::string BillingDesk::EventOrderReply(int account, const cJSON* body) {
    const std::string orderId = JsonText(body, "o");
    const Claim claim = ReadReceipt(JsonText(body, "r"));
    const auto event = events_.find(NumberOf(body, "e", -1));
    if (event == events_.end() || claim.orderId != orderId || claim.productId != event->second.first ||
        orderId.empty())
        return Refuse(kStatusRefused);
    return Settle(account, orderId, event->second.first, {account, event->second.second});
}

std::string BillingDesk::PresentReply(int account, const cJSON* body) {
    // The present request carries the receipt as "o"; the order is the receipt's transaction.
    const Claim claim = ReadReceipt(JsonText(body, "o"));
    const std::string productId = JsonText(body, "i");
    const int recipient = NumberOf(body, "a", -1);
    const auto gift = gifts_.find(productId);
    // A gift for nobody is refused before anything is written, so its receipt stays usable.
    if (gift == gifts_.end() || claim.productId != productId || claim.orderId.empty() || recipient <= 0 ||
        recipient == account || !town_.Exists(recipient))
        return Refuse(kStatusRefused);
    return Settle(account, claim.orderId, productId, {recipient, gift->second});
}

std::string BillingDesk::Reply(int account, const std::string& action, const std::string& body) {
    Json request = ParseJson(body);
    if (!cJSON_IsObject(request.get())) return Refuse(kStatusRefused);
    if (action == "order") return OrderReply(account, request.get());
    if (action == "event_order") return EventOrderReply(account, request.get());
    if (action == "present") return PresentReply(account, request.get());
    return Refuse(kStatusRefused);
}

std::string BillingDesk::StateJson() {
    Json root(cJSON_CreateObject());
    cJSON* orders = cJSON_AddObjectToObject(root.get(), "orders");
    cJSON* cash = cJSON_AddObjectToObject(root.get(), "cash");
    cJSON* kept = cJSON_AddObjectToObject(root.get(), "kept");
    {
        StoreTransaction transaction(store_, "control/billing");
        StoreStatement credited = store_.Query("SELECT order_id FROM billing_order ORDER BY order_id");
        while (credited.Step()) cJSON_AddNumberToObject(orders, credited.Text(0).c_str(), 1);
        StoreStatement sums = store_.Query(
            "SELECT account_no, sum(cash), sum(kept) FROM billing_order GROUP BY account_no ORDER BY "
            "account_no");
        while (sums.Step()) {
            const std::string account = std::to_string(sums.Int(0));
            cJSON_AddNumberToObject(cash, account.c_str(), static_cast<double>(sums.Int(1)));
            if (sums.Int(2) > 0)
                cJSON_AddNumberToObject(kept, account.c_str(), static_cast<double>(sums.Int(2)));
        }
    }
    std::lock_guard lock(mutex_);
    cJSON_AddNumberToObject(root.get(), "refused", refused_);
    return PrintJson(root.get());
}
}  // namespace server
