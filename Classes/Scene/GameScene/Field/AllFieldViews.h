#pragma once
// Every view the town field hands out, as one set: only where the features are registered (and the
// field's own folders) name it; each feature is handed the smaller set its header names.
#include "Scene/GameScene/Field/FieldViews.h"

using AllFieldViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Readouts, FieldLink::Menus, FieldLink::Hud,
               FieldLink::SubPanels, FieldLink::HelpPanels, FieldLink::Balloons, FieldLink::Medal,
               FieldLink::DragonMenu, FieldLink::Answers, FieldLink::Placement, FieldLink::FriendList,
               FieldLink::VisitorList, FieldLink::ProfileImages, FieldLink::QuestStrip, FieldLink::QuestInfo,
               FieldLink::QuestStart, FieldLink::Effects, FieldLink::Events, FieldLink::StartFlags,
               FieldLink::DragonSprites, FieldLink::Selection>;
