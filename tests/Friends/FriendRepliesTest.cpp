// The friend replies beyond the field's lists, against the local test server: the add reply's own
// refusals and its visit offer, the helps reply, and the invitation and present replies with the
// reward texts they queue for the friend screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldTownScreenCalls.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/TutorialManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

std::string FriendText(int index) { return GetText(TextKey("ServerMessageHandlerFriend", index)); }

class FriendReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterFriendReplyHandlers(TestAllFieldViews());
        // The friend screen is handed the field as the game's registration hands it.
        SceneKakaoFriend::Register(TestAllFieldViews());
        SceneKakaoFriend::Get().ClearFriendData();
        // What the player state tells the screens reaches the field as in the game.
        keptCalls_ =
            TownScreenCalls::Install(std::make_unique<FieldTownScreenCalls>(FieldFeatureLinks::Finder()));
        Forget();
    }
    void TearDown() override {
        TownScreenCalls::Install(std::move(keptCalls_));
        SceneKakaoFriend::Get().ClearFriendData();
        FieldShownOnServerTest::TearDown();
    }

    void Forget() {
        recorder.calls.clear();
        recorder.popups.clear();
    }
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    // Sends the request with a one-shot reply.
    void Answer(const char* action, const std::string& reply, int (*send)()) {
        Forget();
        server.QueueReply("friend", action, reply);
        ASSERT_EQ(send(), 1);
        SendQueued();
    }
    // The present request is sent only while the friend gifts are on (a login flag and the app
    // version); its replies are handed to the handler as the dispatcher would.
    int Present(const std::string& json) {
        Forget();
        const ReplyHandler* handler = ReplyDispatchTable::Get().Find(ProtocolId::FriendKakaoPresent);
        PropertyTree reply;
        EXPECT_NE(handler, nullptr);
        EXPECT_TRUE(reply.Parse(json));
        return handler ? (*handler)(ServerMessageHandler::Get(), reply) : -999;
    }
    static std::string OfferedVisit() {
        const PopupRequest* popup = SceneManager::Get().GetScenePopup()->Current();
        if (popup == nullptr || popup->buttons.empty()) return {};
        const PopupButton& first = popup->buttons.front();
        return popup->message + " | " + first.text + " -> " + first.target + ":" + first.command;
    }
    std::vector<std::string>& Rewards() { return SceneKakaoFriend::Get().pendingRewardEvents; }

private:
    std::unique_ptr<TownScreenCalls> keptCalls_;
};

TEST_F(FriendReplies, ARefusedAddShowsItsOwnPopupAndAnAcceptedOneOffersTheVisit) {
    const std::pair<int, int> refusals[] = {{-2, 6}, {-3, 7}, {-4, 8}, {-5, 8}};
    for (const auto& [status, text] : refusals) {
        SCOPED_TRACE(status);
        Answer("add", R"({"S":)" + std::to_string(status) + "}", [] { return RequestFriendAdd(30004); });
        ASSERT_EQ(recorder.popups.size(), 1u);
        EXPECT_EQ(recorder.popups[0].message, FriendText(text));
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_EQ(GameStateManager::Get().GetTown(30004), nullptr);
    }

    Answer("add", R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0],"FRIEND_INFO":{"ACCOUNT_NO":30004,
        "TOWN_LEVEL":6,"TANDREL_INFO":{"NickName":"Wren","MemberNo":331,"ThirdPartyUserId":"g-wren"}}}})",
           [] { return RequestFriendAdd(30004); });
    const TownObject* town = GameStateManager::Get().GetTown(30004);
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->isFriend);
    EXPECT_EQ(GetUserSetting("friend_30004"), std::to_string(GetServerTimeMs()) + "_0");
    EXPECT_TRUE(recorder.popups.empty());
    EXPECT_EQ(OfferedVisit(), FriendText(3) + " | " + FriendText(4) + " -> MainField:Slot_FriendList_30004");
}

TEST_F(FriendReplies, AddingTheFriendWhoseTownIsOnShowOffersNoVisit) {
    VisitFriend(30004);
    Answer("add", R"({"S":0,"D":{"FRIEND_INFO":{"ACCOUNT_NO":30004,"TOWN_LEVEL":6}}})",
           [] { return RequestFriendAdd(30004); });
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].message, FriendText(2));
    EXPECT_EQ(OfferedVisit(), "");
}

TEST_F(FriendReplies, APresentQueuesEveryRewardGroupAndStartsTheCooldown) {
    const auto heldOf3002 = [this] {
        return OwnTown().items.count(3002) ? OwnTown().items.at(3002)->count : 0;
    };
    const int32_t held = heldOf3002();
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    // The present popup was opened for this friend.
    screen.presentTargetAccount = 20002;
    EXPECT_EQ(Present(R"({"S":0,"D":{"FRIEND_ACCOUNT":{"ACCOUNT_NO":20002,
        "KAKAO_PRESENT_COOLTIME_END_DATE":1700003600.0},"MY_REWARDS":[{"REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":100}},
        {"REWARD":{"OBJECT_KIND":6,"REF_ID":3002,"CNT":1}}],"REMAIN_KAKAO_PRESENT_CNT":4,"MAX_KAKAO_PRESENT_CNT_OF_DAY":5}})"),
              0);
    EXPECT_EQ(Rewards(), (std::vector<std::string>{"kakao_present_reward;2;5;0;100;6;3002;1;"}));
    EXPECT_EQ(screen.presentCooldownEnds[20002], 1700003600);
    EXPECT_EQ(screen.remainingPresentCount, 4);
    EXPECT_EQ(screen.maxPresentCountOfDay, 5);
    EXPECT_EQ(heldOf3002(), held + 1) << "the sender's item reward was applied";
    EXPECT_TRUE(Called("close Loading"));

    // A damaged date starts no cool-down; without rewards nothing is queued or applied.
    Rewards().clear();
    screen.presentTargetAccount = 20003;
    screen.presentCooldownEnds[20003] = 5;
    EXPECT_EQ(Present(R"({"S":0,"D":{"FRIEND_ACCOUNT":{"ACCOUNT_NO":20003,
        "KAKAO_PRESENT_COOLTIME_END_DATE":1e300},"REMAIN_KAKAO_PRESENT_CNT":3}})"),
              0);
    EXPECT_EQ(screen.presentCooldownEnds[20003], 0);
    EXPECT_TRUE(Rewards().empty());
    EXPECT_EQ(screen.remainingPresentCount, 3);

    // A reply for a friend other than the one the popup was opened for leaves the cool-downs alone.
    EXPECT_EQ(Present(R"({"S":0,"D":{"FRIEND_ACCOUNT":{"ACCOUNT_NO":20004,
        "KAKAO_PRESENT_COOLTIME_END_DATE":1700003600.0}}})"),
              0);
    EXPECT_FALSE(screen.presentCooldownEnds.contains(20004));
}

TEST_F(FriendReplies, PresentAndInvitationFailuresShowTheirTexts) {
    struct Case {
        const char* action;
        int status;
        std::string text;
    };
    const Case cases[] = {
        {"kakao_present", -1, FriendText(13)},
        {"kakao_present", -2, FriendText(14)},
        {"kakao_present", -3, FriendText(15)},
        {"kakao_invite", -1, FriendText(9)},
        {"kakao_invite", -2, FriendText(10)},
        {"kakao_invite", -3, FormatText(FriendText(11), -3)},
        {"kakao_invite", -7, FormatText(FriendText(12), -7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.status));
        const std::string reply = R"({"S":)" + std::to_string(c.status) + "}";
        if (std::string(c.action) == "kakao_present") {
            EXPECT_EQ(Present(reply), 0);
        } else {
            Answer(c.action, reply, [] { return RequestFriendKakaoInvite("G:5"); });
        }
        ASSERT_EQ(recorder.popups.size(), 1u);
        EXPECT_EQ(recorder.popups[0].message, c.text);
        if (c.status <= -3 && std::string(c.action) == "kakao_invite") {
            EXPECT_NE(recorder.popups[0].message.find(std::to_string(c.status)), std::string::npos);
        }
        EXPECT_TRUE(Called("close Loading"));
    }
    EXPECT_TRUE(Rewards().empty());
    EXPECT_EQ(SceneKakaoFriend::Get().invitesToday, 0);
    // Other present statuses are the dispatcher's, after the overlay was closed.
    EXPECT_EQ(Present(R"({"S":5})"), 5);
    EXPECT_TRUE(recorder.popups.empty());
    EXPECT_TRUE(Called("close Loading"));
}

TEST_F(FriendReplies, AnInvitationQueuesItsShownRewardsAndCountsTheEvent) {
    Answer("kakao_invite", R"({"S":0,"D":{"INVITE_REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":10},
        "EVENT_REWARD":{"REWARD":{"OBJECT_KIND":99,"REF_ID":3,"CNT":1}},"EVENT_INVITE_COUNT":15}})",
           [] { return RequestFriendKakaoInvite("G:5"); });
    EXPECT_EQ(Rewards(), (std::vector<std::string>{"invite_reward;5;1;10;"})) << "kind 99 is not shown";
    EXPECT_EQ(SceneKakaoFriend::Get().eventInviteCount, 15);
    EXPECT_EQ(SceneKakaoFriend::Get().invitesToday, 1);
    EXPECT_TRUE(recorder.popups.empty());
}

// The friend screen beside the field, and the reward popups it opens (stand-ins).
class FriendRewardPopups : public FriendReplies {
protected:
    void RegisterSceneNeighbours() override {
        SceneKakaoFriend::Register(TestAllFieldViews());
        for (const char* name : {"TreasureCompletePopup", "EventReward"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }
};

// An invitation's reward popup shows what the town took when the reply came: a count past the
// bound, an item no table names, an amount past what a purse holds or a currency that does not exist
// is refused by the town and shows nothing (it showed 2147483647 energy packs, 2147483647 gold while
// the town's gold stayed as it was, a blank box for currency 99, and an unknown item joined the bag).
// The friend screen shows a queued reward when it opens.
TEST_F(FriendRewardPopups, AnInvitationRewardTheTownRefusesIsNotShown) {
    struct Case {
        const char* label;
        bool event;  // the invitation event's reward, else the invitation's own
        int32_t kind, id;
        int64_t count;
        bool shown;
        size_t itemKinds;  // added to the bag
    };
    const Case cases[] = {
        {"one energy pack", false, 6, 3001, 1, true, 1},
        {"a count past the bound", false, 6, 3001, 2147483647, false, 0},
        {"an item no table names", false, 6, -5, 1, false, 0},
        {"an event's unknown building", true, 1, 424242, 1, false, 0},
        {"gold within the purse", false, 5, 0, 1000, true, 0},
        {"gold past the purse", false, 5, 0, 2147483647, false, 0},
        {"a currency that does not exist", false, 5, 99, 7, false, 0},
    };
    TownObject& own = *GameStateManager::Get().GetMyTown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* scene : {SceneKakaoFriend::kName, "TreasureCompletePopup", "EventReward"})
            SceneManager::Get().CloseScene(scene, true);
        SceneManager::Get().ProcessCommands();
        own.items.erase(3001);
        const size_t kinds = own.items.size();
        Rewards().clear();
        const std::string reward = R"({"OBJECT_KIND":)" + std::to_string(c.kind) + R"(,"REF_ID":)" +
                                   std::to_string(c.id) + R"(,"CNT":)" + std::to_string(c.count) + "}";
        Answer("kakao_invite",
               c.event ? R"({"S":0,"D":{"EVENT_REWARD":{"REWARD":)" + reward + "}}}"
                       : R"({"S":0,"D":{"INVITE_REWARD":)" + reward + "}}",
               [] { return RequestFriendKakaoInvite("G:5"); });
        EXPECT_EQ(own.items.size(), kinds + c.itemKinds) << "taken with the reply";
        SceneManager::Get().OpenScene(SceneKakaoFriend::kName);
        SceneManager::Get().ProcessCommands();
        ASSERT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneKakaoFriend::kName);
        SceneKakaoFriend::Get().OnUpdate();  // a frame with the friend screen on top
        SceneManager::Get().ProcessCommands();
        const Scene* popup = SceneManager::Get().FindScene(c.event ? "EventReward" : "TreasureCompletePopup");
        EXPECT_EQ(popup != nullptr && popup->IsShown(), c.shown);
        EXPECT_EQ(own.items.size(), kinds + c.itemKinds);
        EXPECT_EQ(own.items.count(-5), 0u);
    }
}

// The visitor list arrives after the field opened: the field's guide shows its step on it again.
TEST_F(FriendReplies, TheVisitorListReplyShowsTheFieldsTutorialStep) {
    TutorialManager& guide = TutorialManager::Get();
    ASSERT_TRUE(guide.LoadFromText(
        R"({"9001":{"phases":[{"actions":[{"scene":"MainField","type":"UIArrow","ui_unit":"FriendPanel_MainField"}]}]}})"));
    guide.SetQuestSource({[](int32_t id) { return id == 9001; }, [](int32_t id) { return id == 9001; },
                          [](int32_t) { return std::string("p"); }});
    guide.SetTutorial(9001, 0);
    guide.RemoveTutorialArrows(9001);
    ASSERT_EQ(guide.PlacedArrowCount(), 0u);
    Answer("visitlist", R"({"S":0,"D":{"VISIT_LIST":[]}})", [] { return RequestFriendVisitList(); });
    EXPECT_EQ(guide.PlacedArrowCount(), 1u) << "the step's arrow is on the field again";
    guide.SetTutorial(-1, 0);
    guide.RemoveTutorialArrows(9001);
    guide.Clear();
    guide.Load();
}

TEST_F(FriendReplies, TheHelpsReplyKeepsLoadingOpen) {
    VisitFriend(20002);
    Answer("arbeit_batch", R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0]}})",
           [] { return RequestFriendArbeitBatch(20002, "4,0", 3); });
    EXPECT_FALSE(Called("close Loading"));
    EXPECT_EQ(OwnTown().gold, 5000);
}

TEST_F(FriendReplies, ListRepliesKeepTheOwnStatusOnTheHudAndCloseLoadingOnlyWhereTheirRequestOpenedIt) {
    struct Case {
        const char* action;
        int (*send)();
        bool closesLoading;
    };
    const Case cases[] = {
        {"recommend", [] { return RequestFriendRecommend(); }, true},
        {"kakao_friend_list",
         [] {
             return RequestFriendKakaoFriendList({11, 12});
         },
         true},
        {"kakao_invite_list", [] { return RequestFriendKakaoInviteList(); }, true},
        // A search answered while neither friend screen shows leaves "Loading" to that screen.
        {"find", [] { return RequestFriendFind("wren", 1); }, false},
    };
    // The HUD's figures as the player reads them, and those of the town.
    const auto shown = [this] {
        std::string figures;
        for (const char* name : {"money", "cash_count", "food_count", "energy_count"}) {
            const UIElement* widget = Field().Hud().FindHudWidget(name);
            figures += (widget != nullptr ? widget->GetText() : std::string("?")) + " ";
        }
        return figures;
    };
    const auto held = [this] {
        TownObject& own = OwnTown();
        std::string figures;
        for (const int64_t figure :
             {int64_t{own.gold}, int64_t{own.cash}, int64_t{own.hearts}, int64_t{own.GetCurrentEnergy()}})
            figures += FormatNumberWithCommas(figure, kNumberPlain) + " ";
        return figures;
    };
    int32_t gold = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ++gold;
        // Every figure differs from the last reply's, so a figure left as it was shows.
        const int32_t step = gold - 6000;
        Answer(c.action,
               R"({"S":0,"D":{"T":[5,120,)" + std::to_string(gold) + "," + std::to_string(50 + step) + "," +
                   std::to_string(20 - step) + "," + std::to_string(100 + step) +
                   R"(,-1,1,0],"PAGE":1,"LIST":[]}})",
               c.send);
        EXPECT_EQ(OwnTown().gold, gold);
        EXPECT_EQ(OwnTown().cash, 50 + step);
        EXPECT_EQ(shown(), held()) << "the HUD shows the reply's figures, all of them";
        EXPECT_EQ(Called("close Loading"), c.closesLoading);
        EXPECT_TRUE(recorder.popups.empty());

        // A failure is the dispatcher's: its standard popup, and the own town unchanged.
        Answer(c.action, R"({"S":-1,"D":{"T":[5,120,1,50,20,100,-1,1,0]}})", c.send);
        EXPECT_EQ(OwnTown().gold, gold);
    }
}

}  // namespace
