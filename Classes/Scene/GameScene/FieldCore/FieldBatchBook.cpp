// The three batches of quick field taps (harvests, helps, feeds): recording them, and sending each
// as one request. The taps apply their effect to the town at once; the server only hears of them here.
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"

#include <limits>

#include "App/Clock.h"
#include "Network/RequestBuilders.h"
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

// The quiet time after a batch's last addition (a feed batch: after its first) before it goes out,
// measured on the steady clock: a device clock set back must not hold taps back for the step's size.
constexpr int64_t kBatchPauseMs = 1000;

}  // namespace

void FieldBatchBook::AddHarvest(FieldBatchList HarvestBatch::*list, int32_t number) {
    const int64_t now = GetServerTimeMs();
    if (harvests_.opened == -1) harvests_.opened = now;
    harvests_.lastAddition = GetSteadyTimeMs();
    // A multimap inserts behind equal keys: additions within one second keep their order.
    (harvests_.*list).emplace(SecondsSinceOpening(harvests_.opened, now), number);
}

void FieldBatchBook::AddHarvestGold(int64_t gold) {
    if (gold > 0) harvests_.gold += gold;
}

int64_t FieldBatchBook::HarvestGoldAwaitingReply() const {
    int64_t awaiting = harvests_.gold;
    for (const int64_t sent : harvestGoldSent_) awaiting += sent;
    return awaiting;
}

int64_t FieldBatchBook::TakeAnsweredHarvestGold() {
    if (harvestGoldSent_.empty()) return 0;
    const int64_t gold = harvestGoldSent_.front();
    harvestGoldSent_.pop_front();
    return gold;
}

bool FieldBatchBook::AddArbeit(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* shown = state.GetCurrentTown();
    if (shown == nullptr) return false;
    if (helps_.opened != -1 && helps_.account != shown->accountNo) {
        // Helps of an earlier visit still wait: they belong to that town, not to this one.
        FlushArbeitBatch();
        if (!helps_.helps.empty()) return false;
        helps_ = {};
    }
    const int64_t now = GetServerTimeMs();
    if (helps_.opened == -1) {
        helps_.opened = now;
        helps_.account = shown->accountNo;
    }
    helps_.lastAddition = GetSteadyTimeMs();
    helps_.helps.emplace(SecondsSinceOpening(helps_.opened, now), objectNo);
    const TownObject* own = state.GetMyTown();
    if (own != nullptr && own->arbeitPoints <= 0) FlushArbeitBatch();
    return true;
}

bool FieldBatchBook::AddDragonHeart(int32_t dragonNo, int32_t xp) {
    if (feeds_.opened != -1 && feeds_.dragonNo != dragonNo) {
        // The open batch feeds another dragon: its hearts must not be credited to this one.
        FlushDragonHeartBatch();
        if (feeds_.opened != -1) return false;
    }
    if (feeds_.opened == -1) {
        feeds_.opened = GetSteadyTimeMs();
        feeds_.dragonNo = dragonNo;
    }
    feeds_.xpSum += xp;
    return true;
}

void FieldBatchBook::FlushHarvestBatch() {
    const HarvestBatch& batch = harvests_;
    const int32_t seconds = SecondsToSending(batch.opened, GetServerTimeMs());
    const int queued = Send(senders_.harvest, RequestFieldHarvestBatch, ListText(batch.fieldHarvests),
                            ListText(batch.helpResults), ListText(batch.matingReceipts),
                            ListText(batch.researchResults), seconds);
    if (queued != 1) return;
    harvestGoldSent_.push_back(harvests_.gold);
    harvests_ = {};
}

void FieldBatchBook::FlushArbeitBatch() {
    const ArbeitBatch& batch = helps_;
    if (batch.helps.empty()) return;
    const int32_t seconds = SecondsToSending(batch.opened, GetServerTimeMs());
    const int queued = Send(senders_.arbeit, RequestFriendArbeitBatch, static_cast<int32_t>(batch.account),
                            ListText(batch.helps), seconds);
    if (queued == 1) helps_ = {};
}

void FieldBatchBook::FlushDragonHeartBatch() {
    const DragonHeartBatch& batch = feeds_;
    if (batch.opened == -1 || batch.dragonNo == -1) return;
    const int queued = Send(senders_.heart, RequestDragonHeart, batch.dragonNo, batch.xpSum);
    if (queued == 1) feeds_ = {};
}

void FieldBatchBook::FlushOpenBatches() {
    if (harvests_.opened != -1) FlushHarvestBatch();
    if (helps_.opened != -1) FlushArbeitBatch();
    if (feeds_.opened != -1) FlushDragonHeartBatch();
}

void FieldBatchBook::FlushDueBatches(int64_t now) {
    if (harvests_.opened != -1 && now >= harvests_.lastAddition + kBatchPauseMs) FlushHarvestBatch();
    if (helps_.opened != -1 && now >= helps_.lastAddition + kBatchPauseMs) FlushArbeitBatch();
    // Feeds go out one second after the first, however many follow.
    if (feeds_.opened != -1 && now >= feeds_.opened + kBatchPauseMs) FlushDragonHeartBatch();
}

void FieldBatchBook::ForgetOpenings() {
    harvests_.opened = harvests_.lastAddition = -1;
    helps_.opened = helps_.lastAddition = -1;
    feeds_.opened = -1;
    feeds_.xpSum = 0;
}

void FieldBatchBook::Clear() {
    harvests_ = {};
    harvestGoldSent_.clear();
    helps_ = {};
    feeds_ = {};
}
