#pragma once
// The screen the shop's frames are drawn on: 960 × 640 with the bundle's font, the cameras on it,
// the animations, the stock pictures and the bitmap fonts loaded; and its release after the test.
#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/SystemFontText.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "support/GlTestContext.h"

constexpr int kShopShotWidth = 960, kShopShotHeight = 640;

// After REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight).
inline void PrepareShopScreen() {
    EXPECT_TRUE(AppConfig::Get().LoadFromBundle());  // the font
    SetScreenSize(kShopShotWidth, kShopShotHeight);
    Camera::SetScreenSize(kShopShotWidth, kShopShotHeight);
    GetUICamera().SetPosition({kShopShotWidth / 2, kShopShotHeight / 2}, true);
    AnimationLibrary::Get().Load();
    PreloadStartupImages();
    EXPECT_EQ(LoadGameFonts(), 5);  // the prices' and amounts' bitmap fonts, built at start-up in the game
    // The town's shared effects, loaded at start-up: the wooden box and the box opening play in it.
    EXPECT_TRUE(SpriteResourceManager::Get().LoadSpriteXml("effect_general_Export.xml", "effect_general"));
}

inline void ReleaseShopScreen() {
    SceneManager::Get().Shutdown();
    AnimationLibrary::Get().Clear();
    GlTestContext::ResetGraphics();
    SystemFontText::Clear();
}
