#pragma once
// The quest screens, the level-up, the quest and research replies and the quests' share of an
// account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the quest screens, replies and hooks use; each is handed the
// smaller set it names.
using QuestFeatureViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Menus, FieldLink::Hud, FieldLink::SubPanels,
               FieldLink::Balloons, FieldLink::QuestStrip, FieldLink::QuestInfo, FieldLink::QuestStart,
               FieldLink::Effects, FieldLink::DragonSprites, FieldLink::Selection>;

void RegisterQuestFeature(FeatureParts parts, const QuestFeatureViews& field);
