/*
 * Decides whether one half of a key-and-box pair can be used and, if the other half is missing
 * from the bag, shows a warning. ShowMissingHalf reads the item's effect text to tell key from
 * box, asks the data manager for the partner, and checks the bag through Holds. Nothing is cached,
 * so each call sees the bag as it is then.
 */
#include "Scene/GameScene/Shop/KeyedBoxPair.h"

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace keyed_box {
namespace {
// The bag's message limit: the warning reads the same from the bag and from the shop.
constexpr size_t kMessageLimit = 299;
}  // namespace

// A missing town or a negative id counts as not held, so a partner id can be passed in unchecked.
bool Holds(int32_t itemId) {
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr || itemId < 0) return false;
    const auto found = town->items.find(itemId);
    return found != town->items.end() && found->second->count >= 1;
}

std::string UsableName(int32_t itemId) {
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, itemId);
    return row != nullptr ? row->name : std::string();
}

bool ShowMissingHalf(int32_t itemId) {
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, itemId);
    if (row == nullptr) return false;
    const bool isKey = row->effect_type_string == kKeyEffect;
    if (!isKey && row->effect_type_string != kBoxEffect) return false;
    const int32_t partner = GetDataManager()->FindTreasurePartner(itemId);
    // From here on a warning is certain; an unknown partner also gets one, with an empty name in
    // its place.
    if (Holds(partner)) return false;
    const std::string keyName = UsableName(isKey ? itemId : partner);
    const std::string boxName = UsableName(isKey ? partner : itemId);
    // The key's message names both halves, the box's message only the key it needs.
    const std::string message =
        isKey ? FormatTextLimited(kMessageLimit, ::GetText("SceneInventory.0000"), keyName, boxName)
              : FormatTextLimited(kMessageLimit, ::GetText("SceneInventory.0001"), keyName);
    SceneManager::Get().ShowBox({.layout = "WarningPopup",
                                 .title = isKey ? keyName : boxName,
                                 .message = message,
                                 .splitMessage = !isKey,
                                 .buttons = {{.text = ::GetText("SceneManager.0005")}}});
    return true;
}

}  // namespace keyed_box
