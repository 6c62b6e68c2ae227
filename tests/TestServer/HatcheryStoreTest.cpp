// The test server's hatchery and matings, spoken to as the client speaks: an egg a mating laid,
// an egg hatched for its price and set down as a named dragon, and a dropped egg are what the next
// login serves after a restart on the same data folder; a mating with the parts-grade support is
// refused with nothing taken; what the stored state does not allow is refused and changes nothing; a
// paid or once-only request sent twice acts once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kEnergySlot = 4, kCashSlot = 3, kXpSlot = 1, kGoldSlot = 2;
constexpr int kStoredDragon = 14;
constexpr int kSol = 71, kNim = 72;                // dragons of the friend's town 20002
constexpr int kWaitingEgg = 301, kReadyEgg = 302;  // the sample hatchery: 1,800 s to go, and ready

// The lair numbers of a lair list reply, in its order.
std::vector<int> Lairs(const PropertyTree& reply) {
    std::vector<int> lairs;
    const PropertyTree* data = reply.GetObject("D");
    for (int i = 0, size = data ? data->GetArraySize("LAIR_LIST") : 0; i < size; ++i)
        lairs.push_back(data->GetObject("LAIR_LIST", i)->GetInt("LAIR_NO"));
    return lairs;
}

const PropertyTree* LairRow(const PropertyTree& reply, int lairNo) {
    const PropertyTree* data = reply.GetObject("D");
    for (int i = 0, size = data ? data->GetArraySize("LAIR_LIST") : 0; i < size; ++i) {
        if (data->GetObject("LAIR_LIST", i)->GetInt("LAIR_NO") == lairNo)
            return data->GetObject("LAIR_LIST", i);
    }
    return nullptr;
}

TEST(HatcheryStore, AMatingsEggAndAHatchlingOutliveARestartAndEachPaidStepActsOnce) {
    RestartableStore store;
    int hatchling = 0, laid = 0;
    std::vector<int> status;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // The master mates from home: the sample's tournament, which holds it away, is collected.
        ASSERT_TRUE(CollectSampleTournamentUnpaid(session));
        EXPECT_EQ(login->GetInt("LAIR_COUNT"), 2);
        const std::unique_ptr<PropertyTree> sample = session.Send("lair", "list", R"({"p":1,"c":"all"})");
        ASSERT_EQ(Lairs(*sample), (std::vector<int>{kWaitingEgg, kReadyEgg})) << sample->ToJson();

        // The master (parts price 300) with 翠玉: a hundredth of the prices less the login's 20 %
        // mating buff in gold, one energy; the one free lair of three takes one egg.
        const std::string body = MatingBody(kMaster, session.account, kJade, CostumeText(*login, kJade));
        const std::unique_ptr<PropertyTree> mated = session.Send("mating", "request", body);
        ASSERT_EQ(mated->GetInt("S"), 0) << mated->ToJson();
        const PropertyTree& matedData = *mated->GetObject("D");
        ASSERT_EQ(matedData.GetArraySize("COOLTIME_MATINGS"), 1);
        EXPECT_EQ(matedData.GetInt("COOLTIME_MATINGS", 0), 600);
        EXPECT_EQ(Gold(matedData), Gold(*login) - 3);
        EXPECT_EQ(matedData.GetInt("T", kEnergySlot), login->GetInt("T", kEnergySlot) - 1);
        EXPECT_EQ(session.Send("mating", "request", body)->GetInt("S"), -1) << "the master rests now";

        const std::unique_ptr<PropertyTree> listed = session.Send("lair", "list", R"({"p":1,"c":"all"})");
        ASSERT_EQ(Lairs(*listed).size(), 3u) << listed->ToJson();
        laid = Lairs(*listed).back();
        EXPECT_GT(laid, kReadyEgg) << "a lair number of its own";
        const PropertyTree* egg = LairRow(*listed, laid);
        EXPECT_EQ(egg->GetInt("RACE"), 0) << "the master's race";
        EXPECT_EQ(egg->GetInt("COSTUME01"), 1) << "the master's odd parts";
        EXPECT_EQ(egg->GetInt("COSTUME02"), 2) << "a part 翠玉 lacks comes from the master";
        EXPECT_NEAR(static_cast<double>(egg->GetInt("COMPLETE_TIME")),
                    static_cast<double>(ServerClockSeconds() + 600), 5.0);
        const PropertyTree* mating = listed->GetObject("D")->GetObject("MATING_LIST", 1);
        ASSERT_NE(mating, nullptr);
        EXPECT_EQ(mating->GetInt("LAIR_NO"), laid);
        EXPECT_EQ(mating->GetInt("DRAGON_NO"), kMaster);
        EXPECT_EQ(mating->GetInt("TO_DRAGON_NO"), kJade);
        EXPECT_EQ(mating->GetObject("MY_DRAGON_INFO")->GetString("NAME"), "赤焰");

        // The waiting egg hatches at once for a ruby per started three minutes: ten; once.
        EXPECT_EQ(session.Send("lair", "unlock", R"({"n":301,"c":9})")->GetInt("S"), -7102)
            << "less than the price";
        const std::unique_ptr<PropertyTree> unlocked = session.Send("lair", "unlock", R"({"n":301,"c":10})");
        ASSERT_EQ(unlocked->GetInt("S"), 0) << unlocked->ToJson();
        EXPECT_EQ(unlocked->GetObject("D")->GetInt("T", kCashSlot), login->GetInt("T", kCashSlot) - 10);
        EXPECT_EQ(session.Send("lair", "unlock", R"({"n":301,"c":10})")->GetInt("S"), -7101)
            << "hatched already";

        // It is set down as a named hatchling of the store's numbering, once.
        EXPECT_EQ(session
                      .Send("lair", "place",
                            R"({"n":)" + std::to_string(laid) + R"(,"x":2,"y":9,"d":1,"m":"Early"})")
                      ->GetInt("S"),
                  -1)
            << "an egg still waiting";
        // A cell a dragon cannot take is refused with the placement status, and the egg waits on.
        // The sample town has unlocked the lands 0 and 1 (x 0 to 17, y 0 to 8) only.
        for (const char* taken : {R"({"n":301,"x":3,"y":3,"d":0,"m":"Pip"})",    // the master's lair
                                  R"({"n":301,"x":1,"y":7,"d":0,"m":"Pip"})",    // onto a dragon's spot
                                  R"({"n":301,"x":43,"y":9,"d":1,"m":"Pip"})",   // turned, past the edge
                                  R"({"n":301,"x":2,"y":9,"d":1,"m":"Pip"})",    // free, on locked land
                                  R"({"n":301,"x":8,"y":8,"d":0,"m":"Pip"})",    // its tail on locked land
                                  R"({"n":301,"x":17,"y":1,"d":1,"m":"Pip"})"})  // turned, its side on land 2
            EXPECT_EQ(session.Send("lair", "place", taken)->GetInt("S"), -9) << taken;
        const std::string placeBody = R"({"n":301,"x":15,"y":1,"d":1,"m":"Pip"})";
        const std::unique_ptr<PropertyTree> placed = session.Send("lair", "place", placeBody);
        ASSERT_EQ(placed->GetInt("S"), 0) << placed->ToJson();
        const PropertyTree* info = placed->GetObject("D")->GetObject("DRAGON_INFO");
        hatchling = info->GetInt("NO");
        EXPECT_EQ(Dragon(*login, hatchling), nullptr) << "a number the town did not hold";
        EXPECT_NE(hatchling, kStoredDragon);
        EXPECT_EQ(info->GetString("NAME"), "Pip");
        EXPECT_EQ(info->GetInt("RACE"), 0);
        EXPECT_EQ(info->GetInt("COSTUME02"), 2) << "the egg's parts";
        const PropertyTree* spot = placed->GetObject("D")->GetObject("FOBJECT_INFO");
        EXPECT_EQ(spot->GetInt("DRAGON_NO"), hatchling);
        EXPECT_EQ(spot->GetInt("MASTER_FOBJECT_ID"), 100);
        EXPECT_EQ(placed->GetObject("D")->GetInt("T", kXpSlot), login->GetInt("T", kXpSlot) + 5);
        EXPECT_EQ(session.Send("lair", "place", placeBody)->GetInt("S"), -1) << "the lair is empty now";

        // The ready egg is dropped, once.
        ASSERT_EQ(session.Send("lair", "drop", R"({"n":302})")->GetInt("S"), 0);
        EXPECT_EQ(session.Send("lair", "drop", R"({"n":302})")->GetInt("S"), -1);
        status = StatusSlots(*placed->GetObject("D"));
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    EXPECT_EQ(login->GetInt("LAIR_COUNT"), 1);
    const PropertyTree* pip = Dragon(*login, hatchling);
    ASSERT_NE(pip, nullptr);
    EXPECT_EQ(pip->GetString("NAME"), "Pip");
    bool standing = false;
    for (int i = 0, size = login->GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* object = login->GetObject("FOBJECT", i);
        standing |= object->GetInt("DRAGON_NO") == hatchling && object->GetInt("POS_X") == 15 &&
                    object->GetInt("POS_Y") == 1 && object->GetInt("DIR") == 1;
    }
    EXPECT_TRUE(standing) << "the hatchling stands where it was set down";
    EXPECT_GT(static_cast<int64_t>(Dragon(*login, kMaster)->GetInt("COOLTIME_MATING")),
              ServerClockSeconds() + 500)
        << "the master still rests";
    const std::unique_ptr<PropertyTree> listed = session.Send("lair", "list", R"({"p":1,"c":"all"})");
    EXPECT_EQ(Lairs(*listed), std::vector<int>{laid}) << "only the mating's egg is left";
}

// The parts-grade support ("h":1) would lay the same egg as the plain mating (the eggs are fixed
// combinations of their parents' parts, and no desk raises a town's parts grade): it is refused,
// with nothing taken and nothing laid, and the same pair then mates plainly, for gold and energy
// only, across a restart.
TEST(HatcheryStore, AMatingWithThePartsGradeSupportIsRefusedWithNothingTaken) {
    RestartableStore store;
    std::vector<int> status;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // The master mates from home: the sample's tournament, which holds it away, is collected.
        ASSERT_TRUE(CollectSampleTournamentUnpaid(session));
        // Room for three eggs: the sample's two are dropped.
        ASSERT_EQ(session.Send("lair", "drop", R"({"n":301})")->GetInt("S"), 0);
        ASSERT_EQ(session.Send("lair", "drop", R"({"n":302})")->GetInt("S"), 0);
        const std::unique_ptr<PropertyTree> friendTown = session.Send("friend", "visit", R"({"a":20002})");
        ASSERT_EQ(friendTown->GetInt("S"), 0);
        const PropertyTree& visited = *friendTown->GetObject("D");
        const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        const std::string plain = MatingBody(kJade, 20002, kNim, CostumeText(visited, kNim));
        for (const char* support : {R"(,"h":1)", R"(,"h":2)"}) {
            std::string body = plain;
            body.insert(body.size() - 1, support);
            EXPECT_EQ(session.Send("mating", "request", body)->GetInt("S"), -1) << body;
            const std::unique_ptr<PropertyTree> unchanged = LogIn(session, kSampleMember);
            ASSERT_NE(unchanged, nullptr);
            EXPECT_EQ(StatusSlots(*unchanged), StatusSlots(*before)) << body;
            EXPECT_EQ(unchanged->GetInt("LAIR_COUNT"), 0) << body;
            EXPECT_EQ(Dragon(*unchanged, kJade)->GetInt("COOLTIME_MATING"), 0) << body << ": not resting";
        }
        const std::unique_ptr<PropertyTree> mated = session.Send("mating", "request", plain);
        ASSERT_EQ(mated->GetInt("S"), 0) << mated->ToJson();
        status = StatusSlots(*mated->GetObject("D"));
        EXPECT_EQ(status[kCashSlot], StatusSlots(*before)[kCashSlot]) << "no rubies for a plain mating";
        EXPECT_EQ(status[kEnergySlot], StatusSlots(*before)[kEnergySlot] - 1);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login), status);
    EXPECT_EQ(login->GetInt("LAIR_COUNT"), 2) << "the plain mating's two eggs";
}

TEST(HatcheryStore, AMatingTheStoredStateDoesNotAllowIsRefusedAndChangesNothing) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    // The master mates from home: the sample's tournament, which holds it away, is collected.
    ASSERT_TRUE(CollectSampleTournamentUnpaid(session));
    const int self = session.account;
    const std::string jade = CostumeText(*login, kJade);
    const struct {
        std::string body;
        int status;
    } kRefusals[] = {
        {MatingBody(kJade, self, kJade, jade), -7},          // a dragon with itself
        {MatingBody(kStoredDragon, self, kJade, jade), -1},  // a dragon in the inventory
        {MatingBody(kCooling, self, kJade, jade), -1},       // a dragon still resting
        {MatingBody(kMaster, self, kCooling, CostumeText(*login, kCooling)), -2},  // a partner resting
        {MatingBody(kMaster, self, kJade, "9,9,9,9,9,9,9,9,9,9"), -5},  // the partner is no longer so
        {MatingBody(kMaster, 987654, kJade, jade), -5},                 // a town the store does not hold
        {MatingBody(kMaster, self, 999, jade), -5},                     // a partner that left
    };
    for (const auto& refusal : kRefusals)
        EXPECT_EQ(session.Send("mating", "request", refusal.body)->GetInt("S"), refusal.status)
            << refusal.body;
    const std::unique_ptr<PropertyTree> unchanged = LogIn(session, kSampleMember);
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(StatusSlots(*unchanged), StatusSlots(*login));
    EXPECT_EQ(Dragon(*unchanged, kMaster)->GetInt("COOLTIME_MATING"), 0);
    EXPECT_EQ(
        session.Send("mating", "unlock", R"({"n":11,"ta":)" + std::to_string(self) + R"(,"tn":15,"c":1})")
            ->GetInt("S"),
        -7101)
        << "no rest to end: the refusal says the time is up";
    EXPECT_EQ(session.Send("lair", "unlock", R"({"n":302,"c":1})")->GetInt("S"), -7101) << "ready already";
    EXPECT_EQ(session.Send("lair", "drop", R"({"n":999})")->GetInt("S"), -1);
    // 翠玉 with a friend's dragon fills the hatchery's last lair (three at step 1); the master with
    // another of the friend's dragons then finds no room.
    const std::unique_ptr<PropertyTree> friendTown = session.Send("friend", "visit", R"({"a":20002})");
    ASSERT_EQ(friendTown->GetInt("S"), 0);
    const PropertyTree& visited = *friendTown->GetObject("D");
    ASSERT_EQ(session.Send("mating", "request", MatingBody(kJade, 20002, kSol, CostumeText(visited, kSol)))
                  ->GetInt("S"),
              0);
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(session.Send("mating", "request", MatingBody(kMaster, 20002, kSol, CostumeText(visited, kSol)))
                  ->GetInt("S"),
              -2)
        << "the friend's dragon rests now";
    EXPECT_EQ(session.Send("mating", "request", MatingBody(kMaster, 20002, kNim, CostumeText(visited, kNim)))
                  ->GetInt("S"),
              -4);
    const std::unique_ptr<PropertyTree> revisited = session.Send("friend", "visit", R"({"a":20002})");
    EXPECT_EQ(revisited->GetObject("D")->GetInt("TOWN_REMAIN_MATING_CNT"),
              visited.GetInt("TOWN_REMAIN_MATING_CNT") - 1)
        << "the friend's town has one mating less today";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before)) << "nothing was charged for a refusal";
    EXPECT_EQ(after->GetInt("LAIR_COUNT"), 3);
    EXPECT_EQ(Dragon(*after, kMaster)->GetInt("COOLTIME_MATING"),
              Dragon(*before, kMaster)->GetInt("COOLTIME_MATING"))
        << "the refused master does not rest";
}
}  // namespace
