#include "StateTestSupport.h"
#include "Network/NetworkUnit.h"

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
    platform.platformFriends = {{"g-mira", 220}, {"g-tao", 330}};
    platform.LoadFriendsList();
    EXPECT_EQ(platform.friendPlayerIds, (std::vector<std::string>{"g-mira", "g-tao"}));
    EXPECT_EQ(platform.friendMemberNos, (std::vector<int32_t>{220, 330}));
}

}  // namespace
