#include "Scene/GameScene/Breeding/BreedingRules.h"

#include <algorithm>
#include <limits>

#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"

namespace breeding {

namespace {
constexpr int kPartnerCostumeParts = 10;
}  // namespace

int32_t SecondsLeft(int64_t endMs, int64_t nowMs) {
    const int64_t seconds = (endMs - nowMs) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, 0, std::numeric_limits<int32_t>::max()));
}

int32_t CashForWait(int32_t seconds, int32_t weightSeconds) {
    if (seconds < 1 || weightSeconds <= 0) return 1;
    return (seconds - 1) / weightSeconds + 1;
}

std::string WaitText(int32_t seconds) {
    return FormatText("%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

std::string PartnerCostumeText(const CostumeParts& parts) {
    std::string text;
    for (int i = 0; i < kPartnerCostumeParts; ++i) {
        if (i > 0) text += ',';
        text += std::to_string(parts[static_cast<size_t>(i)]);
    }
    return text;
}

const LairExpandMasterRecord* NextLairExpansion(int32_t townStep) {
    const DataManager* store = GetDataManager();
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
    return FormatText(format, capacity, capacity + next.plus_num,
                      FormatNumberWithCommas(next.currency_amount, -1), CurrencyWord(next.currency_type),
                      next.plus_num);
}

bool OpenShopFor(const std::string& command) {
    struct ShopPlace {
        const char* command;
        const char* path;
        int32_t tab;
    };
    static constexpr ShopPlace kPlaces[] = {{"GotoShopGold", "/gold/", 6},
                                            {"GotoShopEnergy", "/energy/", 5},
                                            {"GotoShopRuby", "/ruby/", 6},
                                            {"GotoShopLair", "/dragon_slot_up/", 5}};
    for (const ShopPlace& place : kPlaces) {
        if (command != place.command) continue;
        SceneShopCatalog::OpenAt(place.path, place.tab);
        return true;
    }
    return false;
}

}  // namespace breeding
