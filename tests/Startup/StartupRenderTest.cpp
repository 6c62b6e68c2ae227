// The start-up screens drawn headless, each frame saved to build/test-shots/<test>.png.
#include <filesystem>
#include <functional>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/SceneLogo.h"
#include "Scene/GameScene/Startup/SceneNoticePopup.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/ScenePrologue.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "Scene/GameScene/Startup/StartupScenes.h"
#include "StartupTestSupport.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "UI/UITemplateStore.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/TempFolders.h"

namespace {
constexpr int kWidth = 960, kHeight = 640;

class StartupRenderTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        REQUIRE_GL_CONTEXT(kWidth, kHeight);
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
        LocalizedTextTable::Get().Reload();
        AnimationLibrary::Get().Load();
        SetTimeSource([this] { return now_; });
        SetScreenSize(kWidth, kHeight);
        Camera::SetScreenSize(kWidth, kHeight);
        GetUICamera().SetPosition({kWidth / 2, kHeight / 2}, true);
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
        PreloadStartupImages();
        RegisterStartupScenes();
        SceneManager::Get().Init();
        PatchManager::Create();
    }

    void TearDown() override {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
        AnimationLibrary::Get().Clear();
        GlTestContext::ResetGraphics();
        SystemFontText::Clear();
        SetTimeSource({});
        StartupTest::TearDown();
    }

    // Draws the stack and saves the frame under the test's name.
    RgbaImage Shot() {
        return GlTestContext::DrawSceneStack(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    void Step(int64_t ms) {
        now_ += ms;
        SceneManager::Get().ProcessCommands();
    }

    // Frames of 16 ms, each updating the scenes, until `frames` have run or `until` holds.
    void RunFrames(int frames, const std::function<bool()>& until = {}) {
        for (int i = 0; i < frames && !(until && until()); ++i) {
            now_ += 16;
            SceneManager::Get().Update();
        }
    }

    // The title after its patch check and the login, waiting for the tap, its tap message in the
    // visible half of the blink.
    void ShowTitleWaitingForTap() {
        SceneManager::Get().ReplaceScene("Title");
        Step(0);
        Step(16);
        auto* title = SceneManager::Get().GetScene<SceneTitle>("Title");
        title->OnDraw({0, 0});
        Step(1001);
        title->OnDraw({0, 0});  // the post-patch sequence: the download panel goes
        Step(16);
        ASSERT_TRUE(title->PatchApplied());
        SceneManager::Get().CloseScene("Loading", true);
        title->waitingForTap = true;
        // The tap message's shown half of its blink, later than the steps above.
        now_ = 7000000 + 4 * SceneTitle::kBlinkPeriodMs + 500;
        title->OnDraw({0, 0});
    }

    static bool AnyPixelDiffers(const RgbaImage& frame, int left, int top, int right, int bottom,
                                uint32_t from) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (GlTestContext::PixelAt(frame, x, y) != from) return true;
            }
        }
        return false;
    }

    // A notice due now, listed first, in the given layout.
    NoticeEntry DueNotice(int32_t id, int32_t type) const {
        NoticeEntry e;
        e.id = id;
        e.displayOrder = 1;
        e.type = type;
        e.isListed = true;
        e.displayEndDate = now_ / 1000 + 100;
        e.text = "新的龙蛋活动开始了！";
        return e;
    }

    // The title opens the patch panel over itself on its first steps.
    ScenePatchDownload* OpenPatchPanel() {
        SceneManager::Get().ReplaceScene("Title");
        Step(0);
        Step(16);
        return SceneManager::Get().GetScene<ScenePatchDownload>("PatchDownload");
    }

    int64_t now_ = 7000000;
};

TEST_F(StartupRenderTest, PatchDownload) {
    ScenePatchDownload* download = OpenPatchPanel();
    ASSERT_NE(download, nullptr);
    for (int k = 1; k <= 45; ++k)
        download->SetProgress(static_cast<float>(k) * 0.01f);  // as the poller climbs
    const RgbaImage frame = Shot();
    EXPECT_EQ(download->Phase(), 2);
    // The panel's dark strip with the percent text on it.
    const uint32_t strip = GlTestContext::PixelAt(frame, 335, 600);
    EXPECT_TRUE(AnyPixelDiffers(frame, 560, 566, 610, 598, strip)) << "the percent text is drawn";
    // The stage is said in words before its pictogram and the dots, not by an icon alone.
    EXPECT_TRUE(AnyPixelDiffers(frame, 300, 566, 380, 598, strip)) << "the stage's words are drawn";
    // A bar beside the percent fills with it: 45 % of its inner width, drawn, the rest still dark.
    const UIElement* track = download->GetChild("Background_PatchDownload")->GetChild("progress_track");
    ASSERT_NE(track, nullptr);
    const UIElement* fill = track->GetChild("progress_fill");
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(track->IsRender());
    const int32_t inner = track->GetSize().width - 2 * fill->GetPosition().x;
    EXPECT_EQ(fill->GetSize().width, inner * 45 / 100);
    const UIPoint at = fill->GetAbsolutePosition();
    const uint32_t filled = GlTestContext::PixelAt(frame, at.x + 2, at.y + 4);
    const uint32_t empty = GlTestContext::PixelAt(frame, at.x + inner - 2, at.y + 4);
    EXPECT_NE(filled, empty) << "the filled part differs from the part still to fill";
    download->SetProgress(1.0f);
    EXPECT_EQ(fill->GetSize().width, inner);
}

// While the patch check has not started its download the percent is hidden, and the bar with it.
TEST_F(StartupRenderTest, PatchBarWaitsForTheDownload) {
    ScenePatchDownload* download = OpenPatchPanel();
    ASSERT_NE(download, nullptr);
    download->SetProgress(0.0f);
    const UIElement* track = download->GetChild("Background_PatchDownload")->GetChild("progress_track");
    ASSERT_NE(track, nullptr);
    EXPECT_FALSE(track->IsRender());
    EXPECT_EQ(track->GetChild("progress_fill")->GetSize().width, 0);
}

TEST_F(StartupRenderTest, Title) {
    ASSERT_NO_FATAL_FAILURE(ShowTitleWaitingForTap());
    const RgbaImage frame = Shot();
    const uint32_t sky = GlTestContext::PixelAt(frame, 900, 300);
    EXPECT_NE(sky, 0xFF000000u) << "the background covers the screen";
    EXPECT_TRUE(AnyPixelDiffers(frame, 12, 10, 300, 34, sky)) << "the version line";
    EXPECT_TRUE(AnyPixelDiffers(frame, 352, 500, 608, 532, sky)) << "the tap message";
    EXPECT_TRUE(AnyPixelDiffers(frame, 320, 120, 640, 260, sky)) << "the logo";
    // The meadow reaches the bottom edge: no black band runs along it.
    for (int y = kHeight - 12; y < kHeight; ++y)
        EXPECT_NE(GlTestContext::PixelAt(frame, 100, y), 0xFF000000u) << "row " << y;
}

// The whole title screen against its golden image: fixed clock and versions, the tap message shown.
TEST_F(StartupRenderTest, TitleMatchesGoldenImage) {
    ASSERT_NO_FATAL_FAILURE(ShowTitleWaitingForTap());
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "startup/golden_title.png"));
}
// The publisher's logo once its fade-in has run, before the studio's logo takes over.
TEST_F(StartupRenderTest, PublisherLogoMatchesGoldenImage) {
    SceneManager::Get().ReplaceScene("Logo");
    Step(0);
    RunFrames(60);
    auto* logo = SceneManager::Get().GetScene<SceneLogo>("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Step(), 1);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "startup/golden_logo_publisher.png"));
}
// The studio's logo once the publisher's has had its time and the second fade-in has run.
TEST_F(StartupRenderTest, StudioLogoMatchesGoldenImage) {
    SceneManager::Get().ReplaceScene("Logo");
    Step(0);
    auto* logo = SceneManager::Get().GetScene<SceneLogo>("Logo");
    ASSERT_NE(logo, nullptr);
    RunFrames(220, [logo] { return logo->Step() == 2; });
    ASSERT_EQ(logo->Step(), 2);
    RunFrames(60);
    EXPECT_EQ(logo->Step(), 2);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "startup/golden_logo_studio.png"));
}
// Step 4's second page; the picture switched to its second motion when the first ended.
TEST_F(StartupRenderTest, Prologue) {
    SceneManager::Get().ReplaceScene("Prologue");
    Step(0);
    auto* prologue = SceneManager::Get().GetScene<ScenePrologue>("Prologue");
    ASSERT_NE(prologue, nullptr);
    Step(1000);
    prologue->OnDraw({0, 0});
    auto* box = dynamic_cast<UISpriteBox*>(prologue->GetChild("Main_Sprite"));
    ASSERT_NE(box, nullptr);
    prologue->OnAnimationEnd(&box->GetSprite());
    EXPECT_EQ(box->GetSprite().GetCurrentMotion().name, "stand_01");
    prologue->GotoStep(2);
    prologue->OnAnimationEnd(&box->GetSprite());
    EXPECT_EQ(box->GetSprite().GetCurrentMotion().name, "stand_00");  // only steps 1 and 4 switch
    prologue->GotoStep(4);
    Step(1000);
    prologue->OnTouchRelease(1, {0, 0}, 0);
    EXPECT_EQ(prologue->Page(), 1);
    for (int i = 0; i < 60; ++i) {  // the fades run their course
        now_ += 16;
        SceneManager::Get().Update();
    }
    const RgbaImage frame = Shot();
    const uint32_t paper = GlTestContext::PixelAt(frame, 20, 320);
    EXPECT_NE(paper, 0xFF000000u) << "the background covers the screen";
    EXPECT_TRUE(AnyPixelDiffers(frame, 260, 90, 700, 390, paper)) << "the picture";
    EXPECT_TRUE(AnyPixelDiffers(frame, 100, 560, 860, 600, paper)) << "the story text";
}
// A bottom-centred notice with its period over a backdrop.
TEST_F(StartupRenderTest, NoticePopup) {
    NoticeManager::Create();
    NoticeEntry e = DueNotice(1, SceneNoticePopup::kTypeBottomCentred);
    e.isDisplayDate = true;
    e.startDate = now_ / 1000 - 3600;
    e.endDate = now_ / 1000 + 7 * 86400;
    NoticeManager::Get().AddIfNew(e);
    std::filesystem::copy_file(SourceAssetsFolder() + "/notice_sample.png",
                               folders_.Caches() + "/notice_1.png");
    SceneManager::Get().ReplaceScene("NoticePopup");
    Step(0);
    auto* popup = SceneManager::Get().GetScene<SceneNoticePopup>("NoticePopup");
    ASSERT_EQ(popup->Notice().id, 1);
    UIElement* image = popup->GetChild("TypeB_NoticePopup")->GetChild("NoticeImage_NoticePopup");
    // 480 x 320 in a 560 x 310 frame at (30, 30): centred across, bottom on the frame's bottom.
    EXPECT_EQ(image->GetPosition().x, 70);
    EXPECT_EQ(image->GetPosition().y, 20);
    const RgbaImage frame = Shot();
    const uint32_t paper = GlTestContext::PixelAt(frame, 180, 500);
    EXPECT_TRUE(AnyPixelDiffers(frame, 210, 410, 750, 440, paper)) << "the period text";
    EXPECT_TRUE(AnyPixelDiffers(frame, 210, 444, 750, 500, paper)) << "the message";
}

// A notice whose downloaded picture cannot be read shows the layout's own banner in the picture's
// frame rather than an empty box.
TEST_F(StartupRenderTest, NoticePopupWithADamagedPicture) {
    NoticeManager::Create();
    const NoticeEntry e = DueNotice(2, SceneNoticePopup::kTypeStretched);
    NoticeManager::Get().AddIfNew(e);
    TempFolders::Write(folders_.Caches() + "/" + e.ImageName(), "\x89PNG\r\n\x1a\n");  // cut short
    SceneManager::Get().ReplaceScene("NoticePopup");
    Step(0);
    auto* popup = SceneManager::Get().GetScene<SceneNoticePopup>("NoticePopup");
    ASSERT_EQ(popup->Notice().id, 2);
    auto* image = dynamic_cast<UIPanelImage*>(
        popup->GetChild("TypeA_NoticePopup")->GetChild("NoticeImage_NoticePopup"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageName(), SceneNoticePopup::kDefaultBanner);
    EXPECT_NE(TextureManager::GetTexture(SceneNoticePopup::kDefaultBanner), nullptr);
    const RgbaImage frame = Shot();
    // The banner's frame (x 200..760, y 90..400 on screen) is drawn, and not in one colour.
    const uint32_t corner = GlTestContext::PixelAt(frame, 205, 95);
    EXPECT_TRUE(AnyPixelDiffers(frame, 200, 90, 760, 400, corner)) << "the banner's picture";
    EXPECT_NE(corner, GlTestContext::PixelAt(frame, 180, 80)) << "the banner, not the popup's frame";
}
}  // namespace
