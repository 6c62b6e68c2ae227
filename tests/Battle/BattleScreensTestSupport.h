#pragma once
// The start-item popup and the result screen over the battle scene, on the sample bundle and a
// test clock: the three battle screens registered beside stand-ins for the town field and the
// shop, an own town with one dragon, and both fighter slots filled as the town field fills them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "State/DragonData.h"
#include "Battle/BattleTestSupport.h"
#include "State/StateTestSupport.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UITemplateStore.h"
#include "support/NetworkRecorder.h"

class BattleScreensTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        RewardItemList::Create();
        town->energy = 10;
        popup = SceneMissionBattleSetItem::Find();
        result = SceneMissionBattleResult::Find();
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(result, nullptr);
    }

    void RegisterNeighbourScreens() override {
        for (const char* name : {"MainField", "ShopCatalog"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        SceneMissionBattleSetItem::Register();
        SceneMissionBattleResult::Register();
    }

    // Both slots filled and the battle opened as the town field does it, then the popup on top.
    void OpenPopup(int32_t enemyId = kEnemyId) {
        FillFighters(enemyId);
        battle->missionNo = 0;
        SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
        SceneManager::Get().ProcessCommands();
        SceneManager::Get().OpenScene(SceneMissionBattleSetItem::kSceneName);
        SceneManager::Get().ProcessCommands();
    }

    // The popup's frames until its bounce is over and clicks count.
    void SettlePopup() {
        for (int i = 0; i < 60 && popup->popupPhase != 2; ++i) DrawPopup(16);
        ASSERT_EQ(popup->popupPhase, 2);
    }

    void DrawPopup(int64_t ms) {
        now += ms;
        popup->OnDraw({0, 0});
    }

    void Click(Scene& scene, const std::string& name) { scene.MsgProc(name, kEventClick, nullptr); }

    UIElement* ItemCheck(int32_t index) const {
        UIElement* button = SceneManager::FindChildByName(popup, "btn_item_" + std::to_string(index), true);
        return button != nullptr ? SceneManager::FindChildByName(button, "img_check", true) : nullptr;
    }

    // The popup the scene manager shows or has waiting, if any.
    const PopupRequest* ShownPopup() const {
        ScenePopup* box = SceneManager::Get().GetScenePopup();
        return box != nullptr ? box->Current() : nullptr;
    }

    NetworkRecorder recorder;
    SceneMissionBattleSetItem* popup = nullptr;
    SceneMissionBattleResult* result = nullptr;
};
