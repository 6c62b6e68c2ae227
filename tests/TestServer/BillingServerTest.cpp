// The test server's billing and share replies, spoken to through the client's own request builders:
// receipts checked against the product claimed, each order credited at most once, the credited cash
// in the status array and in the next login, and the share rewards with its one-shot replies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/LinuxPaymentStore.h"
#include "State/GameStateManager.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownObject.h"
#include "support/NetworkRecorder.h"
#include "support/TestServer.h"

namespace {
using namespace ProtocolId;

// The receipt's transaction and product are given apart from those the request claims, so a case
// can pair a receipt with a different order or product.
std::string Receipt(const std::string& transaction, const std::string& product) {
    return Base64Encode(LinuxPaymentStore::MakeReceipt(transaction, product));
}

// Logs the client in to a server of its own and keeps the raw replies. A test sends through Ask,
// reads the reply's status with Status, and compares with CreditedCash, which asks the server and
// not the client.
class BillingServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Running());
        // The request builders take no server argument, so the client has to be set up for this
        // one before the first request.
        server_.ConfigureClient();
        RegisterAuthReplyHandlers();
        // These handlers only store the reply's JSON. They capture this, so they may run only
        // while the fixture lives.
        for (const int32_t id : {BillingOrder, BillingPresent, BillingEventOrder, EventShareToWeixin}) {
            RegisterReplyHandler(id, [this](ServerMessageHandler&, PropertyTree& reply) {
                replies_.push_back(reply.ToJson());
                return 0;
            });
        }
        ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
        // Waits for the login first, then for the network to fall idle, so that no traffic of the
        // login is left over when a test sends its first request.
        ASSERT_TRUE(PumpNetworkUntil([] { return ServerMessageHandler::Get().loginCompleted; }));
        ASSERT_TRUE(PumpNetworkIdle());
    }

    // Sends one request through the builder and returns its reply's JSON.
    std::string Ask(const std::function<int()>& send) {
        // Emptied first, or the wait below would end at once on the reply to an earlier request.
        replies_.clear();
        EXPECT_EQ(send(), 1);
        EXPECT_TRUE(PumpNetworkUntil([this] { return !replies_.empty(); }));
        return replies_.empty() ? "" : replies_[0];
    }

    // 999 is a status no case expects, so an unreadable or absent reply fails the comparison; a 0
    // would pass for success.
    int32_t Status(const std::string& json) {
        PropertyTree tree;
        return tree.Parse(json) ? tree.GetInt("S") : 999;
    }

    // A member without an entry has been credited nothing, which is 0; -1 is kept for a state that
    // cannot be read.
    int32_t CreditedCash() {
        PropertyTree state;
        if (!state.Parse(server_.BillingState())) return -1;
        const PropertyTree* cash = state.GetObject("cash");
        return cash && cash->HasKey("10001") ? cash->GetInt("10001") : 0;
    }

    NetworkRecorder recorder_;
    TestServer server_;
    std::vector<std::string> replies_;
};

TEST_F(BillingServer, ReceiptsAreCheckedAndEachOrderIsCreditedOnce) {
    // creditedAfter is the running total after the row, not the row's own amount, so the order of
    // the rows counts.
    struct Case {
        const char* name;
        std::function<int()> send;
        int32_t status;
        int32_t creditedAfter;
    };
    // A1 brings 60 and the refused rows leave it there; the event order adds 120, making 180. A
    // repeated order has its own status, -12, apart from the -1 of a receipt that does not fit the
    // claim.
    const std::vector<Case> cases = {
        {"order", [] { return RequestBillingOrder(Receipt("A1", "town.ruby.60"), "town.ruby.60", "A1"); }, 0,
         60},
        {"the same order again",
         [] { return RequestBillingOrder(Receipt("A1", "town.ruby.60"), "town.ruby.60", "A1"); }, -12, 60},
        {"receipt of a cheaper product",
         [] { return RequestBillingOrder(Receipt("A2", "town.ruby.60"), "town.ruby.300", "A2"); }, -1, 60},
        {"receipt of another order",
         [] { return RequestBillingOrder(Receipt("A9", "town.ruby.60"), "town.ruby.60", "A3"); }, -1, 60},
        {"no receipt", [] { return RequestBillingOrder("", "town.ruby.60", "A4"); }, -1, 60},
        {"event order", [] { return RequestBillingEventOrder(1, Receipt("E1", "town.event.1"), "E1"); }, 0,
         180},
        {"event order of another offer",
         [] { return RequestBillingEventOrder(2, Receipt("E2", "town.event.1"), "E2"); }, -1, 180},
        {"gift to a friend",
         [] {
             // The gift succeeds, but the total of 10001, the buyer, stays at 180.
             return RequestBillingPresent(20002, "hi", Receipt("G1", "town.gift.60"), "town.gift.60", "G1");
         },
         0, 180},
        {"gift to oneself",
         [] {
             // Receipt, product and order agree here, so the refusal comes from the receiver being
             // the logged-in member.
             return RequestBillingPresent(10001, "hi", Receipt("G2", "town.gift.60"), "town.gift.60", "G2");
         },
         -1, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = Ask(c.send);
        EXPECT_EQ(Status(reply), c.status) << reply;
        EXPECT_EQ(CreditedCash(), c.creditedAfter);
    }
    // The credited cash is the status array's, now and at the next login.
    const std::string reply =
        Ask([] { return RequestBillingOrder(Receipt("A5", "town.ruby.300"), "town.ruby.300", "A5"); });
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(reply));
    EXPECT_EQ(tree.GetObject("D")->GetString("ORDER_ID"), "A5");
    // 480 is the 180 credited by the cases plus 300 for A5; the other 50 is cash the member held
    // without any credit.
    EXPECT_EQ(tree.GetObject("D")->GetInt("T", 3), 50 + 480);
    ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
    // Waits for idle, since loginCompleted was already set by the first login and would not show
    // that this one is done.
    ASSERT_TRUE(PumpNetworkIdle());
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 50 + 480);
}

TEST_F(BillingServer, QueuedRepliesGiveTheOtherBillingStatusesAndShareRewardsComeFromTheFixture) {
    for (const std::string& queued : {std::string(R"({"S":-404,"D":{"ORDER_ID":"Q1"}})"),
                                      std::string(R"({"S":-3})"), std::string(R"({"S":0})")}) {
        // Queued anew in each round, because one queued reply answers one request.
        server_.QueueReply("billing", "order", queued);
        const std::string reply =
            Ask([] { return RequestBillingOrder(Receipt("Q1", "town.ruby.60"), "town.ruby.60", "Q1"); });
        PropertyTree got, expected;
        ASSERT_TRUE(got.Parse(reply));
        ASSERT_TRUE(expected.Parse(queued));
        // Both texts go through the same parse and print, so a difference in spacing does not
        // count.
        EXPECT_EQ(got.ToJson(), expected.ToJson());
    }
    // Even the queued {"S":0} leaves the total alone: the valid receipt sent with it was never
    // credited.
    EXPECT_EQ(CreditedCash(), 0) << "one-shot replies credit nothing";

    PropertyTree share;
    ASSERT_TRUE(share.Parse(Ask([] { return RequestEventShareToWeixin(0); })));
    const PropertyTree* events = share.GetObject("E");
    ASSERT_NE(events, nullptr);
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < events->GetArraySize("WEIXIN"); ++i)
        kinds.push_back(events->GetObject("WEIXIN", i)->GetObject("REWARD")->GetInt("OBJECT_KIND"));
    // Compared as a list, so the order of the rewards and the repeated 5 matter as well as the
    // kinds.
    EXPECT_EQ(kinds, (std::vector<int32_t>{5, 98, 5, 99}));
}

}  // namespace
