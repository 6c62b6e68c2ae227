// Shop lookups, currency caps, reward overflow texts and store product lookups.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "App/Log.h"
#include "App/StringUtil.h"
#include "Data/CsvText.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"

namespace {

// The currency words of the overflow texts, by currency code.
const char* const kCurrencyWords[] = {"金币", "红宝石", "能量", "魔法石"};

// An absent count is taken as 0, and the sum is made in 64 bits so that two large counts cannot
// wrap. Landing exactly on the limit is allowed: with a limit of 100, 95 held plus 5 gives false
// and 95 plus 6 gives true.
bool HeldOverLimit(std::optional<int32_t> held, int32_t count, int32_t limit) {
    return int64_t{held.value_or(0)} + count > limit;
}

// Every name gets a leading ", ", the first one too, so the callers cut two bytes off the finished
// list: ", A, B" becomes "A, B". They test for an empty list before cutting.
void AppendName(std::string& names, std::string_view name) {
    names += ", ";
    names += name;
}

using TownLevels = std::map<int32_t, TownLevelMasterRecord>;

// A level the table lacks holds no energy: a purchase of energy is refused until the table names it.
int64_t TownLevelMaxEnergy(const TownLevels& levels, int32_t townLevel) {
    const auto row = levels.find(townLevel);
    return row == levels.end() ? 0 : row->second.max_energy;
}

}  // namespace

// The tag may stand anywhere inside string_id, and the first match in the order of shopItems wins,
// so a tag that is part of several ids gives just one of them. An empty tag matches the first
// offer.
int32_t DataManager::FindShopIdByTag(std::string_view tag) const {
    for (const auto& [id, offer] : shopItems) {
        if (offer.string_id.find(tag) != std::string::npos) return id;
    }
    return -1;
}

// Compares the object id alone, not the object kind, so offers of different kinds with the same
// object id are not told apart: the first one met is returned.
int32_t DataManager::FindShopIdByObjectId(int32_t objectId) const {
    for (const auto& [id, offer] : shopItems) {
        if (offer.object_id == objectId) return id;
    }
    return -1;
}

// One placed dragon has to meet the whole requirement by itself. Within a slot any listed value
// will do, but every listed slot must pass. With slot 0 asking for 3 or 5 and slot 2 for 7, a
// dragon wearing 5 and 7 unlocks the offer, while two dragons wearing one each do not. Before
// login an offer with requirements stays locked.
bool DataManager::IsShopItemUnlocked(int32_t shopId) {
    const ShopMasterRecord& offer = shopItems[shopId];
    if (offer.required_costumes.empty()) return true;
    DataTownView* town = MyTown();
    if (!town) return false;
    for (const DataDragon& dragon : town->PlacedDragons()) {
        bool passes = true;
        for (const auto& [slot, values] : offer.required_costumes) {
            // The range test has to come before the costume array is read. A slot number outside
            // the range fails the dragon instead of being skipped, so such an offer stays locked
            // for every dragon.
            if (slot < 0 || slot >= kCostumeSlotCount || !values.contains(dragon.costume[slot])) {
                passes = false;
                break;
            }
        }
        if (passes) return true;
    }
    return false;
}

// An empty result means the code is none of the four currencies, and other methods use it as a
// test for that. The town level matters for energy alone; a level without a row still gives a cap,
// namely 0.
std::optional<int64_t> DataManager::CurrencyCap(int32_t currencyCode, int32_t townLevel) const {
    switch (currencyCode) {
        case CURRENCY_GOLD:
            return kMaxGold;
        case CURRENCY_CASH:
            return kMaxCash;
        case CURRENCY_HEART:
            return kMaxHeart;
        case CURRENCY_ENERGY:
            return TownLevelMaxEnergy(townLevels, townLevel);
        default:
            return std::nullopt;
    }
}

int32_t DataManager::TownLevelReached(const TownLevels& levels, int32_t level, int64_t townXp) {
    // The experience is counted from the start of the given level, and each level passed uses up
    // its own requirement. From level 3 with 180 points, where level 3 asks 100 and level 4 asks
    // 150 and more rows follow, level 3 is passed with 80 left, 80 falls short of 150, and the
    // result is 4. A level without a row ends the walk at once.
    for (auto row = levels.find(level); row != levels.end() && townXp >= row->second.required_xp;
         row = levels.find(level)) {
        // A row past which the table goes on no further is the top: nothing is left to pass.
        if (std::next(row) == levels.end() || row->second.required_xp <= 0) break;
        townXp -= row->second.required_xp;
        ++level;
    }
    return level;
}

// Tells whether the amount can be added to the purse. An amount below 1 passes before the town is
// needed. With no town the answer is false, the opposite of CurrencyYieldFits, which lets the
// purchase through.
bool DataManager::CheckShopItemCurrencyType(int32_t currencyCode, int32_t amount) {
    if (amount < 1) return true;
    DataTownView* town = MyTown();
    if (!town) return false;
    const std::optional<int64_t> cap = CurrencyCap(currencyCode, town->Level());
    if (!cap) {
        LogPrintf("Error : %s - %d\n", "CheckShopItemCurrencyType", 3719);
        return true;
    }
    // Filling the purse exactly to its cap still passes.
    return town->HeldCurrency(currencyCode) + amount <= *cap;
}

// True means that everything fits, or that the item or the town is not there to judge by; `names`
// is then left as it was. False comes with `names` replaced by the comma-separated list of what
// would overflow.
bool DataManager::CheckShopItemRewardOverflow(int32_t usableItemId, std::string& names) {
    const auto item = usableItems.find(usableItemId);
    if (item == usableItems.end()) return true;
    // The purses the item's yield would carry past their caps, judged before the town is asked for
    // below (each call may hand out a new view of it); named where the package lists them, a pack's
    // or a box's after its contents.
    std::set<int32_t> pastCap;
    // The yield is already summed per currency. Each currency is then tested as a yield of its
    // own, because CurrencyYieldFits gives one answer for the whole map and would not tell which
    // purse is full.
    for (const auto& [currency, amount] : UsableItemCurrencyYield(usableItemId)) {
        if (!CurrencyYieldFits({{currency, amount}})) pastCap.insert(currency);
    }
    DataTownView* town = MyTown();
    if (!town) return true;
    std::string found;
    for (const PackageEntry& entry : item->second.package_list) {
        switch (entry.object_kind) {
            case 1:
                if (HeldOverLimit(town->ItemCount(entry.ref_id), entry.count,
                                  town->GameConstant("MAX_ITEM_CNT_FIELD_OBJECT"))) {
                    AppendName(found, GetObjectName(1, entry.ref_id));
                }
                break;
            case 3:
                if (HeldOverLimit(town->DragonBallCount(entry.ref_id), entry.count,
                                  town->GameConstant("MAX_ITEM_CNT_DRAGON_BALL"))) {
                    AppendName(found, GetObjectName(3, entry.ref_id));
                }
                break;
            case 5:
                // Erasing names a currency once even when several entries list it, and leaves
                // behind just those that came from the pack or the box. The erase also guards the
                // array index: pastCap holds codes known to CurrencyCap, so an unknown code in the
                // package finds nothing to erase.
                if (pastCap.erase(entry.ref_id) > 0) AppendName(found, kCurrencyWords[entry.ref_id]);
                break;
            case 6: {
                const auto usable = usableItems.find(entry.ref_id);
                // The prefix takes in the boxes opened by a partner item; a plain
                // "open_treasure_box" lacks the "_by_" part and counts against the normal limit,
                // as does an item with no record.
                const bool treasure = usable != usableItems.end() &&
                                      usable->second.effect_type_string.starts_with("open_treasure_box_by_");
                const int32_t limit = town->GameConstant(treasure ? "MAX_ITEM_CNT_USABLE_ITEM_TREASURE"
                                                                  : "MAX_ITEM_CNT_USABLE_ITEM_NORMAL");
                if (HeldOverLimit(town->ItemCount(entry.ref_id), entry.count, limit)) {
                    AppendName(found, GetObjectName(6, entry.ref_id));
                }
                break;
            }
            default:
                break;
        }
    }
    for (const int32_t currency : pastCap) AppendName(found, kCurrencyWords[currency]);
    if (found.empty()) return true;
    names = found.substr(2);
    return false;
}

// Package entries add up, while a box counts its largest row: entries of 100 and 50 gold yield
// 150, but box rows of 500 and 1000 gold yield 1000. An unknown item yields an empty map.
std::map<int32_t, int64_t> DataManager::UsableItemCurrencyYield(int32_t usableItemId) const {
    std::map<int32_t, int64_t> yield;
    const auto item = usableItems.find(usableItemId);
    if (item == usableItems.end()) return yield;
    const UsableItemMasterRecord& row = item->second;
    int32_t amount = 0;
    if (row.effect_type_string == "gold_pack" && ParseDecimal(row.stats, amount) && amount > 0)
        yield[CURRENCY_GOLD] += amount;
    for (const PackageEntry& entry : row.package_list) {
        // CurrencyCap serves here just to ask whether the code is a known currency, so the level
        // passed does not matter.
        if (entry.object_kind == OBJECT_KIND_CURRENCY && CurrencyCap(entry.ref_id, 0) && entry.count > 0)
            yield[entry.ref_id] += entry.count;
    }
    // A keyed box pays by its partner; only a box that opens by itself is known from its own row.
    int32_t boxType = -1;
    if (row.effect_type_string != "open_treasure_box" || !ParseDecimal(row.stats, boxType)) return yield;
    const auto box = treasureBoxRewardGroups.find(boxType);
    if (box == treasureBoxRewardGroups.end()) return yield;
    for (const TreasureBoxRewardGroupMasterRecord& entry : box->second) {
        if (entry.kind != OBJECT_KIND_CURRENCY || !CurrencyCap(entry.currency, 0)) continue;
        // Indexing starts a new currency at 0, so the map may hold an amount of 0;
        // CurrencyYieldFits skips those.
        int64_t& most = yield[entry.currency];
        most = std::max<int64_t>(most, entry.currencyAmount);
    }
    return yield;
}

// The price leaves its purse before the yield comes in. With a cap of 1000, 950 held and a yield
// of 100, a price of 200 in the same currency leaves 750, which is within the 900 allowed, so it
// fits; paid in another currency, 950 is over 900 and it does not.
bool DataManager::CurrencyYieldFits(const std::map<int32_t, int64_t>& yield, int32_t priceCurrency,
                                    int64_t price) {
    // With no town on hand nothing is judged: the server still decides.
    DataTownView* town = MyTown();
    if (!town) return true;
    for (const auto& [currency, amount] : yield) {
        const std::optional<int64_t> cap = CurrencyCap(currency, town->Level());
        if (!cap || amount <= 0) continue;
        const int64_t held =
            town->HeldCurrency(currency) - (currency == priceCurrency ? std::max<int64_t>(price, 0) : 0);
        // Testing the amount against the cap first keeps the subtraction from going below zero,
        // and comparing with cap minus amount avoids adding two large numbers. A yield larger than
        // the cap is refused even for an empty purse.
        if (amount > *cap || held > *cap - amount) return false;
    }
    return true;
}

// Currencies are judged by the amount to be added, but balls, collection items and field objects
// by whether the pile is already at its limit. A count the town does not give passes here. An
// unknown quest or a missing town passes too.
bool DataManager::CheckQuestRewardOverflow(int32_t questId, std::string& names) {
    const auto quest = quests.find(questId);
    if (quest == quests.end()) return true;
    DataTownView* town = MyTown();
    if (!town) return true;
    const QuestMasterRecord& q = quest->second;
    std::string found;
    // Energy rewards are not held to a cap here: they may carry energy past the level's maximum.
    const std::pair<int32_t, int32_t> currencies[] = {
        {CURRENCY_GOLD, q.reward_gold}, {CURRENCY_CASH, q.reward_cash}, {CURRENCY_HEART, q.reward_heart}};
    for (const auto& [currency, amount] : currencies) {
        // The cap can be read without a test because the three currencies listed above have fixed
        // caps.
        const std::optional<int64_t> cap = CurrencyCap(currency, town->Level());
        if (amount >= 1 && town->HeldCurrency(currency) + amount > *cap)
            AppendName(found, kCurrencyWords[currency]);
    }
    const std::optional<int32_t> balls = town->DragonBallCount(q.reward_dragon_ball_id);
    if (balls && *balls >= town->GameConstant("MAX_ITEM_CNT_DRAGON_BALL")) {
        AppendName(found, GetObjectName(3, q.reward_dragon_ball_id));
    }
    const std::optional<int32_t> items = town->CollectionItemCount(q.reward_collection_item_id);
    if (items && *items >= town->GameConstant("MAX_ITEM_CNT_COLLECTION")) {
        AppendName(found, GetObjectName(4, q.reward_collection_item_id));
    }
    for (std::string_view piece : SplitText(q.reward_fobject_id_list, ',')) {
        const int32_t id = CsvInt(piece);
        const std::optional<int32_t> held = town->ItemCount(id);
        if (held && *held >= town->GameConstant("MAX_ITEM_CNT_FIELD_OBJECT"))
            AppendName(found, GetObjectName(1, id));
    }
    if (found.empty()) return true;
    names = found.substr(2);
    return false;
}

// Returns a copy, and a default record when nothing matches, so callers have to tell a miss by the
// record's fields. Just the ios_item_id column is compared.
BillingItemMasterRecord DataManager::FindBillingItemByProductId(std::string_view productId) const {
    for (const auto& [id, item] : billingItems) {
        if (item.ios_item_id == productId) return item;
    }
    return {};
}

// Works as FindBillingItemByProductId does, over the event products: a copy of the first match, or
// a default record.
EventBillingItemMasterRecord DataManager::FindEventBillingItemByProductId(std::string_view productId) const {
    for (const auto& [id, item] : eventBillingItems) {
        if (item.ios_item_id == productId) return item;
    }
    return {};
}

// In UTF-8 "¥" takes two bytes, so "¥12.5" gives 12.5. Reading stops at the first character that
// cannot continue the number, and text that does not start with one gives 0.
double DataManager::ReadPriceNumber(std::string_view priceName) {
    // The first two bytes are the currency sign; a shorter text has no number at all.
    if (priceName.size() <= 2) return 0.0;
    // The copy is needed because atof reads up to a terminating zero, which a string_view does not
    // promise.
    const std::string number(priceName.substr(2));
    return std::atof(number.c_str());
}
