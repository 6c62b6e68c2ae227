// The mating replies applied to the player state: the refusals and their own popups, the eggs of a
// mating with both cool-downs, the lair count, the day's count and the egg popup, a damaged egg
// list, and the unlock with its analytics report.
#include <gtest/gtest.h>

#include <functional>

#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Breeding/BreedingTestSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/PopupDismissal.h"

namespace {

// Feeds replies straight to the mating and unlock handlers, with no server in between, and reads
// the outcome from the town, the popups and the scene stack. The own town holds dragons 11 and 14.
// The replies name no dragon, so the handlers take the pair from what the request screen
// remembers, which SetUp fills in.
class MatingRepliesTest : public BreedingScreensTest {
protected:
    void SetUp() override {
        BreedingScreensTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on with a town and a screen that may not exist.
        if (HasFatalFailure()) return;
        AddDragon(*town, 11);
        AddDragon(*town, 14);
        town->remainMatingCount = 3;
        // The sent number and the target stand in for a press of the request button. They are the
        // only link from a reply to dragons 11 and 14.
        request->sentDragonNo = 11;
        request->SetTargetDragonNo(14);
        AnalyticsLog::Get().Clear();
        // A request under way has "Loading" on the stack. It must be open here, or the later
        // checks that a reply closes it would prove nothing.
        OpenScene("Loading");
    }
    // Returns the handler's own result: 0 when the reply is dealt with, otherwise the status that
    // is left to the dispatcher.
    int Request(const std::string& json) {
        return HandleMatingRequest(TestAllFieldViews(), ServerMessageHandler::Get(), *Json(json));
    }
    int Unlock(const std::string& json) {
        return HandleMatingUnlock(ServerMessageHandler::Get(), *Json(json));
    }
    // Scene changes are queued, so the queue has to run before the stack tells the truth. This
    // also carries out other waiting scene changes, such as a popup being opened.
    bool LoadingOpen() {
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsOnStack("Loading");
    }
    // Both texts must stand in the same line. The price is matched as a plain substring, so "30"
    // would also be found in "130"; clear the log before relying on an amount.
    static bool UnlockReported(const std::string& price) {
        for (const std::string& line : AnalyticsLog::Get().Lines()) {
            if (line.find("龙恋爱冷却时间解除") != std::string::npos && line.find(price) != std::string::npos)
                return true;
        }
        return false;
    }
};

// Statuses -1 to -7 use text number -S - 1, so -5 gives 0004, and the handler returns 0. A reply
// without "S" gets the text of -1. Statuses outside that range, here -8 and 5, come back unchanged
// and without a popup, so that the dispatcher can show its alert.
TEST_F(MatingRepliesTest, RefusalsShowTheirOwnPopupOthersGoToTheDispatcher) {
    struct Case {
        const char* reply;
        int returned;
        const char* message;  // null: no popup of its own
    };
    const Case cases[] = {
        {R"({"S":-1})", 0, "ServerMessageHandlerMating.0000"},
        {R"({"S":-2})", 0, "ServerMessageHandlerMating.0001"},
        {R"({"S":-3})", 0, "ServerMessageHandlerMating.0002"},
        {R"({"S":-4})", 0, "ServerMessageHandlerMating.0003"},
        {R"({"S":-5})", 0, "ServerMessageHandlerMating.0004"},
        {R"({"S":-6})", 0, "ServerMessageHandlerMating.0005"},
        {R"({"S":-7})", 0, "ServerMessageHandlerMating.0006"},
        {R"({})", 0, "ServerMessageHandlerMating.0000"},
        {R"({"S":-8})", -8, nullptr},
        {R"({"S":5})", 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        DismissPopups();  // a case before may have given the same refusal
        // The case before closed "Loading", so it is opened again for this one.
        OpenScene("Loading");
        const size_t before = PopupCount();
        EXPECT_EQ(Request(c.reply), c.returned);
        EXPECT_FALSE(LoadingOpen());
        if (c.message) {
            ASSERT_EQ(PopupCount(), before + 1);
            EXPECT_EQ(Popup()->message, GetText(c.message));
            EXPECT_EQ(Popup()->buttons.size(), 1u);
        } else {
            EXPECT_EQ(PopupCount(), before);
        }
    }
    // Checked once after the whole table: the cases never reset the town, so a write by one of
    // them would still be seen here.
    EXPECT_EQ(town->dragons[11]->matingCooldownEndMs, 0) << "a refusal changes nothing";
    EXPECT_EQ(town->lairCount, 0);
}

// A refusal of the own dragon (-1) or of the partner at home (-2) names what the town knows keeps
// that dragon from mating; knowing nothing, it keeps the plain words.
TEST_F(MatingRepliesTest, ARefusalNamesWhatKeepsThatDragonFromMating) {
    struct Case {
        const char* what;
        const char* reply;
        // Runs after both dragons were reset, so a case sets only the one thing that keeps its
        // dragon from mating.
        std::function<void(DragonData& own, DragonData& partner)> state;
        const char* message;
    };
    const Case cases[] = {
        {"own at research", R"({"S":-1})", [](DragonData& own, DragonData&) { own.researchId = 2; },
         "SceneMatingRequest.0023"},
        {"own resting", R"({"S":-1})",
         [](DragonData& own, DragonData&) { own.matingCooldownEndMs = kNowMs + 60000; },
         "SceneMatingRequest.0025"},
        {"partner resting", R"({"S":-2})",
         [](DragonData&, DragonData& partner) { partner.matingCooldownEndMs = kNowMs + 60000; },
         "SceneMatingRequest.0028"},
        {"partner at research", R"({"S":-2})",
         [](DragonData&, DragonData& partner) { partner.researchId = 2; }, "SceneMatingRequest.0026"},
        {"nothing known", R"({"S":-2})", [](DragonData&, DragonData&) {}, "ServerMessageHandlerMating.0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DismissPopups();
        DragonData& own = *town->dragons[11];
        DragonData& partner = *town->dragons[14];
        // The cases share the same two dragons. Without this reset, the research set by the first
        // case would still be there for "own resting", and "nothing known" would find a reason to
        // name.
        for (DragonData* dragon : {&own, &partner}) {
            dragon->researchId = -1;
            dragon->matingCooldownEndMs = 0;
        }
        c.state(own, partner);
        const size_t before = PopupCount();
        EXPECT_EQ(Request(c.reply), 0);
        ASSERT_EQ(PopupCount(), before + 1);
        EXPECT_EQ(Popup()->message, GetText(c.message));
    }
}

// The longest egg decides the rest for both dragons: of 3600 and 7200 seconds it is 7200, so the
// end is the clock plus 7,200,000 ms.
TEST_F(MatingRepliesTest, TwoEggsStartBothCooldownsAtTheLongestAndShowTheEggPopup) {
    OpenRequest(14);
    request->sentDragonNo = 11;  // as the request button left it
    town->lairCount = 1;
    ASSERT_EQ(Request(R"({"S":0,"D":{"COOLTIME_MATINGS":[3600,7200]}})"), 0);
    EXPECT_EQ(town->dragons[11]->matingCooldownEndMs, kNowMs + 7200000);
    EXPECT_EQ(town->dragons[14]->matingCooldownEndMs, kNowMs + 7200000)
        << "a partner at home rests in its own record";
    // One egg was there and two are added. The day's count below drops by one for the mating, not
    // by one for each egg: 3 to 2.
    EXPECT_EQ(town->lairCount, 3);
    EXPECT_EQ(town->remainMatingCount, 2);
    EXPECT_EQ(GetUserSetting("lair"), "n");
    SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup();
    EXPECT_EQ(popup->kind, "MatingCompletePopup");
    // The times keep the order of the reply, joined by a semicolon. The second unit therefore
    // shows 7200 seconds as 2:00:00.
    EXPECT_EQ(popup->argument, "3600;7200");
    EXPECT_FALSE(LoadingOpen());
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMatingRequest::kSceneName));
    ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneCustomPopup::kName));
    EXPECT_TRUE(Shown(popup, "EggUnit_1"));
    EXPECT_TRUE(Shown(popup, "EggUnit_2"));
    EXPECT_EQ(TextOf(Child(popup, "EggUnit_2"), "egg_time"), "2:00:00");
}

// A negative time counts as no wait: -5 ends the rest at the clock itself, not five seconds before
// it, yet the egg is counted and the popup gets the raw "-5". An empty list and a missing one
// behave alike, with no egg, an end at the clock and an empty argument.
TEST_F(MatingRepliesTest, OneEggANegativeTimeOrNoneEndAtTheClockOrAfterIt) {
    struct Case {
        const char* reply;
        int64_t endMs;
        int32_t eggs;
        const char* argument;
    };
    const Case cases[] = {
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[1800]}})", kNowMs + 1800000, 1, "1800"},
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[-5]}})", kNowMs, 1, "-5"},
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[]}})", kNowMs, 0, ""},
        {R"({"S":0,"D":{}})", kNowMs, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        town->lairCount = 0;
        // The popup of the case before must go first, or the stack check below would pass on the
        // old one.
        SceneManager::Get().CloseScene(SceneCustomPopup::kName, true);
        ASSERT_EQ(Request(c.reply), 0);
        EXPECT_EQ(town->dragons[11]->matingCooldownEndMs, c.endMs);
        EXPECT_EQ(town->lairCount, c.eggs);
        EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->argument, c.argument);
        SceneManager::Get().ProcessCommands();
        EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneCustomPopup::kName));
    }
    // One egg stands alone in the popup.
    SceneManager::Get().CloseScene(SceneCustomPopup::kName, true);
    ASSERT_EQ(Request(R"({"S":0,"D":{"COOLTIME_MATINGS":[1800]}})"), 0);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(Shown(SceneManager::Get().GetSceneCustomPopup(), "EggUnit_1"));
    EXPECT_FALSE(Shown(SceneManager::Get().GetSceneCustomPopup(), "EggUnit_2"));
}

// Without "D" there is no mating to apply, unlike an empty "D", which the test above takes as a
// mating with no eggs.
TEST_F(MatingRepliesTest, ARepliedWithoutDataOrWithTooManyEggsChangesNothing) {
    town->lairCount = 1;
    EXPECT_EQ(Request(R"({"S":0})"), 0);
    EXPECT_FALSE(LoadingOpen());
    OpenScene("Loading");
    std::string many = R"({"S":0,"D":{"COOLTIME_MATINGS":[)";
    // The loop includes the limit itself, so the list holds kMaxEggsPerMating + 1 entries, the
    // shortest list that must be refused.
    for (int i = 0; i <= kMaxEggsPerMating; ++i) many += (i ? ",1" : "1");
    many += "]}}";
    EXPECT_NE(Request(many), 0) << "a list longer than any hatchery is damaged";
    EXPECT_FALSE(LoadingOpen());
    // The damaged list is dropped as a whole. It is not cut to the limit, and no count or
    // cool-down is touched.
    EXPECT_EQ(town->lairCount, 1);
    EXPECT_EQ(town->dragons[11]->matingCooldownEndMs, 0);
    EXPECT_EQ(town->remainMatingCount, 3);
}

// Both towns own a dragon 14, so the number alone cannot tell the partner. The visit decides: the
// end goes into the visited field of the friend's dragon, and the friend's count drops from 4 to
// 3.
TEST_F(MatingRepliesTest, AFriendsPartnerCoolsDownInTheVisitedTownAndItsCountDrops) {
    TownObject& friendTown = AddTown(7007);
    friendTown.remainMatingCount = 4;
    AddDragon(friendTown, 14);
    State().visitedAccountNo = 7007;
    State().visiting = true;
    ASSERT_EQ(Request(R"({"S":0,"D":{"COOLTIME_MATINGS":[600]}})"), 0);
    EXPECT_EQ(friendTown.dragons[14]->visitedMatingCooldownEndMs, kNowMs + 600000);
    EXPECT_EQ(town->dragons[14]->visitedMatingCooldownEndMs, -1)
        << "the own dragon of that number is not the partner";
    EXPECT_EQ(friendTown.remainMatingCount, 3);
    EXPECT_EQ(town->remainMatingCount, 3);
}

// An unlock sets both ends to the clock instead of 0. Only a cost above zero is reported, and
// unlike a mating refusal, -3 is returned as it came, with no words of its own.
TEST_F(MatingRepliesTest, TheUnlockEndsBothCooldownsAndReportsItsCost) {
    town->dragons[11]->matingCooldownEndMs = kNowMs + 600000;
    town->dragons[14]->matingCooldownEndMs = kNowMs + 600000;
    EXPECT_EQ(Unlock(R"({"S":0,"D":{"COST_CASH":30}})"), 0);
    EXPECT_EQ(town->dragons[11]->matingCooldownEndMs, kNowMs);
    EXPECT_EQ(town->dragons[14]->matingCooldownEndMs, kNowMs);
    EXPECT_TRUE(UnlockReported("30"));
    EXPECT_FALSE(LoadingOpen());
    // Emptied so that the next check sees only what the free unlock writes.
    AnalyticsLog::Get().Clear();
    EXPECT_EQ(Unlock(R"({"S":0,"D":{"COST_CASH":0}})"), 0);
    EXPECT_TRUE(AnalyticsLog::Get().Lines().empty());
    EXPECT_EQ(Unlock(R"({"S":-3})"), -3) << "every refusal goes to the dispatcher";
}

}  // namespace
