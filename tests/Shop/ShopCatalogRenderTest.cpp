// The catalog drawn headless over the sample bundle: the dragon tab and the gold and ruby tab as
// committed golden frames, each frame also saved to build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SystemFontText.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Shop/ShopCatalogTestSupport.h"
#include "UI/AnimationLibrary.h"
#include "Shop/ShopRenderSupport.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

class ShopCatalogRenderTest : public ShopCatalogTest {
protected:
    void SetUp() override {
        ShopCatalogTest::SetUp();
        REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight);
        PrepareShopScreen();
        RegisterFieldObjectIcons();
        town->nickname = "龙之镇";
        town->gold = 12500;
        town->cash = 320;
        town->hearts = 40;
        town->townXp = 1000;
    }

    void TearDown() override {
        ReleaseShopScreen();
        ShopCatalogTest::TearDown();
    }

    // Draws the stack and saves the frame under the test's name.
    static RgbaImage Shot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return GlTestContext::DrawSceneStack(std::string("ShopCatalogRenderTest.") + info->name());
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
