#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"

#include <string>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerStatus.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudSubPanels.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldCore/QuestInfoView.h"
#include "Scene/GameScene/FieldCore/QuestStripView.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

// A quest pays a handful of items; lists past this many are not believed.
constexpr int32_t kMaxRewardIds = 64;

// An element of an id list: a text holding the number. Anything else (not a text, no number)
// names no id.
bool ReadRewardId(const PropertyTree& reward, const char* key, int32_t index, int32_t& id) {
    return ParseDigitsOnly(reward.GetString(key, index), id);
}

bool RewardWithinBounds(const PropertyTree& reward) {
    return reward.GetArraySize("REWARD_FOBJECT_IDS") <= kMaxRewardIds &&
           reward.GetArraySize("REWARD_COLLECTION_ITEM_IDS") <= kMaxRewardIds;
}

// One of each item the quest names joins the bag as every other reward does (the quest's reward
// popup already showed them from the quest's row): an item no table names never joins it.
void AddQuestRewardItems(TownObject& own, const PropertyTree& reward) {
    const auto take = [&own](int32_t kind, int32_t id) { own.TakeReward(kind, id, 1, -1, [](int32_t) {}); };
    int32_t id = 0;
    for (int32_t i = 0, size = reward.GetArraySize("REWARD_FOBJECT_IDS"); i < size; ++i) {
        if (ReadRewardId(reward, "REWARD_FOBJECT_IDS", i, id)) take(OBJECT_KIND_FIELD_OBJECT, id);
    }
    for (int32_t i = 0, size = reward.GetArraySize("REWARD_COLLECTION_ITEM_IDS"); i < size; ++i) {
        if (ReadRewardId(reward, "REWARD_COLLECTION_ITEM_IDS", i, id)) take(OBJECT_KIND_COLLECTION_ITEM, id);
    }
    if (reward.HasKey("REWARD_DRAGON_BALL_ID"))
        take(OBJECT_KIND_DRAGON_BALL, reward.GetInt("REWARD_DRAGON_BALL_ID"));
}

void ReportCashFinish(const PropertyTree& data, int32_t questId) {
    if (data.GetInt("UNLOCK_CURRENCY_TYPE") != CURRENCY_CASH) return;
    const int32_t amount = data.GetInt("UNLOCK_CURRENCY_AMOUNT");
    if (amount < 1) return;
    TrackVirtualPurchase(FormatText("跳过任务：%d", questId), 1, static_cast<double>(amount));
    TrackMissionCompleted(FormatText("任务：%d", questId));
}

}  // namespace

int HandleQuestReward(const QuestReplyViews& field, ServerMessageHandler& /*handler*/, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = status == 0 ? reply.GetObject("D") : nullptr;
    const PropertyTree* reward = data != nullptr ? data->GetObject("REWARD") : nullptr;
    const bool damaged = reward != nullptr && !RewardWithinBounds(*reward);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr && data != nullptr && !damaged) own->ApplyStatusArray(*data);
    // The quest's currencies float as the part of them the purses took with this reply.
    SceneQuestReward::Get().FloatTakenCurrencies(own != nullptr && data != nullptr && !damaged);
    if (status != 0) return status;
    if (damaged) return ServerStatus::DamagedReply;
    if (data == nullptr || own == nullptr) return 0;
    // Without REWARD the quest pays only what its status array carried.
    if (reward != nullptr) AddQuestRewardItems(*own, *reward);
    if (field.held()) field.balloons().RefreshLairBalloon();
    return 0;
}

int HandleQuestUnlock(const QuestReplyViews& field, ServerMessageHandler& /*handler*/, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    SceneManager& scenes = SceneManager::Get();
    // The reply names no quest: the request went out for the field's kept quest.
    const int32_t questId = field.held() ? field.questInfo().OpenQuestId() : -1;
    // What the server charged stands whichever quest the field keeps now.
    const PropertyTree* data = status == 0 ? reply.GetObject("D") : nullptr;
    if (TownObject* own = GameStateManager::Get().GetMyTown(); data != nullptr && own != nullptr)
        own->ApplyStatusArray(*data);
    if (status == 0 && questId != -1) {
        if (data != nullptr) ReportCashFinish(*data, questId);
        field.subPanels().ShowSubPanel(EUGQuestInfo, false, false);
        SceneNPCTalk::OpenQuestTalk(questId, false);
        SetUserSettingIndexed("quest", questId, "unlock");
        field.questStrip().BuildQuestScrollPanel();
    }
    scenes.CloseScene("Loading");
    return status;
}

void RegisterQuestReplyHandlers(const QuestReplyViews& field) {
    RegisterReplyHandler(ProtocolId::QuestReward, WithField(field, HandleQuestReward));
    RegisterReplyHandler(ProtocolId::QuestUnlock, WithField(field, HandleQuestUnlock));
}
