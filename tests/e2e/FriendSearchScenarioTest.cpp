// The friend search screen as a player meets it (nothing in the game opens it: the test opens it
// by name over the town field): the recommendations on arrival, a name typed through the keyboard
// path and searched from its first page, the strip paged on, and a found player tapped twice and
// asked to be a friend once; a player whose friend list is full is told so and keeps the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/RgbaImage.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace friend_search_scenario {

// The requests of the action the server logged, each as its "n" and "p" (or "a") members.
std::vector<std::string> Sent(ScenarioDriver& game, const std::string& action) {
    std::vector<std::string> sent;
    for (const ServerLogEntry& entry : game.Server()->Log()) {
        PropertyTree body;
        if (entry.Action() != action || !body.Parse(entry.Field("j"))) continue;
        sent.push_back(body.HasKey("a") ? std::to_string(body.GetInt("a"))
                                        : body.GetString("n") + ":" + std::to_string(body.GetInt("p")));
    }
    return sent;
}

std::string FoundRow(int32_t account, int32_t level, const char* name, int32_t race) {
    return R"({"ACCOUNT_NO":)" + std::to_string(account) + R"(,"TOWN_LEVEL":)" + std::to_string(level) +
           R"(,"TANDREL_INFO":{"NickName":")" + name + R"(","MemberNo":)" + std::to_string(account) +
           R"(,"ThirdPartyUserId":""},"MASTER_DRAGON":{"NO":)" + std::to_string(account) + R"(,"RACE":)" +
           std::to_string(race) + R"(,"LEVEL":5}})";
}

bool Idle() { return !SceneManager::Get().IsSceneShown("Loading"); }

TEST(FriendSearchScenario, ATypedNameIsSearchedPagedAndAFoundPlayerAskedOnce) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneFriendSearch& search = SceneFriendSearch::Get();

    SceneManager::Get().OpenScene(SceneFriendSearch::kName);
    ASSERT_TRUE(game.WaitForScene(SceneFriendSearch::kName));
    ASSERT_TRUE(game.WaitUntil([&] { return search.paging.loaded && Idle(); }));
    EXPECT_EQ(CountRequests(game, "friend/recommend"), 1);
    EXPECT_NE(game.FindWidget("Slot_FriendSearch_30001"), nullptr);
    EXPECT_FALSE(game.SaveShot("FriendSearchScenario.Recommended").empty());
    ExpectWhiteTextField(game, "InputPanel_FriendSearch");

    // Two pages of the search: the first does not fill the strip, so the second follows.
    const std::string status = R"("T":[5,120,5000,50,20,100,-1,1,0])";
    game.Server()->QueueReply("friend", "find",
                              R"({"S":0,"D":{)" + status + R"(,"MAX_PAGE":2,"LIST":[)" +
                                  FoundRow(30004, 6, "小雀", 0) + "," + FoundRow(30005, 3, "小雀儿", 1) +
                                  "]}}");
    game.Server()->QueueReply("friend", "find",
                              R"({"S":0,"D":{)" + status + R"(,"MAX_PAGE":2,"PAGE":2,"LIST":[)" +
                                  FoundRow(30006, 9, "小雀子", 0) + "]}}");
    ASSERT_TRUE(game.Tap("InputPanel_FriendSearch"));
    ASSERT_TRUE(game.TypeText("小雀"));
    ASSERT_TRUE(game.Tap("SearchButton_FriendSearch"));
    ASSERT_TRUE(game.WaitUntil([&] { return search.paging.shownCount == 3 && Idle(); }));
    EXPECT_EQ(Sent(game, "friend/find"), (std::vector<std::string>{"小雀:1", "小雀:2"}));
    for (const char* unit : {"Slot_FriendSearch_30004", "Slot_FriendSearch_30005", "Slot_FriendSearch_30006"})
        EXPECT_NE(game.FindWidget(unit), nullptr) << unit;
    EXPECT_EQ(game.FindWidget("Slot_FriendSearch_30001"), nullptr)
        << "the search replaced the recommendations";
    const std::string found = game.SaveShot("FriendSearchScenario.Found");
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(
        MatchesGoldenImage(DecodeImage(ReadWholeFile(found), found), "friends/friend_search_found.png"));

    // The player tapped twice: the second tap lands on the wait, so one request goes out. The
    // added friend's reply searches the same name again from its first page.
    ASSERT_TRUE(TapWidgetTwice(game, "Slot_FriendSearch_30004"));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "friend/add") == 1 && Idle(); }));
    // The search again, and its strip paged on to the search's last page behind the popup.
    const auto settled = [&] {
        return Sent(game, "friend/find").size() >= 3 && !search.paging.requesting &&
               search.paging.lastPageAsked >= search.paging.lastPage && Idle();
    };
    ASSERT_TRUE(game.WaitUntil(settled));
    EXPECT_EQ(Sent(game, "friend/add"), std::vector<std::string>{"30004"});
    EXPECT_EQ(Sent(game, "friend/find").at(2), "小雀:1");
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_FALSE(game.SaveShot("FriendSearchScenario.Added").empty());
    ASSERT_NE(GameStateManager::Get().GetTown(30004), nullptr);
    EXPECT_TRUE(GameStateManager::Get().GetTown(30004)->isFriend);
    {
        // The server keeps 小雀 among the player's friends.
        StoreSession player{*game.Server()};
        ASSERT_NE(LogIn(player, TandrelManager::Get().memberNo), nullptr);
        ASSERT_EQ(player.account, GameStateManager::Get().ownAccountNo) << "the player's own account";
        const std::unique_ptr<PropertyTree> friends = player.Send("friend", "list", R"({"p":1})");
        bool wren = false;
        for (int i = 0, size = friends->GetObject("D")->GetArraySize("FRIEND_LIST"); i < size; ++i)
            wren |= friends->GetObject("D")->GetObject("FRIEND_LIST", i)->GetInt("ACCOUNT_NO") == 30004;
        EXPECT_TRUE(wren);
    }
    ASSERT_TRUE(game.Tap("Button_Popup_1"));
    ASSERT_TRUE(game.WaitForScene(SceneFriendSearch::kName));
    EXPECT_EQ(CountRequests(game, "friend/add"), 1);

    ASSERT_TRUE(game.Tap("CloseButton_FriendSearch"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

// The player's own friends as the store lists them.
std::vector<int32_t> StoredFriends(const StoreSession& player) {
    std::vector<int32_t> friends;
    const std::unique_ptr<PropertyTree> list = player.Send("friend", "list", R"({"p":1})");
    const PropertyTree* data = list->GetObject("D");
    for (int i = 0, size = data != nullptr ? data->GetArraySize("FRIEND_LIST") : 0; i < size; ++i)
        friends.push_back(data->GetObject("FRIEND_LIST", i)->GetInt("ACCOUNT_NO"));
    return friends;
}

TEST(FriendSearchScenario, APlayerWithAFullFriendListIsToldSoAndAddsNobody) {
    constexpr size_t kMaxFriends = 50;
    constexpr int32_t kTao = 30003;  // recommended, and not yet a friend
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The player's list filled up on the server by new players of the store.
    StoreSession player{*game.Server()};
    ASSERT_NE(LogIn(player, TandrelManager::Get().memberNo), nullptr);
    StoreSession newcomer{*game.Server()};
    for (int32_t member = 710001; StoredFriends(player).size() < kMaxFriends; ++member) {
        ASSERT_NE(LogIn(newcomer, member), nullptr);
        ASSERT_EQ(
            player.Send("friend", "add", R"({"a":)" + std::to_string(newcomer.account) + "}")->GetInt("S"),
            0);
    }
    game.Server()->Clear();  // from here on, the log holds what the game sends

    SceneFriendSearch& search = SceneFriendSearch::Get();
    SceneManager::Get().OpenScene(SceneFriendSearch::kName);
    ASSERT_TRUE(game.WaitForScene(SceneFriendSearch::kName));
    ASSERT_TRUE(game.WaitUntil([&] { return search.paging.loaded && Idle(); }));
    ASSERT_NE(game.FindWidget("Slot_FriendSearch_30003"), nullptr);
    ASSERT_TRUE(TapWidgetTwice(game, "Slot_FriendSearch_30003"));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "friend/add") == 1 && Idle(); }));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    const PopupRequest* told = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->message, "你的好友已满，无法添加。");
    EXPECT_FALSE(game.SaveShot("FriendSearchScenario.FullList").empty());
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(CountRequests(game, "friend/add"), 1);
    const TownObject* tao = GameStateManager::Get().GetTown(kTao);
    EXPECT_TRUE(tao == nullptr || !tao->isFriend);
    const std::vector<int32_t> kept = StoredFriends(player);
    EXPECT_EQ(kept.size(), kMaxFriends);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), kTao), 0);
}

}  // namespace friend_search_scenario
