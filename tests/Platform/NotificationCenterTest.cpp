// Platform notifications reach their observers on the main thread, whichever thread posts them.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/NotificationCenter.h"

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

}  // namespace
