/*
 * Draws whole scene stacks into an off-screen GL frame and checks the pixels that come back.
 * DrawnUITest holds the shared part: it clears the frame, draws the stack, flushes the quad batch
 * and reads the frame, and afterwards it shuts the scenes down before it resets the graphics.
 * RenderTest adds a small hand-made scene whose colours and edges are known to the pixel, while
 * StockPopupShotTest loads the sample assets and checks a popup by looser colour ranges. Both
 * register their scene before the manager's Init, and an opened scene or popup is there only after
 * the next Frame().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UIStatic.h"
#include "UI/UIStaticGraphicFont.h"
#include "UI/UIStaticSystemFont.h"
#include "UI/UITemplateStore.h"
#include "UITestSupport.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/ShotScreens.h"
#include "support/TempFolders.h"

namespace {
// Packed as PixelAt returns them: red in the lowest byte, then green, blue and alpha on top, so
// opaque red is 0xFF0000FF and opaque blue 0xFFFF0000.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kRed = 0xFF0000FFu;
// Rewritten from the current rendering when the test runs with DT_UPDATE_GOLDEN set.
constexpr const char* kGolden = "ui/golden_scene_with_popup.png";

// A 16 x 16 frame: a 6-pixel green border around a blue middle.
RgbaImage FrameImage() {
    RgbaImage image;
    image.width = image.height = 16;
    image.pixels.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Texels 0-5 and 10-15 on either axis are border, which leaves texels 6-9, a 4 x 4
            // square, as the middle.
            const bool border = x < 6 || y < 6 || x >= 10 || y >= 10;
            uint8_t* p = image.Row(y) + x * 4;
            p[0] = 0;
            p[1] = border ? 255 : 0;
            p[2] = border ? 0 : 255;
            p[3] = 255;
        }
    }
    return image;
}

// A UI test that draws its scene stack headless and reads the frame back.
class DrawnUITest : public UITest {
protected:
    void TearDown() override {
        SceneManager::Get().Shutdown();
        GlTestContext::ResetGraphics();
        SystemFontText::Clear();
        UITest::TearDown();
    }
    // Clearing to kBlack makes black mean that nothing was drawn at a pixel, which the tests rely
    // on. The flush has to come before the read, or quads still waiting in the batch would be
    // missing from the returned frame.
    RgbaImage DrawFrame() {
        GlTestContext::ClearFrame(kBlack);
        SceneManager::Get().DrawStack();
        QuadBatch::Get().Flush();
        return GlTestContext::ReadFrame();
    }
};

class RenderTest : public DrawnUITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        REQUIRE_GL_CONTEXT();
        // The sample bundle's settings name the system font.
        std::filesystem::copy_file(SourceAssetsFolder() + "/app_config.json",
                                   folders_.Bundle() + "/app_config.json");
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
        ASSERT_TRUE(SaveImagePng(FrameImage(), folders_.Bundle() + "/frame.png"));
        ASSERT_NE(TextureManager::LoadImageTexture("frame.png"), nullptr);
        RegisterRecordingScene("Field");
        SceneManager::Get().Init();
        // Set before OpenScene, because the callback runs while the scene is being opened.
        Recording("Field")->build = [](RecordingScene& s) {
            auto nine = std::make_unique<UIPanelImage9Pieces>("pnl_frame");
            nine->SetImageName("frame.png");
            // Equal to the picture's own border, so only the 4 texels between the borders stretch.
            // A smaller value would pull green into the stretched middle.
            nine->SetBorder(6);
            nine->SetPosition(10, 10);
            nine->SetSize(120, 40);
            s.AddChild(std::move(nine));

            auto text = std::make_unique<UIStaticSystemFont>("txt_hello");
            text->SetFontSize(16);
            text->SetPosition(10, 200);
            text->SetText("Hello 你好");
            s.AddChild(std::move(text));

            auto list = std::make_unique<UIScrollablePanel>("spnl_list");
            list->SetPosition(270, 10);
            list->SetSize(40, 40);
            list->SetClipping(true);
            auto row = std::make_unique<UIPanel>("row");
            // The row is 100 high in a list 40 high, so it would reach from y 10 to 110 if the
            // list did not cut it off at 50.
            row->SetSize(40, 100);
            row->SetFill(true);
            row->SetColor(255, 0, 0, 255);
            list->AddChild(std::move(row), true);
            s.AddChild(std::move(list));
        };
        SceneManager::Get().OpenScene("Field");
        Frame();
    }
    static uint32_t At(const RgbaImage& frame, int x, int y) { return GlTestContext::PixelAt(frame, x, y); }
};

// Right and bottom are exclusive. One pixel that is not black is enough, so the caller must pass
// an area where nothing but text can be drawn; an empty area gives false.
bool TextPixelsIn(const RgbaImage& frame, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (GlTestContext::PixelAt(frame, x, y) != kBlack) return true;
        }
    }
    return false;
}
}  // namespace

TEST_F(RenderTest, NinePiecePanelTextAndClippedScrollPanel) {
    const RgbaImage frame = DrawFrame();
    // The panel covers x 10-129 and y 10-49. With a border of 6 its far corner starts at (124,
    // 44), so (127, 47) is green while (70, 30) is in the blue middle. The list's last row is y
    // 49; (280, 55) would still be red without the clipping, because the row is longer than the
    // list.
    struct Case {
        int x, y;
        uint32_t expected;
        const char* what;
    } cases[] = {
        {12, 12, kGreen, "corner"},        {127, 47, kGreen, "far corner"},
        {70, 13, kGreen, "top edge"},      {70, 30, kBlue, "stretched middle"},
        {15, 30, kGreen, "left edge"},     {70, 52, kBlack, "below the panel"},
        {280, 20, kRed, "scroll content"}, {280, 49, kRed, "last visible row"},
        {280, 55, kBlack, "clipped"},
    };
    for (const auto& c : cases) EXPECT_EQ(At(frame, c.x, c.y), c.expected) << c.what;
    EXPECT_TRUE(TextPixelsIn(frame, 10, 200, 120, 230)) << "the text is drawn";
}

// A panel drawn at half its scale shrinks about its centre with everything in it, and a press on a
// button's drawn picture presses that button: an opening popup grows whole, never from its top-left
// corner under buttons already standing at their full-size places.
TEST_F(RenderTest, AScaledPanelDrawsItsChildrenScaledAboutItsCentreAndTakesTouchesWhereTheyAreDrawn) {
    auto* frameWidget = dynamic_cast<UIPanel*>(Recording("Field")->GetChild("pnl_frame"));
    ASSERT_NE(frameWidget, nullptr);
    auto made = std::make_unique<UIPanel>("btn_inner");
    made->SetPosition(100, 20);
    made->SetSize(20, 20);
    made->SetFill(true);
    made->SetColor(255, 0, 0, 255);
    made->SetButton(true);
    UIPanel* button = made.get();
    frameWidget->AddChild(std::move(made));
    // A coordinate c maps to centre + (c - centre) * 0.5. The button's left edge is at 10 + 100 =
    // 110 on the screen, so it is drawn at 70 + 40 * 0.5 = 90, and its 20-pixel side becomes 10.
    frameWidget->SetDrawScale(0.5f);
    // The frame (10, 10)-(130, 50) about its centre (70, 30): (40, 20)-(100, 40); the button
    // (110, 30)-(130, 50): (90, 30)-(100, 40).
    EXPECT_EQ(frameWidget->GetDrawnRect(), (UIRect{40, 20, 60, 20}));
    EXPECT_EQ(button->GetDrawnRect(), (UIRect{90, 30, 10, 10}));
    const RgbaImage frame = DrawFrame();
    EXPECT_EQ(At(frame, 12, 12), kBlack) << "nothing left at the full-size top-left corner";
    EXPECT_EQ(At(frame, 41, 21), kGreen) << "the shrunk frame's corner";
    EXPECT_EQ(At(frame, 70, 30), kBlue) << "the shrunk frame's middle";
    EXPECT_EQ(At(frame, 95, 35), kRed) << "the button, shrunk inside the frame";
    EXPECT_EQ(At(frame, 120, 45), kBlack) << "nothing at the button's full-size place";
    EXPECT_EQ(At(frame, 101, 35), kBlack) << "nothing right of the shrunk frame";

    AdvanceMs(kDoubleTapIntervalMs);  // only a press on a button seen long enough looks pressed
    Recording("Field")->OnTouch(0, {95, 35}, kTouchPress, 0);
    EXPECT_TRUE(button->IsPressed()) << "the press on the drawn button";
    Recording("Field")->OnTouch(0, {95, 35}, kTouchRelease, 0);
    // This point lies in the button's full-size rectangle but outside the drawn one. The first
    // touch was released above, so a pressed state here could only come from this second press.
    Recording("Field")->OnTouch(1, {120, 45}, kTouchPress, 0);
    EXPECT_FALSE(button->IsPressed()) << "no press where the button would stand at full size";
}

// Every pixel of the rectangle has the colour; reports the first that does not.
::testing::AssertionResult AllPixels(const RgbaImage& frame, int left, int top, int right, int bottom,
                                     uint32_t expected) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t pixel = GlTestContext::PixelAt(frame, x, y);
            if (pixel != expected) {
                char colour[16];
                std::snprintf(colour, sizeof colour, "%08X", pixel);
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A text's outline is drawn in the colour it was given (0xRRGGBBAA): a dark brown ring, not a
// translucent red one that tints light letters pink.
TEST_F(RenderTest, OutlinedTextRingsItsLettersInTheGivenColour) {
    auto* text = dynamic_cast<UIStatic*>(Recording("Field")->GetChild("txt_hello"));
    ASSERT_NE(text, nullptr);
    text->SetOutlineColor(0x3C2614FFu);  // (60, 38, 20), opaque
    const RgbaImage frame = DrawFrame();
    int ring = 0;
    int reddish = 0;
    for (int y = 190; y < 230; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t pixel = At(frame, x, y);
            // This is 0x3C2614FF with its bytes in the reverse order, as PixelAt puts red lowest.
            // Only pixels that the ring covers fully match; blended edge pixels do not count.
            ring += pixel == 0xFF14263Cu ? 1 : 0;
            const int r = static_cast<int>(pixel & 0xFFu);
            const int g = static_cast<int>((pixel >> 8) & 0xFFu);
            // The outline itself has red only 22 above green (60 against 38), well below the limit
            // of 60, so what counts here is a clearly red tint.
            reddish += r > g + 60 ? 1 : 0;
        }
    }
    EXPECT_GT(ring, 20) << "the ring's pixels carry the outline colour";
    EXPECT_EQ(reddish, 0) << "no letter is rimmed in red";
}

TEST_F(RenderTest, StretchedNinePieceTakesNoColourAcrossItsBorderLines) {
    // The panel at (10, 10), 120 x 40, border 6 stretches a 4-texel middle to 108 x 28 pixels.
    const RgbaImage frame = DrawFrame();
    // The dividing lines lie at x 10 + 6 = 16 and 130 - 6 = 124, and at y 16 and 44. The areas run
    // right up to them, because a sample that mixes the green texel 5 with the blue texel 6 would
    // show in the pixels beside a line and match neither colour exactly.
    EXPECT_TRUE(AllPixels(frame, 16, 16, 124, 44, kBlue)) << "the middle";
    EXPECT_TRUE(AllPixels(frame, 16, 10, 124, 16, kGreen)) << "the top edge";
    EXPECT_TRUE(AllPixels(frame, 16, 44, 124, 50, kGreen)) << "the bottom edge";
    EXPECT_TRUE(AllPixels(frame, 10, 16, 16, 44, kGreen)) << "the left edge";
    EXPECT_TRUE(AllPixels(frame, 124, 16, 130, 44, kGreen)) << "the right edge";
    EXPECT_TRUE(AllPixels(frame, 10, 10, 16, 16, kGreen)) << "a corner";
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search goes on one character after the last match, so overlapping matches count: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(RenderTest, MissingPictureIsLoggedOncePerNameHoweverOftenItIsDrawn) {
    UIPanelImage9Pieces frame("pnl_missing");
    frame.SetImageName("gone_frame");
    frame.SetSize(40, 40);
    UIPanelImage icon("img_missing");
    icon.SetImageName("gone_icon");
    icon.SetSize(20, 20);
    UIPanelImage again("img_missing_again");
    again.SetImageName("gone_frame");
    again.SetSize(20, 20);
    ::testing::internal::CaptureStdout();
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber) {
        DrawFrame();
        // The cast gives the braced list a single element type, which the loop needs. Nine draws
        // in three frames must leave one line for each of the two names, although two different
        // widgets ask for gone_frame.
        for (UIPanelImage* widget : {static_cast<UIPanelImage*>(&frame), &icon, &again}) widget->Draw({0, 0});
        QuadBatch::Get().Flush();
    }
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOf(log, "\"gone_frame\""), 1u) << log;
    EXPECT_EQ(CountOf(log, "\"gone_icon\""), 1u) << log;
    EXPECT_EQ(CountOf(log, "frame.png"), 0u) << "a loaded picture is not reported";
}

TEST_F(RenderTest, OpenPopupCoversTheSceneAndMatchesTheGoldenImage) {
    EXPECT_EQ(At(DrawFrame(), 160, 100), kBlack) << "nothing there before the popup";
    SceneManager::Get().ShowBox({.message = "确定?", .buttons = {{.text = "OK"}}});
    Frame();
    const RgbaImage frame = DrawFrame();
    EXPECT_EQ(At(frame, 160, 100), kBlue) << "the popup's middle";
    EXPECT_EQ(At(frame, 62, 177), kGreen) << "the popup's corner";
    EXPECT_EQ(At(frame, 12, 12), kGreen) << "the scene below still shows";

    EXPECT_TRUE(MatchesGoldenImage(frame, kGolden));
}

namespace {
// The window's size: the design screen the bundle's templates are laid out for.
constexpr int kLayoutWidth = kDesignScreenWidth;
constexpr int kLayoutHeight = kDesignScreenHeight;
constexpr UIColor kBackground{70, 110, 90, 255};

// Plain ints, so that a failed expectation prints the channels as numbers; a uint8_t would be
// streamed as a character.
struct Rgb {
    int r, g, b;
};

Rgb ColourAt(const RgbaImage& frame, int x, int y) {
    const uint8_t* p = frame.Row(y) + static_cast<size_t>(x) * 4;
    return {p[0], p[1], p[2]};
}

class StockPopupShotTest : public DrawnUITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        REQUIRE_GL_CONTEXT(kLayoutWidth, kLayoutHeight);
        // The bundle is the sample asset folder itself here, not a copy in a temporary folder, and
        // it has to be set before the loads below that read from it.
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
        LocalizedTextTable::Get().Reload();
        UITemplateStore::Get().Load();
        AnimationLibrary::Get().Load();
        ASSERT_EQ(PreloadStartupImages(), 11);
        RegisterRecordingScene("Field");
        SceneManager::Get().Init();
        Recording("Field")->build = [](RecordingScene& scene) {
            auto ground = std::make_unique<UIPanel>("pnl_ground");
            ground->SetSize(kLayoutWidth, kLayoutHeight);
            ground->SetFill(true);
            ground->SetColor(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
            scene.AddChild(std::move(ground));
        };
        SceneManager::Get().OpenScene("Field");
        Frame();
    }

    // Lets the popup's opening animations run out, then draws the stack.
    RgbaImage SettledFrame() {
        // 40 steps of 16 ms make 640 ms of test time. The update runs at every step, as it would
        // in real frames, instead of once after a single jump.
        for (int step = 0; step < 40; ++step) {
            AdvanceMs(16);
            SceneManager::Get().Update();
        }
        return DrawFrame();
    }

    static void SaveShot(const RgbaImage& frame) {
        const std::string folder = BuildPath("test-shots");
        std::filesystem::create_directories(folder);
        // The running test's name becomes the file name, so a second shot in the same test would
        // replace the first. There is a current test only while one runs, so this must be called
        // from inside a test.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        EXPECT_TRUE(SaveImagePng(frame, folder + "/" + name + ".png"));
        WriteShotScreen(folder + "/" + name + ".png", SceneManager::Get().GetSceneNameFromTop(0));
    }
};
}  // namespace

// A stock popup drawn from the sample bundle's own templates and art, at the layout's size, saved to
// build/test-shots/ so a person can look at the frame, the button and the text.
TEST_F(StockPopupShotTest, OkPopupShowsItsFrameButtonAndText) {
    SceneManager::Get().ShowBox({.message = "欢迎来到龙之城镇！", .buttons = {{.text = "确定"}}});
    Frame();
    ASSERT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Popup");
    const RgbaImage frame = SettledFrame();
    ASSERT_EQ(frame.width, kLayoutWidth);
    SaveShot(frame);

    // Outside the popup: the plain ground under the half-black back screen.
    const Rgb dimmed = ColourAt(frame, 100, 100);
    EXPECT_NEAR(dimmed.g, kBackground.g / 2, 2);
    // The frame's gold rim at the popup's left edge, its dark blue middle, the green button.
    const Rgb rim = ColourAt(frame, 230 + 4, 320);
    EXPECT_TRUE(rim.r > 150 && rim.g > 100 && rim.b < rim.g) << rim.r << "," << rim.g << "," << rim.b;
    const Rgb middle = ColourAt(frame, 252, 400);
    EXPECT_TRUE(middle.b > middle.r + 30 && middle.b > middle.g + 20 && middle.b < 140)
        << middle.r << "," << middle.g << "," << middle.b;
    const Rgb button = ColourAt(frame, 480 - 60, 420);
    EXPECT_TRUE(button.g > button.r + 40 && button.g > button.b + 40)
        << button.r << "," << button.g << "," << button.b;
    // Text: the message's line (the popup's top + 50, 22-point font) holds light pixels.
    int light = 0;
    for (int y = 220; y < 250; ++y) {
        for (int x = 260; x < 700; ++x) {
            const Rgb p = ColourAt(frame, x, y);
            // A pixel counts only when all three channels are above 200. More than 100 of the 440
            // x 30 pixels must do so, a low bar that leaves room for differences between system
            // fonts.
            light += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        }
    }
    EXPECT_GT(light, 100) << "the message is drawn";
}
