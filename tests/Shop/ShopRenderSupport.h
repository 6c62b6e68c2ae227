#pragma once
// The screen the shop's frames are drawn on: 960 × 640 as a screen test has it, with the bitmap
// fonts and the town's shared effects loaded as well; and a fixture that draws the shop's screens
// on it, saving each frame under its test's name.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Shop/ShopCatalogTestSupport.h"
#include "support/GlTestContext.h"

constexpr int kShopShotWidth = 960, kShopShotHeight = 640;

// After REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight).
inline void PrepareShopScreen() {
    GlTestContext::PrepareScreen(kShopShotWidth, kShopShotHeight);
    EXPECT_EQ(LoadGameFonts(), 5);  // the prices' and amounts' bitmap fonts, built at start-up in the game
    // The town's shared effects, loaded at start-up: the wooden box and the box opening play in it.
    EXPECT_TRUE(SpriteResourceManager::Get().LoadSpriteXml("effect_general_Export.xml", "effect_general"));
}

inline void ReleaseShopScreen() { GlTestContext::ReleaseScreen(); }

// The shop's fixture on the shop's screen, with the field objects' icons registered.
class ShopRenderTest : public ShopCatalogTest {
protected:
    void SetUp() override {
        ShopCatalogTest::SetUp();
        REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight);
        PrepareShopScreen();
        RegisterFieldObjectIcons();
    }

    void TearDown() override {
        ReleaseShopScreen();
        ShopCatalogTest::TearDown();
    }

    // Draws the stack and saves the frame as "<fixture>.<test>".
    static RgbaImage Shot() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return GlTestContext::DrawSceneStack(std::string(info->test_suite_name()) + "." + info->name());
    }
};
