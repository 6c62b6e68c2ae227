// The mating replies against the local test server: what mating/request and mating/unlock carry,
// the server's refusal of a partner costume it does not know and of an unlock price it does not
// work out, the two cool-downs, the eggs counted and the egg popup, the server's own statuses, and
// a partner in a friend's town (filed directly, as the visit would file it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {

constexpr int32_t kOwnMatingDragon = 15;
constexpr int32_t kPartnerDragon = 12;

class MatingServerReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SendQueued();
        server.Clear();
        RegisterMatingReplyHandlers();
        SetServerTimeMs(now);
        AnalyticsLog::Get().Clear();
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
    }
    DragonData& Dragon(int32_t number) { return *OwnTown().GetDragonData(number); }
    std::string PartnerParts() { return breeding::PartnerCostumeText(Dragon(kPartnerDragon).costume); }
    // Sends a mating as the request button does and lets the reply arrive.
    void Mate(const std::string& costumes, bool partsGrade = false) {
        SceneMatingRequest::Get().sentDragonNo = kOwnMatingDragon;
        SceneMatingRequest::Get().SetTargetDragonNo(kPartnerDragon);
        const int32_t shownAccount = GameStateManager::Get().GetCurrentTown()->accountNo;
        ASSERT_EQ(RequestMatingRequest(kOwnMatingDragon, shownAccount, kPartnerDragon, costumes, partsGrade),
                  1);
        SendQueued();
    }
    std::string LastBody() {
        const std::vector<ServerLogEntry> log = server.Log();
        return log.empty() ? "" : log.back().Field("j");
    }
};

TEST_F(MatingServerReplies, AMatingSendsItsBodyStartsBothCooldownsAndShowsTheEggs) {
    const int32_t lairs = OwnTown().lairCount;
    Mate(PartnerParts());
    EXPECT_EQ(LastBody(), R"({"n":15,"ta":)" + std::to_string(OwnTown().accountNo) + R"(,"tn":12,"tc":")" +
                              PartnerParts() + R"("})");
    const int64_t end = GetServerTimeMs() + 1200000;  // the fixture's eggs: 600 s and 1,200 s
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, end);
    EXPECT_EQ(Dragon(kPartnerDragon).visitedMatingCooldownEndMs, end);
    EXPECT_EQ(OwnTown().lairCount, lairs + 2);
    EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->argument, "600;1200");
    EXPECT_TRUE(recorder.alerts.empty());
    // The parts-grade mating adds "h": 1.
    Mate(PartnerParts(), true);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(LastBody()));
    EXPECT_EQ(body.GetInt("h"), 1);
    // A costume text the partner does not wear is the server's refusal -5, in the handler's words.
    recorder.popups.clear();
    const int32_t counted = OwnTown().lairCount;
    Mate("9,9,9,9,9,9,9,9,9,9");
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerMating.0004"));
    EXPECT_EQ(OwnTown().lairCount, counted);
}

TEST_F(MatingServerReplies, TheServersRefusalsShowTheirOwnTextsOthersTheStandardPopup) {
    for (int status = -1; status >= -8; --status) {
        SCOPED_TRACE(status);
        recorder.popups.clear();
        recorder.alerts.clear();
        server.QueueReply("mating", "request", "{\"S\":" + std::to_string(status) + "}");
        Mate(PartnerParts());
        if (status >= -7) {
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerMating", -status - 1));
            EXPECT_TRUE(recorder.alerts.empty());
        } else {
            EXPECT_EQ(recorder.popups.size() + recorder.alerts.size(), 1u) << "the dispatcher's own";
        }
        EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, 0);
    }
    // A success without "S" or "D": no "S" counts as -1; no "D" changes nothing.
    recorder.popups.clear();
    server.QueueReply("mating", "request", R"({"D":{"COOLTIME_MATINGS":[60]}})");
    Mate(PartnerParts());
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerMating.0000"));
    server.QueueReply("mating", "request", R"({"S":0})");
    Mate(PartnerParts());
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, 0);
}

TEST_F(MatingServerReplies, TheUnlockPaysThePriceTheServerWorksOutAndEndsBothCooldowns) {
    Mate(PartnerParts());
    const int64_t nowMs = GetServerTimeMs();
    const int32_t seconds = breeding::SecondsLeft(Dragon(kOwnMatingDragon).matingCooldownEndMs, nowMs);
    const int32_t price =
        2 * breeding::CashForWait(seconds, GameStateManager::Get().constants.matingUnlockWeight);
    const int32_t cash = OwnTown().cash;
    ASSERT_LE(price, cash);
    recorder.alerts.clear();
    ASSERT_EQ(RequestMatingUnlock(kOwnMatingDragon, OwnTown().accountNo, kPartnerDragon, price - 10), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u) << "a price the server does not work out";
    EXPECT_GT(Dragon(kOwnMatingDragon).matingCooldownEndMs, nowMs);
    ASSERT_EQ(RequestMatingUnlock(kOwnMatingDragon, OwnTown().accountNo, kPartnerDragon, price), 1);
    SendQueued();
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, GetServerTimeMs());
    EXPECT_EQ(Dragon(kPartnerDragon).visitedMatingCooldownEndMs, GetServerTimeMs());
    EXPECT_EQ(OwnTown().cash, cash - price);
    bool reported = false;
    for (const std::string& line : AnalyticsLog::Get().Lines())
        reported = reported || line.find("龙恋爱冷却时间解除") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(MatingServerReplies, AFriendsPartnerCoolsDownInTheVisitedTown) {
    TownObject& friendTown = VisitFriend(20002);
    auto partner = std::make_unique<DragonData>();
    partner->number = kPartnerDragon;
    partner->costume = Dragon(kPartnerDragon).costume;  // the server knows the partner's parts
    DragonData& visited = *partner;
    friendTown.dragons[kPartnerDragon] = std::move(partner);
    friendTown.remainMatingCount = 2;
    Mate(PartnerParts());
    EXPECT_EQ(visited.visitedMatingCooldownEndMs, GetServerTimeMs() + 1200000);
    EXPECT_EQ(Dragon(kPartnerDragon).visitedMatingCooldownEndMs, -1) << "the own dragon of that number stays";
    EXPECT_EQ(friendTown.remainMatingCount, 1);
}

}  // namespace
