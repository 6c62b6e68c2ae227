/*
 * Works out the figures for moving a part from a resource dragon to a base dragon, holding no
 * state of its own. FindCostRow picks a price row, ComputeCosts turns that row into amounts, and
 * FindShortage compares those amounts with the town's stock. The success rate and the retry
 * figures are computed separately. The rate, cost, retry price and retry rate functions read
 * running buffs through ActiveBuff at the moment of the call, so the same input can give another
 * figure once a buff starts or ends.
 */
#include "Scene/GameScene/Museum/PartsTransferRules.h"

#include <algorithm>
#include <limits>

#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

// The flag is kept apart from the value so that a running buff worth 0 can be told from no buff at
// all. Without a buff the value is forced to 0, whatever the lookup left in it.
int32_t PartsTransferRules::ActiveBuff(const char* effect, bool& active) {
    int32_t value = 0;
    std::string name;
    active = GameStateManager::Get().FindActiveBuff(effect, value, name);
    return active ? value : 0;
}

// Both pointers and numbers are checked before anything else is read, and a negative number counts
// as no dragon. The range test must stay ahead of the two costume reads, which use the slot as an
// index.
bool PartsTransferRules::IsPartSelectable(const DragonData* base, const DragonData* resource, int part) {
    if (base == nullptr || resource == nullptr || base->number < 0 || resource->number < 0) return false;
    if (part < 0 || part >= kPartCount) return false;
    const int32_t b = base->costume[part];
    const int32_t r = resource->costume[part];
    if (b == r) return false;
    switch (part) {
        case 3:
        case 5:
            return !base->IsHatchling() && !resource->IsHatchling();
        // A resource value of 0 is refused here, while a base value of 0 is fine: within an
        // allowed race, base 0 and resource 5 pass, base 5 and resource 0 do not. Slots under the
        // default case have no such rule.
        case 4:
            return base->race == resource->race && base->race != kWesternRace && r != 0;
        case 7:
            return base->race == resource->race && base->race != kEasternRace && r != 0;
        default:
            return true;
    }
}

const PartsSpreadCostMasterRecord* PartsTransferRules::FindCostRow(const DataManager& store, int part,
                                                                   int32_t value) {
    // The slot indexes parts_idx in each row, so it is bounded first. The returned pointer refers
    // to a row inside the store and is good only as long as that row stays in place.
    if (part < 0 || part >= kPartCount) return nullptr;
    for (const PartsSpreadCostMasterRecord& row : store.partsSpreadCosts) {
        const std::vector<int32_t>& listed = row.parts_idx[part];
        if (std::find(listed.begin(), listed.end(), value) != listed.end()) return &row;
    }
    return nullptr;
}

PartsTransferRules::SuccessRate PartsTransferRules::ComputeSuccessRate(const DataManager& store,
                                                                       const DragonData* resource) {
    SuccessRate rate;
    if (resource == nullptr) return rate;
    const auto level = store.dragonLevels.find(resource->level);
    // A level without a row adds 0 and does not stop the calculation.
    const int32_t levelRate = level != store.dragonLevels.end() ? level->second.spread_rate : 0;
    int32_t gradeRate = 0;
    // One grade may have several rows, and the first whose max_price reaches the part's price
    // wins, so they must come in ascending price order. With limits 100 and 500, a price of 300
    // takes the second row; 600 matches none and the grade adds 0.
    const auto [first, last] = store.partsSpreadGradeRates.equal_range(resource->partsGrade);
    for (auto it = first; it != last; ++it) {
        if (it->second.max_price >= resource->partsPrice) {
            gradeRate = it->second.spread_rate;
            break;
        }
    }
    rate.base = gradeRate + levelRate;
    bool rateUp = false;
    bool plus = false;
    const int32_t up = ActiveBuff("spread_lab_rate_up", rateUp);
    const int32_t extra = ActiveBuff("spread_lab_rate_up_plus", plus);
    // The shown figure is taken in single precision, as the server's own display does.
    if (rateUp)
        rate.bonus = static_cast<int32_t>(static_cast<float>(rate.base) * static_cast<float>(up) / 100.0f);
    // This buff adds flat points, not a percentage. Base 33 with a 10 percent rate-up gives 3.3,
    // cut to 3; a plus of 5 makes the bonus 8, the text "33%+8%" and the total 41.
    if (plus) rate.bonus += extra;
    rate.buffShown = rateUp || plus;
    if (rate.buffShown && rate.bonus > 0)
        rate.text = std::to_string(rate.base) + "%+" + std::to_string(rate.bonus) + "%";
    // Only the total is capped: base 80 and bonus 30 keep the text "80%+30%" while the total is
    // 100.
    rate.total = std::min(rate.base + rate.bonus, 100);
    return rate;
}

PartsTransferRules::Costs PartsTransferRules::ComputeCosts(const PartsSpreadCostMasterRecord& row) {
    Costs costs{row.cost_gold, row.cost_cash, row.cost_energy, row.cost_heart};
    bool goldDown = false;
    bool energyDown = false;
    const int64_t goldCut = ActiveBuff("spread_lab_gold_rate_down", goldDown);
    const int64_t energyCut = ActiveBuff("spread_lab_energy_down", energyDown);
    // The cut is a percentage and its fraction is dropped: 999 gold at 10 percent loses 99 and
    // costs 900.
    if (goldDown) costs.gold -= costs.gold * goldCut / 100;
    // The energy cut is a flat amount, and under the buff the cost stops at 1: 5 less 8 gives 1.
    if (energyDown) costs.energy = std::max<int64_t>(costs.energy - energyCut, 1);
    return costs;
}

// The first shortage found is the one reported, so the order of the tests decides the answer when
// several stocks are low. Holding exactly the cost is enough.
PartsTransferRules::Shortage PartsTransferRules::FindShortage(const TownObject& own, const Costs& costs) {
    if (own.gold < costs.gold) return kShortOfGold;
    if (own.RegeneratedEnergy() < costs.energy) return kShortOfEnergy;
    if (own.hearts < costs.heart) return kShortOfHeart;
    if (own.cash < costs.cash) return kShortOfRubies;
    return kNoShortage;
}

int32_t PartsTransferRules::RetryPrice(int32_t retryCash) {
    bool active = false;
    const int64_t cut = ActiveBuff("spread_lab_retry_ruby_rate_down", active);
    // Without the buff the price is returned untouched; the floor of 1 belongs to the discounted
    // price only, so a full 100 percent cut still costs 1.
    if (!active) return retryCash;
    const int64_t price = int64_t{retryCash} - int64_t{retryCash} * cut / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(price, 1, std::numeric_limits<int32_t>::max()));
}

int32_t PartsTransferRules::RetryRate(int32_t retryRate) {
    bool active = false;
    const int64_t up = ActiveBuff("spread_lab_retray_rate_up", active);
    if (!active) return retryRate;
    // The raise is relative to the rate: 40 with a buff of 25 becomes 50, not 65. The result may
    // pass 100; ShownSuccess does the capping.
    const int64_t rate = int64_t{retryRate} + int64_t{retryRate} * up / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(rate, 1, std::numeric_limits<int32_t>::max()));
}

int32_t PartsTransferRules::ShownSuccess(int32_t successRate, int32_t addedRate) {
    // The sum is widened before the clamp so that two large rates cannot overflow: 95 plus 10
    // shows 100, and a negative sum shows 0.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{successRate} + addedRate, 0, 100));
}

std::string PartsTransferRules::RetryCostText(int32_t retryCash) {
    return "-" + FormatNumberWithCommas(retryCash, kNumberPlain);
}
