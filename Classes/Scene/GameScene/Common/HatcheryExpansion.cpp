/*
 * Works out the hatchery's size and next expansion from the game constants and the lairExpands
 * rows, keeping no state of its own. Without loaded master data the capacity is the base count, no
 * next step exists and upgrades count as off.
 */
#include "Scene/GameScene/Common/HatcheryExpansion.h"

#include <limits>
#include <optional>

#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"

int32_t HatcheryCapacity(int32_t step) {
    int32_t capacity = GameStateManager::Get().constants.MAX_LAIR_CNT_IN_TOWN;
    const DataManager* data = GetDataManager();
    if (data == nullptr) return capacity;
    for (const auto& [rowStep, row] : data->lairExpands) {
        // Rows add up: with a base of 10 and steps 1 to 3 adding 5 each, step 2 gives 20. A step
        // of 0 or less gives the base.
        if (rowStep >= 1 && rowStep <= step) capacity += row.plus_num;
    }
    return capacity;
}

namespace hatchery {

const LairExpandMasterRecord* NextLairExpansion(int32_t townStep) {
    const DataManager* store = GetDataManager();
    // The largest int32_t is refused because adding 1 to it would overflow.
    if (store == nullptr || townStep == std::numeric_limits<int32_t>::max()) return nullptr;
    const auto row = store->lairExpands.find(townStep + 1);
    return row != store->lairExpands.end() ? &row->second : nullptr;
}

bool LairUpgradeEnabled() {
    const DataManager* store = GetDataManager();
    const std::optional<int32_t> value = store ? store->FindConstant("ENABLE_LAIR_UPGRADE") : std::nullopt;
    return value && *value > 0;
}

const char* CurrencyWord(int32_t currencyType) { return currencyType == CURRENCY_CASH ? "红宝石" : "金币"; }

std::string ExpansionOffer(const std::string& format, int32_t townStep, const LairExpandMasterRecord& next) {
    const int32_t capacity = HatcheryCapacity(townStep);
    // The second number is right only if next is the row straight after townStep.
    return FormatText(format, capacity, capacity + next.plus_num,
                      FormatNumberWithCommas(next.currency_amount, -1), CurrencyWord(next.currency_type),
                      next.plus_num);
}

}  // namespace hatchery
