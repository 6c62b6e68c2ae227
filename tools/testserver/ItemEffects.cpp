#include "ItemEffects.h"

#include <cstdlib>
#include <optional>

#include "DragonName.h"
#include "RewardGrant.h"
#include "ServerJson.h"

namespace server {

bool ItemEffects::ApplyPackage(int account, int itemId, cJSON* effect) {
    cJSON* list = cJSON_AddArrayToObject(effect, "DATA");
    for (const ShopPriceBook::PackageEntry& entry : book_.Package(itemId)) {
        // Currencies came with the item's grants; objects and items go to the inventory.
        if (entry.kind != RewardGrant::kCurrencyKind &&
            !town_.AddInventory(account, entry.kind, entry.id, entry.count))
            return false;
        cJSON* item = cJSON_CreateObject();
        cJSON_AddNumberToObject(item, "OBJECT_KIND", entry.kind);
        cJSON_AddNumberToObject(item, "OBJECT_ID", entry.id);
        cJSON_AddNumberToObject(item, "CNT", static_cast<double>(entry.count));
        cJSON_AddItemToArray(list, item);
    }
    return true;
}

bool ItemEffects::ApplyToDragon(int account, const std::string& type, const cJSON* request,
                                cJSON* effectData) {
    // "13abc" names no dragon: the number is read whole or the use is refused.
    const std::optional<int64_t> number = WholeNumber(JsonText(request, "a1"));
    if (!number) return false;
    const int64_t dragonNo = *number;
    cJSON_AddNumberToObject(effectData, "DRAGON_NO", static_cast<double>(dragonNo));
    if (type == "force_hatchling") return town_.MarkDragon(account, dragonNo, "CASH_ITEM_FORCE_HATCHLING", 1);
    const std::string name = JsonText(request, "a2");
    if (!DragonName::Fits(name) || !town_.RenameDragon(account, dragonNo, name)) return false;
    cJSON_AddStringToObject(effectData, "DRAGON_NAME", name.c_str());
    return true;
}

bool ItemEffects::Apply(int account, int itemId, std::string type, const cJSON* request, bool goldSlot,
                        cJSON* data) {
    if (type.empty()) type = book_.EffectType(itemId);
    for (const auto& [currency, amount] : book_.Grants(itemId)) ledger_.Spend(account, currency, -amount);
    cJSON* effect = cJSON_AddObjectToObject(data, "USE_EFFECT");
    cJSON_AddStringToObject(effect, "EFFECT_TYPE_STRING", type.c_str());
    if (type == "package") return ApplyPackage(account, itemId, effect);
    cJSON* effectData = cJSON_AddObjectToObject(effect, "DATA");
    if (type == "energy_pack" || type == "gold_pack") {
        cJSON_AddNumberToObject(effectData, "UP_CNT", std::atoi(book_.Stats(itemId).c_str()));
    } else if (type == "dragon_slot_up") {
        town_.SetValue(account, "MAX_DRAGON", town_.Value(account, "MAX_DRAGON") + 1);
        if (goldSlot)
            town_.SetValue(account, "DRAGON_SLOT_TYPE_GOLD_CNT",
                           town_.Value(account, "DRAGON_SLOT_TYPE_GOLD_CNT") + 1);
        cJSON_AddNumberToObject(effectData, "UP_CNT", 1);
    } else if (type == "change_dragon_name" || type == "force_hatchling") {
        return ApplyToDragon(account, type, request, effectData);
    }
    return true;
}
}  // namespace server
