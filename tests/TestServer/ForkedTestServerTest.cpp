// In-memory test servers are forked from one built and seeded server per test process: each must
// still be what a freshly started server is, apart from its siblings, and its end must reach the
// test as a spawned server's does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    const int64_t asked = ServerClockSeconds() + kLater;
    TestServer later(false, "", kLater);
    ASSERT_TRUE(later.Running());
    StoreSession session{later};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    const int64_t answered = ServerClockSeconds() + kLater;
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

// A fork request sets only one test's own ports, log and clock. Anything else (above all the test
// controls, which only the command line that started the forking server may switch on) ends the
// forked server at once with a usage error, wherever it stands in the request; the options it may
// set still start a server.
TEST(ForkedTestServer, AForkRequestSettingMoreThanItsPortsLogAndClockIsRefused) {
    const StoreDataFolder folder;
    const std::string portFile = folder.path + "/port";
    const struct Case {
        const char* label;
        std::vector<std::string> before, after;  // around --port 0 --port-file
        bool served;
    } cases[] = {
        {"its ports, log and clock", {"--clock-offset", "5"}, {"--log", folder.path + "/log"}, true},
        {"the test controls", {}, {"--test-controls"}, false},
        {"the test controls first", {"--test-controls"}, {}, false},
        {"the test controls after the log", {"--log", folder.path + "/log"}, {"--test-controls"}, false},
        {"help", {}, {"--help"}, false},
        {"a root", {}, {"--root", ForkingTestServer::DataRoot()}, false},
        {"a config", {}, {"--config", ForkingTestServer::DataRoot() + "/server_config.json"}, false},
        {"a data folder", {}, {"--data", folder.path}, false},
        {"a fork socket", {}, {"--fork-server", "3"}, false},
        {"an unknown option", {}, {"--verbose"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(portFile);
        std::vector<std::string> request = c.before;
        request.insert(request.end(), {"--port", "0", "--port-file", portFile});
        request.insert(request.end(), c.after.begin(), c.after.end());
        const ForkingTestServer::Child child = ForkingTestServer::Get().Fork(request);
        ASSERT_GT(child.pid, 0);
        if (c.served) {
            for (int waited = 0; waited < 60000 && !std::filesystem::exists(portFile); waited += 20)
                usleep(20000);
            EXPECT_TRUE(std::filesystem::exists(portFile)) << "the server listens";
            ForkingTestServer::Signal(child.connection, SIGTERM);
        }
        std::optional<int> status = ForkingTestServer::WaitForEnd(child.connection, 20000);
        if (!status) {
            ADD_FAILURE() << "the forked server still runs";
            ForkingTestServer::Signal(child.connection, SIGKILL);
            status = ForkingTestServer::WaitForEnd(child.connection, 60000);
        }
        close(child.connection);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), c.served ? 0 : 2);
        if (!c.served) {
            EXPECT_FALSE(std::filesystem::exists(portFile)) << "it never listened";
        }
    }
}
