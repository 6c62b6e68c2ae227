#include "StateTestSupport.h"

#include "Platform/TandrelPlatformIOS.h"

namespace {

using TandrelManagerTest = StateTest;

TEST_F(TandrelManagerTest, LogoutForgetsTheAccountAndItsPendingEvents) {
    std::vector<std::string> scenes;
    SceneCalls::Get().replaceScene = [&scenes](const std::string& scene) { scenes.push_back(scene); };
    TandrelManager& platform = TandrelManager::Get();
    platform.memberNo = 10001;
    platform.nickname = "Sample";
    AddOwnTown().nickname = "Sample";
    SceneMainField::Get().AddFieldEvent({"levelup", {"5"}});
    platform.OnLogout();
    EXPECT_EQ(platform.memberNo, -1);
    EXPECT_EQ(platform.nickname, "");
    EXPECT_EQ(State().GetMyTown()->nickname, "");
    EXPECT_TRUE(QueuedEvents().empty());
    EXPECT_EQ(scenes, (std::vector<std::string>{"Title"}));
}

TEST_F(TandrelManagerTest, FriendListCopiesThePlatformList) {
    TandrelManager& platform = TandrelManager::Get();
    // Member numbers past 32 bits keep their low 32 bits, which the friend screens compare.
    TandrelPlatformIOS::sharedInstance().setFriendsData({{"g-mira", 220}, {"g-tao", (int64_t{1} << 32) + 330}});
    platform.LoadFriendsList();
    EXPECT_EQ(platform.friendPlayerIds, (std::vector<std::string>{"g-mira", "g-tao"}));
    EXPECT_EQ(platform.friendMemberNos, (std::vector<int32_t>{220, 330}));
    TandrelPlatformIOS::sharedInstance().setFriendsData({});
    platform.LoadFriendsList();
    EXPECT_TRUE(platform.friendPlayerIds.empty());
    EXPECT_TRUE(platform.platformFriends.empty());
}

TEST_F(TandrelManagerTest, LogoutMakesTheTitleLogInAgain) {
    TandrelManager::Get().OnLogout();
    EXPECT_TRUE(SceneTitle::Get().autoLogin);
}

}  // namespace
