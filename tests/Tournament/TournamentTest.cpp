// The town's tournament over the town field, on the login fixture's town: the record's states, the
// list's entry, the two replies (the entry and the finish with its rewards, treasures and next
// tournament, and their failures) and the reward popup's row of boxes and its OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Field/FieldTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "Scene/GameScene/Tournament/ServerMessageHandlerTournament.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

// TourEntry spells this number out as FOBJECT_NO 7, so the constant and that text must change
// together. The tap tests hand it to OnBuildingTapped to reach the arena.
constexpr int32_t kTourArena = 7;
constexpr int32_t kTourAwayDragon = 11;  // entered in the login fixture
constexpr int32_t kTourHomeDragon = 13;
constexpr int32_t kTourResearcher = 12;  // at research in the login fixture

// SetUp hands this function to ReopenFieldWith instead of calling it itself. The popup's
// registration takes the field views, the list's does not.
void RegisterTourScenes() {
    SceneTournamentList::Register();
    SceneTournamentReward::Register(TestAllFieldViews());
}

// The fixture runs on a clock it holds itself, `now`, which a test moves by hand. The scenes, the
// packet queue and the analytics log are singletons that outlive a test, so tests compare before
// and after or tidy up behind themselves.
class Tournament : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would run on a half-built field.
        if (HasFatalFailure()) return;
        SetServerTimeMs(now);
        ReopenFieldWith(RegisterTourScenes);
        RegisterTournamentReplyHandlers(TestAllFieldViews());
        // Record() dereferences this pointer unchecked, so a login town without a tournament has
        // to stop the test here.
        ASSERT_NE(OwnTown().tournament, nullptr);
    }
    void TearDown() override {
        // The popup is a singleton and AddReward appends to its list, so rewards left by a test
        // that never closed it would turn up as extra boxes in the next one.
        SceneTournamentReward::Get().ClearRewards();
        FieldShownOnServerTest::TearDown();
    }

    // Valid only while the town holds a tournament. A reference kept across a reset of the pointer
    // would dangle, so tests call this anew each time.
    TournamentRecord& Record() { return *OwnTown().tournament; }
    int64_t NowSec() const { return GetServerTimeSeconds(); }
    static bool Shown(const char* scene) { return SceneManager::Get().IsSceneShown(scene); }
    // Opening a scene is a queued command. ProcessCommands carries it out, so that Shown gives the
    // new state right after this call.
    static void Open(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
    }
    // Counts the packets still waiting. A request that SendQueued has sent off is no longer among
    // them, so a count of 1 after sending means a new request.
    static int Queued(int32_t messageId) {
        int found = 0;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            found += packet.messageId == messageId ? 1 : 0;
        return found;
    }
    // The log keeps lines from earlier steps, so the bare number says little. Callers take it
    // before and after and compare the difference.
    static int Reports() {
        int found = 0;
        for (const std::string& line : AnalyticsLog::Get().Lines())
            found += line.find("龙竞赛获得") != std::string::npos;
        return found;
    }
    // Goes from the dragon's own field object to the one standing in for it, by
    // placeholderObjectNo. Null means that the dragon has no field object or that nothing stands
    // in for it; the tests read that as a dragon back home.
    const FieldObjectData* KeeperOf(int32_t dragonNo) {
        const FieldObjectData* home = OwnTown().GetFieldObjectOfDragon(dragonNo);
        return home ? OwnTown().GetFieldObjectData(home->placeholderObjectNo) : nullptr;
    }
    // Hands the reply to its handler as the dispatcher does; the handler's result.
    static int Handle(const ReplyHandler& handler, const std::string& text) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(text)) << text;
        // Called directly, so what the dispatcher does around a handler does not happen here: a
        // failing status raises no alert and "Loading" stays open until the test closes it.
        const int status = handler(ServerMessageHandler::Get(), reply);
        SceneManager::Get().ProcessCommands();
        return status;
    }
    // The fixture's entry, its end date passed: the arena offers the finish.
    void FinishDue() {
        // State 3 needs an end date strictly before the server's second. An end equal to now still
        // counts as running, so one second back is the nearest value that works.
        Record().endDate = NowSec() - 1;
        // The popup must later show this rank. It differs from the 4 that TourEntry writes, so a
        // mix-up of the old and the next tournament shows.
        Record().dragonRank = 2;
        ASSERT_EQ(OwnTown().GetTournamentState(), 3);
        // The record alone does not put a keeper on the field. It is added here so that a finish
        // has one to remove, and a refused finish one to leave standing.
        Field().AddTournamentDragon(kTourAwayDragon);
        ASSERT_NE(KeeperOf(kTourAwayDragon), nullptr);
        // No request was sent that would have opened it. With it open, a test can see whether the
        // handler closes it.
        Open("Loading");
    }
    // A state-1 tournament with the list open and an entry for the dragon under way.
    void EntryUnderWay(int32_t dragonNo) {
        // The login fixture's entry is undone in both places, the keeper on the field and the
        // dragon in the record. With a building and dragon 0 the record is then in state 1.
        Field().RemoveTournamentDragon(kTourAwayDragon);
        Record().enteredDragonNo = 0;
        Open(SceneTournamentList::kName);
        ASSERT_TRUE(Shown(SceneTournamentList::kName));
        // Exactly the fee, the smallest amount the list accepts.
        OwnTown().gold = Record().tryGold;
        // The dragon's number travels in the name of the tapped element: the prefix followed by
        // "13" enters dragon 13.
        ASSERT_EQ(SceneTournamentList::Get().MsgProc(
                      SceneTournamentList::kEnterPrefix + std::to_string(dragonNo), 2, nullptr),
                  1);
        SceneManager::Get().ProcessCommands();
        // The record names the dragon as soon as the request is queued, before any answer. That is
        // why a reply that enters nothing has to set it back to 0.
        ASSERT_EQ(Record().enteredDragonNo, dragonNo);
    }
};

// The end date is text and goes in unquoted, so a case can pass a number no date can be, such as
// "-5" or "1e300". Fee 800 and rank 4 are fixed, and the tests look for them after a reply is
// taken over.
std::string TourEntry(const std::string& endDate, int32_t dragonNo) {
    return R"({"FOBJECT_NO":7,"BEST_DRAGON_RACE":1,"BEST_DRAGON_BALL_ID":7002,"TRY_GOLD":800,"END_DATE":)" +
           endDate + R"(,"DRAGON_NO":)" + std::to_string(dragonNo) + R"(,"DRAGON_RANK":4})";
}

// The states need no field: a town's record and the server clock.
TEST(TournamentRecordState, FollowsBuildingDragonAndEndDate) {
    SetServerTimeMs(1700000000000LL);
    const int64_t nowSec = GetServerTimeSeconds();
    struct Case {
        int32_t building;
        int32_t dragon;
        int64_t endFromNow;  // seconds
        int32_t state;
    };
    // The checks rank in this order: building -1 gives 0 even with a dragon entered, dragon 0
    // gives 1 whatever the end date, and only then does the date count. An end at now + 0 is still
    // 2; at now - 1 it is 3.
    const Case cases[] = {{-1, kTourAwayDragon, 100, 0},
                          {-1, 0, -100, 0},
                          {kTourArena, 0, -100, 1},
                          {kTourArena, 0, 100, 1},
                          {kTourArena, kTourAwayDragon, 100, 2},
                          {kTourArena, kTourAwayDragon, 0, 2},
                          {kTourArena, kTourAwayDragon, -1, 3}};
    TownObject town;
    EXPECT_EQ(town.GetTournamentState(), 0) << "a town that never read a tournament";
    town.tournament = std::make_unique<TournamentRecord>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.building << " " << c.dragon << " " << c.endFromNow);
        town.tournament->buildingNo = c.building;
        town.tournament->enteredDragonNo = c.dragon;
        town.tournament->endDate = nowSec + c.endFromNow;
        EXPECT_EQ(town.GetTournamentState(), c.state);
    }
}

TEST_F(Tournament, TheListEntersOnlyATownDragonForWhichTheGoldSuffices) {
    Field().RemoveTournamentDragon(kTourAwayDragon);
    Record().enteredDragonNo = 0;
    Open(SceneTournamentList::kName);
    SceneTournamentList& list = SceneTournamentList::Get();
    // The result of MsgProc is left unchecked, because this helper also makes taps that must be
    // turned down.
    const auto enter = [&](int32_t dragonNo) {
        list.MsgProc(SceneTournamentList::kEnterPrefix + std::to_string(dragonNo), 2, nullptr);
        SceneManager::Get().ProcessCommands();
    };
    // One gold short of the fee: the tap must lead to the offer, with no request queued and the
    // record untouched.
    OwnTown().gold = Record().tryGold - 1;
    enter(kTourHomeDragon);
    EXPECT_TRUE(Shown("Popup")) << "the gold shop is offered";
    EXPECT_EQ(Queued(ProtocolId::TournamentStart), 0);
    EXPECT_EQ(Record().enteredDragonNo, 0);
    SceneManager::Get().CloseScene("Popup", true);

    // From here the gold suffices, so the three taps below can only fail for the dragon or the
    // name they carry.
    OwnTown().gold = Record().tryGold;
    enter(987654);  // no dragon of the town
    list.MsgProc(SceneTournamentList::kDisabledPrefix + std::to_string(kTourResearcher), 2, nullptr);
    // A parser that stopped at the first letter would read 13 here, a dragon that may enter, and
    // would send the request.
    list.MsgProc(std::string(SceneTournamentList::kEnterPrefix) + "13x", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Queued(ProtocolId::TournamentStart), 0);
    EXPECT_FALSE(Shown("Loading"));

    enter(kTourHomeDragon);
    EXPECT_EQ(Queued(ProtocolId::TournamentStart), 1);
    EXPECT_EQ(Record().enteredDragonNo, kTourHomeDragon);
    EXPECT_TRUE(Shown("Loading"));
    // The client leaves the gold alone when it asks. The new amount comes with the reply's T.
    EXPECT_EQ(OwnTown().gold, Record().tryGold) << "the server charges the fee";

    // A town without a tournament has nothing to enter.
    OwnTown().tournament.reset();
    EXPECT_EQ(RequestTournamentStart(kTourHomeDragon), 0);
    // Still the one request from the tap above, which was never sent; the call without a
    // tournament added none.
    EXPECT_EQ(Queued(ProtocolId::TournamentStart), 1);
    // Record() dereferences the pointer, so an empty record takes the place of the one removed.
    OwnTown().tournament = std::make_unique<TournamentRecord>();
}

// The server's own refusal comes back unchanged as the handler's status, a reply without a
// tournament counts as handled with 0, and an unreadable one gives kDamagedReply. In each case the
// entry made when asking must be undone.
TEST_F(Tournament, EntryRepliesThatEnterNothingGiveTheListBack) {
    struct Case {
        const char* what;
        std::string reply;
        int status;
    };
    // The number 1e300 is valid JSON but far beyond a 64-bit integer, so it has to be rejected
    // before it is converted. The last case lacks DRAGON_NO, which must not pass as dragon 0.
    const Case cases[] = {
        {"refused", R"({"S":7})", 7},
        {"no tournament", R"({"S":0,"D":{"T":[5,120,4500,50,20,100,-1,1,0]}})", 0},
        {"end date not a date", R"({"S":0,"D":{"TOURNAMENT":)" + TourEntry("-5", kTourHomeDragon) + "}}",
         kDamagedReply},
        {"end date past the readable range",
         R"({"S":0,"D":{"TOURNAMENT":)" + TourEntry("1e300", kTourHomeDragon) + "}}", kDamagedReply},
        {"dragon missing", R"({"S":0,"D":{"TOURNAMENT":{"FOBJECT_NO":7,"TRY_GOLD":1,"END_DATE":5}}})",
         kDamagedReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EntryUnderWay(kTourHomeDragon);
        EXPECT_EQ(Handle(WithField(TestAllFieldViews(), HandleTournamentStart), c.reply), c.status);
        AnswerQueuedRequests();
        EXPECT_EQ(Record().enteredDragonNo, 0);
        EXPECT_EQ(OwnTown().GetTournamentState(), 1);
        EXPECT_TRUE(Shown(SceneTournamentList::kName)) << "the list stays for another try";
        EXPECT_EQ(KeeperOf(kTourHomeDragon), nullptr);
        // A handled reply closes "Loading" itself; the dispatcher closes it after a failure.
        if (c.status == 0) {
            EXPECT_FALSE(Shown("Loading"));
        }
        // Each round opens the list and "Loading" afresh through EntryUnderWay, so both are taken
        // down whatever the case left standing.
        SceneManager::Get().CloseScene("Loading", true);
        SceneManager::Get().CloseScene(SceneTournamentList::kName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(Tournament, AnEntryReplyTakesTheDragonAwayAndClosesTheList) {
    EntryUnderWay(kTourHomeDragon);
    // Ten minutes ahead of the server clock, so the entered dragon gives state 2 and not 3.
    const int64_t end = NowSec() + 600;
    EXPECT_EQ(Handle(WithField(TestAllFieldViews(), HandleTournamentStart),
                     R"({"S":0,"D":{"T":[5,120,4500,50,20,100,-1,1,0],"TOURNAMENT":)" +
                         TourEntry(std::to_string(end), kTourHomeDragon) + "}}"),
              0);
    EXPECT_EQ(Record().enteredDragonNo, kTourHomeDragon);
    EXPECT_EQ(Record().endDate, end);
    EXPECT_EQ(Record().tryGold, 800);
    EXPECT_EQ(Record().dragonRank, 4);
    // The third number of T is the town's gold, 4500 here. It replaces the amount held; the fee is
    // not subtracted on the client.
    EXPECT_EQ(OwnTown().gold, 4500);
    EXPECT_EQ(OwnTown().GetTournamentState(), 2);
    const FieldObjectData* keeper = KeeperOf(kTourHomeDragon);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->masterObjectId, FieldObjectData::kTournamentKeeperObjectId);
    EXPECT_TRUE(Field().IsDragonInTournament(kTourHomeDragon));
    EXPECT_FALSE(Shown(SceneTournamentList::kName));
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_TRUE(Shown("Popup"));
}

// What a finish pays, shows and reports: kinds 98 and 99 are paid but never shown, reference id 1
// is reported whatever the kind when the count is at least 1, and a treasure of kind 98 or 99 is
// ignored altogether.
TEST_F(Tournament, AFinishPaysShowsAndReportsItsRewards) {
    FinishDue();
    // The fixture town may hold none of item 8002, and at() would throw then, so a missing entry
    // counts as 0.
    const int32_t collected =
        OwnTown().collectionItems.count(8002) ? OwnTown().collectionItems.at(8002)->count : 0;
    const int reports = Reports();
    // The next tournament carries dragon 0 and rank 4, unlike the finished one with dragon 11 and
    // rank 2. The text among the rewards must be skipped without spoiling the rest.
    const std::string reply = R"({"S":0,"D":{"T":[5,120,5200,50,20,100,-1,1,0],"REWARDS":[
        {"OBJECT_KIND":5,"REF_ID":1,"CNT":5},{"OBJECT_KIND":98,"REF_ID":1,"CNT":2},{"OBJECT_KIND":99,"REF_ID":0,"CNT":1},
        "not an object",{"OBJECT_KIND":5,"REF_ID":1,"CNT":0},{"OBJECT_KIND":4,"REF_ID":8002,"CNT":2}],
        "NEW_TOURNAMENT":)" + TourEntry("2000600000", 0) +
                              R"(},
        "E":{"TREASURE":[{"REWARD":{"OBJECT_KIND":4,"REF_ID":8002,"CNT":1}},{"REWARD":{"OBJECT_KIND":98,"REF_ID":8002,"CNT":5}},
                         {"REWARD":{"OBJECT_KIND":99,"REF_ID":1,"CNT":4}},{"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":3}}]}})";
    EXPECT_EQ(Handle(WithField(TestAllFieldViews(), HandleTournamentFinish), reply), 0);
    const SceneTournamentReward& popup = SceneTournamentReward::Get();
    std::vector<int32_t> kinds;
    for (const RewardItem& item : popup.Rewards()) kinds.push_back(item.kind);
    // Four entries are left out: kinds 98 and 99, the text and the count of 0. The treasures of
    // kinds 4 and 5 are missing too, so treasures are paid and reported but get no box.
    EXPECT_EQ(kinds, (std::vector<int32_t>{5, 4})) << "no \"+0\" rubies";
    EXPECT_EQ(Reports() - reports, 3) << "5 and 2 of the rewards, 3 of the treasures";
    // Two from the rewards and one from the treasures. The treasure of kind 98 names the same item
    // with a count of 5 and must add nothing.
    EXPECT_EQ(OwnTown().collectionItems.at(8002)->count, collected + 3);
    EXPECT_EQ(OwnTown().gold, 5200);
    // Dragon and rank come from the finished record, so they have to be taken before the next
    // tournament overwrites it; otherwise the popup would show 0 and 4.
    EXPECT_EQ(popup.dragonNo, kTourAwayDragon);
    EXPECT_EQ(popup.rank, 2);
    EXPECT_EQ(Record().tryGold, 800) << "the next tournament";
    EXPECT_EQ(OwnTown().GetTournamentState(), 1);
    EXPECT_EQ(KeeperOf(kTourAwayDragon), nullptr) << "the dragon is back";
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_TRUE(Shown(SceneTournamentReward::kName));
}

TEST_F(Tournament, AFinishWithoutTheNextTournamentStillBringsTheDragonBack) {
    FinishDue();
    EXPECT_EQ(Handle(WithField(TestAllFieldViews(), HandleTournamentFinish), R"({"S":0,"D":{"REWARDS":[]}})"),
              0);
    // With no next tournament the building goes to -1, which gives state 0. Had it stayed at 7
    // with the dragon entered and the end passed, the state would still be 3 and the arena would
    // ask again.
    EXPECT_EQ(Record().buildingNo, -1);
    EXPECT_EQ(OwnTown().GetTournamentState(), 0) << "the finish is never asked again";
    EXPECT_EQ(KeeperOf(kTourAwayDragon), nullptr);
    EXPECT_FALSE(Field().IsDragonInTournament(kTourAwayDragon));
    EXPECT_EQ(SceneTournamentReward::Get().dragonNo, kTourAwayDragon);
    EXPECT_EQ(SceneTournamentReward::Get().rank, 2);
    EXPECT_TRUE(SceneTournamentReward::Get().Rewards().empty());
    EXPECT_TRUE(Shown(SceneTournamentReward::kName)) << "an empty popup still closes the tournament";
}

TEST_F(Tournament, AFailedOrDamagedFinishChangesNothing) {
    std::string tooMany = R"({"S":0,"D":{"REWARDS":[)";
    // The loop runs to the limit inclusive and so writes one entry too many, the smallest number
    // that must be refused.
    for (int32_t i = 0; i <= kMaxTournamentRewards; ++i)
        tooMany += std::string(i ? "," : "") + R"({"OBJECT_KIND":4,"REF_ID":8002,"CNT":1})";
    // The next tournament is readable, so only the number of rewards can make this reply fail.
    tooMany += R"(],"NEW_TOURNAMENT":)" + TourEntry("2000600000", 0) + "}}";
    // The single reward in front is good, yet it must not be paid when the treasures behind it are
    // too many. The whole reply has to be checked before anything is handed out.
    std::string treasures =
        R"({"S":0,"D":{"REWARDS":[{"OBJECT_KIND":4,"REF_ID":8002,"CNT":1}]},"E":{"TREASURE":[)";
    for (int32_t i = 0; i <= kMaxTournamentRewards; ++i)
        treasures += std::string(i ? "," : "") + R"({"REWARD":{"OBJECT_KIND":4,"REF_ID":8002,"CNT":1}})";
    treasures += "]}}";
    struct Case {
        const char* what;
        std::string reply;
        int status;
    };
    // The refusal carries a readable next tournament, which must not be taken over: status 12
    // decides before the data does.
    const Case cases[] = {
        {"refused", R"({"S":12,"D":{"NEW_TOURNAMENT":)" + TourEntry("2000600000", 0) + "}}", 12},
        {"no data", R"({"S":0})", kDamagedReply},
        {"too many rewards", tooMany, kDamagedReply},
        {"too many treasures", treasures, kDamagedReply},
        {"next tournament unreadable", R"({"S":0,"D":{"NEW_TOURNAMENT":)" + TourEntry("-1", 0) + "}}",
         kDamagedReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FinishDue();
        const int32_t collected =
            OwnTown().collectionItems.count(8002) ? OwnTown().collectionItems.at(8002)->count : 0;
        EXPECT_EQ(Handle(WithField(TestAllFieldViews(), HandleTournamentFinish), c.reply), c.status);
        EXPECT_EQ(OwnTown().GetTournamentState(), 3) << "the arena offers the finish again";
        EXPECT_NE(KeeperOf(kTourAwayDragon), nullptr);
        EXPECT_EQ(OwnTown().collectionItems.count(8002) ? OwnTown().collectionItems.at(8002)->count : 0,
                  collected);
        EXPECT_FALSE(Shown(SceneTournamentReward::kName));
        // A failing handler leaves "Loading" to the dispatcher, which has no part here, so the
        // test closes it before the next round.
        SceneManager::Get().CloseScene("Loading", true);
        SceneManager::Get().ProcessCommands();
    }
}

// The failures as the server sends them, each queued on it and asked for by the list's enter button
// or the arena's tap: "Loading" closes, the dispatcher's alert or the reward popup stands, no dragon
// stays entered, and what is left on top takes the next tap.
TEST_F(Tournament, FailedAnswersFromTheServerCloseLoadingAndLeaveTheScreensUsable) {
    SendProtocolToSceneManager();
    SceneManager& scenes = SceneManager::Get();
    // Also checks that the alert takes the click. Call it only while the alert stands, as its
    // button is what is pressed.
    const auto closeAlert = [&] {
        EXPECT_EQ(scenes.GetSceneCommonAlert()->MsgProc("btn_ok", kEventClick, nullptr), 1);
        scenes.ProcessCommands();
    };
    struct Case {
        const char* what;
        std::string reply;
        bool alert;  // the dispatcher's standard alert
    };
    const Case entries[] = {
        {"entry refused", R"({"S":7})", true},
        {"entry without the tournament", R"({"S":0,"D":{"T":[5,120,4500,50,20,100,-1,1,0]}})", false},
        // An entry needs its building: one naming none would take the dragon off the field for good.
        {"entry naming no building",
         R"({"S":0,"D":{"T":[5,120,4500,50,20,100,-1,1,0],"TOURNAMENT":{"FOBJECT_NO":-1,"BEST_DRAGON_RACE":0,)"
         R"("BEST_DRAGON_BALL_ID":7001,"TRY_GOLD":500,"END_DATE":2000000000,"DRAGON_NO":13,"DRAGON_RANK":2}}})",
         true},
    };
    for (const Case& c : entries) {
        SCOPED_TRACE(c.what);
        // The answer is laid ready on the server before the request goes out. EntryUnderWay only
        // queues the request, so "Loading" can be seen open until SendQueued.
        server.QueueReply("tournament", "start", c.reply);
        EntryUnderWay(kTourHomeDragon);
        EXPECT_TRUE(Shown("Loading"));
        SendQueued();
        scenes.ProcessCommands();
        EXPECT_FALSE(scenes.IsOnStack("Loading"));
        EXPECT_EQ(Record().enteredDragonNo, 0);
        EXPECT_EQ(OwnTown().GetTournamentState(), 1);
        EXPECT_EQ(KeeperOf(kTourHomeDragon), nullptr);
        EXPECT_EQ(Shown(SceneCommonAlert::kName), c.alert);
        if (c.alert) closeAlert();
        ASSERT_EQ(scenes.GetTopScene(), &SceneTournamentList::Get()) << "the list stays for another try";
        // It takes the next tap: the entry goes out again (and is refused).
        server.QueueReply("tournament", "start", R"({"S":7})");
        SceneTournamentList::Get().MsgProc(
            SceneTournamentList::kEnterPrefix + std::to_string(kTourHomeDragon), kEventClick, nullptr);
        scenes.ProcessCommands();
        // The first request left the queue with SendQueued above, so this one comes from the
        // second tap.
        EXPECT_EQ(Queued(ProtocolId::TournamentStart), 1);
        EXPECT_EQ(Record().enteredDragonNo, kTourHomeDragon);
        SendQueued();
        scenes.ProcessCommands();
        closeAlert();
        EXPECT_EQ(Record().enteredDragonNo, 0);
        Hide(SceneTournamentList::kName);
    }

    // The finish refused: the arena offers it again. Answered without the next tournament: the
    // dragon comes back, the popup shows it, and the arena never asks for the finish again.
    struct FinishCase {
        const char* what;
        std::string reply;
        bool alert;
        int state;  // the record's state after the answer
    };
    const FinishCase finishes[] = {
        {"finish refused", R"({"S":12})", true, 3},
        {"finish without the next tournament", R"({"S":0,"D":{"REWARDS":[]}})", false, 0},
    };
    for (const FinishCase& c : finishes) {
        SCOPED_TRACE(c.what);
        // The entry cases leave dragon 0 in the record, and FinishDue does not set one. Without a
        // dragon the state would be 1, never 3.
        Record().enteredDragonNo = kTourAwayDragon;
        FinishDue();
        // FinishDue opened it by hand. It is hidden so that the check after the tap proves that
        // the tap opens it.
        Hide("Loading");
        server.QueueReply("tournament", "finish", c.reply);
        Field().Taps().OnBuildingTapped(kTourArena);
        scenes.ProcessCommands();
        ASSERT_EQ(Queued(ProtocolId::TournamentFinish), 1);
        EXPECT_TRUE(Shown("Loading"));
        SendQueued();
        scenes.ProcessCommands();
        EXPECT_FALSE(scenes.IsOnStack("Loading"));
        EXPECT_EQ(OwnTown().GetTournamentState(), c.state);
        EXPECT_EQ(KeeperOf(kTourAwayDragon) != nullptr, c.state == 3) << "the dragon is back once finished";
        EXPECT_EQ(Shown(SceneCommonAlert::kName), c.alert);
        // Just one of the two stands: the alert after a refusal, the popup after a finish that was
        // taken.
        EXPECT_EQ(Shown(SceneTournamentReward::kName), !c.alert);
        if (c.alert) {
            closeAlert();
        } else {
            EXPECT_EQ(SceneTournamentReward::Get().dragonNo, kTourAwayDragon);
            EXPECT_EQ(SceneTournamentReward::Get().rank, 2);
            Hide(SceneTournamentReward::kName);
        }
        ASSERT_EQ(scenes.GetTopScene(), &Field());
        // The arena takes the next tap: a refused finish is asked again (and refused), a done one never.
        if (c.state == 3) server.QueueReply("tournament", "finish", R"({"S":12})");
        Field().Taps().OnBuildingTapped(kTourArena);
        scenes.ProcessCommands();
        // After the finished case the building is -1, so the same tap on the arena queues nothing
        // and opens no "Loading".
        EXPECT_EQ(Queued(ProtocolId::TournamentFinish), c.state == 3 ? 1 : 0);
        EXPECT_EQ(Shown("Loading"), c.state == 3);
        if (c.state == 3) {
            SendQueued();
            scenes.ProcessCommands();
            closeAlert();
        }
    }
}

TEST(TournamentRewardRow, IsCentredEvenWhenWiderThanTheScreen) {
    struct Case {
        int32_t screen, count, width, first;
    };
    // The first box starts at half of what the row leaves free: (960 - 3 * 100) / 2 = 330. For 12
    // boxes it is (960 - 1200) / 2 = -120, off the left edge, and with no boxes it is the middle,
    // 480.
    for (const Case c : {Case{960, 0, 100, 480}, Case{960, 1, 100, 430}, Case{960, 3, 100, 330},
                         Case{960, 4, 117, 246}, Case{960, 12, 100, -120}, Case{1136, 13, 100, -82}}) {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.width);
        const int32_t first = SceneTournamentReward::FirstBoxX(c.screen, c.count, c.width);
        EXPECT_EQ(first, c.first);
        // The row passes the left edge by as much as the right one (to the truncated pixel).
        EXPECT_LE(std::abs(first + (first + c.count * c.width - c.screen)), 1);
    }
}

TEST_F(Tournament, OkSendsEachRewardOffOnceAndTheClosingFollows) {
    SceneTournamentReward& popup = SceneTournamentReward::Get();
    popup.dragonNo = 987654;  // a dragon the town does not hold
    popup.rank = 3;
    // Four rewards but three boxes: kind 99 gets none, so kinds 5, 12 and 4 stand in boxes 0, 1
    // and 2.
    popup.AddReward(5, 0, 100);
    popup.AddReward(99, 0, 1);
    popup.AddReward(12, 0, 30);
    popup.AddReward(4, 8002, 1);
    Open(SceneTournamentReward::kName);
    ASSERT_TRUE(Shown(SceneTournamentReward::kName));
    const UIElement* dragon = SceneManager::FindChildByName(&popup, "ani_dragon", true);
    ASSERT_NE(dragon, nullptr);
    EXPECT_FALSE(dragon->IsRender()) << "no sprite for a dragon the town no longer holds";
    const UIElement* title = SceneManager::FindChildByName(&popup, "txt_title", true);
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->GetText().find('3'), std::string::npos);
    // A percent sign left in the title would mean that the rank was not filled into its text.
    EXPECT_EQ(title->GetText().find('%'), std::string::npos);
    EXPECT_EQ(SceneManager::FindChildByName(&popup, "pnl_item", true), nullptr) << "the model is gone";
    std::vector<UIPoint> boxes;
    for (int32_t i = 0; i < 3; ++i) {
        const UIElement* box = SceneManager::FindChildByName(
            &popup, SceneTournamentReward::kBoxPrefix + std::to_string(i), true);
        ASSERT_NE(box, nullptr);
        boxes.push_back(box->GetAbsolutePosition());
        // Boxes are 100 apart at height 370. On a screen 960 wide they would start at 330, 430 and
        // 530.
        EXPECT_EQ(boxes.back(),
                  (UIPoint{SceneTournamentReward::FirstBoxX(ScreenWidth(), 3, 100) + 100 * i, 370}));
    }
    EXPECT_EQ(SceneManager::FindChildByName(&popup, "pnl_reward_3", true), nullptr);

    EXPECT_EQ(popup.MsgProc("btn_ok", 1, nullptr), 1);
    // The value -1 stands for "not pressed yet". The popup takes the other event too, but starts
    // no countdown.
    EXPECT_EQ(popup.okTimeMs, -1) << "only a click counts";
    EXPECT_EQ(popup.MsgProc("btn_ok", 2, nullptr), 1);
    const int64_t pressed = popup.okTimeMs;
    EXPECT_EQ(pressed, now);
    // A second click 50 ms later must neither move the closing time nor send the rewards again; a
    // repeat would leave four drops below instead of two.
    now += 50;
    EXPECT_EQ(popup.MsgProc("btn_ok", 2, nullptr), 1);
    EXPECT_EQ(popup.okTimeMs, pressed);
    const std::vector<TownRewardManager::Drop>& flying = TownRewardManager::Get().QueuedRewards();
    ASSERT_EQ(flying.size(), 2u) << "gold and the collection item; dragon XP makes no reward object";
    EXPECT_EQ(flying[0].at, (UIPoint{boxes[0].x + 58, boxes[0].y + 58}));
    // The second drop starts from box 2, not box 1: the dragon XP in the middle has a box but
    // sends nothing off, so drop and box numbers differ.
    EXPECT_EQ(flying[1].at, (UIPoint{boxes[2].x + 58, boxes[2].y + 58}));
    EXPECT_EQ(flying[1].kind, 4);
    EXPECT_EQ(flying[1].flag, 1);

    // The popup closes from OnDraw, which compares the clock with the time of the click. One
    // millisecond early it must stay; at exactly kCloseDelayMs it goes.
    now = pressed + SceneTournamentReward::kCloseDelayMs - 1;
    popup.OnDraw({});
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(Shown(SceneTournamentReward::kName));
    now = pressed + SceneTournamentReward::kCloseDelayMs;
    popup.OnDraw({});
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(Shown(SceneTournamentReward::kName));
    // Closing also empties the list, so the next finish starts with no old boxes.
    EXPECT_TRUE(popup.Rewards().empty());
}

}  // namespace
