/*
 * Builds the ground the catalog tests stand on and gives them short ways to open the shop and look
 * into its lists. SetUp ties the clock and the server time to one variable, registers the shop and
 * its reply handlers, and resets the shop's single shared object. Opening writes the wanted tab
 * into that object and then replaces the scene stack. The lookups go by element name and need a
 * tab that is already built.
 */
#include "Shop/ShopCatalogTestSupport.h"

#include <ctime>

#include "App/Clock.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

// At UTC, 1700049600 becomes "2023-11-15 12:00:00": 19 characters and the closing zero, which fit
// the buffer of 32.
std::string LocalDate(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

void ShopCatalogTest::SetUp() {
    StateTest::SetUp();
    // The function reads the member at each call, so a test moves the clock by changing now.
    SetTimeSource([this] { return now; });
    SetServerTimeMs(now);
    ASSERT_TRUE(LoadSampleScreens({"MainField", "DragonNewName", "ShopDragonSelect"}));
    SceneShopCatalog::Register(TestAllFieldViews());
    RegisterShopReplyHandlers(TestAllFieldViews());  // they also forget the account's limits with it
    SceneManager::Get().Init();
    town = &AddOwnTown();
    town->level = 5;
    town->gold = 5000;
    town->cash = 100;
    town->maxDragon = 10;
    shop = &SceneShopCatalog::Get();
    ASSERT_EQ(SceneManager::Get().FindScene(SceneShopCatalog::kSceneName), shop) << "the registered scene";
    // The object is shared by the whole process, so tabs, limits and waits of the test before
    // would otherwise carry over.
    shop->Reset();
}

void ShopCatalogTest::Open(int32_t tab, const std::string& word) {
    shop->startTab = tab;
    shop->pathWord = word;
    SceneManager::Get().ReplaceScene(SceneShopCatalog::kSceneName);
    SceneManager::Get().ProcessCommands();
}

void ShopCatalogTest::OpenBuilt(int32_t tab, const std::string& word) {
    shop->limitListReceived = true;
    // All tabs are filled, so a test can go on to another tab with one SelectTab call.
    shop->buildDelay.fill(3);
    Open(tab, word);
    ASSERT_NE(shop->GetTabPanel(tab), nullptr);
}

UIElement* ShopCatalogTest::LoadingText() const {
    return SceneManager::FindChildByName(shop->GetChild("BackPanel_ShopCatalog"), "loading_text", true);
}

std::vector<std::string> ShopCatalogTest::UnitNames(int32_t tab) const {
    std::vector<UIElement*> children;
    shop->GetTabPanel(tab)->GetChildren(children);
    std::vector<std::string> names;
    for (UIElement* child : children) {
        // The tag separates units from overlays and other children of the list.
        if (child->GetTag() == "Unit_ShopCatalog") names.push_back(child->GetName());
    }
    return names;
}

UIPanel* ShopCatalogTest::Unit(int32_t tab, int32_t shopId, const char* suffix) const {
    // The result is null both when no such child exists and when it is not a panel; the tests use
    // that to show that a row is not listed.
    return dynamic_cast<UIPanel*>(
        shop->GetTabPanel(tab)->GetChild("Slot_ShopCatalog_" + std::to_string(shopId) + suffix));
}

UIElement* ShopCatalogTest::Child(const UIElement* parent, const char* name) {
    return SceneManager::FindChildByName(parent, name, true);
}

void ShopCatalogTest::AddFillerRows(int32_t tab, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ShopMasterRecord& row = Store().shopItems[3000 + i];
        row = Store().shopItems.at(2011);
        row.shop_id = 3000 + i;
        row.category = tab;
        row.sort = 50;
        // The copied row 2011 answers to "/heart/", so the word is replaced, or the fillers would
        // be found by a search for it too.
        row.string_id = "/cash_item/";
    }
}

const PopupRequest* ShopCatalogTest::Popup() const { return SceneManager::Get().GetScenePopup()->Current(); }
