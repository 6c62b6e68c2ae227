#include <gtest/gtest.h>

#include "App/ResourceFolders.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

class PreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    TempFolders folders_;  // empty Caches and Documents
};

TEST_F(PreloadTest, StartupImagesAreFoundByTheTitle) {
    EXPECT_EQ(PreloadStartupImages(), 11) << "ten images and the UI texture list";
    EXPECT_NE(TextureManager::GetTexture("popup_frame"), nullptr)
        << "a stock popup can open before the title";
    for (const char* name : {"bg_title.png", "black.png", "touchscreen.png", "bg_title_02.png",
                             "loadingres.png", "loginplatform.png", "notice_default.png", "shop_stand.png"}) {
        RC_TEXTURE* piece = TextureManager::GetTexture(name);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_GT(piece->GetGlId(), 0) << name;
    }
    EXPECT_EQ(TextureManager::GetTexture("bg_title.png")->GetWidth(), 960);
}

TEST_F(PreloadTest, SampleAnimationsRegisterUnderTheirKeys) {
    EXPECT_EQ(LoadUpdateAnimation(), 1);
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    EXPECT_TRUE(resources.HasMotion("update", "stand_00"));
    EXPECT_GE(LoadSpriteAnimations(), 2);
    EXPECT_TRUE(resources.HasMotion("sample_effect", "walk_00"));
    EXPECT_EQ(resources.GetTouchArea("sample_effect"), (SpriteRect{-16, -32, 16, 0}));
}

TEST_F(PreloadTest, SpriteFilesAreKeyedWithoutTheSuffix) {
    EXPECT_EQ(PreloadSpriteFiles({"sample_effect_Export.xml", "missing_Export.xml", "../x_Export.xml"}), 1);
    EXPECT_NE(SpriteResourceManager::Get().GetSprite("sample_effect"), nullptr);
    EXPECT_EQ(SpriteResourceManager::Get().GetSprite("missing"), nullptr);
}

TEST_F(PreloadTest, SamplePartSpritesMakeALayeredDragon) {
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    // Load costumes until the first one missing, as the dragon maker does.
    int costume = 0;
    while (resources.GetPartSprite(0, costume, "western_dragon")) ++costume;
    EXPECT_EQ(costume, 4);  // the sample's bodies 0 to 3, 3 the eastern start (body 50 stands apart)
    EXPECT_EQ(resources.GetCostumeCount("dragon", 0), 4);
    EXPECT_NE(resources.GetPartSprite(1, 0, "eastern_dragon"), nullptr);
}

}  // namespace
