#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "App/Clock.h"
#include "App/IntegerClamp.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "Network/ServerStatus.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldEffectsView.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldCore/PaidFinishYield.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/ReplyReading.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"

namespace {
// A research reply pays a handful of extras; a longer list is a damaged reply.
constexpr int32_t kMaxResearchExtras = 64;
constexpr int32_t kDropFlag = 1;
constexpr const char* kPushedRewardReason = "龙的生产行为产生";
constexpr const char* kUnlockRewardReason = "龙的生产行为附赠";
constexpr const char* kUnlockPurchaseItem = "龙生产时间解除";

struct TreasureReward {
    int32_t kind = -1;
    int32_t id = -1;
    int32_t count = -1;
};

// The extras of "E"."TREASURE" that pay something (kinds 98 and 99 mark nothing paid); false when
// the list is longer than any research pays.
bool ReadTreasure(const PropertyTree& reply, std::vector<TreasureReward>& rewards) {
    const PropertyTree* events = reply.GetObject("E");
    const int32_t size = events != nullptr ? events->GetArraySize("TREASURE") : 0;
    if (size > kMaxResearchExtras) return false;
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* element = events->GetObject("TREASURE", i);
        const PropertyTree* reward = element != nullptr ? element->GetObject("REWARD") : nullptr;
        if (reward == nullptr) continue;
        const TreasureReward read{reward->GetInt("OBJECT_KIND"), reward->GetInt("REF_ID"),
                                  reward->GetInt("CNT")};
        if (read.kind == OBJECT_KIND_NO_REWARD || read.kind == OBJECT_KIND_NOT_TAKEN) continue;
        rewards.push_back(read);
    }
    return true;
}

// Only the reference id and the count decide the report, whatever the kind.
void ReportCashReward(const TreasureReward& reward, const char* reason) {
    if (reward.id == CURRENCY_CASH && reward.count >= 1) TrackReward(reason, reward.count);
}

// The research's gold, hearts and town XP, each raised by its buff, drop at the dragon's home from
// where its sprite stands, as the town takes them: within each purse's room beside the purse the
// reply found (the town's amounts come with the reply's status array), and only what was taken.
void DropResearchRewards(const ResearchReplyViews& field, TownObject& own, const DragonData& dragon,
                         const FieldObjectData& home) {
    const RanchOnTileObjectInstance* sprite =
        field.town().Objects().GetObjectById(field.dragonSprites().IdOf(dragon.number));
    const UIPoint from =
        sprite != nullptr && sprite->mainImage ? sprite->mainImage->GetPosition() : UIPoint{};
    TownRewardManager& rewards = TownRewardManager::Get();
    for (const auto& [currency, amount] : PaidFinishYield::Research(dragon)) {
        const int32_t kind = currency == HARVEST_TOWN_XP ? OBJECT_KIND_TOWN_XP : OBJECT_KIND_CURRENCY;
        const int32_t id = currency == HARVEST_TOWN_XP ? -1 : currency;
        own.TakeReward(kind, id, ClampToInt32(amount), -1, [&](int32_t taken) {
            rewards.AddRewardForObject(home.number, kind, id, taken, kDropFlag, from);
        });
    }
}

// The dragon's research is over: its rewards drop at home, it leaves its trail point and the
// field's dragon menu closes.
void EndResearchOfDragon(const ResearchReplyViews& field, TownObject& own, DragonData& dragon) {
    if (const FieldObjectData* home = own.GetFieldObjectOfDragon(dragon.number)) {
        DropResearchRewards(field, own, dragon, *home);
        field.effects().ShowHarvestEffect(field.dragonSprites().IdOf(field.selection().DragonNo()),
                                          dragon.number, true, false);
    }
    if (ResearchTrailTable::Get().ReleaseDragon(dragon.number, 0))
        field.town().ReturnDragonToSpot(dragon.number);
    dragon.researchId = -1;
    field.balloons().CloseDragonMenu();
}

// An extra reward of a research reply: applied to the town, and only once taken dropped over the
// dragon; reported as the server sent it.
void DropTakenExtra(TownObject& own, int32_t dragonNo, const TreasureReward& extra, const char* reason) {
    ReportCashReward(extra, reason);
    own.TakeReward(extra.kind, extra.id, extra.count, -1, [&](int32_t taken) {
        TownRewardManager::Get().AddRewardForDragon(dragonNo, extra.kind, extra.id, taken, kDropFlag, {0, 0});
    });
}

// A research finished for cash whose reply was lost drops, once the Retry's relogin brought the
// town back, the currencies the store booked for it at the dragon the request named, as its reply
// would have: what the town holds beyond what it held when the request was lost.
void DropLostResearchYield(const LostRequestKeeper::Outcome& outcome) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t dragonNo = outcome.RequestNumber("dn");
    const FieldObjectData* home =
        own != nullptr && dragonNo > 0 ? own->GetFieldObjectOfDragon(dragonNo) : nullptr;
    if (home == nullptr) return;
    outcome.FloatCurrencyGains();
    TownRewardManager::Get().AddCurrencyGainsForObject(home->number, outcome.Gains(), kDropFlag);
}
}  // namespace

// The field set the research's end as it sent the request. A reply finds the dragon the request
// named and gives it the end the server stored (a request that waited behind another, or a reply
// that came late, would leave the field's end early or late). A reply that names no end counts it
// anew from now, and only when that dragon's menu is open again.
int HandleResearchStart(const ResearchReplyViews& field, ServerMessageHandler& context, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return 0;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return ServerStatus::DamagedReply;
    const int64_t asked = context.AnsweredRequestNumber("dn");
    DragonData* dragon = asked >= 0 && asked <= std::numeric_limits<int32_t>::max()
                             ? own->GetDragonData(static_cast<int32_t>(asked))
                             : nullptr;
    int64_t storedEndMs = 0;
    if (dragon != nullptr && ReadSecondsAsMs(*data, "END_DATE", storedEndMs)) {
        ResearchTrailTable::Get().TakeAnsweredStartSeconds(dragon->number, dragon->researchId);
        dragon->researchEndMs = storedEndMs;
    } else if (dragon != nullptr && dragon->number == field.selection().DragonNo()) {
        const int64_t seconds =
            ResearchTrailTable::Get().TakeAnsweredStartSeconds(dragon->number, dragon->researchId);
        dragon->researchEndMs = GetServerTimeMs() + seconds * kMsPerSecond;
    }
    own->ApplyStatusArray(*data);
    return 0;
}

int HandleResearch7001(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return 0;
    TownObject* own = GameStateManager::Get().GetMyTown();
    std::vector<TreasureReward> extras;
    if (own == nullptr || !ReadTreasure(reply, extras)) return ServerStatus::DamagedReply;
    const int32_t dragonNo = data->GetInt("DRAGON_NO");
    for (const TreasureReward& extra : extras) DropTakenExtra(*own, dragonNo, extra, kPushedRewardReason);
    own->ApplyStatusArray(*data);
    return 0;
}

int HandleResearchUnlock(const ResearchReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) {
        Net::CloseScene("Loading");
        return 0;
    }
    TownObject* own = GameStateManager::Get().GetMyTown();
    std::vector<TreasureReward> extras;
    if (own == nullptr || !ReadTreasure(reply, extras)) {
        Net::CloseScene("Loading");
        return ServerStatus::DamagedReply;
    }
    const int32_t dragonNo = data->GetInt("DRAGON_NO");
    const int32_t cashCost = data->GetInt("CASH_COST");
    if (cashCost >= 1) TrackVirtualPurchase(kUnlockPurchaseItem, 1, cashCost);
    if (DragonData* dragon = own->GetDragonData(dragonNo)) EndResearchOfDragon(field, *own, *dragon);
    for (const TreasureReward& extra : extras) DropTakenExtra(*own, dragonNo, extra, kUnlockRewardReason);
    own->ApplyStatusArray(*data);
    Net::CloseScene("Loading");
    return 0;
}

void RegisterResearchReplyHandlers(const ResearchReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(ResearchStart, WithField(field, HandleResearchStart));
    RegisterReplyHandler(Research7001, HandleResearch7001);
    RegisterReplyHandler(ResearchUnlock, WithField(field, HandleResearchUnlock));
    LostRequestKeeper::Get().RegisterShow(ResearchUnlock, DropLostResearchYield);
}
