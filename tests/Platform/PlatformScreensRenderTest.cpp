// The login popup and the switch-user alert drawn from the bundle's templates into a headless
// frame; each frame is saved as build/test-shots/<test>.png for a look.
#include <gtest/gtest.h>

#include <filesystem>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SystemFontText.h"
#include "Graphics/TextureManager.h"
#include "Network/NetworkServices.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PlatformStartup.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Platform/PlatformScenes.h"
#include "Scene/GameScene/Platform/SceneLoginPopup.h"
#include "Scene/GameScene/Platform/SceneSwitchUserAlert.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/GlTestContext.h"
#include "support/PlatformTestBed.h"
#include "support/TempFolders.h"

namespace {
// The window's size, the design screen the templates are laid out for.
constexpr int kWidth = kDesignScreenWidth;
constexpr int kHeight = kDesignScreenHeight;
constexpr uint32_t kBackground = 0xFF704020u;  // what lies under the popups

class PlatformScreensRender : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT(kWidth, kHeight);
        SetTimeSource([this] { return now_; });
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
        Camera::SetScreenSize(kWidth, kHeight);
        GetUICamera().SetPosition({kWidth / 2, kHeight / 2}, true);
        SceneManager::ClearRegisteredScenes();
        ASSERT_TRUE(UITemplateStore::Get().Load());
        // The popups' frames and buttons are pictures of the UI sheet, which the start-up loads.
        ASSERT_EQ(PreloadStartupImages(), 11);
        StartPlatform();
        RegisterPlatformScenes();
        bed_ = std::make_unique<PlatformTestBed>();
        // Scene commands go to the real scene manager here, not to the recorder.
        NetworkServices::Get().openScene = nullptr;
        NetworkServices::Get().closeScene = nullptr;
        SceneManager::Get().Init();
        TextInputBridge::Get().InitTextFields();
    }

    void TearDown() override {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        GlTestContext::ResetGraphics();
        SystemFontText::Clear();
        bed_.reset();
        SetTimeSource(nullptr);
    }

    RgbaImage DrawAndSave() {
        SceneManager::Get().ProcessCommands();
        SceneManager::Get().Update();
        // A second on: the popup has finished opening (its frame grows in), as a player reads it.
        now_ += 1000;
        SceneManager::Get().Update();
        // Saved and filed under the screen on top, for the screens page.
        return GlTestContext::DrawSceneStack(::testing::UnitTest::GetInstance()->current_test_info()->name(),
                                             kBackground);
    }

    // How many pixels of the rectangle differ from the colour.
    static int PixelsOtherThan(const RgbaImage& frame, int left, int top, int right, int bottom,
                               uint32_t colour) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += GlTestContext::PixelAt(frame, x, y) != colour ? 1 : 0;
        return count;
    }

    int64_t now_ = 1'000'000;
    std::unique_ptr<PlatformTestBed> bed_;
};

TEST_F(PlatformScreensRender, LoginPopupShowsTheTypedNickname) {
    SceneManager::Get().OpenScene(SceneLoginPopup::kName);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(TextInputBridge::Get().IsKeyboardShown());
    ASSERT_TRUE(TextInputBridge::Get().TypeText("Ava龙"));
    const RgbaImage frame = DrawAndSave();
    const uint32_t panel = GlTestContext::PixelAt(frame, 242, 160);
    EXPECT_NE(panel, kBackground) << "the popup covers the middle";
    EXPECT_NE(GlTestContext::PixelAt(frame, 20, 20), kBackground) << "the screen behind is dimmed";
    EXPECT_EQ(GlTestContext::PixelAt(frame, 302, 282), 0xFFFFFFFFu) << "the input field";
    EXPECT_GT(PixelsOtherThan(frame, 300, 290, 660, 320, 0xFFFFFFFFu), 20) << "the typed nickname";
    EXPECT_GT(PixelsOtherThan(frame, 260, 186, 700, 222, panel), 20) << "the title";

    // Closing keeps the login where it was and takes the keyboard away.
    SceneManager::Get()
        .GetScene<SceneLoginPopup>(SceneLoginPopup::kName)
        ->MsgProc("CloseButton_LoginPopup", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(TextInputBridge::Get().IsKeyboardShown());
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "");
}

TEST_F(PlatformScreensRender, EnteringTheNicknameStartsTheLoginAgain) {
    SceneManager::Get().OpenScene(SceneLoginPopup::kName);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(TextInputBridge::Get().TypeText("Ava"));
    SceneManager::Get()
        .GetScene<SceneLoginPopup>(SceneLoginPopup::kName)
        ->MsgProc("LoginButton_LoginPopup", 2, nullptr);
    SceneManager::Get().Update();
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "");
    EXPECT_EQ(SceneTitle::Get().AccountName(), "Ava");
    EXPECT_EQ(TandrelPlatformIOS::sharedInstance().NickName(), "Ava");
    // The login ran again: with no configuration it ends in the configuration error.
    ASSERT_EQ(bed_->recorder.popups.size(), 1u);
    EXPECT_EQ(bed_->recorder.popups[0].message, "服务器配置错误");
}

TEST_F(PlatformScreensRender, SwitchUserAlertAsksAboutTheOtherTown) {
    NotificationCenter::Default().Post({kNotifySwitchUserAlert, std::string("Sample"), {}});
    auto* alert = SceneManager::Get().GetScene<SceneSwitchUserAlert>(SceneSwitchUserAlert::kName);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message, "是否切换到Sample的家园?");
    const RgbaImage frame = DrawAndSave();
    const uint32_t panel = GlTestContext::PixelAt(frame, 242, 180);
    EXPECT_NE(panel, kBackground);
    EXPECT_GT(PixelsOtherThan(frame, 260, 262, 700, 340, panel), 50) << "the question";

    // "No" changes nothing.
    alert->MsgProc("btn_no", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "");
    EXPECT_FALSE(SceneTitle::Get().autoLogin);
    EXPECT_EQ(bed_->KeychainItem("LoginId"), std::nullopt);
}

}  // namespace
