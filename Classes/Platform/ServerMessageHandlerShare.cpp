#include "Platform/ServerMessageHandlerShare.h"

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Platform/Analytics.h"
#include "Platform/TandrelManager.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr int32_t kStatusStandardPopup = -404;
// A share grants a handful of rewards; a longer list is a damaged reply.
constexpr int32_t kMaxShareRewards = 32;

// The reward flies from the landscape screen's centre, and is reported, only once the town took it,
// with the count it took.
void GrantReward(int32_t kind, int32_t refId, int32_t count) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    own->TakeReward(kind, refId, count, -1, [&](int32_t taken) {
        if (refId == CURRENCY_CASH) TrackReward("微信分享获得礼品", taken);
        TandrelManager& platform = TandrelManager::Get();
        if (platform.dropFieldReward)
            platform.dropFieldReward(kind, refId, taken, 1, ScreenWidth() / 2, ScreenHeight() / 2);
    });
}
}  // namespace

int HandleEventShareToWeixin(ServerMessageHandler&, PropertyTree& reply) {
    if (!reply.HasKey("S") || reply.GetInt("S") != 0) return kStatusStandardPopup;
    const PropertyTree* events = reply.GetObject("E");
    const int32_t count = events ? events->GetArraySize("WEIXIN") : 0;
    if (count > kMaxShareRewards) {
        LogPrintf("share reward: %d rewards is past the bound; the reply is damaged\n", count);
        return kStatusStandardPopup;
    }
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = events->GetObject("WEIXIN", i);
        const PropertyTree* reward = entry ? entry->GetObject("REWARD") : nullptr;
        if (!reward) continue;
        const int32_t kind = reward->GetInt("OBJECT_KIND");
        if (kind == OBJECT_KIND_NO_REWARD || kind == OBJECT_KIND_NOT_TAKEN) continue;
        GrantReward(kind, reward->GetInt("REF_ID"), reward->GetInt("CNT"));
    }
    // The rewards' currencies and XP only float: the town's new amounts come with the status array
    // the reply carries, which redraws every purse on screen at once rather than at the next reply.
    TownObject* own = GameStateManager::Get().GetMyTown();
    const PropertyTree* data = reply.GetObject("D");
    if (own != nullptr && data != nullptr && data->HasKey("T")) own->ApplyStatusArray(*data);
    return 0;
}

void RegisterShareReplyHandler() {
    RegisterReplyHandler(ProtocolId::EventShareToWeixin, HandleEventShareToWeixin);
}
