/*
 * Puts the scene manager and the game state into a known condition, then lets a test drive the
 * quest screens by name. Setup loads the layouts, registers screens and reply handlers, fills the
 * town and lays down the base screen. Tests then write rows with AddQuest, bring a screen up with
 * Open, press widgets with Click and read the outcome through Top and Widget.
 */
#include "Quest/QuestTestSupport.h"

#include "Data/QuestMasterRecord.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

void QuestSceneTest::SetUp() {
    StateTest::SetUp();
    ASSERT_TRUE(LoadSampleScreens({kBase, "Loading", "QuestReward", "DragonNewName"}));
    SceneMainField::Register();
    SceneQuestList::Register(TestAllFieldViews());
    SceneNPCTalk::Register(TestAllFieldViews());
    RegisterQuestReplyHandlers(TestAllFieldViews());
    SceneManager::Get().Init();
    town = &AddOwnTown();
    town->level = 5;
    town->cash = 100;
    town->nickname = "龙之镇";
    list = &SceneQuestList::Get();
    talk = &SceneNPCTalk::Get();
    // Both pointers must be the instances the manager shows; otherwise the resets below and the
    // tests' checks would act on other objects.
    ASSERT_EQ(SceneManager::Get().FindScene(SceneQuestList::kSceneName), list) << "the registered list";
    ASSERT_EQ(SceneManager::Get().FindScene(SceneNPCTalk::kSceneName), talk) << "the registered dialogue";
    list->Reset();
    talk->Reset();
    // The field stays registered but unopened: its own start-up asks the server for things.
    SceneManager::Get().ReplaceScene(kBase);
    SceneManager::Get().ProcessCommands();
}

QuestMasterRecord& QuestSceneTest::AddQuest(int32_t id, const std::string& type2, const std::string& need1,
                                            const std::string& need2, int32_t price) {
    QuestMasterRecord& row = Store().quests[id];
    // Clears a row the id may already have, so no field of an earlier call survives.
    row = {};
    row.quest_title = "任务" + std::to_string(id);
    row.condition_title[0] = "条件一";
    row.condition_title[1] = "条件二";
    row.condition_type[0] = "Harvest";
    row.condition_type[1] = type2;
    row.condition_param1[0] = need1;
    row.condition_param1[1] = need2;
    row.unlock_currency_amount = price;
    row.require_town_level_max = 99999;
    return row;
}

void QuestSceneTest::Open(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    SceneManager::Get().ProcessCommands();
}

std::string QuestSceneTest::Top() { return SceneManager::Get().GetSceneNameFromTop(0); }

UIElement* QuestSceneTest::Widget(const Scene& scene, const char* name, const char* child) {
    UIElement* found = SceneManager::FindChildByName(&scene, name, true);
    // The child is sought only below the widget found first, which tells apart equal names in
    // different units.
    if (found != nullptr && child != nullptr) found = SceneManager::FindChildByName(found, child, true);
    return found;
}

int32_t QuestSceneTest::Click(Scene& scene, const char* name) {
    // The event goes straight to the scene's handler; no widget is looked up here, so the name
    // alone decides what is pressed.
    return scene.MsgProc(name, kEventClick, nullptr);
}
