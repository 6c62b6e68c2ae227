#pragma once
// The screen the shop's frames are drawn on: 960 × 640 as a screen test has it, with the bitmap
// fonts and the town's shared effects loaded as well; and a fixture that draws the shop's screens
// on it, saving each frame under its test's name.
#include "Graphics/RgbaImage.h"
#include "Shop/ShopCatalogTestSupport.h"

constexpr int kShopShotWidth = 960, kShopShotHeight = 640;

// After REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight).
void PrepareShopScreen();

void ReleaseShopScreen();

// The shop's fixture on the shop's screen, with the field objects' icons registered.
class ShopRenderTest : public ShopCatalogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Draws the stack and saves the frame as "<fixture>.<test>".
    static RgbaImage Shot();
};
