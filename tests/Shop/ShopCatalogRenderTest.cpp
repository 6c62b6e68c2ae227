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
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

constexpr int kScreenWidth = 960, kScreenHeight = 640;

class ShopCatalogRenderTest : public ShopCatalogTest {
protected:
    void SetUp() override {
        ShopCatalogTest::SetUp();
        REQUIRE_GL_CONTEXT(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());  // the font
        SetScreenSize(kScreenWidth, kScreenHeight);
        Camera::SetScreenSize(kScreenWidth, kScreenHeight);
        GetUICamera().SetPosition({kScreenWidth / 2, kScreenHeight / 2}, true);
        AnimationLibrary::Get().Load();
        PreloadStartupImages();
        RegisterFieldObjectIcons();
        town->nickname = "龙之镇";
        town->gold = 12500;
        town->cash = 320;
        town->hearts = 40;
        town->townXp = 1000;
    }

    void TearDown() override {
        SceneManager::Get().Shutdown();
        AnimationLibrary::Get().Clear();
        GlTestContext::ResetGraphics();
        SystemFontText::Clear();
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
