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
    // standing, as storing the master hands it on.
    const std::unique_ptr<PropertyTree> transferred =
        session.Send("spread", "spread", Transfer(kJade, kMaster));
    ASSERT_EQ(transferred->GetInt("S"), 0) << transferred->ToJson();
    EXPECT_EQ(transferred->GetObject("D")->GetInt("NEW_MASTER_DRAGON_NO"), kResearching);
    ASSERT_EQ(session.Send("tournament", "start", Entry(kJade))->GetInt("S"), 0) << "one at home enters";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Dragon(*after, kMaster), nullptr);
    ASSERT_NE(Dragon(*after, kResearching), nullptr);
    EXPECT_EQ(Dragon(*after, kResearching)->GetInt("IS_MASTER"), 1);
    EXPECT_TRUE(NamesOnlyDragonsHeld(*after)) << after->ToJson();
}
}  // namespace
