#pragma once
// The shop catalog scene over the sample bundle on a fixed clock: the scene registered with the
// scene manager beside plain stand-ins for the screens it opens, and an own town of level 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/SampleScreensTestSupport.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UITemplateStore.h"

// A server second in whole days from the epoch: midday of a day, so a few seconds never roll over.
constexpr int64_t kNoonMs = 1700049600000LL;

// The text "%Y-%m-%d %H:%M:%S" of a Unix second in local time, as master_shop writes its dates.
inline std::string LocalDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

class ShopCatalogTest : public SampleScreensTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        SetTimeSource([this] { return now; });
        SetServerTimeMs(now);
        ASSERT_TRUE(LoadSampleScreens({"MainField", "DragonNewName", "ShopDragonSelect"}));
        SceneShopCatalog::Register();
        RegisterShopReplyHandlers();  // they also forget the account's limits with it
        SceneManager::Get().Init();
        town = &AddOwnTown();
        town->level = 5;
        town->gold = 5000;
        town->cash = 100;
        town->maxDragon = 10;
        shop = &SceneShopCatalog::Get();
        ASSERT_EQ(SceneManager::Get().FindScene(SceneShopCatalog::kSceneName), shop) << "the registered scene";
        shop->Reset();
    }

    // Opens the shop as an opener does: the tab (and path word) written, then the stack replaced.
    void Open(int32_t tab, const std::string& word = {}) {
        shop->startTab = tab;
        shop->pathWord = word;
        SceneManager::Get().ReplaceScene(SceneShopCatalog::kSceneName);
        SceneManager::Get().ProcessCommands();
    }

    // Opens the shop with the limit list in and the first-build wait over, so the tab is built.
    void OpenBuilt(int32_t tab, const std::string& word = {}) {
        shop->limitListReceived = true;
        shop->buildDelay.fill(3);
        Open(tab, word);
        ASSERT_NE(shop->GetTabPanel(tab), nullptr);
    }

    UIElement* LoadingText() const {
        return SceneManager::FindChildByName(shop->GetChild("BackPanel_ShopCatalog"), "loading_text", true);
    }

    // The names of the units of a built tab, in the order they were laid out.
    std::vector<std::string> UnitNames(int32_t tab) const {
        std::vector<UIElement*> children;
        shop->GetTabPanel(tab)->GetChildren(children);
        std::vector<std::string> names;
        for (UIElement* child : children) {
            if (child->GetTag() == "Unit_ShopCatalog") names.push_back(child->GetName());
        }
        return names;
    }

    UIPanel* Unit(int32_t tab, int32_t shopId, const char* suffix = "") const {
        return dynamic_cast<UIPanel*>(shop->GetTabPanel(tab)->GetChild("Slot_ShopCatalog_" + std::to_string(shopId) + suffix));
    }

    static UIElement* Child(const UIElement* parent, const char* name) {
        return SceneManager::FindChildByName(parent, name, true);
    }

    // Extra offers on a tab, so its list is wide enough to scroll.
    void AddFillerRows(int32_t tab, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            ShopMasterRecord& row = Store().shopItems[3000 + i];
            row = Store().shopItems.at(2011);
            row.shop_id = 3000 + i;
            row.category = tab;
            row.sort = 50;
            row.string_id = "/cash_item/";
        }
    }

    const PopupRequest* Popup() const { return SceneManager::Get().GetScenePopup()->Current(); }

    int64_t now = kNoonMs;
    TownObject* town = nullptr;
    SceneShopCatalog* shop = nullptr;
};
