// Energy regenerates on the local server as the client counts it: one point every three minutes from
// the status array's next-energy time up to the town level's cap. A player who waits finds in the
// store what the screen showed, and every array sent names the next point's time while energy is
// below its cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "EnergyClock.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"
#include "e2e/StoredTownSupport.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace server_energy_clock {
constexpr size_t kLevelSlot = 0, kXpSlot = 1, kEnergySlot = 4, kNextEnergySlot = 6;
constexpr int64_t kPeriod = server::EnergyClock::kPeriodSeconds;
constexpr int64_t kDay = 24 * 60 * 60;
constexpr int64_t kNone = -1;
// The sample town's level 5 holds 50 energy, level 6 55 (master_town_level.csv).
constexpr int64_t kLevel5Cap = 50, kLevel6Cap = 55;

// The client's side: its master data holds the sample's level table (master_town_level.csv, which
// the server reads too: level L holds 25 + 5 L energy), and its server clock is set by the test.
class EnergyClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int32_t level = 1; level <= 10; ++level) levels_.townLevels[level].max_energy = 25 + 5 * level;
        SetDataManager(&levels_);
    }
    void TearDown() override { SetDataManager(nullptr); }

    DataManager levels_;

    // What the client counts: the energy and the next point's time (server seconds; kNone for none)
    // of a town that read `data`'s status array at `readAt` and shows its energy at `now` (both
    // server seconds, the client's clock half-way through the second).
    static std::pair<int64_t, int64_t> ClientCount(const PropertyTree& data, int64_t readAt, int64_t now) {
        TownObject town;
        SetServerTimeMs(readAt * 1000 + 500);
        town.ApplyStatusArray(data);
        SetServerTimeMs(now * 1000 + 500);
        const int64_t energy = town.GetCurrentEnergy();
        return {energy, town.nextEnergyTimeMs < 0 ? kNone : town.nextEnergyTimeMs / 1000};
    }
};

// One table of cases fed to the server's rule and to the client's catch-up: both count the same
// energy and the same next point's time.
TEST_F(EnergyClockTest, TheServerAndTheClientCatchUpAlike) {
    constexpr int64_t kStart = 1700000000;
    struct Case {
        const char* what;
        int64_t energy;
        int64_t next;  // seconds from kStart; kNone for no timer
        int64_t waited;
        int64_t expectedEnergy;
        int64_t expectedNext;  // seconds from kStart; kNone
    };
    const Case cases[] = {
        {"0, no wait", 0, kPeriod, 0, 0, kPeriod},
        {"0, one period", 0, kPeriod, kPeriod, 1, 2 * kPeriod},
        {"0, three periods and a little", 0, kPeriod, 3 * kPeriod + 7, 3, 4 * kPeriod},
        {"0, a day", 0, kPeriod, kDay, kLevel5Cap, kNone},
        {"below the cap, a second short", 20, kPeriod, kPeriod - 1, 20, kPeriod},
        {"below the cap, due this second", 20, 0, 0, 21, kPeriod},
        {"below the cap, three periods", 20, kPeriod, 3 * kPeriod, 23, 4 * kPeriod},
        {"one short, three periods", kLevel5Cap - 1, kPeriod, 3 * kPeriod, kLevel5Cap, kNone},
        {"at the cap, a timer left", kLevel5Cap, kPeriod, kDay, kLevel5Cap, kNone},
        {"past the cap (a pack)", kLevel5Cap + 30, kNone, kDay, kLevel5Cap + 30, kNone},
        {"below the cap with no timer counts nothing", 20, kNone, kDay, 20, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t next = c.next == kNone ? kNone : kStart + c.next;
        const int64_t now = kStart + c.waited;
        const server::EnergyClock::Energy server =
            server::EnergyClock::CatchUp({c.energy, next}, kLevel5Cap, now);
        TownObject client;
        client.level = 5;
        client.energy = static_cast<int32_t>(c.energy);
        client.nextEnergyTimeMs = PositiveSecondsToMs(static_cast<int32_t>(next));
        SetServerTimeMs(now * 1000 + 500);
        const int64_t clientEnergy = client.GetCurrentEnergy();
        const int64_t clientNext = client.nextEnergyTimeMs < 0 ? kNone : client.nextEnergyTimeMs / 1000;
        const int64_t expectedNext = c.expectedNext == kNone ? kNone : kStart + c.expectedNext;
        EXPECT_EQ(server.energy, c.expectedEnergy);
        EXPECT_EQ(server.next, expectedNext);
        EXPECT_EQ(clientEnergy, c.expectedEnergy);
        EXPECT_EQ(clientNext, expectedNext);
    }
}

// A town at 0, below the cap, at it and past it (a pack), with no timer in the store: each login
// names the next point's time while below the cap, and after 0, 1 and 3 periods and a day the store
// holds what a client that read the first array counts.
TEST_F(EnergyClockTest, TheStoreHoldsWhatTheClientCountsAfterWaiting) {
    struct Row {
        int64_t energy;
        std::vector<int64_t> expected;  // after 0, 1, 3 periods and a day
    };
    const Row rows[] = {
        {0, {0, 1, 3, kLevel5Cap}},
        {20, {20, 21, 23, kLevel5Cap}},
        {kLevel5Cap, {kLevel5Cap, kLevel5Cap, kLevel5Cap, kLevel5Cap}},
        {kLevel5Cap + 30, {kLevel5Cap + 30, kLevel5Cap + 30, kLevel5Cap + 30, kLevel5Cap + 30}},
    };
    // A second more than the periods: the timer starts within the login's second.
    const int64_t waits[] = {0, kPeriod + 1, 3 * kPeriod + 1, kDay};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.energy);
        StoreDataFolder folder;
        SampleSession sample(folder.path);
        ASSERT_NE(sample.login, nullptr);
        SetStatusSlots(folder.path, kSampleMember, {{kEnergySlot, row.energy}, {kNextEnergySlot, kNone}});
        const std::unique_ptr<PropertyTree> first = LogInReply(sample.session, kSampleMember);
        ASSERT_NE(first, nullptr);
        const int64_t readAt = first->GetInt64("T");
        const std::vector<int> status = StatusSlots(*first->GetObject("D"));
        EXPECT_EQ(status[kEnergySlot], row.energy);
        if (row.energy < kLevel5Cap) {
            EXPECT_GE(status[kNextEnergySlot], readAt + kPeriod);
            EXPECT_LE(status[kNextEnergySlot], readAt + kPeriod + 1);
        } else {
            EXPECT_EQ(status[kNextEnergySlot], kNone);
        }
        int64_t waited = 0;
        for (size_t i = 0; i < std::size(waits); ++i) {
            SCOPED_TRACE(waits[i]);
            ASSERT_GT(sample.server.AdvanceClock(waits[i] - waited), 0);
            waited = waits[i];
            const std::unique_ptr<PropertyTree> later = LogInReply(sample.session, kSampleMember);
            ASSERT_NE(later, nullptr);
            const std::vector<int> stored = StatusSlots(*later->GetObject("D"));
            const auto [energy, next] = ClientCount(*first->GetObject("D"), readAt, later->GetInt64("T"));
            EXPECT_EQ(stored[kEnergySlot], row.expected[i]);
            EXPECT_EQ(energy, stored[kEnergySlot]);
            EXPECT_EQ(next, stored[kNextEnergySlot]);
        }
    }
}

// A battle paid with the point a wait brought is accepted; the point is spent, the timer runs on
// from the catch-up, and the next try is refused until one more period has passed.
TEST_F(EnergyClockTest, ASpendRightAfterACatchUpTakesThePointTheWaitBrought) {
    const char* start = R"({"n":13,"m":0,"e":6001,"p":""})";  // 史莱姆, 1 energy
    const char* finish = R"({"n":13,"m":0,"e":6001,"s":0,"h":"3,5,8"})";
    StoreDataFolder folder;
    SampleSession sample(folder.path);
    ASSERT_NE(sample.login, nullptr);
    SetStatusSlots(folder.path, kSampleMember, {{kEnergySlot, 0}, {kNextEnergySlot, kNone}});
    const std::unique_ptr<PropertyTree> first = LogInReply(sample.session, kSampleMember);
    ASSERT_NE(first, nullptr);
    const int64_t timer = StatusSlots(*first->GetObject("D"))[kNextEnergySlot];
    EXPECT_EQ(sample.session.Send("mission", "start", start)->GetInt("S"), -1) << "no energy yet";
    ASSERT_TRUE(sample.server.AdvanceClockPast(timer - 1));
    const std::unique_ptr<PropertyTree> paid = sample.session.Send("mission", "start", start);
    ASSERT_EQ(paid->GetInt("S"), 0) << paid->ToJson();
    const std::vector<int> afterSpend = StatusSlots(*paid->GetObject("D"));
    EXPECT_EQ(afterSpend[kEnergySlot], 0);
    EXPECT_EQ(afterSpend[kNextEnergySlot], timer + kPeriod) << "the timer runs on, not from the spend";
    ASSERT_EQ(sample.session.Send("mission", "finish", finish)->GetInt("S"), 0);
    EXPECT_EQ(sample.session.Send("mission", "start", start)->GetInt("S"), -1) << "the point is spent";
    ASSERT_TRUE(sample.server.AdvanceClockPast(timer + kPeriod - 1));
    EXPECT_EQ(sample.session.Send("mission", "start", start)->GetInt("S"), 0) << "one period later";
}

// Spending from the cap starts the timer; a server restarted on the same store keeps it, and counts
// the wait from it.
TEST_F(EnergyClockTest, ARestartBetweenTheSpendAndTheWaitLosesNoPoint) {
    StoreDataFolder folder;
    int64_t timer = 0;
    {
        SampleSession sample(folder.path);
        ASSERT_NE(sample.login, nullptr);
        SetStatusSlots(folder.path, kSampleMember, {{kEnergySlot, kLevel5Cap}, {kNextEnergySlot, kNone}});
        const std::unique_ptr<PropertyTree> login = LogInReply(sample.session, kSampleMember);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(StatusSlots(*login->GetObject("D"))[kNextEnergySlot], kNone) << "none at the cap";
        const std::unique_ptr<PropertyTree> paid =
            sample.session.Send("mission", "start", R"({"n":13,"m":0,"e":6001,"p":""})");
        ASSERT_EQ(paid->GetInt("S"), 0) << paid->ToJson();
        const std::vector<int> status = StatusSlots(*paid->GetObject("D"));
        EXPECT_EQ(status[kEnergySlot], kLevel5Cap - 1);
        timer = status[kNextEnergySlot];
        EXPECT_GE(timer, login->GetInt64("T") + kPeriod) << "the timer starts at the spend";
        EXPECT_LE(timer, ServerClockSeconds() + kPeriod + 1);
        EXPECT_EQ(sample.server.Stop(), "");
    }
    TestServer restarted(false, folder.path);
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login)[kEnergySlot], kLevel5Cap - 1);
    EXPECT_EQ(StatusSlots(*login)[kNextEnergySlot], timer) << "the timer outlives the restart";
    ASSERT_TRUE(restarted.AdvanceClockPast(timer - 1));
    login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(StatusSlots(*login)[kEnergySlot], kLevel5Cap) << "the point back";
    EXPECT_EQ(StatusSlots(*login)[kNextEnergySlot], kNone);
}

// A reply that raises the level raises the cap its energy is judged by and the catch-up counts to:
// a quest's 5 energy at level 5's cap are all given when its XP reaches level 6, and a harvest's XP
// reaching level 6 at 50 energy starts the timer towards the new cap.
TEST_F(EnergyClockTest, AReplyThatRaisesTheLevelCountsEnergyToTheNewCap) {
    struct Row {
        const char* what;
        int64_t energy;
        const char* category;
        const char* action;
        const char* body;
        int64_t expectedEnergy;
        bool timer;
    };
    const Row rows[] = {
        {"a quest's energy at the old cap", kLevel5Cap, "quest", "reward", R"({"n":4001})", kLevel5Cap + 5,
         false},
        {"a quest's energy below the old cap", kLevel5Cap - 4, "quest", "reward", R"({"n":4001})",
         kLevel5Cap + 1, true},
        {"a harvest at the old cap", kLevel5Cap, "field", "harvest_batch", R"({"f":"4,0","t":0})", kLevel5Cap,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StoreDataFolder folder;
        SampleSession sample(folder.path);
        ASSERT_NE(sample.login, nullptr);
        // 50 XP short of level 6 (400 at level 5) for the quest, 5 for the harvest.
        const int64_t xp = std::string(row.category) == "quest" ? 350 : 399;
        SetStatusSlots(folder.path, kSampleMember,
                       {{kLevelSlot, 5}, {kXpSlot, xp}, {kEnergySlot, row.energy}, {kNextEnergySlot, kNone}});
        const std::unique_ptr<PropertyTree> login = LogInReply(sample.session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const std::unique_ptr<PropertyTree> reply = sample.session.Send(row.category, row.action, row.body);
        ASSERT_EQ(reply->GetInt("S"), 0) << reply->ToJson();
        EXPECT_EQ(reply->GetInt("U"), 6);
        const std::vector<int> status = StatusSlots(*reply->GetObject("D"));
        EXPECT_EQ(status[kLevelSlot], 6);
        EXPECT_EQ(status[kEnergySlot], row.expectedEnergy);
        if (row.timer) {
            EXPECT_GE(status[kNextEnergySlot], login->GetInt64("T") + kPeriod);
            EXPECT_LE(status[kNextEnergySlot], ServerClockSeconds() + kPeriod + 5);
        } else {
            EXPECT_EQ(status[kNextEnergySlot], kNone);
        }
        EXPECT_LE(status[kEnergySlot], kLevel6Cap);
    }
}
}  // namespace server_energy_clock
