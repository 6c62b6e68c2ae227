// Breeding as a player meets it, from the town field of the sample town reached through the real
// launch and login against the local test server: a dragon's menu opens the mating request screen,
// the player pages to an own dragon, and the partner that still rests shows its rest and offers no
// mating; the lair building opens the hatchery, one egg hatches at once
// for its recomputed price, another is dropped, and the ready hatchling is named and set down on the field.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/WidgetBoxes.h"

namespace {

TownObject& BreedingTown() { return *GameStateManager::Get().GetMyTown(); }

std::string WidgetText(ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget ? widget->GetText() : std::string("(none)");
}

// Reads the body of the newest logged request of the action; false when there is none.
bool LoggedBody(ScenarioDriver& game, const std::string& action, PropertyTree& body) {
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, action);
    return sent != nullptr && body.Parse(sent->Field("j"));
}

// The sample login with two dragons of the town named after the player, who took the nickname "Ava"
// at the start ("Ava1" and "Ava2"), and the one in the dragon inventory "Ava3": a hatchling's
// offered name takes the first number that no dragon on the field holds; the inventory's names do
// not count.
std::string LoginWithThePlayersNamesTaken() {
    std::string reply = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::pair<std::string, std::string> renames[] = {
        {R"("NAME": "疾风")", R"("NAME": "Ava1")"},
        {R"("NO": 13, "NAME": "小不点")", R"("NO": 13, "NAME": "Ava2")"},
        {R"("NAME": "青苔")", R"("NAME": "Ava3")"},
    };
    for (const auto& rename : renames) {
        const size_t at = reply.find(rename.first);
        if (at == std::string::npos) return "";
        reply.replace(at, rename.first.size(), rename.second);
    }
    return reply;
}

// Answers the two-button popup on top with its first button.
bool ConfirmPopup(ScenarioDriver& game) {
    return game.WaitForScene("Popup", 60) && game.Tap("Button_Popup_0");
}

TEST(BreedingScenario, ARestingPartnersRestIsShownAndTheHatcherysEggsHatchDropAndPlace) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    const std::string login = LoginWithThePlayersNamesTaken();
    ASSERT_FALSE(login.empty()) << "the sample login lost a dragon this test renames";
    game.Server()->QueueReply("auth", "login", login);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_EQ(BreedingTown().nickname, "Ava") << "the nickname typed at the start";
    ASSERT_TRUE(OpenADragonMenu(game));
    SceneMainField& field = *GetSceneMainField();
    const int32_t partner = field.Selection().DragonNo();
    const RanchOnTileObjectInstance* sprite =
        field.Objects().GetObjectById(field.DragonSprites().IdOf(partner));
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(TapObjectPanelButton(game, *sprite, SceneMainField::kDragonBalloonName,
                                     "MateRequestPanel_DragonPanel", 1));
    ASSERT_TRUE(game.WaitForScene(SceneMatingRequest::kSceneName));
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    EXPECT_EQ(screen.targetDragonNo, partner);
    ASSERT_TRUE(game.Tap("MyLeftButton_MatingRequest"));
    ASSERT_TRUE(game.StepFrames(2));
    const auto count = static_cast<int32_t>(screen.myDragonNos.size());
    EXPECT_EQ(WidgetText(game, "txt_dragon_index"), std::to_string(count) + " / " + std::to_string(count))
        << "left from the first dragon goes to the last";
    const int32_t own = screen.myDragonNos.back();
    ASSERT_NE(own, partner);
    EXPECT_FALSE(game.SaveShot("BreedingScenario.MatingRequest").empty());
    {
        // The help button stands inside the window, clear of the tip bars (the second one shows with
        // a parts-grade hint) and of every other button the screen can show.
        const UIElement* help = game.FindWidget("btn_help");
        ASSERT_NE(help, nullptr);
        const UIRect helpBox = ScreenBox(*help);
        EXPECT_TRUE(BoxInside(helpBox, ScreenBox(*game.FindWidget("Background_MatingRequest")), 16));
        for (const char* name :
             {"img_bg_tip_0", "img_bg_tip_1", "RequestButton_MatingRequest", "UnlockButton_MatingRequest",
              "btn_parts_grade", "CancelButton_MatingRequest", "CloseButton_MatingRequest",
              "MyDragonPanel_MatingRequest", "FriendDragonPanel_MatingRequest"}) {
            const UIElement* other = SceneManager::FindChildByName(&screen, name, true);
            ASSERT_NE(other, nullptr) << name;
            EXPECT_FALSE(BoxesMeet(helpBox, ScreenBox(*other))) << "the help button lies over " << name;
        }
    }

    // The partner rests for two hours yet (the sample's stamp moved to the login): the screen shows
    // its rest from the town's records, as it shows the own dragon's, and offers to end the rests
    // instead of a mating the server would refuse.
    ASSERT_GT(BreedingTown().GetDragonData(partner)->matingCooldownEndMs, GetServerTimeMs() + 3600000);
    EXPECT_EQ(game.FindWidget("RequestButton_MatingRequest"), nullptr);
    EXPECT_NE(game.FindWidget("UnlockButton_MatingRequest"), nullptr);
    const UIElement* partnerRest = SceneManager::FindChildByName(
        screen.GetChild("FriendDragonPanel_MatingRequest"), "remain_time", true);
    ASSERT_NE(partnerRest, nullptr);
    EXPECT_TRUE(partnerRest->IsRender());
    EXPECT_FALSE(game.SaveShot("BreedingScenario.PartnerRests").empty());
    ASSERT_TRUE(game.Tap("CloseButton_MatingRequest"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));

    const RanchOnTileObjectInstance* lair = field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    ASSERT_NE(lair, nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *lair, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitUntil(
        [] {
            return SceneMatingResult::Get().pageList.size() == 2 && !SceneManager::Get().IsOnStack("Loading");
        },
        300));
    PropertyTree listed;
    ASSERT_TRUE(LoggedBody(game, "lair/list", listed));
    EXPECT_EQ(listed.GetInt("p"), 1);
    EXPECT_EQ(listed.GetString("c"), "all");
    EXPECT_EQ(WidgetText(game, "result_index"), "孵化场 ( 1 / 2 )");
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("BreedingScenario.Hatchery").empty());
    // Each parent stands inside its card and fills a good part of it, not a small figure at its foot.
    for (const auto& [card, parent] : {std::pair{"MyDragon_MatingResult", "MyDragon_Sprite"},
                                       std::pair{"YouDragon_MatingResult", "YouDragon_Sprite"}}) {
        const UIElement* frame = game.FindWidget(card);
        auto* box = dynamic_cast<UISpriteBox*>(game.FindWidget(parent));
        ASSERT_TRUE(frame != nullptr && box != nullptr) << card;
        const UIRect drawn = DrawnSpriteBox(*box);
        const UIRect held = ScreenBox(*frame);
        EXPECT_TRUE(BoxInside(drawn, held, 16)) << parent << " reaches past its card";
        EXPECT_GE(drawn.height * 5, held.height * 2)
            << parent << " is " << drawn.height << " px tall in a card of " << held.height;
    }

    // The first egg hatches at once for the price worked out again when the answer comes.
    const int32_t waiting = SceneMatingResult::Get().GetCurrentLairNo();
    ASSERT_NE(game.FindWidget("UnlockButton_MatingResult"), nullptr);
    const int32_t cash = BreedingTown().cash;
    ASSERT_TRUE(game.Tap("UnlockButton_MatingResult"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    const int32_t shownPrice = SceneMatingResult::Get().hatchNowPrice;
    ASSERT_TRUE(ConfirmPopup(game));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return BreedingTown().lairs.at(waiting).completeTimeMs <= GetServerTimeMs(); }, 300))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    PropertyTree unlocked;
    ASSERT_TRUE(LoggedBody(game, "lair/unlock", unlocked));
    const int32_t price = unlocked.GetInt("c");
    EXPECT_EQ(price, shownPrice) << "the price on the button, worked out again at the answer";
    EXPECT_GE(price, CashToFinishTimer(1799, GameStateManager::Get().constants.lairUnlockWeight))
        << "the egg's 1,800 s or so";
    EXPECT_EQ(BreedingTown().cash, cash - price) << "the server took the price the client worked out";
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("PlaceButton_MatingResult") != nullptr; }, 30))
        << "the hatched egg offers its placement";

    // The second egg is dropped: the hatchery comes back on the page before it.
    ASSERT_TRUE(game.Tap("RightButton_MatingResult"));
    ASSERT_TRUE(game.StepFrames(1));
    EXPECT_EQ(WidgetText(game, "result_index"), "孵化场 ( 2 / 2 )");
    const int32_t dropped = SceneMatingResult::Get().GetCurrentLairNo();
    ASSERT_TRUE(game.Tap("DropButton_MatingResult"));
    ASSERT_TRUE(ConfirmPopup(game));
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return BreedingTown().lairs.count(dropped) == 0 &&
                   SceneManager::Get().IsSceneShown(SceneMatingResult::kSceneName) &&
                   !SceneManager::Get().IsOnStack("Loading");
        },
        300));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(WidgetText(game, "result_index"), "孵化场 ( 1 / 1 )");
    EXPECT_EQ(SceneMatingResult::Get().GetCurrentLairNo(), waiting);

    // The hatched one is named and set down on the field.
    const int32_t dragons = BreedingTown().GetDragonCount();
    const int32_t race = BreedingTown().lairs.at(waiting).race;
    std::set<int32_t> held;
    for (const auto& [number, dragon] : BreedingTown().dragons) held.insert(number);
    const std::string proposed = "Ava3";
    ASSERT_TRUE(game.Tap("PlaceButton_MatingResult"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonNewName::kSceneName));
    EXPECT_EQ(TextInputBridge::Get().Text(TextField::DragonNewName), proposed)
        << "the player's name and the first number no dragon on the field holds";
    EXPECT_FALSE(game.SaveShot("BreedingScenario.Naming").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    EXPECT_EQ(field.Placement().Order().lairNo, waiting);
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("BreedingScenario.HatchlingPreview").empty());
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([&] { return BreedingTown().GetDragonCount() == dragons + 1; }, 300))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "lair/place"), 1);
    PropertyTree placed;
    ASSERT_TRUE(LoggedBody(game, "lair/place", placed));
    EXPECT_EQ(placed.GetInt("n"), waiting);
    EXPECT_EQ(placed.GetString("m"), proposed);
    EXPECT_EQ(BreedingTown().lairs.count(waiting), 0u);
    // The hatchling the server made: a number of its own, the typed name and the egg's race.
    const DragonData* hatchling = nullptr;
    for (const auto& [number, dragon] : BreedingTown().dragons) {
        if (held.count(number) == 0) hatchling = dragon.get();
    }
    ASSERT_NE(hatchling, nullptr);
    EXPECT_EQ(hatchling->name, proposed);
    EXPECT_EQ(hatchling->race, race);
    EXPECT_FALSE(game.SaveShot("BreedingScenario.HatchlingStands").empty());
}

}  // namespace
