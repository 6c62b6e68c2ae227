#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/FileData.h"
#include "App/LogObserver.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/ServerMessageHandlerShare.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/Buff.h"
#include "State/FieldEvent.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyParts.h"
#include "State/ResearchTrailTable.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/StatusArray.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"
#include "Utility/FeatureManager/FeatureManager.h"
#include "support/EventsLogin.h"
#include "support/NetworkRecorder.h"
#include "support/TempFolders.h"

namespace {

std::string Repeat(std::string_view text, int32_t times) {
    std::string repeated;
    for (int32_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

std::string ReadReplyFixture(const std::string& name) {
    return ReadWholeFile(SourcePath("tools/testserver/data/replies/") + name);
}

class AuthRepliesTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        PrepareLogin();
    }

    // The master rows, platform player and scene recorder that the sample login reply expects.
    void PrepareLogin() {
        Store().quests[4001].condition_param1[0] = "3";
        Store().quests[4002].condition_param1[0] = "1";
        // The quests the sample replies' notifications start.
        Store().quests[4003];
        Store().quests[4999];
        Store().fieldObjects[1007].stringid = "/research/";
        // The researching dragon stands on a trail point of the lab, or it leaves no placeholder.
        ResearchTrailTable::Get().ReadTrailPoints(
            *Json(R"({"ResearchTrail":[{"idFClass":1007,"index":[{"id":1}]}]})"));
        Store().dragonGrades.insert({3, DragonGradeMasterRecord{}});
        // The discount offer is offered only with its store product.
        Store().eventBillingItems[9001].event_billing_item_id = 9001;
        State().constants.dragonPartsGradeEnabled = true;
        TandrelManager::Get().nickname = "Sample";
        TandrelManager::Get().memberNo = 10001;
        SceneCalls::Get().replaceScene = [this](const std::string& scene) { scenes_.push_back(scene); };
        NetworkUnit::Get().SetLoginKey("");
    }

    // Runs a reply the way the dispatcher runs one it does not refuse: its handler, then the
    // notification block (the refusals go through the real dispatch, below).
    int Dispatch(const std::string& text, int32_t relogin = 0) {
        PropertyTree reply;
        reply.Parse(text);
        const int status = HandleAuthLogin(handler_, reply, relogin);
        HandleAuth1001(handler_, reply);
        return status;
    }

    std::vector<std::string> scenes_;
    ServerMessageHandler handler_;
};

TEST_F(AuthRepliesTest, LoginFillsTheStateAsTheFixtureSays) {
    ASSERT_EQ(Dispatch(LoginWithEventsReply()), 0);
    EXPECT_EQ(GetServerTimeMs(), 1700000000250LL);
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), "sample-session-key");
    EXPECT_TRUE(handler_.loginCompleted);
    EXPECT_EQ(State().ownAccountNo, 10001);
    const TownObject& own = *State().GetMyTown();
    EXPECT_EQ(own.accountNo, 10001);
    EXPECT_EQ(own.nickname, "Sample");
    EXPECT_EQ(own.level, 5);  // "U" of the notification block
    EXPECT_EQ(own.gold, 5000);
    EXPECT_EQ(own.maxDragon, 10);
    EXPECT_EQ(own.dragonInventoryCount, 6);
    EXPECT_EQ(own.arbeitPoints, 4);
    EXPECT_EQ(own.lairExpandStep, 1);
    EXPECT_EQ(own.messageWallLastNo, 17);
    ASSERT_EQ(ResearchTrailTable::Get().forcedResearchTimes.count(1), 1u)
        << "the login's forced research time";
    EXPECT_EQ(ResearchTrailTable::Get().forcedResearchTimes.at(1), 60);
    EXPECT_EQ(own.unlockedTileGroups, (std::set<int32_t>{0, 1}));
    EXPECT_EQ(own.dragons.size(), 4u);
    EXPECT_TRUE(own.GetDragonData(13)->IsHatchling());
    EXPECT_EQ(own.GetDragonData(13)->costume[4], 3);
    EXPECT_EQ(own.GetMasterDragonNo(), 11);
    EXPECT_EQ(own.GetDragonData(11)->receiptHearts, 15);
    EXPECT_EQ(own.GetInventoryDragonData(14)->name, "青苔");
    // The dragon at research leaves a placeholder on its own spot, and the two point at each other.
    const DragonData& away = *own.GetDragonData(12);
    EXPECT_EQ(away.researchId, 2);
    EXPECT_EQ(away.researchEndMs, 1700003600000LL);
    const FieldObjectData& spot = *own.GetFieldObjectData(19);
    ASSERT_LT(spot.placeholderObjectNo, 0);
    const FieldObjectData* placeholder = own.GetFieldObjectData(spot.placeholderObjectNo);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->masterObjectId, 205);
    EXPECT_EQ(placeholder->placeholderObjectNo, 19);
    EXPECT_EQ(placeholder->posX, 7);
    EXPECT_EQ(placeholder->posY, 5);
    EXPECT_EQ(placeholder->direction, 1);
    EXPECT_EQ(own.dragonBallIdList, (std::vector<int32_t>{7001, 7003}));
    EXPECT_EQ(own.items.at(3001)->count, 3);
    EXPECT_EQ(own.collectionItems.at(8001)->count, 4);
    EXPECT_EQ(own.tournament->enteredDragonNo, 11);
    EXPECT_EQ(State().questProgress.at(4002), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(State().questProgress.at(4003), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(State().GetTown(1)->nickname, "敏特");
    EXPECT_EQ(State().GetTown(20002)->GetDragonData(51)->name, "沙丘");
    EXPECT_EQ(State().visitorTowns.size(), 2u);
    EXPECT_EQ(State().profiles.at(30003).profileImageKey, "url://tandrel/game/gc/profimg/null_prof.jpg");
    EXPECT_TRUE(State().friendListLoaded);
    EXPECT_EQ(State().buffs.size(), 3u);
    // The town's laboratory, under the laboratory's buffs.
    EXPECT_EQ(own.GetFieldObjectData(30)->masterObjectId, 1008);
    int32_t buffValue = 0;
    std::string buffName;
    EXPECT_TRUE(State().FindActiveBuff("spread_lab_rate_up", buffValue, buffName));
    EXPECT_EQ(buffValue, 25);
    EXPECT_TRUE(State().FindActiveBuff("mating_gold_rate_down", buffValue, buffName));
    EXPECT_EQ(buffValue, 20);
    EXPECT_TRUE(State().FindActiveBuff("spread_lab_rate_up_plus", buffValue, buffName));
    EXPECT_EQ(buffValue, 5);
    EXPECT_EQ(SceneDailyEventPopup::Get().data.days.size(), 7u);
    EXPECT_EQ(SceneDailyEventPopup::Get().data.days[1].id, 3001);
    EXPECT_TRUE(SceneMainField::Get().StartFlags().DailyEventPending());
    EXPECT_EQ(SceneSpotDiscount::Get().discountRate, 50);
    EXPECT_TRUE(SceneMainField::Get().StartFlags().SpotDiscountPending());
    EXPECT_TRUE(SceneMainField::Get().Marks().IsSet(FieldMarks::kNewGift));
    EXPECT_TRUE(SceneTitle::Get().waitingForTap);
    EXPECT_EQ(SceneDragonPartsGradeInfoPopup::Get().Grade(), 1);
    EXPECT_EQ(GetUserSetting("DRAGON_PARTS_GRADE"), "2");
    EXPECT_TRUE(scenes_.empty());  // a login for a named town waits for the tap on the title
    // The event chapter: its museum's quoted costume text gives the parts, the first one shown.
    EXPECT_EQ(Store().museumChapters.at(9).is_event, 1);
    EXPECT_TRUE(Store().museumChapters.at(9).rewards.at(1).rewarded);
    const MuseumMasterRecord& museum = Store().museums.at(901);
    EXPECT_EQ(museum.chapter_id, 9);
    EXPECT_EQ(museum.costume_requirements, (std::map<int32_t, std::vector<int32_t>>{{0, {12, 13}}}));
    EXPECT_EQ(museum.display_costume[0], 12);
    EXPECT_EQ(museum.display_costume[1], 39);
    EXPECT_EQ(museum.display_costume[6], 18);
}

TEST_F(AuthRepliesTest, FieldEventsArriveInTheDocumentedOrder) {
    SceneCalls::Get().tutorialHasActionType = [](const std::string& type, int) {
        return type == "FirstQuestNotComplete";
    };
    SceneCalls::Get().tutorialCurrentId = [] { return 4002; };
    // The presents' items, which the town takes with the login (within the bag's caps) and the
    // events then show.
    Store().usableItems[3001];
    Store().dragonBalls[7002];
    Store().collectionItems[8002];
    State().constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL = 99;
    State().constants.MAX_ITEM_CNT_COLLECTION = 99;
    ASSERT_EQ(Dispatch(LoginWithEventsReply()), 0);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{
                                  "questcomplete;4001",
                                  "parts_grade_up",
                                  "quest;4002",
                                  "event_reward_no_icon;欢迎礼;1;5;0;1000",
                                  "event_reward_no_icon;春日;集市;2;6;3001;2;3;7002;1",
                                  "levelup;5",
                                  "quest;4003",
                                  "event_reward_no_icon;新手礼包;2;6;3001;1;4;8002;2",
                                  "event_reward_no_icon;5级奖励;1;5;1;5",
                                  "popupmsg;欢迎回来，祝你玩得开心",
                              }));
    EXPECT_TRUE(State().prologuePending);
    // A ";" in server text stays inside its field.
    ASSERT_GT(SceneMainField::Get().EventQueue().Events().size(), 4u);
    const FieldEvent& presents = SceneMainField::Get().EventQueue().Events()[4];
    EXPECT_EQ(presents.fields[0], "春日;集市");
    EXPECT_EQ(presents.fields[1], "2");
    EXPECT_EQ(presents.fields.size(), 8u);
}

// The events login's welcome present (1,000 gold) and level-5 reward (5 rubies), which its status
// array already counts, each judged against the purse the player held before the login: the run's
// first login shows them whole (the design's way, no purse known before), a login far below the caps
// shows them whole, one closer shows the part that fit, and one at the caps none, where they were
// judged against the purse that already held them (at 99,995 rubies the reward read "4"; nearer the
// cap nothing showed).
TEST_F(AuthRepliesTest, ALoginsRewardsAreJudgedAgainstThePurseBeforeTheLogin) {
    const struct {
        const char* label;
        bool first;
        int32_t goldBefore, cashBefore;
        int32_t goldShown, cashShown;  // 0: not shown
    } cases[] = {
        {"the run's first login", true, 0, 0, 1000, 5},
        {"far below the caps", false, 4000, 45, 1000, 5},
        {"part below the caps", false, kMaxGold - 400, kMaxCash - 2, 400, 2},
        {"at the caps", false, kMaxGold, kMaxCash, 0, 0},
    };
    const std::string fixture = LoginWithEventsReply();
    const std::string stock = R"("T": [5, 120, 5000, 50, 20, 100, -1, 2, 0])";
    ASSERT_NE(fixture.find(stock), std::string::npos);
    const auto shown = [](const std::string& name) {
        for (const FieldEvent& event : SceneMainField::Get().EventQueue().Events()) {
            if (event.kind == "event_reward_no_icon" && !event.fields.empty() && event.fields[0] == name)
                return std::stoi(event.fields.back());
        }
        return 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.first) {
            State().towns.clear();
        } else {
            ASSERT_EQ(Dispatch(fixture), 0);
            TownObject& before = *State().GetMyTown();
            before.gold = c.goldBefore;
            before.cash = c.cashBefore;
        }
        SceneMainField::Get().EventQueue().Clear();
        std::string reply = fixture;
        const int64_t gold = std::min<int64_t>(kMaxGold, int64_t{c.goldBefore} + 1000);
        const int64_t cash = std::min<int64_t>(kMaxCash, int64_t{c.cashBefore} + 5);
        reply.replace(reply.find(stock), stock.size(),
                      R"("T": [5, 120, )" + std::to_string(c.first ? 5000 : gold) + ", " +
                          std::to_string(c.first ? 50 : cash) + ", 20, 100, -1, 2, 0]");
        ASSERT_EQ(Dispatch(reply), 0);
        EXPECT_EQ(shown("欢迎礼"), c.goldShown);
        EXPECT_EQ(shown("5级奖励"), c.cashShown);
    }
}

TEST_F(AuthRepliesTest, ReloginOrUnnamedTownEntersTheField) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json"), 1), 0);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"MainField"}));
    TandrelManager::Get().nickname.clear();
    State().prologuePending = false;
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json"), 0), 0);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"MainField", "MainField"}));
}

TEST_F(AuthRepliesTest, ReloginWithoutKeyKeepsTheSession) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    ASSERT_EQ(Dispatch(R"({"S":0,"T":1700000005,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0]}})", 1), 0);
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), "sample-session-key");
    EXPECT_EQ(GetServerTimeMs(), 1700000005000LL);
}

TEST_F(AuthRepliesTest, FailedOrDamagedRepliesChangeNothing) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    const int64_t clock = GetServerTimeMs();
    const size_t events = SceneMainField::Get().EventQueue().Size();
    struct Case {
        const char* reply;
        int status;
    };
    for (const Case& c : {Case{R"({"S":-9993,"T":1,"D":{"NO":7,"LOGIN_KEY":"other"}})", -9993},
                          Case{"{}", -1}, Case{R"({"T":1,"D":{"NO":7}})", -1}, Case{R"({"S":0,"T":1})", -1},
                          Case{R"({"S":0,"T":1,"D":[1,2]})", -1},
                          Case{R"({"S":0,"T":1,"D":{"T":[1,0,0,0,0,0,0,0,0]}})", -1}}) {
        PropertyTree reply;
        reply.Parse(c.reply);
        EXPECT_EQ(HandleAuthLogin(handler_, reply, 0), c.status) << c.reply;
    }
    PropertyTree failedResume;
    failedResume.Parse(R"({"S":-9993,"T":1,"D":{"T":[1,0,0,0,0,0,0,0,0]}})");
    EXPECT_EQ(HandleAuthResume(handler_, failedResume), -9993);
    EXPECT_EQ(State().GetMyTown()->gold, 5000);
    EXPECT_EQ(GetServerTimeMs(), clock);
    EXPECT_EQ(State().ownAccountNo, 10001);
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), "sample-session-key");
    EXPECT_EQ(SceneMainField::Get().EventQueue().Size(), events);
    // A resume for an account with no town yet is refused rather than dereferenced.
    ResetPlayerState();
    PropertyTree earlyResume;
    earlyResume.Parse(R"({"S":0,"T":1,"D":{"T":[1,0,0,0,0,0,0,0,0]}})");
    EXPECT_EQ(HandleAuthResume(handler_, earlyResume), -1);
}

// A list the login reads as rows sent as an object (one row written as an object by a server's
// encoder) is a damaged reply: the handler returns at once and nothing of it is applied. A counter
// outside what a town holds is no number, as the login reads any such value: -1, the rest taken.
TEST_F(AuthRepliesTest, ListsSentAsObjectsMakeTheLoginDamagedAndACounterOutOfRangeReadsMinusOne) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    const size_t items = State().GetMyTown()->items.size();
    const size_t collection = State().GetMyTown()->collectionItems.size();
    for (const char* key : {"INVEN", "COLLECTION_ITEMS"}) {
        for (const char* value :
             {R"({"ID":5,"KIND":1,"COUNT":1,"COLLECTION_ITEM_ID":5,"CNT":1})", "7", R"("x")"}) {
            PropertyTree reply;
            ASSERT_TRUE(reply.Parse(R"({"S":0,"T":1,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0],")" +
                                    std::string(key) + "\":" + value + "}}"));
            EXPECT_EQ(HandleAuthLogin(handler_, reply, 0), -1) << key << " " << value;
            EXPECT_EQ(State().GetMyTown()->items.size(), items) << key << " " << value;
            EXPECT_EQ(State().GetMyTown()->collectionItems.size(), collection) << key << " " << value;
            EXPECT_EQ(State().GetMyTown()->level, 5) << "nothing of the reply was applied";
        }
    }
    // More field objects or dragons than a town holds: a login of them took seconds to read and draw.
    auto rows = [](int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i)
            list += (i ? "," : "") + std::string(R"({"NO":)") + std::to_string(i + 1) + "}";
        return "[" + list + "]";
    };
    for (const auto& [key, count] :
         {std::pair{"FOBJECT", GameStateManager::kMaxFieldObjectRows + 1},
          std::pair{"DRAGON", GameStateManager::kMaxDragonRows + 1},
          std::pair{"DRAGON_IN_INVENTORY", GameStateManager::kMaxDragonRows + 1}}) {
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(R"({"S":0,"T":1,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0],")" +
                                std::string(key) + "\":" + rows(count) + "}}"));
        EXPECT_EQ(HandleAuthLogin(handler_, reply, 0), -1) << key;
        EXPECT_EQ(State().GetMyTown()->level, 5) << key;
        PropertyTree within;
        ASSERT_TRUE(within.Parse(std::string(R"({")") + key + "\":" + rows(count - 1) + "}"));
        EXPECT_TRUE(GameStateManager::TownRowsWithinBounds(within)) << key;
    }
    // The town's counters at the ends of the 32-bit range are no town's either.
    const std::pair<const char*, int32_t TownObject::*> counters[] = {
        {"LAIR_COUNT", &TownObject::lairCount},
        {"MAX_DRAGON", &TownObject::maxDragon},
        {"REMAIN_MATING_CNT", &TownObject::remainMatingCount},
        {"DRAGON_INVENTORY_COUNT", &TownObject::dragonInventoryCount}};
    for (const auto& [key, counter] : counters) {
        for (const char* value : {"2147483647", "-2147483648", "-1"}) {
            ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
            ASSERT_NE(State().GetMyTown()->*counter, -1) << key;
            PropertyTree reply;
            ASSERT_TRUE(reply.Parse(R"({"S":0,"T":1700000000,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0],")" +
                                    std::string(key) + "\":" + value + "}}"));
            EXPECT_EQ(HandleAuthLogin(handler_, reply, 0), 0) << key << " " << value;
            EXPECT_EQ(State().GetMyTown()->*counter, -1) << key << " " << value;
            EXPECT_EQ(State().GetMyTown()->level, 1) << "the rest of the login is taken";
        }
    }
}

// The login's quest list: ids the quest table lacks are no quests (no progress, mark or field
// event), and a list naming more quests than one reply may is damaged, so the login is refused whole.
// A login of 290,000 such ids pushed the settings file past its own bound and lost every setting.
TEST_F(AuthRepliesTest, TheLoginsQuestListHoldsTableQuestsWithinItsBound) {
    const auto login = [](int32_t unknown) {
        std::string quests = R"("4001":[3,0],"4002":[0,0])";
        for (int32_t i = 0; i < unknown; ++i) quests += ",\"" + std::to_string(100000 + i) + "\":[0,0]";
        return R"({"S":0,"T":1,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0],"QUEST":{)" + quests + "}}}";
    };
    struct Case {
        const char* label;
        std::string reply;
        int status;
        size_t quests;  // in the progress table afterwards
    };
    const Case cases[] = {
        {"within the bound", login(GameStateManager::kMaxQuestsInReply - 2), 0, 2},
        {"one past the bound", login(GameStateManager::kMaxQuestsInReply - 1), -1, 0},
        {"a thousand", login(1000), -1, 0},
        {"an array past the bound",
         R"({"S":0,"T":1,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0],"QUEST":[0)" +
             Repeat(",0", GameStateManager::kMaxQuestsInReply) + "]}}",
         -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ResetPlayerState();
        SceneMainField::Get().EventQueue().Clear();
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply));
        EXPECT_EQ(HandleAuthLogin(handler_, reply, 0), c.status);
        EXPECT_EQ(State().questProgress.size(), c.quests);
        EXPECT_EQ(GetUserSettingIndexed("quest", 100000), "") << "an unknown id is marked";
        EXPECT_EQ(QueuedEvents(), c.status == 0 ? std::vector<std::string>{"questcomplete;4001"}
                                                : std::vector<std::string>{});
    }
}

// A relogin renews the playing account's session: a reply naming another account is refused and
// the player's town stays on show; a first login of another account still replaces it.
TEST_F(AuthRepliesTest, AReloginNamingAnotherAccountIsRefused) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    const int32_t gold = State().GetMyTown()->gold;
    const size_t towns = State().towns.size();
    const std::string key = NetworkUnit::Get().LoginKey();
    PropertyTree other;
    ASSERT_TRUE(
        other.Parse(R"({"S":0,"T":1,"D":{"NO":777,"LOGIN_KEY":"stranger","T":[1,0,0,0,0,0,0,0,0]}})"));
    EXPECT_EQ(HandleAuthLogin(handler_, other, 1), -1);
    EXPECT_EQ(State().ownAccountNo, 10001);
    EXPECT_EQ(State().GetMyTown()->gold, gold);
    EXPECT_EQ(State().towns.size(), towns);
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), key);
    ASSERT_EQ(Dispatch(R"({"S":0,"T":1,"D":{"NO":10001,"T":[1,0,0,0,0,0,0,0,0]}})", 1), 0)
        << "the own relogin";
    EXPECT_EQ(HandleAuthLogin(handler_, other, 0), 0) << "a login of another player";
    EXPECT_EQ(State().ownAccountNo, 777);
}

// A relogin refused whole (another account's, or damaged) brings nothing of its notification block
// through the real dispatch: no level, matings, buffs, quest, popup or present mark of a stranger.
// A status the server itself sent still carries the player's own notifications.
TEST_F(AuthRepliesTest, ARefusedReloginAppliesNothingOfItsNotifications) {
    const std::string notifications =
        R"("U":7,"REMAIN_MATING_CNT":9,"Q":{"N":[4999]},"E":{},"A":{"IS_NEW_PRESENT":"Y","POPUP":"hi"})";
    const struct {
        const char* label;
        std::string data;
        int status;
        bool applied;
    } cases[] = {
        {"another account", R"("D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0]})", 0, false},
        {"no account number", R"("D":{"T":[1,0,0,0,0,0,0,0,0]})", 0, false},
        {"a damaged list", R"("D":{"NO":10001,"INVEN":{"a":1},"T":[1,0,0,0,0,0,0,0,0]})", 0, false},
        {"the server's own refusal", R"("D":{})", -5, true},
    };
    Store().townLevels[1];
    Store().townLevels[60];
    RegisterAuthReplyHandlers();  // as the game's start-up does
    for (const auto& c : cases) {
        ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0) << c.label;
        SceneMainField::Get().EventQueue().Clear();
        SceneMainField::Get().Marks().Set(FieldMarks::kNewGift, false);
        TownObject& own = *State().GetMyTown();
        own.level = 3;
        own.remainMatingCount = 2;
        State().buffs.assign(1, Buff{});
        const std::string text =
            R"({"S":)" + std::to_string(c.status) + R"(,"T":1,)" + c.data + "," + notifications + "}";
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(text)) << c.label;
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::AuthRelogin, reply, text);
        const TownObject& after = *State().GetMyTown();
        EXPECT_EQ(State().ownAccountNo, 10001) << c.label;
        EXPECT_EQ(after.level, c.applied ? 7 : 3) << c.label;
        EXPECT_EQ(after.remainMatingCount, c.applied ? 9 : 2) << c.label;
        EXPECT_EQ(State().buffs.empty(), c.applied) << c.label;
        EXPECT_EQ(State().questProgress.contains(4999), c.applied) << c.label;
        EXPECT_EQ(GetUserSettingIndexed("quest", 4999), c.applied ? "n" : "") << c.label;
        EXPECT_EQ(QueuedEvents(), c.applied
                                      ? (std::vector<std::string>{"levelup;7", "quest;4999", "popupmsg;hi"})
                                      : std::vector<std::string>{})
            << c.label;
        EXPECT_EQ(SceneMainField::Get().Marks().IsSet(FieldMarks::kNewGift), c.applied) << c.label;
        State().questProgress.erase(4999);
        SetUserSettingIndexed("quest", 4999, "");
    }
}

// A share the server refuses (a non-zero status) still applies its notification block, the player's
// own; a share reply that the client itself refuses
// (a reward list past its bound) brings none of it. Through the real dispatch.
TEST_F(AuthRepliesTest, AShareTheServerRefusesStillBringsItsNotifications) {
    std::string pastBound = R"("E":{"WEIXIN":[)";
    for (int i = 0; i < 40; ++i)
        pastBound += std::string(i ? "," : "") + R"({"REWARD":{"OBJECT_KIND":6,"REF_ID":3,"CNT":1}})";
    pastBound += "]}";
    const struct {
        const char* label;
        int status;
        std::string data;
        bool applied;
    } cases[] = {
        {"the server's refusal", -5, R"("D":{})", true},
        {"a success", 0, R"("D":{})", true},
        {"a reward list past its bound", 0, pastBound, false},
    };
    Store().townLevels[1];
    Store().townLevels[60];
    RegisterAuthReplyHandlers();  // as the game's start-up does
    RegisterShareReplyHandler();
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    for (const auto& c : cases) {
        TownObject& own = *State().GetMyTown();
        own.level = 3;
        own.remainMatingCount = 2;
        const std::string text =
            R"({"S":)" + std::to_string(c.status) + "," + c.data + R"(,"U":7,"REMAIN_MATING_CNT":9})";
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(text)) << c.label;
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::EventShareToWeixin, reply, text);
        EXPECT_EQ(State().GetMyTown()->level, c.applied ? 7 : 3) << c.label;
        EXPECT_EQ(State().GetMyTown()->remainMatingCount, c.applied ? 9 : 2) << c.label;
    }
}

TEST_F(AuthRepliesTest, AnotherPlayerDoesNotInheritPendingEvents) {
    ASSERT_EQ(Dispatch(LoginWithEventsReply()), 0);
    ASSERT_FALSE(SceneMainField::Get().EventQueue().Empty());
    ASSERT_EQ(Dispatch(R"({"S":0,"T":1,"D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0]}})"), 0);
    EXPECT_TRUE(QueuedEvents().empty());
}

// Every field that belongs to the logged-in player is gone once another player logs in, the
// player logs out or gives up the account; the own town and the game's constants stay.
TEST_F(AuthRepliesTest, NoPerAccountFieldOutlivesTheAccount) {
    const struct {
        const char* name;
        std::function<void()> set;  // for what the sample login does not set itself
        std::function<bool()> isSet;
    } fields[] = {
        {"buffs", [] {}, [] { return !GameStateManager::Get().buffs.empty(); }},
        {"visitor towns", [] {}, [] { return !GameStateManager::Get().visitorTowns.empty(); }},
        {"NPC towns", [] {}, [] { return !GameStateManager::Get().npcTowns.empty(); }},
        {"profiles", [] {}, [] { return GameStateManager::Get().profiles.contains(30003); }},
        {"quest progress", [] {}, [] { return !GameStateManager::Get().questProgress.empty(); }},
        {"friend list loaded", [] {}, [] { return GameStateManager::Get().friendListLoaded; }},
        {"inventory loaded", [] {}, [] { return GameStateManager::Get().inventoryLoaded; }},
        {"dragon-ball list loaded", [] {}, [] { return GameStateManager::Get().dragonBallListLoaded; }},
        {"visitor list loaded", [] { GameStateManager::Get().visitorListLoaded = true; },
         [] { return GameStateManager::Get().visitorListLoaded; }},
        {"prologue pending", [] { GameStateManager::Get().prologuePending = true; },
         [] { return GameStateManager::Get().prologuePending; }},
        {"visiting", [] { GameStateManager::Get().visiting = true; },
         [] { return GameStateManager::Get().visiting; }},
        {"forced research times", [] { ResearchTrailTable::Get().forcedResearchTimes[2] = 60; },
         [] { return !ResearchTrailTable::Get().forcedResearchTimes.empty(); }},
        {"field events", [] {}, [] { return !SceneMainField::Get().EventQueue().Empty(); }},
        {"new-present mark", [] {}, [] { return SceneMainField::Get().Marks().IsSet(FieldMarks::kNewGift); }},
        {"notice popup", [] { SceneMainField::Get().StartFlags().SetNoticePending(true); },
         [] { return SceneMainField::Get().StartFlags().NoticePending(); }},
        {"intro", [] { SceneMainField::Get().StartFlags().SetIntroPending(true); },
         [] { return SceneMainField::Get().StartFlags().IntroPending(); }},
        {"daily bonus popup", [] {}, [] { return SceneMainField::Get().StartFlags().DailyEventPending(); }},
        {"discount offer", [] {}, [] { return SceneMainField::Get().StartFlags().SpotDiscountPending(); }},
        {"kakao inventory switch", [] {},
         [] { return FeatureManager::GetLoginFlags().includeKakaoInventory > 0; }},
        {"mating count switch", [] {},
         [] { return FeatureManager::GetLoginFlags().includeRemainMatingCntOfDay > 0; }},
        {"present inventory switch",
         [] {
             FeatureManager::SetLoginFlags(LoginFeatureFlags{1, 1, 1, 1});
         },
         [] { return FeatureManager::GetLoginFlags().includePresentInventory > 0; }},
        {"ruby present switch", [] {}, [] { return FeatureManager::GetLoginFlags().includeRubyPresent > 0; }},
    };
    const struct {
        const char* name;
        std::function<void()> run;
    } changes[] = {
        {"another player", [this] { Dispatch(R"({"S":0,"T":1,"D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0]}})"); }},
        {"logout", [] { TandrelManager::Get().OnLogout(); }},
        {"withdrawal",
         [this] {
             PropertyTree reply;
             reply.Parse(ReadReplyFixture("auth_withdrawal.json"));
             HandleAuthWithdrawal(handler_, reply);
         }},
    };
    for (const auto& change : changes) {
        ResetPlayerState();
        PrepareLogin();
        ASSERT_EQ(Dispatch(LoginWithEventsReply()), 0) << change.name;
        for (const auto& field : fields) field.set();
        for (const auto& field : fields) ASSERT_TRUE(field.isSet()) << field.name;
        change.run();
        for (const auto& field : fields)
            EXPECT_FALSE(field.isSet()) << field.name << " after " << change.name;
        EXPECT_NE(State().GetMyTown(), nullptr) << change.name;
        EXPECT_TRUE(State().constants.dragonPartsGradeEnabled) << change.name;
    }
}

// The own profile, stored when the reply brings no profile list, spells the platform user id as
// it stands; only server rows write an empty id as "null".
TEST_F(AuthRepliesTest, OwnProfileKeyUsesThePlatformUserIdAsItStands) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "url://tandrel/game/gc/profimg/_prof.jpg"},
        {"g-own", "url://tandrel/game/gc/profimg/g-own_prof.jpg"},
    };
    for (const auto& [userId, key] : cases) {
        State().platformUserId = userId;
        ASSERT_EQ(Dispatch(R"({"S":0,"T":1,"D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0]}})"), 0);
        EXPECT_EQ(State().profiles.at(777).memberNo, 0);
        EXPECT_EQ(State().profiles.at(777).profileImageKey, key) << userId;
    }
    ASSERT_EQ(
        Dispatch(R"({"S":0,"T":1,"D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0],)"
                 R"("TANDREL_INFO_LIST":{"777":{"MemberNo":5,"NickName":"Me","ThirdPartyUserId":""}}}})"),
        0);
    EXPECT_EQ(State().profiles.at(777).profileImageKey, "url://tandrel/game/gc/profimg/null_prof.jpg");
}

// A costume text of an event museum may come enclosed in double quotes.
TEST_F(AuthRepliesTest, EventMuseumCostumeTexts) {
    const struct {
        const char* text;  // JSON string of COSTUME01
        std::vector<int32_t> parts;
        int32_t firstPart;
    } cases[] = {
        {R"("\"12,13\"")", {12, 13}, 12},
        {R"("12,13")", {12, 13}, 12},
        {R"("\"7")", {7}, 7},
        {R"("\"4,,9\"")", {4, 0, 9}, 4},
        {R"("4,9,")", {4, 9}, 4},
        {R"("\"\"")", {}, 50},
        {R"("-1")", {}, 50},
        {R"("")", {}, 50},
    };
    for (const auto& c : cases) {
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(std::string(R"({"D":{"EVENT_MUSEUM_CHAPTERS":[{"CHAPTER_ID":9,"MUSEUMS":[)") +
                                R"({"MUSEUM_ID":901,"COSTUME01":)" + c.text + "}]}]}}"))
            << c.text;
        Store().LoadEventMuseumChapters(*reply.GetObject("D"), reply);
        const MuseumMasterRecord& museum = Store().museums.at(901);
        const auto parts = museum.costume_requirements.find(0);
        EXPECT_EQ(parts == museum.costume_requirements.end() ? std::vector<int32_t>{} : parts->second,
                  c.parts)
            << c.text;
        EXPECT_EQ(museum.display_costume[0], c.firstPart) << c.text;
    }
}

TEST_F(AuthRepliesTest, NotificationBlock) {
    AddOwnTown().level = 3;
    PropertyTree reply;
    reply.Parse(R"({"S":0,"REMAIN_MATING_CNT":2,"U":3,
        "E":{"TOWN_LEVEL_UP":[{"EVENT_ID":4,"NAME":"a","REWARDS":[{"OBJECT_KIND":5,"REF_ID":0,"CNT":10}]},
                              {"EVENT_ID":4,"NAME":"b","REWARDS":[]},
                              {"EVENT_ID":6,"NAME":"c"}]},
        "A":{"IS_NEW_PRESENT":"y","POPUP":""}})");
    State().buffs.push_back(Buff{});
    EXPECT_EQ(HandleAuth1001(handler_, reply), 0);
    EXPECT_EQ(State().GetMyTown()->remainMatingCount, 2);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"levelup;3", "event_reward_no_icon;b;1;5;0;10"}));
    EXPECT_TRUE(State().buffs.empty());  // an "E" without "BUFF" empties the list
    EXPECT_FALSE(SceneMainField::Get().Marks().IsSet(FieldMarks::kNewGift));
    // Without a town nothing is dereferenced.
    ResetPlayerState();
    EXPECT_EQ(HandleAuth1001(handler_, reply), 0);
}

// A level no town can have is not taken (no "levelup" popup of -2147483648), and a notification
// with more level-up events than one reply can gain is damaged: none becomes a popup.
TEST_F(AuthRepliesTest, NotificationLevelsAndLevelUpsOutOfRangeAreIgnored) {
    Store().townLevels[1];
    Store().townLevels[60];
    for (const char* level : {"-2147483648", "0", "-1", "61", "2147483647", "\"x\""}) {
        AddOwnTown().level = 3;
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(std::string(R"({"S":0,"U":)") + level + "}"));
        EXPECT_EQ(HandleAuth1001(handler_, reply), 0);
        EXPECT_EQ(State().GetMyTown()->level, 3) << level;
        EXPECT_TRUE(QueuedEvents().empty()) << level;
    }
    auto events = [](int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i)
            list += (i ? "," : "") + std::string(R"({"EVENT_ID":)") + std::to_string(i + 1) +
                    R"(,"NAME":"n","REWARDS":[{"OBJECT_KIND":5,"REF_ID":0,"CNT":10}]})";
        return R"({"S":0,"E":{"TOWN_LEVEL_UP":[)" + list + "]}}";
    };
    for (const auto& [count, queued] : {std::pair{20, 20u}, std::pair{21, 0u}, std::pair{1000, 0u}}) {
        AddOwnTown().level = 3;
        SceneMainField::Get().EventQueue().Clear();
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(events(count)));
        EXPECT_EQ(HandleAuth1001(handler_, reply), 0);
        EXPECT_EQ(QueuedEvents().size(), queued) << count;
    }
}

TEST_F(AuthRepliesTest, ResumeRefreshesTheOwnTown) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    PropertyTree reply;
    reply.Parse(ReadReplyFixture("auth_resume.json"));
    EXPECT_EQ(HandleAuthResume(handler_, reply), 0);
    const TownObject& own = *State().GetMyTown();
    EXPECT_EQ(GetServerTimeMs(), 1700000600040LL);
    EXPECT_EQ(own.gold, 5200);
    EXPECT_EQ(own.dragons.size(), 4u);  // not cleared first
    EXPECT_EQ(own.GetDragonData(13)->name, "嫩芽");
    EXPECT_TRUE(own.GetDragonData(13)->npcRequest);
    EXPECT_EQ(own.GetFieldObjectData(4)->arbeitAccount, -1);  // no master data for help in this store
    EXPECT_EQ(own.GetFieldObjectData(404), nullptr);
    EXPECT_EQ(own.npcTownHelpFlag, 0);
    EXPECT_EQ(ResearchTrailTable::Get().forcedResearchTimes.at(2), 60);
    EXPECT_EQ(own.messageWallLastNo, 18);
    EXPECT_EQ(own.dragonInventoryCount, 6);
    EXPECT_EQ(State().profiles.at(30003).nickname, "阿涛2");
    ASSERT_EQ(State().visitorTowns.size(), 1u);
}

// The resume reloads the dragons as the login does: a reply of more rows than a town holds (the
// login's bound) is damaged and changes nothing, where it held 250,000 dragons and froze the field.
TEST_F(AuthRepliesTest, AResumeOfMoreRowsThanATownHoldsIsRefusedWhole) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    const TownObject& own = *State().GetMyTown();
    const size_t dragonsBefore = own.dragons.size();
    const size_t inventoryBefore = own.inventoryDragons.size();
    const int32_t goldBefore = own.gold;
    const auto rows = [](int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i)
            list += (i ? "," : "") + std::string(R"({"NO":)") + std::to_string(50000 + i) + "}";
        return "[" + list + "]";
    };
    for (const char* key : {"DRAGON", "DRAGON_IN_INVENTORY"}) {
        SCOPED_TRACE(key);
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(R"({"S":0,"T":1700000600,"D":{"T":[5,120,9999,50,20,100,-1,2,0],")" +
                                std::string(key) + R"(":)" + rows(GameStateManager::kMaxDragonRows + 1) +
                                "}}"));
        EXPECT_EQ(HandleAuthResume(handler_, reply), -1);
        EXPECT_EQ(own.dragons.size(), dragonsBefore);
        EXPECT_EQ(own.inventoryDragons.size(), inventoryBefore);
        EXPECT_EQ(own.gold, goldBefore);
    }
    PropertyTree bound;
    ASSERT_TRUE(bound.Parse(R"({"S":0,"T":1700000600,"D":{"DRAGON":)" +
                            rows(GameStateManager::kMaxDragonRows) + "}}"));
    EXPECT_EQ(HandleAuthResume(handler_, bound), 0);
    EXPECT_EQ(own.dragons.size(), dragonsBefore + GameStateManager::kMaxDragonRows)
        << "the bound itself is taken";
}

// The game clock follows only a server time the server can be at: a reply without one, with one
// that is not a number, from 1970 or from 2038 leaves the clock (and so every ready harvest and
// finished research) where it was, and says so in the log; a resume refused whole changes nothing,
// the clock included. Fed through the real dispatch, as the network hands replies over.
TEST_F(AuthRepliesTest, OnlyAUsableServerTimeMovesTheGameClock) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    RegisterAuthReplyHandlers();  // as the game's start-up does
    std::string tooManyDragons;
    for (int32_t i = 0; i <= GameStateManager::kMaxDragonRows; ++i)
        tooManyDragons += (i ? ",{\"NO\":" : "{\"NO\":") + std::to_string(60000 + i) + "}";
    std::string loginWithoutTime = ReadReplyFixture("auth_login.json");
    const size_t time = loginWithoutTime.find(R"("T": 1700000000,)");
    ASSERT_NE(time, std::string::npos);
    loginWithoutTime.erase(time, std::string(R"("T": 1700000000,)").size());
    constexpr int64_t kBefore = kNowMs - 3600 * 1000;
    constexpr const char* kNoTime = "a reply without a server time";
    constexpr const char* kAbsurd = "is not a time the server can be at";
    const struct {
        const char* label;
        int32_t id;
        std::string reply;
        int64_t clock;    // the game clock after it
        const char* log;  // what the log says of it
    } cases[] = {
        {"a resume without a time", ProtocolId::AuthResume, R"({"S":0})", kBefore, kNoTime},
        {"a resume whose time is a text", ProtocolId::AuthResume, R"({"S":0,"T":"soon","D":{}})", kBefore,
         kAbsurd},
        {"a resume from 1970", ProtocolId::AuthResume, R"({"S":0,"T":1,"UT":5})", kBefore, kAbsurd},
        {"a resume from 2038", ProtocolId::AuthResume, R"({"S":0,"T":2147483647})", kBefore, kAbsurd},
        {"a resume refused whole", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"D":{"DRAGON":[)" + tooManyDragons + "]}}", kBefore, "DRAGON is no list"},
        {"a login without a time", ProtocolId::AuthLogin, loginWithoutTime, kBefore, kNoTime},
        {"a sound resume", ProtocolId::AuthResume, R"({"S":0,"T":1700000600,"UT":40})", 1700000600040LL,
         nullptr},
    };
    for (const auto& c : cases) {
        SetServerTimeMs(kBefore);
        const int32_t gold = State().GetMyTown()->gold;
        std::vector<std::string> lines;
        SetLogObserver([&](std::string_view text) { lines.emplace_back(text); });
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply)) << c.label;
        ServerMessageHandler::Get().DispatchResponse(c.id, reply, c.reply);
        SetLogObserver({});
        EXPECT_EQ(GetServerTimeMs(), c.clock) << c.label;
        EXPECT_EQ(State().GetMyTown()->gold, gold) << c.label;
        const auto says = [&lines](const char* text) {
            return std::ranges::any_of(
                lines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
        };
        if (c.log != nullptr) {
            EXPECT_TRUE(says(c.log)) << c.label;
        }
        EXPECT_EQ(says("the game clock stays"), c.log == kNoTime || c.log == kAbsurd) << c.label;
    }
}

// Every reply that carries a server time, a town counter or a quest id reads it through the same
// reader with the same bound, whichever of the four kinds it is (login, relogin, resume,
// notification), through the real dispatch:
// - a server time is read as every reply number is: a number or a text of one, a fraction cut
//   toward zero; one far behind the latest one a reply set (a resume from 2019-01-01 moved the
//   clock back eight years, and every ready harvest and finished research vanished), "UT" outside
//   0..999 (it moved the clock by up to 24.8 days), a range text ("a~b" was read as a random time),
//   a text of no number or a list leaves the clock, and the rest of the reply is taken;
// - a counter the login refuses (past 100,000, negative, or text) refuses a resume whole as it
//   refuses the login, and is not taken from a notification;
// - an id no quest table holds starts no quest and writes no setting (20 resumes of 100 such ids
//   grew the settings from 84 B to 30 KB).
TEST_F(AuthRepliesTest, EveryReplyKindReadsTimesCountersAndQuestIdsAlike) {
    RegisterAuthReplyHandlers();  // as the game's start-up does
    Store().quests[4005];
    constexpr int64_t kLoginMs = 1700000000250LL;  // the sample login's "T" and "UT"
    constexpr int64_t kStays = kLoginMs - 3600 * 1000;
    const std::string d =
        R"("D":{"NO":10001,"REMAIN_MATING_CNT":2,"DRAGON_INVENTORY_COUNT":6,"T":[5,120,5000,50,20,100,-1,1,0]})";
    std::string unknownQuests;
    for (int32_t i = 0; i < 100; ++i) unknownQuests += (i ? "," : "") + std::to_string(200000 + i);
    const struct {
        const char* label;
        int32_t id;
        std::string reply;
        int64_t clock;      // the game clock after it
        int32_t matings;    // REMAIN_MATING_CNT after it (2 before)
        int32_t inventory;  // DRAGON_INVENTORY_COUNT after it (6 before)
        bool questStarted;  // quest 4005 marked new and in progress
    } cases[] = {
        // Server times.
        {"a resume from 2019-01-01", ProtocolId::AuthResume, R"({"S":0,"T":1546300800})", kStays, 2, 6,
         false},
        {"a login from 2019-01-01", ProtocolId::AuthLogin, R"({"S":0,"T":1546300800,)" + d + "}", kStays, 2,
         6, false},
        {"a relogin from 2019-01-01", ProtocolId::AuthRelogin, R"({"S":0,"T":1546300800,)" + d + "}", kStays,
         2, 6, false},
        {"a resume an hour and a second behind", ProtocolId::AuthResume, R"({"S":0,"T":1699996399})", kStays,
         2, 6, false},
        {"a resume a minute behind", ProtocolId::AuthResume, R"({"S":0,"T":1699999940})", 1699999940000LL, 2,
         6, false},
        {"a resume whose UT is 2147483647", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"UT":2147483647})", kStays, 2, 6, false},
        {"a resume whose UT is -2147483648", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"UT":-2147483648})", kStays, 2, 6, false},
        {"a login whose UT is 1000", ProtocolId::AuthLogin, R"({"S":0,"T":1700000600,"UT":1000,)" + d + "}",
         kStays, 2, 6, false},
        {"a resume whose time is a range text", ProtocolId::AuthResume,
         R"({"S":0,"T":"1600000000~2000000000"})", kStays, 2, 6, false},
        {"a resume whose UT is a range text", ProtocolId::AuthResume, R"({"S":0,"T":1700000600,"UT":"1~5"})",
         kStays, 2, 6, false},
        {"a resume whose time is a text of no number", ProtocolId::AuthResume, R"({"S":0,"T":"soon"})",
         kStays, 2, 6, false},
        {"a resume whose time is a number text", ProtocolId::AuthResume, R"({"S":0,"T":"1700000600"})",
         1700000600000LL, 2, 6, false},
        {"a resume whose time is a number text with blanks", ProtocolId::AuthResume,
         R"({"S":0,"T":" 1700000600 "})", 1700000600000LL, 2, 6, false},
        {"a relogin whose UT is a text", ProtocolId::AuthRelogin,
         R"({"S":0,"T":1700000600,"UT":"40",)" + d + "}", 1700000600040LL, 2, 6, false},
        {"a resume whose time has a fraction", ProtocolId::AuthResume, R"({"S":0,"T":1700000600.5})",
         1700000600000LL, 2, 6, false},
        {"a login whose time is a text of a fraction", ProtocolId::AuthLogin,
         R"({"S":0,"T":"1700000600.9","UT":40,)" + d + "}", 1700000600040LL, 2, 6, false},
        {"a resume whose UT has a fraction", ProtocolId::AuthResume, R"({"S":0,"T":1700000600,"UT":999.9})",
         1700000600999LL, 2, 6, false},
        {"a resume whose time is a fraction from before the floor", ProtocolId::AuthResume,
         R"({"S":0,"T":1546300799.9})", kStays, 2, 6, false},
        {"a resume whose time is a one-element list", ProtocolId::AuthResume, R"({"S":0,"T":[1700000600]})",
         kStays, 2, 6, false},
        {"a resume whose UT is a one-element list", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"UT":[40]})", kStays, 2, 6, false},
        // Counters: read alike on every reply, a text converted; one outside what a town holds reads
        // -1, as one that is no number, and the rest of the reply is taken.
        {"a resume's DRAGON_INVENTORY_COUNT 2147483647", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"D":{"DRAGON_INVENTORY_COUNT":2147483647}})", 1700000600000LL, 2, -1,
         false},
        {"a resume's DRAGON_INVENTORY_COUNT -1", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"D":{"DRAGON_INVENTORY_COUNT":-1}})", 1700000600000LL, 2, -1, false},
        {"a resume's DRAGON_INVENTORY_COUNT as text", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"D":{"DRAGON_INVENTORY_COUNT":"7"}})", 1700000600000LL, 2, 7, false},
        {"a resume's DRAGON_INVENTORY_COUNT as a one-element list", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"D":{"DRAGON_INVENTORY_COUNT":[7]}})", 1700000600000LL, 2, -1, false},
        {"a resume's REMAIN_MATING_CNT 2147483647", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"REMAIN_MATING_CNT":2147483647})", 1700000600000LL, -1, 6, false},
        {"a notification's REMAIN_MATING_CNT 2147483647", ProtocolId::Auth1001,
         R"({"S":0,"REMAIN_MATING_CNT":2147483647})", kStays, -1, 6, false},
        {"a notification's REMAIN_MATING_CNT -1", ProtocolId::Auth1001, R"({"S":0,"REMAIN_MATING_CNT":-1})",
         kStays, -1, 6, false},
        {"a notification's REMAIN_MATING_CNT as text", ProtocolId::Auth1001,
         R"({"S":0,"REMAIN_MATING_CNT":"9"})", kStays, 9, 6, false},
        {"a login's REMAIN_MATING_CNT as text", ProtocolId::AuthLogin,
         R"({"S":0,"T":1700000600,"D":{"NO":10001,"REMAIN_MATING_CNT":"9","DRAGON_INVENTORY_COUNT":6,)"
         R"("T":[5,120,5000,50,20,100,-1,1,0]}})",
         1700000600000LL, 9, 6, false},
        // Quest ids: only those the table holds start, on every path.
        {"a resume naming an unknown quest first", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"Q":{"N":[999999,4005],"P":{"999998":{"COND1":1,"COND2":0}}}})",
         1700000600000LL, 2, 6, true},
        {"a notification naming 100 unknown quests", ProtocolId::Auth1001,
         R"({"S":0,"Q":{"N":[)" + unknownQuests + "]}}", kStays, 2, 6, false},
        {"a relogin naming an unknown quest", ProtocolId::AuthRelogin,
         R"({"S":0,"T":1700000600,)" + d + R"(,"Q":{"N":[999999,4005]}})", 1700000600000LL, 2, 6, true},
        // What every reader takes.
        {"a sound resume", ProtocolId::AuthResume,
         R"({"S":0,"T":1700000600,"UT":40,"REMAIN_MATING_CNT":9,"D":{"DRAGON_INVENTORY_COUNT":7},"Q":{"N":[4005]}})",
         1700000600040LL, 9, 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        State().latestServerTimeMs = -1;
        ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
        ASSERT_EQ(State().latestServerTimeMs, kLoginMs);
        SetServerTimeMs(kStays);
        TownObject& own = *State().GetMyTown();
        own.remainMatingCount = 2;
        ASSERT_EQ(own.dragonInventoryCount, 6);
        State().questProgress.erase(4005);
        SetUserSettingIndexed("quest", 4005, "");
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply));
        ServerMessageHandler::Get().DispatchResponse(c.id, reply, c.reply);
        const TownObject& after = *State().GetMyTown();
        EXPECT_EQ(GetServerTimeMs(), c.clock);
        EXPECT_EQ(after.remainMatingCount, c.matings);
        EXPECT_EQ(after.dragonInventoryCount, c.inventory);
        EXPECT_EQ(State().questProgress.contains(4005), c.questStarted);
        EXPECT_EQ(GetUserSettingIndexed("quest", 4005), c.questStarted ? "n" : "");
        for (const int32_t unknown : {999999, 999998, 200000, 200099}) {
            EXPECT_FALSE(State().questProgress.contains(unknown)) << unknown;
            EXPECT_EQ(GetUserSettingIndexed("quest", unknown), "") << unknown;
        }
    }
}

// Where the game clock ends after a run of login and resume replies, from the start of a run (no
// server time taken yet), with the floor the start sets from the build's date. The bounds count from
// that floor, never from the replies or the device's date:
// - one reply far ahead is taken, but two later replies that agree with each other (within a minute,
//   counted on the steady clock between them) take the clock back; a single true reply does not,
//   nor do two that disagree (the wild reply had pinned the clock until a restart);
// - a run of replies each ten years past the last moves the clock no further than ten years past
//   the floor (three replies moved it to 2053);
// - the first login of a run takes no time from before the build (a login from 2019 did), and a
//   time written as a one-element list is no time.
TEST_F(AuthRepliesTest, ARunOfServerTimesEndsTheGameClockWithinTheBuildsBounds) {
    RegisterAuthReplyHandlers();            // as the game's start-up does
    constexpr int64_t kFloor = 1698796800;  // the build's date here: 2023-11-01 00:00 UTC
    constexpr int64_t kTenYears = int64_t{3653} * 24 * 3600;
    constexpr int64_t kTrue = 1700000000;  // the server's true time at the first reply
    constexpr int64_t kWild = kTrue + 5 * 365 * 24 * 3600;
    constexpr int64_t kStartMs = kNowMs - 7 * 24 * 3600 * 1000LL;  // the game clock before any reply
    struct FloorOfTheBuild {
        FloorOfTheBuild() { SetServerTimeFloorMs(kFloor * 1000); }
        ~FloorOfTheBuild() { SetServerTimeFloorMs(0); }
    } floorOfTheBuild;
    // One reply: a login or a resume with "T" (as written, a number or a list), and the steady time
    // that passes before it.
    struct Reply {
        int32_t id;
        std::string t;
        int64_t sleepBeforeMs = 0;
    };
    const auto login = [](int64_t t, int64_t sleepMs = 0) {
        return Reply{ProtocolId::AuthLogin, std::to_string(t), sleepMs};
    };
    const auto resume = [](int64_t t, int64_t sleepMs = 0) {
        return Reply{ProtocolId::AuthResume, std::to_string(t), sleepMs};
    };
    constexpr int64_t kTenMinutesMs = 600 * 1000;
    const struct {
        const char* label;
        std::vector<Reply> replies;
        int64_t clockMs;  // the game clock at the end
    } cases[] = {
        {"wild ahead, then two true resumes",
         {login(kTrue), resume(kWild), resume(kTrue + 60), resume(kTrue + 90)},
         (kTrue + 90) * 1000},
        {"wild ahead, then a true resume and a true login ten minutes apart",
         {login(kTrue), resume(kWild), resume(kTrue + 60), login(kTrue + 665, kTenMinutesMs)},
         (kTrue + 665) * 1000},
        {"wild ahead, then true times on from there",
         {login(kTrue), resume(kWild), resume(kTrue + 60), resume(kTrue + 90), resume(kTrue + 95)},
         (kTrue + 95) * 1000},
        {"wild ahead, then one true resume", {login(kTrue), resume(kWild), resume(kTrue + 60)}, kWild * 1000},
        {"wild ahead, then two true resumes that disagree",
         {login(kTrue), resume(kWild), resume(kTrue + 60), resume(kTrue + 600)},
         kWild * 1000},
        {"a wild first login, then two true resumes",
         {login(kWild), resume(kTrue), resume(kTrue + 30)},
         (kTrue + 30) * 1000},
        {"ten years on at each reply",
         {login(kTrue), resume(kFloor + kTenYears - 60), resume(kFloor + 2 * kTenYears - 120),
          resume(kFloor + 3 * kTenYears - 180)},
         (kFloor + kTenYears - 60) * 1000},
        {"the same run from the first login",
         {login(kFloor + kTenYears + 1), resume(kFloor + 2 * kTenYears)},
         kStartMs},
        {"a first login from 2019", {login(1546300800)}, kStartMs},
        {"a first login from 2019, then another", {login(1546300800), login(1546300830)}, kStartMs},
        {"a first login a second before the build", {login(kFloor - 1)}, kStartMs},
        {"a first login at the build's date", {login(kFloor)}, kFloor * 1000},
        {"a first login written as a one-element list",
         {Reply{ProtocolId::AuthLogin, "[" + std::to_string(kTrue) + "]"}},
         kStartMs},
        {"a resume written as a one-element list",
         {login(kTrue), Reply{ProtocolId::AuthResume, "[" + std::to_string(kTrue + 60) + "]"}},
         kTrue * 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SetTimeSource([] { return kNowMs; });  // a new run: nothing slept, no server time taken
        State().latestServerTimeMs = -1;
        SetServerTimeMs(kStartMs);
        for (const Reply& r : c.replies) {
            PassSleep(r.sleepBeforeMs);
            const std::string text =
                R"({"S":0,"T":)" + r.t +
                (r.id == ProtocolId::AuthLogin
                     ? R"(,"D":{"NO":10001,"REMAIN_MATING_CNT":2,"T":[5,120,5000,50,20,100,-1,1,0]}})"
                     : "}");
            PropertyTree reply;
            ASSERT_TRUE(reply.Parse(text));
            ServerMessageHandler::Get().DispatchResponse(r.id, reply, text);
        }
        EXPECT_EQ(GetServerTimeMs(), c.clockMs);
    }
}

// A refused server time is named in the log as the reply wrote it (a phrase stood where the number
// belongs), cut short when long, or as the milliseconds read when it is a number out of bounds.
TEST_F(AuthRepliesTest, ARefusedServerTimeIsNamedInTheLog) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    RegisterAuthReplyHandlers();  // as the game's start-up does
    const struct {
        std::string reply;
        std::string logged;  // what the refusal line names
    } cases[] = {
        {R"({"S":0,"T":"soon"})", R"(server time T "soon", UT none, is not)"},
        {R"({"S":0,"T":"1600000000~2000000000","UT":4})",
         R"(server time T "1600000000~2000000000", UT 4, is not)"},
        {R"({"S":0,"T":1700000600,"UT":[40]})", "server time T 1700000600, UT [40], is not"},
        {R"({"S":0,"T":1,"UT":5})", "server time 1005 ms is not"},
        {R"({"S":0,"T":")" + Repeat("x", 100000) + "\"}",
         R"(server time T ")" + Repeat("x", 39) + "..., UT none, is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 60));
        std::vector<std::string> lines;
        SetLogObserver([&](std::string_view text) { lines.emplace_back(text); });
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply));
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::AuthResume, reply, c.reply);
        SetLogObserver({});
        const auto named = std::ranges::find_if(
            lines, [&c](const std::string& line) { return line.find(c.logged) != std::string::npos; });
        EXPECT_NE(named, lines.end()) << testing::PrintToString(lines);
    }
}

TEST_F(AuthRepliesTest, Withdrawal) {
    ASSERT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
    PropertyTree noData;
    noData.Parse(R"({"S":0})");
    EXPECT_EQ(HandleAuthWithdrawal(handler_, noData), 0);
    EXPECT_EQ(TandrelManager::Get().memberNo, 10001);
    EXPECT_TRUE(scenes_.empty());
    PropertyTree missingStatus;
    missingStatus.Parse(R"({"D":{}})");
    EXPECT_EQ(HandleAuthWithdrawal(handler_, missingStatus), -1);

    SceneFriendSearch::Get().paging.loaded = true;
    PropertyTree reply;
    reply.Parse(ReadReplyFixture("auth_withdrawal.json"));
    EXPECT_EQ(HandleAuthWithdrawal(handler_, reply), 0);
    EXPECT_EQ(TandrelManager::Get().memberNo, -1);
    EXPECT_TRUE(SceneTitle::Get().autoLogin);
    EXPECT_EQ(State().GetMyTown()->nickname, "");
    EXPECT_FALSE(SceneFriendSearch::Get().paging.loaded);
    EXPECT_TRUE(QueuedEvents().empty());
    EXPECT_EQ(NetworkUnit::Get().LoginKey(), "");
    EXPECT_EQ(FeatureManager::GetLoginFlags().includeKakaoInventory, 0);
    EXPECT_EQ(scenes_, (std::vector<std::string>{"Title"}));
}

// Every number a reply carries is read by one reader: a number, or a text of one, with a fraction
// cut toward zero; never a range text "a~b" (a status array's "1000~900000" gold became a random
// amount), a list standing for its element, or anything else; and within what its place holds (a
// status array's figure past a purse's cap is held to the cap, a counter past a town's reads as no
// number).
TEST_F(AuthRepliesTest, EveryReplyNumberIsReadAlikeAndHeldToItsPlace) {
    RegisterAuthReplyHandlers();  // as the game's start-up does
    constexpr int64_t kResumeMs = 1700000600000LL;
    const auto status = [](int32_t at) {
        return [at](const std::string& v) {
            std::string t[] = {"5", "120", "5000", "50", "20", "100", "-1", "1", "0"};
            t[at] = v;
            std::string array;
            for (const std::string& e : t) array += (array.empty() ? "" : ",") + e;
            return R"({"S":0,"T":1700000600,"D":{"T":[)" + array + "]}}";
        };
    };
    // What the own town holds of the place; below zero: the reply's value was not taken.
    const auto held = [](int32_t TownObject::*field) {
        return [field] { return int64_t{GameStateManager::Get().GetMyTown()->*field}; };
    };
    struct Place {
        const char* label;
        int32_t id;
        std::function<std::string(const std::string&)> reply;
        int64_t sound;                          // a value the place holds
        int64_t cap;                            // the most it holds
        std::function<int64_t()> taken;         // what the town then holds; below zero when refused
        int32_t TownObject::*before = nullptr;  // set below zero before the reply, when given
        bool heldAtCap = false;                 // past the cap: held to it, not refused
    };
    const Place places[] = {
        {"a status array's gold", ProtocolId::AuthResume, status(2), 7000, 999999999, held(&TownObject::gold),
         &TownObject::gold, true},
        {"a status array's rubies", ProtocolId::AuthResume, status(3), 70, 99999, held(&TownObject::cash),
         &TownObject::cash, true},
        {"a status array's hearts", ProtocolId::AuthResume, status(5), 70, 9999999, held(&TownObject::hearts),
         &TownObject::hearts, true},
        {"a login's MAX_DRAGON", ProtocolId::AuthLogin,
         [](const std::string& v) {
             return R"({"S":0,"T":1700000600,"D":{"NO":10001,"T":[5,120,5000,50,20,100,-1,1,0],"MAX_DRAGON":)" +
                    v + "}}";
         },
         7, 100000, held(&TownObject::maxDragon)},
        {"a login's LAIR_COUNT", ProtocolId::AuthLogin,
         [](const std::string& v) {
             return R"({"S":0,"T":1700000600,"D":{"NO":10001,"T":[5,120,5000,50,20,100,-1,1,0],"LAIR_COUNT":)" +
                    v + "}}";
         },
         7, 100000, held(&TownObject::lairCount)},
        {"a resume's DRAGON_INVENTORY_COUNT", ProtocolId::AuthResume,
         [](const std::string& v) {
             return R"({"S":0,"T":1700000600,"D":{"DRAGON_INVENTORY_COUNT":)" + v + "}}";
         },
         7, 100000, held(&TownObject::dragonInventoryCount)},
        {"a notification's REMAIN_MATING_CNT", ProtocolId::Auth1001,
         [](const std::string& v) { return R"({"S":0,"REMAIN_MATING_CNT":)" + v + "}"; }, 7, 100000,
         held(&TownObject::remainMatingCount)},
    };
    struct Input {
        const char* label;
        std::function<std::string(int64_t)> text;  // the value as the reply writes it
        bool taken;                                // read as the number itself
    };
    const auto n = [](int64_t v) { return std::to_string(v); };
    const Input inputs[] = {
        {"a number", n, true},
        {"a text of one", [&](int64_t v) { return "\"" + n(v) + "\""; }, true},
        {"a fraction", [&](int64_t v) { return n(v) + ".9"; }, true},
        {"a text of a fraction", [&](int64_t v) { return "\"" + n(v) + ".9\""; }, true},
        {"a text with blanks around", [&](int64_t v) { return "\" " + n(v) + " \""; }, true},
        {"a range text", [&](int64_t v) { return "\"" + n(v) + "~" + n(v) + "\""; }, false},
        {"a range text around it", [&](int64_t v) { return "\"" + n(v) + "~" + n(v + 900000) + "\""; },
         false},
        {"a hexadecimal text", [](int64_t) { return std::string(R"("0x10")"); }, false},
        {"a text of no number", [](int64_t) { return std::string(R"("nan")"); }, false},
        {"an empty text", [](int64_t) { return std::string(R"("")"); }, false},
        {"a list of it", [&](int64_t v) { return "[" + n(v) + "]"; }, false},
        {"an object", [](int64_t) { return std::string("{}"); }, false},
        {"null", [](int64_t) { return std::string("null"); }, false},
        {"true", [](int64_t) { return std::string("true"); }, false},
        {"an infinite number", [](int64_t) { return std::string("1e999"); }, false},
        {"below zero", [](int64_t) { return std::string("-7"); }, false},
    };
    const auto run = [&](const Place& place, const std::string& value) {
        State().latestServerTimeMs = -1;
        EXPECT_EQ(Dispatch(ReadReplyFixture("auth_login.json")), 0);
        SetServerTimeMs(kResumeMs - 3600 * 1000);
        if (place.before != nullptr) State().GetMyTown()->*place.before = -5;
        const std::string text = place.reply(value);
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(text)) << text;
        ServerMessageHandler::Get().DispatchResponse(place.id, reply, text);
        return place.taken();
    };
    for (const Place& place : places) {
        for (const Input& input : inputs) {
            const std::string value = input.text(place.sound);
            SCOPED_TRACE(std::string(place.label) + ", " + input.label + ": " + value);
            const int64_t taken = run(place, value);
            if (input.taken) {
                EXPECT_EQ(taken, place.sound);
            } else {
                EXPECT_LT(taken, 0);
            }
        }
        SCOPED_TRACE(place.label);
        EXPECT_EQ(run(place, std::to_string(place.cap)), place.cap) << "the most it holds";
        for (const std::string& past : {std::to_string(place.cap + 1), std::string("2147483647")}) {
            if (place.heldAtCap) {
                EXPECT_EQ(run(place, past), place.cap) << past;
            } else {
                EXPECT_LT(run(place, past), 0) << past;
            }
        }
    }
}

// A status array whose figure is past its place's cap, at login or in play, shows the town with
// that figure held to the cap and every other figure as sent: gold 1,000,000,000 at login left a
// town of level 0 with an empty purse on every start, and in play froze every figure. A figure no
// number reads refuses the array: in play the town keeps what it showed; at login the login is
// refused as a damaged reply, with the popup that asks it again, and no town is made.
TEST_F(AuthRepliesTest, AStatusArrayPastItsCapsNeverShowsATownAtLevelZero) {
    constexpr int32_t kLastLevel = 60;
    struct Place {
        const char* label;
        int32_t index;
        int64_t cap;
        int32_t TownObject::*field;
    };
    const Place places[] = {
        {"level", StatusArray::kLevel, kLastLevel, &TownObject::level},
        {"XP", StatusArray::kTownXp, INT32_MAX, &TownObject::townXp},
        {"gold", StatusArray::kGold, 999999999, &TownObject::gold},
        {"rubies", StatusArray::kCash, 99999, &TownObject::cash},
        {"energy", StatusArray::kEnergy, INT32_MAX, &TownObject::energy},
        {"hearts", StatusArray::kHearts, 9999999, &TownObject::hearts},
    };
    const std::string sent[] = {"7", "130", "6000", "60", "25", "110", "-1", "1", "0"};
    const auto array = [&sent](int32_t at, const std::string& value) {
        std::string t;
        for (int32_t i = 0; i < StatusArray::kCount; ++i) t += (i ? "," : "") + (i == at ? value : sent[i]);
        return "[" + t + "]";
    };
    const auto figures = [](const TownObject& town) {
        return std::vector<int64_t>{town.level, town.townXp, town.gold, town.cash, town.energy, town.hearts};
    };
    const std::vector<int64_t> asSent = {7, 130, 6000, 60, 25, 110};
    const std::vector<int64_t> loginFigures = {5, 120, 5000, 50, 20, 100};
    for (const Place& place : places) {
        const struct {
            std::string value;
            int64_t read;  // the figure the town shows; -1: the array is refused
        } values[] = {
            {std::to_string(place.cap), place.cap},
            {std::to_string(place.cap + 1), place.cap},
            {"2147483647", place.cap},
            {"\"" + std::to_string(place.cap + 1) + "\"", place.cap},
            {R"("x")", -1},
            {R"("1000~900000")", -1},
            {"[" + std::to_string(place.cap) + "]", -1},
        };
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(place.label) + " " + v.value);
            std::vector<int64_t> expected = asSent;
            expected[place.index] = v.read;
            for (const bool login : {true, false}) {
                SCOPED_TRACE(login ? "at login" : "in play");
                NetworkRecorder recorder;  // a new start: no town, the protocol as the game starts it
                PrepareLogin();
                for (int32_t level = 1; level <= kLastLevel; ++level) Store().townLevels[level];
                RegisterAuthReplyHandlers();
                if (!login) {
                    const std::string sound =
                        R"({"S":0,"T":1700000000,"D":{"NO":10001,"T":[5,120,5000,50,20,100,-1,1,0]}})";
                    PropertyTree first;
                    ASSERT_TRUE(first.Parse(sound));
                    ServerMessageHandler::Get().DispatchResponse(ProtocolId::AuthLogin, first, sound);
                    ASSERT_NE(State().GetMyTown(), nullptr);
                }
                const std::string text = std::string(R"({"S":0,"T":1700000600,"D":{)") +
                                         (login ? R"("NO":10001,)" : "") + R"("T":)" +
                                         array(place.index, v.value) + "}}";
                PropertyTree reply;
                ASSERT_TRUE(reply.Parse(text)) << text;
                ServerMessageHandler::Get().DispatchResponse(
                    login ? ProtocolId::AuthLogin : ProtocolId::AuthResume, reply, text);
                const TownObject* own = State().GetMyTown();
                EXPECT_TRUE(recorder.alerts.empty());
                if (v.read >= 0) {
                    ASSERT_NE(own, nullptr);
                    EXPECT_EQ(figures(*own), expected);
                    EXPECT_TRUE(recorder.popups.empty());
                } else if (login) {
                    EXPECT_EQ(own, nullptr) << "no town made of a reply it could not read";
                    EXPECT_EQ(State().ownAccountNo, -1);
                    ASSERT_EQ(recorder.popups.size(), 1u);
                    ASSERT_EQ(recorder.popups[0].buttons.size(), 1u);
                    EXPECT_EQ(recorder.popups[0].buttons[0].command,
                              "NetworkRetry;" + std::to_string(ProtocolId::AuthLogin));
                } else {
                    ASSERT_NE(own, nullptr);
                    EXPECT_EQ(figures(*own), loginFigures) << "the town keeps what it showed";
                    EXPECT_TRUE(recorder.popups.empty());
                }
            }
        }
    }
}

}  // namespace
