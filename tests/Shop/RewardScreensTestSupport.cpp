/*
 * Puts the scene manager and the other shared singletons into a known state for each reward screen
 * test, then gives the test short calls to drive and read the screens. A test opens a scene by
 * name, lets the manager's pending commands run, and looks widgets up through the scene that owns
 * them. Time stands still unless the test moves it.
 */
#include "Shop/RewardScreensTestSupport.h"

#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Shop/RewardScenes.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UITemplateStore.h"
#include "support/AllFieldViewsForTests.h"

void RewardScreensTest::SetUp() {
    StateTest::SetUp();
    // Reads the field at every call, so a test moves the clock just by changing now.
    SetTimeSource([this] { return now; });
    // The rows are laid out on the design screen, whatever size a test's GL context left before.
    SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
    InitScreenMetrics();
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(Store().LoadMasterData());
    UITemplateStore::Get().Clear();
    LocalizedTextTable::Get().Reload();
    NetworkUnit::Get().Clear();
    SceneManager::Get().Shutdown();
    // Scenes registered by an earlier test go before this one registers its own.
    SceneManager::ClearRegisteredScenes();
    SceneManager::RegisterScene("Inventory", [] { return std::make_unique<Scene>("Inventory"); });
    RegisterRewardScenes();
    RegisterShopReplyHandlers(TestAllFieldViews());
    SceneManager::Get().Init();
    town = &AddOwnTown();
    RewardItemList::Get().Clear();
}

void RewardScreensTest::TearDown() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    UITemplateStore::Get().Clear();
    NetworkUnit::Get().Clear();
    RewardItemList::Get().Clear();
    StateTest::TearDown();
}

// Processes the commands at once, so a check right after the call sees the scene opened.
void RewardScreensTest::Open(const char* name) {
    SceneManager::Get().OpenScene(name);
    SceneManager::Get().ProcessCommands();
}

void RewardScreensTest::Settle() { SceneManager::Get().ProcessCommands(); }

bool RewardScreensTest::Shown(const char* name) { return SceneManager::Get().IsSceneShown(name); }

Scene* RewardScreensTest::Find(const char* name) { return SceneManager::Get().FindScene(name); }

UIElement* RewardScreensTest::Widget(const char* scene, const char* name) {
    const Scene* owner = Find(scene);
    return owner != nullptr ? SceneManager::FindChildByName(owner, name, true) : nullptr;
}

std::string RewardScreensTest::TextOf(const char* scene, const char* name) {
    const UIElement* widget = Widget(scene, name);
    // The marker keeps an absent widget apart from one whose text is empty.
    return widget != nullptr ? widget->GetText() : std::string("<missing>");
}

bool RewardScreensTest::Visible(const char* scene, const char* name) {
    const UIElement* widget = Widget(scene, name);
    return widget != nullptr && widget->IsRender();
}

// The scene must already be open; the widget itself is not looked up, only its name is passed on.
int32_t RewardScreensTest::Click(const char* scene, const char* name, int32_t event) {
    return Find(scene)->MsgProc(name, event, nullptr);
}

const PopupRequest* RewardScreensTest::Popup() { return SceneManager::Get().GetScenePopup()->Current(); }

SceneTreasurePopup& TreasurePopupTest::popup() { return SceneTreasurePopup::Get(); }

void TreasurePopupTest::OpenBox(int32_t box, int32_t key) {
    // The box and key are set first, so the popup has them when it opens; the keyless tests pass
    // -1 as key.
    popup().SetTreasureBox(box, key);
    Open(SceneTreasurePopup::kName);
    ASSERT_TRUE(Shown(SceneTreasurePopup::kName));
}

void TreasurePopupTest::DrawAt(int64_t elapsed) {
    // Counted from opened, not from the last draw: DrawAt(300) then DrawAt(500) ends at opened +
    // 500, not + 800.
    now = opened + elapsed;
    popup().OnDraw({});
}

UIElement* TreasurePopupTest::Box() { return Widget(SceneTreasurePopup::kName, "img_item_box"); }
