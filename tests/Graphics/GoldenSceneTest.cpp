// Renders a small scene from the sample bundle headless and compares it with a committed PNG.
// Rendering is repeatable; a golden still allows each channel two steps of rounding, since the same
// picture can sit on another texture page depending on what a test process loaded before. After a deliberate
// change of drawing or art, run the test with DT_UPDATE_GOLDEN=1 to rewrite the image, and look at it before
// committing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "App/AppConfig.h"
#include "App/ResourceFolders.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/SpriteLayers.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/TempFolders.h"

namespace {

const std::string kGoldenName = "graphics/golden_scene.png";

void DrawGroundTiles() {
    Camera& field = GetFieldCamera();
    field.SetPosition({150, 100}, true);
    field.SetZoom(0.8f);
    field.ApplyProjection();
    const RC_TEXTURE* tiles = TextureManager::GetTexture("sample_tiles.png");
    ASSERT_NE(tiles, nullptr);
    for (int v = 0; v < 5; ++v) {
        for (int u = 0; u < 8; ++u) {
            const RC_TEXTURE* tile =
                tiles->GetPiece(static_cast<uint16_t>((u + v) % 4), static_cast<uint16_t>(v % 2));
            ASSERT_NE(tile, nullptr);
            tile->Draw(u * 48, v * 48, kAnchorTopLeft);
        }
    }
}

void DrawSprites() {
    MotionSpritePtr effect = SpriteResourceManager::Get().GetSprite("sample_effect");
    ASSERT_NE(effect, nullptr);
    const Motion* walk = effect->GetMotion("walk_00");
    ASSERT_NE(walk, nullptr);
    DrawMotionFrame(walk->frames[1], 80, 140, 1.5f);
    {
        ScopedDrawColor tint(MakeRgba(255, 90, 90, 255));
        DrawMotionFrame(walk->frames[2], 130, 140, 1.0f, true);
    }
    SpriteLayers dragon;
    dragon.SetParts({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "western_dragon");
    dragon.Draw("walk_00", 1, 220, 170, 1.25f);
    const RC_TEXTURE* button = TextureManager::GetTexture("btn_green.png");
    ASSERT_NE(button, nullptr);
    button->DrawRotatedScaled(250, 45, 30, 0.75f, 0.5f, 0);
}

void DrawPanelAndTexts() {
    GetUICamera().ApplyProjection();
    const RC_TEXTURE* paper = TextureManager::GetTexture("panel_paper.png");
    ASSERT_NE(paper, nullptr);
    paper->DrawRotatedScaled(90, 205, 0, 2.5f, 0.5f, 0);  // 160 x 32 panel at (10, 189)
    PushClipRect({14, 189, 152, 32});
    const GraphicFont* orange = GraphicFont::Find("NEWFONT_ORANGE_36");
    ASSERT_NE(orange, nullptr);
    orange->DrawText("!1234567890", 12, 191, 0.75f);  // runs past the panel's right edge
    PopClipRect();
    SystemFontText::DrawText("龙之城镇 Dragon Town", 18, 160, 8, kAnchorCentre, 0xFFFFFFFFu);
}

RgbaImage RenderScene() {
    GlTestContext::ClearFrame(MakeRgba(20, 30, 60, 255));
    DrawGroundTiles();
    DrawSprites();
    DrawPanelAndTexts();
    return GlTestContext::ReadFrame();
}

class GoldenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        AppConfig::Get().Set("system_font", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        ASSERT_TRUE(TextureManager::LoadSpriteTextures("sample_tiles.xml", "tiles"));
        ASSERT_TRUE(SpriteResourceManager::Get().LoadSpriteXml("sample_effect_Export.xml", "sample_effect"));
        ASSERT_EQ(LoadGameFonts(), 8);
    }
    void TearDown() override {
        GetFieldCamera().SetZoom(1.0f);
        GlTestContext::ResetGraphics();
    }

    TempFolders folders_;  // empty Caches and Documents, so only the bundle is read
};

TEST_F(GoldenSceneTest, SceneMatchesGoldenImage) {
    const RgbaImage frame = RenderScene();
    ASSERT_FALSE(frame.Empty());
    EXPECT_TRUE(MatchesGoldenImage(frame, kGoldenName));
}

TEST_F(GoldenSceneTest, RenderingIsRepeatable) {
    const RgbaImage first = RenderScene();
    const RgbaImage second = RenderScene();
    EXPECT_EQ(first.pixels, second.pixels);
}

TEST(GoldenImageSlack, TwoStepsOfRoundingMatchThreeDoNot) {
    if (std::getenv("DT_UPDATE_GOLDEN") != nullptr)
        GTEST_SKIP() << "would rewrite the golden with a changed frame";
    RgbaImage frame = DecodeImage(ReadWholeFile(FixturePath(kGoldenName)), kGoldenName);
    ASSERT_FALSE(frame.Empty());
    frame.pixels[frame.pixels.size() / 2] += frame.pixels[frame.pixels.size() / 2] < 128 ? 2 : -2;
    EXPECT_TRUE(MatchesGoldenImage(frame, kGoldenName));
    frame.pixels[frame.pixels.size() / 2] += frame.pixels[frame.pixels.size() / 2] < 128 ? 1 : -1;
    EXPECT_FALSE(MatchesGoldenImage(frame, kGoldenName));
}

}  // namespace
