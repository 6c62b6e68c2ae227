// The inventory's taps: exit and sell buttons, item boxes by mode and kind, and the popup answers.
#include <cstdio>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/SceneInventoryPopup.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellPopup.h"
#include "Scene/GameScene/Shop/KeyedBoxPair.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace inventory_taps {
constexpr int32_t kTreasureKeyTab = 5;
using keyed_box::Holds;
using keyed_box::kBoxEffect;
using keyed_box::kKeyEffect;
using keyed_box::UsableName;
constexpr const char* kKeyedPrefix = "open_treasure_box_by_";

// The unqualified-looking ::GetText is deliberate: the short names in this namespace stay separate
// from the global lookup they wrap.
std::string Text(const char* source, int index) { return ::GetText(TextKey(source, index)); }

// The text is cut to kMessageLimit before it reaches the box, so callers may pass a text of any
// length.
void ShowOk(const std::string& message) {
    SceneManager::Get().ShowBox(OkNotice(CutUtf8(message, SceneInventory::kMessageLimit)));
}

// Searching backwards from position 0 can match only at index 0, so this tests the prefix without
// scanning the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The question always takes a warning argument; ConfirmUse passes an empty one when there is
// nothing to warn about.
std::string UseQuestion(const std::string& warning) {
    return FormatTextLimited(SceneInventory::kMessageLimit, Text("SceneInventory", 4), warning);
}
}  // namespace inventory_taps

// Returns 1 on every path, for other events and unknown names too, so the result does not tell
// whether a tap did anything.
int32_t SceneInventory::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace inventory_taps;
    if (event != kEventClick) return 1;
    if (name == "btn_exit") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kName);
    } else if (name == "btn_sell_0") {
        // The grid's argument and sellMode use the same numbers, 1 for selling and 0 for using,
        // and must change together: TapItem trusts sellMode to say what the grid shows.
        SetSellButtons(true);
        BuildItemGrid(1);
        sellMode = 1;
    } else if (name == "btn_sell_1") {
        SetSellButtons(false);
        BuildItemGrid(0);
        sellMode = 0;
    } else if (StartsWith(name, kItemPrefix)) {
        // The digits after the prefix are the grid index: kItemPrefix followed by "12" taps item
        // 12. A suffix that does not parse is ignored.
        int32_t index = -1;
        if (ParseDecimal(name.substr(std::char_traits<char>::length(kItemPrefix)), index)) TapItem(index);
    }
    return 1;
}

// Turns a grid index into an item and sends it on, first by mode and then by kind. In use mode, a
// kind other than field object, NPC or usable item only becomes the selected one.
void SceneInventory::TapItem(int32_t index) {
    using namespace inventory_taps;
    // Forgets the pair of an earlier key or box tap; only UseKeyedBox sets it again.
    partnerItemId = -1;
    const InventoryItem* item = GetItemAtIndex(index);
    if (item == nullptr) return;  // the inventory changed since the grid was built
    // Remembered before any popup opens, because the popup's answer arrives later as a bare
    // command and SendUseItem has only this id to send.
    selectedItemId = item->id;
    // Checked before the kind, so a tap while selling can neither place nor use the item.
    if (sellMode != 0) {
        TapInSellMode(*item);
        return;
    }
    if (item->kind == RewardItemList::kFieldObject || item->kind == RewardItemList::kNpc) {
        // An object the master table does not know has no footprint to place: the bag stays open
        // and says so.
        if (!PlaceItemOnField(item->id)) {
            ShowOk(Text("SceneInventory", 12));
            return;
        }
        SceneManager::Get().CloseScene(kName);
    } else if (item->kind == RewardItemList::kUsableItem) {
        UseUsableItem(*item);
    }
}

void SceneInventory::TapInSellMode(const InventoryItem& item) {
    using namespace inventory_taps;
    if (item.kind != RewardItemList::kFieldObject) {
        ShowOk(Text("SceneInventory", 6));
    } else if (!IsResellable(item)) {
        ShowOk(Text("SceneInventory", 5));
    } else if (auto* resale = SceneManager::Get().GetScene<SceneInventoryResellPopup>(
                   SceneInventoryResellPopup::kName)) {
        // The popup gets its item before it opens, and the whole held count becomes its starting
        // choice.
        resale->SetItem(item.kind, item.id, item.count);
        SceneManager::Get().OpenScene(SceneInventoryResellPopup::kName);
    }
}

// Leaves a placement order with the field and takes nothing from the inventory; HandleInvenPlace
// removes the item once the server has accepted the placement.
bool SceneInventory::PlaceItemOnField(int32_t itemId) {
    using namespace inventory_taps;
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, itemId);
    if (row == nullptr) return false;
    PendingPlacement order;
    order.kind = PendingPlacement::kFromInventory;
    order.shopId = 0;
    // HandleInvenPlace reads this id back from the order to know which stored item was used up.
    order.masterObjectId = itemId;
    order.extraValue = 0;
    order.width = row->width;
    order.height = row->height;
    order.dragonNo = -1;
    order.lairNo = -1;
    order.race = 0;
    order.flipped = 0;
    field_->placement().SetPendingPlacement(order);
    return true;
}

// Picks the screen from the effect text of the item's master row. Without a row the effect is
// empty, so "open_treasure_box" can match only when there is a row to pass on.
void SceneInventory::UseUsableItem(const InventoryItem& item) {
    using namespace inventory_taps;
    const UsableItemMasterRecord* row = FindMasterRow(&DataManager::usableItems, item.id);
    const std::string effect = row != nullptr ? row->effect_type_string : std::string();
    if (effect == "open_treasure_box") {
        OpenTreasureBox(item, *row);
    } else if (effect == kKeyEffect || effect == kBoxEffect) {
        UseKeyedBox(item, *row);
    } else if (StartsWith(effect, kKeyedPrefix)) {
        // Reached only by effects with the prefix that are neither the key nor the box effect
        // tested above; nothing is sent for them.
        std::printf("Error %s - %d\n", "MsgProc", __LINE__);
    } else if (effect == "force_hatchling" || effect == "change_dragon_name") {
        SceneShopDragonSelect& chooser = SceneShopDragonSelect::Get();
        // The chooser is told who opened it and which item is used before it opens; shopId -1
        // means that no shop entry is involved.
        chooser.openerName = kName;
        chooser.shopId = -1;
        chooser.usableItemId = item.id;
        SceneManager::Get().OpenScene("ShopDragonSelect");
    } else {
        ConfirmUse(item, effect);
    }
}

// Shows the box's contents list when its master row asks for one and the feature is on; every
// other case, an unreadable type or unknown box included, goes to the plain treasure popup.
void SceneInventory::OpenTreasureBox(const InventoryItem& item, const UsableItemMasterRecord& row) {
    using namespace inventory_taps;
    int32_t boxType = 0;
    // The stats text holds the box type in decimal: "12" looks up row 12. Without this result a
    // failed parse could look up type 0 as if it had been given.
    const bool typed = ParseDecimal(row.stats, boxType);
    const TreasureBoxMasterRecord* box =
        typed ? FindMasterRow(&DataManager::treasureBoxes, boxType) : nullptr;
    if (box != nullptr && box->is_display_list &&
        FeatureManager::IsEnable(FeatureManager::kTreasureBoxGroupLists)) {
        SceneLottoBoxGroupItems& contents = SceneLottoBoxGroupItems::Get();
        contents.backPanelName = box->bg_res;
        contents.shopId = -1;
        contents.boxItemId = item.id;
        SceneManager::Get().OpenScene("LottoBoxGroupItems");
        return;
    }
    // The second argument is the key's id, as in UseKeyedBox; -1 stands for a box opened without
    // one.
    SceneTreasurePopup::Get().SetTreasureBox(item.id, -1);
    SceneManager::Get().OpenScene("TreasurePopup");
}

// Either half may be tapped. With key 30 and box 41, both taps give boxId 41 and keyId 30, so the
// treasure popup gets the same pair.
void SceneInventory::UseKeyedBox(const InventoryItem& item, const UsableItemMasterRecord& row) {
    using namespace inventory_taps;
    const bool isKey = row.effect_type_string == kKeyEffect;
    partnerItemId = GetDataManager()->FindTreasurePartner(item.id);
    const int32_t boxId = isKey ? partnerItemId : item.id;
    const int32_t keyId = isKey ? item.id : partnerItemId;
    // The tapped half came from the inventory, so only its partner needs checking.
    if (Holds(partnerItemId)) {
        SceneTreasurePopup::Get().SetTreasureBox(boxId, keyId);
        SceneManager::Get().OpenScene("TreasurePopup");
        return;
    }
    // The pair is not complete, so it is not kept; boxId and keyId were worked out above and stay
    // valid for the messages below.
    partnerItemId = -1;
    if (isKey) {
        keyed_box::ShowMissingHalf(item.id);
        return;
    }
    // A box without its key offers the shop's key.
    const std::string boxName = UsableName(boxId);
    SceneManager::Get().ShowBox(
        {.layout = "WarningPopup",
         .title = boxName,
         .message = FormatTextLimited(kMessageLimit, Text("SceneInventory", 1), UsableName(keyId)),
         .splitMessage = true,
         .buttons = {{.text = Text("SceneInventory", 2), .target = kName, .command = "BuyTreasureKey"},
                     {.text = Text("SceneManager", 4)}}});
}

// Asks before using the item; the request goes out only when the "UseItem" command comes back to
// HandlePopupCommand.
void SceneInventory::ConfirmUse(const InventoryItem& item, const std::string& effect) {
    using namespace inventory_taps;
    std::string overflow;
    GetDataManager()->CheckShopItemRewardOverflow(item.id, overflow);
    // An energy pack is never given the overflow warning, even when the check above reports one.
    const std::string warning = effect != "energy_pack" && !overflow.empty()
                                    ? FormatTextLimited(kMessageLimit, Text("SceneInventory", 3), overflow)
                                    : std::string();
    auto* popup = SceneManager::Get().GetScene<SceneInventoryPopup>(SceneInventoryPopup::kName);
    if (popup == nullptr) return;
    popup->SetItem(item.kind, item.id, item.count);
    popup->SetMessage(UseQuestion(warning));
    SceneManager::Get().OpenScene(SceneInventoryPopup::kName);
}

// Sends the item of the last tap, so TapItem must have selected one first.
int32_t SceneInventory::SendUseItem() { return RequestInvenUse(selectedItemId, "", ""); }

// Returns 1 when the command belongs to the inventory and 0 when it does not.
int32_t SceneInventory::HandlePopupCommand(const std::string& command) {
    using namespace inventory_taps;
    if (command == "UseItem") {
        // "Loading" waits only for a request that went out.
        if (SendUseItem() == 1) SceneManager::Get().OpenScene("Loading");
        return 1;
    }
    if (command == "OpenTreasureBox") {
        // No "Loading" here: if the treasure popup is still shown when the reply arrives,
        // UpdateScreensAfterUse starts its opening animation.
        SendUseItem();
        return 1;
    }
    if (command == "BuyTreasureKey") {
        // The tab is chosen before the catalogue takes over the screen, so that it can open on it.
        SceneShopCatalog::Get().startTab = kTreasureKeyTab;
        SceneManager::Get().ReplaceScene(SceneShopCatalog::kSceneName);
        return 1;
    }
    return 0;
}
