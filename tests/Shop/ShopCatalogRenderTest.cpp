// The catalog drawn headless over the sample bundle: the dragon tab and the gold and ruby tab as
// committed golden frames, each frame also saved to build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include "Shop/ShopRenderSupport.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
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
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/catalog_tab0.png"));
}

TEST_F(ShopCatalogRenderTest, GoldAndRubyTab) {
    OpenBuilt(6);
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/catalog_tab6.png"));
}

}  // namespace
