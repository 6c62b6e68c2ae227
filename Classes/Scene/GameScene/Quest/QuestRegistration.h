#pragma once
// The quest screens, the level-up, the quest and research replies and the quests' share of an
// account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"

// Every view of the field the quest screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using QuestFeatureViews = JoinedFieldViews<LevelUpViews, QuestRewardViews, QuestListViews, NpcTalkViews,
                                           ResearchReplyViews, QuestReplyViews>;

void RegisterQuestFeature(FeatureParts parts, const QuestFeatureViews& field);
