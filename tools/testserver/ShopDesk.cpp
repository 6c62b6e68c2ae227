#include "ShopDesk.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kRefusedRow = -1;         // no such row, not on sale, or sold out
constexpr int kPlaceShort = -4;         // buynplace and buynplace_dragon: price not held
constexpr int kUseShort = -9;           // buynuse: price not held
constexpr int kFirstCurrencyIndex = 2;  // gold, cash, energy, heart follow level and XP
constexpr int64_t kDaySeconds = 86400;
constexpr int kResaleRefused = -1;      // inven/sell: unknown object, bad count or a wrong amount
constexpr int kFieldObjectKind = 1;
constexpr int kUsableItemKind = 6;
constexpr int kGoldCurrency = 0;
constexpr size_t kLevelIndex = 0;
constexpr int kCashCurrency = 1;
constexpr int kInventorySlotRubies = 10;  // the sample constants' DRAGON_INVENTORY_EXPAND_RUBY
constexpr int kDragonRefused = -1;  // no rubies for the slot, no such ball or stored dragon

int RequestNumber(const cJSON* request, const char* key) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(request, key);
    return cJSON_IsNumber(item) ? item->valueint : -1;
}

// Sets the number under the key of the object, replacing what was there.
void PutNumber(cJSON* object, const char* key, int value) {
    if (object == nullptr) return;
    cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON_AddNumberToObject(object, key, value);
}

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

ShopDesk::ShopDesk(const std::string& root, const BillingDesk& billing) : billing_(billing), book_(root) {
    LoadRows(root + "/master_shop.csv");
    LoadResalePrices(root + "/master_field_object.csv");
    LoadLoginHoldings(root + "/replies/auth_login.json");
}

void ShopDesk::LoadResalePrices(const std::string& path) {
    const CsvTable table = CsvTable::Read(path);
    for (size_t i = 0; i < table.Rows(); ++i) {
        resalePrices_[static_cast<int>(table.Int(i, "master_fobject_id"))] =
            static_cast<int>(table.Int(i, "sell_currency_amount"));
    }
}

void ShopDesk::LoadLoginHoldings(const std::string& path) {
    Json login = ParseJson(ReadFile(path));
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
    const cJSON* ball = nullptr;
    cJSON_ArrayForEach(ball, cJSON_GetObjectItemCaseSensitive(data, "DRAGON_BALL")) {
        if (cJSON_IsNumber(ball)) loginBalls_[std::atoi(ball->string)] = ball->valueint;
    }
    const cJSON* dragon = nullptr;
    cJSON_ArrayForEach(dragon, cJSON_GetObjectItemCaseSensitive(data, "DRAGON_IN_INVENTORY")) {
        loginStoredDragons_.push_back(RequestNumber(dragon, "NO"));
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

bool ShopDesk::Handles(const std::string& action) const {
    return action == "buynplace" || action == "buynplace_dragon" || action == "buynuse" || action == "limit_list";
}

std::vector<int> ShopDesk::StatusOf(int account) const {
    std::lock_guard lock(mutex_);
    return StatusLocked(account);
}

std::vector<int> ShopDesk::StatusLocked(int account) const {
    std::vector<int> status = billing_.StatusOf(account);
    const auto spent = spent_.find(account);
    if (spent == spent_.end()) return status;
    for (const auto& [currency, amount] : spent->second) {
        const size_t index = static_cast<size_t>(kFirstCurrencyIndex + currency);
        if (index < status.size()) status[index] = static_cast<int>(status[index] - amount);
    }
    return status;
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
    const std::vector<int> status = StatusLocked(account);
    const size_t index = static_cast<size_t>(kFirstCurrencyIndex + row->currencyType);
    const int64_t price = Price(account, *row);
    const int held = row->currencyType >= 0 && index < status.size() ? status[index] : 0;
    if (price < 0 || row->currencyType < 0 || index >= status.size() || held < price)
        return action == "buynuse" ? kUseShort : kPlaceShort;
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
    const std::vector<int> status = StatusLocked(account);
    const int level = kLevelIndex < status.size() ? status[kLevelIndex] : 0;
    for (const auto& [currency, amount] : book_.Grants(row.objectId)) {
        const size_t index = static_cast<size_t>(kFirstCurrencyIndex + currency);
        const long long cap = book_.Cap(currency, level);
        if (cap < 0 || index >= status.size()) continue;
        const int64_t after = status[index] - (currency == row.currencyType ? price : 0) + amount;
        if (after > cap) return false;
    }
    return true;
}

void ShopDesk::Settle(int account, int shopId, const Row& row, int64_t price, int64_t now) {
    spent_[account][row.currencyType] += price;
    if (row.objectKind == kUsableItemKind) {
        for (const auto& [currency, amount] : book_.Grants(row.objectId)) spent_[account][currency] -= amount;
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

void ShopDesk::PutStatus(int account, cJSON* data) const {
    cJSON* status = cJSON_CreateArray();
    for (const int value : StatusLocked(account)) cJSON_AddItemToArray(status, cJSON_CreateNumber(value));
    cJSON_DeleteItemFromObjectCaseSensitive(data, "T");
    cJSON_AddItemToObject(data, "T", status);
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
    spent_[account][kGoldCurrency] -= static_cast<int>(amount);
    placed_[account][static_cast<int>(item)] -= static_cast<int>(count);  // fewer owned: the next one is cheaper
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string ShopDesk::Reply(int account, const std::string& action, const std::string& body,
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
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutStatus(account, data);
    for (const auto& [key, value] : {std::pair<const char*, int>{"SHOP_ID", shopId},
                                     {"CURRENCY_TYPE", row->currencyType},
                                     {"CURRENCY_AMOUNT", static_cast<int>(price)}}) {
        cJSON_DeleteItemFromObjectCaseSensitive(data, key);
        cJSON_AddNumberToObject(data, key, value);
    }
    return PrintJson(reply.get());
}

bool ShopDesk::HandlesDragon(const std::string& action) const {
    return action == "master" || action == "get_dragoninven" || action == "add_dragoninven" ||
           action == "change_ball" || action == "sell_dragoninven";
}

std::string ShopDesk::ChangeBall(int account, int ballId, const std::string& fixture) {
    const auto held = loginBalls_.find(ballId);
    int& used = ballsUsed_[account][ballId];
    if (held == loginBalls_.end() || used >= held->second) return "{\"S\":" + std::to_string(kDragonRefused) + "}";
    ++used;
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutNumber(data, "DRAGON_BALL_COUNT", held->second - used);
    return PrintJson(reply.get());
}

std::string ShopDesk::DragonReply(int account, const std::string& action, const std::string& body,
                                  const std::string& fixture) {
    Json request = ParseJson(body);
    std::lock_guard lock(mutex_);
    if (action == "change_ball") return ChangeBall(account, RequestNumber(request.get(), "b"), fixture);
    if (action == "sell_dragoninven") {
        const int dragonNo = RequestNumber(request.get(), "n");
        std::vector<int>& sold = dragonsSold_[account];
        const bool stored = std::find(loginStoredDragons_.begin(), loginStoredDragons_.end(), dragonNo) !=
                            loginStoredDragons_.end();
        if (!stored || std::find(sold.begin(), sold.end(), dragonNo) != sold.end())
            return "{\"S\":" + std::to_string(kDragonRefused) + "}";
        sold.push_back(dragonNo);
        return fixture;
    }
    if (action == "add_dragoninven") {
        const std::vector<int> status = StatusLocked(account);
        const size_t cash = static_cast<size_t>(kFirstCurrencyIndex + kCashCurrency);
        if (cash >= status.size() || status[cash] < kInventorySlotRubies) return "{\"S\":" + std::to_string(kDragonRefused) + "}";
        spent_[account][kCashCurrency] += kInventorySlotRubies;
    }
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    if (action == "add_dragoninven") {
        PutStatus(account, data);
        return PrintJson(reply.get());
    }
    const int dragonNo = RequestNumber(request.get(), "n");
    if (action == "master") {
        PutNumber(data, "DRAGON_NO", dragonNo);
    } else {
        PutNumber(cJSON_GetObjectItemCaseSensitive(data, "DRAGON_INFO"), "NO", dragonNo);
        cJSON* object = cJSON_GetObjectItemCaseSensitive(data, "FOBJECT_INFO");
        PutNumber(object, "DRAGON_NO", dragonNo);
        PutNumber(object, "POS_X", RequestNumber(request.get(), "x"));
        PutNumber(object, "POS_Y", RequestNumber(request.get(), "y"));
        PutNumber(object, "DIR", RequestNumber(request.get(), "d"));
    }
    return PrintJson(reply.get());
}
}  // namespace server
