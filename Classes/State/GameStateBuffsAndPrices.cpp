// Timed buffs in force and shop prices that grow with what the player owns.
#include "App/Clock.h"
#include "App/DateUtil.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"

// Both outputs are written only when this returns true. The search starts from 0 and replaces the
// best only on a strictly greater value, so effects of 0 or less never count and a tie keeps the
// earlier buff: values 10, 30, 30 give 30 with the second buff's name.
bool GameStateManager::FindActiveBuff(const std::string& effectType, int32_t& value,
                                      std::string& name) const {
    const int64_t nowSec = GetServerTimeSeconds();
    const int32_t minute = LocalMinuteOfDay(nowSec);
    int32_t bestValue = 0;
    const std::string* bestName = nullptr;
    for (const Buff& buff : buffs) {
        for (const auto& [type, effectValue] : buff.effects) {
            if (type != effectType || !buff.IsInForce(nowSec, minute)) continue;
            if (effectValue > bestValue) {
                bestValue = effectValue;
                bestName = &buff.name;
            }
        }
    }
    if (bestValue == 0) return false;
    value = bestValue;
    name = *bestName;
    return true;
}

int32_t GameStateManager::GetShopItemPrice(int32_t shopId) const {
    const ShopMasterRecord* offer = FindMasterRow(&DataManager::shopItems, shopId);
    if (!offer) return -1;
    const TownObject* own = GetMyTown();
    if (offer->string_id.find("/gold_dragon_slot/") != std::string::npos) {
        const int32_t bought = own ? own->goldDragonSlotCount : 0;
        if (bought >= constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT) return -1;
        // Slot prices are keyed by the ordinal of the slot being bought: with 2 already bought,
        // row 3 is read.
        const int32_t* price = FindMasterRow(&DataManager::dragonGoldSlotPrices, bought + 1);
        return price ? *price : -1;
    }
    // Without a modifier, for another object kind or before the own town exists, the price is
    // flat.
    if (offer->price_modifier == 0 || offer->object_kind != OBJECT_KIND_FIELD_OBJECT ||
        offer->object_id == 0 || !own) {
        return offer->currency_amount;
    }
    // Copies placed in the field and copies held in the inventory both raise the price.
    int64_t owned = 0;
    for (const auto& [number, object] : own->fieldObjects)
        owned += object->masterObjectId == offer->object_id;
    for (const auto& [id, item] : own->items) {
        if (item->kind == OBJECT_KIND_FIELD_OBJECT && item->id == offer->object_id) owned += item->count;
    }
    // Growth is quadratic: base 100, modifier 10 and 3 owned give 100 + 9 * 10 = 190. The sum is
    // 64-bit and capped, so a large collection cannot wrap to a negative price.
    const int64_t price = offer->currency_amount + owned * owned * offer->price_modifier;
    return price > INT32_MAX ? INT32_MAX : static_cast<int32_t>(price);
}
