// The town-level events the test server keeps: the action that raises a town to an event's level
// pays the event's rewards in its own transaction and tells them in "E"."TOWN_LEVEL_UP", beside the
// buffs the login announced (an "E" replaces the client's buff list); its status array holds the
// currencies paid, which the client only floats. An event is paid once per account, also when the
// town reaches its level a second time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "e2e/StoredTownSupport.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace level_events {
constexpr size_t kLevel = 0, kXp = 1, kHearts = 5;
constexpr int kEnergyPack = 3001;

int HeldPacks(const PropertyTree& login) {
    for (int i = 0, size = login.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* item = login.GetObject("INVEN", i);
        if (item->GetInt("KIND") == 6 && item->GetInt("ID") == kEnergyPack) return item->GetInt("COUNT");
    }
    return 0;
}

// Level 3 needs 600 XP: stored at level 3 with that XP less the bit, the town reaches level 4 with
// an action that pays the bit.
void StoreAtLevelThreeShortOf(RestartableStore& store, int xp) {
    store.Stop();
    SetStatusSlots(store.Folder(), kSampleMember, {{kLevel, 3}, {kXp, 600 - xp}});
}

std::unique_ptr<PropertyTree> MoveSomething(StoreSession& session) {
    return session.Send("field", "move_batch", R"({"l":"9,8,2,0"})");
}

TEST(ServerLevelEvent, ReachingTheEventsLevelPaysItsRewardsOnceAndTellsThemBesideTheBuffs) {
    RestartableStore store;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    }
    // The sample's ready gold mine pays 5 XP.
    StoreAtLevelThreeShortOf(store, 5);
    if (HasFatalFailure()) return;
    {
        TestServer& server = store.Start();
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogInReply(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const PropertyTree& data = *login->GetObject("D");
        const std::unique_ptr<PropertyTree> harvest =
            session.Send("field", "harvest_batch", R"({"f":"4,0","a":"","d":"","r":"","t":0})");
        ASSERT_EQ(harvest->GetInt("S"), 0) << harvest->ToJson();
        EXPECT_EQ(harvest->GetInt("U"), 4);
        const PropertyTree* events = harvest->GetObject("E");
        ASSERT_NE(events, nullptr) << harvest->ToJson();
        ASSERT_EQ(events->GetArraySize("TOWN_LEVEL_UP"), 1);
        const PropertyTree* event = events->GetObject("TOWN_LEVEL_UP", 0);
        EXPECT_EQ(event->GetString("NAME"), "四级庆典");
        ASSERT_EQ(event->GetArraySize("REWARDS"), 2);
        EXPECT_EQ(event->GetObject("REWARDS", 0)->GetInt("CNT"), 10);
        ASSERT_NE(login->GetObject("E"), nullptr);
        EXPECT_EQ(events->GetArraySize("BUFF"), login->GetObject("E")->GetArraySize("BUFF"));
        EXPECT_GE(events->GetArraySize("BUFF"), 1) << "the sample login announces buffs";
        ASSERT_NE(harvest->GetObject("D"), nullptr);
        EXPECT_EQ(StatusSlots(*harvest->GetObject("D"))[kHearts], StatusSlots(data)[kHearts] + 10)
            << "the hearts paid, which the client only floats";

        const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(StatusSlots(*after)[kLevel], 4);
        EXPECT_EQ(StatusSlots(*after)[kHearts], StatusSlots(data)[kHearts] + 10);
        EXPECT_EQ(HeldPacks(*after), HeldPacks(data) + 1);
    }

    // Back at level 3 and up again with any action: the event was paid already.
    StoreAtLevelThreeShortOf(store, 0);
    if (HasFatalFailure()) return;
    TestServer& server = store.Start();
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    const std::unique_ptr<PropertyTree> moved = MoveSomething(session);
    ASSERT_EQ(moved->GetInt("S"), 0) << moved->ToJson();
    EXPECT_EQ(moved->GetInt("U"), 4);
    EXPECT_FALSE(moved->HasKey("E")) << moved->ToJson();
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after)[kHearts], StatusSlots(*login)[kHearts]);
    EXPECT_EQ(HeldPacks(*after), HeldPacks(*login));
}
}  // namespace level_events
