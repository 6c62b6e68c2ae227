#include "LairDesk.h"

#include <ctime>

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kRefused = -1;
constexpr int kShort = -9;  // the price is not held
constexpr int kCashType = 1;
// LAIR_UNLOCK_WEIGHT_MINUTE of the bundle's master_constants_client.csv, in seconds.
constexpr int64_t kUnlockSecondsPerRuby = 3 * 60;
constexpr int64_t kPriceSkewSeconds = 5;
// MATING_UNLOCK_WEIGHT_MINUTE of the bundle, in seconds.
constexpr int64_t kMatingSecondsPerRuby = 2 * 60;
constexpr int kPartnerGone = -5;
constexpr int kPartnerCostumeParts = 10;

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t RubiesFor(int64_t secondsLeft) {
    return secondsLeft <= 0 ? 0 : (secondsLeft - 1) / kMatingSecondsPerRuby + 1;
}

std::string Status(int status) { return "{\"S\":" + std::to_string(status) + "}"; }
}  // namespace

LairDesk::LairDesk(const std::string& root, AccountLedger& ledger, TownStore& town) : ledger_(ledger), town_(town) {
    const Json login = ReadLoginFixture(root);
    const cJSON* dragons =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(login.get(), "D"), "DRAGON");
    const cJSON* dragon = nullptr;
    cJSON_ArrayForEach(dragon, dragons) {
        std::string parts;
        for (int i = 1; i <= kPartnerCostumeParts; ++i) {
            const std::string key = (i < 10 ? "COSTUME0" : "COSTUME") + std::to_string(i);
            parts += (i > 1 ? "," : "") + std::to_string(JsonInt(dragon, key.c_str(), 0));
        }
        const int number = JsonInt(dragon, "NO");
        partnerCostumes_[number] = parts;
        cooldownEnds_[number] = JsonInt(dragon, "COOLTIME_MATING", 0);
    }
    const CsvTable steps = CsvTable::Read(root + "/master_lair_expand.csv");
    for (size_t i = 0; i < steps.Rows(); ++i) {
        expandSteps_[static_cast<int>(steps.Int(i, "step"))] = {static_cast<int>(steps.Int(i, "currency_type")),
                                                                static_cast<int>(steps.Int(i, "currency_amount"))};
    }
}

bool LairDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "mating") return action == "request" || action == "unlock";
    return category == "lair" && (action == "list" || action == "unlock" || action == "upgrade");
}

// The fixture's lairs hatch "HATCH_IN" seconds after the list is asked for: their COMPLETE_TIME is
// put in, and remembered for the unlock price.
std::string LairDesk::LairList(const std::string& fixture) {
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
        PutNumber(lair, "COMPLETE_TIME", static_cast<double>(hatch));
    }
    return PrintJson(reply.get());
}

std::string LairDesk::Unlock(int account, int lairNo, int declared, const std::string& fixture) {
    const auto lair = hatchTimes_.find(lairNo);
    const int64_t left = lair == hatchTimes_.end() ? 0 : lair->second - static_cast<int64_t>(std::time(nullptr));
    if (left <= 0) return Status(kRefused);
    // The client worked its price out a moment earlier: the price of up to a few seconds more
    // left is accepted too, never less than the price now.
    const int priceNow = static_cast<int>((left - 1) / kUnlockSecondsPerRuby + 1);
    const int priceBefore = static_cast<int>((left + kPriceSkewSeconds - 1) / kUnlockSecondsPerRuby + 1);
    if (declared < priceNow || declared > priceBefore) return Status(kRefused);
    if (!ledger_.Holds(account, kCashType, declared)) return Status(kShort);
    ledger_.Spend(account, kCashType, declared);
    hatchTimes_.erase(lair);
    return ledger_.WithStatus(account, fixture, {{"COST_CASH", declared}});
}

std::string LairDesk::Upgrade(int account, int currency, int amount, const std::string& fixture) {
    const int step = static_cast<int>(town_.Value(account, "LAIR_EXPAND_STEP"));
    const auto next = expandSteps_.find(step + 1);
    if (next == expandSteps_.end()) return Status(kRefused);
    if (currency != next->second.first || amount != next->second.second) return Status(kRefused);
    if (!ledger_.Holds(account, currency, amount)) return Status(kShort);
    ledger_.Spend(account, currency, amount);
    town_.SetValue(account, "LAIR_EXPAND_STEP", step + 1);
    return ledger_.WithStatus(account, fixture,
                              {{"LAIR_EXPAND_STEP", step + 1}, {"COST_TYPE", currency}, {"COST_AMOUNT", amount}});
}

int64_t LairDesk::CooldownEnd(int dragonNo) const {
    const auto end = cooldownEnds_.find(dragonNo);
    return end == cooldownEnds_.end() ? 0 : end->second;
}

std::string LairDesk::Mate(int account, const cJSON* request, const std::string& fixture) {
    const int partner = JsonInt(request, "tn");
    const auto known = partnerCostumes_.find(partner);
    const cJSON* costumes = cJSON_GetObjectItemCaseSensitive(request, "tc");
    if (known == partnerCostumes_.end() || !cJSON_IsString(costumes) ||
        known->second != costumes->valuestring)
        return Status(kPartnerGone);
    const Json reply = ParseJson(fixture);
    const cJSON* eggs = cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(reply.get(), "D"),
                                                         "COOLTIME_MATINGS");
    int64_t longest = 0;
    const cJSON* egg = nullptr;
    cJSON_ArrayForEach(egg, eggs) {
        if (cJSON_IsNumber(egg) && egg->valuedouble > static_cast<double>(longest))
            longest = static_cast<int64_t>(egg->valuedouble);
    }
    const int64_t end = NowSeconds() + longest;
    cooldownEnds_[JsonInt(request, "n")] = end;
    cooldownEnds_[partner] = end;
    return ledger_.WithStatus(account, fixture);
}

std::string LairDesk::EndCooldowns(int account, const cJSON* request, const std::string& fixture) {
    const int own = JsonInt(request, "n");
    const int partner = JsonInt(request, "tn");
    const int64_t now = NowSeconds();
    const int64_t priceNow = RubiesFor(CooldownEnd(own) - now) + RubiesFor(CooldownEnd(partner) - now);
    const int64_t priceBefore = RubiesFor(CooldownEnd(own) - now + kPriceSkewSeconds) +
                                RubiesFor(CooldownEnd(partner) - now + kPriceSkewSeconds);
    const int declared = JsonInt(request, "c");
    if (priceNow <= 0 || declared < priceNow || declared > priceBefore) return Status(kRefused);
    if (!ledger_.Holds(account, kCashType, declared)) return Status(kShort);
    ledger_.Spend(account, kCashType, declared);
    cooldownEnds_[own] = now;
    cooldownEnds_[partner] = now;
    return ledger_.WithStatus(account, fixture, {{"COST_CASH", declared}});
}

std::string LairDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    std::lock_guard lock(mutex_);
    if (category == "mating") {
        return action == "request" ? Mate(account, request.get(), fixture)
                                   : EndCooldowns(account, request.get(), fixture);
    }
    if (action == "list") return LairList(fixture);
    if (action == "unlock") return Unlock(account, JsonInt(request.get(), "n"), JsonInt(request.get(), "c"), fixture);
    return Upgrade(account, JsonInt(request.get(), "t"), JsonInt(request.get(), "a"), fixture);
}
}  // namespace server
