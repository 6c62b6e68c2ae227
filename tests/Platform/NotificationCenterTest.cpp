// Platform notifications reach their observers on the main thread, whichever thread posts them.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <thread>

#include "Platform/NotificationCenter.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "State/AccountNotices.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {

TEST(NotificationCenter, PostsFromOtherThreadsWaitForTheMainThread) {
    NotificationCenter center;
    std::vector<std::thread::id> ranOn;
    std::vector<std::string> objects;
    center.AddObserver("onFriendsDataLoaded", [&](const PlatformNotification& n) {
        ranOn.push_back(std::this_thread::get_id());
        objects.push_back(std::any_cast<std::string>(n.object));
    });
    center.Post({"onFriendsDataLoaded", std::string("main"), {}});
    EXPECT_EQ(objects, (std::vector<std::string>{"main"}));

    std::thread other([&center] {
        center.Post({"onFriendsDataLoaded", std::string("other"), {}});
        EXPECT_EQ(center.DeliverPending(), 0);  // only the main thread delivers
    });
    other.join();
    EXPECT_EQ(objects.size(), 1u);
    EXPECT_EQ(center.PendingCount(), 1u);
    EXPECT_EQ(center.DeliverPending(), 1);
    EXPECT_EQ(objects, (std::vector<std::string>{"main", "other"}));
    for (const std::thread::id id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
    center.Post({"unobserved", std::string(), {}});
    EXPECT_EQ(objects.size(), 2u);
}

// A rename on the platform's account screen: the own town takes a name a login would take, and the
// screens are told once per name taken; an empty, overlong or damaged name, or no text at all,
// changes nothing.
TEST(NotificationCenter, ARenameReachesTheOwnTownOnlyAsALoginWouldTakeIt) {
    GameStateManager& state = GameStateManager::Get();
    const int32_t ownBefore = state.ownAccountNo;
    state.ownAccountNo = 9401;
    auto town = std::make_unique<TownObject>();
    town->nickname = "米娅";
    TownObject& own = *town;
    state.towns[9401] = std::move(town);
    // Observers stay for the process: the test's own is added once, and a repeat of the test counts
    // from zero again.
    static int told = 0;
    [[maybe_unused]] static const bool observed = [] {
        ObserveAccountNotice(AccountNotice::TownNameChanged, [](const std::string&) { ++told; });
        return true;
    }();
    told = 0;
    const struct {
        std::any object;
        const char* kept;
        int told;
    } cases[] = {
        {std::string("新镇长"), "新镇长", 1},
        {std::string(), "新镇长", 1},
        {std::string(TandrelPlatformIOS::kMaxNicknameBytes + 1, 'a'), "新镇长", 1},
        {std::string("\xE6\x96"), "新镇长", 1},
        {42, "新镇长", 1},
        {std::string(TandrelPlatformIOS::kMaxNicknameBytes, 'b'),
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", 2},
    };
    for (const auto& c : cases) {
        TandrelViewController::afterNicknameChanged({kNotifyNicknameChanged, c.object, {}});
        EXPECT_EQ(own.nickname, c.kept);
        EXPECT_EQ(told, c.told);
    }
    state.towns.erase(9401);
    state.ownAccountNo = ownBefore;
    // No own town: nothing to rename, and nothing is told.
    TandrelViewController::afterNicknameChanged({kNotifyNicknameChanged, std::string("无人"), {}});
    EXPECT_EQ(told, 2);
}

}  // namespace
