/*
 * Applies the server's answers about stored items to the own town and then moves the screens on.
 * Handlers read the status "S" first and the data "D" after it; bounds and completeness checks run
 * before the town is changed, so a reply they reject leaves it as it was. The town is updated
 * before the screens that draw from it, and "Loading" is closed along the way.
 * RegisterInventoryReplyHandlers ties each handler to its protocol id, and a handler's return
 * value is the status passed back to the dispatcher, 0 meaning that nothing is left to report.
 */
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldEffectsView.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellCompletePopup.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"
#include "Scene/GameScene/Shop/UseReplyContents.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace inven_replies {
using use_reply::EffectData;
using use_reply::IsBoxKind;

// Placing and using turn this status into a message of their own and return 0; the other handlers
// pass it on like any other failure.
constexpr int32_t kRefused = -5;
constexpr const char* kLoading = "Loading";
constexpr const char* kTreasureScene = "TreasurePopup";
constexpr const char* kCompleteScene = "TreasureCompletePopup";
constexpr const char* kDragonSelectScene = "ShopDragonSelect";
constexpr const char* kPackageReason = "背包中的礼包赠送";
constexpr const char* kBoxReason = "礼包赠送";

std::string InvenText(int index) { return GetText(TextKey("ServerMessageHandlerInventory", index)); }

void ShowMessage(const std::string& text) { Net::ShowBox(OkNotice(CutUtf8(text, kUseMessageLimit))); }

bool IsShown(const char* scene) { return SceneManager::Get().IsSceneShown(scene); }

TownObject* MyTown() { return GameStateManager::Get().GetMyTown(); }

// ---- inven/use's effects -----------------------------------------------------------------------

void ApplyPackage(TownObject& own, const PropertyTree& effect) {
    // The list is shared with the popup that shows the rewards, so what an earlier package left
    // must go first.
    RewardItemList& rewards = RewardItemList::Get();
    rewards.Clear();
    for (int32_t i = 0, size = effect.GetArraySize("DATA"); i < size; ++i) {
        const PropertyTree* entry = effect.GetObject("DATA", i);
        const int32_t kind = entry->GetInt("OBJECT_KIND");
        const int32_t id = entry->GetInt("OBJECT_ID");
        const int32_t count = entry->GetInt("CNT");
        // The list records the amount the town reports as taken, which may differ from the count
        // in the reply.
        own.TakeReward(kind, id, count, -1, [&](int32_t taken) { rewards.Add(kind, id, taken); });
        if (id == 1 && count >= 1) TrackReward(kPackageReason, count);
    }
}

// Applies the effect to the town and returns the use message.
std::string ApplyUseEffect(const InventoryReplyViews& field, TownObject& own, const std::string& kind,
                           const PropertyTree& effect) {
    const PropertyTree* data = EffectData(effect);
    const int32_t amount = data ? data->GetInt("UP_CNT") : -1;
    // Only words the message: the status array was already applied by HandleInvenUse before this
    // call.
    if (kind == "energy_pack") return FormatTextLimited(kUseMessageLimit, InvenText(1), amount);
    if (kind == "dragon_slot_up") {
        // The reply carries the increase, not the new limit: an UP_CNT of 2 turns a limit of 10
        // into 12.
        own.maxDragon += amount;
        return FormatTextLimited(kUseMessageLimit, InvenText(2), amount);
    }
    if (kind == "force_hatchling") {
        const int32_t dragonNo = data->GetInt("DRAGON_NO");
        if (DragonData* dragon = own.GetDragonData(dragonNo)) {
            // The flag is set before the two refreshes so that they run on the new state. A dragon
            // the town does not have skips all three, and the message is still returned.
            dragon->forcedHatchling = true;
            field.effects().RefreshDragonSpriteSet(dragonNo);
            field.hud().RefreshMuseumIndicator();
        }
        return InvenText(3);
    }
    if (kind == "change_dragon_name") {
        if (DragonData* dragon = own.GetDragonData(data->GetInt("DRAGON_NO")))
            dragon->name = data->GetString("DRAGON_NAME");
        return InvenText(4);
    }
    if (kind == "package") {
        ApplyPackage(own, effect);
    } else if (IsBoxKind(kind)) {
        // Boxes share the reward code of the shop; like packages they fall through to the empty
        // message, because their result is shown as a reward list.
        treasure_box::ApplyRewards(field, own, effect, kBoxReason);
    }
    return {};
}

// The screens that wait for the use, in the order the player sees them change.
void UpdateScreensAfterUse(const std::string& kind, const std::string& message) {
    if (SceneInventory* inventory = GetSceneInventory(); inventory != nullptr && inventory->IsShown()) {
        // The used items are taken out before the grid is rebuilt, or it would still draw them.
        // Grid 0 is the one for using.
        inventory->ConsumeUsedItems();
        inventory->BuildItemGrid(0);
    }
    // At most one of these happens: the dragon chooser closes, the treasure popup plays its
    // opening, or the reward list opens directly.
    if (IsShown(kDragonSelectScene)) {
        Net::CloseScene(kDragonSelectScene);
    } else if (IsShown(kTreasureScene)) {
        SceneTreasurePopup::Get().StartOpenAnimation();
    } else if (kind == "package" || IsBoxKind(kind)) {
        // With no treasure popup to hand the rewards over, the list is shown at once.
        Net::CloseScene(kLoading);
        Net::OpenScene(kCompleteScene);
    }
    // Any other kind ends with its message, shown last so that it comes after the screens above
    // have changed. The empty kind of a gift reply takes this path too.
    if (kind != "package" && !IsBoxKind(kind)) {
        Net::CloseScene(kLoading);
        ShowMessage(message);
    }
}

// The list replies: "Loading" closes; a success with data replaces the stored items.
int32_t LoadListedInventory(const PropertyTree& reply) {
    // Closed before the first return, so that a failed or damaged reply does not leave the player
    // waiting.
    Net::CloseScene(kLoading);
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    // Checked before LoadInventory, so an overlong list does not replace the items already known.
    if (status == 0 && data != nullptr && !ListWithinBounds(*data, "INVEN", TownObject::kMaxInventoryRows))
        return kDamagedReply;
    // A reply without its list keeps the items known: reading it would empty the inventory.
    if (status == 0 && data != nullptr && data->HasKey("INVEN") && own != nullptr) {
        own->LoadInventory(*data, true);
        // Set only after a list was really read; a success without one leaves the flag as it was.
        GameStateManager::Get().inventoryLoaded = true;
    }
    return status;
}

// A use that cannot be applied: nothing waits for it any more.
int EndUse(int result) {
    // Hands the result back so that a caller can close the screens and return in one statement.
    Net::CloseScene(kTreasureScene);
    Net::CloseScene(kLoading);
    return result;
}

}  // namespace inven_replies

int HandleInvenPlace(const InventoryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace inven_replies;
    Net::CloseScene(kLoading);
    const int32_t status = reply.GetInt("S");
    // A refusal is settled here with a message and reported as 0; any other failure is passed on
    // for the caller to handle.
    if (status == kRefused) ShowMessage(InvenText(0));
    if (status != 0) return status == kRefused ? 0 : status;
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* info = data ? data->GetObject("FOBJECT_INFO") : nullptr;
    TownObject* own = MyTown();
    // A missing info object or town also gives -1, so the one test below covers those cases as
    // well as a number of 0 or less.
    const int32_t number = info && own ? own->ReadNewFieldObjectNumber(*info) : -1;
    if (number < 1) {
        // Nothing to set down: the object stays stored and the field leaves the placement.
        field.placement().EndPlacement();
        return kDamagedReply;
    }
    auto record = std::make_unique<FieldObjectData>();
    record->Load(*info);
    // Must be read before the record is moved into the town, since the local pointer is null
    // afterwards.
    const bool laboratory = record->HasMasterTag("/spread_lab/");
    own->fieldObjects[number] = std::move(record);
    // The reply is not asked which item was used: the id comes from the pending order, read before
    // the commit below acts on that placement.
    own->UseInventoryItemData(field.placement().Order().masterObjectId);
    field.placement().CommitPurchasedObject(number, -1);
    // The field has its own id for the placed object, apart from the record number, so the
    // laboratory has to be looked up after the commit.
    const RanchOnTileObjectInstance* placed = field.town().Objects().FindObjectByRecordNo(number);
    if (placed != nullptr && laboratory) {
        field.town().SetSpreadLabId(placed->id);
        field.hud().RefreshMuseumIndicator();
    }
    return 0;
}

// Checks the status, then the data, then its completeness, and only then changes the town and the
// screens.
int HandleInvenUse(const InventoryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace inven_replies;
    const int32_t status = reply.GetInt("S");
    if (status == kRefused) {
        // The waiting screens close before the message opens, and the refusal counts as dealt
        // with.
        EndUse(0);
        ShowMessage(InvenText(6));
        return 0;
    }
    if (status != 0) {
        Net::CloseScene(kTreasureScene);
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    // A success without its data: the screens that wait for it are let go, nothing is changed.
    if (data == nullptr || own == nullptr) return EndUse(0);
    // Must stay ahead of the status array: a damaged reply has to be turned away before any part
    // of it reaches the town.
    if (!IsWholeUseReply(*data, true)) return EndUse(kDamagedReply);
    const PropertyTree* effect = data->GetObject("USE_EFFECT");
    // Applied before the effect, so that changes such as the added dragon slots are made on top of
    // the new status.
    own->ApplyStatusArray(*data);
    std::string kind;
    std::string message;
    if (effect != nullptr) {
        kind = effect->GetString("EFFECT_TYPE_STRING");
        message = ApplyUseEffect(field, *own, kind, *effect);
    } else if (data->HasKey("GIFT_OBJECT")) {
        // A gift reply has no effect, so the kind stays empty and the text built here is shown as
        // an ordinary message.
        message = FormatTextLimited(kUseMessageLimit, InvenText(5),
                                    ProcessUseItemPackageStyle(*data, "gift_object"));
    }
    UpdateScreensAfterUse(kind, message);
    return 0;
}

namespace inven_replies {
// The two collection replies: the status array first, then the book completes the set it asked for.
int CompleteCollection(const InventoryReplyViews& field, const PropertyTree& reply, bool keepItems) {
    // On failure neither the town nor the book is touched. On success the book is completed even
    // without data; only the status array is then skipped.
    Net::CloseScene(kLoading);
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    TownObject* own = MyTown();
    if (const PropertyTree* data = reply.GetObject("D"); data != nullptr && own != nullptr) {
        own->ApplyStatusArray(*data);
    }
    SceneCollection::Get().SetCollectionReward(field, keepItems);
    return 0;
}
}  // namespace inven_replies

int HandleCollectionReward(const InventoryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    // With keepItems false, the set's items are given up for the reward.
    return inven_replies::CompleteCollection(field, reply, false);
}

// The client never asks for 21003: the server grants the selected set without taking its items.
int HandleCollection21003(const InventoryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    return inven_replies::CompleteCollection(field, reply, true);
}

int HandleInvenList(ServerMessageHandler&, PropertyTree& reply) {
    using namespace inven_replies;
    const int32_t status = LoadListedInventory(reply);
    // The screen opens only after the items are loaded, and not over the friend screen.
    if (status == 0 && reply.HasKey("D") && !IsShown("KakaoFriend")) Net::OpenScene(SceneInventory::kName);
    return status;
}

int HandleInvenListEditMode(const InventoryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace inven_replies;
    // The list is read before town edit opens, so that its store buttons can start from the new
    // counts.
    const int32_t status = LoadListedInventory(reply);
    // Town edit opens either way: without the list its store buttons still work from the counts known.
    field.town().EnterTownEdit();
    return status;
}

int HandleInvenSell(const InventoryReplyViews&, ServerMessageHandler&, PropertyTree& reply) {
    using namespace inven_replies;
    Net::CloseScene(kLoading);
    const int32_t status = reply.GetInt("S");
    if (status == 0) {
        const PropertyTree* data = reply.GetObject("D");
        // An item list longer than any inventory is damaged: nothing of the sale is applied.
        if (data != nullptr && !ListWithinBounds(*data, "INVEN", TownObject::kMaxInventoryRows))
            return kDamagedReply;
        TownObject* own = MyTown();
        if (data != nullptr && own != nullptr) {
            // The result popup is handed the town after the new status is in and before the item
            // list is replaced, so this order decides which figures it sees.
            own->ApplyStatusArray(*data);
            if (auto* result = SceneManager::Get().GetScene<SceneInventoryResellCompletePopup>(
                    SceneInventoryResellCompletePopup::kName))
                result->TakeProceeds(*own);
            // Without the list the known items stay, as in LoadListedInventory.
            if (data->HasKey("INVEN")) own->LoadInventory(*data, true);
            // Grid 1 keeps the player in sell mode, ready for the next sale.
            if (SceneInventory* inventory = GetSceneInventory(); inventory != nullptr && inventory->IsShown())
                inventory->BuildItemGrid(1);
        }
        // Runs for every undamaged success, even one without data, so the offer does not stay open
        // after its sale.
        Net::CloseScene("InventoryResellPopup");
        Net::OpenScene("InventoryResellCompletePopup");
    }
    return status;
}

void RegisterInventoryReplyHandlers(const InventoryReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(InvenPlace, WithField(field, HandleInvenPlace));
    RegisterReplyHandler(InvenUse, WithField(field, HandleInvenUse));
    RegisterReplyHandler(CollectionReward, WithField(field, HandleCollectionReward));
    RegisterReplyHandler(Collection21003, WithField(field, HandleCollection21003));
    // Registered without the field, because this handler opens a screen and needs no view of the
    // town.
    RegisterReplyHandler(InvenList, HandleInvenList);
    RegisterReplyHandler(InvenListEditMode, WithField(field, HandleInvenListEditMode));
    RegisterReplyHandler(InvenSell, WithField(field, HandleInvenSell));
}
