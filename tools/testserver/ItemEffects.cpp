#include "ItemEffects.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "DragonName.h"
#include "RewardGrant.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kKeyedBox = "open_treasure_box_by_box";
constexpr const char* kBoxKey = "open_treasure_box_by_key";

// A dragon reward's contents text, "name|race|level|costumes|flags", as the egg it hatches from.
Json DescribedDragon(const std::string& stats) {
    std::vector<std::string> fields(1);
    for (const char c : stats) {
        if (c == '|') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    fields.resize(5);
    Json described(cJSON_CreateObject());
    cJSON_AddNumberToObject(described.get(), "RACE", std::atoi(fields[1].c_str()));
    cJSON_AddNumberToObject(described.get(), "LEVEL", std::atoi(fields[2].c_str()));
    cJSON* costumes = cJSON_AddArrayToObject(described.get(), "COSTUMES");
    size_t start = 0;
    while (start <= fields[3].size() && !fields[3].empty()) {
        const size_t comma = fields[3].find(',', start);
        const std::string part = fields[3].substr(start, comma == std::string::npos ? comma : comma - start);
        cJSON_AddItemToArray(costumes, cJSON_CreateNumber(std::atoi(part.c_str())));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return described;
}
}  // namespace

bool ItemEffects::OpenBox(int account, int itemId, const std::string& type, cJSON* effect) {
    const std::string stats = book_.Stats(itemId);
    // A keyed box opens only with its key: the use takes the other one of the pair as well.
    if (type == kKeyedBox || type == kBoxKey) {
        const int partner = book_.ItemWith(type == kKeyedBox ? kBoxKey : kKeyedBox, stats);
        if (partner < 0 || !town_.AddInventory(account, RewardGrant::kUsableItemKind, partner, -1))
            return false;
    }
    const std::optional<TreasureBoxBook::Reward> reward =
        boxes_.book.Draw(boxes_.book.BoxTypeOf(type, stats), boxes_.draws);
    if (!reward) return false;
    cJSON* element = cJSON_CreateObject();
    cJSON_AddItemToArray(cJSON_AddArrayToObject(effect, "DATA"), element);
    cJSON* paid = cJSON_AddObjectToObject(element, "REWARD");
    cJSON_AddNumberToObject(paid, "OBJECT_KIND", reward->kind);
    cJSON_AddNumberToObject(paid, "REF_ID", reward->id);
    cJSON_AddNumberToObject(paid, "CNT", static_cast<double>(reward->count));
    // A dragon comes as an egg in a free lair, whose list the client files with the reward.
    if (reward->kind == RewardGrant::kDragonKind)
        return boxes_.lairs.LayPresentEgg(account, DescribedDragon(reward->stats).get(), 0,
                                          cJSON_AddObjectToObject(element, "DATA"), true);
    return grant_.Grant(account, reward->kind, reward->id, reward->count);
}

bool ItemEffects::ApplyPackage(int account, int itemId, cJSON* effect) {
    cJSON* list = cJSON_AddArrayToObject(effect, "DATA");
    for (const ShopPriceBook::PackageEntry& entry : book_.Package(itemId)) {
        // Currencies came with the item's grants; objects and items go to the inventory.
        if (entry.kind != RewardGrant::kCurrencyKind &&
            !grant_.AddToBag(account, entry.kind, entry.id, entry.count))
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

std::map<int, int64_t> ItemEffects::CurrencyYield(int itemId) const {
    std::map<int, int64_t> yield;
    const bool energyPack = book_.IsEnergyPack(itemId);
    for (const auto& [currency, amount] : book_.Grants(itemId)) {
        if (!(energyPack && currency == AccountLedger::kEnergy)) yield[currency] += amount;
    }
    // A box the item opens by itself; a keyed box pays by its partner, which the shop does not know.
    const std::string type = book_.EffectType(itemId);
    if (type == "open_treasure_box") {
        for (const auto& [currency, amount] :
             boxes_.book.MostCurrency(boxes_.book.BoxTypeOf(type, book_.Stats(itemId))))
            yield[currency] += amount;
    }
    return yield;
}

bool ItemEffects::Apply(int account, int itemId, std::string type, const cJSON* request, bool goldSlot,
                        cJSON* data) {
    if (type.empty()) type = book_.EffectType(itemId);
    // An energy pack may carry energy past the level's cap, as the shop and the bag sell it there;
    // everything else is held to its cap.
    const bool energyPack = book_.IsEnergyPack(itemId);
    for (const auto& [currency, amount] : book_.Grants(itemId)) {
        if (energyPack && currency == AccountLedger::kEnergy) {
            ledger_.GrantPackEnergy(account, amount);
        } else {
            ledger_.Grant(account, currency, amount);
        }
    }
    cJSON* effect = cJSON_AddObjectToObject(data, "USE_EFFECT");
    cJSON_AddStringToObject(effect, "EFFECT_TYPE_STRING", type.c_str());
    if (type == "package") return ApplyPackage(account, itemId, effect);
    if (type.rfind("open_treasure_box", 0) == 0) return OpenBox(account, itemId, type, effect);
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
    } else {
        // An effect nothing here delivers is not sold: its price would buy nothing.
        return false;
    }
    return true;
}
}  // namespace server
