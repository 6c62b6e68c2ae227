#include "Shop/ShopRenderSupport.h"

#include <string>

#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "support/GlTestContext.h"

void PrepareShopScreen() {
    GlTestContext::PrepareScreen(kShopShotWidth, kShopShotHeight);
    EXPECT_EQ(LoadGameFonts(), 8);  // the prices' and amounts' bitmap fonts, built at start-up in the game
    // The town's shared effects, loaded at start-up: the wooden box and the box opening play in it.
    EXPECT_TRUE(SpriteResourceManager::Get().LoadSpriteXml("effect_general_Export.xml", "effect_general"));
}

void ReleaseShopScreen() { GlTestContext::ReleaseScreen(); }

void ShopRenderTest::SetUp() {
    ShopCatalogTest::SetUp();
    REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight);
    // Pictures a purchase test of the process loaded without a screen would be drawn as they were
    // left: the dragon tab's dragons came out blank after one.
    GlTestContext::ResetGraphics();
    PrepareShopScreen();
    RegisterFieldObjectIcons();
}

void ShopRenderTest::TearDown() {
    ReleaseShopScreen();
    ShopCatalogTest::TearDown();
}

RgbaImage ShopRenderTest::Shot() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return GlTestContext::DrawSceneStack(std::string(info->test_suite_name()) + "." + info->name());
}
