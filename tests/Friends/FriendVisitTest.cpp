// The friend visit reply against the local test server: the friend's town becomes the town on show
// with its nickname, researching dragons, away markers, tiles and partner cool-downs; the visit
// record counts; the loading overlay hands over to the field only after the visit's wait; and a
// refused visit changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int32_t kVisitedFriend = 20013;  // friend_visit.json's town
constexpr int32_t kVisitedLab = 104;
constexpr int64_t kVisitWaitMs = 400;

class FriendVisitTest : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterFriendReplyHandlers(TestAllFieldViews());
        ResearchTrailTable::Get().Reset();
        ResearchTrailTable::Get().Init();
        ProfileImageManager::Get().Reset();
        GameStateManager::Get().constants.FRIEND_VISIT_T_VALUE = kVisitWaitMs;
        // The player state's start-up hands the constant to the overlay; these tests skip it.
        SceneLoading::SetVisitWaitSource(
            [] { return int64_t{GameStateManager::Get().constants.FRIEND_VISIT_T_VALUE}; });
        server.Clear();
    }
    void TearDown() override {
        SceneLoading::SetVisitWaitSource({});
        ResearchTrailTable::Get().Reset();
        ProfileImageManager::Get().Reset();
        FieldShownOnServerTest::TearDown();
    }

    // The field's visit: the request, then "Loading" in its visit form, as the friend list opens it.
    void Visit(int32_t account, const std::string& reply = {}) {
        if (!reply.empty()) server.QueueReply("friend", "visit", reply);
        ASSERT_EQ(RequestFriendVisit(account), 1);
        SceneManager::Get().GetSceneLoading()->visit = true;
        SceneManager::Get().OpenScene("Loading");
        SceneManager::Get().ProcessCommands();
        loadingOpenedMs = now;
        SendQueued();
    }
    // One frame of the scene stack on the fixed clock.
    void SceneFrame() {
        now += kStepMs;
        SceneManager::Get().Update();
        SceneManager::Get().ProcessCommands();
    }
    static GameStateManager& State() { return GameStateManager::Get(); }
    // The friend's town as the friend lists file it.
    static void KnownFriend() {
        auto& town = State().towns[kVisitedFriend];
        town = std::make_unique<TownObject>();
        town->accountNo = kVisitedFriend;
        town->isFriend = true;
    }

    int64_t loadingOpenedMs = 0;
};

TEST_F(FriendVisitTest, TheFriendsTownIsShownWithItsResearchersTilesAndCooldowns) {
    KnownFriend();
    SetUserSetting("friend_" + std::to_string(kVisitedFriend), "1699990000000_2");
    Visit(kVisitedFriend);

    ASSERT_TRUE(State().visiting);
    EXPECT_EQ(State().visitedAccountNo, kVisitedFriend);
    TownObject* town = State().GetCurrentTown();
    ASSERT_EQ(town, State().GetTown(kVisitedFriend));
    EXPECT_EQ(town->nickname, "露米") << "only the member named like the town names it";
    EXPECT_EQ(town->level, 2) << "the friend's own level, as the friend list shows it";
    EXPECT_EQ(town->remainMatingCount, 2);
    EXPECT_EQ(town->arbeitRemainCount, 3);
    EXPECT_EQ(town->arbeitRemainObjects, 1) << "her gold mine: her money tree takes no help";
    EXPECT_EQ(GetUserSetting("friend_" + std::to_string(kVisitedFriend)), "1699990000000_3");
    EXPECT_EQ(State().profiles[20002].nickname, "米娅");
    EXPECT_EQ(State().profiles[20002].profileImageKey, MakeServerProfileImageKey("g-mira"))
        << "the visit names only the visited player: another's portrait stays as the login named it";
    EXPECT_EQ(ProfileImageManager::Get().accountUrls[kVisitedFriend], MakeServerProfileImageKey("g-lumi"));

    // Two researchers on the lab's first two points, each leaving a linked away marker at home.
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    EXPECT_EQ(trail.GetDragonCount(kVisitedLab, 1), 2);
    ResearchTrailPoint first, second;
    ASSERT_TRUE(trail.GetDragonTrailPoint(71, first, 1));
    ASSERT_TRUE(trail.GetDragonTrailPoint(72, second, 1));
    EXPECT_EQ(first.posX, -110) << "point 1";
    EXPECT_EQ(second.posX, 110) << "point 2";
    EXPECT_EQ(trail.GetDragonCount(kVisitedLab, 0), 0) << "the own town's slot is left alone";
    EXPECT_EQ(town->GetDragonData(72)->researchEndMs, 1700007200000LL);
    int markers = 0;
    for (const auto& [number, object] : town->fieldObjects) {
        if (object->masterObjectId != FieldObjectData::kResearchKeeperObjectId) continue;
        ++markers;
        const FieldObjectData* home = town->fieldObjects.at(object->placeholderObjectNo).get();
        EXPECT_TRUE(home->dragonNo == 71 || home->dragonNo == 72);
        EXPECT_EQ(home->placeholderObjectNo, number);
        EXPECT_EQ(object->posX, home->posX);
        EXPECT_EQ(object->posY, home->posY);
    }
    EXPECT_EQ(markers, 2);
    EXPECT_EQ(town->GetDragonData(73)->visitedMatingCooldownEndMs, 1700001800000LL);
    EXPECT_TRUE(town->unlockedTileGroups.contains(0) && town->unlockedTileGroups.contains(1));
    EXPECT_TRUE(Field().IsCameraResetPending());

    // "Loading" stays until the visit's wait has passed, then the field is opened anew.
    int64_t replacedAt = -1;
    for (int frame = 0; frame < 100 && replacedAt < 0; ++frame) {
        SceneFrame();
        if (!SceneManager::Get().IsSceneShown("Loading")) replacedAt = now;
    }
    ASSERT_GE(replacedAt, 0);
    EXPECT_GE(replacedAt - loadingOpenedMs, kVisitWaitMs);
    EXPECT_LT(replacedAt - loadingOpenedMs, kVisitWaitMs + 2 * kStepMs);
    EXPECT_EQ(SceneManager::Get().GetTopScene(), &Field());
}

// The town on show visited again (its owner's worker offers it): the reply replaces the records the
// field's objects stand on, and the field steps on under "Loading" until it is built anew. The
// objects let go of the old records first, then bind to the new ones.
TEST_F(FriendVisitTest, VisitingTheTownOnShowAgainLeavesNoObjectOnAReplacedRecord) {
    KnownFriend();
    const auto bound = [this] {
        size_t count = 0;
        for (const auto& [id, object] : Field().Objects().Objects())
            count += object->record != nullptr ? 1 : 0;
        return count;
    };
    const auto openedAnew = [this] {
        for (int frame = 0; frame < 100 && SceneManager::Get().IsSceneShown("Loading"); ++frame) SceneFrame();
        ASSERT_EQ(SceneManager::Get().GetTopScene(), &Field());
    };
    Visit(kVisitedFriend);
    openedAnew();
    ASSERT_EQ(State().GetCurrentTown(), State().GetTown(kVisitedFriend));
    ASSERT_GT(bound(), 0u) << "the friend's town stands on the field";

    Visit(kVisitedFriend);
    EXPECT_EQ(bound(), 0u) << "no object keeps a record the reply replaced";
    SceneFrame();  // the field steps under "Loading"
    openedAnew();
    EXPECT_GT(bound(), 0u) << "the field stands on the new records";
    for (const auto& [id, object] : Field().Objects().Objects()) {
        if (object->record == nullptr) continue;
        EXPECT_EQ(State().GetCurrentTown()->GetFieldObjectData(object->record->number), object->record);
    }
}

TEST_F(FriendVisitTest, TheVisitRecordCountsOnlyForKnownTowns) {
    struct Case {
        const char* name;
        bool known;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"counted", true, "1699990000000_2", "1699990000000_3"},
        {"begun", true, "", "-1_1"},
        {"damaged count", true, "5_x", "5_1"},
        {"the largest count", true, "5_2147483647", "5_2147483647"},
        {"unknown town", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State().towns.erase(kVisitedFriend);
        if (c.known) KnownFriend();
        State().visiting = false;
        SetUserSetting("friend_" + std::to_string(kVisitedFriend), c.before);
        Visit(kVisitedFriend);
        EXPECT_EQ(GetUserSetting("friend_" + std::to_string(kVisitedFriend)), c.after);
        ASSERT_NE(State().GetTown(kVisitedFriend), nullptr);
        if (!c.known) {
            EXPECT_FALSE(State().GetTown(kVisitedFriend)->isFriend) << "a town met first is no friend's";
        }
        SceneManager::Get().CloseScene("Loading", true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(FriendVisitTest, ARefusedVisitChangesNothing) {
    KnownFriend();
    const TownObject* before = State().GetTown(kVisitedFriend);
    const size_t towns = State().towns.size();
    Visit(kVisitedFriend, R"({"S":-1})");
    EXPECT_FALSE(State().visiting);
    EXPECT_NE(State().visitedAccountNo, kVisitedFriend);
    EXPECT_EQ(State().GetTown(kVisitedFriend), before);
    EXPECT_EQ(State().towns.size(), towns);
    EXPECT_EQ(ResearchTrailTable::Get().GetDragonCount(kVisitedLab, 1), 0);
    EXPECT_FALSE(SceneManager::Get().GetSceneLoading()->armed) << "the field is not opened for it";
}

TEST_F(FriendVisitTest, AVisitReplyNamingThePlayersOwnTownIsRefusedAndTheHomeTownStays) {
    TownObject* home = State().GetMyTown();
    ASSERT_NE(home, nullptr);
    const int32_t own = State().ownAccountNo;
    ASSERT_EQ(home->accountNo, own);
    const size_t objects = home->fieldObjects.size();
    const size_t dragons = home->dragons.size();
    ASSERT_GT(objects, 0u);
    ASSERT_GT(dragons, 0u);
    Visit(kVisitedFriend, R"({"S":0,"D":{"NO":)" + std::to_string(own) +
                              R"(,"TOWN_LEVEL":3,"FOBJECT":[],"DRAGON":[],"ARBEIT_REMAIN_COUNT":0}})");
    EXPECT_EQ(State().GetMyTown(), home);
    EXPECT_EQ(home->fieldObjects.size(), objects) << "the home town's records stay under the shown field";
    EXPECT_EQ(home->dragons.size(), dragons);
    EXPECT_FALSE(State().visiting);
    EXPECT_NE(State().visitedAccountNo, own);
    EXPECT_FALSE(SceneManager::Get().GetSceneLoading()->armed) << "the field is not opened for it";
    EXPECT_FALSE(recorder.alerts.empty()) << "the damaged reply is reported";
}

// A visit of more field objects than a town holds (100,000 made a frame of seconds) is damaged:
// nothing of it is read and the field is not opened for it.
TEST_F(FriendVisitTest, AVisitOfMoreObjectsThanATownHoldsIsRefused) {
    KnownFriend();
    const size_t towns = State().towns.size();
    std::string rows;
    for (int32_t i = 0; i <= GameStateManager::kMaxFieldObjectRows; ++i)
        rows +=
            (i ? "," : "") + std::string(R"({"NO":)") + std::to_string(i + 1) + R"(,"MASTER_FOBJECT_ID":1})";
    Visit(kVisitedFriend, R"({"S":0,"D":{"NO":)" + std::to_string(kVisitedFriend) +
                              R"(,"TOWN_LEVEL":3,"FOBJECT":[)" + rows +
                              R"(],"DRAGON":[],"ARBEIT_REMAIN_COUNT":0}})");
    EXPECT_FALSE(State().visiting);
    EXPECT_NE(State().visitedAccountNo, kVisitedFriend);
    EXPECT_TRUE(State().GetTown(kVisitedFriend)->fieldObjects.empty());
    EXPECT_EQ(State().towns.size(), towns);
    EXPECT_FALSE(SceneManager::Get().GetSceneLoading()->armed) << "the field is not opened for it";
    EXPECT_FALSE(recorder.alerts.empty()) << "the damaged reply is reported";
}

TEST_F(FriendVisitTest, WithoutHelpableObjectsTheHelpCountStandsForThem) {
    Visit(kVisitedFriend,
          R"({"S":0,"D":{"NO":20013,"TOWN_LEVEL":3,"ARBEIT_REMAIN_COUNT":4,"FOBJECT":[],"DRAGON":[]}})");
    ASSERT_TRUE(State().visiting);
    EXPECT_EQ(State().GetCurrentTown()->arbeitRemainObjects, 4);
    for (const auto& [number, object] : State().GetCurrentTown()->fieldObjects)
        EXPECT_TRUE(object->isTileGroupObject) << number << ": only the locked areas' objects";
}

}  // namespace

namespace {

// Two removals answered before either reply came: each reply acts on the account its own request
// named, in the order they were sent.
TEST_F(FriendVisitTest, EachRemovalReplyActsOnTheAccountItsRequestNamed) {
    // Two removals sent together; each reply, refused or not, acts on the friend its request named.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        bool firstRemoved;
        bool secondRemoved;
    };
    const Case cases[] = {
        {"both removed", R"({"S":0})", R"({"S":0})", true, true},
        {"first refused", R"({"S":-1})", R"({"S":0})", false, true},
        {"second refused", R"({"S":0})", R"({"S":-1})", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t account : {20002, 20003}) {
            auto& town = GameStateManager::Get().towns[account];
            town = std::make_unique<TownObject>();
            town->accountNo = account;
            town->isFriend = true;
            SetUserSetting("friend_" + std::to_string(account), "1699990000000_4");
        }
        server.QueueReply("friend", "remove", c.first);
        server.QueueReply("friend", "remove", c.second);
        Field().OnPopupResult("RemoveFriend;20002");
        Field().OnPopupResult("RemoveFriend;20003");
        ASSERT_EQ(Field().FriendList().PendingRemovals().size(), 2u);

        const std::vector<ServerLogEntry> sent = SendQueued();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].Field("j"), R"({"a":20002})");
        EXPECT_EQ(sent[1].Field("j"), R"({"a":20003})");
        const std::pair<int32_t, bool> expected[] = {{20002, c.firstRemoved}, {20003, c.secondRemoved}};
        for (const auto& [account, removed] : expected) {
            SCOPED_TRACE(account);
            EXPECT_EQ(GameStateManager::Get().GetTown(account)->isFriend, !removed);
            EXPECT_EQ(GetUserSetting("friend_" + std::to_string(account)), removed ? "" : "1699990000000_4");
        }
        EXPECT_TRUE(Field().FriendList().PendingRemovals().empty())
            << "a refused removal leaves the queue too";
        server.Clear();
        SceneManager::Get().ProcessCommands();
    }
}

}  // namespace
