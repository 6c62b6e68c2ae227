/*
 * Covers the platform manager's account side: logging out, copying the friend list and opening
 * pages. The tests set fields on the singleton or on the services behind it, call one method and
 * read back what it recorded or passed on. The state fixture resets the manager around each test,
 * while a test that replaces a service hook or fills the platform's friend list puts it back
 * itself.
 */
#include "App/AppConfig.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

using TandrelManagerTest = StateTest;

TEST_F(TandrelManagerTest, LogoutForgetsTheAccountAndItsPendingEvents) {
    std::vector<std::string> scenes;
    // Catches the scene change instead of performing it. The lambda refers to a local vector; the
    // fixture's reset of SceneCalls drops it after the test.
    SceneCalls::Get().replaceScene = [&scenes](const std::string& scene) { scenes.push_back(scene); };
    TandrelManager& platform = TandrelManager::Get();
    platform.memberNo = 10001;
    platform.nickname = "Sample";
    AddOwnTown().nickname = "Sample";
    // Queued before the logout so that the empty queue below shows it was cleared.
    SceneMainField::Get().EventQueue().Add({"levelup", {"5"}});
    NetworkUnit::Get().SetLoginKey("session-of-sample");
    platform.OnLogout();
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), "");
    EXPECT_EQ(platform.memberNo, -1);
    EXPECT_EQ(platform.nickname, "");
    EXPECT_EQ(State().GetMyTown()->nickname, "");
    EXPECT_TRUE(QueuedEvents().empty());
    EXPECT_EQ(scenes, (std::vector<std::string>{"Title"}));
}

TEST_F(TandrelManagerTest, FriendListCopiesThePlatformList) {
    TandrelManager& platform = TandrelManager::Get();
    // Member numbers past 32 bits keep their low 32 bits, which the friend screens compare.
    TandrelPlatformIOS::sharedInstance().setFriendsData(
        {{"g-mira", 220}, {"g-tao", (int64_t{1} << 32) + 330}});
    // The second number is 2^32 + 330, so its low 32 bits are 330.
    platform.LoadFriendsList();
    EXPECT_EQ(platform.friendPlayerIds, (std::vector<std::string>{"g-mira", "g-tao"}));
    EXPECT_EQ(platform.friendMemberNos, (std::vector<int32_t>{220, 330}));
    TandrelPlatformIOS::sharedInstance().setFriendsData({});
    // A second load replaces the earlier copy: with the platform list empty, no old friend
    // remains.
    platform.LoadFriendsList();
    EXPECT_TRUE(platform.friendPlayerIds.empty());
    EXPECT_TRUE(platform.platformFriends.empty());
}

TEST_F(TandrelManagerTest, PagesAreRecordedNotOpened) {
    TandrelManager& platform = TandrelManager::Get();
    AppConfig::Get().Set("store_review_url", "https://store.example/review?id=1");
    AppConfig::Get().Set("store_page_url", "https://store.example/app");
    platform.OpenStoreReview(true);
    EXPECT_EQ(platform.lastOpenedUrl, "https://store.example/review?id=1");
    platform.OpenStoreReview(false);
    EXPECT_EQ(platform.lastOpenedUrl, "https://store.example/app");
    platform.configInfo["ACTIVITY_IP"] = "http://events.example/";
    std::vector<std::string> notices;
    auto& showBox = NetworkServices::Get().showBox;
    // `showBox` is a reference to the live hook, so the original has to be copied here before it
    // is overwritten.
    const auto saved = showBox;
    showBox = [&notices](const PopupRequest& box) { notices.push_back(box.message); };
    EXPECT_EQ(platform.ShowEvent(), 0);
    EXPECT_EQ(platform.lastOpenedUrl, "http://events.example/");
    // Neither the events page nor the profile screen exists here: the platform says so itself.
    EXPECT_EQ(platform.ShowProfile(), 0);
    // Restored before `notices` goes out of scope, since the replacement hook writes into it.
    showBox = saved;
    EXPECT_EQ(notices, (std::vector<std::string>{TandrelManager::ServiceAbsentText("活动页面"),
                                                 TandrelManager::ServiceAbsentText("个人资料")}));
    EXPECT_EQ(platform.GetConfigInfo("MISSING"), "");
}

// The fixture has reset the title scene, so nothing an earlier test left there decides this check.
TEST_F(TandrelManagerTest, LogoutMakesTheTitleLogInAgain) {
    TandrelManager::Get().OnLogout();
    EXPECT_TRUE(SceneTitle::Get().autoLogin);
}

}  // namespace
