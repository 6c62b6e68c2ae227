#include "App/AppConfig.h"
#include "App/ApplicationExit.h"
#include "App/Clock.h"
#include "App/ResourceFolders.h"
#include "App/Sound/SoundManager.h"
#include "Network/NetworkUnit.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "Scene/GameScene/Startup/StartupScenes.h"
#include "StartupTestSupport.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UITemplateStore.h"

namespace {
class TitleTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        WriteCachesVersions("CSV-Version:12\nPatch-Version:3\n");
        SetTimeSource([this] { return now_; });
        SetExitHandler([this](int status) { exits_.push_back(status); });
        GameStateManager::Get().prologuePending = false;
        ResetScenes();
        StartScenes();
        PatchManager::Create();
        NetworkUnit::Get().ResetNetwork();
        SceneCalls::Get().replaceScene = [](const std::string& scene) {
            SceneManager::Get().ReplaceScene(scene);
        };
    }

    void TearDown() override {
        ResetScenes();
        SceneCalls::Get().Reset();
        NetworkUnit::Get().ResetNetwork();
        SetExitHandler({});
        SetTimeSource({});
        StartupTest::TearDown();
    }

    static void StartScenes() {
        RegisterStartupScenes();
        for (const char* name : {"Prologue", "MainField", "Option"}) {
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        }
        SceneManager::Get().Init();
    }

    static void ResetScenes() {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
    }

    SceneTitle& Title() { return *SceneManager::Get().GetScene<SceneTitle>("Title"); }
    ScenePatchDownload& Download() {
        return *SceneManager::Get().GetScene<ScenePatchDownload>("PatchDownload");
    }

    // Opens the title and runs its first frame's commands, at the time `openedAt`.
    void OpenTitle() {
        openedAt_ = now_;
        SceneManager::Get().ReplaceScene("Title");
        SceneManager::Get().ProcessCommands();
        SceneManager::Get().ProcessCommands();
    }

    // One frame at `ms` after the opening: the title's draw hook, then the queued commands.
    void FrameAt(int64_t ms) {
        now_ = openedAt_ + ms;
        if (SceneManager::Get().IsOnStack("Title")) Title().OnDraw({0, 0});
        SceneManager::Get().ProcessCommands();
    }

    std::string MessageImage() {
        auto* image = dynamic_cast<UIPanelImage*>(Download().GetChild("img_message"));
        return image ? image->GetImageName() : "";
    }

    int64_t now_ = 5000000;
    int64_t openedAt_ = 0;
    std::vector<int> exits_;
};

TEST_F(TitleTest, VersionLineShowsTheVersionsInForce) {
    OpenTitle();
    UIElement* panel = Title().GetChild("VersionPanel_Title");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetChild("version")->GetText(), "Ver. 1.1.2 - [csv:12,patch:3] Live");
}

// The login reply and the platform's notices reach the title through Get(), also when they come
// before start-up has made the screens: that title is the one then shown, flags and all.
TEST_F(TitleTest, GetAnswersTheShownTitleAndKeepsWhatWasSetBeforeStartUp) {
    EXPECT_EQ(&SceneTitle::Get(), &Title());
    ResetScenes();
    SceneTitle::Get().waitingForTap = true;
    StartScenes();
    EXPECT_EQ(&SceneTitle::Get(), &Title());
    EXPECT_TRUE(Title().waitingForTap);
}

// The output and the first buttons' sounds are made ready when the title starts its resources,
// beside the frames: the first press then pays no opening of the output in its own frame.
TEST_F(TitleTest, TheFirstButtonSoundsAreReadyBeforeTheTitleTakesATap) {
    vesk::SoundManager::CreateGlobal();
    vesk::SoundManager& sound = vesk::SoundManager::Get();
    OpenTitle();
    FrameAt(0);
    FrameAt(1000);
    sound.WaitForPreparation();
    EXPECT_FALSE(sound.HasOpenDevice()) << "nothing opens before the resources start";
    FrameAt(1001);
    ASSERT_TRUE(Title().ResourcesStarted());
    sound.WaitForPreparation();
    EXPECT_TRUE(sound.HasOpenDevice());
    EXPECT_TRUE(sound.IsEffectLoaded("Sound_UI_005")) << "the button press";
    EXPECT_TRUE(sound.IsEffectLoaded("Sound_UI_006")) << "the close";
    EXPECT_TRUE(sound.PlayedSounds().empty());
    vesk::SoundManager::DestroyGlobal();
}

// Nothing to patch: the check ends inside the opening, yet the reload waits for the resources.
TEST_F(TitleTest, PostPatchSequenceWaitsForTheResourceMarks) {
    OpenTitle();
    EXPECT_TRUE(SceneManager::Get().IsOnStack("PatchDownload"));
    FrameAt(0);
    EXPECT_TRUE(Title().PatchFinished());
    FrameAt(800);
    EXPECT_EQ(MessageImage(), "update.png");
    FrameAt(801);
    EXPECT_EQ(MessageImage(), "loadingres.png");
    FrameAt(1000);
    EXPECT_FALSE(Title().ResourcesStarted());
    EXPECT_FALSE(Title().PatchApplied());
    FrameAt(1001);
    EXPECT_TRUE(Title().ResourcesStarted());
    EXPECT_TRUE(Title().PatchApplied());
    EXPECT_FALSE(SceneManager::Get().IsOnStack("PatchDownload"));
    EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading"));  // the login started by itself
    UIElement* message = Title().GetChild("pnl_title_message");
    EXPECT_TRUE(message->IsRender());
    // Before the login reply the prompt stays hidden under whatever popup the login raises.
    EXPECT_FALSE(message->GetChild("img_message")->IsRender());
    FrameAt(1801);
    EXPECT_FALSE(message->GetChild("img_message")->IsRender());
}

// A switch to another account runs the whole road again in the same process; its check finds
// nothing new to patch, and the title must still leave "PatchDownload" and log in.
TEST_F(TitleTest, SwitchUserRunsTheRoadAgainWhenNothingIsLeftToPatch) {
    OpenTitle();
    FrameAt(1001);
    ASSERT_TRUE(Title().PatchApplied());
    SceneManager::Get().CloseScene("Loading", true);
    Title().SwitchUser();
    EXPECT_FALSE(Title().PatchApplied());
    for (const int64_t ms : {1100, 1116, 2200, 2216})
        FrameAt(ms);  // the queued replacement rebuilds the title
    EXPECT_TRUE(Title().PatchApplied());
    EXPECT_FALSE(SceneManager::Get().IsOnStack("PatchDownload"));
    EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading"));
}

TEST_F(TitleTest, TapMessageBlinksAndTheTapLeadsOn) {
    OpenTitle();
    FrameAt(1001);
    Title().waitingForTap = true;
    UIElement* image = Title().GetChild("pnl_title_message")->GetChild("img_message");
    now_ = 8000000;  // a multiple of 800
    Title().OnDraw({0, 0});
    EXPECT_FALSE(image->IsRender());
    now_ += 399;
    Title().OnDraw({0, 0});
    EXPECT_FALSE(image->IsRender());
    now_ += 1;
    Title().OnDraw({0, 0});
    EXPECT_TRUE(image->IsRender());

    EXPECT_EQ(Title().MsgProc("LoginButton_Title", 0, nullptr), 1);  // a press does nothing
    EXPECT_TRUE(Title().waitingForTap);
    GameStateManager::Get().prologuePending = true;
    EXPECT_EQ(Title().MsgProc("OptionButton_Title", 2, nullptr), 1);  // any widget leads on
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Prologue");
}

TEST_F(TitleTest, ExitCommandsLeaveThroughTheExitHook) {
    OpenTitle();
    for (const char* command : {"QuitApplication", "ReloginForPatch", "GotoUpdate"}) {
        exits_.clear();
        Title().OnPopupResult(command);
        EXPECT_EQ(exits_, std::vector<int>{0}) << command;
    }
}

TEST_F(TitleTest, RetryAndSessionExpiryLogInOnceThroughTheRebuiltTitle) {
    OpenTitle();
    FrameAt(1001);
    for (const char* command : {"NetworkRetry;1000", "NetworkRetry", "SessionExpireRelogin"}) {
        SceneManager::Get().CloseScene("Loading", true);
        TandrelManager::Get().memberNo = 10001;
        Title().OnPopupResult(command);
        EXPECT_EQ(TandrelManager::Get().memberNo, -1) << command;  // logged out
        EXPECT_TRUE(Title().autoLogin) << command;
        FrameAt(2000);
        FrameAt(2016);
        EXPECT_FALSE(Title().autoLogin) << command;  // the rebuilt title pressed login itself
        EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading")) << command;
    }
}

TEST_F(TitleTest, RetryWhileTheTownIsShownSendsARelogin) {
    AppConfig& config = AppConfig::Get();
    config.Set("server_aes_key", "dragontown-key16");
    config.Set("signature_salt", "sample-salt0");
    config.Set("server_http", "http://127.0.0.1:9/");
    NetworkUnit::Get().LoadSettings();
    OpenTitle();
    SceneManager::Get().ReplaceScene("MainField");
    SceneManager::Get().ProcessCommands();
    TandrelManager::Get().memberNo = 10001;
    TandrelManager::Get().nickname = "Nick";
    const size_t before = NetworkUnit::Get().Queued().size();
    Title().OnPopupResult("NetworkRetry;1000");
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), before + 1);
    EXPECT_EQ(NetworkUnit::Get().Queued().back().action, "relogin");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_EQ(TandrelManager::Get().memberNo, 10001);  // no logout
    Title().OnPopupResult("NetworkRetr");              // eleven characters: not the command
    EXPECT_EQ(NetworkUnit::Get().Queued().size(), before + 1);
}

TEST_F(TitleTest, TestButtonsNeedAnAccountFromTheSettings) {
    OpenTitle();
    EXPECT_EQ(Title().GetChild("TestButton_Title"), nullptr);
    EXPECT_EQ(Title().GetChild("VoroLoginButton_Title"), nullptr);
    EXPECT_EQ(Title().MsgProc("TestButton_Title", 2, nullptr), 1);
    SceneManager::Get().ProcessCommands();
    EXPECT_NE(SceneManager::Get().GetSceneNameFromTop(0), "Prologue");

    AppConfig::Get().Set("test_login_account", "tester");
    SceneManager::Get().ReplaceScene("Title");
    SceneManager::Get().ProcessCommands();
    EXPECT_NE(Title().GetChild("TestButton_Title"), nullptr);
    Title().MsgProc("TestButton_Title", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Prologue");
}
}  // namespace
