// Local reminders computed at suspend from the own town, cancelled at start-up and resume.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Platform/LinuxLocalNotifications.h"
#include "Platform/PushManager.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "support/LocalNotificationsDouble.h"
#include "support/TempFolders.h"
#include "support/WaitingFifo.h"

namespace {
// Drives PushManager against a notification double under a clock that stands still, so the
// expected delays are exact numbers of seconds. Most tests fill the own town with research, lairs,
// energy or a tournament, call OnSuspend and read back from the double what was scheduled.
// OnSuspend drops what an earlier call left behind, which is why several tests can suspend in a
// loop and compare whole lists. The last two tests leave the town out and check the Linux
// recorder, which writes its calls as lines of a file.
constexpr int64_t kNowMs = 1700000000000LL;

class PushManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ResourceFolders::Get().SetDocuments(folders_.Documents());
        ResourceFolders::Get().SetCaches(folders_.Caches());
        ReloadTexts();
        // Local and server time are pinned to the same moment, so a delay comes out the same
        // whichever of the two it is counted from.
        SetTimeSource([] { return kNowMs; });
        SetServerTimeMs(kNowMs);
        // SetLocalNotifications takes over the double. The fixture keeps a plain pointer to look
        // inside it, which must not be used once TearDown has swapped the service out.
        auto service = std::make_unique<LocalNotificationsDouble>();
        notes = service.get();
        SetLocalNotifications(std::move(service));
        GameStateManager::Get().Reset();
        UserSettingsStore::Get().Unload();
        // The energy test sets its town to level 1 and needs this row for the maximum of 20.
        TownLevelMasterRecord level;
        level.max_energy = 20;
        data_.townLevels[1] = level;
        SetDataManager(&data_);
    }
    void TearDown() override {
        // The data manager is a member of the fixture and dies with it, so the global pointer has
        // to let go of it here.
        SetDataManager(nullptr);
        SetLocalNotifications(nullptr);
        GameStateManager::Get().Reset();
        UserSettingsStore::Get().Unload();
        SetTimeSource({});
    }

    // Creates the town on the first call and returns the same one afterwards, so what a test puts
    // in stays until Reset. It also names the account as the own one and loads its settings.
    TownObject& OwnTown() {
        GameStateManager& state = GameStateManager::Get();
        state.ownAccountNo = 5001;
        LoadUserSettings(5001);
        auto& slot = state.towns[5001];
        if (!slot) {
            slot = std::make_unique<TownObject>();
            slot->accountNo = 5001;
        }
        return *slot;
    }

    // A dragon number used twice replaces the earlier dragon, so tests hand out distinct numbers.
    void AddResearch(int32_t dragonNo, int64_t endMs) {
        auto dragon = std::make_unique<DragonData>();
        dragon->researchId = 3;
        dragon->researchEndMs = endMs;
        OwnTown().dragons[dragonNo] = std::move(dragon);
    }

    TempFolders folders_;
    DataManager data_;
    LocalNotificationsDouble* notes = nullptr;
};

// The gap is measured from the last moment kept, not from the last one seen. With 1, 50, 100 and
// 130 seconds, 1 stays, 50 is too close to it, 100 lies 99 after it and stays, and 130 is only 30
// after 100. A gap of exactly 60, as from 10 to 70, is enough.
TEST_F(PushManagerTest, ResearchMomentsAreThinnedToOnePerMinute) {
    struct Case {
        std::vector<int64_t> secondsAhead;
        std::vector<int32_t> delays;
    };
    const std::vector<Case> cases = {
        {{0, 50, 100, 130}, {50, 130}},  // 0 is not in the future; 100 is within 60 of 50
        {{1, 50, 100, 130}, {1, 100}},  {{10, 40}, {10}}, {{10, 70}, {10, 70}}, {{10, 10}, {10}},
    };
    for (const Case& c : cases) {
        // Dragons of the previous case would otherwise add their own moments to this one.
        OwnTown().dragons.clear();
        int32_t no = 1;
        for (const int64_t ahead : c.secondsAhead) AddResearch(no++, kNowMs + ahead * 1000);
        PushManager::Get().OnSuspend();
        EXPECT_EQ(notes->Delays(), c.delays);
        for (const LocalNotification& n : notes->scheduled) {
            EXPECT_EQ(n.body, GetText("PushManager", 1));
            EXPECT_EQ(n.action, GetText("PushManager", 0));
            EXPECT_EQ(n.sound, "sound_push.caf");
            EXPECT_EQ(n.idType, "quellmoorCB");
        }
    }
    // Called directly, the thinning keeps 0: leaving out moments that are not ahead of now is done
    // before it. From 0 the next one far enough away is 100, and 130 falls to 100.
    EXPECT_EQ(PushManager::ThinMoments({0, 50, 100, 130}), (std::set<int64_t>{0, 100}));
}

TEST_F(PushManagerTest, AnEndLessThanASecondAheadGivesDelayZeroAndEggsFollowTheirLairs) {
    // Whether an end is ahead is decided in milliseconds, but the delay is in whole seconds: 400
    // ms still earns a reminder, with 400 / 1000 = 0. The second lair ended 5 ms ago and gets
    // none.
    AddResearch(1, kNowMs + 400);
    OwnTown().lairs[1].completeTimeMs = kNowMs + 7200 * 1000;
    OwnTown().lairs[2].completeTimeMs = kNowMs - 5;
    PushManager::Get().OnSuspend();
    EXPECT_EQ(notes->Delays(), (std::vector<int32_t>{0, 7200}));
    EXPECT_EQ(notes->scheduled[1].body, GetText("PushManager", 4));
}

// The next point arrives at nextEnergyTimeMs and the rest follow at a fixed interval. From 5 to 20
// there are 15 points missing: 40 s for the first and 14 * 180 s for the others make 2560. At 19
// just the 40 s remain, and a full town schedules nothing.
TEST_F(PushManagerTest, EnergyFullCountsTheMissingPoints) {
    struct Case {
        int32_t energy;
        int64_t nextMs;
        std::vector<int32_t> delays;
    };
    for (const Case& c :
         std::vector<Case>{{5, kNowMs + 40000, {2560}}, {19, kNowMs + 40000, {40}}, {20, -1, {}}}) {
        TownObject& town = OwnTown();
        town.level = 1;
        town.energy = c.energy;
        town.nextEnergyTimeMs = c.nextMs;
        PushManager::Get().OnSuspend();
        EXPECT_EQ(notes->Delays(), c.delays) << c.energy;
    }
}

// The end date is in seconds. 2^33 has 32 zero low bits, so a 32-bit read would turn it into 0;
// read in full it lies about 6.9 billion seconds ahead, more than an int32_t holds, and the delay
// stops at the maximum. An end exactly now still gives a reminder with delay 0.
TEST_F(PushManagerTest, TheTournamentEndIsReadIn64BitsAndClamped) {
    TownObject& town = OwnTown();
    town.tournament = std::make_unique<TournamentRecord>();
    town.tournament->buildingNo = 9;
    town.tournament->enteredDragonNo = 4;
    struct Case {
        int64_t endDate;
        int32_t delay;
    };
    for (const Case& c : std::vector<Case>{{kNowMs / 1000, 0},
                                           {kNowMs / 1000 + 3600, 3600},
                                           {int64_t{1} << 33, std::numeric_limits<int32_t>::max()}}) {
        town.tournament->endDate = c.endDate;
        // Guards the setup: the delays below are expected of a tournament in state 2.
        ASSERT_EQ(town.GetTournamentState(), 2);
        PushManager::Get().OnSuspend();
        EXPECT_EQ(notes->Delays(), std::vector<int32_t>{c.delay}) << c.endDate;
    }
}

// With the option at "n" the suspend still cancels once, so reminders from before the switch
// cannot fire later.
TEST_F(PushManagerTest, TheOptionSwitchesRemindersOffButOldOnesAreStillCancelled) {
    AddResearch(1, kNowMs + 100000);
    SetUserSetting("PushPanel_Option", "n");
    PushManager::Get().OnSuspend();
    EXPECT_TRUE(notes->scheduled.empty());
    EXPECT_EQ(notes->cancels, 1);
    SetUserSetting("PushPanel_Option", "y");
    PushManager::Get().OnSuspend();
    EXPECT_EQ(notes->scheduled.size(), 1u);
    PushManager::Get().OnResume();
    EXPECT_TRUE(notes->scheduled.empty());
    EXPECT_EQ(notes->badge, 0);
    EXPECT_EQ(notes->cancelledIdType, "quellmoorCB");
    // Without an own town (not logged in) nothing is scheduled.
    GameStateManager::Get().Reset();
    PushManager::Get().OnSuspend();
    EXPECT_TRUE(notes->scheduled.empty());
}

TEST_F(PushManagerTest, TheLinuxServiceRecordsLinesAndTheUnsupportedModeNothing) {
    const std::string path = folders_.Caches() + "/notes.jsonl";
    LinuxLocalNotifications recorder(path);
    // The body goes into the record as it is: the %d is not taken as a format. Sound, badge and
    // idType in the expected line come from the defaults of LocalNotification.
    recorder.Schedule({"体力满了 %d", "查看", 40});
    recorder.CancelAll("quellmoorCB");
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(
        text.find(
            R"({"op":"schedule","body":"体力满了 %d","action":"查看","delay":40,"sound":"sound_push.caf","badge":1,"idType":"quellmoorCB"})"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find(R"({"op":"cancel","idType":"quellmoorCB"})"), std::string::npos);
    // A record past its cap starts anew rather than growing with every suspend.
    TempFolders::Write(path, std::string(LinuxLocalNotifications::kMaxBytes + 1, 'x'));
    // The file is one byte over the cap, so this write replaces its content and the badge line
    // stands alone.
    recorder.SetBadge(0);
    EXPECT_EQ(ReadWholeFile(path), "{\"op\":\"badge\",\"badge\":0}\n");
    const std::string off = folders_.Caches() + "/off.jsonl";
    LinuxLocalNotifications unsupported(off, false);
    unsupported.Schedule({"x", "y", 1});
    unsupported.CancelAll("quellmoorCB");
    EXPECT_FALSE(std::filesystem::exists(off));
}

// The record is written at every start (the reminders are cancelled there): a FIFO in its place
// held the start before its first frame, for ever. It is left alone at once.
TEST_F(PushManagerTest, AFifoInTheRecordsPlaceNeitherHoldsTheStartNorIsWritten) {
    // Opening a FIFO for writing normally blocks until a reader opens it, hence the time limit.
    // The type check at the end shows that the FIFO was not replaced by an ordinary file either.
    const WaitingFifo fifo(folders_.Caches() + "/notes.jsonl");
    ASSERT_TRUE(fifo.Made());
    LinuxLocalNotifications recorder(fifo.Path());
    const auto start = std::chrono::steady_clock::now();
    recorder.CancelAll("quellmoorCB");
    recorder.SetBadge(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2);
    EXPECT_EQ(std::filesystem::status(fifo.Path()).type(), std::filesystem::file_type::fifo);
}

}  // namespace
