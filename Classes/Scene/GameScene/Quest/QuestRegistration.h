#pragma once
// The quest screens, the level-up, the quest and research replies and the quests' share of an
// account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterQuestFeature(FeatureParts parts);
