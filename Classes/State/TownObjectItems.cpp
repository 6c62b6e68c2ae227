// Item, dragon-ball and collection counts of a town, and the reward entry points.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "App/IntegerClamp.h"
#include "App/Log.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ServerMessageHandler.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"

namespace {

// A reward repeated more often than this can only come from a damaged reply: no town holds that
// many of one thing, and applying it would stall the main thread.
constexpr int32_t kMaxRewardRepeat = 9999;

constexpr const char* kTreasureBoxEffectPrefix = "open_treasure_box_by_";

// A currency reward is shown and counted only for a currency that exists, and only for the part
// its purse has room for beside what it holds: the server books a reward within the same cap and
// lets the part past it go (as the quest's warning tells the player), so 10 rubies at 99,995 are
// shown as the 4 the purse gains; a reward larger than the whole purse (a damaged reply's
// 2147483647 gold) is refused. Energy is held to the town level's maximum, as the server books it: "+5" was
// shown at level 5's 50 while the server gave none. (A negative count is refused before.)
int32_t CurrencyRewardRoom(int32_t currency, int32_t count, int64_t held, int32_t townLevel) {
    // Before the tables are read the caps of gold, rubies and hearts still hold, and no level holds
    // energy.
    static const DataManager kNoTables;
    const DataManager* store = GetDataManager();
    const std::optional<int64_t> cap = (store ? *store : kNoTables).CurrencyCap(currency, townLevel);
    if (!cap || count > *cap) {
        LogPrintf("TownObject::ApplyRewardByKind -> %d of currency %d refused\n", count, currency);
        return 0;
    }
    const int32_t taken = TownObject::CountWithinCap(count, held, *cap);
    if (taken < count) {
        LogPrintf("TownObject::ApplyRewardByKind -> %d of %d of currency %d past its cap\n", count - taken,
                  count, currency);
    }
    return taken;
}

// No reward is worth more XP than takes a town (or a dragon) from the first level of its table past
// the last: 2147483647 town XP was shown and taken. Without the tables no XP can be judged.
int64_t XpRewardBound(int32_t kind) {
    const DataManager* store = GetDataManager();
    if (store == nullptr) return 0;
    int64_t total = 0;
    const auto add = [&total](const auto& table) {
        for (const auto& [level, row] : table) total += std::max(row.required_xp, 0);
    };
    if (kind == OBJECT_KIND_TOWN_XP) {
        add(store->townLevels);
    } else {
        add(store->dragonLevels);
    }
    return total;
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
    // An NPC's piece is placed as a field object: it is held to the same cap.
    if (kind == OBJECT_KIND_FIELD_OBJECT || kind == OBJECT_KIND_NPC)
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

namespace {

bool RewardItemKnown(int32_t kind, int32_t rewardId) {
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
        case OBJECT_KIND_NPC:  // drawn and placed from its field-object row
            return FindMasterRow(&DataManager::fieldObjects, rewardId) != nullptr;
        case OBJECT_KIND_DRAGON_BALL:
            return FindMasterRow(&DataManager::dragonBalls, rewardId) != nullptr;
        case OBJECT_KIND_COLLECTION_ITEM:
            return FindMasterRow(&DataManager::collectionItems, rewardId) != nullptr;
        case OBJECT_KIND_USABLE_ITEM:
            return FindMasterRow(&DataManager::usableItems, rewardId) != nullptr;
        default:
            return false;
    }
}

}  // namespace

int64_t TownObject::ItemRewardRoom(int32_t kind, int32_t rewardId, int32_t count) const {
    const GameConstants& caps = GameStateManager::Get().constants;
    int64_t held = 0;
    int64_t cap = 0;
    if (kind == OBJECT_KIND_DRAGON_BALL) {
        const auto found = dragonBalls.find(rewardId);
        held = found == dragonBalls.end() ? 0 : found->second->count;
        cap = caps.MAX_ITEM_CNT_DRAGON_BALL;
    } else if (kind == OBJECT_KIND_COLLECTION_ITEM) {
        const auto found = collectionItems.find(rewardId);
        held = found == collectionItems.end() ? 0 : found->second->count;
        cap = caps.MAX_ITEM_CNT_COLLECTION;
    } else {
        const auto found = items.find(rewardId);
        held = found == items.end() ? 0 : found->second->count;
        cap = kind == OBJECT_KIND_USABLE_ITEM ? UsableItemCap(rewardId) : caps.MAX_ITEM_CNT_FIELD_OBJECT;
    }
    // A new entry starts at 1 whatever the cap; an entry grows up to its cap and no further.
    if (held < 1) return std::max<int64_t>(1, std::min<int64_t>(count, cap));
    return std::clamp<int64_t>(cap - held, 0, count);
}

int32_t TownObject::CountWithinCap(int64_t count, int64_t held, int64_t cap) {
    if (count < 1) return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(cap - std::max<int64_t>(held, 0), 0, count));
}

int32_t TownObject::RewardCountToTake(int32_t kind, int32_t rewardId, int32_t count) const {
    // A reward takes nothing away: a negative count (-500 gold shown as won) is a damaged reply.
    // Spending is shown through ApplyCurrencySpent. A count of 0 is nothing to take or show.
    if (count < 0) {
        LogPrintf("TownObject::ApplyRewardByKind -> count %d refused\n", count);
        return 0;
    }
    if (count == 0) return 0;
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
        case OBJECT_KIND_NPC:
        case OBJECT_KIND_DRAGON_BALL:
        case OBJECT_KIND_COLLECTION_ITEM:
        case OBJECT_KIND_USABLE_ITEM:
            if (count > kMaxRewardRepeat) {
                LogPrintf("TownObject::ApplyRewardByKind -> count %d refused\n", count);
                return 0;
            }
            // An item no table names could never be shown, used or placed: it never joins the bag.
            if (!RewardItemKnown(kind, rewardId)) {
                LogPrintf("TownObject::ApplyRewardByKind -> item %d of kind %d refused\n", rewardId, kind);
                return 0;
            }
            // The bag's caps stop a count part way: the reward is what the bag keeps, not what was asked.
            return static_cast<int32_t>(ItemRewardRoom(kind, rewardId, count));
        case OBJECT_KIND_CURRENCY:
            return CurrencyRewardRoom(rewardId, count, PurseForReward(rewardId), level);
        case OBJECT_KIND_TOWN_XP:
        case OBJECT_KIND_DRAGON_XP:
            if (count <= XpRewardBound(kind)) return count;
            LogPrintf("TownObject::ApplyRewardByKind -> %d XP of kind %d refused\n", count, kind);
            return 0;
        case OBJECT_KIND_DRAGON:
            // The dragon itself comes with the reply's lair or dragon list; the reward only shows it.
            return count <= kMaxRewardRepeat ? count : 0;
        default:
            return 0;
    }
}

int32_t TownObject::ApplyRewardByKind(int32_t kind, int32_t rewardId, int32_t count, int32_t extra) {
    const int32_t taken = RewardCountToTake(kind, rewardId, count);
    if (taken < 1) return 0;
    switch (kind) {
        case OBJECT_KIND_DRAGON_BALL:
            for (int32_t i = 0; i < taken; ++i) AddDragonBallData(rewardId);
            break;
        case OBJECT_KIND_COLLECTION_ITEM:
            for (int32_t i = 0; i < taken; ++i) AddCollectionData(rewardId);
            break;
        case OBJECT_KIND_FIELD_OBJECT:
        case OBJECT_KIND_NPC:
        case OBJECT_KIND_USABLE_ITEM:
            for (int32_t i = 0; i < taken; ++i) AddInventoryItemData(rewardId, kind, 1);
            break;
        case OBJECT_KIND_CURRENCY:
            // The reply's next reward of this currency finds the purse with this one in it.
            if (this == GameStateManager::Get().GetMyTown()) CountCurrencyTaken(rewardId, taken);
            [[fallthrough]];
        case OBJECT_KIND_TOWN_XP:
        case OBJECT_KIND_DRAGON_XP:
            // They reach the town with the status array; here they are only handed to the display.
            TownScreenCalls::Get().PushRewardEvent(kind, rewardId, taken, extra);
            break;
        default:
            break;
    }
    return taken;
}

// A handler run outside the dispatcher (a reply read on its own) has no reply number: each status
// array it applies starts its reply, which lasts until the next one or until a reply is dispatched.
void TownObject::KeepPurseBeforeReply() {
    const ServerMessageHandler& replies = ServerMessageHandler::Get();
    const uint64_t reply = replies.ReplyInHand();
    if (reply != 0 && PurseBeforeReplyIsKept()) return;
    purseBeforeReply_ = {reply != 0 ? reply : replies.RepliesDispatched(),
                         reply == 0,
                         level,
                         {gold, cash, RegeneratedEnergy(), hearts},
                         {}};
}

bool TownObject::PurseBeforeReplyIsKept() const {
    const ServerMessageHandler& replies = ServerMessageHandler::Get();
    const uint64_t reply = replies.ReplyInHand();
    if (reply != 0) return !purseBeforeReply_.outside && purseBeforeReply_.reply == reply;
    return purseBeforeReply_.outside && purseBeforeReply_.reply == replies.RepliesDispatched();
}

// A reward taken before its reply's status array (a chest, a present) is counted all the same: the
// purse is kept at the first reward. Between replies nothing is kept, and the purse is as it is.
void TownObject::CountCurrencyTaken(int32_t currency, int32_t taken) {
    if (currency < CURRENCY_GOLD || currency > CURRENCY_HEART) return;
    if (!PurseBeforeReplyIsKept()) {
        if (ServerMessageHandler::Get().ReplyInHand() == 0) return;
        KeepPurseBeforeReply();
    }
    purseBeforeReply_.taken[static_cast<size_t>(currency)] += taken;
}

void TownObject::CountGoldCollectedBeforeReply(int64_t collected) {
    if (collected > 0) CountCurrencyTaken(CURRENCY_GOLD, ClampToInt32(collected));
}

int64_t TownObject::PurseForReward(int32_t currency) const {
    if (!PurseBeforeReplyIsKept() || currency < CURRENCY_GOLD || currency > CURRENCY_HEART)
        return HeldCurrency(currency);
    const auto at = static_cast<size_t>(currency);
    return purseBeforeReply_.held[at] + purseBeforeReply_.taken[at];
}

int32_t TownObject::LevelBeforeReply() const {
    return PurseBeforeReplyIsKept() ? purseBeforeReply_.level : level;
}

void TownObject::StartFromPurseOf(const TownObject& before) {
    level = before.level;
    gold = before.gold;
    cash = before.cash;
    hearts = before.hearts;
    energy = before.energy;
    nextEnergyTimeMs = before.nextEnergyTimeMs;
}

bool TownObject::ApplyCurrencyReward(int32_t currency, int32_t amount, int32_t extra) {
    // Currencies reach the town with the status array: here the amount is only handed to the display.
    if (currency < CURRENCY_GOLD || currency > CURRENCY_HEART) return false;
    TownScreenCalls::Get().PushRewardEvent(OBJECT_KIND_CURRENCY, currency, amount, extra);
    return true;
}

bool TownObject::ApplyCurrencySpent(int32_t currency, int32_t spent, int32_t extra) {
    if (spent < 0) {
        LogPrintf("TownObject::ApplyCurrencySpent -> amount %d refused\n", spent);
        return false;
    }
    return ApplyCurrencyReward(currency, -spent, extra);
}
