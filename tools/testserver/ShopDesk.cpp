#include "ShopDesk.h"

#include <ctime>
#include <iomanip>
#include <sstream>

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kRefusedRow = -1;     // no such row, not on sale, or sold out
constexpr int kPlaceShort = -4;     // buynplace and buynplace_dragon: price not held
constexpr int kUseShort = -9;       // buynuse: price not held
constexpr int kResaleRefused = -1;  // inven/sell: unknown object, bad count or a wrong amount
constexpr int64_t kDaySeconds = 86400;
constexpr int kFieldObjectKind = 1;
constexpr int kUsableItemKind = 6;
constexpr int kGoldCurrency = 0;

bool HasTag(const std::string& tags, const char* tag) { return tags.find(tag) != std::string::npos; }

// "%Y-%m-%d %H:%M:%S" in local time; -1 for an empty or damaged text.
int64_t ParseLocal(const std::string& text) {
    std::tm parts{};
    std::istringstream in(text);
    in >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
    if (text.empty() || in.fail()) return -1;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

}  // namespace

ShopDesk::ShopDesk(const std::string& root, AccountLedger& ledger) : ledger_(ledger), book_(root) {
    LoadRows(root + "/master_shop.csv");
    LoadResalePrices(root + "/master_field_object.csv");
}

void ShopDesk::LoadResalePrices(const std::string& path) {
    const CsvTable table = CsvTable::Read(path);
    for (size_t i = 0; i < table.Rows(); ++i) {
        resalePrices_[static_cast<int>(table.Int(i, "master_fobject_id"))] =
            static_cast<int>(table.Int(i, "sell_currency_amount"));
    }
}

void ShopDesk::LoadRows(const std::string& path) {
    const CsvTable table = CsvTable::Read(path);
    for (size_t i = 0; i < table.Rows(); ++i) {
        Row row;
        row.objectKind = static_cast<int>(table.Int(i, "object_kind"));
        row.objectId = static_cast<int>(table.Int(i, "object_id"));
        row.tags = table.Text(i, "string_id");
        row.currencyType = static_cast<int>(table.Int(i, "currency_type"));
        row.amount = static_cast<int>(table.Int(i, "currency_amount"));
        row.priceModifier = static_cast<int>(table.Int(i, "price_modifier"));
        row.start = ParseLocal(table.Text(i, "start_date"));
        row.end = ParseLocal(table.Text(i, "end_date"));
        row.limit = static_cast<int>(table.Int(i, "limit_buy_count"));
        row.periodDays = static_cast<int>(table.Int(i, "limit_period_day"));
        rows_[static_cast<int>(table.Int(i, "shop_id"))] = row;
    }
}

bool ShopDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "inven") return action == "sell";
    return category == "shop" &&
           (action == "buynplace" || action == "buynplace_dragon" || action == "buynuse" || action == "limit_list");
}

std::string ShopDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& fixture) {
    return category == "inven" ? ResaleReply(account, body, fixture) : BuyReply(account, action, body, fixture);
}

int ShopDesk::Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const {
    if (row == nullptr) return kRefusedRow;
    if ((row->start >= 0 && now < row->start) || (row->end >= 0 && now > row->end)) return kRefusedRow;
    if (row->limit > 0) {
        int count = 0;
        const auto mine = bought_.find(account);
        if (mine != bought_.end() && mine->second.count(shopId)) {
            for (const int64_t time : mine->second.at(shopId)) {
                if (row->periodDays == 0 || (now - time) / kDaySeconds <= row->periodDays - 1) ++count;
            }
        }
        if (count >= row->limit) return kRefusedRow;
    }
    const int64_t price = Price(account, *row);
    if (price < 0 || !ledger_.Holds(account, row->currencyType, price)) return action == "buynuse" ? kUseShort : kPlaceShort;
    // The client asks before it sends; a town that changed meanwhile is refused like a sold-out row.
    if (action == "buynuse" && !PassesCaps(account, *row, price)) return kRefusedRow;
    return 0;
}

int64_t ShopDesk::Price(int account, const Row& row) const {
    if (HasTag(row.tags, "/gold_dragon_slot/")) {
        const auto bought = goldSlots_.find(account);
        return book_.GoldSlotPrice(book_.StartingGoldSlots() + (bought == goldSlots_.end() ? 0 : bought->second));
    }
    if (row.priceModifier == 0 || row.objectKind != kFieldObjectKind || row.objectId == 0) return row.amount;
    int64_t owned = book_.StartingCount(row.objectId);
    const auto mine = placed_.find(account);
    if (mine != placed_.end() && mine->second.count(row.objectId)) owned += mine->second.at(row.objectId);
    return row.amount + owned * owned * row.priceModifier;
}

bool ShopDesk::PassesCaps(int account, const Row& row, int64_t price) const {
    if (row.objectKind != kUsableItemKind || book_.IsEnergyPack(row.objectId)) return true;
    const std::vector<int> status = ledger_.StatusOf(account);
    const size_t levelIndex = AccountLedger::kLevelIndex;
    const int level = levelIndex < status.size() ? status[levelIndex] : 0;
    for (const auto& [currency, amount] : book_.Grants(row.objectId)) {
        const size_t index = static_cast<size_t>(AccountLedger::kFirstCurrencyIndex + currency);
        const long long cap = book_.Cap(currency, level);
        if (cap < 0 || index >= status.size()) continue;
        const int64_t after = status[index] - (currency == row.currencyType ? price : 0) + amount;
        if (after > cap) return false;
    }
    return true;
}

void ShopDesk::Settle(int account, int shopId, const Row& row, int64_t price, int64_t now) {
    ledger_.Spend(account, row.currencyType, price);
    if (row.objectKind == kUsableItemKind) {
        for (const auto& [currency, amount] : book_.Grants(row.objectId)) ledger_.Spend(account, currency, -amount);
    }
    if (row.objectKind == kFieldObjectKind) ++placed_[account][row.objectId];
    if (HasTag(row.tags, "/gold_dragon_slot/")) ++goldSlots_[account];
    bought_[account][shopId].push_back(now);
}

std::string ShopDesk::LimitList(int account) const {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* list = cJSON_AddObjectToObject(cJSON_AddObjectToObject(reply.get(), "D"), "LIST");
    const auto mine = bought_.find(account);
    if (mine == bought_.end()) return PrintJson(reply.get());
    for (const auto& [shopId, times] : mine->second) {
        const auto row = rows_.find(shopId);
        if (row == rows_.end() || row->second.limit <= 0) continue;
        std::map<int64_t, int> counts;
        for (const int64_t time : times) ++counts[time];
        cJSON* entry = cJSON_AddObjectToObject(list, std::to_string(shopId).c_str());
        for (const auto& [time, count] : counts) cJSON_AddNumberToObject(entry, std::to_string(time).c_str(), count);
    }
    return PrintJson(reply.get());
}

std::string ShopDesk::ResaleReply(int account, const std::string& body, const std::string& fixture) {
    Json request = ParseJson(body);
    const auto number = [&request](const char* key) -> int64_t {
        const cJSON* item = cJSON_GetObjectItemCaseSensitive(request.get(), key);
        return cJSON_IsNumber(item) ? static_cast<int64_t>(item->valuedouble) : -1;
    };
    const int64_t kind = number("k");
    const int64_t item = number("i");
    const int64_t count = number("c");
    const int64_t amount = number("a");
    std::lock_guard lock(mutex_);
    const auto price = resalePrices_.find(static_cast<int>(item));
    // The client's total is only a claim: the desk pays its own price times the count.
    if (kind != kFieldObjectKind || price == resalePrices_.end() || count < 1 || amount != price->second * count)
        return "{\"S\":" + std::to_string(kResaleRefused) + "}";
    ledger_.Spend(account, kGoldCurrency, -amount);
    placed_[account][static_cast<int>(item)] -= static_cast<int>(count);  // fewer owned: the next one is cheaper
    return ledger_.WithStatus(account, fixture);
}

std::string ShopDesk::BuyReply(int account, const std::string& action, const std::string& body,
                               const std::string& fixture) {
    Json request = ParseJson(body);
    const cJSON* shop = cJSON_GetObjectItemCaseSensitive(request.get(), "s");
    const int shopId = cJSON_IsNumber(shop) ? shop->valueint : 0;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    std::lock_guard lock(mutex_);
    if (action == "limit_list") return LimitList(account);
    const auto found = rows_.find(shopId);
    const Row* row = found == rows_.end() ? nullptr : &found->second;
    if (const int refusal = Refusal(action, row, account, shopId, now); refusal != 0)
        return "{\"S\":" + std::to_string(refusal) + "}";
    const int64_t price = Price(account, *row);
    Settle(account, shopId, *row, price, now);
    return ledger_.WithStatus(
        account, fixture,
        {{"SHOP_ID", shopId}, {"CURRENCY_TYPE", row->currencyType}, {"CURRENCY_AMOUNT", static_cast<int>(price)}});
}
}  // namespace server
