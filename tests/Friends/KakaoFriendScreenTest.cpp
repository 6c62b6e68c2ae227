// The friend screen against the local test server: its tabs and strips, the game-service friends
// asked in batches, the present countdown, the present flow from the inventory fetch to the reward
// popup, the portrait batches, the reward events, and the invitation tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TextureManager.h"
#include "Network/NetworkServices.h"
#include "Platform/LocalGameService.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GameServiceDouble.h"
#include "support/GlTestContext.h"
#include "support/PopupDismissal.h"

namespace {

// Fixture for the friend-screen tests. The screen, the platform manager, the reward list and the
// scene manager are single shared instances, so SetUp and TearDown both empty what a test may
// leave in them. Most tests follow one rhythm: queue a server reply, trigger a request with Open,
// Click or OnUpdate, then call Answer, which performs the exchange and runs the scene commands
// that follow. A reply has to be queued before the Answer that consumes it.
class KakaoFriendScreen : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the rest would run on a field that never came up.
        if (HasFatalFailure()) return;
        // The flags are read, changed in one place and written back whole, so the other login
        // flags keep the values the base fixture gave them.
        LoginFeatureFlags flags = FeatureManager::GetLoginFlags();
        flags.includePresentInventory = 1;
        FeatureManager::SetLoginFlags(flags);
        ASSERT_TRUE(FeatureManager::IsEnable(0)) << "friend presents on";
        PassSceneCommandsThrough();
        // Loading is registered as a plain scene so that tests can use IsSceneShown to see whether
        // the screen is waiting for a reply.
        ReopenFieldWith([] {
            SceneManager::RegisterScene("Loading", [] { return std::make_unique<Scene>("Loading"); });
            // The present popup's own behaviour is not the point here: a plain scene stands in.
            SceneManager::RegisterScene("KakaoGiftPopup",
                                        [] { return std::make_unique<Scene>("KakaoGiftPopup"); });
            SceneKakaoFriend::Register(TestAllFieldViews());
        });
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneMainField::kSceneName));
        // Tests compare complete action lists, so whatever opening the field left on the server
        // must be gone before the first request of a test.
        server.Clear();
        RegisterFriendReplyHandlers(TestAllFieldViews());
        // The inventory replies are needed too, because sending a present may first fetch
        // inven/list and carry on only once that reply has been handled.
        RegisterInventoryReplyHandlers(TestAllFieldViews());
        // Cool-downs are end times in server seconds, so the clock is set to a known start before
        // any row is built from it.
        SetServerTimeMs(now);
        Screen().ClearFriendData();
        Screen().currentTab = SceneKakaoFriend::kSearchTab;
        Screen().searchText.clear();
        // One game-service friend, member number 220. Rows built with MemberNo 220 belong to this
        // player, and the present flow takes the recipient's id "g-mira" from here instead of from
        // the row's own "g-20002".
        TandrelManager::Get().platformFriends = {{"g-mira", 220}};
        TandrelManager::Get().inviteCandidates.clear();
        RewardItemList::Get().Clear();
    }
    // Clears the shared instances again before the base fixture shuts the field down, so neither
    // the shutdown nor a later test meets this test's friends, candidates or rewards.
    void TearDown() override {
        Screen().ClearFriendData();
        Screen().currentTab = SceneKakaoFriend::kSearchTab;
        TandrelManager::Get().platformFriends.clear();
        TandrelManager::Get().inviteCandidates.clear();
        RewardItemList::Get().Clear();
        FieldShownOnServerTest::TearDown();
    }

    static SceneKakaoFriend& Screen() { return SceneKakaoFriend::Get(); }
    // Opens the screen on the tab, as the field's friend buttons do.
    void Open(int32_t tab) {
        // Opening only queues a scene command, and ProcessCommands carries it out. A failed
        // assertion here leaves just this helper, so the calling test goes on unless it checks for
        // itself. Requests made by the tab stay queued until Answer or SendQueued.
        Field().Clicks().Friends().OpenFriendScreen(tab);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneKakaoFriend::kName));
    }
    // Sends what is queued, lets the replies in and runs the scene commands they left.
    std::vector<ServerLogEntry> Answer() {
        // The order matters: the replies are handled during SendQueued and leave scene commands
        // behind, such as closing Loading, so the commands can run only afterwards. The log is
        // taken before the server is cleared, which lets the next Answer be compared against its
        // own requests alone.
        std::vector<ServerLogEntry> log = SendQueued();
        server.Clear();
        SceneManager::Get().ProcessCommands();
        return log;
    }
    // Reads one key of the JSON body carried in the request's "j" field. An unreadable body gives
    // "?" and a missing key gives an empty string, so a failed comparison shows which of the two
    // happened.
    static std::string Body(const ServerLogEntry& entry, const char* key) {
        PropertyTree body;
        if (!body.Parse(entry.Field("j"))) return "?";
        return body.HasKey(key) ? body.GetString(key) : "";
    }
    // Gives -1000 for a body that does not parse, a value no account or page number in these tests
    // has, so an expectation on a real number cannot pass by accident.
    static int32_t BodyNumber(const ServerLogEntry& entry, const char* key) {
        PropertyTree body;
        return body.Parse(entry.Field("j")) ? body.GetInt(key) : -1000;
    }
    // MsgProc must return 1, meaning the screen recognised the widget name and handled the click.
    // Scene commands run at once, so an opened popup scene can be checked on the next line, but no
    // request is sent here.
    void Click(const std::string& widget) {
        EXPECT_EQ(Screen().MsgProc(widget, kEventClick, nullptr), 1);
        SceneManager::Get().ProcessCommands();
    }
    // Passes a null panel through as a null unit, so a test needs one check for both a strip that
    // was never built and a player who is not on it.
    static UIElement* Unit(UIScrollablePanel* panel, const std::string& name) {
        return panel != nullptr ? panel->GetChild(name) : nullptr;
    }
    // A missing unit or child counts as not shown, the same as a hidden one. Where the difference
    // matters, the test also asserts that the unit exists.
    static bool Shown(UIElement* unit, const char* child) {
        UIElement* widget = unit != nullptr ? unit->GetChild(child) : nullptr;
        return widget != nullptr && widget->IsRender();
    }
    // The countdown text sits two levels down, in the "time" child of btn_left_time. A break
    // anywhere along that path gives "?", which no formatted time can equal.
    static std::string TimeText(UIElement* unit) {
        UIElement* button = unit != nullptr ? unit->GetChild("btn_left_time") : nullptr;
        UIElement* time = button != nullptr ? button->GetChild("time") : nullptr;
        return time != nullptr ? time->GetText() : "?";
    }
    // A friend-tab reply ("D") as friend/kakao_friend_list sends it.
    static std::string FriendRow(int32_t account, int32_t memberNo, const char* isFriend,
                                 int64_t cooldownEnd) {
        // Name and platform id are derived from the account: 20002 becomes "P20002" and "g-20002".
        // The cool-down end is in server seconds, and 0 stands for no cool-down running.
        return R"({"ACCOUNT_NO":)" + std::to_string(account) +
               R"(,"TOWN_LEVEL":3,"TANDREL_INFO":{"NickName":"P)" + std::to_string(account) +
               R"(","MemberNo":)" + std::to_string(memberNo) + R"(,"ThirdPartyUserId":"g-)" +
               std::to_string(account) + R"("},"FRIEND":{"IS_FRIEND":")" + isFriend +
               R"(","KAKAO_PRESENT_COOLTIME_END_DATE":)" + std::to_string(cooldownEnd) + "}}";
    }
    // Shows the friend tab with the rows as its first batch.
    void ShowFriendTab(const std::vector<std::string>& rows, int32_t presents = 3) {
        // Must be set before opening: while the game's own friend list is not loaded, the tab asks
        // friend/list first and the game-service batch comes only after that reply.
        GameStateManager::Get().friendListLoaded = true;
        Open(SceneKakaoFriend::kFriendTab);
        std::string list;
        for (const std::string& row : rows) list += (list.empty() ? "" : ",") + row;
        // Opening the tab has only queued the request, so a reply added now is still in time for
        // the Answer below.
        server.QueueReply("friend", "kakao_friend_list",
                          R"({"S":0,"D":{"KAKAO_PRESENT_COUNT":)" + std::to_string(presents) +
                              R"(,"LIST":[)" + list + "]}}");
        Answer();
    }
    // The latest popup asked for.
    static const PopupRequest* LastPopup() {
        // The newest request is at the back of the queue. The returned pointer refers into that
        // queue, so use it before popups are dismissed or shown.
        const std::deque<PopupRequest>& pending = SceneManager::Get().GetScenePopup()->Pending();
        return pending.empty() ? nullptr : &pending.back();
    }
    static std::string PopupMessage() { return LastPopup() != nullptr ? LastPopup()->message : ""; }
    // The first button's target and command of the latest popup.
    static std::string PopupCommand() {
        // Joined as target, colon, command, for example "KakaoFriend:Invite_p1", so one comparison
        // covers both where the answer goes and what it says. Empty when there is no popup or it
        // has no button.
        const PopupRequest* popup = LastPopup();
        if (popup == nullptr || popup->buttons.empty()) return {};
        return popup->buttons.front().target + ":" + popup->buttons.front().command;
    }
    int64_t Seconds() const { return GetServerTimeSeconds(); }
    // The search tab shown and "Wr" typed: its first page of three holds one player, 30004.
    void SearchWrWithThreePages() {
        // The opening recommendation is answered first, so that the next exchange holds nothing
        // but the search. The assertions return only from this helper, which is why its callers
        // check HasFatalFailure before going on.
        Open(SceneKakaoFriend::kSearchTab);
        Answer();
        TextInputBridge& input = TextInputBridge::Get();
        Click("InputPanel_KakaoFriend");
        ASSERT_TRUE(input.TypeText("Wr"));
        input.PressReturn();
        // The screen takes up the finished text in its update, so the find request exists only
        // after this step.
        Screen().OnUpdate();
        server.QueueReply(
            "friend", "find",
            R"({"S":0,"D":{"PAGE":1,"MAX_PAGE":3,"LIST":[{"ACCOUNT_NO":30004,"TOWN_LEVEL":2}]}})");
        Answer();
        // Callers depend on pages 2 and 3 still being open: one of them asks for page 2, the other
        // proves that it is no longer asked for.
        ASSERT_EQ(Screen().searchPaging.lastPage, 3);
    }
};

// Follows the search tab through its whole life: recommendations on opening, a first search that
// replaces them, one further page, and the end of the results.
TEST_F(KakaoFriendScreen, TheSearchTabShowsRecommendationsAndANewSearchStartsAtPageOne) {
    Open(SceneKakaoFriend::kSearchTab);
    // Open has already run one round of commands. This second round runs what showing the tab
    // itself queued, which brings up Loading over the unanswered request.
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"))
        << "the queued recommendation waits behind Loading";
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"friend/recommend"}));
    SceneKakaoFriend& screen = Screen();
    ASSERT_NE(screen.searchPanel, nullptr);
    // No reply was queued for friend/recommend, so these accounts are the local server's own
    // answer.
    const std::vector<int32_t> accounts = {30001, 30002, 30003};
    for (size_t i = 0; i < accounts.size(); ++i) {
        UIElement* unit = Unit(screen.searchPanel, "Slot_FriendSearch_" + std::to_string(accounts[i]));
        ASSERT_NE(unit, nullptr) << accounts[i];
        // Units stand side by side without gaps: 30001 at 0, 30002 at one width, 30003 at two
        // widths.
        EXPECT_EQ(unit->GetPosition().x, static_cast<int32_t>(i) * screen.searchUnitWidth)
            << "units at i x width";
    }
    // Needed for the position check above to mean anything, because with a width of 0 every unit
    // would be expected at 0.
    EXPECT_GT(screen.searchUnitWidth, 0);
    EXPECT_EQ(screen.searchPaging.shownCount, static_cast<int32_t>(screen.searchPaging.cachedEntries.size()))
        << "the count is the units placed";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));

    // A typed name of two bytes or more sends friend/find for page 1, even after paging moved on.
    screen.searchPaging.lastPageAsked = 3;
    TextInputBridge& input = TextInputBridge::Get();
    Click("InputPanel_KakaoFriend");
    ASSERT_TRUE(input.TypeText("W"));
    input.PressReturn();
    screen.OnUpdate();
    // The length is counted in bytes, and the shortest text that is searched has two. "W" has one,
    // so finishing the input must leave the queue empty.
    EXPECT_TRUE(Actions(SendQueued()).empty()) << "one byte is not searched";
    server.Clear();
    // A search that finds a first page of two, of two pages.
    server.QueueReply("friend", "find",
                      R"({"S":0,"D":{"PAGE":1,"MAX_PAGE":2,"LIST":[{"ACCOUNT_NO":30004,"TOWN_LEVEL":6},)"
                      R"({"ACCOUNT_NO":30005,"TOWN_LEVEL":3}]}})");
    // The field keeps its earlier text when the keyboard opens again, so typing "r" after "W"
    // gives "Wr", now long enough to be sent.
    input.OpenKeyboard(TextField::FriendSearch);
    ASSERT_TRUE(input.TypeText("r"));
    input.PressReturn();
    screen.OnUpdate();
    // The page counter was set to 3 by hand above. A new text has to reset it, otherwise the
    // search would go on from the old page instead of starting at 1.
    EXPECT_EQ(screen.searchPaging.lastPageAsked, 1);
    EXPECT_TRUE(screen.searchPaging.requesting);
    const std::vector<ServerLogEntry> find = Answer();
    ASSERT_EQ(Actions(find), (std::vector<std::string>{"friend/find"}));
    EXPECT_EQ(Body(find[0], "n"), "Wr");
    EXPECT_EQ(BodyNumber(find[0], "p"), 1);
    EXPECT_EQ(screen.searchText, "Wr");
    // Page 1 of 2, shown from the strip's start.
    EXPECT_EQ(screen.searchPaging.lastPage, 2);
    ASSERT_NE(Unit(screen.searchPanel, "Slot_FriendSearch_30004"), nullptr);
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30004")->GetPosition().x, 0);
    // Page 1 replaces the strip, while later pages append to it. The recommended players therefore
    // have to be gone and 30004 has to stand at position 0.
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30001"), nullptr) << "the recommendations gave way";
    EXPECT_EQ(screen.searchPaging.shownCount, 2);
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));

    // The short strip is pulled past its end at once: page 2 of the same text, once.
    server.QueueReply("friend", "find", R"({"S":0,"D":{"MAX_PAGE":0}})");
    screen.OnUpdate();
    // The second update comes while page 2 is still in flight. The requesting flag holds it back,
    // which is why the log below contains exactly one find.
    screen.OnUpdate();
    const std::vector<ServerLogEntry> next = Answer();
    ASSERT_EQ(Actions(next), (std::vector<std::string>{"friend/find"}));
    EXPECT_EQ(Body(next[0], "n"), "Wr");
    EXPECT_EQ(BodyNumber(next[0], "p"), 2);
    // Nobody more: the search ends with its message.
    ASSERT_FALSE(recorder.popups.empty());
    EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerFriend.0001"));
    // The empty text also stops the paging: with nothing to search for, later updates have no
    // further page to ask.
    EXPECT_TRUE(screen.searchText.empty());
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
}

// The screen's title stands on its own line above the tab row, not on the tabs' top edge.
TEST_F(KakaoFriendScreen, TheTitleStandsClearAboveTheTabRow) {
    Open(SceneKakaoFriend::kSearchTab);
    const UIElement* title = SceneManager::FindChildByName(&Screen(), "txt_title", true);
    ASSERT_NE(title, nullptr);
    // The gap runs from the title's lower edge to the tab's upper edge. With a title ending at y =
    // 40, a tab at 46 passes and one at 45 fails.
    const int32_t titleBottom = title->GetAbsolutePosition().y + title->GetSize().height;
    for (const char* tab : {"SearchTab_KakaoFriend", "AddTab_KakaoFriend", "InviteTab_KakaoFriend"}) {
        const UIElement* button = SceneManager::FindChildByName(&Screen(), tab, true);
        ASSERT_NE(button, nullptr) << tab;
        EXPECT_GE(button->GetAbsolutePosition().y - titleBottom, 6) << tab;
    }
}

// Covers the add reply as the search tab handles it: the player leaves both the cached entries and
// the strip, and the units behind move up.
TEST_F(KakaoFriendScreen, AddingFromTheSearchTabDropsTheEntryAndClosesUpTheStrip) {
    Open(SceneKakaoFriend::kSearchTab);
    Answer();
    SceneKakaoFriend& screen = Screen();
    const size_t cached = screen.searchPaging.cachedEntries.size();
    // Three entries are needed so that 30002 has a neighbour on its right whose move can be
    // measured.
    ASSERT_GE(cached, 3u);
    // The add reply from the search tab drops the player from the cache and rebuilds the strip.
    Click("Slot_FriendSearch_30002");
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"));
    server.QueueReply("friend", "add", R"({"S":0,"D":{"FRIEND_INFO":{"ACCOUNT_NO":30002,"TOWN_LEVEL":8}}})");
    const std::vector<ServerLogEntry> add = Answer();
    ASSERT_EQ(Actions(add), (std::vector<std::string>{"friend/add"}));
    EXPECT_EQ(BodyNumber(add[0], "a"), 30002);
    EXPECT_EQ(screen.searchPaging.cachedEntries.size(), cached - 1);
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30002"), nullptr);
    EXPECT_NE(Unit(screen.searchPanel, "Slot_FriendSearch_30003"), nullptr);
    // 30003 stood at two widths before. With 30002 gone it is the second unit and has to stand at
    // one width, not leave a hole.
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30003")->GetPosition().x, screen.searchUnitWidth)
        << "the units close up";
}

// Member numbers are taken fifty at a time from the back of the list: 120 to 71, then 70 to 21,
// then the remaining 20 to 1.
TEST_F(KakaoFriendScreen, PlatformFriendsAreAskedInBatchesFromTheEndOfTheirList) {
    std::vector<TandrelManager::PlatformFriend>& friends = TandrelManager::Get().platformFriends;
    friends.clear();
    for (int32_t i = 1; i <= 120; ++i) friends.push_back({"g-" + std::to_string(i), i});
    friends.push_back({"g-none", 0});  // never asked for
    // Without this the first request would be friend/list, and the single-entry check on each pass
    // would not hold.
    GameStateManager::Get().friendListLoaded = true;
    Open(SceneKakaoFriend::kFriendTab);
    std::vector<std::string> batches;
    SceneKakaoFriend& screen = Screen();
    // The first pass answers the request made by opening the tab. The later ones depend on
    // OnUpdate noticing that the strip ends before the panel does.
    for (int pass = 0; pass < 3; ++pass) {
        // The strip of the batch shown is shorter than the panel: the next batch is asked at once,
        // and only once while it is in flight.
        if (pass > 0) {
            screen.OnUpdate();
            EXPECT_TRUE(screen.friendRequesting);
            screen.OnUpdate();
        }
        // Each batch finds one player who plays, so its strip stays short of the panel.
        server.QueueReply("friend", "kakao_friend_list",
                          R"({"S":0,"D":{"LIST":[)" + FriendRow(20002, 220, "Y", 0) + "]}}");
        const std::vector<ServerLogEntry> log = Answer();
        // Exactly one request per pass, although OnUpdate ran twice: while friendRequesting is
        // set, the second call must not take another batch off the pending numbers.
        ASSERT_EQ(log.size(), 1u);
        batches.push_back(Body(log[0], "m"));
        EXPECT_FALSE(screen.friendRequesting);
    }
    // Writes the numbers downwards with commas, as the request does: range(20, 1) gives
    // "20,19,...,1".
    auto range = [](int from, int to) {
        std::string text;
        for (int i = from; i >= to; --i) text += (text.empty() ? "" : ",") + std::to_string(i);
        return text;
    };
    EXPECT_EQ(batches, (std::vector<std::string>{range(120, 71), range(70, 21), range(20, 1)}));
    // All numbers have been handed out, and the friend with member number 0 appears in none of the
    // batches compared above.
    EXPECT_TRUE(screen.pendingMemberNos.empty());
}

// A refused batch must not be lost. Its member numbers have to be available again, or those
// players would never show up on the tab.
TEST_F(KakaoFriendScreen, ARefusedFriendBatchIsAskedAgainOnTheNextPull) {
    std::vector<TandrelManager::PlatformFriend>& friends = TandrelManager::Get().platformFriends;
    friends.clear();
    // Sixty friends make one full batch, 60 to 11, and leave 10 to 1 for the second, which is the
    // one refused.
    for (int32_t i = 1; i <= 60; ++i) friends.push_back({"g-" + std::to_string(i), i});
    GameStateManager::Get().friendListLoaded = true;
    Open(SceneKakaoFriend::kFriendTab);
    SceneKakaoFriend& screen = Screen();
    server.QueueReply("friend", "kakao_friend_list",
                      R"({"S":0,"D":{"LIST":[)" + FriendRow(20002, 220, "Y", 0) + "]}}");
    ASSERT_EQ(Answer().size(), 1u);
    // The short strip stands pulled past its end: the second batch, which the server refuses.
    server.QueueReply("friend", "kakao_friend_list", R"({"S":-1})");
    screen.OnUpdate();
    const std::vector<ServerLogEntry> refused = Answer();
    ASSERT_EQ(Actions(refused), (std::vector<std::string>{"friend/kakao_friend_list"}));
    EXPECT_FALSE(screen.friendRequesting) << "the refusal ends the wait";
    server.QueueReply("friend", "kakao_friend_list",
                      R"({"S":0,"D":{"LIST":[)" + FriendRow(20003, 230, "N", 0) + "]}}");
    screen.OnUpdate();
    const std::vector<ServerLogEntry> again = Answer();
    ASSERT_EQ(Actions(again), (std::vector<std::string>{"friend/kakao_friend_list"}));
    // Comparing with the refused request shows that nothing was skipped or reordered. The literal
    // list below pins which numbers they were.
    EXPECT_EQ(Body(again[0], "m"), Body(refused[0], "m")) << "the same players are asked again";
    EXPECT_EQ(Body(again[0], "m"), "10,9,8,7,6,5,4,3,2,1");
    EXPECT_NE(Unit(screen.friendPanel, "Slot_FriendAdd_20003"), nullptr);
    // Only the accepted reply uses up the last ten numbers, so nothing is left to ask.
    EXPECT_TRUE(screen.pendingMemberNos.empty());
}

// Three rows cover the three states of a unit: a friend cooling down, a player who is no friend
// yet, and a friend whose cool-down ends during the test.
TEST_F(KakaoFriendScreen, TheFriendTabCountsDownEachCooldownPerServerSecond) {
    const int64_t start = Seconds();
    ShowFriendTab({FriendRow(20002, 220, "Y", start + 100), FriendRow(20003, 230, "N", 0),
                   FriendRow(20004, 240, "Y", start + 2)});
    SceneKakaoFriend& screen = Screen();
    UIElement* waiting = Unit(screen.friendPanel, "Slot_FriendAdd_20002");
    UIElement* stranger = Unit(screen.friendPanel, "Slot_FriendAdd_20003");
    UIElement* soon = Unit(screen.friendPanel, "Slot_FriendAdd_20004");
    ASSERT_NE(waiting, nullptr);
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(soon, nullptr);
    // 100 seconds are one minute and forty seconds.
    EXPECT_EQ(TimeText(waiting), "00:01:40");
    EXPECT_TRUE(Shown(waiting, "btn_left_time"));
    EXPECT_FALSE(Shown(waiting, "btn_send_present"));
    EXPECT_TRUE(Shown(stranger, "btn_add_friend"));
    EXPECT_TRUE(Shown(stranger, "img_isnotmyfriend"));
    EXPECT_FALSE(Shown(stranger, "btn_send_present"));
    EXPECT_FALSE(Shown(stranger, "btn_left_time"));
    // Second in the reply, so one unit width from the start, whatever buttons the unit shows.
    EXPECT_EQ(stranger->GetPosition().x, screen.friendUnitWidth);

    // The clock moves on by one second and the screen is updated twice. Counting per update would
    // take four seconds off and show 00:01:36, while counting per server second gives 00:01:38.
    for (int second = 1; second <= 2; ++second) {
        SetServerTimeMs((start + second) * 1000);
        screen.OnUpdate();
        screen.OnUpdate();  // a second step within the same second changes nothing
    }
    EXPECT_EQ(TimeText(waiting), "00:01:38");
    EXPECT_TRUE(Shown(soon, "btn_send_present")) << "the ended cool-down gives the present button back";
    EXPECT_FALSE(Shown(soon, "btn_left_time"));
    // An ended cool-down leaves the map, so later updates have nothing to count for that friend,
    // while the running one stays in it.
    EXPECT_FALSE(screen.presentCooldownEnds.contains(20004));
    EXPECT_TRUE(screen.presentCooldownEnds.contains(20002));
}

TEST(KakaoFriendTimeLeft, DropsWholeDays) {
    // Hours wrap at 24. 25 * 3600 + 61 is 90061 seconds; less one day of 86400 that leaves 3661,
    // which reads 01:01:01. 86399 is the last value before the wrap.
    const std::pair<int64_t, const char*> cases[] = {
        {100, "00:01:40"}, {25 * 3600 + 61, "01:01:01"}, {0, "00:00:00"}, {86399, "23:59:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(SceneKakaoFriend::FormatTimeLeft(seconds), text) << seconds;
}

// Follows one present from start to end: the click parks an event and fetches the inventory, the
// next update opens the popup, its answer sends the present, and the reply parks a reward event
// that a further update shows.
TEST_F(KakaoFriendScreen, APresentFetchesTheInventoryThenOpensThePopupAndSendsOnce) {
    // With the inventory not loaded, the holding cap cannot be checked yet, so the click has to
    // fetch it before the popup may open.
    GameStateManager::Get().inventoryLoaded = false;
    ShowFriendTab({FriendRow(20002, 220, "Y", 0)});
    SceneKakaoFriend& screen = Screen();
    Click("Slot_FriendAdd_20002");
    // The parked event remembers who the present is for while the request is away. It shares the
    // queue with the reward events, and OnUpdate works through both.
    EXPECT_EQ(screen.pendingRewardEvents, (std::vector<std::string>{"CheckReward;20002"}));
    const std::vector<ServerLogEntry> inventory = Answer();
    ASSERT_EQ(Actions(inventory), (std::vector<std::string>{"inven/list"}));
    ASSERT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
    // The inventory reply does not open the popup itself. The next update takes the parked
    // CheckReward event and goes on from there.
    screen.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    EXPECT_EQ(screen.presentTargetAccount, 20002);
    // The row carries the id "g-20002", so "g-mira" shows that the recipient was looked up among
    // the platform friends by member number 220.
    EXPECT_EQ(screen.presentTargetPlayerId, "g-mira");
    SceneManager::Get().CloseScene("KakaoGiftPopup", true);

    screen.OnPopupResult("send_kakao_gift");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"));
    const std::vector<ServerLogEntry> sent = Answer();
    ASSERT_EQ(Actions(sent), (std::vector<std::string>{"friend/kakao_present"}));
    EXPECT_EQ(BodyNumber(sent[0], "n"), 20002);
    // The sender's reward of the server's present table: ten hearts.
    EXPECT_EQ(screen.pendingRewardEvents, (std::vector<std::string>{"kakao_present_reward;1;5;3;10;"}));
    // The unit switches from the present button to the countdown with this reply, without the
    // friend list being asked again.
    UIElement* unit = Unit(screen.friendPanel, "Slot_FriendAdd_20002");
    EXPECT_FALSE(Shown(unit, "btn_send_present"));
    EXPECT_TRUE(Shown(unit, "btn_left_time"));
    screen.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup")) << "the reward popup";
    EXPECT_EQ(RewardItemList::Get().Size(), 1);
    SceneManager::Get().CloseScene("KakaoGiftPopup", true);

    // The friend is cooling down now: a second present is refused before any request.
    Click("Slot_FriendAdd_20002");
    // The refusal is decided on the client from the cool-down it already knows, so nothing may
    // reach the queue.
    EXPECT_TRUE(Actions(SendQueued()).empty());
    EXPECT_EQ(PopupMessage(), GetText("SceneKakaoFriend.0009"));
}

// The cap is compared with the held count plus the amount the sender would receive, and only a sum
// above the cap brings the warning.
TEST_F(KakaoFriendScreen, APresentPastTheHoldingCapWarnsFirst) {
    GameStateManager& state = GameStateManager::Get();
    // Already loaded, so the click goes straight to the cap check instead of fetching first.
    state.inventoryLoaded = true;
    ShowFriendTab({FriendRow(20002, 220, "Y", 0)});
    ASSERT_NE(GetDataManager(), nullptr);
    // The sender receives one item of kind 6 with id 12, matching the item placed in the town
    // below. Holding exactly the cap therefore makes cap + 1, which is over.
    GetDataManager()->kakaoSenderPresents = {{6, 12, 1}};
    TownObject& own = OwnTown();
    auto item = std::make_unique<InventoryItem>();
    item->id = 12;
    item->kind = 6;
    item->count = state.constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL;
    own.items[12] = std::move(item);
    Click("Slot_FriendAdd_20002");
    EXPECT_EQ(PopupCommand(), "KakaoFriend:ConfirmKakaoPresent_20002");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    // Equal to the cap is still allowed.
    own.items[12]->count -= 1;
    // One fewer is held now: cap - 1 plus the 1 received equals the cap, and the popup opens
    // without a warning.
    Click("Slot_FriendAdd_20002");
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    SceneManager::Get().CloseScene("KakaoGiftPopup", true);
    // The warning's own answer goes on to the popup without a second check.
    own.items[12]->count += 5;
    // The held count is now cap + 4, so a second check would warn again. The confirmation has to
    // skip it, or the player could never get past the warning.
    Screen().OnPopupResult("ConfirmKakaoPresent_20002");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    SceneManager::Get().CloseScene("KakaoGiftPopup", true);

    // Treasure boxes have their own cap; the plain box effect counts as a normal item.
    UsableItemMasterRecord& record = GetDataManager()->usableItems[12];
    const std::string effect = record.effect_type_string;
    const std::pair<const char*, int32_t> caps[] = {
        {"open_treasure_box_by_key", state.constants.MAX_ITEM_CNT_USABLE_ITEM_TREASURE},
        {"open_treasure_box", state.constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL}};
    // If both caps were equal, using the wrong one for a kind would not be noticed.
    ASSERT_NE(caps[0].second, caps[1].second);
    for (const auto& [kind, cap] : caps) {
        record.effect_type_string = kind;
        // One below the cap plus the one received lands exactly on it, so the popup must open. The
        // second half of the loop holds the cap itself and must be refused.
        own.items[12]->count = cap - 1;
        Click("Slot_FriendAdd_20002");
        EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup")) << kind << " up to its cap";
        SceneManager::Get().CloseScene("KakaoGiftPopup", true);
        // Runs what closing has left, so that the later check for no popup scene speaks about the
        // second click and not about this one.
        SceneManager::Get().ProcessCommands();
        own.items[12]->count = cap;
        DismissPopups();  // the warning of the kind before
        const size_t popups = SceneManager::Get().GetScenePopup()->Pending().size();
        Click("Slot_FriendAdd_20002");
        // Counting the popups shows that this very click added one, which checking the latest
        // popup's text alone would not.
        EXPECT_EQ(SceneManager::Get().GetScenePopup()->Pending().size(), popups + 1)
            << kind << " past its cap";
        EXPECT_FALSE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    }
    // Puts the shared record and present table back, so tests that run later see the master data
    // they expect.
    record.effect_type_string = effect;
    GetDataManager()->kakaoSenderPresents.clear();
}

// Each update takes one event off the front of the queue, whether or not it shows anything, and a
// popup appears only for an event with complete groups.
TEST_F(KakaoFriendScreen, RewardEventsAreShownOnePerStepAndEveryGroupIsRead) {
    Open(SceneKakaoFriend::kSearchTab);
    Answer();
    SceneKakaoFriend& screen = Screen();
    // The second event announces three groups: 5;0;100, then 6;12;1, then 6;13;2. The third
    // announces two but carries one, and the last has a name the screen does not know.
    screen.pendingRewardEvents = {"kakao_present_reward;0;", "kakao_present_reward;3;5;0;100;6;12;1;6;13;2;",
                                  "kakao_present_reward;2;5;0;100;", "unknown;1;2;3;"};
    screen.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("KakaoGiftPopup")) << "n = 0 shows nothing";
    // The event with no groups is used up all the same, so three of the four remain and it cannot
    // block the queue.
    EXPECT_EQ(screen.pendingRewardEvents.size(), 3u);
    screen.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"));
    // All three groups have to arrive as rewards, so reading may not stop after the first one.
    ASSERT_EQ(RewardItemList::Get().Size(), 3) << "the group after the fifth field is read too";
    SceneManager::Get().CloseScene("KakaoGiftPopup", true);
    RewardItemList::Get().Clear();
    // Two updates for the two events left. The incomplete one shows nothing at all, not even its
    // one whole group, and the unknown one is dropped.
    screen.OnUpdate();
    screen.OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("KakaoGiftPopup"))
        << "a group the text lacks shows nothing";
    EXPECT_TRUE(screen.pendingRewardEvents.empty());
}

// A batch counts down as pictures arrive, and the next thirty start only when it reaches zero. A
// picture that can never come must count down as well, or the queue would stand still for good.
TEST_F(KakaoFriendScreen, PicturesAreAskedThirtyAtATimeAndOneThatCannotComeCountsAsDone) {
    // A game service that is asked photos and has not answered yet: those pictures are under way.
    auto service = std::make_shared<GameServiceDouble>();
    TandrelPlatformIOS::sharedInstance().SetGameService(service);
    Open(SceneKakaoFriend::kSearchTab);
    Answer();
    SceneKakaoFriend& screen = Screen();
    // The platform id is part of the key. An empty id and the literal "null" make keys no player
    // has, and those are the two cases without any answer from the service.
    auto key = [](const std::string& id) { return "url://tandrel/game/gc/profimg/" + id + "_prof.jpg"; };
    struct Case {
        const char* name;
        const char* firstId;  // the platform id of the queue's first player
        const char* answer;   // the game service's photo bytes for it; null: not answered yet
        // What searchImageBatch holds at the end: 1 while the first picture is still awaited, or
        // 15 once the batch is done and the remaining 45 - 30 players have been started.
        int32_t batchAfterArrivals;
    };
    // 29 of the first batch arrive; the first player's picture decides whether the batch is done.
    const Case cases[] = {{"under way", "g-q0", nullptr, 1},
                          {"no platform id", "", nullptr, 15},
                          {"null id", "null", nullptr, 15},
                          {"answered without a photo", "g-q0", "", 15},
                          {"answered with what is no picture", "g-q0", "<html>no photo</html>", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share most of their keys, so pictures asked in one case have to be forgotten
        // before the next, along with the queue, the loaded set and the batch count.
        ProfileImageManager::Get().Reset();
        screen.searchImageQueue.clear();
        screen.searchImagesLoaded.clear();
        screen.searchImageBatch = 0;
        for (int32_t i = 0; i < 45; ++i) {
            const std::string id = i == 0 ? c.firstId : "g-q" + std::to_string(i);
            screen.searchImageQueue.push_back({40000 + i, key(id)});
        }
        screen.OnUpdate();
        // Compared only in the case where the first picture is really under way, since a picture
        // that cannot come may already have been counted off by then.
        const int32_t asked = screen.searchImageBatch;
        // Players 1 to 29 arrive, which takes the batch from 30 down to 1 and leaves the first
        // player as the only one open.
        for (int32_t i = 1; i < 30; ++i) screen.OnImageLoaded(40000 + i, "prof_q.jpg", -1);
        if (c.answer != nullptr) {
            // The service's answer, as the main thread receives it.
            const std::string firstKey = key(c.firstId);
            // Delivers the answer directly, with either no bytes or bytes that are not an image.
            // Both have to end the wait for this player just as a real photo does.
            ProfileImageManager::Get().OnPhotoArrived(
                40000, firstKey, ProfileImageManager::ImageFileName(firstKey), -1, c.answer);
        }
        screen.OnUpdate();
        EXPECT_EQ(screen.searchImageBatch, c.batchAfterArrivals);
        // Entries leave the queue on arrival, not when they are asked: 45 - 29 is 16 while the
        // first is open, and 45 - 30 is 15 once it is settled.
        EXPECT_EQ(screen.searchImageQueue.size(), c.batchAfterArrivals == 1 ? 16u : 15u);
        if (c.batchAfterArrivals == 1) {
            EXPECT_EQ(asked, 30);
            screen.OnImageLoaded(40000, "prof_q.jpg", -1);
            screen.OnUpdate();
            // The last arrival brings the batch to 0, and the update then starts the remaining 15,
            // which stay in the queue until their own pictures come.
            EXPECT_EQ(screen.searchImageQueue.size(), 15u);
            EXPECT_EQ(screen.searchImageBatch, 15) << "the next batch follows the last arrival";
        }
    }
    service->Join();
    // The platform object is shared by all tests, so the local service is put back in place of the
    // double.
    TandrelPlatformIOS::sharedInstance().SetGameService(std::make_shared<LocalGameService>());
}

TEST_F(KakaoFriendScreen, ThePortraitOnHandLandsOnTheUnitOfTheFirstBuildAndNoPortraitNameIsLogged) {
    // The check below compares textures, and those need a GL context.
    REQUIRE_GL_CONTEXT();
    // 米娅's portrait is in Caches and was asked once before (as the field's friend list does);
    // 20003's is recorded but not in Caches.
    const std::string miraKey = "url://tandrel/game/gc/profimg/g-20002_prof.jpg";
    const std::string otherKey = "url://tandrel/game/gc/profimg/g-20003_prof.jpg";
    RgbaImage image;
    image.width = image.height = 8;
    // Four bytes for each of the 8 x 8 pixels, 256 in all, enough for a JPEG that can be loaded
    // again.
    image.pixels.assign(8 * 8 * 4, 0x80);
    const std::string miraFile = ProfileImageManager::ImageFileName(miraKey);
    // The file has to carry the name the manager derives from the key, as that is how it finds the
    // portrait in Caches.
    ASSERT_TRUE(SaveImageJpeg(image, GetCachesPath(miraFile), 90));
    ProfileImageManager::Get().RequestProfileImage(20002, miraKey, -1);
    ProfileImageManager::Get().RequestProfileImage(20003, otherKey, -1);
    ASSERT_TRUE(ProfileImageManager::Get().IsPortraitOnHand(miraKey));
    // Having asked for a picture is not enough: without the file in Caches the second portrait
    // does not count as on hand.
    ASSERT_FALSE(ProfileImageManager::Get().IsPortraitOnHand(otherKey));

    // Output is captured around the tab's first build only. The capture has to end before any
    // expectation reports, so the text is fetched right after the call.
    testing::internal::CaptureStdout();
    ShowFriendTab({FriendRow(20002, 220, "Y", 0), FriendRow(20003, 230, "N", 0)});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("prof_"), std::string::npos) << "no portrait name (a platform id) in the log:\n"
                                                    << log;
    SceneKakaoFriend& screen = Screen();
    UIElement* unit = Unit(screen.friendPanel, "Slot_FriendAdd_20002");
    // A missing unit, a missing child and a widget of another type all end in null, so the one
    // assertion below covers them.
    auto* picture = unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image")) : nullptr;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetTexture(), TextureManager::GetTexture(miraFile))
        << "the portrait on hand, not the stock one";
    // A portrait on hand is set while the unit is built, so queuing it again would only take up a
    // place in a batch.
    EXPECT_TRUE(
        std::ranges::none_of(screen.friendImageQueue, [](const auto& r) { return r.account == 20002; }));
    ProfileImageManager::Get().Reset();
}

TEST_F(KakaoFriendScreen, ARefusedFurtherSearchPageIsAskedAgainOnTheNextPull) {
    SearchWrWithThreePages();
    // The helper's fatal assertions do not end this test, and without the first page shown the
    // steps below would check nothing useful.
    if (HasFatalFailure()) return;
    SceneKakaoFriend& screen = Screen();
    // The short strip is pulled past its end: page 2, which the server refuses.
    server.QueueReply("friend", "find", R"({"S":-1})");
    // One player does not fill the panel, so a plain update is enough to ask for the next page.
    screen.OnUpdate();
    const std::vector<ServerLogEntry> refused = Answer();
    ASSERT_EQ(Actions(refused), (std::vector<std::string>{"friend/find"}));
    EXPECT_EQ(BodyNumber(refused[0], "p"), 2);
    EXPECT_FALSE(screen.searchPaging.requesting) << "the failure ends the wait";
    // The next pull asks page 2 again, and its reply appends.
    server.QueueReply("friend", "find",
                      R"({"S":0,"D":{"PAGE":2,"MAX_PAGE":3,"LIST":[{"ACCOUNT_NO":30005,"TOWN_LEVEL":2}]}})");
    screen.OnUpdate();
    const std::vector<ServerLogEntry> again = Answer();
    ASSERT_EQ(Actions(again), (std::vector<std::string>{"friend/find"}));
    // Page 2 again and not 3: a refused page must not count as asked, or its players would be left
    // out.
    EXPECT_EQ(BodyNumber(again[0], "p"), 2);
    EXPECT_NE(Unit(screen.searchPanel, "Slot_FriendSearch_30004"), nullptr);
    ASSERT_NE(Unit(screen.searchPanel, "Slot_FriendSearch_30005"), nullptr);
    // The reply appends: 30004 keeps its place and 30005 stands one width behind it.
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30005")->GetPosition().x, screen.searchUnitWidth);
}

// The earlier search ended on page 1 of 3. Recommendations have no pages, so they have to drop
// that state, or the next pull would mix results for "Wr" into them.
TEST_F(KakaoFriendScreen, RecommendationsAfterAPagedSearchArePagedNoFurther) {
    SearchWrWithThreePages();
    if (HasFatalFailure()) return;
    SceneKakaoFriend& screen = Screen();
    // "推荐": one recommended player, on a strip short enough to stand pulled past its end.
    server.QueueReply("friend", "recommend", R"({"S":0,"D":{"LIST":[{"ACCOUNT_NO":30009,"TOWN_LEVEL":4}]}})");
    Click("RecommendButton_KakaoFriend");
    ASSERT_EQ(Actions(Answer()), (std::vector<std::string>{"friend/recommend"}));
    ASSERT_NE(Unit(screen.searchPanel, "Slot_FriendSearch_30009"), nullptr);
    EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_30004"), nullptr);
    // The strip is short again, which is exactly the condition that asked for page 2 in the test
    // before.
    screen.OnUpdate();
    EXPECT_TRUE(Actions(Answer()).empty()) << "no page of the earlier search follows the recommendations";
}

// An overlong list is dropped whole instead of being cut at the bound, and it is reported with an
// alert. Loading has to close all the same.
TEST_F(KakaoFriendScreen, AListLongerThanAnyPageIsADamagedReplyAndNothingOfItIsShown) {
    // Builds a JSON array with consecutive accounts from 50000, so the unit of the first one tells
    // whether the list was shown.
    auto rows = [](int32_t count) {
        std::string list;
        for (int32_t i = 0; i < count; ++i)
            list += (i == 0 ? "" : ",") + std::string(R"({"ACCOUNT_NO":)") + std::to_string(50000 + i) +
                    R"(,"TOWN_LEVEL":1})";
        return "[" + list + "]";
    };
    struct Case {
        const char* name;
        int32_t rows;
        bool shown;
    };
    const Case cases[] = {{"at the bound", SceneKakaoFriend::kMaxListRows, true},
                          {"one past the bound", SceneKakaoFriend::kMaxListRows + 1, false},
                          {"five thousand", 5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the earlier case's data the tab has to ask for recommendations again, and so
        // picks up the reply queued below.
        Screen().ClearFriendData();
        recorder.alerts.clear();
        server.QueueReply("friend", "recommend", R"({"S":0,"D":{"LIST":)" + rows(c.rows) + "}}");
        Open(SceneKakaoFriend::kSearchTab);
        Answer();
        SceneKakaoFriend& screen = Screen();
        EXPECT_EQ(Unit(screen.searchPanel, "Slot_FriendSearch_50000") != nullptr, c.shown);
        // Checks the cache as well as the strip: at the bound every row is kept, above it not a
        // single one.
        EXPECT_EQ(screen.searchPaging.cachedEntries.size(), c.shown ? static_cast<size_t>(c.rows) : 0u);
        EXPECT_EQ(recorder.alerts.empty(), c.shown) << "a damaged reply is reported";
        EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
        // Closed after each case, so that the next Open really opens the screen and sends its
        // request.
        SceneManager::Get().CloseScene(SceneKakaoFriend::kName, true);
        SceneManager::Get().ProcessCommands();
    }
}

// The friend tab keeps a player after adding and only changes the mark, unlike the search tab,
// which removes the unit.
TEST_F(KakaoFriendScreen, AddingFromTheFriendTabMarksTheFriendAndARemovalClearsTheMark) {
    ShowFriendTab({FriendRow(20002, 220, "Y", 0), FriendRow(20003, 230, "N", 0)});
    SceneKakaoFriend& screen = Screen();
    Click("Slot_FriendAdd_20003");
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"));
    server.QueueReply("friend", "add", R"({"S":0,"D":{"FRIEND_INFO":{"ACCOUNT_NO":20003,"TOWN_LEVEL":3}}})");
    const std::vector<ServerLogEntry> add = Answer();
    ASSERT_EQ(Actions(add), (std::vector<std::string>{"friend/add"}));
    EXPECT_EQ(BodyNumber(add[0], "a"), 20003);
    EXPECT_EQ(PopupCommand(), "MainField:Slot_FriendList_20003") << "the visit offer";
    // Searches the entries by account number through the member projection, as the order of the
    // entries is not what matters here.
    const auto entry = std::ranges::find(screen.friendEntries, 20003, &FriendEntry::accountNo);
    ASSERT_NE(entry, screen.friendEntries.end());
    EXPECT_TRUE(entry->isFriend);
    UIElement* unit = Unit(screen.friendPanel, "Slot_FriendAdd_20003");
    EXPECT_TRUE(Shown(unit, "btn_send_present")) << "the rebuilt strip offers the new friend a present";
    EXPECT_FALSE(Shown(unit, "btn_add_friend"));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));

    // Removed again from the field's list: the mark goes and the search tab asks anew next time.
    screen.searchPaging.loaded = true;
    // The removal is confirmed in the field's own popup, not on this screen, so the reply has to
    // reach the friend screen's entries from outside. The loaded flag was set by hand just before,
    // which makes its later false the work of the removal.
    Field().OnPopupResult("RemoveFriend;20003");
    const std::vector<ServerLogEntry> removal = Answer();
    ASSERT_EQ(Actions(removal), (std::vector<std::string>{"friend/remove"}));
    EXPECT_FALSE(std::ranges::find(screen.friendEntries, 20003, &FriendEntry::accountNo)->isFriend);
    EXPECT_FALSE(screen.searchPaging.loaded);
}

TEST_F(KakaoFriendScreen, TheFriendTabWaitsForTheFriendListAndAFriendsRefreshRebuildsIt) {
    // Without the game's friend list the tab asks it first; its reply shows the tab, which asks
    // the game-service friends.
    GameStateManager::Get().friendListLoaded = false;
    Open(SceneKakaoFriend::kFriendTab);
    // Both requests fall into a single Answer, because the reply to friend/list shows the tab, and
    // that queues the second one while sending is still going on.
    EXPECT_EQ(Actions(Answer()), (std::vector<std::string>{"friend/list", "friend/kakao_friend_list"}));
    SceneKakaoFriend& screen = Screen();
    ASSERT_NE(Unit(screen.friendPanel, "Slot_FriendAdd_20002"), nullptr);
    // The platform layer loaded the friends again: the screen forgets and asks anew.
    const TandrelViewController::FriendsLoadedSteps steps =
        ScreenStepsAfterFriendsLoaded(TestAllFieldViews());
    // Clearing comes first: the refresh is meant to find nothing kept, and so asks the server
    // instead of showing the old entries.
    steps.clearFriendScreen();
    steps.refreshFriendScreen();
    // The old strip is already gone, and no new one exists until the reply has been handled.
    EXPECT_EQ(screen.friendPanel, nullptr);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"friend/kakao_friend_list"}));
    // The only number asked is that of the one platform friend the fixture sets up.
    EXPECT_EQ(Body(log[0], "m"), "220");
    EXPECT_NE(Unit(screen.friendPanel, "Slot_FriendAdd_20002"), nullptr);
}

// Units are built in passes of fifty, so 120 candidates take three: 50, 100, then 120. The
// server's cool-down times come with the first pass and have to be remembered for the later ones.
TEST_F(KakaoFriendScreen, TheInvitationTabBuildsFiftyUnitsAPassAndKeepsTheCooldown) {
    std::vector<TandrelManager::InviteCandidate>& candidates = TandrelManager::Get().inviteCandidates;
    for (int32_t i = 0; i < 120; ++i)
        candidates.push_back({"p" + std::to_string(i), "N" + std::to_string(i), "", false});
    Open(SceneKakaoFriend::kSearchTab);
    Answer();
    SceneKakaoFriend& screen = Screen();
    // Set directly instead of opening the tab, so that the test alone decides which reply the list
    // is built from and when each pass runs.
    screen.currentTab = SceneKakaoFriend::kInviteTab;
    const int64_t nowSeconds = Seconds();
    PropertyTree reply;
    // p0 was invited exactly 31 days ago and p1 32 days ago, one on each side of the limit. p100
    // is dated ten minutes ahead and lies beyond the first fifty units.
    ASSERT_TRUE(reply.Parse(R"({"KAKAO_INVITE_LIST":{"p0":)" + std::to_string(nowSeconds - 31 * 86400) +
                            R"(,"p1":)" + std::to_string(nowSeconds - 32 * 86400) + R"(,"p100":)" +
                            std::to_string(nowSeconds + 600) + R"(},"EVENT_INVITE_COUNT":20})"));
    screen.BuildInviteList(reply, 0);
    ASSERT_NE(screen.invitePanel, nullptr);
    EXPECT_EQ(screen.inviteShownCount, 50);
    EXPECT_EQ(screen.eventInviteCount, 20);
    // The one counted is p100, although its unit has not been built yet. The other two dates are
    // weeks old.
    EXPECT_EQ(screen.invitesToday, 1) << "today's invitations counted over every candidate";
    // The mark is a child of the invite button inside the unit. A unit not built yet gives false,
    // so positive expectations also prove that the unit exists.
    auto disabled = [&](const char* id) {
        UIElement* unit = Unit(screen.invitePanel, std::string("Slot_FriendInvite_") + id);
        UIElement* button = unit != nullptr ? unit->GetChild("invitefriend") : nullptr;
        UIElement* mark = button != nullptr ? button->GetChild("disabled") : nullptr;
        return mark != nullptr && mark->IsRender();
    };
    EXPECT_TRUE(disabled("p0")) << "31 days is not above 31";
    EXPECT_FALSE(disabled("p1"));
    // Seventy candidates are still to come, so the arrow shows that the strip continues.
    EXPECT_TRUE(Unit(screen.invitePanel, "arrow_r")->IsRender());
    screen.BuildInviteList(PropertyTree(), 0);
    EXPECT_EQ(screen.inviteShownCount, 50) << "start 0 with a panel changes nothing";
    screen.BuildInviteList(PropertyTree(), 50);
    // The last pass finds only 20 candidates and has to stop at 120 instead of running on to 150.
    screen.BuildInviteList(PropertyTree(), 100);
    EXPECT_EQ(screen.inviteShownCount, 120);
    // The second and third passes were given empty trees, so p100 can be disabled only through the
    // time kept from the first reply.
    EXPECT_TRUE(disabled("p100"));
    EXPECT_FALSE(Unit(screen.invitePanel, "arrow_r")->IsRender());

    // A candidate still cooling down gets a message and no question. For p1 the click asks first,
    // and the popup's command names whom to invite.
    Click("Slot_FriendInvite_p0");
    EXPECT_EQ(PopupMessage(), GetText("SceneKakaoFriend.0002"));
    Click("Slot_FriendInvite_p1");
    EXPECT_EQ(PopupCommand(), "KakaoFriend:Invite_p1");
}

}  // namespace
