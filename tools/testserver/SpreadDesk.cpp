#include "SpreadDesk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kSpreadRefused = -1;
constexpr int kSpreadShort = -9;  // the price is not held
constexpr int kSpreadGoldType = 0;
constexpr int kSpreadCashType = 1;
constexpr int kSpreadEnergyType = 2;
constexpr int kSpreadHeartType = 3;
// The laboratory moves parts 0 to 8; the tenth slot (the ball's) only travels in the part list.
constexpr int kSpreadTransferableParts = 9;
constexpr int64_t kSpreadPriceSkewSeconds = 5;

std::string SpreadStatus(int status) { return "{\"S\":" + std::to_string(status) + "}"; }

std::string CostumeKey(int slot) {
    char key[24];
    std::snprintf(key, sizeof key, "COSTUME%02d", slot + 1);
    return key;
}

// "1-3", "4-9,12": the values a price band lists for a part; a malformed piece lists nothing.
std::vector<int> ListedValues(const std::string& cell) {
    std::vector<int> values;
    size_t start = 0;
    while (start < cell.size()) {
        size_t end = cell.find(',', start);
        if (end == std::string::npos) end = cell.size();
        const std::string piece = cell.substr(start, end - start);
        const size_t dash = piece.find('-');
        const int low = std::atoi(piece.c_str());
        const int high = dash == std::string::npos ? low : std::atoi(piece.c_str() + dash + 1);
        for (int value = low; value <= high && high - low < 1000; ++value) values.push_back(value);
        start = end + 1;
    }
    return values;
}
}  // namespace

SpreadDesk::SpreadDesk(const std::string& root, AccountLedger& ledger) : ledger_(ledger) {
    const CsvTable costs = CsvTable::Read(root + "/master_dragon_parts_spread_cost.csv");
    for (size_t i = 0; i < costs.Rows(); ++i) {
        CostBand band;
        band.cooltime = static_cast<int>(costs.Int(i, "cooltime"));
        band.gold = static_cast<int>(costs.Int(i, "cost_gold"));
        band.cash = static_cast<int>(costs.Int(i, "cost_cash"));
        band.energy = static_cast<int>(costs.Int(i, "cost_energy"));
        band.heart = static_cast<int>(costs.Int(i, "cost_heart"));
        const std::string& retry = costs.Text(i, "retry_cash");
        band.retryCash = retry.empty() || retry[0] == '-' ? -1 : static_cast<int>(costs.Int(i, "retry_cash"));
        for (int part = 0; part < kPartSlots; ++part)
            band.values[static_cast<size_t>(part)] = ListedValues(costs.Text(i, "parts_idx_" + std::to_string(part)));
        bands_.push_back(std::move(band));
    }
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    int64_t minutes = 1;
    int64_t weight = 1;
    for (size_t i = 0; i < constants.Rows(); ++i) {
        if (constants.Text(i, "key") == "SPREAD_LAB_UNLOCK_WEIGHT_MINUTE") minutes = constants.Int(i, "value");
        if (constants.Text(i, "key") == "SPREAD_LAB_UNLOCK_WEIGHT_CASH") weight = constants.Int(i, "value");
    }
    // As the client does: a weight of nothing would make every unlock free.
    unlockSecondsPerRuby_ = minutes * weight > 0 ? minutes * weight * 60 : 60;

    const Json login = ReadLoginFixture(root);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
    const cJSON* dragon = nullptr;
    cJSON_ArrayForEach(dragon, cJSON_GetObjectItemCaseSensitive(data, "DRAGON")) {
        const int number = JsonInt(dragon, "NO");
        Parts parts{};
        for (int slot = 0; slot < kPartSlots; ++slot)
            parts[static_cast<size_t>(slot)] = JsonInt(dragon, CostumeKey(slot).c_str(), 0);
        loginParts_[number] = parts;
        loginDragons_[number] = PrintJson(dragon);
    }
    const cJSON* object = nullptr;
    cJSON_ArrayForEach(object, cJSON_GetObjectItemCaseSensitive(data, "FOBJECT")) {
        const cJSON* cooltime = cJSON_GetObjectItemCaseSensitive(object, "SPREAD_LAB_COOLTIME");
        if (cJSON_IsNumber(cooltime)) loginCooldownEnds_[JsonInt(object, "NO")] = static_cast<int64_t>(cooltime->valuedouble);
    }
}

bool SpreadDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "spread" && (action == "spread" || action == "retry" || action == "unlock");
}

const SpreadDesk::CostBand* SpreadDesk::FindBand(int part, int value) const {
    if (part < 0 || part >= kSpreadTransferableParts) return nullptr;
    for (const CostBand& band : bands_) {
        for (int listed : band.values[static_cast<size_t>(part)])
            if (listed == value) return &band;
    }
    return nullptr;
}

SpreadDesk::Parts SpreadDesk::PartsOf(int dragonNo) const {
    const auto found = loginParts_.find(dragonNo);
    return found == loginParts_.end() ? Parts{} : found->second;
}

// The base dragon as at login, with the part moved over, as the reply's "DRAGON_INFO".
void SpreadDesk::PutBaseWithPart(cJSON* data, int baseNo, int part, int value) const {
    const auto login = loginDragons_.find(baseNo);
    if (login == loginDragons_.end()) return;
    Json base = ParseJson(login->second);
    const std::string key = CostumeKey(part);
    cJSON_DeleteItemFromObjectCaseSensitive(base.get(), key.c_str());
    PutNumber(base.get(), key.c_str(), value);
    cJSON_DeleteItemFromObjectCaseSensitive(data, "DRAGON_INFO");
    cJSON_AddItemToObject(data, "DRAGON_INFO", base.release());
}

std::string SpreadDesk::PartList(const Parts& parts) {
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) list += (i == 0 ? "" : ",") + std::to_string(parts[i]);
    return list;
}

// The attempt a reply answered, and the cool-down it started.
void SpreadDesk::RememberAttempt(int account, const std::string& body, const std::string& reply) {
    const Json request = ParseJson(body);
    const Json answer = ParseJson(reply);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(answer.get(), "D");
    // Only a failed first try may be retried; a success or a refusal leaves nothing to retry.
    if (JsonInt(answer.get(), "S") == 0 && JsonInt(data, "RESULT") == 0) {
        attempts_[account] = {JsonInt(request.get(), "f"), JsonInt(request.get(), "b"), JsonInt(request.get(), "m"),
                              JsonInt(request.get(), "p")};
    } else {
        attempts_.erase(account);
    }
    const cJSON* cooltime = cJSON_GetObjectItemCaseSensitive(data, "SPREAD_LAB_COOLTIME");
    // A test may queue an end no clock can hold (to check that the client refuses it): the desk
    // keeps only ends it can count in seconds.
    if (cJSON_IsNumber(cooltime) && cooltime->valuedouble >= 0 && cooltime->valuedouble < 1e15)
        cooldownEnds_[account][JsonInt(request.get(), "f")] = static_cast<int64_t>(cooltime->valuedouble);
}

// The fixture's outcome for the asked pair: the base dragon as at login with the resource's part,
// and the laboratory cooling down for the part's band.
std::string SpreadDesk::Spread(int account, const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int baseNo = JsonInt(request.get(), "b");
    const int resourceNo = JsonInt(request.get(), "m");
    const int part = JsonInt(request.get(), "p");
    const CostBand* band = FindBand(part, PartsOf(resourceNo)[static_cast<size_t>(part < 0 ? 0 : part)]);
    if (band == nullptr || baseNo == resourceNo || !loginParts_.count(baseNo)) return SpreadStatus(kSpreadRefused);
    if (!ChargeFirstTry(account, *band)) return SpreadStatus(kSpreadShort);
    Json reply = ParseJson(ledger_.WithStatus(account, fixture));
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutBaseWithPart(data, baseNo, part, PartsOf(resourceNo)[static_cast<size_t>(part)]);
    cJSON_DeleteItemFromObjectCaseSensitive(data, "SPREAD_LAB_COOLTIME");
    PutNumber(data, "SPREAD_LAB_COOLTIME", static_cast<double>(std::time(nullptr) + band->cooltime));
    const std::string answer = PrintJson(reply.get());
    RememberAttempt(account, body, answer);
    return answer;
}

std::string SpreadDesk::Retry(int account, const std::string& body, const std::string& fixture) {
    const auto found = attempts_.find(account);
    if (found == attempts_.end()) return SpreadStatus(kSpreadRefused);
    const Attempt attempt = found->second;
    const Json request = ParseJson(body);
    const Parts consumed = PartsOf(attempt.resourceNo);
    const CostBand* band = FindBand(attempt.part, consumed[static_cast<size_t>(attempt.part < 0 ? 0 : attempt.part)]);
    const int declared = JsonInt(request.get(), "c");
    if (band == nullptr || band->retryCash < 0 || JsonInt(request.get(), "f") != attempt.labNo ||
        JsonInt(request.get(), "b") != attempt.baseNo || JsonInt(request.get(), "p") != attempt.part ||
        JsonText(request.get(), "m") != PartList(consumed) || declared != RetryPrice(account, band->retryCash))
        return SpreadStatus(kSpreadRefused);
    if (!ledger_.Holds(account, kSpreadCashType, declared)) return SpreadStatus(kSpreadShort);
    ledger_.Spend(account, kSpreadCashType, declared);
    attempts_.erase(found);  // one retry per attempt
    Json reply = ParseJson(ledger_.WithStatus(account, fixture, {{"COST_CASH", declared}}));
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutBaseWithPart(data, attempt.baseNo, attempt.part, consumed[static_cast<size_t>(attempt.part)]);
    return PrintJson(reply.get());
}

// The band's price as the client works it out: gold lowered by the gold buff's share, energy by
// the energy buff's points but never below 1; the whole price or nothing is taken.
bool SpreadDesk::ChargeFirstTry(int account, const CostBand& band) {
    const int64_t gold = band.gold - static_cast<int64_t>(band.gold) * BuffValue(account, "spread_lab_gold_rate_down") / 100;
    int64_t energy = band.energy;
    if (const int down = BuffValue(account, "spread_lab_energy_down"); down > 0) energy = std::max<int64_t>(energy - down, 1);
    const std::pair<int, int64_t> price[] = {
        {kSpreadGoldType, gold}, {kSpreadEnergyType, energy}, {kSpreadHeartType, band.heart}, {kSpreadCashType, band.cash}};
    for (const auto& [currency, amount] : price)
        if (!ledger_.Holds(account, currency, amount)) return false;
    for (const auto& [currency, amount] : price) ledger_.Spend(account, currency, amount);
    return true;
}

int SpreadDesk::RetryPrice(int account, int retryCash) const {
    const int down = BuffValue(account, "spread_lab_retry_ruby_rate_down");
    if (down <= 0) return retryCash;
    const int64_t price = retryCash - static_cast<int64_t>(retryCash) * down / 100;
    return price < 1 ? 1 : static_cast<int>(price);
}

int SpreadDesk::BuffValue(int account, const std::string& effect) const { return buffs_.Value(account, effect); }

void SpreadDesk::NoteLogin(int account, const cJSON* reply) { buffs_.Note(account, reply, "spread_lab_"); }

std::string SpreadDesk::Unlock(int account, const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int labNo = JsonInt(request.get(), "f");
    std::map<int, int64_t>& ends = cooldownEnds_[account];
    if (!ends.count(labNo) && loginCooldownEnds_.count(labNo)) ends[labNo] = loginCooldownEnds_.at(labNo);
    const auto lab = ends.find(labNo);
    const int64_t left = lab == ends.end() ? 0 : lab->second - static_cast<int64_t>(std::time(nullptr));
    if (left <= 0) return SpreadStatus(kSpreadRefused);
    // The client worked its price out a moment earlier: the price of up to a few seconds more left
    // is accepted too, never less than the price now.
    const int64_t priceNow = (left - 1) / unlockSecondsPerRuby_ + 1;
    const int64_t priceBefore = (left + kSpreadPriceSkewSeconds - 1) / unlockSecondsPerRuby_ + 1;
    const int declared = JsonInt(request.get(), "c");
    if (declared < priceNow || declared > priceBefore) return SpreadStatus(kSpreadRefused);
    if (!ledger_.Holds(account, kSpreadCashType, declared)) return SpreadStatus(kSpreadShort);
    ledger_.Spend(account, kSpreadCashType, declared);
    lab->second = 0;  // ready: a second unlock finds nothing to buy
    return ledger_.WithStatus(account, fixture, {{"COST_CASH", declared}, {"FOBJECT_NO", labNo}});
}

std::string SpreadDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& fixture) {
    std::lock_guard lock(mutex_);
    if (action == "spread") return Spread(account, body, fixture);
    if (action == "retry") return Retry(account, body, fixture);
    return Unlock(account, body, fixture);
}

void SpreadDesk::NoteQueuedReply(int account, const std::string& /*category*/, const std::string& action,
                                 const std::string& body, const std::string& reply) {
    std::lock_guard lock(mutex_);
    if (action == "spread") RememberAttempt(account, body, reply);
    if (action == "retry") attempts_.erase(account);
    if (action == "unlock") cooldownEnds_[account][JsonInt(ParseJson(body).get(), "f")] = 0;
}
}  // namespace server
