// A request the local server has acted on, sent again exactly (a client's retry after its reply was
// lost), gets the reply it got then and acts on nothing; an action that was refused or rolled back
// leaves no reply behind and acts when sent again; a kept reply lives as long as the key that signed
// it can be used. The client signs two identical requests of one second as two requests, and a request that
// went out keeps its signed time.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "TestServer/ForeignLock.h"
#include "support/NetworkRecorder.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace request_replay {
// A bag of gold from the shop, paid in rubies (row 2009 of the server's master_shop.csv).
const std::string kGoldBag = R"({"s":2009,"a1":"","a2":""})";
constexpr int kBagPrice = 10;

int Cash(const PropertyTree& login) { return login.GetInt("T", 3); }

int Status(const std::string& reply) {
    PropertyTree tree;
    return tree.Parse(reply) && tree.HasKey("S") ? tree.GetInt("S") : -999;
}

// The sample's rubies and gold before a purchase.
struct Purchase {
    int cashBefore = 0;
    int goldBefore = 0;
};

Purchase Before(StoreSession& session) {
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    EXPECT_NE(login, nullptr);
    return login ? Purchase{Cash(*login), Gold(*login)} : Purchase{};
}

// The times "t" of the answered_request rows of the store of the data folder.
std::vector<int64_t> KeptTimes(const std::string& dataFolder, int32_t account = -1) {
    std::vector<int64_t> times;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataFolder + "/town.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT signed_at FROM answered_request WHERE ?1 = -1 OR account_no = ?1 "
                           "ORDER BY signed_at",
                           -1, &read, nullptr);
        if (read != nullptr) sqlite3_bind_int(read, 1, account);
        while (read != nullptr && sqlite3_step(read) == SQLITE_ROW)
            times.push_back(sqlite3_column_int64(read, 0));
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
    return times;
}

TEST(RequestReplay, APurchaseWhoseReplyWasLostIsAnsweredAsThenWhenSentAgainAndChargedOnce) {
    TestServer server;
    StoreSession session{server};
    const Purchase before = Before(session);
    const std::string query = session.Query("shop", "buynuse", kGoldBag);
    server.SetFault("mode=close");
    EXPECT_EQ(Status(session.Exchange(query)), -999) << "the reply is lost on the way";
    const std::string retried = session.Exchange(query);
    EXPECT_EQ(Status(retried), 0);
    EXPECT_EQ(session.Exchange(query), retried) << "every replay gets the same reply, byte for byte";
    const std::unique_ptr<PropertyTree> once = LogIn(session, kSampleMember);
    ASSERT_NE(once, nullptr);
    EXPECT_EQ(Cash(*once), before.cashBefore - kBagPrice) << "charged once";
    EXPECT_GT(Gold(*once), before.goldBefore) << "and the gold granted";

    // The same purchase made again (a new request of the same body) is a second purchase.
    EXPECT_EQ(session.Send("shop", "buynuse", kGoldBag)->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> twice = LogIn(session, kSampleMember);
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(Cash(*twice), before.cashBefore - 2 * kBagPrice);
}

// An action refused (a refusal the test queued) or rolled back (its store locked by another process
// past the busy time-out) keeps no reply: the same request sent again acts, once.
TEST(RequestReplay, AnActionRefusedOrRolledBackKeepsNoReplyAndActsWhenSentAgain) {
    const StoreDataFolder data;
    const ServerRootWith root(kBriefBusyTimeout);
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    struct Case {
        const char* name;
        int firstStatus;
        std::function<std::string(const StoreSession&, const std::string&)> firstTry;
    };
    const std::vector<Case> cases = {
        {"refused", -7,
         [&](const StoreSession& session, const std::string& query) {
             server.QueueReply("shop", "buynuse", R"({"S":-7})");
             return session.Exchange(query);
         }},
        {"rolled back under a foreign lock", -1,
         [&](const StoreSession& session, const std::string& query) {
             const ForeignLock lock(data.path);
             return session.Exchange(query);
         }},
    };
    for (const Case& c : cases) {
        StoreSession session{server};
        const Purchase before = Before(session);
        const std::string query = session.Query("shop", "buynuse", kGoldBag);
        EXPECT_EQ(Status(c.firstTry(session, query)), c.firstStatus) << c.name;
        EXPECT_EQ(Cash(*LogIn(session, kSampleMember)), before.cashBefore) << c.name << ": nothing charged";
        EXPECT_EQ(Status(session.Exchange(query)), 0) << c.name << ": sent again, it acts";
        EXPECT_EQ(Status(session.Exchange(query)), 0) << c.name;
        EXPECT_EQ(Cash(*LogIn(session, kSampleMember)), before.cashBefore - kBagPrice)
            << c.name << ": charged once, the replay of the kept action charges nothing more";
    }
}

// A kept reply answers its replay as long as the key that signed it can be used: a day and more
// later, with the key still in use, the same purchase sent byte for byte is answered as then and
// charges nothing. The replies no usable key can have signed (here those of a key left unused past
// its idle time) are pruned when the next action is kept.
TEST(RequestReplay, AKeptReplyLivesAsLongAsTheKeyThatSignedIt) {
    const StoreDataFolder data;
    TestServer server(false, data.path);
    ASSERT_TRUE(server.Running());
    StoreSession idle{server};
    const Purchase before = Before(idle);
    const int64_t idleBuy = idle.loginTime;  // the time its first request is signed at
    ASSERT_EQ(idle.Send("shop", "buynuse", kGoldBag)->GetInt("S"), 0);
    ASSERT_GE(server.AdvanceClock(2), 0);
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const int64_t queried = session.loginTime;
    const std::string query = session.Query("shop", "buynuse", kGoldBag);
    const std::string reply = session.Exchange(query);
    ASSERT_EQ(Status(reply), 0);
    const auto kept = [&](int64_t signedAt) {
        const std::vector<int64_t> times = KeptTimes(data.path);
        return std::find(times.begin(), times.end(), signedAt) != times.end();
    };
    ASSERT_TRUE(kept(idleBuy));
    ASSERT_TRUE(kept(queried));
    // A day and a half, the key used every half day.
    for (int half = 0; half < 3; ++half) {
        ASSERT_GE(server.AdvanceClock(12 * 60 * 60 + 100), 0);
        ASSERT_EQ(session.Send("auth", "resume", "")->GetInt("S"), 0);
    }
    ASSERT_EQ(session.Send("shop", "buynuse", kGoldBag)->GetInt("S"), 0);
    EXPECT_EQ(session.Exchange(query), reply) << "answered as then, byte for byte";
    EXPECT_TRUE(kept(queried)) << "the used key's reply kept";
    EXPECT_FALSE(kept(idleBuy)) << "the expired key's reply pruned";
    EXPECT_EQ(Cash(*LogIn(session, kSampleMember)), before.cashBefore - 3 * kBagPrice)
        << "three purchases, each charged once";
}

// Each kept reply goes with its own key: another account's key, opened after the one that stays in
// use and then left idle past its time, loses its replies when the next action is kept, although
// the older key in use signed nothing after them.
TEST(RequestReplay, AnIdleKeysRepliesArePrunedWhileAnOlderKeyStaysInUse) {
    const StoreDataFolder data;
    TestServer server(false, data.path);
    ASSERT_TRUE(server.Running());
    StoreSession used{server};
    ASSERT_NE(LogIn(used, kSampleMember), nullptr);
    ASSERT_GE(server.AdvanceClock(2), 0);
    StoreSession idle{server};
    ASSERT_NE(LogIn(idle, kSampleMember + 1), nullptr);
    const int64_t idleBuy = idle.loginTime;
    ASSERT_EQ(idle.Send("shop", "buynuse", kGoldBag)->GetInt("S"), 0);
    // Looked up with its account: the other session's requests may be signed at the same second.
    const auto kept = [&](int64_t signedAt) {
        const std::vector<int64_t> times = KeptTimes(data.path, idle.account);
        return std::find(times.begin(), times.end(), signedAt) != times.end();
    };
    ASSERT_TRUE(kept(idleBuy));
    for (int half = 0; half < 3; ++half) {
        ASSERT_GE(server.AdvanceClock(12 * 60 * 60 + 100), 0);
        ASSERT_EQ(used.Send("auth", "resume", "")->GetInt("S"), 0);
    }
    ASSERT_EQ(used.Send("shop", "buynuse", kGoldBag)->GetInt("S"), 0);
    EXPECT_FALSE(kept(idleBuy)) << "the idle key's reply went with its key";
}

// No login key outlives the server that issued it: the replies its keys signed go once the store is
// opened again, before any action, and a replay of one is told to log in again and acts on nothing.
TEST(RequestReplay, TheRepliesOfKeysFromBeforeARestartGoAtStart) {
    RestartableStore store;
    std::string query;
    int cash = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        query = session.Query("shop", "buynuse", kGoldBag);
        ASSERT_EQ(Status(session.Exchange(query)), 0);
        ASSERT_FALSE(KeptTimes(store.Folder()).empty());
        cash = Cash(*LogIn(session, kSampleMember));
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    EXPECT_TRUE(KeptTimes(store.Folder()).empty()) << "dropped at start";
    StoreSession session{restarted};
    EXPECT_EQ(Status(session.Exchange(query)), -9993) << "the old key is unknown";
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Cash(*login), cash) << "the replay bought nothing";
}

// The client's side: a player who buys the same item twice within one second sends two requests
// the server tells apart (the second signed a second later), both acted on; a request that went
// out is rebuilt with the time and signature the server received.
TEST(RequestReplay, TheClientSignsTwoIdenticalRequestsOfOneSecondAsTwoAndARequestKeepsItsTime) {
    NetworkRecorder recorder;
    TestServer server;
    StoreSession session{server};
    const Purchase before = Before(session);
    server.ConfigureClient();
    NetworkUnit& unit = NetworkUnit::Get();
    unit.SetLoginKey(session.loginKey);
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = session.account;
    auto town = std::make_unique<TownObject>();
    town->accountNo = session.account;
    state.towns[session.account] = std::move(town);
    // The client's clock stands still: both purchases leave in the same second of server time.
    const int64_t frozenMs = session.loginTime * 1000 + 300;
    SetTimeSource([] { return int64_t{1'000'000'000}; });
    SetServerTimeMs(frozenMs);
    server.Clear();

    for (int i = 0; i < 2; ++i) unit.QueuePacket(ProtocolId::ShopBuyNUse, "shop", "buynuse", kGoldBag, 1);
    const uint64_t first = unit.NextPacketId();
    unit.ProcessPacketQueue();
    const QueuedPacket* pending = unit.FindPending(first);
    ASSERT_NE(pending, nullptr);
    // Rebuilt later (as a resend would be), the request is the one that went out.
    const std::string again = unit.BuildRequestQuery(*pending, frozenMs + 5000);
    ASSERT_TRUE(PumpNetworkIdle());

    const std::vector<ServerLogEntry> log = server.Log();
    ASSERT_EQ(log.size(), 2u);
    for (const ServerLogEntry& entry : log) {
        EXPECT_EQ(entry.Action(), "shop/buynuse");
        EXPECT_TRUE(entry.signatureOk);
    }
    EXPECT_EQ(log[0].Field("t"), std::to_string(session.loginTime));
    EXPECT_EQ(log[1].Field("t"), std::to_string(session.loginTime + 1))
        << "the same second, signed one later";
    EXPECT_NE(again.find("&t=" + log[0].Field("t") + "&"), std::string::npos) << again;
    EXPECT_NE(again.find("&e=" + log[0].Field("e") + "&"), std::string::npos) << again;

    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Cash(*after), before.cashBefore - 2 * kBagPrice) << "both purchases made";
    SetTimeSource(nullptr);
    SetServerTimeMs(GetTimeMs());
    state.towns.erase(session.account);
    state.ownAccountNo = -1;
    unit.Clear();
}
}  // namespace request_replay
