// The friend screen as a player meets it: opened after a purchase from the field's friend list on
// its search tab with the recommended players (the HUD's money still the store's), a name typed and
// searched (only players of that name listed), a player added (tapped twice, added once) with the
// visit offer answered, the friend tab listing the game-service friend who plays,
// and a present sent there (the inventory fetched once, the send button tapped twice, sent once)
// with its reward shown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Graphics/RgbaImage.h"
#include "Platform/LocalGameService.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/GameServiceDouble.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace kakao_friend_scenario {

bool Idle() { return !SceneManager::Get().IsSceneShown("Loading"); }

std::string BodyOf(const ServerLogEntry* entry, const char* key) {
    PropertyTree body;
    if (entry == nullptr || !body.Parse(entry->Field("j"))) return "?";
    return body.GetString(key);
}

int32_t NumberOf(const ServerLogEntry* entry, const char* key) {
    PropertyTree body;
    return entry != nullptr && body.Parse(entry->Field("j")) ? body.GetInt(key) : -1000;
}

// The sample player with 米娅, a game-service friend who plays, taps from the field's friend list
// into the friend screen; true once its search tab shows the recommendations. `during` runs before
// the first tap.
bool EnterFriendScreen(ScenarioDriver& game, const std::function<void()>& during = {}) {
    if (!StartWithAPlayingPlatformFriend(game)) return false;
    if (during) during();
    return OpenFriendScreen(game);
}

// Gold and rubies as the store keeps them, the own town's and the HUD's.
struct Money {
    int gold, cash;
    bool operator==(const Money&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Money& money) {
        return out << money.gold << " gold, " << money.cash << " rubies";
    }
};
// The queued login plays the sample account, whose member number is its own.
Money StoredMoney(ScenarioDriver& game) {
    StoreSession player{*game.Server()};
    const std::unique_ptr<PropertyTree> town = LogIn(player, GameStateManager::Get().ownAccountNo);
    if (town == nullptr) return {-1, -1};
    const std::vector<int> status = StatusSlots(*town);
    return {status.at(2), status.at(3)};
}
Money OwnMoney() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? Money{own->gold, own->cash} : Money{-1, -1};
}
Money HudMoney(ScenarioDriver& game) {
    const UIElement* gold = game.FindWidget("money");
    const UIElement* cash = game.FindWidget("cash_count");
    if (gold == nullptr || cash == nullptr) return {-1, -1};
    const auto number = [](std::string text) {
        std::erase(text, ',');
        return text.empty() ? -1 : std::stoi(text);
    };
    return {number(gold->GetText()), number(cash->GetText())};
}

TEST(KakaoFriendScenario, TheFriendScreenSearchesAddsOnceAndStartsAPresentOnce) {
    constexpr int32_t kRedDragonRow = 2001;  // a shop dragon, bought for gold
    ScenarioDriver game;
    Money bought{};
    // A purchase first, so that the player's money is no sample's.
    ASSERT_TRUE(EnterFriendScreen(game, [&] {
        ASSERT_GT(BuyShopDragon(game, kRedDragonRow), 0);
        ASSERT_TRUE(BackToField(game));
        bought = StoredMoney(game);
        EXPECT_EQ(OwnMoney(), bought);
    }));
    GameStateManager& state = GameStateManager::Get();
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    EXPECT_EQ(screen.currentTab, SceneKakaoFriend::kSearchTab);
    EXPECT_EQ(CountRequests(game, "friend/recommend"), 1) << "the first opening asks once";
    // Every reply carries the player's own money, so the lists leave it as the store keeps it.
    EXPECT_EQ(StoredMoney(game), bought);
    EXPECT_EQ(OwnMoney(), bought);
    ASSERT_NE(screen.searchPanel, nullptr);
    EXPECT_NE(screen.searchPanel->GetChild("Slot_FriendSearch_30001"), nullptr);
    EXPECT_FALSE(game.SaveShot("KakaoFriendScenario.Recommended").empty());
    ExpectWhiteTextField(game, "InputPanel_KakaoFriend");
    // The empty search field asks for a name; what is typed then takes the hint's place.
    const UIElement* field = game.FindWidget("InputPanel_KakaoFriend");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetChild("txt_input"), nullptr);
    EXPECT_EQ(field->GetChild("txt_input")->GetText(), ::GetText("SceneFriendSearch", 6));

    // A name typed into the search field and searched: page 1 of that name, the one page there is.
    ASSERT_TRUE(game.Tap("InputPanel_KakaoFriend"));
    ASSERT_TRUE(game.TypeText("小雀"));
    ASSERT_TRUE(game.StepFrames(1));
    EXPECT_EQ(field->GetChild("txt_input")->GetText(), "小雀");
    ASSERT_TRUE(game.Tap("SearchButton_KakaoFriend"));
    ASSERT_TRUE(game.WaitUntil([&] {
        return CountRequests(game, "friend/find") >= 1 &&
               screen.searchPaging.lastPageAsked == screen.searchPaging.lastPage &&
               !screen.searchPaging.requesting && Idle();
    }));
    {
        std::vector<std::pair<std::string, int32_t>> finds;
        for (const ServerLogEntry& entry : game.Server()->Log()) {
            if (entry.Action() == "friend/find")
                finds.emplace_back(BodyOf(&entry, "n"), NumberOf(&entry, "p"));
        }
        EXPECT_EQ(finds, (std::vector<std::pair<std::string, int32_t>>{{"小雀", 1}}));
    }
    ASSERT_NE(screen.searchPanel, nullptr);
    ASSERT_NE(screen.searchPanel->GetChild("Slot_FriendSearch_30004"), nullptr);
    {
        // Only 小雀: not 小雀儿 (30005), whose name merely begins with hers, nor the recommendations.
        std::vector<UIElement*> units;
        screen.searchPanel->GetChildren(units);
        std::vector<std::string> listed;
        for (const UIElement* unit : units) {
            if (unit->GetName().starts_with("Slot_FriendSearch_")) listed.push_back(unit->GetName());
        }
        EXPECT_EQ(listed, std::vector<std::string>{"Slot_FriendSearch_30004"});
    }
    EXPECT_FALSE(game.SaveShot("KakaoFriendScenario.Found").empty());
    EXPECT_EQ(OwnMoney(), bought);

    // 小雀 added with two quick taps: one request, and the visit offer answered "later".
    ASSERT_TRUE(TapWidgetTwice(game, "Slot_FriendSearch_30004"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(CountRequests(game, "friend/add"), 1) << "two taps, one request";
    {
        const std::vector<ServerLogEntry> log = game.Server()->Log();
        EXPECT_EQ(NumberOf(LastRequest(log, "friend/add"), "a"), 30004);
    }
    EXPECT_FALSE(game.SaveShot("KakaoFriendScenario.Added").empty());
    ASSERT_NE(state.GetTown(30004), nullptr);
    EXPECT_TRUE(state.GetTown(30004)->isFriend) << "小雀 is a friend of the player";
    ASSERT_TRUE(game.Tap("Button_Popup_1"));
    ASSERT_TRUE(game.WaitForScene(SceneKakaoFriend::kName));

    // The friend tab: the game-service friends asked by member number, 米娅 listed with her present.
    ASSERT_TRUE(game.Tap("AddTab_KakaoFriend"));
    ASSERT_TRUE(
        game.WaitUntil([&] { return screen.friendListLoaded && screen.friendPanel != nullptr && Idle(); }));
    {
        const std::vector<ServerLogEntry> log = game.Server()->Log();
        EXPECT_EQ(BodyOf(LastRequest(log, "friend/kakao_friend_list"), "m"), "220");
    }
    UIElement* mira = screen.friendPanel->GetChild("Slot_FriendAdd_20002");
    ASSERT_NE(mira, nullptr);
    EXPECT_TRUE(mira->GetChild("btn_send_present")->IsRender());
    ASSERT_TRUE(game.StepFrames(2));
    const std::string friends = game.SaveShot("KakaoFriendScenario.FriendTab");
    ASSERT_FALSE(friends.empty());
    EXPECT_TRUE(
        MatchesGoldenImage(DecodeImage(ReadWholeFile(friends), friends), "field/kakao_friend_tab.png"));

    // A present to 米娅: the held items are fetched first, once for two taps, and the room check
    // then opens the present popup for her.
    ASSERT_TRUE(TapWidgetTwice(game, "Slot_FriendAdd_20002"));
    ASSERT_TRUE(game.WaitForScene(SceneKakaoGiftPopup::kName));
    EXPECT_EQ(CountRequests(game, "inven/list"), 1) << "two taps, one inventory fetch";
    EXPECT_TRUE(state.inventoryLoaded);
    EXPECT_EQ(screen.presentTargetAccount, 20002);
    EXPECT_EQ(screen.presentTargetPlayerId, "g-mira");
    EXPECT_TRUE(SceneKakaoGiftPopup::Get().sendMode);
    EXPECT_EQ(SceneKakaoGiftPopup::Get().friendName, "米娅");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Inventory"))
        << "the fetch opens no inventory over the screen";
    EXPECT_FALSE(game.SaveShot("KakaoFriendScenario.PresentPopup").empty());

    // Sent with two quick taps: one present, then the sender's reward shown in the same popup.
    const int32_t hearts = state.GetMyTown()->hearts;
    ASSERT_TRUE(TapWidgetTwice(game, "btn_send"));
    ASSERT_TRUE(game.WaitUntil([&] {
        return CountRequests(game, "friend/kakao_present") >= 1 && Idle() &&
               SceneManager::Get().GetSceneNameFromTop(0) == SceneKakaoGiftPopup::kName;
    }));
    EXPECT_EQ(CountRequests(game, "friend/kakao_present"), 1) << "two taps, one present";
    {
        const std::vector<ServerLogEntry> log = game.Server()->Log();
        EXPECT_EQ(NumberOf(LastRequest(log, "friend/kakao_present"), "n"), 20002);
    }
    EXPECT_FALSE(SceneKakaoGiftPopup::Get().sendMode) << "the reward popup";
    EXPECT_TRUE(mira->GetChild("btn_left_time")->IsRender()) << "米娅's present cools down";
    EXPECT_EQ(state.GetMyTown()->hearts, hearts + 10) << "the sender's own reward";
    EXPECT_FALSE(game.SaveShot("KakaoFriendScenario.PresentReward").empty());
    {
        // What the server now holds: 小雀 among the player's friends, the present in 米娅's box.
        StoreSession player{*game.Server()}, friendMira{*game.Server()};
        // The queued login plays the sample account, whose member number is its own.
        ASSERT_NE(LogIn(player, state.ownAccountNo), nullptr);
        ASSERT_EQ(player.account, state.ownAccountNo);
        const std::unique_ptr<PropertyTree> friendList = player.Send("friend", "list", R"({"p":1})");
        bool wren = false;
        for (int i = 0, size = friendList->GetObject("D")->GetArraySize("FRIEND_LIST"); i < size; ++i)
            wren |= friendList->GetObject("D")->GetObject("FRIEND_LIST", i)->GetInt("ACCOUNT_NO") == 30004;
        EXPECT_TRUE(wren);
        ASSERT_NE(LogIn(friendMira, 220), nullptr);
        const std::unique_ptr<PropertyTree> gifts = friendMira.Send("inven", "kakao_list", R"({"n":0})");
        int fromPlayer = 0;
        for (int i = 0, size = gifts->GetObject("D")->GetArraySize("KAKAO_INVENTORY"); i < size; ++i)
            fromPlayer += gifts->GetObject("D")->GetObject("KAKAO_INVENTORY", i)->GetInt("FROM_ACCOUNT_NO") ==
                          state.ownAccountNo;
        EXPECT_EQ(fromPlayer, 2) << "the present's two friend gifts";
    }
    ASSERT_TRUE(game.Tap("btn_ok"));

    ASSERT_TRUE(game.WaitForScene(SceneKakaoFriend::kName));
    ASSERT_TRUE(game.Tap("CloseButton_KakaoFriend"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    // Back on the field the HUD reads the money the store keeps.
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_EQ(HudMoney(game), StoredMoney(game));
    EXPECT_EQ(OwnMoney(), StoredMoney(game));
}

// The friend screen's lists name no portrait file (a name carries a player's platform id) in the
// log, and the invitation tab's button asks the game service for its account page.
TEST(KakaoFriendScenario, NoPortraitNameIsLoggedAndTheInviteButtonAsksTheGameServiceForItsPage) {
    ScenarioDriver game;
    ASSERT_TRUE(EnterFriendScreen(game, [] { testing::internal::CaptureStdout(); }));
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    ASSERT_TRUE(game.Tap("AddTab_KakaoFriend"));
    ASSERT_TRUE(
        game.WaitUntil([&] { return screen.friendListLoaded && screen.friendPanel != nullptr && Idle(); }));
    ASSERT_TRUE(game.StepFrames(2));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("prof_"), std::string::npos) << log;
    ASSERT_NE(screen.friendPanel->GetChild("Slot_FriendAdd_20002"), nullptr);

    // Not signed in to the game service: its account page is asked of the service; the tab stays.
    auto service = std::make_shared<GameServiceDouble>();
    TandrelPlatformIOS::sharedInstance().SetGameService(service);
    ASSERT_TRUE(game.Tap("InviteTab_KakaoFriend"));
    ASSERT_TRUE(game.StepFrames(1));
    EXPECT_EQ(service->accountPageOpenings.load(), 1);
    EXPECT_EQ(screen.currentTab, SceneKakaoFriend::kFriendTab);
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneKakaoFriend::kName);
    TandrelPlatformIOS::sharedInstance().SetGameService(std::make_shared<LocalGameService>());
}

}  // namespace kakao_friend_scenario
