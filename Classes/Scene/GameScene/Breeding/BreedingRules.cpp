#include "Scene/GameScene/Breeding/BreedingRules.h"

#include <algorithm>
#include <limits>

#include "App/TextFormat.h"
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
