#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"

FieldLinks FieldFeatureLinks::Links() {
    return {.held = [] { return GetSceneMainField() != nullptr; },
            .town = []() -> TownOnShow& { return SceneMainField::Get(); },
            .readouts = []() -> FieldReadouts& { return SceneMainField::Get(); },
            .menus = []() -> FieldMenus& { return SceneMainField::Get(); },
            .hud = []() -> FieldHudReadouts& { return SceneMainField::Get().Hud(); },
            .subPanels = []() -> FieldHudSubPanels& { return SceneMainField::Get().Hud(); },
            .helpPanels = []() -> FieldHelpPanels& { return SceneMainField::Get().SidePanels(); },
            .balloons = []() -> FieldObjectBalloons& { return SceneMainField::Get().Balloons(); },
            .medal = []() -> FieldMedalReward& { return SceneMainField::Get().Medal(); },
            .dragonMenu = []() -> FieldDragonMenuOpener& { return SceneMainField::Get().DragonMenu(); },
            .answers = []() -> FieldAnswers& { return SceneMainField::Get().PopupAnswers(); },
            .placement = []() -> FieldPlacementOrders& { return SceneMainField::Get().Placement(); },
            .friends = []() -> FieldFriendPanels& { return SceneMainField::Get(); },
            .quests = []() -> FieldQuestPanels& { return SceneMainField::Get(); }};
}

FieldFinder FieldFeatureLinks::Finder() {
    return {.held = &GetSceneMainField, .field = &SceneMainField::Get};
}
