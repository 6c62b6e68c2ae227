// The store's promises as a payments engineer probed them: an order credited before a restart is
// not credited again, a gift for no account is refused, a purchase under another process's lock is
// whole or absent, and an empty store file is not started over.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace store_probe {
// receipt = Base64 of {"transaction_id":"PROBE-1","product_id":"town.ruby.60"}
const std::string kProbeOrder =
    R"({"o":"PROBE-1","i":"town.ruby.60","r":"eyJ0cmFuc2FjdGlvbl9pZCI6IlBST0JFLTEiLCJwcm9kdWN0X2lkIjoidG93bi5ydWJ5LjYwIn0="})";

TEST(StoreProbe, AnOrderIsCreditedOnceAcrossARestart) {
    RestartableStore store;
    int cash = 0;
    {
        TestServer& server = store.Start();
        StoreSession s{server};
        ASSERT_NE(LogIn(s, kSampleMember), nullptr);
        const auto first = s.Send("billing", "order", kProbeOrder);
        ASSERT_EQ(first->GetInt("S"), 0);
        cash = first->GetObject("D")->GetInt("T", 3);
    }
    TestServer& restarted = store.Start();
    StoreSession s{restarted};
    ASSERT_NE(LogIn(s, kSampleMember), nullptr);
    EXPECT_EQ(s.Send("billing", "order", kProbeOrder)->GetInt("S"), -12);
    EXPECT_EQ(LogIn(s, kSampleMember)->GetInt("T", 3), cash);
}

TEST(StoreProbe,
     AGiftToNoAccountIsRefused) {  // receipt of {"transaction_id":"PROBE-G","product_id":"town.gift.300"}
    TestServer server;
    StoreSession s{server};
    ASSERT_NE(LogIn(s, kSampleMember), nullptr);
    EXPECT_NE(
        s.Send(
             "billing", "present",
             R"({"o":"eyJ0cmFuc2FjdGlvbl9pZCI6IlBST0JFLUciLCJwcm9kdWN0X2lkIjoidG93bi5naWZ0LjMwMCJ9","i":"town.gift.300","a":99999999})")
            ->GetInt("S"),
        0);
}

// The lock is held past the server's busy time-out (made brief, so the test does not wait out the
// real one).
TEST(StoreProbe, APurchaseUnderAForeignLockIsWholeOrNothing) {
    const StoreDataFolder data;
    const ServerRootWith root(kBriefBusyTimeout);
    TestServer server(false, data.path, 0, root.Path());
    StoreSession s{server};
    const auto before = LogIn(s, kSampleMember);
    ASSERT_NE(before, nullptr);
    sqlite3* other = nullptr;
    sqlite3_open((data.path + "/town.sqlite").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    s.Send("shop", "buynplace", R"({"s":2025,"x":15,"y":0,"d":0})");
    release.join();
    sqlite3_close(other);
    const auto after = LogIn(s, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetArraySize("FOBJECT") == before->GetArraySize("FOBJECT") + 1,  // placed
              Gold(*after) == Gold(*before) - 10);                                    // charged
}

TEST(StoreProbe, AZeroLengthStoreIsNotStartedOver) {
    const StoreDataFolder data;
    std::ofstream(data.path + "/town.sqlite").close();
    TestServer server(false, data.path);
    EXPECT_FALSE(server.Running());
}
}  // namespace store_probe
