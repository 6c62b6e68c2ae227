#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"

FieldLinks FieldFeatureLinks::Links() {
    return {
        .held = [] { return GetSceneMainField() != nullptr; },
        .town = []() -> TownOnShow& { return SceneMainField::Get(); },
        .readouts = []() -> FieldReadouts& { return SceneMainField::Get(); },
        .menus = []() -> FieldMenus& { return SceneMainField::Get(); },
        .placement = []() -> FieldPlacementOrders& { return SceneMainField::Get().Placement(); },
        .friendList = []() -> FriendListView& { return SceneMainField::Get().FriendList(); },
        .visitorList = []() -> VisitorListView& { return SceneMainField::Get().VisitorList(); },
        .profileImages = []() -> const ProfileImagesView& { return SceneMainField::Get().ProfileImages(); },
        .questStrip = []() -> QuestStripView& { return SceneMainField::Get().QuestStrip(); },
        .questInfo = []() -> QuestInfoView& { return SceneMainField::Get().QuestInfo(); },
        .questStart = []() -> QuestStartView& { return SceneMainField::Get().Quests(); },
        .effects = []() -> FieldEffectsView& { return SceneMainField::Get().Effects(); },
        .events = []() -> FieldEventQueue& { return SceneMainField::Get().EventQueue(); },
        .startFlags = []() -> StartOfFieldFlags& { return SceneMainField::Get().StartFlags(); },
        .dragonSprites = []() -> const FieldDragonSprites& { return SceneMainField::Get().DragonSprites(); },
        .selection = []() -> const FieldSelection& { return SceneMainField::Get().Selection(); }};
}

FieldFinder FieldFeatureLinks::Finder() {
    return {.held = &GetSceneMainField, .field = &SceneMainField::Get};
}
