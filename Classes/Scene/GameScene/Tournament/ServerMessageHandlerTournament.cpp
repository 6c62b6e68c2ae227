#include "Scene/GameScene/Tournament/ServerMessageHandlerTournament.h"

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

constexpr const char* kTournamentLoading = "Loading";
constexpr const char* kTournamentRewardReason = "龙竞赛获得";
constexpr int32_t kTrackedRewardId = 1;

TournamentReward ReadTournamentReward(const PropertyTree& entry) {
    return {entry.GetInt("OBJECT_KIND"), entry.GetInt("REF_ID"), entry.GetInt("CNT")};
}

bool IsShownTournamentKind(int32_t kind) {
    return kind != OBJECT_KIND_NO_REWARD && kind != OBJECT_KIND_NOT_TAKEN;
}

// The reward goes into the town's holdings and, when it is the currency id 1, into the analytics;
// returns the count the town took (only that is shown).
int32_t PayTournamentReward(TownObject& own, const TournamentReward& reward) {
    if (reward.id == kTrackedRewardId && reward.count >= 1)
        TrackReward(kTournamentRewardReason, reward.count);
    int32_t taken = 0;
    own.TakeReward(reward.kind, reward.id, reward.count, -1, [&taken](int32_t count) { taken = count; });
    return taken;
}

// A record that cannot stand is a damaged reply; a missing one is read as absent.
bool ReadTournamentRecord(const PropertyTree* entry, TournamentRecord& out) {
    if (entry == nullptr) return true;
    out = TournamentRecord::FromObject(*entry);
    return out.IsSound();
}

}  // namespace

bool ReadTournamentRewards(const PropertyTree& data, std::vector<TournamentReward>& out) {
    const int32_t size = data.GetArraySize("REWARDS");
    if (size > kMaxTournamentRewards) return false;
    for (int32_t i = 0; i < size; ++i) {
        if (const PropertyTree* entry = data.GetObject("REWARDS", i))
            out.push_back(ReadTournamentReward(*entry));
    }
    return true;
}

bool ReadTournamentTreasures(const PropertyTree& reply, std::vector<TournamentReward>& out) {
    const PropertyTree* extra = reply.GetObject("E");
    if (extra == nullptr) return true;
    const int32_t size = extra->GetArraySize("TREASURE");
    if (size > kMaxTournamentRewards) return false;
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* element = extra->GetObject("TREASURE", i);
        const PropertyTree* reward = element != nullptr ? element->GetObject("REWARD") : nullptr;
        if (reward != nullptr) out.push_back(ReadTournamentReward(*reward));
    }
    return true;
}

int HandleTournamentStart(const TournamentReplyViews& field, ServerMessageHandler& /*handler*/,
                          PropertyTree& reply) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    TournamentRecord* record = own != nullptr ? own->tournament.get() : nullptr;
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    TournamentRecord entry;
    const PropertyTree* tournament = data != nullptr ? data->GetObject("TOURNAMENT") : nullptr;
    // An entry stands at its building: one naming none would take the dragon off the field for good.
    const bool sound = status == 0 && ReadTournamentRecord(tournament, entry) &&
                       (tournament == nullptr || entry.buildingNo >= 1);
    if (record == nullptr || status != 0 || !sound) {
        // The number the request wrote is taken back: the building offers the entry again.
        if (record != nullptr) record->enteredDragonNo = 0;
        return status != 0 ? status : kDamagedReply;
    }
    if (data != nullptr) own->ApplyStatusArray(*data);
    SceneManager::Get().CloseScene(kTournamentLoading);
    if (tournament == nullptr) {
        // Nothing entered: the list stays open for another try, and "Loading" no longer holds it.
        record->enteredDragonNo = 0;
        return 0;
    }
    *record = entry;
    if (field.held()) {
        field.town().AddTournamentDragon(record->enteredDragonNo);
        field.balloons().RefreshTournamentBalloon();
    }
    SceneManager::Get().CloseScene(SceneTournamentList::kName);
    SceneManager::Get().ShowBox(OkNotice(GetText("ServerMessageHandlerTournament.0000")));
    return 0;
}

int HandleTournamentFinish(const TournamentReplyViews& field, ServerMessageHandler& /*handler*/,
                           PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    TownObject* own = GameStateManager::Get().GetMyTown();
    const PropertyTree* data = reply.GetObject("D");
    if (own == nullptr || own->tournament == nullptr || data == nullptr) return kDamagedReply;
    // Everything is read before anything changes: a damaged reply leaves the finish to be asked again.
    std::vector<TournamentReward> rewards;
    std::vector<TournamentReward> treasures;
    TournamentRecord next;
    const PropertyTree* nextTournament = data->GetObject("NEW_TOURNAMENT");
    if (!ReadTournamentRewards(*data, rewards) || !ReadTournamentTreasures(reply, treasures) ||
        !ReadTournamentRecord(nextTournament, next))
        return kDamagedReply;
    own->ApplyStatusArray(*data);
    SceneTournamentReward& popup = SceneTournamentReward::Get();
    popup.ClearRewards();
    for (const TournamentReward& reward : rewards) {
        if (const int32_t taken = PayTournamentReward(*own, reward); taken > 0)
            popup.AddReward(reward.kind, reward.id, taken);
    }
    // The finished entry goes back whether or not the server named the next tournament: without
    // one the town holds none, so the building never asks for this finish again.
    TournamentRecord& record = *own->tournament;
    popup.dragonNo = record.enteredDragonNo;
    popup.rank = record.dragonRank;
    const bool fieldHeld = field.held();
    if (fieldHeld) field.town().RemoveTournamentDragon(record.enteredDragonNo);
    record = nextTournament != nullptr ? next : TournamentRecord{};
    if (fieldHeld) field.balloons().RefreshTournamentBalloon();
    for (const TournamentReward& treasure : treasures) {
        if (IsShownTournamentKind(treasure.kind)) PayTournamentReward(*own, treasure);
    }
    SceneManager::Get().CloseScene(kTournamentLoading);
    SceneManager::Get().OpenScene(SceneTournamentReward::kName);
    return 0;
}

void RegisterTournamentReplyHandlers(const TournamentReplyViews& field) {
    RegisterReplyHandler(ProtocolId::TournamentStart, WithField(field, HandleTournamentStart));
    RegisterReplyHandler(ProtocolId::TournamentFinish, WithField(field, HandleTournamentFinish));
}
