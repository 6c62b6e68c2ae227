/*
 * Handles the server's replies to the hatchery requests: list, drop, unlock and upgrade. Each
 * handler hands back a nonzero status from \"S\", checks what it needs before changing the town,
 * then updates the town and moves the scenes on. Drop and unlock read no lair number from the
 * reply but take the lair on show from SceneMatingResult, so that page must still be in place when
 * they run. Drop closes and reopens the hatchery, unlock leaves it open and upgrade closes it.
 */
#include "Scene/GameScene/Breeding/ServerMessageHandlerHatchery.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Common/HatcheryExpansion.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/FieldHelpPanels.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace hatchery_replies {
constexpr const char* kHatcheryScene = SceneMatingResult::kSceneName;
// The expansion message's buffer held 256 bytes with its terminator.
constexpr size_t kExpansionMessageLimit = 255;

TownObject* OwnTown() { return GameStateManager::Get().GetMyTown(); }

// The count of lairs the pages add up to: no more than a list may hold, and never negative (the
// hatchery counts it down when a lair is dropped).
bool TotalWithinBounds(const PropertyTree& data) {
    // Both ends are allowed: 0 and kMaxLairRows pass, while -1 or one more than the limit marks
    // the reply as damaged.
    const int32_t total = data.GetInt("TOTAL");
    return total >= 0 && total <= TownObject::kMaxLairRows;
}
}  // namespace hatchery_replies

int HandleLairList(ServerMessageHandler&, PropertyTree& reply) {
    using namespace hatchery_replies;
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        hatchery.GiveUpFirstOpening();
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) {
        // Nothing to show: the hatchery stops waiting instead of keeping its overlay for good.
        Net::CloseScene("Loading");
        hatchery.GiveUpFirstOpening();
        return 0;
    }
    // Both lists and the total are checked before either list is loaded, so a damaged reply leaves
    // the town's lairs and matings as they were.
    if (!ListWithinBounds(*data, "LAIR_LIST", TownObject::kMaxLairRows) ||
        !ListWithinBounds(*data, "MATING_LIST", TownObject::kMaxLairRows) || !TotalWithinBounds(*data)) {
        hatchery.GiveUpFirstOpening();
        return kDamagedReply;
    }
    // On page 0 both loads get the clear flag, on a later page neither does; lairs and matings
    // must get the same value, as ShowOwnParent and ShowPartnerParent look up matings by lair
    // number.
    const bool clear = hatchery.pageIndex == 0;
    own->LoadLairList(*data, clear);
    own->LoadMatingList(*data, clear);
    hatchery.RefreshLairList();
    return 0;
}

// Removes the lair on show from the town, then closes the hatchery and opens it again if lairs
// remain, so its pages are rebuilt from the town without another list request.
int HandleLairDrop(const HatcheryReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace hatchery_replies;
    // Its destructor closes the loading scene on every way out, the early error returns included.
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    TownObject* own = OwnTown();
    if (own == nullptr) return kDamagedReply;
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    // Has to be read before the hatchery closes, because hiding the screen empties the page list
    // and the answer would then be -1.
    const int32_t lairNo = hatchery.GetCurrentLairNo();
    // With no lair on show nothing is known to have left: the counts stay as they are.
    if (lairNo != -1 && own->RemoveLair(lairNo)) {
        TakeOccupiedLair(*own);
        hatchery.total = std::max(0, hatchery.total - 1);
    }
    field.helpPanels().RefreshHelpPanels();
    Net::CloseScene(kHatcheryScene);
    if (own->lairCount >= 1) {
        // Dropping the last page moves the index back by one: with 3 lairs and index 2 the total
        // becomes 2 and the index 1. After dropping an earlier page the index stays and shows the
        // lair that followed.
        if (hatchery.pageIndex >= hatchery.total) hatchery.pageIndex = std::max(0, hatchery.pageIndex - 1);
        // Set before the scene opens, as OnInit reads it to keep the page index instead of going
        // back to page 0.
        hatchery.reloadFlag = true;
        Net::OpenScene(kHatcheryScene);
    }
    return 0;
}

int HandleLairUnlock(ServerMessageHandler&, PropertyTree& reply) {
    using namespace hatchery_replies;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) return kDamagedReply;
    if (data->HasKey("COST_CASH")) {
        const int32_t cost = data->GetInt("COST_CASH");
        if (cost >= 1) TrackVirtualPurchase("立即孵化龙蛋", 1, cost);
    }
    own->ApplyStatusArray(*data);
    // A lair gone from the town meanwhile gets no record: the hatch applies to the lair on show only.
    const int32_t lairNo = SceneMatingResult::Get().GetCurrentLairNo();
    // Ending the timer now makes the remaining time zero, so the next UpdateHatchState swaps the
    // waiting egg for the hatchling without the screen being reopened.
    if (lairNo != -1) own->GetOrAddLair(lairNo).completeTimeMs = GetServerTimeMs();
    Net::CloseScene("Loading");
    return 0;
}

// Takes over the new expansion step, announces the larger capacity and closes the screens on show
// that it affects. ShowExpansionButton runs only while the hatchery is built, so the next opening
// displays the following offer.
int HandleLairUpgrade(ServerMessageHandler&, PropertyTree& reply) {
    using namespace hatchery_replies;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr || !data->HasKey("LAIR_EXPAND_STEP")) return kDamagedReply;
    const int32_t newStep = data->GetInt("LAIR_EXPAND_STEP");
    if (newStep < 0) return kDamagedReply;
    if (data->HasKey("COST_TYPE") && data->HasKey("COST_AMOUNT")) {
        const int32_t amount = data->GetInt("COST_AMOUNT");
        // Only an expansion paid in cash is tracked as a purchase; one paid in the other currency,
        // or with an amount below 1, is not.
        if (data->GetInt("COST_TYPE") == CURRENCY_CASH && amount >= 1)
            TrackVirtualPurchase("孵化场扩建升级", 1, amount);
    }
    own->ApplyStatusArray(*data);
    const int32_t oldStep = own->lairExpandStep;
    own->lairExpandStep = newStep;
    // Worked out from the step before the change, since the message names both sizes: a capacity
    // of 5 and a new row adding 2 give 5 and 7. If the new step has no row, the step still counts
    // but no message appears.
    const int32_t capacity = HatcheryCapacity(oldStep);
    const DataManager* store = GetDataManager();
    if (store != nullptr) {
        const auto row = store->lairExpands.find(newStep);
        if (row != store->lairExpands.end()) {
            ShowDragonReplyMessage(FormatTextLimited(kExpansionMessageLimit, DragonReplyText(1), capacity,
                                                     capacity + row->second.plus_num));
        }
    }
    if (SceneMatingResult::Get().IsShown()) Net::CloseScene(kHatcheryScene);
    if (SceneManager::Get().IsSceneShown("MatingRequest")) Net::CloseScene("MatingRequest");
    Net::CloseScene("Loading");
    return 0;
}

void RegisterHatcheryReplyHandlers(const HatcheryReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(LairList, HandleLairList);
    // The drop handler alone needs the field, for the help panels, so WithField binds the views to
    // it; the others are registered as they are.
    RegisterReplyHandler(LairDrop, WithField(field, HandleLairDrop));
    RegisterReplyHandler(LairUnlock, HandleLairUnlock);
    RegisterReplyHandler(LairUpgrade, HandleLairUpgrade);
}
