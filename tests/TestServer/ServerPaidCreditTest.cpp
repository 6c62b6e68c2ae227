// What is paid for is never cut at a purse's cap. Where the payer sees the purse (a gold pack, a paid
// finish of a production or a research, a paid box) an action whose yield would pass the cap is refused with
// nothing taken; where the payer cannot see it or the charge is the store's (an order, a gift, the spot
// discount) the part past the cap waits for the owner as a present in the gift box, and the order row says
// what was credited and what waits; a hang on a friend's money tree takes only what the tree's town can take.
// Each kind at its purse's cap less its yield, at the cap less one and at the cap, read at the next
// login.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Network/ByteCodecs.h"
#include "Platform/LinuxPaymentStore.h"
#include "e2e/StoredTownSupport.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace server_paid_credit {
constexpr size_t kGoldSlot = 2, kCashSlot = 3;
constexpr int32_t kVisitorMember = 30001;  // a member with a town of its own: a friend who pays
constexpr int kOwnAccount = 10001;
constexpr int kTreesPurseFull = -7103;  // a server message: its text comes under D.MSG
constexpr int kMineCooltime = 600, kMineGold = 200, kResearchGold = 300, kBoxGold = 1000, kGoldPack = 10000;

std::string Receipt(const std::string& order, const std::string& product) {
    return Base64Encode(LinuxPaymentStore::MakeReceipt(order, product));
}

enum class Payer { kOwn, kVisitor };

struct Kind {
    const char* name;
    Payer payer;
    size_t slot;       // the purse the yield goes into (the sample town's)
    int64_t cap;       // that purse's cap
    int64_t yield;     // what the action pays into it
    int64_t price;     // rubies the payer's purse is charged in full (0: a store charge)
    bool keepsExcess;  // the part past the cap waits in the gift box (else: refused at any excess)
    bool cutsCharge;   // the charge is held to what the purse can take (a hang)
    // Run before the purse is set (a production started anew); may be empty.
    std::function<void(StoreSession& own)> prepare;
    // Sends the action once the purse is set; its reply.
    std::function<std::unique_ptr<PropertyTree>(StoreSession& own, StoreSession& visitor)> send;
};

// The newest present of the sample town's gift box when it came since `since` and holds rubies:
// {count, number}; {0, 0} otherwise (the sample's own presents came long before).
std::pair<int64_t, int64_t> NewRubiesPresent(StoreSession& own, int64_t since) {
    const std::unique_ptr<PropertyTree> list = own.Send("inven", "present_list", R"({"n":0})");
    const PropertyTree* data = list ? list->GetObject("D") : nullptr;
    const PropertyTree* first = data ? data->GetObject("PRESENTS", 0) : nullptr;
    const PropertyTree* reward = first ? first->GetObject("REWARD_DATA") : nullptr;
    if (reward == nullptr || first->GetInt64("RECEIVE_DATE") < since || reward->GetInt("OBJECT_KIND") != 5 ||
        reward->GetInt("REF_ID") != 1)
        return {0, 0};
    return {reward->GetInt64("CNT"), first->GetInt64("NO")};
}

// The billing rows of the account as the store sums them: {credited, kept}.
std::pair<int64_t, int64_t> OrderRow(const TestServer& server, int account) {
    PropertyTree state;
    if (!state.Parse(server.BillingState())) return {-1, -1};
    const std::string key = std::to_string(account);
    const PropertyTree* cash = state.GetObject("cash");
    const PropertyTree* kept = state.GetObject("kept");
    return {cash && cash->HasKey(key.c_str()) ? cash->GetInt64(key.c_str()) : 0,
            kept && kept->HasKey(key.c_str()) ? kept->GetInt64(key.c_str()) : 0};
}

std::vector<Kind> Kinds() {
    const auto ends = std::make_shared<int64_t>(0);
    const auto billing = [](const char* action, std::string body, Payer payer) {
        return [action, body, payer](StoreSession& own, StoreSession& visitor) {
            return (payer == Payer::kOwn ? own : visitor).Send("billing", action, body);
        };
    };
    const auto shop = [](int row) {
        return [row](StoreSession& own, StoreSession&) {
            return own.Send("shop", "buynuse", R"({"s":)" + std::to_string(row) + R"(,"a1":"","a2":""})");
        };
    };
    return {
        {"own order of 300 rubies",
         Payer::kOwn,
         kCashSlot,
         kMaxCash,
         300,
         0,
         true,
         false,
         {},
         billing("order",
                 R"({"o":"own-1","i":"town.ruby.300","r":")" + Receipt("own-1", "town.ruby.300") + R"("})",
                 Payer::kOwn)},
        {"a friend's gift of 300 rubies",
         Payer::kVisitor,
         kCashSlot,
         kMaxCash,
         300,
         0,
         true,
         false,
         {},
         billing("present",
                 R"({"o":")" + Receipt("gift-1", "town.gift.300") + R"(","i":"town.gift.300","a":10001})",
                 Payer::kVisitor)},
        {"the spot discount's 150 rubies",
         Payer::kOwn,
         kCashSlot,
         kMaxCash,
         150,
         0,
         true,
         false,
         {},
         billing("event_order", R"({"e":701,"o":"ev-1","r":")" + Receipt("ev-1", "town.event.9001") + R"("})",
                 Payer::kOwn)},
        {"a friend's 20 rubies on the money tree",
         Payer::kVisitor,
         kCashSlot,
         kMaxCash,
         20,
         20,
         false,
         true,
         {},
         [](StoreSession&, StoreSession& visitor) {
             return visitor.Send("moneytree", "hang", R"({"a":10001,"n":8,"t":1,"m":20,"s":"hi"})");
         }},
        {"一袋金币 for 10 rubies",
         Payer::kOwn,
         kGoldSlot,
         kMaxGold,
         kGoldPack,
         10,
         false,
         false,
         {},
         shop(2009)},
        {"the mine's paid finish", Payer::kOwn, kGoldSlot, kMaxGold, kMineGold, -1, false, false,
         // Just harvested: the production runs its ten minutes, one ruby a started minute.
         [ends](StoreSession& own) {
             const std::unique_ptr<PropertyTree> harvest =
                 own.Send("field", "harvest_batch", R"({"f":"4,0","t":0})");
             const PropertyTree* data = harvest ? harvest->GetObject("D") : nullptr;
             const PropertyTree* mine =
                 data && data->GetObject("HARVEST") ? data->GetObject("HARVEST")->GetObject("4") : nullptr;
             ASSERT_NE(mine, nullptr);
             *ends = mine->GetInt64("LAST_HARVEST") + kMineCooltime;
         },
         [ends](StoreSession& own, StoreSession&) {
             const int64_t price = (*ends - ServerClockSeconds() - 1) / 60 + 1;
             return own.Send("field", "harvest_unlock", R"({"n":4,"c":)" + std::to_string(price) + "}");
         }},
        {"a research's paid finish", Payer::kOwn, kGoldSlot, kMaxGold, kResearchGold, -1, false, false,
         // Research 1 on 翡翠 takes the login's forced 60 seconds: one ruby a started two minutes.
         [](StoreSession& own) {
             const std::unique_ptr<PropertyTree> started =
                 own.Send("research", "start", R"({"dn":15,"fn":6,"ri":1})");
             ASSERT_EQ(started->GetInt("S"), 0) << started->ToJson();
         },
         [](StoreSession& own, StoreSession&) {
             return own.Send("research", "unlock", R"({"dn":15,"c":1})");
         }},
        {"宝箱 for 30 rubies drawing its 1,000 gold",
         Payer::kOwn,
         kGoldSlot,
         kMaxGold,
         kBoxGold,
         30,
         false,
         false,
         {},
         shop(2008)},
    };
}

TEST(ServerPaidCredit, APaidYieldPastItsCapIsRefusedBeforeTheChargeOrKeptForItsOwner) {
    for (const Kind& kind : Kinds()) {
        for (const int64_t room : {kind.yield, int64_t{1}, int64_t{0}}) {
            SCOPED_TRACE(std::string(kind.name) + ", room " + std::to_string(room));
            StoreDataFolder folder;
            SampleSession sample(folder.path);
            ASSERT_NE(sample.login, nullptr);
            StoreSession visitor{sample.server};
            ASSERT_NE(LogIn(visitor, kVisitorMember), nullptr);
            if (kind.prepare) kind.prepare(sample.session);
            SetStatusSlots(folder.path, kSampleMember, {{kind.slot, kind.cap - room}});
            if (kind.slot != kCashSlot) SetStatusSlots(folder.path, kSampleMember, {{kCashSlot, 500}});
            const std::unique_ptr<PropertyTree> before = LogIn(sample.session, kSampleMember);
            const std::unique_ptr<PropertyTree> payerBefore = LogIn(visitor, kVisitorMember);
            ASSERT_NE(before, nullptr);
            ASSERT_NE(payerBefore, nullptr);
            // The draw's first row: 1,000 gold.
            sample.server.PlanDraws("0");
            const int64_t sent = ServerClockSeconds();
            const std::unique_ptr<PropertyTree> reply = kind.send(sample.session, visitor);
            ASSERT_NE(reply, nullptr);
            const bool fits = room >= kind.yield;
            const bool refused = !kind.keepsExcess && (kind.cutsCharge ? room == 0 : !fits);
            // A hang refused at the tree's full purse names its reason; the rest are refused before
            // their charge where the payer sees the purse.
            EXPECT_EQ(reply->GetInt("S"), refused ? (kind.cutsCharge ? kTreesPurseFull : -1) : 0)
                << reply->ToJson();
            if (refused && kind.cutsCharge) {
                const PropertyTree* data = reply->GetObject("D");
                ASSERT_NE(data, nullptr);
                EXPECT_FALSE(data->GetString("MSG").empty()) << "the text the visitor is shown";
            }

            const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
            const std::unique_ptr<PropertyTree> payerAfter = LogIn(visitor, kVisitorMember);
            ASSERT_NE(after, nullptr);
            ASSERT_NE(payerAfter, nullptr);
            const int64_t credited = refused ? 0 : std::min(room, kind.yield);
            EXPECT_EQ(StatusSlots(*after)[kind.slot], StatusSlots(*before)[kind.slot] + credited)
                << "the purse takes what it has room for";
            EXPECT_LE(StatusSlots(*after)[kind.slot], kind.cap);
            // The charge: nothing when refused, what was credited on a hang, the price otherwise.
            int64_t charged = 0;
            if (!refused && kind.price != 0) charged = kind.cutsCharge ? credited : kind.price;
            const PropertyTree& payerBeforeData = kind.payer == Payer::kOwn ? *before : *payerBefore;
            const PropertyTree& payerAfterData = kind.payer == Payer::kOwn ? *after : *payerAfter;
            const int64_t cashDelta =
                StatusSlots(payerAfterData)[kCashSlot] - StatusSlots(payerBeforeData)[kCashSlot];
            if (kind.price < 0) {
                EXPECT_EQ(cashDelta < 0, !refused)
                    << "a finish refused takes no ruby; one paid takes its price";
            } else if (!(kind.payer == Payer::kOwn && kind.slot == kCashSlot)) {
                EXPECT_EQ(cashDelta, -charged);
            }
            if (!kind.keepsExcess) continue;
            const int64_t kept = kind.yield - credited;
            EXPECT_EQ(OrderRow(sample.server, kOwnAccount), (std::pair<int64_t, int64_t>{credited, kept}))
                << "the order row says what was credited and what waits";
            const auto [presentRubies, presentNo] = NewRubiesPresent(sample.session, sent - 1);
            EXPECT_EQ(presentRubies, kept) << "what the purse could not take waits in the gift box";
            if (kept == 0) continue;
            // Once the purse has room the present is taken whole.
            SetStatusSlots(folder.path, kSampleMember, {{kCashSlot, 100}});
            const std::unique_ptr<PropertyTree> taken =
                sample.session.Send("inven", "present_accept", R"({"n":)" + std::to_string(presentNo) + "}");
            EXPECT_EQ(taken->GetInt("S"), 0);
            const std::unique_ptr<PropertyTree> later = LogIn(sample.session, kSampleMember);
            ASSERT_NE(later, nullptr);
            EXPECT_EQ(StatusSlots(*later)[kCashSlot], 100 + kept);
        }
    }
}
}  // namespace server_paid_credit
