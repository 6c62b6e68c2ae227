#pragma once
// The mission battle's screens and replies.
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the battle screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using BattleFeatureViews = JoinedFieldViews<MissionBattleViews, BattleResultViews, BattleReplyViews>;

void RegisterBattleFeature(FeatureParts parts, const BattleFeatureViews& field);
