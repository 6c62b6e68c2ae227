#include "Scene/GameScene/Quest/QuestRegistration.h"

#include "Scene/GameScene/Quest/QuestAccountHooks.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"

void RegisterQuestFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterQuestAccountHooks();
    if (!parts.screens) return;
    SceneLevelUp::Register();
    SceneQuestReward::Register();
    SceneQuestList::Register();
    SceneNPCTalk::Register();
    RegisterResearchReplyHandlers();
    RegisterQuestReplyHandlers();
}
