// The test server grants within the caps the client judges with: a purse or a bag at its cap takes
// nothing more from any reward path (the part past the cap is not given, as the client's popups
// say), a shop row that would carry it past is refused with nothing taken, and the next login
// carries only figures the client can hold.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "State/StatusArray.h"
#include "e2e/StoredTownSupport.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace server_grant_caps {
constexpr size_t kLevelSlot = 0, kXpSlot = 1, kGoldSlot = 2, kCashSlot = 3, kEnergySlot = 4, kHeartSlot = 5;
constexpr int kObjectKind = 1, kBallKind = 3, kUsableKind = 6;
constexpr int kCherryTree = 1004, kFireBall = 7001, kEnergyPack = 3001;
// The bag's caps of the sample's master_constants_client.csv, as the client reads them.
constexpr int64_t kMostObjects = 99, kMostBalls = 9, kMostUsables = 99;
constexpr int32_t kVisitorMember = 30001;  // a member with a town of its own, who hangs money

struct Request {
    const char* category;
    const char* action;
    const char* body;
};

// How many of a bag entry a login lists.
int64_t BagCount(const PropertyTree& login, int kind, int id) {
    if (kind != kBallKind) return Held(login, kind, id);
    const PropertyTree* balls = login.GetObject("DRAGON_BALL");
    return balls ? balls->GetInt(std::to_string(id).c_str(), 0) : 0;
}

// Every figure of the login within what the client's purse holds.
void ExpectReadable(const PropertyTree& login) {
    const std::vector<int> status = StatusSlots(login);
    ASSERT_GT(status.size(), kHeartSlot);
    EXPECT_LE(status[kGoldSlot], kMaxGold);
    EXPECT_LE(status[kCashSlot], kMaxCash);
    EXPECT_LE(status[kHeartSlot], kMaxHeart);
    EXPECT_LE(BagCount(login, kBallKind, kFireBall), kMostBalls);
    EXPECT_LE(BagCount(login, kObjectKind, kCherryTree), kMostObjects);
    EXPECT_LE(BagCount(login, kUsableKind, kEnergyPack), kMostUsables);
}

const Request kWonFight[] = {{"mission", "start", R"({"n":13,"m":0,"e":6001,"p":""})"},
                             {"mission", "finish", R"({"n":13,"m":0,"e":6001,"s":0,"h":"3,5,8"})"}};

// Each reward path with its purse or bag at the cap: the request's status, and the store then at
// the cap (or unchanged where the row is refused).
TEST(ServerGrantCaps, EveryRewardPathLeavesAPurseOrABagAtItsCap) {
    struct Bag {
        int kind = 0, id = 0;
        int64_t count = 0;
    };
    struct Row {
        const char* path;
        std::vector<std::pair<size_t, int64_t>> slots;  // the status set before, and then expected
        Bag bag;                                        // a bag entry set before, and then expected
        std::vector<Request> requests;                  // each answered 0, but the last: `status`
        int status = 0;
        const char* draws = nullptr;                            // the server's next rolls
        bool visitor = false;                                   // sent by another town's player
        std::vector<std::pair<size_t, int64_t>> expected = {};  // what differs from `slots` after
    };
    const Row rows[] = {
        {"a share's 5 rubies", {{kCashSlot, kMaxCash}}, {}, {{"event", "share_to_weixin", "{}"}}},
        {"a present of 50 rubies beside 99,995",
         {{kCashSlot, kMaxCash - 4}},
         {},
         {{"inven", "present_accept", R"({"n":11})"}},
         0,
         nullptr,
         false,
         {{kCashSlot, kMaxCash}}},
        {"a won battle's treasure rubies", {{kCashSlot, kMaxCash}}, {}, {kWonFight[0], kWonFight[1]}},
        {"a won battle's fire ball", {}, {kBallKind, kFireBall, kMostBalls}, {kWonFight[0], kWonFight[1]}},
        {"a friend's 20 rubies on the money tree beside 99,990",
         {{kCashSlot, kMaxCash - 9}},
         {},
         {{"moneytree", "hang", R"({"a":10001,"n":8,"t":1,"m":20,"s":"hi"})"}},
         0,
         nullptr,
         true,
         {{kCashSlot, kMaxCash}}},
        {"a harvest's gold",
         {{kGoldSlot, kMaxGold}},
         {},
         {{"field", "harvest_batch", R"({"f":"4,0","t":0})"}}},
        {"a harvest's XP reaching level 6 and its bonus",
         {{kXpSlot, 399}, {kGoldSlot, kMaxGold}, {kCashSlot, kMaxCash}},
         {},
         {{"field", "harvest_batch", R"({"f":"4,0","t":0})"}},
         0,
         nullptr,
         false,
         {{kLevelSlot, 6}, {kXpSlot, 4}}},
        {"the shop's 魔法石 beside 9,999,950 hearts",
         {{kHeartSlot, kMaxHeart - 49}},
         {},
         {{"shop", "buynuse", R"({"s":2011,"a1":"","a2":""})"}},
         -1},
        {"a friend's present of hearts",
         {{kHeartSlot, kMaxHeart}},
         {},
         {{"friend", "kakao_present", R"({"n":20002})"}}},
        {"a box's fire ball",
         {},
         {kBallKind, kFireBall, kMostBalls},
         {{"inven", "use", R"({"i":3003})"}},
         0,
         "70"},
        {"a gold box's energy pack",
         {},
         {kUsableKind, kEnergyPack, kMostUsables},
         {{"inven", "use", R"({"i":3007})"}},
         0,
         "0"},
        {"the bag's 新手礼包 trees",
         {},
         {kObjectKind, kCherryTree, kMostObjects},
         {{"inven", "use", R"({"i":3002})"}}},
        {"the shop's 礼包 whose trees would pass the cap",
         {},
         {kObjectKind, kCherryTree, kMostObjects},
         {{"shop", "buynuse", R"({"s":2007,"a1":"","a2":""})"}},
         -1},
        {"a quest's energy at level 5's 50", {{kEnergySlot, 50}}, {}, {{"quest", "reward", R"({"n":4001})"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        StoreDataFolder folder;
        SampleSession sample(folder.path);
        ASSERT_NE(sample.login, nullptr);
        SetStatusSlots(folder.path, kSampleMember, row.slots);
        if (row.bag.kind != 0)
            SetBagCount(folder.path, kSampleMember, row.bag.kind, row.bag.id, row.bag.count);
        const std::unique_ptr<PropertyTree> before = LogIn(sample.session, kSampleMember);
        ASSERT_NE(before, nullptr);
        StoreSession visitor{sample.server};
        if (row.visitor) {
            ASSERT_NE(LogIn(visitor, kVisitorMember), nullptr);
        }
        if (row.draws != nullptr) sample.server.PlanDraws(row.draws);
        for (size_t i = 0; i < row.requests.size(); ++i) {
            const Request& request = row.requests[i];
            const std::unique_ptr<PropertyTree> reply =
                (row.visitor ? visitor : sample.session).Send(request.category, request.action, request.body);
            EXPECT_EQ(reply->GetInt("S"), i + 1 == row.requests.size() ? row.status : 0)
                << request.category << "/" << request.action;
        }
        const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
        ASSERT_NE(after, nullptr);
        std::vector<int> expected = StatusSlots(*before);
        for (const auto& [slot, value] : row.expected) expected[slot] = static_cast<int>(value);
        for (const auto& changes : {row.slots, row.expected}) {
            for (const auto& [slot, value] : changes)
                EXPECT_EQ(StatusSlots(*after)[slot], expected[slot]) << "slot " << slot;
        }
        if (row.bag.kind != 0) {
            EXPECT_EQ(BagCount(*after, row.bag.kind, row.bag.id), row.bag.count);
        }
        if (row.status != 0) {
            EXPECT_EQ(StatusSlots(*after), StatusSlots(*before)) << "nothing taken";
        }
        ExpectReadable(*after);
    }
}

// Town XP has no cap of its own, but the status array carries no more than a 32-bit number: XP a
// harvest or a quest grants at that bound stays at it in the store, and an older store's figures
// past their places are read at their caps. The client takes every array the server then sends.
TEST(ServerGrantCaps, NoStoredFigurePassesWhatTheStatusArrayCarries) {
    constexpr int64_t kMostXp = INT32_MAX;
    const Request rows[] = {{"field", "harvest_batch", R"({"f":"4,0","t":0})"},
                            {"quest", "reward", R"({"n":4001})"}};
    for (const Request& request : rows) {
        SCOPED_TRACE(request.action);
        StoreDataFolder folder;
        SampleSession sample(folder.path);
        ASSERT_NE(sample.login, nullptr);
        SetStatusSlots(folder.path, kSampleMember, {{kLevelSlot, 10}, {kXpSlot, kMostXp - 2}});
        ASSERT_NE(LogIn(sample.session, kSampleMember), nullptr);
        const std::unique_ptr<PropertyTree> reply =
            sample.session.Send(request.category, request.action, request.body);
        ASSERT_EQ(reply->GetInt("S"), 0) << reply->ToJson();
        EXPECT_EQ(StoredFigure(folder.path, kSampleMember, kXpSlot), kMostXp);
        const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
        ASSERT_NE(after, nullptr);
        StatusArray read;
        EXPECT_TRUE(StatusArray::Read(*after, read)) << "the client takes the array";
        EXPECT_EQ(read[StatusArray::kTownXp], kMostXp);
    }

    StoreDataFolder folder;
    SampleSession sample(folder.path);
    ASSERT_NE(sample.login, nullptr);
    SetStatusSlots(folder.path, kSampleMember, {{kLevelSlot, 10}});  // the last level keeps its XP
    const std::pair<size_t, int64_t> older[] = {
        {kXpSlot, kMostXp + 3}, {kGoldSlot, kMaxGold + 500}, {kEnergySlot, int64_t{1} << 32}};
    for (const auto& [slot, value] : older) SetStoredFigure(folder.path, kSampleMember, slot, value);
    const std::unique_ptr<PropertyTree> login = LogIn(sample.session, kSampleMember);
    ASSERT_NE(login, nullptr);
    StatusArray read;
    ASSERT_TRUE(StatusArray::Read(*login, read)) << "the client takes the array";
    EXPECT_EQ(read[StatusArray::kTownXp], kMostXp);
    EXPECT_EQ(read[StatusArray::kGold], kMaxGold);
    EXPECT_EQ(read[StatusArray::kEnergy], kMostXp);
    // XP granted on such a figure adds to what was read: the store then holds it within its place.
    ASSERT_EQ(sample.session.Send("field", "harvest_batch", R"({"f":"4,0","t":0})")->GetInt("S"), 0);
    EXPECT_EQ(StoredFigure(folder.path, kSampleMember, kXpSlot), kMostXp);
}
}  // namespace server_grant_caps
