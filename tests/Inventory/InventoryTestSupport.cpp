/*
 * Builds and tears down the fixture for inventory tests on the town field. Setup restarts the
 * scene manager with plain scenes standing in for neighbouring screens, shows the field, then
 * hooks up the reply handlers and resets shared singletons. The helpers read the town's items and
 * what the recorder has logged since it was last emptied.
 */
#include "Inventory/InventoryTestSupport.h"

#include <algorithm>
#include <memory>

#include "App/Clock.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

void InventoryServerTest::SetUp() {
    FieldShownOnServerTest::SetUp();
    // A fatal assertion in the base only returns from the base's own SetUp, so this one must stop
    // itself.
    if (HasFatalFailure()) return;
    SceneManager::Get().Shutdown();
    for (const char* name : kStandIns) {
        const std::string scene = name;
        // The lambda copies the name because it runs after the loop variable is gone.
        SceneManager::RegisterScene(scene, [scene] { return std::make_unique<Scene>(scene); });
    }
    SceneInventory::Register(TestAllFieldViews());
    SceneManager::Get().Init();
    Show(SceneMainField::kSceneName);
    AnswerEntryRequests();
    Field().Objects().RebuildDrawOrder();
    RegisterInventoryReplyHandlers(TestAllFieldViews());
    SetServerTimeMs(now);
    RewardItemList::Get().Clear();
    AnalyticsLog::Get().Clear();
    SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
    SceneShopDragonSelect::Get().SetOpener("", -1, -1);
}

void InventoryServerTest::TearDown() {
    // These singletons outlive the test, so leftovers would reach the next one.
    SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
    SceneShopDragonSelect::Get().SetOpener("", -1, -1);
    RewardItemList::Get().Clear();
    FieldShownOnServerTest::TearDown();
}

SceneInventory& InventoryServerTest::Inventory() { return *GetSceneInventory(); }

int32_t InventoryServerTest::Held(int32_t itemId) {
    const auto found = OwnTown().items.find(itemId);
    // An item without an entry counts as 0.
    return found == OwnTown().items.end() ? 0 : found->second->count;
}

bool InventoryServerTest::Called(const std::string& call) const {
    return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
}

std::string InventoryServerTest::Popup() const {
    // Only the newest popup counts; an empty string can also mean none was raised.
    return recorder.popups.empty() ? std::string() : recorder.popups.back().message;
}

void InventoryServerTest::ForgetCalls() {
    recorder.calls.clear();
    recorder.popups.clear();
    recorder.alerts.clear();
}
