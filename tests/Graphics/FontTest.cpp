#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "App/AppConfig.h"
#include "App/ResourceFolders.h"
#include "App/Utf8.h"
#include "Graphics/GlyphPage.h"
#include "Graphics/GlyphSheet.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "UI/UIStatic.h"
#include "UI/UIStaticGraphicFont.h"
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
    EXPECT_EQ(LoadGameFonts(), 8);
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

// The texts put a one-character marker before an amount ("^+10000", "%150", "g 500", "! 1"); every
// sample font draws each marker as its icon, the same icon in every font of one size.
TEST_F(FontTest, EverySampleFontDrawsTheMarkersAsIcons) {
    ASSERT_EQ(LoadGameFonts(), 8);
    const GraphicFont* orange = GraphicFont::Find("NEWFONT_ORANGE_36");
    for (const char* name : {"NEWFONT_ORANGE_36", "NEWFONT_PURPLE_36", "NEWFONT_BLUE_36", "NEWFONT_RED_36",
                             "NEWFONT_DAILY_25"}) {
        const GraphicFont* font = GraphicFont::Find(name);
        ASSERT_NE(font, nullptr) << name;
        for (const char marker : std::string("^%!gcremt")) {
            const RC_TEXTURE* glyph = font->GetGlyph(static_cast<uint32_t>(marker));
            ASSERT_NE(glyph, nullptr) << name << " " << marker;
            EXPECT_GT(glyph->GetWidth(), 0) << name << " " << marker;
        }
        if (font->GetLineHeight() != 36) continue;  // the calendar's "r" and "g" are its own pictures
        EXPECT_EQ(font->GetGlyph('^')->GetRect().left, font->GetGlyph('g')->GetRect().left)
            << name << ": gold";
        EXPECT_EQ(font->GetGlyph('%')->GetRect().left, font->GetGlyph('r')->GetRect().left)
            << name << ": rubies";
        EXPECT_EQ(font->GetGlyph('%')->GetRect().left, orange->GetGlyph('%')->GetRect().left) << name;
    }
}

// The widgets that show a cost as minus the price draw the minus as the currency paid, the same
// picture as that currency's marker, so "-30" reads as a price of 30 and never as a negative one.
TEST_F(FontTest, ThePriceFontsDrawTheirMinusAsTheCurrencyPaid) {
    ASSERT_EQ(LoadGameFonts(), 8);
    const GraphicFont* orange = GraphicFont::Find("NEWFONT_ORANGE_36");
    ASSERT_NE(orange, nullptr);
    for (const auto& [name, currency] :
         {std::pair{"NEWFONT_PRICE_RUBY_36", '%'}, std::pair{"NEWFONT_PRICE_HEART_36", 'm'}}) {
        const GraphicFont* font = GraphicFont::Find(name);
        ASSERT_NE(font, nullptr) << name;
        const RC_TEXTURE* minus = font->GetGlyph('-');
        ASSERT_NE(minus, nullptr) << name;
        EXPECT_EQ(minus->GetRect().left, orange->GetGlyph(currency)->GetRect().left) << name;
        EXPECT_EQ(minus->GetRect().top, orange->GetGlyph(currency)->GetRect().top) << name;
        EXPECT_NE(minus->GetRect().left, orange->GetGlyph('-')->GetRect().left)
            << name << ": not a minus sign";
        for (const char digit : std::string("0123456789,"))
            EXPECT_NE(font->GetGlyph(digit), nullptr) << name << digit;
    }
}

// A level is written after a marker and a blank: "+ 5" for a level, "-  12" and "^ 12" for a level not
// reached yet. The level font draws "+" as the level mark and "-" and "^" as one lock, none of them as
// a sign, with the price fonts' digits and a blank narrower than a digit.
TEST_F(FontTest, TheLevelFontDrawsItsMarkersAsTheLevelMarkAndALock) {
    ASSERT_EQ(LoadGameFonts(), 8);
    const GraphicFont* level = GraphicFont::Find("NEWFONT_LEVEL_36");
    const GraphicFont* orange = GraphicFont::Find("NEWFONT_ORANGE_36");
    const GraphicFont* price = GraphicFont::Find("NEWFONT_PRICE_RUBY_36");
    ASSERT_TRUE(level != nullptr && orange != nullptr && price != nullptr);
    const RC_TEXTURE* mark = level->GetGlyph('+');
    const RC_TEXTURE* lock = level->GetGlyph('-');
    ASSERT_TRUE(mark != nullptr && lock != nullptr && level->GetGlyph('^') != nullptr);
    EXPECT_EQ(level->GetGlyph('^')->GetRect().left, lock->GetRect().left);
    EXPECT_EQ(level->GetGlyph('^')->GetRect().top, lock->GetRect().top);
    EXPECT_NE(mark->GetRect().left, lock->GetRect().left);
    EXPECT_NE(mark->GetRect().left, orange->GetGlyph('+')->GetRect().left) << "a plus sign";
    EXPECT_NE(lock->GetRect().left, orange->GetGlyph('-')->GetRect().left) << "a minus sign";
    for (const char digit : std::string("0123456789")) {
        ASSERT_NE(level->GetGlyph(digit), nullptr) << digit;
        EXPECT_EQ(level->GetGlyph(digit)->GetRect().left, price->GetGlyph(digit)->GetRect().left) << digit;
    }
    EXPECT_LT(level->MeasureWidth("+ 5", 1.0f) - level->MeasureWidth("+5", 1.0f), 24);
}

// A graphic-font widget draws its font at the widget's font size; a system-font widget given a
// graphic font's name (the flying counts) keeps the font's own size.
TEST_F(FontTest, AGraphicFontWidgetScalesTheFontToItsSize) {
    ASSERT_GT(LoadGameFonts(), 0);
    UIStaticGraphicFont price;
    price.SetFontName("NEWFONT_ORANGE_36");
    price.SetText("123");
    price.SetFontSize(36);
    EXPECT_EQ(price.GetTextWidth(), 70);
    price.SetFontSize(18);
    EXPECT_EQ(price.GetTextWidth(), 35);
    UIStatic count;
    count.SetFontName("NEWFONT_ORANGE_36");
    count.SetFontSize(18);
    count.SetText("123");
    EXPECT_EQ(count.GetTextWidth(), 70);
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
    EXPECT_NE(SystemFontText::GetText("龙之城镇", 25), chinese);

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

// A text a widget still holds when the graphics are released (the font cache cleared) renders a
// glyph it has not placed yet from its own font, which its sheet keeps open.
TEST_F(FontTest, ATextHeldPastTheCacheClearStillRendersANewGlyph) {
    const auto held = SystemFontText::GetText("Dragon", 24);
    ASSERT_TRUE(held && held->sheet);
    const int rendered = held->sheet->RenderedCount();
    SystemFontText::Clear();
    const SheetGlyph* glyph = held->sheet->GetGlyph(U'Z');
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->advance, 0);
    EXPECT_GT(glyph->width, 0);
    EXPECT_EQ(held->sheet->RenderedCount(), rendered + 1);
}

// Other players' texts fitted to a box: every line within the width, never more lines than the box
// holds, a cut text ends with "…", and a text that fits comes back as it was.
TEST_F(FontTest, FittedTextsStayInsideTheirBox) {
    auto repeat = [](const std::string& piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    const std::string ellipsis = "…";
    struct Case {
        const char* name;
        std::string text;
        int width;
        int maxLines;
        int lines;  // lines of the fitted text
        bool cut;   // ends with the ellipsis
    };
    const Case cases[] = {
        {"fits as it is", "你好 hello", 460, 2, 1, false},
        {"forty characters in two lines", repeat("龙", 40), 460, 2, 2, false},
        {"forty characters on one line", repeat("龙", 40), 460, 1, 1, true},
        {"three hundred characters", repeat("龙", 300), 460, 2, 2, true},
        {"three hundred on one line", repeat("龙", 300), 330, 1, 1, true},
        {"new lines in a row of one line", "a\nb\nc\nd\ne", 460, 1, 1, false},
        {"new lines past the rows", "a\nb\nc\nd\ne", 460, 2, 2, true},
        {"latin words break at a space", "hello world, this is a long message", 80, 3, 3, true},
        {"one wide character still shows", "龙", 4, 1, 1, false},
    };
    constexpr int kSize = 18;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = SystemFontText::FitText(c.text, kSize, c.width, c.maxLines);
        ASSERT_FALSE(fitted.empty());
        const int lines = 1 + static_cast<int>(std::count(fitted.begin(), fitted.end(), '\n'));
        EXPECT_EQ(lines, c.lines) << fitted;
        const bool cut = fitted.size() >= ellipsis.size() && fitted.ends_with(ellipsis);
        EXPECT_EQ(cut, c.cut) << fitted;
        if (!c.cut) {
            // Only breaks differ: the spaces and new lines a break takes.
            std::string shown = fitted;
            std::string given = c.text;
            for (std::string* text : {&shown, &given}) {
                std::erase(*text, '\n');
                std::erase(*text, ' ');
            }
            EXPECT_EQ(shown, given) << "nothing dropped";
        }
        const auto layout = SystemFontText::GetText(fitted, kSize);
        ASSERT_NE(layout, nullptr) << "a fitted text is always drawn";
        if (c.width >= 24) {
            EXPECT_LE(layout->GetWidth(), c.width);
        }
        EXPECT_LE(layout->GetHeight(), c.maxLines * SystemFontText::LineHeight(kSize));
    }
    EXPECT_EQ(SystemFontText::FitText("龙\n龙", kSize, 460, 1), "龙 龙");
    EXPECT_EQ(SystemFontText::FitText("", kSize, 460, 2), "");
}

// A text of characters without width (a server's popup of zero-width spaces or combining marks)
// never fills a line: it is laid out in time linear in its length and cut where one laid-out text
// ends, so it is drawn, starts as it was, and ends with "…". A run of 16,000 once took 46 s.
TEST_F(FontTest, TextsWithoutWidthAreFittedAtOnceAndCut) {
    constexpr int kSize = 18;
    const std::string ellipsis = "…";
    struct Case {
        const char* name;
        std::string character;
        int count;
        bool cut;
    } cases[] = {
        {"zero-width spaces", "\u200b", 16000, true},
        {"combining acute accents", "\u0301", 16000, true},
        {"zero-width joiners past a megabyte", "\u200d", 400000, true},
        {"a few zero-width spaces fit as they are", "\u200b", 100, false},
        {"wide characters", "龙", 16000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "hello";
        for (int i = 0; i < c.count; ++i) text += c.character;
        const auto start = std::chrono::steady_clock::now();
        const std::string fitted = SystemFontText::FitText(text, kSize, 460, 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(fitted.starts_with("hello")) << fitted.substr(0, 40);
        EXPECT_EQ(fitted.ends_with(ellipsis), c.cut);
        if (!c.cut) {
            EXPECT_EQ(fitted, text);
        }
        EXPECT_LE(fitted.size(), SystemFontText::kMaxTextBytes);
        EXPECT_TRUE(IsValidUtf8(fitted));
        const auto layout = SystemFontText::GetText(fitted, kSize);
        ASSERT_NE(layout, nullptr) << "a fitted text is always drawn";
        EXPECT_LE(layout->GetWidth(), 460);
        EXPECT_LE(layout->GetHeight(), 2 * SystemFontText::LineHeight(kSize));
    }
}

// Chinese is broken as it is set: a closing mark goes down with the character before it rather
// than start a line alone, an opening one goes down with the character after it rather than end a
// line, and a paragraph does not end in a stub of one or two characters; nothing is dropped and
// every line still fits.
TEST_F(FontTest, WrappedChineseKeepsPunctuationOffTheWrongEndOfALine) {
    constexpr int kSize = 18;
    const auto ten = SystemFontText::GetText("龙龙龙龙龙龙龙龙龙龙", kSize);
    ASSERT_NE(ten, nullptr);
    const int width = ten->GetWidth();  // ten characters to a line
    struct Case {
        const char* name;
        std::string text;
        std::string expected;  // empty: only the rules below are checked
        bool rulesHold = true;
    } cases[] = {
        {"a full stop after a full line, the last line no stub", "龙龙龙龙龙龙龙龙龙龙。",
         "龙龙龙龙龙龙龙\n龙龙龙。"},
        {"a question that would end in a stub", "龙龙龙龙龙龙龙龙龙龙吗？", "龙龙龙龙龙龙龙龙\n龙龙吗？"},
        {"a comma and a closing quote", "龙龙龙龙龙龙龙龙龙「龙」，好", "龙龙龙龙龙龙龙龙龙\n「龙」，好"},
        {"an opening bracket at a line's end", "龙龙龙龙龙龙龙龙龙（龙）", "龙龙龙龙龙龙龙龙龙\n（龙）"},
        {"a message whose full stop falls on the break", "可容纳的龙从3个增加到5个。龙龙龙龙", ""},
        {"a line of marks alone breaks where it is full", "。。。。。。。。。。。。",
         "。。。。。。。。。。\n。。", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fitted = SystemFontText::FitText(c.text, kSize, width, 3);
        if (!c.expected.empty()) {
            EXPECT_EQ(fitted, c.expected);
        }
        const auto layout = SystemFontText::GetText(fitted, kSize);
        ASSERT_NE(layout, nullptr);
        EXPECT_LE(layout->GetWidth(), width) << fitted;
        std::string kept = fitted;
        std::erase(kept, '\n');
        EXPECT_EQ(kept, c.text) << "nothing dropped";
        if (!c.rulesHold) continue;
        size_t line = 0;
        for (size_t at = fitted.find('\n'); at != std::string::npos; at = fitted.find('\n', at + 1), ++line) {
            size_t next = at + 1;
            EXPECT_FALSE(IsClosingPunctuation(NextCodepoint(fitted, next)))
                << "line " << line + 2 << ": " << fitted;
            size_t last = at;
            while (last > 0 && (static_cast<unsigned char>(fitted[--last]) & 0xC0) == 0x80) {
            }
            EXPECT_FALSE(IsOpeningPunctuation(NextCodepoint(fitted, last)))
                << "line " << line + 1 << ": " << fitted;
        }
    }
}

// The lines of a text laid out in several are each aligned as the text is (centred lines of a
// centred message), as a single line of the same words would stand.
TEST_F(FontTest, EachLineOfAWrappedTextIsAlignedAsASingleLine) {
    constexpr int kSize = 18;
    const auto layout = SystemFontText::GetText("龙龙龙龙龙龙\n龙龙", kSize);
    const auto longLine = SystemFontText::GetText("龙龙龙龙龙龙", kSize);
    const auto shortLine = SystemFontText::GetText("龙龙", kSize);
    ASSERT_TRUE(layout && longLine && shortLine);
    ASSERT_EQ(layout->lines.size(), 2u);
    EXPECT_EQ(layout->lines[1].width, shortLine->GetWidth());
    const int spare = longLine->GetWidth() - shortLine->GetWidth();
    EXPECT_EQ(layout->LineLeft(1, 0), 0);
    EXPECT_EQ(layout->LineLeft(1, 1), spare / 2);
    EXPECT_EQ(layout->LineLeft(1, 2), spare);
    EXPECT_EQ(layout->LineLeft(0, 1), 0);

    // Drawn centred, the short line's ink sits in the middle of the long one's.
    auto inkSpan = [&](int align, int top, int bottom) {
        GlTestContext::ClearFrame(0xFF000000u);
        layout->Draw(10, 10, 0xFFFFFFFFu, align);
        FlushQuadBatch();
        const RgbaImage frame = GlTestContext::ReadFrame();
        int left = frame.width, right = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < frame.width; ++x)
                if ((GlTestContext::PixelAt(frame, x, y) & 0xFF) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return std::pair{left, right};
    };
    const int lineHeight = SystemFontText::LineHeight(kSize);
    const auto [longLeft, longRight] = inkSpan(1, 10, 10 + lineHeight);
    const auto [shortLeft, shortRight] = inkSpan(1, 10 + lineHeight, 10 + 2 * lineHeight);
    EXPECT_NEAR((shortLeft + shortRight) / 2.0, (longLeft + longRight) / 2.0, 1.5);
    EXPECT_GT(shortLeft, longLeft + spare / 2 - 2);
}

TEST_F(FontTest, SystemTextCacheStaysBounded) {
    auto held = SystemFontText::GetText("held", 12);
    ASSERT_NE(held, nullptr);
    for (size_t i = 0; i < SystemFontText::kMaxCachedTexts + 10; ++i) {
        ASSERT_NE(SystemFontText::GetText(std::to_string(i), 12), nullptr);
    }
    EXPECT_LE(SystemFontText::CachedCount(), SystemFontText::kMaxCachedTexts);
    // Evicted from the cache, still drawable for its holder.
    GlTestContext::ClearFrame(0xFF000000u);
    held->Draw(0, 0);
    FlushQuadBatch();
    const RgbaImage frame = GlTestContext::ReadFrame();
    int lit = 0;
    for (int y = 0; y < held->GetHeight(); ++y)
        for (int x = 0; x < held->GetWidth(); ++x)
            lit += (GlTestContext::PixelAt(frame, x, y) & 0xFF) > 0 ? 1 : 0;
    EXPECT_GT(lit, 10);
}

// The text as SDL_ttf renders it whole, drawn as one texture: what texts looked like before they
// were drawn from glyph sheets.
RgbaImage DrawnWhole(const std::string& text, int size, uint32_t rgba, IntPoint& wholeSize) {
    if (SystemFontText::GetSheet(size) == nullptr) return {};  // SDL_ttf started as the game starts it
    std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(
        TTF_OpenFontIndex(AppConfig::Get().GetString("system_font").c_str(), size, 0), TTF_CloseFont);
    GlTestContext::ClearFrame(MakeRgba(30, 60, 90, 255));
    if (!font) return {};
    const SDL_Color colour{static_cast<Uint8>(rgba), static_cast<Uint8>(rgba >> 8),
                           static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 24)};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font.get(), text.c_str(), colour, 0);
    SDL_Surface* converted =
        rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (converted == nullptr) return {};
    RgbaImage image;
    image.width = converted->w;
    image.height = converted->h;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        std::copy_n(
            static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(y) * converted->pitch,
            static_cast<size_t>(image.width) * 4, image.Row(y));
    }
    SDL_FreeSurface(converted);
    wholeSize = {image.width, image.height};
    GlTexture texture("whole");
    if (!texture.Upload(image)) return {};
    DrawTextureQuad(texture.GlId(), 7, 9, image.width, image.height, TexRect{});
    FlushQuadBatch();
    return GlTestContext::ReadFrame();
}

RgbaImage DrawnFromSheet(const std::string& text, int size, uint32_t rgba) {
    GlTestContext::ClearFrame(MakeRgba(30, 60, 90, 255));
    SystemFontText::DrawText(text, size, 7, 9, kAnchorTopLeft, rgba);
    FlushQuadBatch();
    return GlTestContext::ReadFrame();
}

TEST_F(FontTest, TextsFromTheGlyphSheetLookAsSdlTtfRendersThemWhole) {
    const struct {
        const char* text;
        int size;
        uint32_t rgba;
    } cases[] = {
        {"Dragon Town", 18, 0xFFFFFFFFu},
        {"龙之城镇 Dragon Town", 18, 0xFFFFFFFFu},
        {"5,000", 20, MakeRgba(255, 230, 120, 255)},
        {"Welcome back; have fun", 24, 0xFFFFFFFFu},
        {"two\nlines", 16, MakeRgba(40, 200, 60, 255)},
        {"jig ff AV", 30, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        IntPoint wholeSize;
        const RgbaImage whole = DrawnWhole(c.text, c.size, c.rgba, wholeSize);
        const RgbaImage sheet = DrawnFromSheet(c.text, c.size, c.rgba);
        ASSERT_FALSE(whole.Empty()) << c.text;
        ASSERT_EQ(sheet.pixels.size(), whole.pixels.size());
        int differing = 0, largest = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) {
            const int delta = std::abs(static_cast<int>(whole.pixels[i]) - static_cast<int>(sheet.pixels[i]));
            differing += delta > 0 ? 1 : 0;
            largest = std::max(largest, delta);
        }
        // No glyph may move. The stated tolerance is a few channel values off by at most 3: where a
        // glyph's box overlaps its neighbour's (the lines of a two-line text), SDL_ttf merges their
        // coverage in one bitmap while the sheet's quads blend one over the other.
        EXPECT_LE(largest, 3) << c.text;
        EXPECT_LE(differing, 8) << c.text;
        const auto layout = SystemFontText::GetText(c.text, c.size);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetWidth(), wholeSize.x) << c.text;
        EXPECT_EQ(layout->GetHeight(), wholeSize.y) << c.text;
    }
}

// Each size renders a character once into its sheet; the sheets of all sizes lie on one page, so
// texts of mixed sizes draw in one call.
TEST_F(FontTest, TextsShareOneGlyphPageAndRenderEachCharacterOncePerSize) {
    const auto sheet = SystemFontText::GetSheet(20);
    ASSERT_NE(sheet, nullptr);
    // "a", "b" and the space, which the layout renders once to read the pen positions.
    ASSERT_NE(SystemFontText::GetText("abba", 20), nullptr);
    EXPECT_EQ(sheet->RenderedCount(), 3);
    ASSERT_NE(SystemFontText::GetText("cab", 20), nullptr);
    EXPECT_EQ(sheet->RenderedCount(), 4);  // only "c" was new
    const auto other = SystemFontText::GetSheet(14);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, sheet);
    ASSERT_NE(SystemFontText::GetText("abc", 14), nullptr);
    EXPECT_EQ(other->RenderedCount(), 4);  // "a", "b", "c" and the space, at its own size
    EXPECT_EQ(sheet->RenderedCount(), 4);
    EXPECT_EQ(other->GlId(), sheet->GlId());

    GlTestContext::ClearFrame();
    QuadBatch::Get().ResetDrawCallCount();
    for (int i = 0; i < 20; ++i) SystemFontText::DrawText(i % 2 ? "abba" : "cab", i % 3 ? 20 : 14, 0, i * 10);
    FlushQuadBatch();
    EXPECT_EQ(QuadBatch::Get().DrawCallCount(), 1);
}

TEST_F(FontTest, TheGlyphSheetGrowsAndKeepsEveryGlyphInPlace) {
    const auto sheet = SystemFontText::GetSheet(120);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->Side(), GlyphPage::kInitialSide);
    const RgbaImage before = DrawnFromSheet("龙", 120, 0xFFFFFFFFu);
    const SheetGlyph* dragon = sheet->GetGlyph(U'龙');
    ASSERT_NE(dragon, nullptr);
    const int x = dragon->x, y = dragon->y;
    // Glyphs of about 120 texels: more than a 256 sheet holds.
    ASSERT_NE(SystemFontText::GetText("之城镇东西南北", 120), nullptr);
    EXPECT_GT(sheet->Side(), GlyphPage::kInitialSide);
    EXPECT_EQ(sheet->GetGlyph(U'龙'), dragon);
    EXPECT_EQ(dragon->x, x);
    EXPECT_EQ(dragon->y, y);
    EXPECT_EQ(DrawnFromSheet("龙", 120, 0xFFFFFFFFu).pixels, before.pixels);
}

// A run meets more characters than one page holds (chat, names of other players): a full page is
// emptied and packed again, so a new character is never blank, and a text drawn after the emptying
// places its glyphs again and looks as it did.
TEST_F(FontTest, AFullGlyphPageIsEmptiedAndEveryTextStillDraws) {
    const auto sheet = SystemFontText::GetSheet(120);
    ASSERT_NE(sheet, nullptr);
    const RgbaImage firstBefore = DrawnFromSheet("一", 120, 0xFFFFFFFFu);
    const auto hasInk = [](const RgbaImage& frame) {
        const RgbaImage blank = [] {
            GlTestContext::ClearFrame(MakeRgba(30, 60, 90, 255));
            return GlTestContext::ReadFrame();
        }();
        return frame.pixels != blank.pixels;
    };
    ASSERT_TRUE(hasInk(firstBefore));
    // Glyphs of about 120 texels: a 2048 page holds fewer than 300 of them.
    for (char32_t c = U'一' + 1; c < U'一' + 700; ++c) {
        const SheetGlyph* glyph = sheet->GetGlyph(c);
        ASSERT_NE(glyph, nullptr) << static_cast<uint32_t>(c);
    }
    EXPECT_EQ(sheet->Side(), GlyphPage::kMaxSide);
    EXPECT_TRUE(hasInk(DrawnFromSheet("龙", 120, 0xFFFFFFFFu)));
    EXPECT_EQ(DrawnFromSheet("一", 120, 0xFFFFFFFFu).pixels, firstBefore.pixels);
}

}  // namespace
