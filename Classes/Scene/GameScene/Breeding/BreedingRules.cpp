/*
 * Works out what the mating screens show and charge: the time and price of a rest, a pair's joint
 * price, the bar of a dragon and the shop page for a command. The functions keep no state between
 * calls; they take dragons and towns as arguments or look them up through GameStateManager. Rest
 * ends and current times are in milliseconds, and a rest end of -1 means no rest.
 */
#include "Scene/GameScene/Breeding/BreedingRules.h"

#include <algorithm>
#include <limits>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"

namespace breeding {

namespace {
constexpr int kPartnerCostumeParts = 10;
// The request screen's texts of a bar: research, tournament, rest; the own dragon's, then the partner's.
constexpr int kOwnBarTexts = 23;
constexpr int kPartnerBarTexts = 26;
}  // namespace

int32_t SecondsLeft(int64_t endMs, int64_t nowMs) {
    // A wait too long for 32 bits is held at the maximum instead of wrapping in the cast.
    return static_cast<int32_t>(
        std::min<int64_t>(SecondsUntil(endMs, nowMs), std::numeric_limits<int32_t>::max()));
}

int32_t RestFinishPrice(int64_t restEndMs, int64_t nowMs) {
    // A rest that ends exactly now already costs nothing.
    if (restEndMs == -1 || nowMs >= restEndMs) return 0;
    return CashToFinishTimer(SecondsLeft(restEndMs, nowMs),
                             GameStateManager::Get().constants.matingUnlockWeight);
}

std::optional<int32_t> PairRestPrice(int32_t ownDragonNo, int32_t partnerDragonNo, bool ownTown) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    const TownObject* shown = ownTown ? own : state.GetCurrentTown();
    const DragonData* dragon = own != nullptr ? own->GetDragonData(ownDragonNo) : nullptr;
    const DragonData* partner = shown != nullptr ? shown->GetDragonData(partnerDragonNo) : nullptr;
    if (dragon == nullptr || partner == nullptr) return std::nullopt;
    // One clock reading serves both dragons, so their rests are priced at the same moment.
    const int64_t now = GetServerTimeMs();
    // The sum is 64-bit, as two large prices could overflow 32. A dragon paired with itself is
    // counted once.
    const int64_t price = int64_t{RestFinishPrice(dragon->matingCooldownEndMs, now)} +
                          (partner == dragon ? 0 : RestFinishPrice(MatingRestEnd(*partner, ownTown), now));
    // Nothing to pay gives no value, just as a missing dragon does, never a price of 0.
    if (price < 1) return std::nullopt;
    return static_cast<int32_t>(std::min<int64_t>(price, std::numeric_limits<int32_t>::max()));
}

int32_t MatingEnergy(std::optional<int32_t> fixedByBuff) {
    // A buff that is absent, zero or negative leaves the cost at 1.
    return fixedByBuff && *fixedByBuff > 0 ? *fixedByBuff : 1;
}

std::string WaitText(int32_t seconds) {
    // Hours are neither padded nor wrapped into days: 3725 gives 1:02:05 and 90000 gives 25:00:00.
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

int64_t MatingRestEnd(const DragonData& dragon, bool ownTown) {
    return ownTown ? dragon.matingCooldownEndMs : dragon.visitedMatingCooldownEndMs;
}

MatingBar MatingBarOf(const DragonData& dragon, const TownObject& town, bool ownTown, int64_t nowMs) {
    // Research hides a tournament, and both hide a rest; in another town only the rest is looked
    // at.
    if (ownTown && dragon.researchId != -1) return MatingBar::kResearch;
    if (ownTown && town.IsDragonInTournament(dragon.number)) return MatingBar::kTournament;
    const int64_t rest = MatingRestEnd(dragon, ownTown);
    return rest != -1 && nowMs < rest ? MatingBar::kResting : MatingBar::kNone;
}

std::string MatingBarText(MatingBar bar, bool partner) {
    if (bar == MatingBar::kNone) return {};
    // The own dragon's three texts, then the partner's.
    const int first = partner ? kPartnerBarTexts : kOwnBarTexts;
    // kResearch reads text 23 for the own dragon and 26 for the partner; later bars count on from
    // there, so the enum's order must match the texts.
    return ::GetText("SceneMatingRequest",
                     first + static_cast<int>(bar) - static_cast<int>(MatingBar::kResearch));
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
