// The shop as a player meets it: the sample town reached through the real launch and login against
// the local test server, the HUD's shop button tapped through the production touch path, the
// catalog waiting for its first build, and the exit that leads back to the town field even while
// the catalog still waits.
#include <gtest/gtest.h>

#include <string>

#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"

namespace {

int ShopRequests(ScenarioDriver& game, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : game.Server()->Log()) count += entry.Action() == action ? 1 : 0;
    return count;
}

bool LoadingTextShown(ScenarioDriver& game) {
    const UIElement* text = game.FindWidget("loading_text");
    return text != nullptr && text->IsRender();
}

TEST(ShopCatalogScenario, TheExitLeadsBackToTheFieldEvenWhileTheListIsAwaited) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    // The first build of a tab after start waits three drawn frames: the exit is tapped inside them.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    EXPECT_TRUE(LoadingTextShown(game));
    const SceneShopCatalog* shop = GetSceneShopCatalog();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->GetTabPanel(shop->startTab), nullptr);
    ASSERT_TRUE(game.Tap("ExitButton_ShopCatalog"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    EXPECT_EQ(SceneManager::Get().StackSize(), 1u);
    EXPECT_LE(ShopRequests(game, "shop/limit_list"), 1);
}

}  // namespace
