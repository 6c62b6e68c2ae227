#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "App/ResourceFolders.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        AppConfig::Get().Set("system_font", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    TempFolders folders_;  // empty Caches and Documents
};

TEST_F(FontTest, GameFontsAreBuiltFromTheSampleSheet) {
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    EXPECT_EQ(LoadGameFonts(), 5);
    for (const char* name : {"NEWFONT_ORANGE_36", "NEWFONT_PURPLE_36", "NEWFONT_BLUE_36", "NEWFONT_RED_36"}) {
        const GraphicFont* font = GraphicFont::Find(name);
        ASSERT_NE(font, nullptr) << name;
        EXPECT_EQ(font->GetLineHeight(), 36);
    }
    const GraphicFont* daily = GraphicFont::Find("NEWFONT_DAILY_25");
    ASSERT_NE(daily, nullptr);
    ASSERT_NE(daily->GetGlyph('r'), nullptr);
    EXPECT_EQ(daily->GetGlyph('r')->GetRect().left,
              TextureManager::GetTexture("2_font\\daily_03.png")->GetRect().left);
    EXPECT_EQ(daily->GetGlyph('g')->GetRect().left,
              TextureManager::GetTexture("2_font\\daily_04.png")->GetRect().left);
    EXPECT_EQ(GraphicFont::Find("NEWFONT_GREEN_99"), nullptr);
}

TEST_F(FontTest, WidthCountsGlyphsSpacingAndSkipsUnknownCharacters) {
    ASSERT_GT(LoadGameFonts(), 0);
    const GraphicFont* orange = GraphicFont::Find("NEWFONT_ORANGE_36");
    ASSERT_NE(orange, nullptr);
    // Glyphs are 24 wide with a spacing of -1.
    const struct {
        const char* text;
        float scale;
        int width;
    } cases[] = {{"", 1.0f, 0},     {"7", 1.0f, 24},  {"123", 1.0f, 70},
                 {"1x2", 1.0f, 47}, {"12", 0.5f, 24}, {"1 2", 1.0f, 70}};
    for (const auto& c : cases) {
        EXPECT_EQ(orange->MeasureWidth(c.text, c.scale), c.width) << c.text << " x" << c.scale;
    }
}

TEST_F(FontTest, FontsWithoutUsableGlyphsAreNotBuilt) {
    TempFolders::Write(folders_.Bundle() + "/ui.xml",
                       "<atlases><font NAME=\"EMPTY\"><glyph CHAR=\"1\" IMAGE=\"nowhere.png\"/></font>"
                       "<font><glyph CHAR=\"1\" IMAGE=\"x\"/></font></atlases>");
    ResourceFolders::Get().SetBundle(folders_.Bundle());
    EXPECT_EQ(LoadGameFonts(), 0);
    EXPECT_EQ(GraphicFont::Find("EMPTY"), nullptr);
    TempFolders::Write(folders_.Bundle() + "/ui.xml", "<atlases><font NAME=");
    EXPECT_EQ(LoadGameFonts(), 0);
}

TEST_F(FontTest, SystemTextRendersChineseAndLatinAndIsCached) {
    const auto chinese = SystemFontText::GetText("龙之城镇", 24);
    const auto latin = SystemFontText::GetText("Dragon Town", 24);
    ASSERT_TRUE(chinese && latin);
    EXPECT_GT(chinese->GetWidth(), 4 * 20);  // four full-width characters
    EXPECT_GE(chinese->GetHeight(), 24);
    EXPECT_GT(latin->GetWidth(), 60);
    EXPECT_EQ(SystemFontText::GetText("龙之城镇", 24), chinese);
    EXPECT_NE(SystemFontText::GetText("龙之城镇", 24, 0xFF0000FFu), chinese);

    GlTestContext::ClearFrame(0xFF000000u);
    SystemFontText::DrawText("龙", 40, 10, 10, kAnchorTopLeft, 0xFFFFFFFFu);
    const RgbaImage frame = GlTestContext::ReadFrame();
    int lit = 0;
    for (int y = 10; y < 60; ++y)
        for (int x = 10; x < 60; ++x) lit += (GlTestContext::PixelAt(frame, x, y) & 0xFF) > 128 ? 1 : 0;
    EXPECT_GT(lit, 100);  // the strokes of the character cover a good part of the box
}

TEST_F(FontTest, SystemTextRefusesBadRequests) {
    const std::string longText(SystemFontText::kMaxTextBytes + 1, 'a');
    EXPECT_EQ(SystemFontText::GetText("", 20), nullptr);
    EXPECT_EQ(SystemFontText::GetText(longText, 20), nullptr);
    EXPECT_EQ(SystemFontText::GetText("abc", 0), nullptr);
    EXPECT_EQ(SystemFontText::GetText("abc", 100000), nullptr);
    EXPECT_EQ(SystemFontText::GetText(std::string("a\0b", 3), 20), nullptr);
    std::string wide;
    for (int i = 0; i < 1000; ++i) wide += "龙";  // 3,000 bytes, about 100,000 pixels wide at size 100
    EXPECT_EQ(SystemFontText::GetText(wide, 100), nullptr);
    std::string tall;
    for (int i = 0; i < 400; ++i) tall += "a\n";
    EXPECT_EQ(SystemFontText::GetText(tall, 100), nullptr);
    EXPECT_NE(SystemFontText::GetText("two\nlines", 20), nullptr);
    SystemFontText::Clear();
    AppConfig::Get().Set("system_font", "/nonexistent/font.ttf");
    EXPECT_EQ(SystemFontText::GetText("abc", 20), nullptr);
}

TEST_F(FontTest, SystemTextCacheStaysBounded) {
    auto held = SystemFontText::GetText("held", 12);
    ASSERT_NE(held, nullptr);
    for (size_t i = 0; i < SystemFontText::kMaxCachedTexts + 10; ++i) {
        ASSERT_NE(SystemFontText::GetText(std::to_string(i), 12), nullptr);
    }
    EXPECT_LE(SystemFontText::CachedCount(), SystemFontText::kMaxCachedTexts);
    EXPECT_GT(held->GetGlId(), 0);  // evicted from the cache, still alive for its holder
}

}  // namespace
