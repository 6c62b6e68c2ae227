#include "ShopDesk.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "ServerJson.h"

namespace server {
namespace {
constexpr int kRefusedRow = -1;         // no such row, not on sale, or sold out
constexpr int kPlaceShort = -4;         // buynplace and buynplace_dragon: price not held
constexpr int kUseShort = -9;           // buynuse: price not held
constexpr int kFirstCurrencyIndex = 2;  // gold, cash, energy, heart follow level and XP
constexpr int64_t kDaySeconds = 86400;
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

std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) fields.push_back(field);
    if (!line.empty() && line.back() == ';') fields.emplace_back();
    return fields;
}

// "%Y-%m-%d %H:%M:%S" in local time; -1 for an empty or damaged text.
int64_t ParseLocal(const std::string& text) {
    std::tm parts{};
    std::istringstream in(text);
    in >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
    if (text.empty() || in.fail()) return -1;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

int ColumnInt(const std::vector<std::string>& fields, int column) {
    return column >= 0 && column < static_cast<int>(fields.size()) ? std::atoi(fields[column].c_str()) : 0;
}
}  // namespace

ShopDesk::ShopDesk(const std::string& root, const BillingDesk& billing) : billing_(billing) {
    LoadRows(root + "/master_shop.csv");
    LoadLoginHoldings(root + "/replies/auth_login.json");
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
    std::istringstream in(ReadFile(path));
    std::string line;
    if (!std::getline(in, line)) return;
    const std::vector<std::string> header = SplitFields(line);
    std::map<std::string, int> column;
    for (size_t i = 0; i < header.size(); ++i) column[header[i]] = static_cast<int>(i);
    const auto at = [&column](const char* name) { return column.count(name) ? column[name] : -1; };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.empty() || fields[0].empty()) continue;
        Row row;
        row.currencyType = ColumnInt(fields, at("currency_type"));
        row.amount = ColumnInt(fields, at("currency_amount"));
        const int start = at("start_date");
        const int end = at("end_date");
        row.start = start >= 0 && start < static_cast<int>(fields.size()) ? ParseLocal(fields[start]) : -1;
        row.end = end >= 0 && end < static_cast<int>(fields.size()) ? ParseLocal(fields[end]) : -1;
        row.limit = ColumnInt(fields, at("limit_buy_count"));
        row.periodDays = ColumnInt(fields, at("limit_period_day"));
        rows_[std::atoi(fields[0].c_str())] = row;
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
        if (index < status.size()) status[index] -= amount;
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
    const int held = row->currencyType >= 0 && index < status.size() ? status[index] : 0;
    if (row->currencyType < 0 || index >= status.size() || held < row->amount)
        return action == "buynuse" ? kUseShort : kPlaceShort;
    return 0;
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
    spent_[account][row->currencyType] += row->amount;
    bought_[account][shopId].push_back(now);
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutStatus(account, data);
    for (const auto& [key, value] : {std::pair<const char*, int>{"SHOP_ID", shopId},
                                     {"CURRENCY_TYPE", row->currencyType},
                                     {"CURRENCY_AMOUNT", row->amount}}) {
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

void ShopDesk::PutStatus(int account, cJSON* data) const {
    cJSON* status = cJSON_CreateArray();
    for (const int value : StatusLocked(account)) cJSON_AddItemToArray(status, cJSON_CreateNumber(value));
    cJSON_DeleteItemFromObjectCaseSensitive(data, "T");
    cJSON_AddItemToObject(data, "T", status);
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
