/*
 * Sets the stage for tests of the start-item popup and the result screen: registers the screens,
 * opens the battle with the popup over it and moves the clock frame by frame. SetUp must run
 * before the other helpers, as it finds the popup they use.
 */
#include "Battle/BattleScreensTestSupport.h"

#include <memory>

#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "support/AllFieldViewsForTests.h"

void BattleScreensTest::SetUp() {
    BattleSceneTest::SetUp();
    RewardItemList::Create();
    town->energy = 10;
    popup = SceneMissionBattleSetItem::Find();
    result = SceneMissionBattleResult::Find();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(result, nullptr);
}

void BattleScreensTest::RegisterNeighbourScreens() {
    // name points to a string literal, so the copy held by each factory stays valid after the
    // loop.
    for (const char* name : {"MainField", "ShopCatalog"})
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    SceneMissionBattleSetItem::Register();
    SceneMissionBattleResult::Register(TestAllFieldViews());
}

void BattleScreensTest::OpenPopup(int32_t enemyId) {
    FillFighters(enemyId);
    battle->missionNo = 0;
    // ProcessCommands follows each request so that the battle is in place before the popup goes on
    // top of it.
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
    SceneManager::Get().OpenScene(SceneMissionBattleSetItem::kSceneName);
    SceneManager::Get().ProcessCommands();
}

void BattleScreensTest::SettlePopup() {
    // At most 60 frames of 16 ms, 960 ms in all. A failed assertion below ends only this helper,
    // not the test that called it.
    for (int i = 0; i < 60 && popup->popupPhase != 2; ++i) DrawPopup(16);
    ASSERT_EQ(popup->popupPhase, 2);
}

void BattleScreensTest::DrawPopup(int64_t ms) {
    now += ms;
    popup->OnDraw({0, 0});
}

void BattleScreensTest::Click(Scene& scene, const std::string& name) {
    scene.MsgProc(name, kEventClick, nullptr);
}

UIElement* BattleScreensTest::ItemCheck(int32_t index) const {
    // The result is null both when the button is missing and when it has no check mark, so callers
    // must test it.
    UIElement* button = SceneManager::FindChildByName(popup, "btn_item_" + std::to_string(index), true);
    return button != nullptr ? SceneManager::FindChildByName(button, "img_check", true) : nullptr;
}

const PopupRequest* BattleScreensTest::ShownPopup() const {
    ScenePopup* box = SceneManager::Get().GetScenePopup();
    return box != nullptr ? box->Current() : nullptr;
}
