// In-memory test servers are forked from one built and seeded server per test process: each must
// still be what a freshly started server is, apart from its siblings, and its end must reach the
// test as a spawned server's does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "App/PropertyTree.h"
#include "support/ForkingTestServer.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
// The sample town's laboratory and the dragon whose mating cools down (the login fixture's).
constexpr int kCoolingLab = 30;
constexpr int kCoolingDragon = 13;
constexpr int64_t kLabCooldownLeft = 3600;
constexpr int64_t kMatingCooldownLeft = 7200;
constexpr int kGoldBagRow = 2009;  // 10 rubies for 10,000 gold

}  // namespace

TEST(ForkedTestServer, TwoServersOfOneProcessShareNothing) {
    TestServer first, second;
    ASSERT_TRUE(first.Running());
    ASSERT_TRUE(second.Running());
    StoreSession onFirst{first}, onSecond{second};
    const std::unique_ptr<PropertyTree> before = LogIn(onSecond, kSampleMember);
    ASSERT_NE(LogIn(onFirst, kSampleMember), nullptr);
    ASSERT_NE(before, nullptr);
    EXPECT_NE(onFirst.loginKey, onSecond.loginKey) << "each server draws its own login keys";

    const std::unique_ptr<PropertyTree> bought = onFirst.Send(
        "shop", "buynuse", "{\"s\":" + std::to_string(kGoldBagRow) + ",\"a1\":\"\",\"a2\":\"\"}");
    ASSERT_EQ(bought->GetInt("S"), 0) << bought->ToJson();
    EXPECT_EQ(Actions(first.Log()).back(), "shop/buynuse");
    EXPECT_EQ(Actions(second.Log()).back(), "auth/login")
        << "the first server's requests are not in the second's log";

    const std::unique_ptr<PropertyTree> secondAfter = LogIn(onSecond, kSampleMember);
    ASSERT_NE(secondAfter, nullptr);
    EXPECT_EQ(Gold(*secondAfter), Gold(*before))
        << "the first server's purchase is not in the second's store";
    EXPECT_EQ(secondAfter->GetInt("T", 3), before->GetInt("T", 3));
    const std::unique_ptr<PropertyTree> firstAgain = LogIn(onFirst, kSampleMember);
    ASSERT_NE(firstAgain, nullptr);
    EXPECT_EQ(Gold(*firstAgain), Gold(*before) + 10000) << "the first server kept its own purchase";
}

TEST(ForkedTestServer, AServerForkedLaterShowsTheCooldownsOfOneStartedThen) {
    TestServer earlier;  // the process's forking server is up and seeded by now
    ASSERT_TRUE(earlier.Running());
    // A server forked a day later, by its clock: the seeded cool-downs must start then, not when
    // the forking server seeded them.
    constexpr int64_t kLater = 24 * 3600;
    const int64_t asked = WallSeconds() + kLater;
    TestServer later(false, "", kLater);
    ASSERT_TRUE(later.Running());
    StoreSession session{later};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    const int64_t answered = WallSeconds() + kLater;
    ASSERT_NE(login, nullptr);
    const PropertyTree* lab = FieldObject(*login, kCoolingLab);
    const PropertyTree* dragon = Dragon(*login, kCoolingDragon);
    ASSERT_NE(lab, nullptr);
    ASSERT_NE(dragon, nullptr);
    for (const auto& [end, left] : {std::pair{lab->GetInt64("SPREAD_LAB_COOLTIME"), kLabCooldownLeft},
                                    std::pair{dragon->GetInt64("COOLTIME_MATING"), kMatingCooldownLeft}}) {
        EXPECT_GE(end, asked + left) << "a cool-down started when the forking server was seeded";
        EXPECT_LE(end, answered + left);
    }
}

TEST(ForkedTestServer, ItsEndIsReportedAsASpawnedServersIs) {
    TestServer signalled;
    ASSERT_TRUE(signalled.Running());
    ASSERT_EQ(kill(signalled.Pid(), SIGUSR1), 0);
    EXPECT_EQ(signalled.Stop(), "the local test server ended by signal " + std::to_string(SIGUSR1));
    EXPECT_FALSE(signalled.Running());

    // A forked server takes no data folder: it ends at once with a usage error, which is handed on.
    const StoreDataFolder folder;
    const ForkingTestServer::Child refused = ForkingTestServer::Get().Fork(
        {"--port", "0", "--port-file", folder.path + "/port", "--data", folder.path});
    ASSERT_GT(refused.pid, 0);
    const std::optional<int> status = ForkingTestServer::WaitForEnd(refused.connection, 60000);
    close(refused.connection);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
}
