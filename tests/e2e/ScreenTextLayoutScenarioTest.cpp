// The texts of the screens a player meets on arrival (the daily calendar, the welcome gift) and
// opens from the town's HUD, read from each screen's widget tree once it has been drawn: no text
// wider than its box, none reaching past the screen, no two drawn over each other. The screens are
// reached as a player reaches them, through the production touch path from the sample login's
// title; each frame goes to build/test-shots/.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "UI/Scene.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"

namespace {

// The top screen drawn and saved, then its texts checked; a fault names the screen.
void ExpectCleanTexts(ScenarioDriver& game, const std::string& shot) {
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_FALSE(game.SaveShot(shot).empty());
    const Scene* top = SceneManager::Get().GetTopScene();
    ASSERT_NE(top, nullptr);
    const std::vector<ShownText> texts = ShownTexts(*top);
    EXPECT_FALSE(texts.empty()) << top->GetName() << " shows no text: the check would see nothing";
    for (const std::string& fault : TextLayoutFaults(*top, ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << top->GetName() << ": " << fault;
}

struct HudScreen {
    const char* button;  // the HUD button that opens it
    const char* scene;
    const char* close;  // the button that closes it again
};

TEST(ScreenTextLayoutScenario, TheHudsScreensShowTheirTextsInsideTheirBoxesWithoutOverlap) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    // The stock login announces its welcome gift as an event (the server's own logins put it in the
    // gift box instead): its reward text comes up on the way in, after the calendar.
    game.Server()->QueueReply("auth", "login",
                              ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json")));
    ASSERT_TRUE(EnterField(game));
    // The daily calendar comes first: each day card's amount stays inside its card.
    ASSERT_TRUE(CloseArrivalScreensUntil(game, "DailyEventPopup"));
    ExpectCleanTexts(game, "ScreenTextLayoutScenario.DailyEventPopup");
    ASSERT_TRUE(CloseArrivalScreensUntil(game, "EventRewardNoIcon"));
    ExpectCleanTexts(game, "ScreenTextLayoutScenario.EventRewardNoIcon");
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(game.StepFrames(40));  // the field ignores touches for half a second
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    const HudScreen screens[] = {
        {"OptionPanel_MainField", "Option", "CloseButton_Option"},
        {"DragonListPanel_MainField", "DragonList", "ExitButton_DragonList"},
        {"InventoryPanel_MainField", "Inventory", "btn_exit"},
        {"MuseumPanel_MainField", "Museum", "ExitButton_MuseumList"},
        {"ShopPanel_MainField", "ShopCatalog", "ExitButton_ShopCatalog"},
    };
    for (const HudScreen& screen : screens) {
        SCOPED_TRACE(screen.scene);
        ASSERT_TRUE(game.Tap(screen.button));
        ASSERT_TRUE(game.WaitForScene(screen.scene));
        ExpectCleanTexts(game, std::string("ScreenTextLayoutScenario.") + screen.scene);
        if (std::string(screen.scene) == "Option") {
            ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));  // the switch's off word
            ExpectCleanTexts(game, "ScreenTextLayoutScenario.OptionMusicOff");
            ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));
            ASSERT_TRUE(game.Tap("CreditButton_Option"));
            ASSERT_TRUE(game.WaitForScene("Credit"));
            ExpectCleanTexts(game, "ScreenTextLayoutScenario.Credit");
            ASSERT_TRUE(game.Tap("ConfirmPanel_Credit"));
            ASSERT_TRUE(game.WaitForScene("Option"));
        }
        ASSERT_TRUE(game.Tap(screen.close));
        ASSERT_TRUE(BackToField(game));
    }
}

struct PopupCase {
    const char* label;
    const char* scene;
    std::function<void()> open;
};

// The longest question the game asks in a box (the battle's skip refused for want of rubies) keeps
// inside each box layout's frame, and the laboratory's help box says what it helps with.
TEST(ScreenTextLayoutScenario, PopupBoxesKeepALongQuestionInsideTheirFrames) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::string question = ::GetText("SceneMissionBattle", 2);
    ASSERT_FALSE(question.empty());
    const std::vector<PopupButton> answers = {{.text = "购买宝石"}, {.text = "取消"}};
    const PopupCase cases[] = {
        {"NormalPopup", "Popup",
         [&] { SceneManager::Get().ShowBox({.message = question, .buttons = answers}); }},
        {"WarningPopup", "Popup",
         [&] {
             SceneManager::Get().ShowBox(
                 {.layout = "WarningPopup", .title = "提示", .message = question, .buttons = answers});
         }},
        {"TransferPopup", "Popup",
         [&] {
             SceneManager::Get().ShowBox(
                 {.layout = "TransferPopup", .message = question, .buttons = answers});
         }},
        {"TransferHelp", SceneCustomPopup::kName,
         [] {
             SceneManager::Get().GetSceneCustomPopup()->kind = "TransferHelp";
             SceneManager::Get().OpenScene(SceneCustomPopup::kName);
         }},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.open();
        ASSERT_TRUE(game.WaitForScene(c.scene));
        ASSERT_TRUE(game.StepFrames(20));  // past the box's opening scale
        ExpectCleanTexts(game, std::string("ScreenTextLayoutScenario.Popup") + c.label);
        SceneManager::Get().CloseScene(c.scene);
        ASSERT_TRUE(BackToField(game));
    }
}

}  // namespace
