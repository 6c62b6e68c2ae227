// The catalog drawn headless over the sample bundle: the dragon tab and the gold and ruby tab as
// committed golden frames, each frame also saved to build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Shop/ShopRenderSupport.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "support/GoldenImage.h"

namespace {

class ShopCatalogRenderTest : public ShopRenderTest {
protected:
    void SetUp() override {
        ShopRenderTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        town->nickname = "龙之镇";
        town->gold = 12500;
        town->cash = 320;
        town->hearts = 40;
        town->townXp = 1000;
    }
};

TEST_F(ShopCatalogRenderTest, DragonTab) {
    OpenBuilt(0);
    SceneManager::Get().Update();
    // The wall a tab's few cards leave bare holds the shop's display stand; it lies under the
    // list, so a card that reaches it covers it, and it takes no touch.
    const UIElement* stand = SceneManager::FindChildByName(shop, "shop_stand", true);
    ASSERT_NE(stand, nullptr);
    EXPECT_TRUE(stand->IsRender());
    EXPECT_FALSE(stand->IsTouchable());
    const UIScrollablePanel* list = shop->GetTabPanel(0);
    ASSERT_NE(list, nullptr);
    int32_t rightmost = 0;
    std::vector<UIElement*> cards;
    list->GetChildren(cards);
    for (const UIElement* card : cards) {
        if (card->IsRender())
            rightmost = std::max(rightmost, card->GetAbsolutePosition().x + card->GetSize().width);
    }
    EXPECT_GE(stand->GetAbsolutePosition().x, rightmost) << "right of the dragon tab's last card";
    EXPECT_LE(stand->GetAbsolutePosition().x + stand->GetSize().width, kShopShotWidth);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/catalog_tab0.png"));
}

TEST_F(ShopCatalogRenderTest, GoldAndRubyTab) {
    OpenBuilt(6);
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/catalog_tab6.png"));
}

}  // namespace
