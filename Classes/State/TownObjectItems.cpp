// Item, dragon-ball and collection counts of a town, and the reward entry points.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "App/Log.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"

namespace {

// A reward repeated more often than this can only come from a damaged reply: no town holds that
// many of one thing, and applying it would stall the main thread.
constexpr int32_t kMaxRewardRepeat = 9999;

constexpr const char* kTreasureBoxEffectPrefix = "open_treasure_box_by_";

// A currency reward is shown and counted only for a currency that exists and an amount its purse
// has room for beside what it holds: a damaged reply's 2147483647 gold was shown as won, and so was
// 999,999,999 gold beside a purse of 5,000 that cannot pass 999,999,999. Energy, which packs take
// past its maximum, is held to the highest level's maximum alone. (A negative count is refused
// before.)
bool CurrencyRewardFitsThePurse(int32_t currency, int32_t count, int64_t held, int32_t townLevel) {
    // Before the tables are read the caps of gold, rubies and hearts still hold; energy has none.
    static const DataManager kNoTables;
    const DataManager* store = GetDataManager();
    const std::optional<int64_t> cap =
        (store ? *store : kNoTables).CurrencyCap(currency, EnergyCap::kHighestLevel, townLevel);
    const int64_t kept = currency == CURRENCY_ENERGY ? 0 : std::max<int64_t>(held, 0);
    if (cap && count <= *cap - kept) return true;
    LogPrintf("TownObject::ApplyRewardByKind -> %d of currency %d refused\n", count, currency);
    return false;
}

int32_t Capped(int32_t count, int32_t cap) { return std::min(count, cap); }

int32_t UsableItemCap(int32_t itemId) {
    const GameConstants& constants = GameStateManager::Get().constants;
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, itemId);
    const bool treasure = row && row->effect_type_string.rfind(kTreasureBoxEffectPrefix, 0) == 0;
    return treasure ? constants.MAX_ITEM_CNT_USABLE_ITEM_TREASURE : constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL;
}

template <typename Map>
std::vector<int32_t> KeysOf(const Map& map) {
    std::vector<int32_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace

void TownObject::RebuildItemIdList() { itemIdList = KeysOf(items); }

void TownObject::RebuildDragonBallIdList() { dragonBallIdList = KeysOf(dragonBalls); }

bool TownObject::AddInventoryItemData(int32_t itemId, int32_t kind, int32_t newMark) {
    auto found = items.find(itemId);
    if (found == items.end()) {
        items[itemId] = std::make_unique<InventoryItem>(InventoryItem{itemId, kind, 1, true});
        RebuildItemIdList();
        TownScreenCalls::Get().SetNewItemFlag(newMark);
        return true;
    }
    InventoryItem& item = *found->second;
    if (item.count < INT32_MAX) ++item.count;
    const GameConstants& constants = GameStateManager::Get().constants;
    if (kind == OBJECT_KIND_USABLE_ITEM) item.count = Capped(item.count, UsableItemCap(itemId));
    if (kind == OBJECT_KIND_FIELD_OBJECT)
        item.count = Capped(item.count, constants.MAX_ITEM_CNT_FIELD_OBJECT);
    return true;
}

bool TownObject::UseInventoryItemData(int32_t itemId) {
    const bool known =
        FindMasterRow(&DataManager::fieldObjects, itemId) || FindMasterRow(&DataManager::usableItems, itemId);
    if (!known) {
        LogPrintf("%s, %d -> fail\n", "UseInventoryItemData", 580);
        return false;
    }
    auto found = items.find(itemId);
    if (found == items.end()) {
        LogPrintf("%s, %d -> fail\n", "UseInventoryItemData", 586);
        return false;
    }
    if (found->second->count < 2) {
        items.erase(found);
        RebuildItemIdList();
    } else {
        --found->second->count;
    }
    LogPrintf("%s, %d -> success\n", "UseInventoryItemData", 605);
    return true;
}

bool TownObject::AddDragonBallData(int32_t ballId) {
    if (!FindMasterRow(&DataManager::dragonBalls, ballId)) {
        LogPrintf("TownObject::AddDragonBallData -> fail\n");
        return false;
    }
    auto found = dragonBalls.find(ballId);
    if (found == dragonBalls.end()) {
        dragonBalls[ballId] = std::make_unique<ItemCount>(ItemCount{ballId, 1});
        RebuildDragonBallIdList();
        TownScreenCalls::Get().SetNewDragonBallFlag(1);
    } else {
        ItemCount& ball = *found->second;
        if (ball.count < INT32_MAX) ++ball.count;
        ball.count = Capped(ball.count, GameStateManager::Get().constants.MAX_ITEM_CNT_DRAGON_BALL);
    }
    LogPrintf("TownObject::AddDragonBallData -> %d\n", ballId);
    return true;
}

bool TownObject::UseDragonBallData(int32_t ballId) {
    auto found = dragonBalls.find(ballId);
    if (!FindMasterRow(&DataManager::dragonBalls, ballId) || found == dragonBalls.end()) {
        LogPrintf("TownObject::UseDragonBallData -> fail\n");
        return false;
    }
    if (found->second->count < 2) {
        dragonBalls.erase(found);
        RebuildDragonBallIdList();
    } else {
        --found->second->count;
    }
    LogPrintf("TownObject::UseDragonBallData -> %d\n", ballId);
    return true;
}

bool TownObject::AddCollectionData(int32_t itemId) {
    if (!FindMasterRow(&DataManager::collectionItems, itemId)) {
        LogPrintf("fail - %s, %d\n", "AddCollectionData", 691);
        return false;
    }
    auto found = collectionItems.find(itemId);
    if (found == collectionItems.end()) {
        collectionItems[itemId] = std::make_unique<ItemCount>(ItemCount{itemId, 1});
    } else {
        ItemCount& item = *found->second;
        if (item.count < INT32_MAX) ++item.count;
        item.count = Capped(item.count, GameStateManager::Get().constants.MAX_ITEM_CNT_COLLECTION);
    }
    TownScreenCalls::Get().UpdateCollectionNewMark();
    return true;
}

bool TownObject::UseCollectionData(int32_t itemId) {
    if (!FindMasterRow(&DataManager::collectionItems, itemId)) {
        LogPrintf("%s, %d -> fail\n", "UseCollectionData", 722);
        return false;
    }
    auto found = collectionItems.find(itemId);
    if (found == collectionItems.end()) {
        LogPrintf("%s, %d -> fail\n", "UseCollectionData", 728);
        return false;
    }
    if (found->second->count < 2) {
        collectionItems.erase(found);
    } else {
        --found->second->count;
    }
    TownScreenCalls::Get().UpdateCollectionNewMark();
    LogPrintf("%s, %d -> success\n", "UseCollectionData", 742);
    return true;
}

bool TownObject::ApplyRewardByName(const std::string& name, int32_t value, int32_t extra) {
    TownScreenCalls& field = TownScreenCalls::Get();
    if (name == "FOBJECT" || name == "LAIR") {
        AddInventoryItemData(value, OBJECT_KIND_FIELD_OBJECT, 1);
    } else if (name == "BALL1" || name == "BALL2") {
        AddDragonBallData(value);
    } else if (name == "COLLECTION_ITEM") {
        AddCollectionData(value);
    } else if (name == "USABLE_ITEM") {
        AddInventoryItemData(value, OBJECT_KIND_USABLE_ITEM, 1);
    } else if (name == "GOLD") {
        field.PushRewardEvent(OBJECT_KIND_CURRENCY, CURRENCY_GOLD, value, extra);
    } else if (name == "CASH") {
        field.PushRewardEvent(OBJECT_KIND_CURRENCY, CURRENCY_CASH, value, extra);
    } else if (name == "ENERGY") {
        field.PushRewardEvent(OBJECT_KIND_CURRENCY, CURRENCY_ENERGY, value, extra);
    } else if (name == "HEART") {
        field.PushRewardEvent(OBJECT_KIND_CURRENCY, CURRENCY_HEART, value, extra);
    } else if (name == "DRAGON_XP") {
        field.PushRewardEvent(OBJECT_KIND_DRAGON_XP, value, value, extra);
    } else if (name == "TOWN_XP") {
        field.PushRewardEvent(OBJECT_KIND_TOWN_XP, value, value, extra);
    }
    return true;
}

bool TownObject::ApplyRewardByKind(int32_t kind, int32_t rewardId, int32_t count, int32_t extra) {
    // A reward takes nothing away: a negative count (-500 gold shown as won) is a damaged reply.
    // Spending is shown through ApplyCurrencySpent.
    if (count < 0) {
        LogPrintf("TownObject::ApplyRewardByKind -> count %d refused\n", count);
        return false;
    }
    const bool repeated = kind == OBJECT_KIND_FIELD_OBJECT || kind == OBJECT_KIND_DRAGON_BALL ||
                          kind == OBJECT_KIND_COLLECTION_ITEM || kind == OBJECT_KIND_USABLE_ITEM;
    if (repeated && count > kMaxRewardRepeat) {
        LogPrintf("TownObject::ApplyRewardByKind -> count %d refused\n", count);
        return false;
    }
    // An item no table names could never be shown, used or placed: it never joins the bag.
    const bool known = [kind, rewardId] {
        switch (kind) {
            case OBJECT_KIND_FIELD_OBJECT:
                return FindMasterRow(&DataManager::fieldObjects, rewardId) != nullptr;
            case OBJECT_KIND_DRAGON_BALL:
                return FindMasterRow(&DataManager::dragonBalls, rewardId) != nullptr;
            case OBJECT_KIND_COLLECTION_ITEM:
                return FindMasterRow(&DataManager::collectionItems, rewardId) != nullptr;
            case OBJECT_KIND_USABLE_ITEM:
                return FindMasterRow(&DataManager::usableItems, rewardId) != nullptr;
            default:
                return true;
        }
    }();
    if (!known) {
        LogPrintf("TownObject::ApplyRewardByKind -> item %d of kind %d refused\n", rewardId, kind);
        return false;
    }
    TownScreenCalls& field = TownScreenCalls::Get();
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
            for (int32_t i = 0; i < count; ++i) AddInventoryItemData(rewardId, OBJECT_KIND_FIELD_OBJECT, 1);
            return true;
        case OBJECT_KIND_DRAGON_BALL:
            for (int32_t i = 0; i < count; ++i) AddDragonBallData(rewardId);
            return true;
        case OBJECT_KIND_COLLECTION_ITEM:
            for (int32_t i = 0; i < count; ++i) AddCollectionData(rewardId);
            return true;
        case OBJECT_KIND_USABLE_ITEM:
            for (int32_t i = 0; i < count; ++i) AddInventoryItemData(rewardId, OBJECT_KIND_USABLE_ITEM, 1);
            return true;
        case OBJECT_KIND_CURRENCY:
            if (!CurrencyRewardFitsThePurse(rewardId, count, HeldCurrency(rewardId), level)) return false;
            field.PushRewardEvent(kind, rewardId, count, extra);
            return true;
        case OBJECT_KIND_TOWN_XP:
        case OBJECT_KIND_DRAGON_XP:
            field.PushRewardEvent(kind, rewardId, count, extra);
            return true;
        default:
            return false;
    }
}

bool TownObject::ApplyCurrencyReward(int32_t currency, int32_t amount, int32_t extra) {
    static const char* const kNames[] = {"GOLD", "CASH", "ENERGY", "HEART"};
    if (currency < CURRENCY_GOLD || currency > CURRENCY_HEART) return false;
    return ApplyRewardByName(kNames[currency], amount, extra);
}

bool TownObject::ApplyCurrencySpent(int32_t currency, int32_t spent, int32_t extra) {
    if (spent < 0) {
        LogPrintf("TownObject::ApplyCurrencySpent -> amount %d refused\n", spent);
        return false;
    }
    return ApplyCurrencyReward(currency, -spent, extra);
}
