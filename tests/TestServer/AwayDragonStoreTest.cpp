// One rule for a dragon that is away, spoken to as the client speaks: a dragon at research or
// entered in the tournament is neither used up in a parts transfer (as base or resource), nor sent
// on a mission, to research or into the tournament; each refusal changes nothing. The master used
// up in a transfer hands its title on, as storing it does, and the store then names no gone dragon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kLab = 30, kResearchHall = 6, kTournamentHall = 7;

std::string Transfer(int base, int resource) {
    return R"({"f":)" + std::to_string(kLab) + R"(,"b":)" + std::to_string(base) + R"(,"m":)" +
           std::to_string(resource) + R"(,"p":0})";
}

std::string Mission(int dragonNo) { return R"({"e":6001,"n":)" + std::to_string(dragonNo) + R"(,"p":""})"; }

std::string Research(int dragonNo) {
    return R"({"dn":)" + std::to_string(dragonNo) + R"(,"fn":)" + std::to_string(kResearchHall) +
           R"(,"ri":1})";
}

std::string Entry(int dragonNo) {
    return R"({"fn":)" + std::to_string(kTournamentHall) + R"(,"dn":)" + std::to_string(dragonNo) + "}";
}

// Whether every research and the tournament of a login name a dragon the login lists.
bool NamesOnlyDragonsHeld(const PropertyTree& login) {
    for (int i = 0, size = login.GetArraySize("RESEARCHES"); i < size; ++i) {
        if (Dragon(login, login.GetObject("RESEARCHES", i)->GetInt("DRAGON_NO")) == nullptr) return false;
    }
    const PropertyTree* tournament = login.GetObject("TOURNAMENT");
    const int entered = tournament != nullptr ? tournament->GetInt("DRAGON_NO") : 0;
    return entered == 0 || Dragon(login, entered) != nullptr;
}

TEST(AwayDragonStore, EveryDeskRefusesADragonAwayAndATransferredMasterHandsItsTitleOn) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // The laboratory has cooled down and the sample's tournament has ended, its result not yet
    // collected: the master is still entered, and its researcher still at research.
    ASSERT_GT(server.AdvanceClock(7200), 0);
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const std::vector<Refusal> kAway = {
        {"spread", "spread", Transfer(kJade, kMaster), -1, "the resource is in the tournament"},
        {"spread", "spread", Transfer(kJade, kResearching), -1, "the resource is at research"},
        {"spread", "spread", Transfer(kMaster, kJade), -1, "the base is in the tournament"},
        {"spread", "spread", Transfer(kResearching, kJade), -1, "the base is at research"},
        {"mission", "start", Mission(kResearching), -1, "a mission of the dragon at research"},
        {"mission", "start", Mission(kMaster), -1, "a mission of the tournament's dragon"},
        {"research", "start", Research(kMaster), -1, "a research of the tournament's dragon"},
    };
    ExpectRefused(session, kAway);
    const std::unique_ptr<PropertyTree> refused = LogIn(session, kSampleMember);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(StatusSlots(*refused), StatusSlots(*before)) << "nothing charged";
    EXPECT_EQ(refused->GetArraySize("DRAGON"), before->GetArraySize("DRAGON")) << "no dragon used up";
    EXPECT_EQ(refused->GetArraySize("RESEARCHES"), before->GetArraySize("RESEARCHES"));

    // Collected, the tournament's dragon is home; a dragon sent to research cannot enter the next.
    ASSERT_EQ(session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S"), 0);
    EXPECT_EQ(session.Send("tournament", "start", Entry(kResearching))->GetInt("S"), -1);
    ASSERT_EQ(session.Send("research", "start", Research(kCooling))->GetInt("S"), 0) << "one at home goes";
    EXPECT_EQ(session.Send("tournament", "start", Entry(kCooling))->GetInt("S"), -1);

    // The master, home again, is used up by a transfer: the title goes to the lowest number left
    // standing at home, as storing the master hands it on; 12 and 13 are away at research.
    const std::unique_ptr<PropertyTree> transferred =
        session.Send("spread", "spread", Transfer(kJade, kMaster));
    ASSERT_EQ(transferred->GetInt("S"), 0) << transferred->ToJson();
    EXPECT_EQ(transferred->GetObject("D")->GetInt("NEW_MASTER_DRAGON_NO"), kJade);
    ASSERT_EQ(session.Send("tournament", "start", Entry(kJade))->GetInt("S"), 0) << "one at home enters";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Dragon(*after, kMaster), nullptr);
    ASSERT_NE(Dragon(*after, kJade), nullptr);
    EXPECT_EQ(Dragon(*after, kJade)->GetInt("IS_MASTER"), 1);
    EXPECT_EQ(Dragon(*after, kResearching)->GetInt("IS_MASTER"), 0) << "no title for a dragon at research";
    EXPECT_TRUE(NamesOnlyDragonsHeld(*after)) << after->ToJson();
}
}  // namespace

namespace {
// Every desk that takes a dragon asks the same away rule (TownStore::Away): a mating (the own dragon
// or the partner, own or a friend's), the master's title, the paid retry's base, the storing of the
// master when the title has nobody at home to go to. Each refusal takes nothing; the same desks take
// dragons at home.
TEST(AwayDragonStore, EveryDeskThatTakesADragonRefusesOneAwayAndTakesNothing) {
    constexpr int kFriend = 20002, kResearchingFriend = 20013, kFriendDragon = 71;
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const std::unique_ptr<PropertyTree> friendTown = session.Send("friend", "visit", R"({"a":20002})");
    const std::unique_ptr<PropertyTree> researchingTown = session.Send("friend", "visit", R"({"a":20013})");
    ASSERT_NE(friendTown->GetObject("D"), nullptr);
    ASSERT_NE(researchingTown->GetObject("D"), nullptr);
    const std::string friendParts = CostumeText(*friendTown->GetObject("D"), kFriendDragon);
    const std::string awayParts = CostumeText(*researchingTown->GetObject("D"), kFriendDragon);
    const int self = session.account;
    const std::vector<Refusal> kAway = {
        {"mating", "request", MatingBody(kResearching, kFriend, kFriendDragon, friendParts), -1,
         "the own dragon at research"},
        {"mating", "request", MatingBody(kMaster, kFriend, kFriendDragon, friendParts), -1,
         "the own dragon in the tournament"},
        {"mating", "request", MatingBody(kJade, self, kResearching, CostumeText(*before, kResearching)), -2,
         "an own partner at research"},
        {"mating", "request", MatingBody(kJade, self, kMaster, CostumeText(*before, kMaster)), -2,
         "an own partner in the tournament"},
        {"mating", "request", MatingBody(kJade, kResearchingFriend, kFriendDragon, awayParts), -2,
         "a friend's partner at research"},
        {"dragon", "master", R"({"n":12})", -1, "the title for a dragon at research"},
        {"dragon", "master", R"({"n":11})", -1, "the title for a dragon in the tournament"},
    };
    ExpectRefused(session, kAway);
    const std::unique_ptr<PropertyTree> refused = LogIn(session, kSampleMember);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(StatusSlots(*refused), StatusSlots(*before)) << "nothing charged";
    EXPECT_EQ(Dragon(*refused, kResearching)->GetInt("COOLTIME_MATING"), 0) << "no rest started";
    EXPECT_EQ(Dragon(*refused, kResearching)->GetInt("IS_MASTER"), 0);
    EXPECT_EQ(Dragon(*refused, kMaster)->GetInt("IS_MASTER"), 1) << "the title stays";

    // The same desks take a dragon at home.
    ASSERT_EQ(session.Send("dragon", "master", R"({"n":15})")->GetInt("S"), 0);
    ASSERT_EQ(session.Send("mating", "request", MatingBody(kJade, kFriend, kFriendDragon, friendParts))
                  ->GetInt("S"),
              0);

    // The paid retry's base goes to research after the failed first try: the retry is refused and
    // charges nothing, the base's part stays.
    ASSERT_EQ(session.Send("spread", "unlock", R"({"f":30,"c":6})")->GetInt("S"), 0) << "an hour's cool-down";
    ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "赤焰, the resource, home from the tournament";
    server.PlanDraws("99");
    const std::unique_ptr<PropertyTree> first =
        session.Send("spread", "spread", R"({"f":30,"b":15,"m":11,"p":1})");
    ASSERT_EQ(first->GetInt("S"), 0) << first->ToJson();
    ASSERT_EQ(first->GetObject("D")->GetInt("RESULT"), 0);
    ASSERT_EQ(session.Send("research", "start", Research(kJade))->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> tried = LogIn(session, kSampleMember);
    ASSERT_NE(tried, nullptr);
    server.PlanDraws("0");
    EXPECT_EQ(session.Send("spread", "retry", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":1,"c":5})")
                  ->GetInt("S"),
              -1)
        << "the base is at research";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*tried)) << "the retry charged nothing";
    EXPECT_EQ(Dragon(*after, kJade)->GetInt("COSTUME02"), Dragon(*tried, kJade)->GetInt("COSTUME02"))
        << "no part moved";
}

// The master stored while every other standing dragon is away has nobody at home to take its title:
// the store is refused and the town keeps its master.
TEST(AwayDragonStore, TheTitleGoesOnlyToADragonAtHome) {
    constexpr int kMasterSpot = 18, kCoolingSpot = 20, kJadeSpot = 21;
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "the master home";
    // 13 is stored and 翠玉 retires: the researcher (12) alone stands beside the master.
    ASSERT_EQ(
        session.Send("field", "edit_batch", R"({"il":")" + std::to_string(kCoolingSpot) + R"(","ml":""})")
            ->GetInt("S"),
        0);
    ASSERT_EQ(session.Send("shop", "sell", R"({"n":)" + std::to_string(kJadeSpot) + "}")->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> stored =
        session.Send("field", "edit_batch", R"({"il":")" + std::to_string(kMasterSpot) + R"(","ml":""})");
    EXPECT_NE(stored->GetInt("S"), 0) << stored->ToJson();
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(Dragon(*after, kMaster), nullptr) << "the master still stands";
    EXPECT_EQ(Dragon(*after, kMaster)->GetInt("IS_MASTER"), 1);
    EXPECT_EQ(Dragon(*after, kResearching)->GetInt("IS_MASTER"), 0) << "no title for a dragon at research";
}
}  // namespace
