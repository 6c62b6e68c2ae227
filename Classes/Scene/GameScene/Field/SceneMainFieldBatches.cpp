// The three batches of quick field taps (harvests, helps, feeds): recording them, and sending each
// as one request. The taps apply their effect to the town at once; the server only hears of them here.
#include <limits>

#include "App/Clock.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {

// Whole seconds from a batch's opening to an addition, on the low 32 bits of both clocks as the
// server counts them.
int32_t SecondsSinceOpening(int64_t opened, int64_t now) {
    const auto difference = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(opened));
    return difference / 1000;
}

// Whole seconds from a batch's opening to its sending, kept inside the request's 32-bit member.
int32_t SecondsToSending(int64_t opened, int64_t now) {
    const int64_t seconds = (now - opened) / 1000;
    if (seconds > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (seconds < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

// "number,seconds|number,seconds" in list order; "" for an empty list.
std::string ListText(const FieldBatchList& list) {
    std::string text;
    for (const auto& [seconds, number] : list) {
        if (!text.empty()) text += '|';
        text += std::to_string(number) + ',' + std::to_string(seconds);
    }
    return text;
}

// The test's sender when one is in place, else the request builder.
template <class Replaced, class Builder, class... Args>
int Send(const Replaced& replaced, Builder builder, const Args&... args) {
    return replaced ? replaced(args...) : builder(args...);
}

}  // namespace

void SceneMainField::AddHarvest(FieldBatchList HarvestBatch::*list, int32_t number) {
    const int64_t now = GetServerTimeMs();
    if (harvestBatch.opened == -1) harvestBatch.opened = now;
    harvestBatch.lastAddition = now;
    // A multimap inserts behind equal keys: additions within one second keep their order.
    (harvestBatch.*list).emplace(SecondsSinceOpening(harvestBatch.opened, now), number);
}

bool SceneMainField::AddArbeit(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* shown = state.GetCurrentTown();
    if (shown == nullptr) return false;
    if (arbeitBatch.opened != -1 && arbeitBatch.account != shown->accountNo) {
        // Helps of an earlier visit still wait: they belong to that town, not to this one.
        FlushArbeitBatch();
        if (!arbeitBatch.helps.empty()) return false;
        arbeitBatch = {};
    }
    const int64_t now = GetServerTimeMs();
    if (arbeitBatch.opened == -1) {
        arbeitBatch.opened = now;
        arbeitBatch.account = shown->accountNo;
    }
    arbeitBatch.lastAddition = now;
    arbeitBatch.helps.emplace(SecondsSinceOpening(arbeitBatch.opened, now), objectNo);
    const TownObject* own = state.GetMyTown();
    if (own != nullptr && own->arbeitPoints <= 0) FlushArbeitBatch();
    return true;
}

bool SceneMainField::AddDragonHeart(int32_t dragonNo, int32_t xp) {
    if (heartBatch.opened != -1 && heartBatch.dragonNo != dragonNo) {
        // The open batch feeds another dragon: its hearts must not be credited to this one.
        FlushDragonHeartBatch();
        if (heartBatch.opened != -1) return false;
    }
    if (heartBatch.opened == -1) {
        heartBatch.opened = GetServerTimeMs();
        heartBatch.dragonNo = dragonNo;
    }
    heartBatch.xpSum += xp;
    return true;
}

void SceneMainField::FlushHarvestBatch() {
    const HarvestBatch& batch = harvestBatch;
    const int32_t seconds = SecondsToSending(batch.opened, GetServerTimeMs());
    const int queued = Send(batchSenders.harvest, RequestFieldHarvestBatch, ListText(batch.fieldHarvests),
                            ListText(batch.helpResults), ListText(batch.matingReceipts),
                            ListText(batch.researchResults), seconds);
    if (queued == 1) harvestBatch = {};
}

void SceneMainField::FlushArbeitBatch() {
    const ArbeitBatch& batch = arbeitBatch;
    if (batch.helps.empty()) return;
    const int32_t seconds = SecondsToSending(batch.opened, GetServerTimeMs());
    const int queued = Send(batchSenders.arbeit, RequestFriendArbeitBatch,
                            static_cast<int32_t>(batch.account), ListText(batch.helps), seconds);
    if (queued == 1) arbeitBatch = {};
}

void SceneMainField::FlushDragonHeartBatch() {
    const DragonHeartBatch& batch = heartBatch;
    if (batch.opened == -1 || batch.dragonNo == -1) return;
    const int queued = Send(batchSenders.heart, RequestDragonHeart, batch.dragonNo, batch.xpSum);
    if (queued == 1) heartBatch = {};
}
