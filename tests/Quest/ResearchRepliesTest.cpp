// The research replies against the local test server: the start reply acts on the dragon its
// request named, the unlock reply drops the buffed research rewards and brings the dragon home, and
// the pushed results (7001) are read under their id.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"
#include "State/Buff.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/LostRequestKeeper.h"
#include "State/ResearchTrailTable.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kLabDragon = 12;  // the login town's dragon at research 2 (3600 s) in the lab
constexpr int32_t kTrailLab = 6;
constexpr int32_t kHomeDragon = 11;
constexpr int32_t kLabResearch = 2;

class ResearchReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SetServerTimeMs(now);
        RegisterResearchReplyHandlers(TestAllFieldViews());
        ResearchTrailTable& trail = ResearchTrailTable::Get();
        trail.Reset();
        trail.Init();  // the sample bundle's trail, as the start-up reads it
        trail.AddBuilding(kTrailLab, 0);
        ASSERT_EQ(trail.AssignDragon(kLabDragon, kTrailLab, 0), 1);
        Researcher().researchId = kLabResearch;
        Field().PlaceDragonSprites();
        TownRewardManager::Get().ClearRewards();
        AnalyticsLog::Get().Clear();
        server.Clear();
    }
    void TearDown() override {
        ResearchTrailTable::Get().Reset();
        GameStateManager::Get().buffs.clear();
        FieldShownOnServerTest::TearDown();
    }

    DragonData& Researcher() { return *OwnTown().GetDragonData(kLabDragon); }
    void Start(int32_t dragonNo, const std::string& reply = {}) {
        if (reply.empty()) {
            QueueSampleReply("research", "start");
        } else {
            server.QueueReply("research", "start", reply);
        }
        ASSERT_EQ(RequestResearchStart(dragonNo, kTrailLab, kLabResearch), 1);
        SendQueued();
    }
    void Unlock(const std::string& reply) {
        server.QueueReply("research", "unlock", reply);
        ASSERT_EQ(RequestResearchUnlock(kLabDragon, 5), 1);
        SendQueued();
    }
    static int32_t DroppedAt(int32_t objectNo, int32_t kind, int32_t id) {
        int32_t total = 0;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops()) {
            if (drop.objectNo == objectNo && drop.kind == kind && drop.id == id) total += drop.count;
        }
        return total;
    }
    static bool Logged(const std::string& name, const std::string& part) {
        const auto& lines = AnalyticsLog::Get().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(name) != std::string::npos && line.find(part) != std::string::npos;
        });
    }
    int32_t HomeOf(int32_t dragonNo) { return OwnTown().GetFieldObjectOfDragon(dragonNo)->number; }
};

// A forced duration counts once: the first reply uses it up, the next one counts the master row's.
TEST_F(ResearchReplies, AForcedTimeIsUsedOnce) {
    ResearchTrailTable::Get().forcedResearchTimes[kLabResearch] = 60;
    SetFieldSelection(Field(), {.dragon = kLabDragon});
    Start(kLabDragon);
    EXPECT_EQ(Researcher().researchEndMs, GetServerTimeMs() + 60 * 1000);
    EXPECT_TRUE(ResearchTrailTable::Get().forcedResearchTimes.empty());
    Start(kLabDragon);
    EXPECT_EQ(Researcher().researchEndMs, GetServerTimeMs() + 3600 * 1000);
}

// The start takes the forced duration; the dragon picked again before the reply must not make the
// reply take the master row's hour in its place.
TEST_F(ResearchReplies, PickingTheDragonAgainBeforeTheStartReplyKeepsItsDuration) {
    OwnTown().tournament.reset();  // the sample's tournament holds this dragon
    ResearchTrailTable::Get().forcedResearchTimes[kLabResearch] = 60;
    DragonData& home = *OwnTown().GetDragonData(kHomeDragon);
    ASSERT_EQ(home.researchId, -1);
    SetFieldSelection(Field(), {.dragon = kHomeDragon});
    QueueSampleReply("research", "start");
    ASSERT_EQ(Field().MenuRequests().StartResearch(kTrailLab, kLabResearch), 1);
    EXPECT_EQ(home.researchEndMs, GetServerTimeMs() + 60 * 1000);
    SetFieldSelection(Field(), {.dragon = kHomeDragon});
    SendQueued();
    EXPECT_EQ(OwnTown().GetDragonData(kHomeDragon)->researchEndMs, GetServerTimeMs() + 60 * 1000);
    EXPECT_TRUE(ResearchTrailTable::Get().startedResearchSeconds.empty());
}

// A dragon away at the tournament is offered no research, and a research list already open starts
// none for it.
TEST_F(ResearchReplies, ADragonAwayAtTheTournamentIsOfferedNoResearch) {
    auto researchButton = [this] {
        const UIPanel* bar = Field().Hud().GetSubPanel(EUGDragonSelect);
        return bar != nullptr ? SceneManager::FindChildByName(bar, "ResearchPanel_MainField", true) : nullptr;
    };
    OwnTown().tournament = std::make_unique<TournamentRecord>();
    TournamentRecord& entry = *OwnTown().tournament;
    entry.buildingNo = 9;
    entry.endDate = GetServerTimeSeconds() + 3600;
    for (const bool entered : {true, false}) {
        SCOPED_TRACE(entered);
        entry.enteredDragonNo = entered ? kHomeDragon : 0;
        Field().Balloons().CloseDragonMenu();
        Field().DragonMenu().Show(kHomeDragon);
        ASSERT_NE(researchButton(), nullptr);
        EXPECT_EQ(researchButton()->IsRender(), !entered);
        if (entered) {
            Field().Clicks().Dragons().OnResearchPanelClick("ResearchPanel_MainField", 0);
            EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGResearchList)) << "no research list opens for it";
        }
        SetFieldSelection(Field(), {.dragon = kHomeDragon});
        server.Clear();
        if (!entered) QueueSampleReply("research", "start");
        EXPECT_EQ(Field().MenuRequests().StartResearch(kTrailLab, kLabResearch) != 0, !entered);
        EXPECT_EQ(Actions(SendQueued()).size(), entered ? 0u : 1u);
    }
    OwnTown().tournament.reset();
}

// The reply once counted the end of whichever dragon was selected when it arrived, using up
// the forced time of a research that dragon never started.
TEST_F(ResearchReplies, AStartReplyLeavesDragonsItsRequestDidNotName) {
    struct Case {
        const char* what;
        int32_t selected;
        const char* reply;
    };
    const Case cases[] = {{"another dragon selected", kHomeDragon, ""},
                          {"no dragon selected", -1, ""},
                          {"a refusal", kLabDragon, R"({"S":-1})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResearchTrailTable::Get().forcedResearchTimes[kLabResearch] = 60;
        OwnTown().GetDragonData(kHomeDragon)->researchId = kLabResearch;
        OwnTown().GetDragonData(kHomeDragon)->researchEndMs = 1234;
        Researcher().researchEndMs = 5678;
        SetFieldSelection(Field(), {.dragon = c.selected});
        Start(kLabDragon, c.reply);
        EXPECT_EQ(Researcher().researchEndMs, 5678);
        EXPECT_EQ(OwnTown().GetDragonData(kHomeDragon)->researchEndMs, 1234);
        EXPECT_EQ(ResearchTrailTable::Get().forcedResearchTimes.count(kLabResearch), 1u);
    }
}

// The end the server stored is the research's end, whichever dragon is selected when the reply comes:
// a start that waited behind a slow request, or whose reply came late, would otherwise end early or
// late, and its paid finish be priced apart from the server's.
TEST_F(ResearchReplies, AStartReplyGivesTheNamedDragonTheEndTheServerStored) {
    struct Case {
        const char* what;
        int32_t selected;
        int64_t endSeconds;
    };
    const Case cases[] = {{"its menu open again", kLabDragon, 1700009999},
                          {"another dragon selected", kHomeDragon, 1700001234},
                          {"no dragon selected", -1, 1700005678}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnTown().GetDragonData(kHomeDragon)->researchEndMs = 1234;
        Researcher().researchEndMs = 5678;
        SetFieldSelection(Field(), {.dragon = c.selected});
        Start(kLabDragon, R"({"S":0,"D":{"END_DATE":)" + std::to_string(c.endSeconds) + "}}");
        EXPECT_EQ(Researcher().researchEndMs, c.endSeconds * 1000);
        EXPECT_EQ(OwnTown().GetDragonData(kHomeDragon)->researchEndMs, 1234);
    }
}

// Buffed amounts are counted in 64 bits and drop as the town takes them: whole far below the cap,
// the purse's room beside the cap, nothing at it; more than a whole purse is no reward at all.
TEST_F(ResearchReplies, AnUnlockDropsTheBuffedGoldAtHome) {
    struct Case {
        int32_t gold;
        const char* buff;
        int32_t dropped;
        int32_t held = 5000;
    };
    const Case cases[] = {{150, "15", 150 + 22},
                          {150, nullptr, 150},
                          {150, nullptr, 100, kMaxGold - 100},
                          {150, "15", 0, kMaxGold},
                          {2000000000, "15", 0}};
    GetDataManager()->researches[kLabResearch].reward_heart = 0;
    GetDataManager()->researches[kLabResearch].reward_town_xp = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        GameStateManager::Get().buffs.clear();
        if (c.buff != nullptr) {
            PropertyTree buff;
            ASSERT_TRUE(buff.Parse(
                std::string(
                    R"({"NAME":"b","EFFECTS":[{"EFFECT_TYPE_STRING":"research_acquire_gold_rate_up","VALUE":)") +
                c.buff +
                R"(}],"START_DATE":1,"END_DATE":2000000000,"START_TIME":"0:00","END_TIME":"23:59"})"));
            GameStateManager::Get().buffs.push_back(Buff::FromObject(buff));
        }
        GetDataManager()->researches[kLabResearch].reward_gold = c.gold;
        Researcher().researchId = kLabResearch;
        ResearchTrailTable::Get().AssignDragon(kLabDragon, kTrailLab, 0);
        TownRewardManager::Get().ClearRewards();
        OwnTown().gold = c.held;
        Unlock(R"({"S":0,"D":{"DRAGON_NO":12,"CASH_COST":5,"T":[5,120,)" +
               std::to_string(std::min(c.held + c.dropped, kMaxGold)) + R"(,45,20,100,-1,1,0]}})");
        EXPECT_EQ(DroppedAt(HomeOf(kLabDragon), 5, 0), c.dropped) << "held " << c.held;
        EXPECT_EQ(OwnTown().gold, std::min(c.held + c.dropped, kMaxGold)) << "the purse the reply brought";
    }
}

// A paid finish whose reply was lost: once the Retry's relogin brings the town as the store keeps it,
// the gold the store booked beyond what the town held at the loss drops at the dragon's home; rubies
// paid drop nothing, and a purse the store left at its cap drops nothing.
TEST_F(ResearchReplies, AFinishWhoseReplyWasLostDropsTheGoldTheReloginBringsAtHome) {
    struct Case {
        int32_t held;    // gold when the request was lost
        int32_t stored;  // gold the relogin brings
        int32_t dropped;
    };
    const Case cases[] = {{5000, 5150, 150}, {kMaxGold - 100, kMaxGold, 100}, {kMaxGold, kMaxGold, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        TownRewardManager::Get().ClearRewards();
        OwnTown().gold = c.held;
        OwnTown().cash = 50;
        LostRequestKeeper::Get().KeepLost(ProtocolId::ResearchUnlock, R"({"dn":12,"c":5})");
        // The sample town as the store keeps it after the finish: its gold, and 5 rubies paid.
        std::string text = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
        const std::string status = "\"T\": [5, 120, 5000, 50,";
        ASSERT_NE(text.find(status), std::string::npos);
        text.replace(text.find(status), status.size(),
                     "\"T\": [5, 120, " + std::to_string(c.stored) + ", 45,");
        // The store keeps the welcome present in the gift box: the relogin lists none.
        const size_t presents = text.find('[', text.find("\"EVENT_PRESENTS\""));
        ASSERT_NE(presents, std::string::npos);
        text.replace(presents, text.find(']', presents) + 1 - presents, "[]");
        PropertyTree relogin;
        ASSERT_TRUE(relogin.Parse(text));
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::AuthRelogin, relogin, text);
        EXPECT_EQ(OwnTown().gold, c.stored) << "the relogin was read";
        EXPECT_EQ(DroppedAt(HomeOf(kLabDragon), 5, CURRENCY_GOLD), c.dropped);
        EXPECT_EQ(DroppedAt(HomeOf(kLabDragon), 5, CURRENCY_CASH), 0) << "the price paid is no reward";
        EXPECT_FALSE(LostRequestKeeper::Get().IsKeeping());
    }
}

// The fixture's unlock: the dragon leaves its trail point for home, its menu closes, the purchase
// is reported, and of the extras only those that pay something drop and count.
TEST_F(ResearchReplies, AnUnlockBringsTheDragonHome) {
    const int32_t collected =
        OwnTown().collectionItems.count(8002) ? OwnTown().collectionItems.at(8002)->count : 0;
    SetFieldSelection(Field(), {.dragon = kLabDragon});
    Unlock(R"({"S":0,"D":{"DRAGON_NO":12,"CASH_COST":5,"T":[5,120,5000,45,20,100,-1,1,0]},"E":{"TREASURE":[
        {"REWARD":{"OBJECT_KIND":4,"REF_ID":8002,"CNT":1}},{"REWARD":{"OBJECT_KIND":99,"REF_ID":1,"CNT":3}},
        {"NO_REWARD":1},{"REWARD":{"OBJECT_KIND":1,"REF_ID":1,"CNT":2}}]}})");
    EXPECT_EQ(Researcher().researchId, -1);
    int32_t building = -1;
    EXPECT_FALSE(ResearchTrailTable::Get().GetDragonBuilding(kLabDragon, building, 0));
    EXPECT_EQ(Field().Selection().DragonNo(), -1);
    EXPECT_EQ(OwnTown().collectionItems.at(8002)->count, collected + 1);
    EXPECT_EQ(DroppedAt(HomeOf(kLabDragon), 4, 8002), 1);
    EXPECT_EQ(DroppedAt(HomeOf(kLabDragon), 99, 1), 0);
    EXPECT_TRUE(Logged("itemPurchase", "龙生产时间解除"));
    EXPECT_TRUE(Logged("reward", "龙的生产行为附赠")) << "reference id 1 is reported whatever the kind";
    EXPECT_EQ(OwnTown().gold, 5000);
}

// A research the master table does not know pays nothing, and its dragon still comes home.
TEST_F(ResearchReplies, AnUnlockOfAnUnknownResearchDropsNothing) {
    Researcher().researchId = 999;
    Unlock(R"({"S":0,"D":{"DRAGON_NO":12,"CASH_COST":5,"T":[5,120,5000,45,20,100,-1,1,0]}})");
    EXPECT_TRUE(TownRewardManager::Get().Drops().empty());
    EXPECT_EQ(Researcher().researchId, -1);
    int32_t building = -1;
    EXPECT_FALSE(ResearchTrailTable::Get().GetDragonBuilding(kLabDragon, building, 0));
}

TEST_F(ResearchReplies, AnUnlockWithoutDataOrWithTooManyExtrasChangesNothing) {
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += std::string(i ? "," : "") + R"({"REWARD":{"OBJECT_KIND":4,"REF_ID":8002,"CNT":1}})";
    const std::string cases[] = {
        R"({"S":0})", R"({"S":0,"D":{"DRAGON_NO":12,"CASH_COST":5},"E":{"TREASURE":[)" + many + "]}}"};
    for (const std::string& reply : cases) {
        Unlock(reply);
        EXPECT_EQ(Researcher().researchId, kLabResearch);
        int32_t building = -1;
        EXPECT_TRUE(ResearchTrailTable::Get().GetDragonBuilding(kLabDragon, building, 0));
        EXPECT_TRUE(TownRewardManager::Get().Drops().empty());
        EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
    }
}

// Nothing in the client asks for 7001: the server pushes it, and a reply under its id is read.
TEST_F(ResearchReplies, PushedResultsAreReadUnderTheirId) {
    const int32_t collected =
        OwnTown().collectionItems.count(8002) ? OwnTown().collectionItems.at(8002)->count : 0;
    const std::string text =
        R"({"S":0,"D":{"DRAGON_NO":11,"T":[5,120,4000,45,20,100,-1,1,0]},"E":{"TREASURE":[
        {"REWARD":{"OBJECT_KIND":4,"REF_ID":8002,"CNT":2}},{"REWARD":{"OBJECT_KIND":98,"REF_ID":8002,"CNT":5}},
        {"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":3}}]}})";
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(text));
    ServerMessageHandler::Get().DispatchResponse(ProtocolId::Research7001, reply, text);
    EXPECT_EQ(OwnTown().collectionItems.at(8002)->count, collected + 2);
    EXPECT_EQ(DroppedAt(HomeOf(kHomeDragon), 4, 8002), 2);
    EXPECT_EQ(DroppedAt(HomeOf(kHomeDragon), 5, 1), 3);
    EXPECT_TRUE(Logged("reward", "龙的生产行为产生"));
    EXPECT_EQ(OwnTown().gold, 4000);
}

}  // namespace
