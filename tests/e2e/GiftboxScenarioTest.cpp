// The gift box as a player meets it: the sample login with presents switched on, the HUD's gift
// button tapped through the production touch path, a present taken through its confirmation (OK
// tapped twice, taken once), the friend gifts' tab and a friend gift taken with one tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GiftsLogin.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace giftbox_scenario {

int32_t NumberSent(const ServerLogEntry* entry) {
    PropertyTree body;
    return entry != nullptr && body.Parse(entry->Field("j")) ? body.GetInt("n") : -1000;
}

// The "n" of the newest request of the action the server logged.
int32_t LastNumberSent(ScenarioDriver& game, const std::string& action) {
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    return NumberSent(LastRequest(log, action));
}

bool Idle() { return !SceneManager::Get().IsSceneShown("Loading"); }

TEST(GiftboxScenario, APresentIsTakenOnceAfterItsConfirmationAndAFriendGiftWithOneTap) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    game.Server()->QueueReply("auth", "login", GiftsOnLoginReply());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();

    ASSERT_TRUE(game.Tap("GiftboxPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftbox::kName));
    SceneGiftbox& box = SceneGiftbox::Get();
    ASSERT_TRUE(game.WaitUntil([&] { return box.presentsLoaded && Idle(); }));
    const std::vector<ServerLogEntry> firstLog = game.Server()->Log();
    const ServerLogEntry* firstPage = LastRequest(firstLog, "inven/present_list");
    ASSERT_NE(firstPage, nullptr);
    EXPECT_EQ(NumberSent(firstPage), 0);
    EXPECT_EQ(box.presents.size(), 10u) << "one page of the sample server's fourteen";
    const std::string presents = game.SaveShot("GiftboxScenario.Presents");
    ASSERT_FALSE(presents.empty());
    EXPECT_TRUE(MatchesGoldenImage(DecodeImage(ReadWholeFile(presents), presents), "gifts/giftbox_presents.png"));

    // The first present, fifty rubies from Mira: confirmed first, then taken once.
    const int32_t cash = own.cash;
    ASSERT_TRUE(game.Tap("AcceptGift_11"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftPopup::kName));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 0) << "nothing before OK";
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.AcceptPopup").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    ASSERT_TRUE(game.WaitUntil([&] { return !box.presents.empty() && box.presents.front().accepted && Idle(); }));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 1) << "two taps, one present";
    EXPECT_EQ(LastNumberSent(game, "inven/present_accept"), 11);
    EXPECT_EQ(own.cash, cash + 50);
    const UIElement* unit = box.presentPanel != nullptr ? box.presentPanel->GetChild("Unit_Giftbox_11") : nullptr;
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->GetChild("AcceptGift")->IsRender());
    EXPECT_TRUE(unit->GetChild("DeleteGift")->IsRender());
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.PresentTaken").empty());

    // The friend gifts: their own first page, and a gift taken at once, leaving the list.
    ASSERT_TRUE(game.Tap("KakaoGiftTabBottom"));
    ASSERT_TRUE(game.WaitUntil([&] { return box.friendGiftsLoaded && Idle(); }));
    EXPECT_EQ(LastNumberSent(game, "inven/kakao_list"), 0);
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.FriendGifts").empty());
    const int32_t hearts = own.hearts;
    ASSERT_TRUE(game.Tap("Unit_KakaoGiftbox_5"));
    ASSERT_TRUE(game.WaitUntil([&] { return box.friendGifts.size() == 4u && Idle(); }));
    EXPECT_EQ(LastNumberSent(game, "inven/kakao_accept"), 5);
    EXPECT_EQ(own.hearts, hearts + 10);
    EXPECT_EQ(game.FindWidget("Unit_KakaoGiftbox_5"), nullptr);

    // The server holds what the player now has: the present taken, the friend gift gone, the
    // rubies and hearts in the account.
    {
        StoreSession player{*game.Server()};
        // The queued login plays the sample account, whose member number is its own.
        const std::unique_ptr<PropertyTree> login = LogIn(player, GameStateManager::Get().ownAccountNo);
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(player.account, GameStateManager::Get().ownAccountNo);
        EXPECT_EQ(login->GetInt("T", 3), own.cash);
        EXPECT_EQ(login->GetInt("T", 5), own.hearts);
        const std::unique_ptr<PropertyTree> page = player.Send("inven", "present_list", R"({"n":0})");
        ASSERT_NE(page->GetObject("D"), nullptr);
        EXPECT_EQ(page->GetObject("D")->GetObject("PRESENTS", 0)->GetInt("NO"), 11);
        EXPECT_EQ(page->GetObject("D")->GetObject("PRESENTS", 0)->GetString("IS_ACCEPT"), "Y");
        const std::unique_ptr<PropertyTree> gifts = player.Send("inven", "kakao_list", R"({"n":0})");
        ASSERT_NE(gifts->GetObject("D"), nullptr);
        EXPECT_EQ(gifts->GetObject("D")->GetArraySize("KAKAO_INVENTORY"), 4);
        EXPECT_EQ(gifts->GetObject("D")->GetObject("KAKAO_INVENTORY", 0)->GetInt("NO"), 6);
    }

    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

}  // namespace giftbox_scenario
