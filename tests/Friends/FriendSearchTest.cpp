// The friend search screen against the local test server: the recommendations asked once and
// rebuilt from their cache, typed searches (too short ones kept back, every search from its first
// page), the strip paged as it is pulled, the search and add replies on this screen, a tapped
// player's friend request, portraits, and what an account change forgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Field/FieldTestSupport.h"
#include "Network/NetworkServices.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "State/AccountReset.h"
#include "UI/PopupRequest.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace friend_search_test {

// The "T" member without braces, so it can be spliced in as the first member of a reply's "D"
// object. Whatever follows it therefore has to start with a comma, as the ,"MAX_PAGE" and
// ,"FRIEND_INFO" parts do.
constexpr const char* kStatus = R"("T":[5,120,5000,50,20,100,-1,1,0])";

// One LIST row of a friend reply.
std::string Row(int32_t account, int32_t level, const std::string& name) {
    // The name goes into the JSON unescaped, so it must hold no quote or backslash. Level and
    // account are the values the tests vary; the rest of the row is the same for each player.
    return R"({"ACCOUNT_NO":)" + std::to_string(account) + R"(,"TOWN_LEVEL":)" + std::to_string(level) +
           R"(,"TANDREL_INFO":{"NickName":")" + name + R"(","MemberNo":1,"ThirdPartyUserId":"x"},)" +
           R"("MASTER_DRAGON":{"NO":1,"RACE":0,"LEVEL":5}})";
}

// A friend/find reply: its page (0: no "PAGE"), last page and rows from `first` on.
std::string FindReply(int32_t page, int32_t maxPage, int32_t first, int32_t rows) {
    // Accounts are numbered consecutively and named after their number: FindReply(2, 2, 40003, 2)
    // is page 2 of 2 with 40003 "P40003" and 40004 "P40004". Zero rows give an empty LIST, not a
    // missing one.
    std::string list;
    for (int32_t i = 0; i < rows; ++i)
        list += (i ? "," : "") + Row(first + i, 3, "P" + std::to_string(first + i));
    std::string json = R"({"S":0,"D":{)" + std::string(kStatus) + R"(,"MAX_PAGE":)" + std::to_string(maxPage);
    if (page > 0) json += R"(,"PAGE":)" + std::to_string(page);
    return json + R"(,"LIST":[)" + list + "]}}";
}

// A test queues the replies it wants, acts through Click or TypeSearch, which only put requests in
// the queue, and then calls Answer to exchange them. The two friend screens are reached through
// Get() and keep their data from one test to the next, so both are cleared before and after each
// test.
class FriendSearchScreen : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so this one has to
        // stop itself before it uses a field that was never shown.
        if (HasFatalFailure()) return;
        PassSceneCommandsThrough();
        AnswerEntryRequests();
        RegisterFriendReplyHandlers(TestAllFieldViews());
        Search().ClearSearchData();
        SceneKakaoFriend::Get().ClearFriendData();
        // Popups recorded while the field was entered are dropped, so LastPopup answers for the
        // test's own steps.
        recorder.popups.clear();
    }
    void RegisterSceneNeighbours() override {
        // "Loading" and "KakaoFriend" are plain scenes that can be shown and hidden but run no
        // screen code of their own. Only the search screen is registered with its real behaviour.
        SceneManager::RegisterScene("Loading", [] { return std::make_unique<Scene>("Loading"); });
        SceneManager::RegisterScene("KakaoFriend", [] { return std::make_unique<Scene>("KakaoFriend"); });
        SceneFriendSearch::Register();
    }
    void TearDown() override {
        SceneFriendSearch::Get().ClearSearchData();
        SceneKakaoFriend::Get().ClearFriendData();
        FieldShownOnServerTest::TearDown();
    }

    static SceneFriendSearch& Search() { return SceneFriendSearch::Get(); }
    static TextInputBridge& Input() { return TextInputBridge::Get(); }
    static bool LoadingShown() {
        // Opening and closing scenes are queued commands. They are applied first, or the answer
        // would describe the state before the last click or reply; asking therefore also moves the
        // scene stack on.
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsSceneShown("Loading");
    }
    // Lets the queued requests out and the replies in; the server's log of them.
    std::vector<ServerLogEntry> Answer() {
        // Requests leave and replies arrive within this one call, so replies must be queued on the
        // server beforehand. The log is taken before the server is cleared, and the scene commands
        // run last because the reply handlers issue them.
        std::vector<ServerLogEntry> log = SendQueued();
        server.Clear();
        SceneManager::Get().ProcessCommands();
        return log;
    }
    // Opens the screen and answers its recommendation request with the sample server's three.
    void OpenWithRecommendations() {
        Show(SceneFriendSearch::kName);
        const std::vector<ServerLogEntry> log = Answer();
        // An ASSERT failing here leaves this helper only, and the calling test carries on with its
        // next line. The exact comparison also means the screen must have no cached list: a
        // rebuilt one sends no request and fails here.
        ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/recommend"});
        ASSERT_FALSE(LoadingShown());
    }
    void Click(const std::string& widget) {
        // The message goes straight to the screen's handler by widget name, without a hit test. It
        // therefore works for names no widget has, and while the screen is hidden; tests below use
        // both.
        Search().MsgProc(widget, kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
    }
    // The field tapped, the text typed and the search button tapped; the next step searches.
    void TypeSearch(const std::string& text) {
        // The order matters: the tap gives the typed text its field, the button marks it as
        // entered, and OnUpdate picks that mark up. An empty text skips the typing but still taps
        // the button. The request is only queued afterwards, so Answer must follow.
        Click("InputPanel_FriendSearch");
        if (!text.empty()) {
            ASSERT_TRUE(Input().TypeText(text));
        }
        Click("SearchButton_FriendSearch");
        Search().OnUpdate();
    }
    // Account numbers of the strip's units, left to right, and their x.
    std::vector<std::pair<int32_t, int32_t>> Units() const {
        std::vector<std::pair<int32_t, int32_t>> units;
        std::vector<UIElement*> children;
        // A hidden screen has no panel, so it reads as an empty strip rather than a crash.
        if (Search().listPanel == nullptr || !Search().listPanel->IsRender()) return units;
        Search().listPanel->GetChildren(children);
        const size_t prefix = std::string(SceneFriendSearch::kUnitPrefix).size();
        // The order is that of the panel's children, not sorted by x. Every child's name must be
        // the prefix plus a number, such as 30001 from "Slot_FriendSearch_30001"; stoi throws on a
        // name with no number after the prefix.
        for (const UIElement* unit : children)
            units.emplace_back(std::stoi(unit->GetName().substr(prefix)), unit->GetPosition().x);
        return units;
    }
    static std::string Body(const ServerLogEntry& entry, const char* key) {
        // Reads one member of the JSON in the request's "j" field as text. A member without string
        // content is read as an integer, so a page sent as 1 compares as "1". An unreadable body
        // and a missing key give two different markers, which keeps the two failures apart.
        PropertyTree body;
        if (!body.Parse(entry.Field("j"))) return "<none>";
        return body.HasKey(key)
                   ? body.GetString(key).empty() ? std::to_string(body.GetInt(key)) : body.GetString(key)
                   : "<absent>";
    }
    std::string LastPopup() const { return recorder.popups.empty() ? "" : recorder.popups.back().message; }
    static std::string ScreenPopup() {
        // This reads the popup the scene stack is showing now, while LastPopup reads what the
        // recorder has collected. Null means no popup is up.
        const PopupRequest* popup = SceneManager::Get().GetScenePopup()->Current();
        return popup != nullptr ? popup->message : "";
    }
};

TEST_F(FriendSearchScreen, RecommendationsAreAskedOnceAndRebuiltFromTheirCacheWhenShownAgain) {
    OpenWithRecommendations();
    const int32_t width = Search().unitWidth;
    // The expected positions are multiples of this width. At zero they would all be 0, and units
    // stacked on one spot would pass.
    ASSERT_GT(width, 0);
    const std::vector<std::pair<int32_t, int32_t>> recommended{
        {30001, 0}, {30002, width}, {30003, 2 * width}, {30004, 3 * width}};
    EXPECT_EQ(Units(), recommended);
    const UIElement* first = Search().listPanel->GetChild("Slot_FriendSearch_30001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTag(), "Unit_FriendSearch");
    EXPECT_EQ(first->GetChild("town_level")->GetText(), GetText("SceneFriendSearch.0001") + "4");
    EXPECT_EQ(first->GetChild("town_name")->GetText(), "阿瑞");
    // The four rows are kept apart from the widgets, which is what lets the strip be rebuilt after
    // hiding the screen has dropped the panel.
    EXPECT_EQ(Search().paging.cachedEntries.size(), 4u);

    Hide(SceneFriendSearch::kName);
    EXPECT_EQ(Search().listPanel, nullptr) << "the strip goes with the screen";
    Show(SceneFriendSearch::kName);
    EXPECT_TRUE(Answer().empty()) << "the cached recommendations need no request";
    EXPECT_EQ(Units(), recommended);
    EXPECT_EQ(Search().listPanel->GetChild("Slot_FriendSearch_30002")->GetChild("town_level")->GetText(),
              GetText("SceneFriendSearch.0002") + "8");

    // A picture reaches only the unit of its account, at the portrait size.
    UIElement* picture = Search().listPanel->GetChild("Slot_FriendSearch_30001")->GetChild("profile_image");
    const UISize before = picture->GetSize();
    ASSERT_NE(before.width, SceneFriendSearch::kPictureSide) << "the template's picture is another size";
    Search().OnImageLoaded(99999, "prof_nobody.jpg", -1);
    EXPECT_EQ(picture->GetSize().width, before.width);
    Search().OnImageLoaded(30001, "prof_ari.jpg", -1);
    EXPECT_EQ(picture->GetSize().width, SceneFriendSearch::kPictureSide);
    EXPECT_EQ(picture->GetSize().height, SceneFriendSearch::kPictureSide);

    // An empty further page on the loaded list says there are no more players.
    PropertyTree empty;
    ASSERT_TRUE(empty.Parse(R"({"PAGE":2,"LIST":[]})"));
    // Set by hand to stand for a further page under way. With it, an empty LIST leaves the four
    // units in place and only raises the popup, which appears once the scene commands have run.
    Search().paging.appending = true;
    Search().ApplyList(empty);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(ScreenPopup(), GetText("SceneFriendSearch.0000"));
    EXPECT_EQ(Units(), recommended);
}

TEST_F(FriendSearchScreen, OnlyTextsOfTwoBytesOrMoreAreSearchedAndTheCheckRepeatsUntilThen) {
    OpenWithRecommendations();
    struct Case {
        const char* typed;
        bool sent;
    };
    // "龙" is one character of three bytes.
    for (const Case& c : {Case{"", false}, Case{"a", false}, Case{"龙", true}, Case{"wren", true}}) {
        SCOPED_TRACE(c.typed);
        // The last page is 1, so the single unit, though it does not fill the strip, causes no
        // second request that would upset the exact log below.
        if (c.sent) server.QueueReply("friend", "find", FindReply(0, 1, 40001, 1));
        TypeSearch(c.typed);
        const std::vector<ServerLogEntry> log = Answer();
        if (!c.sent) {
            EXPECT_TRUE(log.empty());
            EXPECT_TRUE(Input().CheckInputText()) << "the entered mark stays, so the check repeats";
            continue;
        }
        ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/find"});
        EXPECT_EQ(Body(log[0], "n"), c.typed);
        EXPECT_EQ(Body(log[0], "p"), "1");
        EXPECT_EQ(Search().searchText, c.typed);
        EXPECT_FALSE(Input().CheckInputText());
        EXPECT_FALSE(Input().IsKeyboardShown());
    }
}

TEST_F(FriendSearchScreen, AStripNarrowerThanItsPanelPagesOnAndANewSearchStartsAtPageOne) {
    OpenWithRecommendations();
    server.QueueReply("friend", "find", FindReply(0, 2, 40001, 2));
    TypeSearch("wren");
    Answer();
    EXPECT_EQ(Search().paging.lastPage, 2);
    const int32_t width = Search().unitWidth;
    EXPECT_EQ(Units(), (std::vector<std::pair<int32_t, int32_t>>{{40001, 0}, {40002, width}}));

    // Two units do not fill the strip: it stands pulled past its end at once.
    server.QueueReply("friend", "find", FindReply(2, 2, 40003, 2));
    Search().OnUpdate();
    EXPECT_TRUE(LoadingShown());
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/find"});
    EXPECT_EQ(Body(log[0], "n"), "wren");
    EXPECT_EQ(Body(log[0], "p"), "2");
    EXPECT_FALSE(LoadingShown());
    // The second page is appended: its units go on at 2 * width, and the first two keep their
    // places.
    EXPECT_EQ(Units(), (std::vector<std::pair<int32_t, int32_t>>{
                           {40001, 0}, {40002, width}, {40003, 2 * width}, {40004, 3 * width}}));
    EXPECT_EQ(Search().paging.shownCount, 4);
    Search().OnUpdate();
    EXPECT_TRUE(Answer().empty()) << "the search's last page was reached";

    // A second search asks its own first page, not the page after the last one of the first; a
    // failed further page ends the wait and is asked again.
    server.QueueReply("friend", "find", FindReply(0, 3, 50001, 1));
    TypeSearch("bex");
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/find"});
    EXPECT_EQ(Body(log[0], "p"), "1");
    EXPECT_EQ(Units(), (std::vector<std::pair<int32_t, int32_t>>{{50001, 0}}));
    server.QueueReply("friend", "find", R"({"S":-1})");
    Search().OnUpdate();
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/find"});
    EXPECT_EQ(Body(log[0], "p"), "2");
    // The wait has to end on failure too, and the page number must not move: the next update asks
    // for page 2 once more.
    EXPECT_FALSE(Search().paging.requesting);
    server.QueueReply("friend", "find", FindReply(2, 2, 50002, 1));
    Search().OnUpdate();
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/find"});
    EXPECT_EQ(Body(log[0], "p"), "2") << "the failed page is asked again";

    // The screen shown again after a search shows an empty strip until the recommend button.
    Hide(SceneFriendSearch::kName);
    Show(SceneFriendSearch::kName);
    EXPECT_TRUE(Answer().empty());
    EXPECT_TRUE(Units().empty());
    Click("RecommendButton_FriendSearch");
    EXPECT_TRUE(LoadingShown());
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"friend/recommend"});
    EXPECT_EQ(Units().size(), 4u);
    Search().OnUpdate();
    EXPECT_TRUE(Answer().empty()) << "recommendations are not paged with the last search's text";
}

TEST_F(FriendSearchScreen, SearchRepliesOnThisScreen) {
    struct Case {
        const char* what;
        std::string reply;
        int32_t maxPage;   // the screen's last page afterwards
        bool nobodyFound;  // popup 0000, the screen's text forgotten
        size_t units;
    };
    // Four units in the last two cases are the recommendations, left standing when nobody is
    // found. A reply without LIST counts as nobody found even though it names two pages, and the
    // last page becomes 0. The second case is used again by index after the loop, so its place
    // matters.
    const Case cases[] = {
        {"three pages", FindReply(0, 3, 40001, 2), 3, false, 2},
        {"MAX_PAGE 0", R"({"S":0,"D":{)" + std::string(kStatus) + R"(,"MAX_PAGE":0,"LIST":[]}})", 0, true, 4},
        {"no LIST", R"({"S":0,"D":{)" + std::string(kStatus) + R"(,"MAX_PAGE":2}})", 0, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second round would rebuild the cached recommendations, send no request
        // and fail in OpenWithRecommendations.
        Search().ClearSearchData();
        OpenWithRecommendations();
        // A marker value: it shows that the reply handler touches only the search of the screen on
        // show.
        SceneKakaoFriend::Get().searchText = "kept";
        recorder.popups.clear();
        recorder.calls.clear();
        server.QueueReply("friend", "find", c.reply);
        TypeSearch("wren");
        EXPECT_TRUE(LoadingShown());
        Answer();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Search().paging.lastPage, c.maxPage);
        EXPECT_EQ(LastPopup(), c.nobodyFound ? GetText("ServerMessageHandlerFriend.0000") : "");
        EXPECT_EQ(Search().searchText, c.nobodyFound ? "" : "wren");
        EXPECT_FALSE(Search().paging.requesting);
        EXPECT_EQ(SceneKakaoFriend::Get().searchText, "kept") << "the friend screen's search is another one";
        EXPECT_EQ(Units().size(), c.units);
        Hide(SceneFriendSearch::kName);
    }

    // With the friend screen shown instead, nobody found forgets that screen's search.
    Show("KakaoFriend");
    SceneKakaoFriend::Get().searchText = "ari";
    Search().searchText = "kept";
    recorder.calls.clear();
    server.QueueReply("friend", "find", cases[1].reply);
    // The plain "KakaoFriend" scene has no search of its own, so the request is made directly. The
    // reply handler goes by the screen shown, which here changes both the popup text and the
    // search that is forgotten.
    ASSERT_EQ(RequestFriendFind("ari", 1), 1);
    Answer();
    EXPECT_EQ(LastPopup(), GetText("ServerMessageHandlerFriend.0001"));
    EXPECT_EQ(SceneKakaoFriend::Get().searchText, "");
    EXPECT_EQ(Search().searchText, "kept");
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "close Loading"), 1);
}

TEST_F(FriendSearchScreen, ATappedPlayerIsAskedAndTheAddReplyRestartsThisScreensList) {
    OpenWithRecommendations();
    // Recommendations: the add reply asks for fresh ones, keeping "Loading" open for them.
    Click("Slot_FriendSearch_30002");
    EXPECT_TRUE(LoadingShown());
    server.QueueReply("friend", "add",
                      R"({"S":0,"D":{)" + std::string(kStatus) +
                          R"(,"FRIEND_INFO":{"ACCOUNT_NO":30002,"TOWN_NO":32,"TOWN_LEVEL":8}}})");
    // Cleared after the tap, so the count of closings below covers the replies alone.
    recorder.calls.clear();
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"friend/add", "friend/recommend"}));
    EXPECT_EQ(Body(log[0], "a"), "30002");
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "close Loading"), 1)
        << "the recommendation request kept it open; its reply closed it";
    EXPECT_FALSE(LoadingShown());
    // Still four, not eight: the fresh recommendations replace the cached ones.
    EXPECT_EQ(Search().paging.cachedEntries.size(), 4u);

    // A search: the same search again from its first page.
    server.QueueReply("friend", "find", FindReply(0, 3, 40001, 2));
    TypeSearch("wren");
    Answer();
    Click("Slot_FriendSearch_40002");
    // The refusal leaves the strip as it was, so 40001 can still be tapped in the next step.
    server.QueueReply("friend", "add", R"({"S":-3})");
    Answer();
    EXPECT_EQ(LastPopup(), GetText("ServerMessageHandlerFriend.0007"));
    EXPECT_FALSE(LoadingShown()) << "a refused add asks nothing more";
    Click("Slot_FriendSearch_40001");
    server.QueueReply("friend", "add",
                      R"({"S":0,"D":{)" + std::string(kStatus) +
                          R"(,"FRIEND_INFO":{"ACCOUNT_NO":40001,"TOWN_NO":41,"TOWN_LEVEL":3}}})");
    // Queued before Answer because the add reply itself triggers the search, and both exchanges
    // happen in that one call.
    server.QueueReply("friend", "find", FindReply(0, 1, 40002, 1));
    recorder.calls.clear();
    log = Answer();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"friend/add", "friend/find"}));
    EXPECT_EQ(Body(log[1], "n"), "wren");
    EXPECT_EQ(Body(log[1], "p"), "1");
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "close Loading"), 1);
    // The restarted search replaces the strip, so the added player 40001 is gone and 40002 moves
    // to the first place.
    EXPECT_EQ(Units(), (std::vector<std::pair<int32_t, int32_t>>{{40002, 0}}));

    // A slot name that is no account number sends nothing.
    Click("Slot_FriendSearch_4x");
    Click("Slot_FriendSearch_");
    EXPECT_TRUE(Answer().empty());
}

TEST_F(FriendSearchScreen, ARemovalAndAnAccountChangeForgetTheList) {
    OpenWithRecommendations();
    server.QueueReply("friend", "find", FindReply(0, 3, 40001, 2));
    TypeSearch("wren");
    Answer();
    Hide(SceneFriendSearch::kName);
    // Text typed but not searched lives in the input bridge, apart from the screen's "wren". Both
    // are filled before the reset, so each check below has something to lose.
    Click("InputPanel_FriendSearch");
    ASSERT_TRUE(Input().TypeText("typed"));

    ForgetAccountState();
    EXPECT_FALSE(Search().paging.loaded);
    EXPECT_FALSE(Search().paging.appending);
    EXPECT_TRUE(Search().paging.cachedEntries.empty());
    EXPECT_EQ(Search().paging.lastPage, 0);
    EXPECT_EQ(Search().searchText, "");
    EXPECT_EQ(Input().Text(TextField::FriendSearch), "");

    // The reset has just cleared this flag; without setting it again, the last check would pass
    // whatever the removal did.
    Search().paging.loaded = true;
    // The removal reply carries no account number, so the account is noted before the request goes
    // out for the reply to act on.
    Field().FriendList().NoteRemoval(40001);
    server.QueueReply("friend", "remove", R"({"S":0,"D":{)" + std::string(kStatus) + "}}");
    ASSERT_EQ(RequestFriendRemove(40001), 1);
    Answer();
    EXPECT_FALSE(Search().paging.loaded) << "the list asks the server again when next shown";
}

}  // namespace friend_search_test
