#pragma once
// The quest screens over the sample bundle: the quest list and the NPC dialogue registered with the
// scene manager beside the town field and plain stand-ins for the screens they open, an own town of
// level 5 and a few quest rows a test writes into the master data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Data/QuestMasterRecord.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "State/SampleScreensTestSupport.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"

class QuestSceneTest : public SampleScreensTest {
protected:
    // The screen under the quest screens in these tests.
    static constexpr const char* kBase = "Base";

    void SetUp() override {
        StateTest::SetUp();
        ASSERT_TRUE(LoadSampleScreens({kBase, "Loading", "QuestReward", "DragonNewName"}));
        SceneMainField::Register();
        SceneQuestList::Register();
        SceneNPCTalk::Register();
        RegisterQuestReplyHandlers();
        SceneManager::Get().Init();
        town = &AddOwnTown();
        town->level = 5;
        town->cash = 100;
        town->nickname = "龙之镇";
        list = &SceneQuestList::Get();
        talk = &SceneNPCTalk::Get();
        ASSERT_EQ(SceneManager::Get().FindScene(SceneQuestList::kSceneName), list) << "the registered list";
        ASSERT_EQ(SceneManager::Get().FindScene(SceneNPCTalk::kSceneName), talk) << "the registered dialogue";
        list->Reset();
        talk->Reset();
        // The field stays registered but unopened: its own start-up asks the server for things.
        SceneManager::Get().ReplaceScene(kBase);
        SceneManager::Get().ProcessCommands();
    }

    // A quest row: the conditions' types and required counts (an empty second type: one condition)
    // and the cash price when none is met.
    QuestMasterRecord& AddQuest(int32_t id, const std::string& type2, const std::string& need1,
                                const std::string& need2, int32_t price) {
        QuestMasterRecord& row = Store().quests[id];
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

    void Open(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
    }

    static std::string Top() { return SceneManager::Get().GetSceneNameFromTop(0); }

    // A widget of the scene, found anywhere below it.
    static UIElement* Widget(const Scene& scene, const char* name, const char* child = nullptr) {
        UIElement* found = SceneManager::FindChildByName(&scene, name, true);
        if (found != nullptr && child != nullptr) found = SceneManager::FindChildByName(found, child, true);
        return found;
    }

    static int32_t Click(Scene& scene, const char* name) { return scene.MsgProc(name, kEventClick, nullptr); }

    TownObject* town = nullptr;
    SceneQuestList* list = nullptr;
    SceneNPCTalk* talk = nullptr;
};
