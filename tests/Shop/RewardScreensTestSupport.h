#pragma once
// The reward screens over the sample bundle on a clock the test moves: the reward scenes and the
// shop's reply handlers registered with the scene manager, a stand-in town field, an own town.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "Scene/GameScene/Shop/RewardScenes.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/StateTestSupport.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UITemplateStore.h"

class RewardScreensTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        SetTimeSource([this] { return now; });
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(Store().LoadMasterData());
        UITemplateStore::Get().Clear();
        LocalizedTextTable::Get().Reload();
        NetworkUnit::Get().Clear();
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        SceneManager::RegisterScene("Inventory", [] { return std::make_unique<Scene>("Inventory"); });
        RegisterRewardScenes();
        RegisterShopReplyHandlers();
        SceneManager::Get().Init();
        town = &AddOwnTown();
        RewardItemList::Get().Clear();
    }

    void TearDown() override {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
        NetworkUnit::Get().Clear();
        RewardItemList::Get().Clear();
        StateTest::TearDown();
    }

    static void Open(const char* name) {
        SceneManager::Get().OpenScene(name);
        SceneManager::Get().ProcessCommands();
    }
    static void Settle() { SceneManager::Get().ProcessCommands(); }
    static bool Shown(const char* name) { return SceneManager::Get().IsSceneShown(name); }
    static Scene* Find(const char* name) { return SceneManager::Get().FindScene(name); }
    static UIElement* Widget(const char* scene, const char* name) {
        const Scene* owner = Find(scene);
        return owner != nullptr ? SceneManager::FindChildByName(owner, name, true) : nullptr;
    }
    static std::string TextOf(const char* scene, const char* name) {
        const UIElement* widget = Widget(scene, name);
        return widget != nullptr ? widget->GetText() : std::string("<missing>");
    }
    static bool Visible(const char* scene, const char* name) {
        const UIElement* widget = Widget(scene, name);
        return widget != nullptr && widget->IsRender();
    }
    static int32_t Click(const char* scene, const char* name, int32_t event = kEventClick) {
        return Find(scene)->MsgProc(name, event, nullptr);
    }
    static const PopupRequest* Popup() { return SceneManager::Get().GetScenePopup()->Current(); }

    int64_t now = 1700049600000LL;
    TownObject* town = nullptr;
};

// The treasure box popup opened on a box (and key) of the sample usable-item table.
class TreasurePopupTest : public RewardScreensTest {
protected:
    SceneTreasurePopup& popup() { return SceneTreasurePopup::Get(); }
    void OpenBox(int32_t box, int32_t key) {
        popup().SetTreasureBox(box, key);
        Open(SceneTreasurePopup::kName);
        ASSERT_TRUE(Shown(SceneTreasurePopup::kName));
    }
    void DrawAt(int64_t elapsed) {
        now = opened + elapsed;
        popup().OnDraw({});
    }
    UIElement* Box() { return Widget(SceneTreasurePopup::kName, "img_item_box"); }
    int64_t opened = 1700049600000LL;
};
