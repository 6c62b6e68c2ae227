// The store's promises as a payments engineer probed them: an order credited before a restart is
// not credited again, a gift for no account is refused and its receipt still buys, a purchase under
// another process's lock is refused whole, and an empty store file is not started over.
#include <gtest/gtest.h>

#include <fstream>

#include "App/PropertyTree.h"
#include "TestServer/ForeignLock.h"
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

// A gift for no account (or for the buyer) is refused before anything is written: the same receipt
// then buys the gift for a real account, once.
TEST(StoreProbe, AGiftToNoAccountIsRefusedAndItsReceiptStillBuys) {
    TestServer server;
    StoreSession friendSession{server};
    const auto friendBefore = LogIn(friendSession, kSampleMember + 1);
    ASSERT_NE(friendBefore, nullptr);
    StoreSession s{server};
    const auto before = LogIn(s, kSampleMember);
    ASSERT_NE(before, nullptr);
    ASSERT_NE(friendSession.account, s.account);
    // receipt of {"transaction_id":"PROBE-G","product_id":"town.gift.300"}
    const auto gift = [](int recipient) {
        return R"({"o":"eyJ0cmFuc2FjdGlvbl9pZCI6IlBST0JFLUciLCJwcm9kdWN0X2lkIjoidG93bi5naWZ0LjMwMCJ9",)"
               R"("i":"town.gift.300","a":)" +
               std::to_string(recipient) + "}";
    };
    EXPECT_EQ(s.Send("billing", "present", gift(99999999))->GetInt("S"), -1) << "no such account";
    EXPECT_EQ(s.Send("billing", "present", gift(s.account))->GetInt("S"), -1) << "the buyer";
    EXPECT_EQ(LogIn(friendSession, kSampleMember + 1)->GetInt("T", 3), friendBefore->GetInt("T", 3));
    EXPECT_EQ(s.Send("billing", "present", gift(friendSession.account))->GetInt("S"), 0)
        << "the receipt buys";
    EXPECT_EQ(s.Send("billing", "present", gift(friendSession.account))->GetInt("S"), -12) << "once";
    EXPECT_EQ(LogIn(friendSession, kSampleMember + 1)->GetInt("T", 3), friendBefore->GetInt("T", 3) + 300);
    EXPECT_EQ(LogIn(s, kSampleMember)->GetInt("T", 3), before->GetInt("T", 3))
        << "the buyer paid in the store";
}

// The lock is held past the server's busy time-out (made brief, so the test does not wait out the
// real one): the purchase is refused whole (-1, nothing placed or charged), and acts once the lock
// is gone.
TEST(StoreProbe, APurchaseUnderAForeignLockIsRefusedWholeAndActsOnceItIsGone) {
    const StoreDataFolder data;
    const ServerRootWith root(kBriefBusyTimeout);
    TestServer server(false, data.path, 0, root.Path());
    StoreSession s{server};
    const auto before = LogIn(s, kSampleMember);
    ASSERT_NE(before, nullptr);
    const std::string purchase = R"({"s":2025,"x":15,"y":0,"d":0})";
    {
        const ForeignLock lock(data.path);
        EXPECT_EQ(s.Send("shop", "buynplace", purchase)->GetInt("S"), -1);
    }
    const auto refused = LogIn(s, kSampleMember);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT")) << "nothing placed";
    EXPECT_EQ(Gold(*refused), Gold(*before)) << "nothing charged";
    EXPECT_EQ(s.Send("shop", "buynplace", purchase)->GetInt("S"), 0);
    const auto bought = LogIn(s, kSampleMember);
    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(bought->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT") + 1);
    EXPECT_EQ(Gold(*bought), Gold(*before) - 10);
}

TEST(StoreProbe, AZeroLengthStoreIsNotStartedOver) {
    const StoreDataFolder data;
    std::ofstream(data.path + "/town.sqlite").close();
    TestServer server(false, data.path);
    EXPECT_FALSE(server.Running());
}
}  // namespace store_probe
