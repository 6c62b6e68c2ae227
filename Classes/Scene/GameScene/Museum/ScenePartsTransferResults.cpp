// The laboratory's road from a confirmed choice to the server's verdict: the stock check, the
// commands of its popups and of the confirmation screen, the two requests and the results.
#include <algorithm>
#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/Museum/PartsTransferRules.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"
#include "Scene/GameScene/Museum/SpreadCompletePopup.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"

namespace lab_results {
// The ruby price follows each prefix in decimal, so "ConfirmRetry_30" carries 30 from the button
// to PriceAfter with no separate field. The part after the prefix must stay a plain number.
constexpr const char* kConfirmRetry = "ConfirmRetry_";
constexpr const char* kSendRetry = "SendRetry_";

// message and button are indexes into the "ScenePartsTransfer" texts; command is what the popup's
// first button sends back to OnPopupResult.
struct ShopOffer {
    int message;
    int button;
    const char* command;
};
// By shortage: gold, energy, heart, rubies; then the final ask.
constexpr ShopOffer kOffers[] = {
    {7, 8, "GotoGoldShop"}, {9, 10, "GotoEnergyShop"}, {11, 12, "GotoHeartShop"}, {13, 14, "GotoRubyShop"}};
constexpr ShopOffer kFinalAsk = {15, 16, "ConfirmTryTransfer"};

struct ShopDoor {
    const char* command;
    const char* pathWord;
    int32_t tab;
};
// The command strings must match those in kOffers exactly, since OnPopupResult finds the door by
// comparing them. The path word and tab are passed on together to the shop catalog.
constexpr ShopDoor kShopDoors[] = {{"GotoGoldShop", "/gold/", 6},
                                   {"GotoEnergyShop", "/energy/", 5},
                                   {"GotoHeartShop", "/heart/", 5},
                                   {"GotoRubyShop", "/ruby/", 6}};

std::string LabText(int index) { return ::GetText("ScenePartsTransfer", index); }
std::string OkText() { return ::GetText("SceneManager", 8); }

void ShowLabOk(int message) {
    SceneManager::Get().ShowBox(
        {.layout = "TransferPopup", .message = LabText(message), .buttons = {{.text = OkText()}}});
}

// With "ConfirmRetry_30" and a prefix of 13 characters, "30" is left and the result is 30. The
// length check keeps substr from throwing on a shorter command; that case gives 0, as does a tail
// that is not a number.
int32_t PriceAfter(const std::string& command, size_t prefixLength) {
    return prefixLength <= command.size() ? ParseDecimalOr(std::string_view(command).substr(prefixLength), 0)
                                          : 0;
}

// No town counts as no dragons, so callers that need at least two take the same branch as for an
// empty ranch.
size_t OwnDragonCount() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->dragons.size() : 0;
}

void PlaySound(const char* sound) { vesk::SoundManager::Get().PlaySound(sound, false); }
}  // namespace lab_results

// Joins costume entries 0 to 9 with commas and no trailing comma, as in "4,0,0,7,0,0,0,0,0,0". The
// order is the part order and zeros are kept, so a position in the list still tells the part.
std::string ScenePartsTransfer::RetryPartList(const DragonData& dragon) {
    std::string list;
    for (size_t i = 0; i < 10; ++i) {
        if (i != 0) list += ",";
        list += std::to_string(dragon.costume[i]);
    }
    return list;
}

void ScenePartsTransfer::ConfirmTransfer() {
    TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* resource = own != nullptr ? own->GetDragonData(resourceDragonNo) : nullptr;
    // The button shows only for a transferable pair, but a reply may have taken a dragon since.
    if (resource == nullptr || own->GetDragonData(baseDragonNo) == nullptr || !CanTransferSelectedPart())
        return;
    // Kept by value because the first try uses the dragon up: its reply removes it from the town,
    // yet OnTransferResult and SendRetry still need its costume. A pointer into the town would not
    // last that long.
    resourceDragon = *resource;
    ScenePartsTransferConfirm& confirm = ScenePartsTransferConfirm::Get();
    confirm.baseDragonNo = baseDragonNo;
    confirm.resourceDragonNo = resourceDragonNo;
    confirm.resourceDragon = resourceDragon;
    confirm.partNo = partNo;
    const DataManager* store = GetDataManager();
    // A rate of -1 marks that no master data was at hand to compute one.
    confirm.successRate =
        store != nullptr ? PartsTransferRules::ComputeSuccessRate(*store, resource).total : -1;
    // This decides which command may start an attempt: ConfirmTryTransfer is taken only while it
    // is true, a ConfirmRetry_ command only while it is false.
    confirm.firstTry = true;
    SceneManager::Get().OpenScene(ScenePartsTransferConfirm::kName);
}

// Checks again at the moment of asking, then shows one popup: the first shortage reported, with a
// door to its shop, or the final ask if nothing is short. Nothing is spent or sent here.
void ScenePartsTransfer::CheckAndTry() {
    using namespace lab_results;
    if (!CanTransferSelectedPart()) {
        ShowLabOk(6);
        return;
    }
    TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* resource = own != nullptr ? own->GetDragonData(resourceDragonNo) : nullptr;
    const DataManager* store = GetDataManager();
    // A resource that was found also proves that own is not null, which the FindShortage call
    // below relies on.
    if (resource == nullptr || store == nullptr) return;
    const PartsSpreadCostMasterRecord* row =
        PartsTransferRules::FindCostRow(*store, partNo, resource->costume[static_cast<size_t>(partNo)]);
    const PartsTransferRules::Costs costs =
        row != nullptr ? PartsTransferRules::ComputeCosts(*row) : PartsTransferRules::Costs{};
    const PartsTransferRules::Shortage shortage = PartsTransferRules::FindShortage(*own, costs);
    // The shortage indexes kOffers directly, so its values must keep the table's order. A value of
    // 1 gives text 9, button 10 and "GotoEnergyShop". kNoShortage must be tested first because it
    // has no row there.
    const ShopOffer& offer = shortage == PartsTransferRules::kNoShortage ? kFinalAsk : kOffers[shortage];
    SceneManager::Get().ShowBox(
        {.layout = "TransferPopup",
         .message = LabText(offer.message),
         .splitMessage = true,
         .buttons = {{.text = LabText(offer.button), .target = kName, .command = offer.command},
                     {.text = ::GetText("SceneManager", 7)}}});
}

// Takes the commands of the popups, of the confirmation screen and of the reply handlers, which
// send "CloseAll" through here. Shop doors are tried first and end the call; a command that
// matches nothing is ignored.
void ScenePartsTransfer::OnPopupResult(const std::string& command) {
    using namespace lab_results;
    ScenePartsTransferConfirm& confirm = ScenePartsTransferConfirm::Get();
    for (const ShopDoor& door : kShopDoors) {
        if (command != door.command) continue;
        // Leaving a retry offer for rubies: the field brings the offer back once the shop closes.
        const bool retryWaits = command == "GotoRubyShop" && confirm.IsShown() && !confirm.firstTry;
        // retryWaits is worked out before this call, while the confirmation is still as the player
        // left it.
        SceneShopCatalog::OpenAt(door.pathWord, door.tab);
        if (retryWaits) field_->events().Add({"RetryTransfer", {}});
        return;
    }
    // A confirmation acts only on the screen and step that asked it: the first try's on a shown
    // confirmation still waiting for its first try, a retry's on the shown retry offer of that price.
    const bool waiting = confirm.IsShown() && confirm.effectStep == 0;
    if (command == "ConfirmTryTransfer") {
        // Step 1 only starts the attempt; the request goes out when "SendFirstTry" arrives.
        // Leaving step 0 also makes waiting false, so a second press of the same button does
        // nothing.
        if (waiting && confirm.firstTry) confirm.SetEffectStep(1);
    } else if (command == "SendFirstTry") {
        SendFirstTry();
    } else if (command.starts_with(kConfirmRetry)) {
        const int32_t price = PriceAfter(command, std::string_view(kConfirmRetry).size());
        // The price in the command must equal the one on offer. With 50 on offer, a late
        // "ConfirmRetry_30" is dropped instead of starting a retry at the old price.
        if (waiting && !confirm.firstTry && price == confirm.RetryPrice()) ConfirmRetry(price);
    } else if (command.starts_with(kSendRetry)) {
        // Not tied to waiting: a confirmed attempt has already left step 0, so that test would
        // refuse it.
        SendRetry(PriceAfter(command, std::string_view(kSendRetry).size()));
    } else if (command == "CancelRetry") {
        CancelRetry();
    } else if (command == "CloseAll") {
        CloseAll();
    } else if (command == "check_n_try") {
        CheckAndTry();
    }
}

void ScenePartsTransfer::CloseAll() {
    SceneManager::Get().CloseScene(kName);
    SceneManager::Get().CloseScene(ScenePartsTransferConfirm::kName);
}

void ScenePartsTransfer::SendFirstTry() {
    if (RequestSpreadSpread(labObjectNo, baseDragonNo, resourceDragonNo, partNo) == 0) {
        // Nothing went out: the screen must not wait at the arrival for a reply that never comes.
        ScenePartsTransferConfirm::Get().SetEffectStep(0);
        return;
    }
    LogPrintf(
        "[[SendDragonTransfer]] m_iFOBId(%d), m_iBaseDragonId(%d), m_iResourceDragonId(%d), m_iPartNum(%d)\n",
        labObjectNo, baseDragonNo, resourceDragonNo, partNo);
}

// The parts come from the copy made in ConfirmTransfer, because the town no longer holds the
// resource dragon by now. That is why a list is sent here where the first try sends a number.
void ScenePartsTransfer::SendRetry(int32_t price) {
    const std::string parts = RetryPartList(resourceDragon);
    if (RequestSpreadRetry(labObjectNo, baseDragonNo, parts, partNo, price) == 0) {
        // Back at step 0 the retry offer counts as waiting again, so the player can confirm the
        // same price once more.
        ScenePartsTransferConfirm::Get().SetEffectStep(0);
        return;
    }
    LogPrintf(
        "[[SendDragonTransferRetry]] m_iFOBId(%d), m_iBaseDragonId(%d), str(%s), m_iPartNum(%d), iCash(%d)\n",
        labObjectNo, baseDragonNo, parts.c_str(), partNo, price);
}

// Cash equal to the price is enough: 30 rubies pay for a retry at 30. This only checks the purse;
// nothing is deducted here.
void ScenePartsTransfer::ConfirmRetry(int32_t price) {
    using namespace lab_results;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr && own->cash >= price) {
        ScenePartsTransferConfirm::Get().SetEffectStep(1);
        return;
    }
    // The confirmation stays at step 0 under this popup, so "GotoRubyShop" finds a waiting retry
    // and queues its return after the shop.
    SceneManager::Get().ShowBox(
        {.layout = "TransferPopup",
         .message = LabText(17),
         .splitMessage = true,
         .buttons = {{.text = LabText(18), .target = kName, .command = "GotoRubyShop"},
                     {.text = ::GetText("SceneManager", 7)}}});
}

void ScenePartsTransfer::CancelRetry() {
    using namespace lab_results;
    // OnTransferResult erased the resource from dragonNos, so the old cursor would name a
    // different dragon or the end of the list. It is set to the base's place instead.
    resourceCursor = baseCursor;
    if (IsShown()) RefreshResourceDragonPanel(true);
    // A transfer needs a base and a resource, so with fewer than two dragons the laboratory closes
    // along with the confirmation.
    if (OwnDragonCount() <= 1) {
        CloseAll();
        if (IsShown()) ShowLabOk(19);
    }
    SceneManager::Get().CloseScene(ScenePartsTransferConfirm::kName);
}

// Runs after the first try's reply has been applied to the town. The resource is gone whether the
// transfer succeeded or not, so the list is corrected before the outcome is looked at.
void ScenePartsTransfer::OnTransferResult(bool success) {
    using namespace lab_results;
    // Removing an entry in front of the base moves the base down by one: with the base at 3 and
    // the resource at 1, the base is at 2 afterwards. This must come before the erase, while both
    // cursors still refer to the old list.
    if (resourceCursor < baseCursor) baseCursor = std::max(baseCursor - 1, 0);
    if (resourceCursor >= 0 && resourceCursor < static_cast<int32_t>(dragonNos.size()))
        dragonNos.erase(dragonNos.begin() + resourceCursor);
    if (success) {
        CloseAll();
        ShowSpreadCompletePopup(true);
        PlaySound("Sound_UI_018");
        RefreshBaseDragonFieldSprite();
        return;
    }
    const DataManager* store = GetDataManager();
    // partNo is range-checked first because it indexes the costume. The costume is read from the
    // kept copy, as the dragon itself has left the town.
    const PartsSpreadCostMasterRecord* row =
        store != nullptr && partNo >= 0 && partNo < PartsTransferRules::kPartCount
            ? PartsTransferRules::FindCostRow(*store, partNo,
                                              resourceDragon.costume[static_cast<size_t>(partNo)])
            : nullptr;
    // -1 stands for no retry, and a negative retry_cash in the row means the same. A price of 0 is
    // still an offer. A price of 0 or more also proves that row is set, which OfferRetry's second
    // argument needs.
    const int32_t price = row != nullptr ? row->retry_cash : -1;
    if (price >= 0) {
        ScenePartsTransferConfirm::Get().OfferRetry(price, row->retry_rate);
    } else {
        CloseAll();
        ShowLabOk(20);
    }
    PlaySound("Sound_UI_023");
}

// A failed retry brings no second offer: the confirmation closes, and the laboratory stays open
// only if two dragons are left to choose from.
void ScenePartsTransfer::OnRetryResult(bool success) {
    using namespace lab_results;
    ShowSpreadCompletePopup(success);
    if (success) {
        CloseAll();
        PlaySound("Sound_UI_018");
        RefreshBaseDragonFieldSprite();
        return;
    }
    SceneManager::Get().CloseScene(ScenePartsTransferConfirm::kName);
    if (OwnDragonCount() < 2) {
        CloseAll();
        ShowLabOk(21);
    } else if (IsShown()) {
        // The cursor is reset before the panels are refreshed, so that they draw the new
        // selection.
        resourceCursor = baseCursor;
        RefreshBaseDragonPanel(true);
        RefreshResourceDragonPanel(true);
    }
    PlaySound("Sound_UI_023");
}

// Success closes both screens before the popup opens; failure leaves that to the caller, so the
// laboratory can stay underneath. The argument is the string that spread_complete::Fill compares
// with "1".
void ScenePartsTransfer::ShowSpreadCompletePopup(bool success) {
    if (success) {
        SceneManager::Get().CloseScene(ScenePartsTransferConfirm::kName);
        SceneManager::Get().CloseScene(kName);
    }
    OpenLabPopup(SpreadCompletePopup::kKind, success ? "1" : "0");
}

// Draws from the town's record, so the reply handler must have reloaded the base dragon first;
// both transfer handlers do so before they report a result. A dragon with no sprite on the field
// is left alone.
void ScenePartsTransfer::RefreshBaseDragonFieldSprite() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* base = own != nullptr ? own->GetDragonData(baseDragonNo) : nullptr;
    auto* sprite = dynamic_cast<DragonSprite*>(
        field_->town().Objects().GetObjectById(field_->dragonSprites().IdOf(baseDragonNo)));
    if (sprite == nullptr || base == nullptr) return;
    DragonSprite::SetDragon(sprite, *base);
    // The moved part may change the sprite set (a cloud, a grown body): dress the whole set again
    // and stand the dragon up from the first frame, whatever it was doing when the lab opened.
    Sprite* body = sprite->GetSprite();
    if (body == nullptr) return;
    body->SetParts(base->costume, base->GetSpriteSet());
    body->SetMotion("stand_00");
    // Comes after the parts and the motion, since the bounds depend on the frame those two select.
    body->UpdateFrameBounds();
    sprite->cloud = DragonSprite::RidesCloud(base->race, base->costume);
}

// Must run before any command or result arrives: the shop return and the field sprite refresh both
// go through the field_ views kept here.
void ScenePartsTransfer::Register(const PartsTransferViews& field) {
    field_.Keep(field);
    KeptScene<ScenePartsTransfer>::Register(kName);
    KeptScene<ScenePartsTransferConfirm>::Register(ScenePartsTransferConfirm::kName);
    SpreadCompletePopup::Register();
}
