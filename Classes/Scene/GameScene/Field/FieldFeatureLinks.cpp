#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"

FieldLinks FieldFeatureLinks::Links() {
    return {.held = [] { return GetSceneMainField() != nullptr; },
            .town = []() -> TownOnShow& { return SceneMainField::Get(); },
            .readouts = []() -> FieldReadouts& { return SceneMainField::Get(); },
            .menus = []() -> FieldMenus& { return SceneMainField::Get(); },
            .placement = []() -> FieldPlacementOrders& { return SceneMainField::Get().Placement(); },
            .friends = []() -> FieldFriendPanels& { return SceneMainField::Get(); },
            .quests = []() -> FieldQuestPanels& { return SceneMainField::Get(); }};
}

FieldFinder FieldFeatureLinks::Finder() {
    return {.held = &GetSceneMainField, .field = &SceneMainField::Get};
}
