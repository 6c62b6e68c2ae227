// The gift box as a player meets it: the sample login with presents switched on, the HUD's gift
// button tapped through the production touch path, a present taken through its confirmation (OK
// tapped twice, taken once), the friend gifts' tab and a friend gift taken with one tap; and a new
// player's welcome gift, which the stock login announces with the box's mark and the box holds. A
// present's dragon comes as an egg, ready to hatch, in the hatchery the server keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Graphics/RgbaImage.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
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

const GiftboxEntry* PresentNumbered(const SceneGiftbox& box, int32_t no) {
    const auto found = std::ranges::find(box.presents, no, &GiftboxEntry::no);
    return found != box.presents.end() ? &*found : nullptr;
}

// The number of the box's present that the welcome event gave, or -1 while no loaded page holds it.
int32_t WelcomePresentNo(const SceneGiftbox& box) {
    for (const GiftboxEntry& present : box.presents) {
        if (present.message == "欢迎礼" && present.kind == 5 && present.refId == 0) return present.no;
    }
    return -1;
}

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
    EXPECT_TRUE(
        MatchesGoldenImage(DecodeImage(ReadWholeFile(presents), presents), "gifts/giftbox_presents.png"));

    // The first present, fifty rubies from 米娅: confirmed first, then taken once.
    const int32_t cash = own.cash;
    ASSERT_TRUE(game.Tap("AcceptGift_11"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftPopup::kName));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 0) << "nothing before OK";
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.AcceptPopup").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return PresentNumbered(box, 11) != nullptr && PresentNumbered(box, 11)->accepted && Idle(); }));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 1) << "two taps, one present";
    EXPECT_EQ(LastNumberSent(game, "inven/present_accept"), 11);
    EXPECT_EQ(own.cash, cash + 50);
    const UIElement* unit =
        box.presentPanel != nullptr ? box.presentPanel->GetChild("Unit_Giftbox_11") : nullptr;
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->GetChild("AcceptGift")->IsRender());
    EXPECT_TRUE(unit->GetChild("DeleteGift")->IsRender());
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.PresentTaken").empty());

    // A little dragon from 米娅: it comes as an egg ready to hatch, in the town's hatchery at once.
    const size_t lairsBefore = own.lairs.size();
    ASSERT_EQ(ScrollToPresent(game, [] { return 20; }), 20);
    ASSERT_TRUE(game.Tap("AcceptGift_20"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftPopup::kName));
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    const auto dragonTaken = [&] {
        for (const GiftboxEntry& present : box.presents) {
            if (present.no == 20) return present.accepted;
        }
        return false;
    };
    ASSERT_TRUE(game.WaitUntil([&] { return dragonTaken() && Idle(); }));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 2) << "two taps, one present";
    const auto egg = std::find_if(own.lairs.begin(), own.lairs.end(), [](const auto& lair) {
        return lair.second.race == 0 && lair.second.level == 3;
    });
    ASSERT_NE(egg, own.lairs.end()) << "the gift's western dragon, level 3, waits in a lair";
    // Ready by the server's own clock: the fixed-step clock of the test lags the wall clock the
    // server reads whenever frames run slower than 16 ms (a sanitizer build on busy cores).
    EXPECT_LE(egg->second.completeTimeMs, ServerClockMilliseconds()) << "ready to hatch";
    EXPECT_GT(own.lairs.size(), lairsBefore);
    EXPECT_EQ(GetUserSetting("lair"), "n") << "the lair balloon shows a new egg";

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
        // The hatchery the town shows is the one the server keeps, the gift's egg in it.
        const std::unique_ptr<PropertyTree> lairs = player.Send("lair", "list", "{}");
        ASSERT_NE(lairs->GetObject("D"), nullptr);
        std::vector<int32_t> kept;
        for (int i = 0, size = lairs->GetObject("D")->GetArraySize("LAIR_LIST"); i < size; ++i)
            kept.push_back(lairs->GetObject("D")->GetObject("LAIR_LIST", i)->GetInt("LAIR_NO"));
        EXPECT_EQ(kept, own.lairNoList);
        const std::unique_ptr<PropertyTree> gifts = player.Send("inven", "kakao_list", R"({"n":0})");
        ASSERT_NE(gifts->GetObject("D"), nullptr);
        EXPECT_EQ(gifts->GetObject("D")->GetArraySize("KAKAO_INVENTORY"), 4);
        EXPECT_EQ(gifts->GetObject("D")->GetObject("KAKAO_INVENTORY", 0)->GetInt("NO"), 6);
    }

    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

// A new player (the stock login of a new town) finds the gift box on the field with its new-gift
// mark; the box holds the welcome gift, which OK tapped twice in one frame takes once: the gold
// reaches the town, the HUD and the server's store, and the server refuses it a second time.
TEST(GiftboxScenario, ANewPlayersWelcomeGiftWaitsInTheBoxAndIsTakenOnce) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const UIElement* giftButton = game.FindWidget("GiftboxPanel_MainField");
    ASSERT_NE(giftButton, nullptr);
    EXPECT_TRUE(giftButton->IsRender()) << "the login says the box is there";
    EXPECT_TRUE(GetSceneMainField()->Marks().IsSet(FieldMarks::kNewGift)) << "the login's new-gift mark";
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.WelcomeMark").empty());
    const int32_t gold = own.gold;
    const int32_t cash = own.cash;

    ASSERT_TRUE(game.Tap("GiftboxPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftbox::kName));
    SceneGiftbox& box = SceneGiftbox::Get();
    ASSERT_TRUE(game.WaitUntil([&] { return box.presentsLoaded && Idle(); }));
    const int32_t no = ScrollToPresent(game, [&] { return WelcomePresentNo(box); });
    ASSERT_GT(no, 0) << "the box holds the welcome gift";
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.WelcomeInBox").empty());

    const std::string take = "AcceptGift_" + std::to_string(no);
    ASSERT_TRUE(game.Tap(take.c_str()));
    ASSERT_TRUE(game.WaitForScene(SceneGiftPopup::kName));
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    const auto taken = [&] {
        for (const GiftboxEntry& present : box.presents) {
            if (present.no == no) return present.accepted;
        }
        return false;
    };
    ASSERT_TRUE(game.WaitUntil([&] { return taken() && Idle(); }));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 1) << "two taps, one present";
    EXPECT_EQ(LastNumberSent(game, "inven/present_accept"), no);
    EXPECT_EQ(own.gold, gold + 1000);
    EXPECT_EQ(own.cash, cash);
    const UIElement* unit = box.presentPanel != nullptr
                                ? box.presentPanel->GetChild("Unit_Giftbox_" + std::to_string(no))
                                : nullptr;
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->GetChild("AcceptGift")->IsRender());
    EXPECT_TRUE(unit->GetChild("DeleteGift")->IsRender());
    EXPECT_FALSE(game.SaveShot("GiftboxScenario.WelcomeTaken").empty());

    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_NE(game.FindWidget("money"), nullptr);
    EXPECT_EQ(game.FindWidget("money")->GetText(), FormatNumberWithCommas(gold + 1000, kNumberPlain));

    // The server keeps it: the gold in the account, the present taken, and no second credit.
    StoreSession player{*game.Server()};
    const std::unique_ptr<PropertyTree> login = LogIn(player, TandrelManager::Get().memberNo);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Gold(*login), own.gold);
    EXPECT_EQ(login->GetInt("T", 3), own.cash);
    const std::string body = "{\"n\":" + std::to_string(no) + "}";
    EXPECT_EQ(player.Send("inven", "present_accept", body)->GetInt("S"), -2) << "taken once";
    EXPECT_EQ(Gold(*LogIn(player, TandrelManager::Get().memberNo)), own.gold);
}

}  // namespace giftbox_scenario
