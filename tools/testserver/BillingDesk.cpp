#include "BillingDesk.h"

#include "ServerCodec.h"

namespace server {
namespace {
constexpr int kStatusRefused = -1;
constexpr int kStatusAlreadyCredited = -12;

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

BillingDesk::BillingDesk(const std::string& root, AccountLedger& ledger) : ledger_(ledger) {
    Json billing = ParseJson(ReadFile(root + "/billing.json"));
    products_ = ProductTable(billing.get(), "products");
    gifts_ = ProductTable(billing.get(), "gifts");
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(billing.get(), "events");
    for (const cJSON* item = events ? events->child : nullptr; item; item = item->next) {
        if (item->string)
            events_[std::atoi(item->string)] = {JsonText(item, "product"), NumberOf(item, "cash", 0)};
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
    return "{\"S\":" + std::to_string(status) + "}";
}

std::string BillingDesk::Settle(int buyer, const std::string& orderId, const Credit& credit) {
    bool already = false;
    {
        std::lock_guard lock(mutex_);
        already = credited_.count(orderId) > 0;
        if (!already) {
            credited_[orderId] = 1;
            cash_[credit.account] += credit.cash;
        }
    }
    if (!already) ledger_.Spend(credit.account, AccountLedger::kCashCurrency, -credit.cash);
    // An order credited before is answered -12 with the buyer's status, as a credit whose reply
    // was lost would be seen.
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", already ? kStatusAlreadyCredited : 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(buyer, data);
    cJSON_AddStringToObject(data, "ORDER_ID", orderId.c_str());
    return PrintJson(reply.get());
}

std::string BillingDesk::OrderReply(int account, const cJSON* body) {
    const std::string orderId = JsonText(body, "o");
    const std::string productId = JsonText(body, "i");
    const Claim claim = ReadReceipt(JsonText(body, "r"));
    const auto product = products_.find(productId);
    if (product == products_.end() || claim.orderId != orderId || claim.productId != productId ||
        orderId.empty())
        return Refuse(kStatusRefused);
    return Settle(account, orderId, {account, product->second});
}

std::string BillingDesk::EventOrderReply(int account, const cJSON* body) {
    const std::string orderId = JsonText(body, "o");
    const Claim claim = ReadReceipt(JsonText(body, "r"));
    const auto event = events_.find(NumberOf(body, "e", -1));
    if (event == events_.end() || claim.orderId != orderId || claim.productId != event->second.first ||
        orderId.empty())
        return Refuse(kStatusRefused);
    return Settle(account, orderId, {account, event->second.second});
}

std::string BillingDesk::PresentReply(int account, const cJSON* body) {
    // The present request carries the receipt as "o"; the order is the receipt's transaction.
    const Claim claim = ReadReceipt(JsonText(body, "o"));
    const std::string productId = JsonText(body, "i");
    const int recipient = NumberOf(body, "a", -1);
    const auto gift = gifts_.find(productId);
    if (gift == gifts_.end() || claim.productId != productId || claim.orderId.empty() || recipient <= 0 ||
        recipient == account)
        return Refuse(kStatusRefused);
    return Settle(account, claim.orderId, {recipient, gift->second});
}

std::string BillingDesk::Reply(int account, const std::string& action, const std::string& body) {
    Json request = ParseJson(body);
    if (!cJSON_IsObject(request.get())) return Refuse(kStatusRefused);
    if (action == "order") return OrderReply(account, request.get());
    if (action == "event_order") return EventOrderReply(account, request.get());
    if (action == "present") return PresentReply(account, request.get());
    return Refuse(kStatusRefused);
}

std::string BillingDesk::StateJson() const {
    std::lock_guard lock(mutex_);
    Json root(cJSON_CreateObject());
    cJSON* orders = cJSON_AddObjectToObject(root.get(), "orders");
    for (const auto& [id, times] : credited_) cJSON_AddNumberToObject(orders, id.c_str(), times);
    cJSON* cash = cJSON_AddObjectToObject(root.get(), "cash");
    for (const auto& [account, amount] : cash_)
        cJSON_AddNumberToObject(cash, std::to_string(account).c_str(), amount);
    cJSON_AddNumberToObject(root.get(), "refused", refused_);
    return PrintJson(root.get());
}
}  // namespace server
