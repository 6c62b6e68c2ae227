#include "Scene/GameScene/Shop/ServerMessageHandlerEvent.h"

#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

// A success without "D" is a damaged reply: the calendar stays open and can be used again. The
// entry shown is the one the calendar held when the request went out; without one (a calendar
// closed meanwhile) the calendar closes and nothing is shown.
int HandleEventReceiveDailyBonusStraight(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return kDamagedReply;
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->ApplyStatusArray(*data);
    const DailyEventData::DayReward* today = SceneDailyEventPopup::Get().GetTodayReward();
    const DailyEventData::DayReward entry = today != nullptr ? *today : DailyEventData::DayReward{};
    Net::CloseScene("Loading");
    Net::CloseScene(SceneDailyEventPopup::kName);
    if (today == nullptr) return 0;
    RewardItemList& rewards = RewardItemList::Get();
    rewards.Clear();
    // The day's item joins the bag now, as the server keeps it (its currencies came with "T"); a
    // day the town refuses shows nothing.
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || !own->TakeReward(entry.kind, entry.id, entry.count, -1,
                                           [&](int32_t taken) { rewards.Add(entry.kind, entry.id, taken); }))
        return 0;
    SceneTreasureCompletePopup::Get().openedWithoutKey = false;
    Net::OpenScene(SceneTreasureCompletePopup::kName);
    return 0;
}

void RegisterEventReplyHandlers() {
    RegisterReplyHandler(ProtocolId::EventReceiveDailyBonusStraight, HandleEventReceiveDailyBonusStraight);
}
