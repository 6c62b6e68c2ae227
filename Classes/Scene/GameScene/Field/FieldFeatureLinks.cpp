/*
 * Builds the sets of lookups through which other code reaches the town field. Links() fills a
 * table of small functions, one for each view, and Finder() hands out two lookups of the field
 * itself. Neither touches a field while it runs: the field is looked up when an entry is called,
 * so a set may be built before a field exists and kept after one has been replaced. Apart from the
 * held test, the table's entries go through SceneMainField::Get() and return the scene or one of
 * its parts.
 */
#include "Scene/GameScene/Field/FieldFeatureLinks.h"

#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"

AllFieldViews FieldFeatureLinks::Links() {
    // Each inner brace fills one part of AllFieldViews in declaration order, so a new view must
    // take the same place here as there. The lambdas capture nothing, which is what lets them
    // become plain function pointers; one that captured a field or a part would not convert.
    return {
        {.held = [] { return GetSceneMainField() != nullptr; }},
        {.town = []() -> TownOnShow& { return SceneMainField::Get(); }},
        {.readouts = []() -> FieldReadouts& { return SceneMainField::Get(); }},
        {.menus = []() -> FieldMenus& { return SceneMainField::Get(); }},
        {.hud = []() -> FieldHudReadouts& { return SceneMainField::Get().Hud(); }},
        {.subPanels = []() -> FieldHudSubPanels& { return SceneMainField::Get().Hud(); }},
        {.helpPanels = []() -> FieldHelpPanels& { return SceneMainField::Get().SidePanels(); }},
        {.balloons = []() -> FieldObjectBalloons& { return SceneMainField::Get().Balloons(); }},
        {.medal = []() -> FieldMedalReward& { return SceneMainField::Get().Medal(); }},
        {.dragonMenu = []() -> FieldDragonMenuOpener& { return SceneMainField::Get().DragonMenu(); }},
        {.answers = []() -> FieldAnswers& { return SceneMainField::Get().PopupAnswers(); }},
        {.placement = []() -> FieldPlacementOrders& { return SceneMainField::Get().Placement(); }},
        {.friendList = []() -> FriendListView& { return SceneMainField::Get().FriendList(); }},
        {.visitorList = []() -> VisitorListView& { return SceneMainField::Get().VisitorList(); }},
        {.profileImages = []() -> const ProfileImagesView& { return SceneMainField::Get().ProfileImages(); }},
        {.questStrip = []() -> QuestStripView& { return SceneMainField::Get().QuestStrip(); }},
        {.questInfo = []() -> QuestInfoView& { return SceneMainField::Get().QuestInfo(); }},
        {.questStart = []() -> QuestStartView& { return SceneMainField::Get().Quests(); }},
        {.effects = []() -> FieldEffectsView& { return SceneMainField::Get().Effects(); }},
        {.events = []() -> FieldEventQueue& { return SceneMainField::Get().EventQueue(); }},
        {.startFlags = []() -> StartOfFieldFlags& { return SceneMainField::Get().StartFlags(); }},
        {.dragonSprites = []() -> const FieldDragonSprites& {
            return SceneMainField::Get().DragonSprites();
        }},
        {.selection = []() -> const FieldSelection& { return SceneMainField::Get().Selection(); }}};
}

FieldFinder FieldFeatureLinks::Finder() {
    // The addresses of the two lookups are stored, not their results. Calling held may give null
    // and has to be tested, while field gives a reference.
    return {.held = &GetSceneMainField, .field = &SceneMainField::Get};
}
