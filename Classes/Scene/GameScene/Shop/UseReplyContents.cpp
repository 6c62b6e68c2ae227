/*
 * Checks the contents of an item-use reply, and hands packages and gifts to the town. The check
 * reads without changing anything, so a caller can refuse a damaged reply before any reward is
 * applied. What must be present depends on the effect's type word. The package step repeats the
 * list check itself, then gives out the entries in order and returns their names as one text.
 */
#include "Scene/GameScene/Shop/UseReplyContents.h"

#include <cstdio>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace use_reply {
constexpr int32_t kMaxPackageEntries = 256;
constexpr int32_t kMaxPackageCount = 9999;
constexpr int32_t kMaxSlotsAdded = 1000;

// A list element {"OBJECT_KIND", "OBJECT_ID", "CNT"} whose count the town may add one by one.
bool IsWholeEntry(const PropertyTree* entry) {
    if (entry == nullptr) return false;
    const int32_t count = entry->GetInt("CNT");
    return entry->HasKey("OBJECT_KIND") && count >= 0 && count <= kMaxPackageCount;
}

// One bad entry refuses the whole list, which also lets later loops use each element without a
// null test.
bool IsWholeList(const PropertyTree& tree, const char* key) {
    const int32_t size = tree.GetArraySize(key);
    if (size > kMaxPackageEntries) return false;
    for (int32_t i = 0; i < size; ++i) {
        if (!IsWholeEntry(tree.GetObject(key, i))) return false;
    }
    return true;
}

// Effects with a single result keep it in the first element of the list; packages and boxes use
// the whole list.
const PropertyTree* EffectData(const PropertyTree& effect) { return effect.GetObject("DATA", 0); }

bool IsBoxKind(const std::string& kind) {
    return kind == "open_treasure_box" || kind == "open_treasure_box_by_key" ||
           kind == "open_treasure_box_by_box";
}
}  // namespace use_reply

bool IsWholeUseReply(const PropertyTree& data, bool energyAmountShown) {
    using namespace use_reply;
    const PropertyTree* effect = data.GetObject("USE_EFFECT");
    // Without an effect, only a gift list can make the reply fail.
    if (effect == nullptr) return !data.HasKey("GIFT_OBJECT") || IsWholeList(data, "GIFT_OBJECT");
    const std::string kind = effect->GetString("EFFECT_TYPE_STRING");
    const PropertyTree* effectData = EffectData(*effect);
    // The amount is required only when the caller is going to show it.
    if (kind == "energy_pack")
        return !energyAmountShown || (effectData != nullptr && effectData->HasKey("UP_CNT"));
    if (kind == "dragon_slot_up") {
        // Missing details become -1, which fails the range test below just as a negative count
        // does.
        const int32_t more = effectData ? effectData->GetInt("UP_CNT") : -1;
        return more >= 0 && more <= kMaxSlotsAdded;
    }
    if (kind == "force_hatchling") return effectData != nullptr && effectData->HasKey("DRAGON_NO");
    if (kind == "change_dragon_name")
        return effectData != nullptr && effectData->HasKey("DRAGON_NO") && effectData->HasKey("DRAGON_NAME");
    if (kind == "package") return IsWholeList(*effect, "DATA");
    if (IsBoxKind(kind)) return treasure_box::IsWholeRewardList(*effect);
    // A type word not named above needs no details here and passes.
    return true;
}

std::string PackageEntryName(int32_t kind, int32_t id) {
    const DataManager* data = GetDataManager();
    // A dragon ball has no master row: its name is among the bag reply texts.
    if (kind == RewardItemList::kDragonBall) return GetText(TextKey("ServerMessageHandlerInventory", 7));
    if (data == nullptr) return {};
    switch (kind) {
        case RewardItemList::kFieldObject:
        // Both kinds are looked up under the field object kind, so an NPC's name comes from the
        // same place as a building's.
        case RewardItemList::kNpc:
            return data->GetObjectName(RewardItemList::kFieldObject, id);
        case RewardItemList::kCollectionItem:
        case RewardItemList::kUsableItem:
            return data->GetObjectName(kind, id);
        default:
            return {};
    }
}

std::string ProcessUseItemPackageStyle(const PropertyTree& tree, std::string_view kindWord) {
    using namespace use_reply;
    // The tree must be the object that holds the list directly: the effect for "package", the
    // reply's data for "gift_object". Any other word is logged and yields an empty text.
    const char* key = kindWord == "package" ? "DATA" : kindWord == "gift_object" ? "GIFT_OBJECT" : nullptr;
    if (key == nullptr) {
        std::printf("Error %s - %d\n", "ProcessUseItemPackageStyle", 350);
        return {};
    }
    TownObject* own = GameStateManager::Get().GetMyTown();
    // Checked before the first entry is taken, so a damaged list changes nothing in the town
    // instead of being applied half-way.
    if (own == nullptr || !IsWholeList(tree, key)) return {};
    // Each entry goes to the town as every other reward does, and is named with the count taken.
    std::string names;
    for (int32_t i = 0, size = tree.GetArraySize(key); i < size; ++i) {
        const PropertyTree* entry = tree.GetObject(key, i);
        const int32_t kind = entry->GetInt("OBJECT_KIND");
        const int32_t id = entry->GetInt("OBJECT_ID");
        // The name is added inside the callback because the count taken is known only there. Two
        // entries taken as 2 and 1 read "A(2), B(1)".
        own->TakeReward(kind, id, entry->GetInt("CNT"), -1, [&](int32_t taken) {
            if (!names.empty()) names += ", ";
            names += PackageEntryName(kind, id) + "(" + std::to_string(taken) + ")";
        });
    }
    return names;
}
