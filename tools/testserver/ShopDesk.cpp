#include "ShopDesk.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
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
constexpr int kCashType = 1;
// LAIR_UNLOCK_WEIGHT_MINUTE of the bundle's master_constants_client.csv, in seconds.
constexpr int64_t kUnlockSecondsPerRuby = 3 * 60;
constexpr int64_t kPriceSkewSeconds = 5;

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
    LoadLairs(root);
}

void ShopDesk::LoadLairs(const std::string& root) {
    Json login = ParseJson(ReadFile(root + "/replies/auth_login.json"));
    const cJSON* step = cJSON_GetObjectItemCaseSensitive(
        cJSON_GetObjectItemCaseSensitive(login.get(), "D"), "LAIR_EXPAND_STEP");
    if (cJSON_IsNumber(step)) loginExpandStep_ = step->valueint;
    std::ifstream in(root + "/master_lair_expand.csv");
    std::string line;
    std::getline(in, line);  // header: step;plus_num;currency_type;currency_amount
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitFields(line);
        if (fields.size() >= 4) expandSteps_[ColumnInt(fields, 0)] = {ColumnInt(fields, 2), ColumnInt(fields, 3)};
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
    return WithStatus(account, fixture,
                      {{"SHOP_ID", shopId}, {"CURRENCY_TYPE", row->currencyType}, {"CURRENCY_AMOUNT", row->amount}});
}

std::string ShopDesk::WithStatus(int account, const std::string& fixture, const std::map<std::string, int>& put) const {
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    cJSON* status = cJSON_CreateArray();
    for (const int value : StatusLocked(account)) cJSON_AddItemToArray(status, cJSON_CreateNumber(value));
    cJSON_DeleteItemFromObjectCaseSensitive(data, "T");
    cJSON_AddItemToObject(data, "T", status);
    for (const auto& [key, value] : put) {
        cJSON_DeleteItemFromObjectCaseSensitive(data, key.c_str());
        cJSON_AddNumberToObject(data, key.c_str(), value);
    }
    return PrintJson(reply.get());
}

bool ShopDesk::HandlesLair(const std::string& action) const {
    return action == "list" || action == "unlock" || action == "upgrade";
}

// The fixture's lairs hatch "HATCH_IN" seconds after the list is asked for: their COMPLETE_TIME is
// put in, and remembered for the unlock price.
std::string ShopDesk::LairList(const std::string& fixture) {
    Json reply = ParseJson(fixture);
    cJSON* list = cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(reply.get(), "D"), "LAIR_LIST");
    if (list == nullptr) return fixture;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    cJSON* lair = nullptr;
    cJSON_ArrayForEach(lair, list) {
        const cJSON* number = cJSON_GetObjectItemCaseSensitive(lair, "LAIR_NO");
        const cJSON* hatchIn = cJSON_GetObjectItemCaseSensitive(lair, "HATCH_IN");
        if (!cJSON_IsNumber(number) || !cJSON_IsNumber(hatchIn)) continue;
        const int64_t hatch = now + static_cast<int64_t>(hatchIn->valuedouble);
        hatchTimes_[number->valueint] = hatch;
        cJSON_DeleteItemFromObjectCaseSensitive(lair, "HATCH_IN");
        cJSON_DeleteItemFromObjectCaseSensitive(lair, "COMPLETE_TIME");
        cJSON_AddNumberToObject(lair, "COMPLETE_TIME", static_cast<double>(hatch));
    }
    return PrintJson(reply.get());
}

std::string ShopDesk::LairReply(int account, const std::string& action, const std::string& body,
                                const std::string& fixture) {
    Json request = ParseJson(body);
    const auto number = [&request](const char* key) {
        const cJSON* value = cJSON_GetObjectItemCaseSensitive(request.get(), key);
        return cJSON_IsNumber(value) ? value->valueint : -1;
    };
    const std::string refused = "{\"S\":" + std::to_string(kRefusedRow) + "}";
    std::lock_guard lock(mutex_);
    if (action == "list") return LairList(fixture);
    const std::vector<int> status = StatusLocked(account);
    const auto holds = [&status](int currency, int amount) {
        const size_t index = static_cast<size_t>(kFirstCurrencyIndex + currency);
        return currency >= 0 && index < status.size() && status[index] >= amount;
    };
    if (action == "unlock") {
        const auto lair = hatchTimes_.find(number("n"));
        const int64_t left = lair == hatchTimes_.end() ? 0 : lair->second - static_cast<int64_t>(std::time(nullptr));
        if (left <= 0) return refused;
        // The client worked its price out a moment earlier: the price of up to a few seconds more
        // left is accepted too, never less than the price now.
        const int declared = number("c");
        const int priceNow = static_cast<int>((left - 1) / kUnlockSecondsPerRuby + 1);
        const int priceBefore = static_cast<int>((left + kPriceSkewSeconds - 1) / kUnlockSecondsPerRuby + 1);
        if (declared < priceNow || declared > priceBefore) return refused;
        if (!holds(kCashType, declared)) return "{\"S\":" + std::to_string(kUseShort) + "}";
        spent_[account][kCashType] += declared;
        hatchTimes_.erase(lair);
        return WithStatus(account, fixture, {{"COST_CASH", declared}});
    }
    const auto reached = expandStep_.find(account);
    const int step = reached == expandStep_.end() ? loginExpandStep_ : reached->second;
    const auto next = expandSteps_.find(step + 1);
    if (next == expandSteps_.end()) return refused;
    const auto [currency, amount] = next->second;
    if (number("t") != currency || number("a") != amount) return refused;
    if (!holds(currency, amount)) return "{\"S\":" + std::to_string(kUseShort) + "}";
    spent_[account][currency] += amount;
    expandStep_[account] = step + 1;
    return WithStatus(account, fixture, {{"LAIR_EXPAND_STEP", step + 1}, {"COST_TYPE", currency}, {"COST_AMOUNT", amount}});
}
}  // namespace server
