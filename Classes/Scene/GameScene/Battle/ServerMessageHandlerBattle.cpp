#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"

#include <string>
#include <vector>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/MissionBattleResultLink.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/FieldDragonMenuOpener.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/StatusArray.h"
#include "State/TownObject.h"

namespace {

constexpr const char* kBattleLoading = "Loading";
// Reward lists longer than this are damaged replies: a battle pays a handful of entries.
constexpr size_t kMaxBattleRewardEntries = 100;

struct BattleReward {
    int32_t kind = -1;
    int32_t ref = -1;
    int32_t count = -1;
};

BattleReward ReadBattleReward(const PropertyTree& entry) {
    return {entry.GetInt("OBJECT_KIND"), entry.GetInt("REF_ID"), entry.GetInt("CNT")};
}

// The object members of a reward object in ascending key order; false past the bound.
bool ReadBattleRewardObject(const PropertyTree* list, std::vector<BattleReward>& out) {
    if (list == nullptr) return true;
    std::vector<std::string> keys;
    list->GetKeys(keys);
    for (const std::string& key : keys) {
        const PropertyTree* entry = list->GetObject(key);
        if (entry == nullptr) continue;
        if (out.size() >= kMaxBattleRewardEntries) return false;
        out.push_back(ReadBattleReward(*entry));
    }
    return true;
}

bool ReadBattleTreasures(const PropertyTree* extra, std::vector<BattleReward>& out) {
    if (extra == nullptr) return true;
    const int32_t count = extra->GetArraySize("TREASURE");
    if (count < 0 || static_cast<size_t>(count) > kMaxBattleRewardEntries) return false;
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* element = extra->GetObject("TREASURE", i);
        const PropertyTree* reward = element != nullptr ? element->GetObject("REWARD") : nullptr;
        if (reward != nullptr) out.push_back(ReadBattleReward(*reward));
    }
    return true;
}

bool IsPaidRewardKind(int32_t kind) { return kind != OBJECT_KIND_NO_REWARD && kind != OBJECT_KIND_NOT_TAKEN; }

// A failed battle reply: both fighters go, and the town field comes back.
int FailBattleReply(int status) {
    SceneMissionBattle::Get().LeaveBattle(kMainFieldSceneName);
    return status;
}

void TrackBattleCashReward(const BattleReward& reward, const char* reason) {
    if (reward.ref == 1 && reward.count >= 1) TrackReward(reason, reward.count);
}

struct MissionFinishReply {
    std::vector<BattleReward> hitDrops;
    std::vector<BattleReward> rewards;
    std::vector<BattleReward> treasures;
    const PropertyTree* medal = nullptr;
    const PropertyTree* dragonInfo = nullptr;
};

bool ReadMissionFinishReply(const PropertyTree& reply, MissionFinishReply& out) {
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return false;
    out.dragonInfo = data->GetObject("DRAGON_INFO");
    out.medal = data->GetObject("REWARD_MEDAL");
    // The dragon's new level and XP replace its own: a record without them is a damaged reply.
    const bool wholeDragon = out.dragonInfo != nullptr && out.dragonInfo->HasKey("LEVEL") &&
                             out.dragonInfo->HasKey("XP") && out.dragonInfo->GetInt("LEVEL") >= 1 &&
                             out.dragonInfo->GetInt("XP") >= 0;
    return wholeDragon && ReadBattleRewardObject(data->GetObject("HITDROP"), out.hitDrops) &&
           ReadBattleRewardObject(data->GetObject("REWARD"), out.rewards) &&
           ReadBattleTreasures(reply.GetObject("E"), out.treasures);
}

constexpr const char* kBattleRewardReason = "龙的战斗行为产生";
constexpr const char* kBattleTreasureReason = "龙的战斗行为附赠";

}  // namespace

int HandleMissionStart(ServerMessageHandler& /*handler*/, PropertyTree& reply) {
    const int status = reply.GetInt("S");
    if (status != 0) return FailBattleReply(status);
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* result = data != nullptr ? data->GetObject("RESULT") : nullptr;
    MissionBattleScript script;
    if (result == nullptr || !script.Read(*result)) return FailBattleReply(kDamagedReply);
    // The fight's price left the purse with this reply: a start reply that carries the status array
    // has it applied at once, so that the finish's prizes are judged against the purse the fight
    // left (at the gold cap a 150-gold chest, 100 of which the store took after the 100-gold fee,
    // was judged against the full purse and not shown).
    StatusArray purse;
    TownObject* town = GameStateManager::Get().GetMyTown();
    const bool pricePaid = town != nullptr && StatusArray::Read(*data, purse);
    if (pricePaid) town->ApplyStatusArray(purse);
    if (BattleCombatantPair::Get().Player() == nullptr || BattleCombatantPair::Get().Enemy() == nullptr) {
        // The battle was left while the request was on its way: nothing to play.
        Net::CloseScene(kBattleLoading);
        return 0;
    }
    const int32_t sureWinPrice = result->GetInt("CASH_COST_WIN");
    if (sureWinPrice >= 1) TrackVirtualPurchase("战斗必胜秒杀", 1, sureWinPrice);
    SceneMissionBattle::Get().SetScript(std::move(script));
    SceneMissionBattle::Get().purseHoldsFightPrice = pricePaid;
    MissionBattleResultLink::OnScriptArrived();
    return 0;
}

int HandleMissionFinish(const BattleReplyViews& field, ServerMessageHandler& /*handler*/,
                        PropertyTree& reply) {
    const int status = reply.GetInt("S");
    if (status != 0) return FailBattleReply(status);
    MissionFinishReply read;
    if (!ReadMissionFinishReply(reply, read)) return FailBattleReply(kDamagedReply);
    const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (dragon == nullptr || town == nullptr) return FailBattleReply(kDamagedReply);
    const PropertyTree& data = *reply.GetObject("D");
    const int32_t dragonNo = dragon->number;
    const FieldObjectData* home = town->GetFieldObjectOfDragon(dragonNo);
    const int32_t building = home != nullptr ? home->number : -1;
    TownRewardManager& drops = TownRewardManager::Get();
    SceneMissionBattle& battle = SceneMissionBattle::Get();

    // Each reward is applied first; only one the town took drops over the dragon and becomes a box
    // on the result screen. Rubies are reported as the server sent them.
    const auto take = [&](const BattleReward& reward, const char* reason, bool resultBox) {
        TrackBattleCashReward(reward, reason);
        town->TakeReward(reward.kind, reward.ref, reward.count, building, [&](int32_t taken) {
            drops.AddRewardForDragon(dragonNo, reward.kind, reward.ref, taken, 1);
            if (resultBox && reward.kind != OBJECT_KIND_TOWN_XP && reward.kind != OBJECT_KIND_DRAGON_XP)
                battle.AppendRewardItem(reward.kind, reward.ref, taken);
        });
    };
    for (const BattleReward& hit : read.hitDrops) take(hit, kBattleRewardReason, false);
    for (const BattleReward& reward : read.rewards) {
        if (IsPaidRewardKind(reward.kind)) take(reward, kBattleRewardReason, true);
    }
    MissionBattleResultLink::SetMedalHandover(read.medal != nullptr);
    if (read.medal != nullptr) {
        const BattleReward medal = ReadBattleReward(*read.medal);
        if (IsPaidRewardKind(medal.kind)) take(medal, kBattleRewardReason, false);
    }
    const int32_t townXp = data.GetInt("REWARD_TOWN_XP");
    if (townXp > 0)
        drops.AddRewardForDragon(dragonNo, OBJECT_KIND_TOWN_XP, -1, townXp, building != 0 ? 1 : 0);
    town->ApplyStatusArray(data);
    if (DragonData* record = town->GetDragonData(dragonNo)) {
        record->level = read.dragonInfo->GetInt("LEVEL");
        record->xp = read.dragonInfo->GetInt("XP");
        // The town's reward by name takes nothing for a level-up: the field's deferred event plays it
        // over the dragon's own object once the player is back on the field.
        if (read.dragonInfo->GetInt("IS_LEVEL_UP") > 0 && building != -1)
            field.events().Add({"DRAGON_LEVEL_UP", {"", "", "", std::to_string(building)}});
    }
    Net::CloseScene(kBattleLoading);
    battle.EndBattle();
    for (const BattleReward& treasure : read.treasures) {
        if (IsPaidRewardKind(treasure.kind)) take(treasure, kBattleTreasureReason, false);
    }
    return 0;
}

int HandleMission19002(const BattleReplyViews& field, ServerMessageHandler& /*handler*/,
                       PropertyTree& reply) {
    const int status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return kDamagedReply;
    LogPrintf("COST_CASH -> %d\n", data->GetInt("COST_CASH"));
    if (TownObject* town = GameStateManager::Get().GetMyTown()) town->ApplyStatusArray(*data);
    const int32_t selected = field.selection().DragonNo();
    Net::CloseScene(kBattleLoading);
    field.dragonMenu().Show(selected);
    return 0;
}

void RegisterBattleReplyHandlers(const BattleReplyViews& field) {
    RegisterReplyHandler(ProtocolId::MissionStart, HandleMissionStart);
    RegisterReplyHandler(ProtocolId::MissionFinish, WithField(field, HandleMissionFinish));
    RegisterReplyHandler(ProtocolId::Mission19002, WithField(field, HandleMission19002));
}
