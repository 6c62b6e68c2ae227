// The client's protocol against the real local test server on loopback ports.
#include <gtest/gtest.h>

#include <filesystem>

#include "App/AppConfig.h"
#include "App/DeviceInfo.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "State/GameStateManager.h"
#include "support/NetworkRecorder.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
// Drives the client's request queue against a TestServer and checks what leaves, what comes back
// and what the player is offered. A test points the client at its server, registers handlers for
// the messages it follows, queues requests and pumps the network until it is idle. It then reads
// the server's log for what was sent, handled for the replies that got as far as a handler, and a
// recorder for popups, alerts and events. The network unit, the game state and the message handler
// are shared singletons, so the client has to be configured before a request is queued.
struct ProtocolE2E : ::testing::Test {
    TempFolders folders;
    NetworkRecorder recorder;
    std::vector<std::pair<int32_t, std::string>> handled;  // message id, reply text seen by the handler

    void SetUp() override {
        // The popups and alerts of the statuses read the sample bundle's texts, as the player does.
        std::filesystem::copy_file(SourceAssetsFolder() + "/lang.csv", folders.Bundle() + "/lang.csv");
        // The texts are reloaded after the copy, since the alert cases compare whole messages and
        // need the sample bundle's wording.
        ReloadTexts();
    }

    // The account number lives in a singleton that outlasts the fixture, so the value set by a
    // login is taken back here and does not leak into the next test.
    void TearDown() override { GameStateManager::Get().ownAccountNo = -1; }

    // Logs the client in as the sample player, as the login handler does (the server answers no
    // other request without a login key), and clears the server's log of the login.
    void LogIn(const TestServer& server) {
        RegisterReplyHandler(ProtocolId::AuthLogin, [](ServerMessageHandler&, PropertyTree& tree) {
            // A reply without the "D" object leaves the account and the key as they were; its
            // status in "S" is returned in either case.
            if (const PropertyTree* data = tree.GetObject("D")) {
                GameStateManager::Get().ownAccountNo = data->GetInt("NO");
                NetworkUnit::Get().SetLoginKey(data->GetString("LOGIN_KEY"));
            }
            return tree.GetInt("S");
        });
        ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
        ASSERT_TRUE(PumpNetworkIdle());
        server.Clear();
    }

    // Registers a handler that keeps the reply and returns its status unchanged. An id that is
    // absent from handled therefore means that no reply of that kind was dispatched, which the
    // failure tests rely on.
    void Record(int32_t id) {
        RegisterReplyHandler(id, [this, id](ServerMessageHandler&, PropertyTree& tree) {
            handled.emplace_back(id, tree.ToJson());
            return tree.GetInt("S");
        });
    }
};
}  // namespace

TEST_F(ProtocolE2E, OneRequestInFlightInQueueOrder) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    LogIn(server);
    // A fatal assertion inside LogIn returns only from LogIn, so the test has to stop here itself.
    if (HasFatalFailure()) return;
    Record(ProtocolId::FriendList);
    Record(ProtocolId::FriendRecommend);
    Record(ProtocolId::AuthResume);

    NetworkUnit& unit = NetworkUnit::Get();
    // Reading the next id does not use it up: the first request sent carries this very id, and
    // after three requests the next one is first + 3. The login has already taken ids, so the
    // expectations are relative.
    const auto first = unit.NextPacketId();
    RequestFriendList(1);
    RequestFriendRecommend();
    RequestAuthResume();
    ProcessPacketQueue();
    // Three requests were queued and one left, so two remain. The second ProcessPacketQueue call
    // below must not change that count.
    EXPECT_EQ(unit.Queued().size(), 2u);
    ASSERT_TRUE(unit.HasPending());
    EXPECT_EQ(unit.LowestPendingId(), first);
    ProcessPacketQueue();  // nothing leaves while a request is pending
    EXPECT_EQ(unit.Queued().size(), 2u);

    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_EQ(unit.NextPacketId(), first + 3);
    const std::vector<ServerLogEntry> log = server.Log();
    EXPECT_EQ(Actions(log), (std::vector<std::string>{"friend/list", "friend/recommend", "auth/resume"}));
    for (const ServerLogEntry& entry : log) {
        EXPECT_TRUE(entry.signatureOk);
        EXPECT_EQ(entry.channel, "http");
        EXPECT_EQ(entry.Field("av"), GetAppVersion());
    }
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].first, ProtocolId::FriendList);
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(handled[0].second));
    ASSERT_NE(reply.GetObject("D"), nullptr);
    // The server's answer reached the handler: the sample player's friends.
    EXPECT_GT(reply.GetObject("D")->GetInt("TOTAL_CNT"), 0);
    EXPECT_GT(reply.GetObject("D")->GetArraySize("FRIEND_LIST"), 0);
    EXPECT_EQ(handled[2].first, ProtocolId::AuthResume);
}

// Both requests are queued before the network is pumped, so the second one waits while the login
// is answered. It can carry the key only if the key is read when the request is sent, not when it
// is queued.
TEST_F(ProtocolE2E, PlatformLoginGoesToTheSecureAddressAndItsKeySignsLaterRequests) {
    TestServer server(true);
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    std::string loginKey;
    RegisterReplyHandler(ProtocolId::AuthLogin,
                         [&loginKey](ServerMessageHandler& handler, PropertyTree& tree) {
                             if (const PropertyTree* data = tree.GetObject("D")) {
                                 loginKey = data->GetString("LOGIN_KEY");
                                 // As the login handler does: later requests are signed by the account the
                                 // key belongs to.
                                 GameStateManager::Get().ownAccountNo = data->GetInt("NO");
                             }
                             NetworkUnit::Get().SetLoginKey(loginKey);
                             handler.loginCompleted = true;
                             return tree.GetInt("S");
                         });
    Record(ProtocolId::FriendList);

    ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
    RequestFriendList(1);
    ::testing::internal::CaptureStdout();
    // Only the pump runs under the capture, so the printed text covers the sending of both
    // requests and the handling of their replies.
    ASSERT_TRUE(PumpNetworkIdle());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(recorder.popups.empty());
    EXPECT_TRUE(ServerMessageHandler::Get().loginCompleted);
    // The key must not be empty for the checks below to mean anything: an empty text is found at
    // position 0 of every string, and an empty "k" would equal it.
    ASSERT_FALSE(loginKey.empty());
    // This line must be present, which also proves that the log was written at all; otherwise the
    // two absence checks below would pass on no output.
    EXPECT_NE(printed.find("==>url2 : " + server.HttpBase() + "\n"), std::string::npos);
    EXPECT_EQ(printed.find(loginKey), std::string::npos) << "the login key is never logged";
    EXPECT_EQ(printed.find('?'), std::string::npos) << "URLs are logged without their query";

    const std::vector<ServerLogEntry> log = server.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].channel, "https");
    EXPECT_EQ(log[0].Action(), "auth/login");
    EXPECT_EQ(log[0].Field("k"), "");
    EXPECT_EQ(log[1].channel, "http");
    EXPECT_EQ(log[1].Field("k"), loginKey);
    EXPECT_TRUE(log[1].signatureOk);
    ASSERT_EQ(handled.size(), 1u);
    GameStateManager::Get().ownAccountNo = -1;
}

TEST_F(ProtocolE2E, SecureAddressRefusesAnUntrustedCertificate) {
    TestServer server(true);
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    AppConfig::Get().Set("ca_file", "");
    // The changed setting comes after ConfigureClient, so that it is not overwritten, and is
    // loaded into the network unit before the request is made.
    NetworkUnit::Get().LoadSettings();
    Record(ProtocolId::AuthLogin);
    RequestAuthLogin(10001, "", "Sample");
    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_TRUE(handled.empty());
    ASSERT_EQ(recorder.popups.size(), 1u);
    // The retry command carries the message id of the request that failed, here 1002 for the
    // login.
    EXPECT_EQ(recorder.popups[0].buttons.at(0).command, "NetworkRetry;1002");
    // The connection fails before a request is handed over, so the server has nothing to log.
    EXPECT_TRUE(server.Log().empty());
}

TEST_F(ProtocolE2E, StatusReactionsFromTheServer) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    struct Case {
        // The tail of the fault text: "status=-7500&msg=Full" is sent to the server as
        // "mode=status&status=-7500&msg=Full".
        std::string fault;
        std::string command;  // popup command, or "" when an alert shows
        // An empty alert selects the popup check. The rows for -9992 and -9991 leave both texts
        // empty, so they expect a popup whose first button has an empty command.
        std::string alert;
    } cases[] = {
        {"status=-8889", "GotoUpdate", ""},
        {"status=-8888", "ReloginForPatch", ""},
        {"status=-8887", "ReloginForPatch", ""},
        {"status=-9993", "SessionExpireRelogin", ""},
        {"status=-8000", "QuitApplication", ""},
        {"status=-6", "QuitApplication", ""},
        {"status=-9992", "", ""},
        {"status=-9991", "", ""},
        {"status=-7500&msg=Full", "", "Full（-7500）"},
        {"status=-7500&msg=-", "", "（-7500）"},
        {"status=-1", "", "请求失败（错误 -1）。"},
    };
    for (const Case& c : cases) {
        // A recorder for each case keeps the counts from adding up over the loop, so a size of 1
        // means one event or popup for this status.
        NetworkRecorder caseRecorder;
        server.ConfigureClient();
        Record(ProtocolId::FriendList);
        server.SetFault("mode=status&" + c.fault);
        RequestFriendList(1);
        ASSERT_TRUE(PumpNetworkIdle()) << c.fault;
        ASSERT_EQ(caseRecorder.events.size(), 1u) << c.fault;
        EXPECT_EQ(caseRecorder.events[0].name, "数据请求失败");
        // Being the first recorded call, the closing of the loading view comes before any other
        // recorded reaction.
        EXPECT_EQ(caseRecorder.calls.front(), "close Loading") << c.fault;
        if (!c.alert.empty()) {
            EXPECT_EQ(caseRecorder.alerts, std::vector<std::string>{c.alert}) << c.fault;
        } else {
            ASSERT_EQ(caseRecorder.popups.size(), 1u) << c.fault;
            EXPECT_EQ(caseRecorder.popups[0].buttons.at(0).command, c.command) << c.fault;
        }
    }
}

TEST_F(ProtocolE2E, TransportFailuresOfferTheRetryAndTheQueueMovesOn) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    for (const std::string fault : {"mode=http500", "mode=close", "mode=delay&delay_ms=1500"}) {
        NetworkRecorder caseRecorder;
        server.ConfigureClient(1);
        Record(ProtocolId::FriendList);
        Record(ProtocolId::FriendRecommend);
        // The fault strikes the friend list, which is sent first. The recommendation queued behind
        // it gets a normal answer, which shows that a failure does not block the queue.
        server.SetFault(fault);
        RequestFriendList(1);
        RequestFriendRecommend();
        ASSERT_TRUE(PumpNetworkIdle()) << fault;
        ASSERT_EQ(caseRecorder.popups.size(), 1u) << fault;
        EXPECT_EQ(caseRecorder.popups[0].buttons.at(0).command, "NetworkRetry;6000");
        EXPECT_EQ(caseRecorder.popups[0].buttons.at(0).target, "Title");
        EXPECT_EQ(caseRecorder.calls.front(), "close Loading");
        ASSERT_FALSE(caseRecorder.events.empty());
        const RecordedEvent& event = caseRecorder.events[0];
        EXPECT_EQ(event.name, "网络交互出错");
        EXPECT_EQ(event.params.at("request").find("k="), std::string::npos) << "no login key in reports";
        EXPECT_EQ(event.params.at("request").find("e="), std::string::npos) << "no signature in reports";
        // The event may come without an ErrorUrl. The expression then yields npos by itself, so
        // the check passes if the address is absent or has no query.
        EXPECT_EQ(event.params.count("ErrorUrl") ? event.params.at("ErrorUrl").find('?') : std::string::npos,
                  std::string::npos);
        ASSERT_EQ(handled.size(), 1u) << fault;  // the next request still went out and was answered
        EXPECT_EQ(handled[0].first, ProtocolId::FriendRecommend);
        // The list belongs to the fixture and not to the pass, so it is emptied for the next
        // fault's check of exactly one reply.
        handled.clear();
    }
}

TEST_F(ProtocolE2E, ConnectionRefusedOffersTheRetry) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    // This replaces the address set by ConfigureClient and so has to follow it. The test server is
    // running but is not the one contacted; the connection itself is refused.
    NetworkUnit::Get().SetHttpAddress("http://127.0.0.1:1/");
    RequestShopLimitList();
    ASSERT_TRUE(PumpNetworkIdle());
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].buttons.at(0).command, "NetworkRetry;5005");
}

TEST_F(ProtocolE2E, DamagedRepliesNeverReachAHandler) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    for (const char* fault : {"garbage", "truncated", "pad0", "padneg", "padlarge", "bomb"}) {
        NetworkRecorder caseRecorder;
        server.ConfigureClient();
        Record(ProtocolId::FriendList);
        server.SetFault(std::string("mode=") + fault);
        RequestFriendList(1);
        ASSERT_TRUE(PumpNetworkIdle(30000)) << fault;
        // The list is not cleared between passes, because each pass requires it to be empty.
        EXPECT_TRUE(handled.empty()) << fault;
        ASSERT_FALSE(caseRecorder.events.empty()) << fault;
        // A damaged reply is reported under another event name than a transport failure, though
        // the player gets the same retry command for message 6000.
        EXPECT_EQ(caseRecorder.events[0].name, "访问服务端失败") << fault;
        ASSERT_EQ(caseRecorder.popups.size(), 1u) << fault;
        EXPECT_EQ(caseRecorder.popups[0].buttons.at(0).command, "NetworkRetry;6000") << fault;
    }
}

TEST_F(ProtocolE2E, PlainAndLargeRepliesAreAccepted) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    LogIn(server);
    if (HasFatalFailure()) return;
    Record(ProtocolId::FriendList);
    for (const char* fault : {"plain", "large"}) {
        server.SetFault(std::string("mode=") + fault);
        RequestFriendList(1);
        ASSERT_TRUE(PumpNetworkIdle()) << fault;
    }
    ASSERT_EQ(handled.size(), 2u);
    // Requests are answered in order, so entry 1 is the large reply. Its JSON must exceed 200 *
    // 1024 = 204800 bytes after parsing and writing out again.
    EXPECT_GT(handled[1].second.size(), 200u * 1024u);
    EXPECT_TRUE(recorder.events.empty());
}
