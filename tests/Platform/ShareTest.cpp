// Sharing to the messaging service: the capture and its thumbnail, the message, incoming URLs, the
// service's answers, and the share reward reply 70000.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "App/AppConfig.h"
#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/LinuxSocialShare.h"
#include "Platform/ServerMessageHandlerShare.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/GlTestContext.h"
#include "support/PlatformTestBed.h"
#include "support/ProbeScene.h"
#include "support/SocialShareDouble.h"
#include "support/TempFolders.h"
#include "support/WaitingFifo.h"

namespace {
// Runs the share path from the tap to the reward with a double in place of the messaging service.
// A share captures the current frame, sends it as a thumbnail with texts and a link, and brings
// the field's share buttons back whether or not anything was sent. Answers wait in the service
// until DeliverShareEvents hands them on; a successful send then queues the reward request, whose
// reply the handler turns into flying rewards. Tests that share need an OpenGL context and the
// field from StartFieldOverPattern, while those on answers, URLs and replies do without. The last
// test uses the Linux service itself.
constexpr int kShotWidth = 200;  // landscape, as the game's framebuffer
constexpr int kShotHeight = 100;
// Colours are held with red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque
// red and 0xFFFF0000 opaque blue.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        bed_ = std::make_unique<PlatformTestBed>();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        AppConfig::Get().Set("wechat_app_id", "wxtest");
        AppConfig::Get().Set("share_link_url", "http://share.example/town");
        // The platform singleton takes over the double; share_ only borrows it and is not valid
        // after TearDown passes nullptr.
        auto share = std::make_unique<SocialShareDouble>();
        share_ = share.get();
        TandrelPlatformIOS::sharedInstance().SetSocialShare(std::move(share));
        // The reward test expects its drops at the middle of this size, 100 by 50. TearDown puts
        // the design size back for other tests.
        SetScreenSize(kShotWidth, kShotHeight);
        GameStateManager& state = GameStateManager::Get();
        state.ownAccountNo = 5001;
        state.towns[5001] = std::make_unique<TownObject>();
        state.towns[5001]->accountNo = 5001;
        RegisterShareReplyHandler();
    }
    void TearDown() override {
        TandrelPlatformIOS::sharedInstance().SetSocialShare(nullptr);
        // The reward test installs a callback that refers to a local list, which is gone by now,
        // so the singleton must not keep it.
        TandrelManager::Get().dropFieldReward = nullptr;
        SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
        // Tests that never called StartFieldOverPattern have no scene manager to shut down.
        if (sceneManagerStarted_) {
            SceneManager::Get().Shutdown();
            SceneManager::ClearRegisteredScenes();
            GlTestContext::ResetGraphics();
        }
        bed_.reset();
    }

    // A town field whose share buttons the share hid, over a frame red on top and blue below.
    void StartFieldOverPattern() {
        // The context has to exist before the scenes start and the pattern is drawn.
        GlTestContext::Ensure(kShotWidth, kShotHeight);
        Camera::SetScreenSize(kShotWidth, kShotHeight);
        SceneManager::ClearRegisteredScenes();
        ProbeScene::Register("MainField", [](ProbeScene& field) {
            for (const char* name : {"ShareToWXF", "ShareToWXFC"})
                field.AddChild(std::make_unique<UIElement>(name));
        });
        SceneManager::Get().Init();
        // Set right after Init, so that TearDown shuts the manager down even if a later step
        // fails.
        sceneManagerStarted_ = true;
        SceneManager::Get().OpenScene("MainField");
        // OpenScene only queues the opening. Until the commands are processed there is no field to
        // find, and SetShareButtons would have nothing to work on.
        SceneManager::Get().ProcessCommands();
        SetShareButtons(false);
        // The whole frame becomes blue, then the upper 50 of 100 rows red. Two different halves
        // let a test tell an upright capture from one that is upside down.
        GlTestContext::ClearFrame(kBlue);
        DrawSolidRect(0, 0, kShotWidth, kShotHeight / 2, kRed);
        FinishFrameDrawing();
    }

    // Needs the field to be open, since the scene and the buttons it finds are used directly.
    void SetShareButtons(bool shown) {
        const Scene* field = SceneManager::Get().FindScene("MainField");
        for (const char* name : {"ShareToWXF", "ShareToWXFC"})
            SceneManager::FindChildByName(field, name, true)->SetRender(shown);
    }
    // True only when both buttons are visible, so one left hidden is noticed.
    bool ShareButtonsShown() const {
        const Scene* field = SceneManager::Get().FindScene("MainField");
        return SceneManager::FindChildByName(field, "ShareToWXF", true)->IsRender() &&
               SceneManager::FindChildByName(field, "ShareToWXFC", true)->IsRender();
    }

    // Calls the handler directly, without the dispatcher, and returns its result code: 0 for an
    // accepted reply, -404 for a refused one.
    int Reply(const std::string& json) {
        PropertyTree tree;
        EXPECT_TRUE(tree.Parse(json));
        return HandleEventShareToWeixin(ServerMessageHandler::Get(), tree);
    }

    std::unique_ptr<PlatformTestBed> bed_;
    SocialShareDouble* share_ = nullptr;
    bool sceneManagerStarted_ = false;
};

TEST_F(ShareTest, TheTownShareSendsAnUprightFifthSizeThumbnailAndShowsTheButtonsAgain) {
    REQUIRE_GL_CONTEXT();
    StartFieldOverPattern();
    SceneLoading* loading = SceneManager::Get().GetSceneLoading();
    ASSERT_NE(loading, nullptr);
    // A value of the test's own, so that a delay changed for the capture and not put back would
    // show.
    loading->delayMs = 250;
    EXPECT_TRUE(TandrelManager::Get().PostWXShare(0, "家园快照"));
    EXPECT_EQ(loading->delayMs, 250) << "the Loading delay is put back after the capture";
    EXPECT_TRUE(ShareButtonsShown());
    ASSERT_EQ(share_->sent.size(), 1u);
    const ShareMessage& message = share_->sent[0];
    EXPECT_EQ(message.title, "Zorblin");
    EXPECT_EQ(message.description, "让我们一起来打造小龙的梦幻乐园吧！");
    EXPECT_EQ(message.url, "http://share.example/town");
    EXPECT_EQ(message.target, 0);
    // A fifth of 200 by 100 is 40 by 20.
    ASSERT_EQ(message.thumbnail.width, kShotWidth / 5);
    ASSERT_EQ(message.thumbnail.height, kShotHeight / 5);
    // Row 2 lies in the upper ten rows and row 18 in the lower ten, both away from the edge where
    // scaling may mix the colours. OpenGL reads frames from the bottom row up, so without a flip
    // the two would be swapped.
    EXPECT_EQ(GlTestContext::PixelAt(message.thumbnail, 3, 2), kRed) << "the top stays on top";
    EXPECT_EQ(GlTestContext::PixelAt(message.thumbnail, 3, kShotHeight / 5 - 2), kBlue);
}

TEST_F(ShareTest, TargetsTitlesAndShareIds) {
    REQUIRE_GL_CONTEXT();
    StartFieldOverPattern();
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    platform.postWXShare(1, "幼龙诞生");
    ASSERT_EQ(share_->sent.size(), 1u);
    EXPECT_EQ(share_->sent[0].title, "《Zorblin》最轻松好玩的养成游戏，快一起来吧！");
    EXPECT_EQ(share_->sent[0].description, "萌萌哒的小龙诞生了！快去祝贺他吧！快来下载游戏一起玩吧！");
    share_->InjectResponse(kShareRespSendMessage, -2);  // answered: the next share may go
    // The injected answer takes effect here, not when it is injected. Its code -2 is no success,
    // yet it counts as an answer and frees the next share.
    platform.DeliverShareEvents();
    platform.postWXShare(5, "幼龙诞生");
    EXPECT_EQ(platform.ShareTarget(), 1) << "target 5 keeps the previous target";
    EXPECT_EQ(share_->sent.back().title, "《Zorblin》最轻松好玩的养成游戏，快一起来吧！");
    // The earlier shares made the buttons visible, so they are hidden again to show that this call
    // brings them back too.
    SetShareButtons(false);
    platform.postWXShare(0, "unknown");
    EXPECT_EQ(share_->sent.size(), 2u) << "another share id sends nothing";
    EXPECT_TRUE(ShareButtonsShown());
}

// A double tap opens one share: a share sent and not yet answered holds the next back, and the
// buttons come back all the same. The answer, or the game coming back from the messaging
// application without one, lets the next share go.
TEST_F(ShareTest, ASecondShareWaitsUntilTheFirstIsAnsweredOrTheGameIsBack) {
    REQUIRE_GL_CONTEXT();
    StartFieldOverPattern();
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    TandrelManager::Get().PostWXShare(0, "家园快照");
    // Hidden once more because the first share has already shown them; otherwise the check after
    // the refused share would prove nothing.
    SetShareButtons(false);
    EXPECT_FALSE(TandrelManager::Get().PostWXShare(1, "家园快照"));
    EXPECT_EQ(share_->sent.size(), 1u) << "one share open";
    EXPECT_TRUE(ShareButtonsShown());
    platform.DeliverShareEvents();  // nothing answered yet
    TandrelManager::Get().PostWXShare(1, "家园快照");
    EXPECT_EQ(share_->sent.size(), 1u);

    share_->InjectResponse(kShareRespSendMessage, 0);
    platform.DeliverShareEvents();
    // The two shares held back were dropped, not stored: after the answer this new one makes the
    // count 2, not 4.
    TandrelManager::Get().PostWXShare(1, "家园快照");
    ASSERT_EQ(share_->sent.size(), 2u) << "answered";
    EXPECT_EQ(share_->sent[1].target, 1);

    platform.ShareReturned();  // never answered, but the player is back
    TandrelManager::Get().PostWXShare(0, "家园快照");
    EXPECT_EQ(share_->sent.size(), 3u) << "back without an answer";
}

// The missing application is noticed before anything is sent: the player gets one popup with a
// confirm button.
TEST_F(ShareTest, WithoutTheMessagingApplicationAPopupShowsAndTheButtonsComeBack) {
    REQUIRE_GL_CONTEXT();
    StartFieldOverPattern();
    share_->installed = false;
    TandrelManager::Get().PostWXShare(0, "家园快照");
    EXPECT_TRUE(share_->sent.empty());
    ASSERT_EQ(bed_->recorder.popups.size(), 1u);
    EXPECT_EQ(bed_->recorder.popups[0].message, "您尚未安装“微信”，请安装后使用该功能！");
    EXPECT_EQ(bed_->recorder.popups[0].buttons.at(0).text, "确定");
    EXPECT_TRUE(ShareButtonsShown());
}

TEST_F(ShareTest, OnlyASuccessfulSendAsksForTheReward) {
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    // Three events that must not pay: a send that failed, a request that is not a response, and a
    // successful response of another type.
    share_->InjectResponse(kShareRespSendMessage, -2);
    share_->InjectRequest(kShareReqLaunch);
    share_->InjectResponse(7, 0);
    platform.DeliverShareEvents();
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    share_->InjectResponse(kShareRespSendMessage, 0);
    platform.DeliverShareEvents();
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    // 70000 is the message whose reply the reward test below feeds to the handler.
    EXPECT_EQ(NetworkUnit::Get().Queued()[0].messageId, 70000);
}

// The scheme is the application id set in SetUp. The result is true in all three cases, so it does
// not tell whether the service got the URL; the double's list does.
TEST_F(ShareTest, IncomingUrlsReachTheServiceOnlyUnderItsScheme) {
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    EXPECT_TRUE(platform.handleUrl("no-scheme"));
    EXPECT_TRUE(platform.handleUrl("other://resp"));
    EXPECT_TRUE(share_->urls.empty());
    EXPECT_TRUE(platform.handleUrl("wxtest://resp?errCode=0"));
    EXPECT_EQ(share_->urls, std::vector<std::string>{"wxtest://resp?errCode=0"});
}

TEST_F(ShareTest, TheRewardReplyGrantsAllButKinds98And99AtTheScreenCentre) {
    struct Drop {
        int32_t kind, id, count, x, y;
    };
    std::vector<Drop> drops;
    // The fourth argument is left unnamed because no check uses it. The list is captured by
    // reference, so the callback must not outlive this test.
    TandrelManager::Get().dropFieldReward = [&](int32_t kind, int32_t id, int32_t count, int32_t, int32_t x,
                                                int32_t y) {
        drops.push_back({kind, id, count, x, y});
    };
    EXPECT_EQ(Reply(R"({"S":0,"E":{"WEIXIN":[{"REWARD":{"OBJECT_KIND":98,"REF_ID":1,"CNT":9}},
        {"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":5}},{"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":0}},
        {"REWARD":{"OBJECT_KIND":99,"REF_ID":2,"CNT":1}},{"REWARD":{"OBJECT_KIND":11,"REF_ID":-1,"CNT":2}},
        {"REWARD":{"OBJECT_KIND":6,"REF_ID":3,"CNT":2}}]}})"),
              0);
    // The 0 rubies are nothing to show; the item no table names and the XP no level table bounds
    // (this town has no tables) are refused by the town, so they fly nowhere.
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].count, 5);
    EXPECT_EQ(drops[0].x, kShotWidth / 2);
    EXPECT_EQ(drops[0].y, kShotHeight / 2);
    int rewards = 0;
    for (const std::string& line : bed_->AnalyticsLines())
        rewards += line.find("\"reward\"") != std::string::npos;
    // Two entries of kind 5 are applied, with counts 5 and 0, but only the first leaves a line in
    // the log.
    EXPECT_EQ(rewards, 1) << "CNT 0 is applied but not reported";

    // A status other than 0 refuses the reply.
    EXPECT_EQ(Reply(R"({"S":-3})"), -404);
    // Builds 1000 well-formed entries, with a comma before each but the first, so it is the length
    // alone that makes the reply unacceptable.
    std::string many = R"({"S":0,"E":{"WEIXIN":[)";
    for (int i = 0; i < 1000; ++i)
        many += std::string(i ? "," : "") + R"({"REWARD":{"OBJECT_KIND":6,"REF_ID":3,"CNT":1}})";
    drops.clear();
    EXPECT_EQ(Reply(many + "]}}"), -404) << "a list past the bound is a damaged reply";
    EXPECT_TRUE(drops.empty());
    // A successful reply without any rewards is valid and grants nothing.
    EXPECT_EQ(Reply(R"({"S":0})"), 0);
}

// This system records each share with its thumbnail in Caches: a FIFO left at the thumbnail's name
// froze the game at every tap on a share button. It is left alone at once, and the share still goes.
TEST(LinuxShareRecord, AFifoAtTheThumbnailsNameNeitherHoldsTheShareNorIsWritten) {
    // Declared first and so destroyed last, after the FIFO and the service that work with files.
    const TempFolders folders;
    const WaitingFifo fifo(GetCachesPath(LinuxSocialShare::kThumbnailFile));
    ASSERT_TRUE(fifo.Made());
    LinuxSocialShare share;
    ASSERT_TRUE(share.Register("wxtest", ""));
    ShareMessage message;
    message.title = "town";
    message.thumbnail.width = 2;
    message.thumbnail.height = 2;
    // 2 by 2 pixels of 4 bytes each are 16 bytes. The thumbnail must not be empty, or there would
    // be nothing to write at the FIFO's name.
    message.thumbnail.pixels.assign(16, 0xFF);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(share.Send(message));
    EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2);
    EXPECT_EQ(std::filesystem::status(fifo.Path()).type(), std::filesystem::file_type::fifo);
    // The log line is still written, so skipping the thumbnail does not lose the record of the
    // share.
    EXPECT_NE(ReadWholeFile(GetCachesPath(LinuxSocialShare::kLogFile)).find("\"town\""), std::string::npos);
}

}  // namespace
